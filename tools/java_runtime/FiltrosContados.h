#pragma once
// The stream decoders of the attachment checker.
//
// libqpdf decodes a stream's filters through the decoder registered for
// each filter's name, whoever asks for the data: the checker reading a
// page's content or any other stream, and libqpdf itself reading
// cross-reference and object streams. RegistrarFiltrosContados puts these
// decoders in the place of libqpdf's own for every filter it decodes (Flate
// and LZW with their predictors, ASCIIHex, ASCII85, RunLength and DCT), so
// that what each stage of each stream yields is counted as it comes out:
// compression nested several times may inflate to nothing in the end after
// inflating to gigabytes on the way, and every stage is bounded, not only
// the last.
//
// A stage that yields more than its limit, or all the stages of the file
// together more than MaximoDecodificadoFichero for its size, stops the
// decoding (the stage throws, libqpdf reports the stream as unreadable)
// and the limit passed is kept: LimiteExcedido() tells it afterwards,
// whatever libqpdf made of the exception. A stage's limit is
// MaximoDecodificadoEtapa, for what is held whole (a page's content, which
// a viewer keeps to draw it; the object and cross-reference streams
// libqpdf reads for itself); the checker raises it for a stream whose
// decoded data is only counted and thrown away (an image...) and that is
// compressed once, to what one stage of compression makes of the bytes it
// is given (MaximoDecodificadoDatos), so that a large plan passes while
// compression nested does not.
//
// Flate and DCT are libqpdf's own decoders (Pl_Flate, Pl_DCT) and
// RunLength too (Pl_RunLength); LZW, the ASCII encodings and the predictors
// are ours, since libqpdf does not publish its own. A predictor keeps no
// more of a row than has arrived, so that a row declared gigabytes long
// takes only the memory of the data that fills it.

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

// The most one stage of a stream held whole may yield: far more than a
// page's content ever holds.
inline constexpr qint64 MaximoDecodificadoEtapa = 512LL * 1024 * 1024;

// What the stages of one file may yield together, for each byte of the
// file: a little more than the most one stage of a sound encoder makes of
// a byte (Flate 1032 bytes, LZW that clears its table when full about
// 1360). A report that is one stage of compression over all its data, a
// scan of white pages at the highest resolution included, fits; nesting
// does not, and a bomb's work stays bounded by the file's size. A
// predictor's stage yields no more than it is given and is not counted
// again here.
inline constexpr qint64 DecodificadoPorByte = 1400;
// And never less than this, for a file of any size.
inline constexpr qint64 MinimoDecodificadoFichero = 2048LL * 1024 * 1024;

// The most all the stages of a file of `tamano` bytes may yield together.
constexpr qint64 MaximoDecodificadoFichero(qint64 tamano)
{
    return std::max(MinimoDecodificadoFichero,
                    std::clamp<qint64>(tamano, 0, INT64_MAX / DecodificadoPorByte) * DecodificadoPorByte);
}

// The most one stage of a stream may yield when its decoded data is only
// counted and it is compressed once, the compression given `bytes`: what one
// stage of compression makes of those bytes, and never less than
// MaximoDecodificadoEtapa. A plan of A0 at 400 dots an inch in colour (744
// MB of pixels from 720 kB of Flate data at the most a deflater packs)
// passes.
constexpr qint64 MaximoDecodificadoDatos(qint64 bytes)
{
    return std::max(MaximoDecodificadoEtapa,
                    std::clamp<qint64>(bytes, 0, INT64_MAX / DecodificadoPorByte) * DecodificadoPorByte);
}

// Registers the decoders with libqpdf for the whole process (again: no
// effect) and starts the counts afresh for a file of `tamanoFichero` bytes.
void RegistrarFiltrosContados(qint64 tamanoFichero);

// Sets the limit of one stage for the decodings that follow, until it is
// set again; MaximoDecodificadoEtapa after the registration.
void FijarLimiteEtapa(qint64 limite);

// The limit passed (a stage's, or the file's MaximoDecodificadoFichero);
// 0 while none was.
qint64 LimiteExcedido();
// Whether the limit passed was a stage's.
bool LimiteExcedidoEtapa();

// What every stage has yielded since the registration, as counted for
// the file's limit.
qint64 TotalDecodificado();
