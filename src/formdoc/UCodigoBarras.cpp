/*
 * Turns a text into a Code 128 bar code and encodes images as JPEG. ValoresCode128 maps each
 * character to a value in set A or B, inserting switch or shift symbols, then adds the start,
 * check and stop values. ModulosCode128 expands each value through the width table into dark and
 * light modules, and DibujarCodigoBarras paints the runs of dark modules into an image the caller
 * sized. CodificarJpeg does not depend on the symbol: it converts any image to packed RGB and
 * hands its rows to libjpeg through ComprimirJpeg, which turns libjpeg's fatal errors into a false
 * return with a message.
 */
#include "UCodigoBarras.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// Bar and space widths of the 107 symbols, bar first; the stop (106) has
// seven elements.
constexpr const char* kAnchos[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// Symbol values for the shift, the set switches, the two starts and the stop; each one indexes
// kAnchos like any data value.
constexpr int kShift = 98;
constexpr int kCodigoBEnA = 100;
constexpr int kCodigoAEnB = 101;
constexpr int kInicioA = 103;
constexpr int kInicioB = 104;
constexpr int kParada = 106;

// Bar height in pixels; because drawing starts at y = 1, the bars cover rows 1 to 30.
constexpr int kAlto = 30;

enum class TJuego { A, B };

// Set A covers 0x00 to 0x5F and set B covers 0x20 to 0x7F, so every ASCII code is in at least one
// set, and 0x20 to 0x5F is in both.
bool EnJuego(char16_t c, TJuego juego)
{
    if (juego == TJuego::A)
        return c < 0x60;
    return c >= 0x20 && c < 0x80;
}

int Valor(char16_t c, TJuego juego)
{
    // Control codes come after the printable characters in set A: a tab (9) gives 73, and 'A'
    // (0x41) gives 33.
    if (juego == TJuego::A)
        return c >= 0x20 ? c - 0x20 : c + 64;
    // Set B is only asked for characters in 0x20 to 0x7F, so 'b' (0x62) gives 66.
    return c - 0x20;
}

// libjpeg reports a fatal error by calling error_exit, which must not
// return: jump back to the encoder with the message.
struct TErrorJpeg {
    // Must stay the first member, because SalirJpeg casts libjpeg's error pointer back to the
    // whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf salto;
    char mensaje[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the struct, then jumps back to the setjmp in ComprimirJpeg, which
// then returns false.
extern "C" void SalirJpeg(j_common_ptr info)
{
    auto* error = reinterpret_cast<TErrorJpeg*>(info->err);
    (*info->err->format_message)(info, error->mensaje);
    std::longjmp(error->salto, 1);
}

// Replaces libjpeg's default message output, so warnings are dropped instead of printed.
extern "C" void SinAvisosJpeg(j_common_ptr) {}

// Holds only plain data, so jumping out of it skips no destructor.
bool ComprimirJpeg(const unsigned char* filas, int ancho, int alto, int bytesFila, int calidad,
                   unsigned char** salida, unsigned long* tamano, char* mensaje)
{
    jpeg_compress_struct info;
    TErrorJpeg error;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = SalirJpeg;
    error.pub.output_message = SinAvisosJpeg;
    error.mensaje[0] = '\0';
    // Non-zero only when SalirJpeg jumps back; the message is copied out and the compressor is
    // freed before returning false.
    if (setjmp(error.salto)) {
        std::memcpy(mensaje, error.mensaje, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, salida, tamano);
    info.image_width = JDIMENSION(ancho);
    info.image_height = JDIMENSION(alto);
    info.input_components = 3;
    // The colour space must be set before jpeg_set_defaults, which picks its defaults from it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values, so the output stays baseline JPEG.
    jpeg_set_quality(&info, calidad, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are bytesFila apart, which can be more than ancho * 3 because Qt pads each
        // scanline.
        JSAMPROW fila = const_cast<JSAMPROW>(filas + std::size_t(info.next_scanline) * std::size_t(bytesFila));
        jpeg_write_scanlines(&info, &fila, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QList<int> ValoresCode128(const QString& texto)
{
    std::vector<char16_t> c;
    c.reserve(std::size_t(texto.size()));
    // Characters outside ASCII become '?', so every code falls in set A or set B.
    for (QChar q : texto)
        c.push_back(q.unicode() < 0x80 ? q.unicode() : u'?');

    QList<int> v;
    // Starts in set B only when the first character is missing from set A, such as a lower-case
    // letter; an empty text starts in set A.
    TJuego juego = (!c.empty() && !EnJuego(c[0], TJuego::A)) ? TJuego::B : TJuego::A;
    v.append(juego == TJuego::A ? kInicioA : kInicioB);
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (EnJuego(c[i], juego)) {
            v.append(Valor(c[i], juego));
            continue;
        }
        const TJuego otro = juego == TJuego::A ? TJuego::B : TJuego::A;
        // Two characters in a row that the current set lacks switch sets for good; a single one
        // uses SHIFT for that character only, and encoding stays in the current set.
        const bool siguienteTambien = i + 1 < c.size() && !EnJuego(c[i + 1], juego);
        if (siguienteTambien) {
            v.append(juego == TJuego::A ? kCodigoBEnA : kCodigoAEnB);
            juego = otro;
        } else {
            v.append(kShift);
        }
        v.append(Valor(c[i], otro));
    }
    // The weighted sum is kept modulo 103 as it goes, so a text of any
    // length gives a check value in the table.
    int suma = v.first() % 103;
    for (qsizetype i = 1; i < v.size(); ++i)
        suma = int((suma + (i % 103) * v[i]) % 103);
    v.append(suma);
    v.append(kParada);
    return v;
}

QByteArray ModulosCode128(const QString& texto)
{
    QByteArray m;
    for (int valor : ValoresCode128(texto)) {
        // Every value lies between 0 and 106 by construction, so it always indexes the table.
        const char* anchos = kAnchos[valor];
        for (int k = 0; anchos[k]; ++k)
            m.append(anchos[k] - '0', k % 2 == 0 ? '1' : '0');
    }
    return m;
}

void DibujarCodigoBarras(QImage& imagen, const QString& texto)
{
    if (imagen.isNull())
        return;
    const QByteArray modulos = ModulosCode128(texto);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(imagen.rect(), Qt::white);
    int x = 1;
    // Adjacent modules of one colour are merged into a run, so each dark run is filled as one
    // rectangle; drawing stops once x reaches the image width.
    for (qsizetype i = 0; i < modulos.size() && x < imagen.width();) {
        qsizetype j = i;
        while (j < modulos.size() && modulos[j] == modulos[i])
            ++j;
        const int ancho = int(j - i);
        if (modulos[i] == '1')
            p.fillRect(x, 1, ancho, kAlto, Qt::black);
        x += ancho;
        i = j;
    }
}

QByteArray CodificarJpeg(const QImage& imagen, int calidad)
{
    if (imagen.isNull())
        throw std::runtime_error("No hi ha imatge per codificar.");
    // Packed three-byte RGB matches the three components declared to libjpeg; the quality is also
    // clamped to 1..100 before it is used.
    const QImage rgb = imagen.convertToFormat(QImage::Format_RGB888);
    unsigned char* salida = nullptr;
    unsigned long tamano = 0;
    char mensaje[JMSG_LENGTH_MAX] = {};
    const bool bien = ComprimirJpeg(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                                    qBound(1, calidad, 100), &salida, &tamano, mensaje);
    QByteArray jpeg;
    // libjpeg allocates the output buffer; it is copied here and then released with free, whether
    // or not encoding succeeded.
    if (bien && salida)
        jpeg = QByteArray(reinterpret_cast<const char*>(salida), qsizetype(tamano));
    std::free(salida);
    if (!bien)
        throw std::runtime_error(std::string("Error codificant la imatge JPEG: ") + mensaje);
    return jpeg;
}
