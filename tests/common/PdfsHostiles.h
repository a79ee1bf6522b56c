#pragma once
// Hostile PDFs built in the tests, for the attachment checker: compressed
// data that inflates to terabytes (built without ever holding what it
// inflates to), and small PDFs written by hand around a page content stream
// and an image.

#include <QByteArray>
#include <QList>
#include <QPair>

#include <zlib.h>

namespace PdfsHostiles {

constexpr qint64 MiB = 1024 * 1024;

// Raw deflate blocks of the bytes, ended by a full flush: they start afresh
// and end on a byte boundary, so copies of them can follow one another.
inline QByteArray Bloques(const QByteArray& datos)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray r(int(deflateBound(&z, uLong(datos.size())) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef*>(r.data());
    z.avail_out = uInt(r.size());
    deflate(&z, Z_FULL_FLUSH);
    r.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return r;
}

// A zlib stream whose data are the pieces in order, each repeated as many
// times as it says: the blocks of one copy are laid down that many times.
// A piece must be small enough to compress at once.
inline QByteArray ZlibDePiezas(const QList<QPair<QByteArray, qint64>>& piezas)
{
    QByteArray r("\x78\xda", 2);
    uLong suma = adler32(0, nullptr, 0);
    for (const auto& [trozo, veces] : piezas) {
        const QByteArray b = Bloques(trozo);
        const uLong sumaTrozo = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(trozo.constData()),
                                        uInt(trozo.size()));
        for (qint64 i = 0; i < veces; ++i) {
            r += b;
            suma = adler32_combine(suma, sumaTrozo, z_off_t(trozo.size()));
        }
    }
    // The last block: empty, fixed codes.
    r += QByteArray("\x03\x00", 2);
    for (int i = 3; i >= 0; --i)
        r += char((suma >> (8 * i)) & 0xff);
    return r;
}

// The same pieces compressed twice: zlib data whose inflated data are the
// zlib stream ZlibDePiezas({{trozo, veces}}), built in the same way, so that
// nothing of the size of the once-compressed stream is ever made. `veces`
// is a multiple of `grupo`, the copies of the once-compressed trozo put in
// one piece of the outer stream.
inline QByteArray ZlibDoble(const QByteArray& trozo, qint64 veces, qint64 grupo)
{
    const QByteArray b = Bloques(trozo);
    const uLong sumaTrozo = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(trozo.constData()),
                                    uInt(trozo.size()));
    uLong suma = adler32(0, nullptr, 0);
    for (qint64 i = 0; i < veces; ++i)
        suma = adler32_combine(suma, sumaTrozo, z_off_t(trozo.size()));
    QByteArray cola("\x03\x00", 2);
    for (int i = 3; i >= 0; --i)
        cola += char((suma >> (8 * i)) & 0xff);
    return ZlibDePiezas({{QByteArray("\x78\xda", 2), 1}, {b.repeated(grupo), veces / grupo}, {cola, 1}});
}

// Zlib data under two Flate filters that inflate to one terabyte of blanks:
// about a megabyte.
inline QByteArray BombaTerabyte()
{
    return ZlibDoble(QByteArray(MiB, ' '), 1024 * 1024, 1024);
}

// A PDF of the objects given (object 1 the catalogue), with a classic
// cross-reference table; `ajusteSize` is added to the trailer's /Size.
inline QByteArray PdfDeObjetos(const QList<QByteArray>& objetos, int ajusteSize = 0)
{
    QByteArray pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1 + ajusteSize) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A PDF of one page with a classic cross-reference table. The page's
// content stream has the dictionary entries `filtrosContenido` and the data
// `contenido`; the page shows an image with the dictionary entries `imagen`
// and the data `datosImagen`; `extra` are objects added after the others
// (numbers 7 on), unreferenced.
inline QByteArray PdfDePagina(const QByteArray& filtrosContenido, const QByteArray& contenido,
                              const QByteArray& imagen = "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                              const QByteArray& datosImagen = QByteArray(1, '\x80'), const QList<QByteArray>& extra = {})
{
    QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R"
        " /Resources << /XObject << /Im1 5 0 R >> /Font << /F1 6 0 R >> >> >>",
        "<< " + filtrosContenido + " /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido
            + "\nendstream",
        "<< /Type /XObject /Subtype /Image " + imagen + " /Length " + QByteArray::number(datosImagen.size())
            + " >>\nstream\n" + datosImagen + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    objetos += extra;
    return PdfDeObjetos(objetos);
}

// A page content that draws the image and a line of text.
inline QByteArray ContenidoPlano()
{
    return "q 200 0 0 200 50 50 cm /Im1 Do Q BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
}

} // namespace PdfsHostiles
