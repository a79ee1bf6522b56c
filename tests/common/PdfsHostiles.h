#pragma once
// Hostile PDFs built in the tests, for the attachment checker: compressed
// data that inflates to terabytes, or through gigabytes to nothing (built
// without ever holding what it inflates to), LZW data, and small PDFs
// written by hand around a page content stream and an image, around the
// resources a page draws, or with a page tree of any depth.

#include <QByteArray>
#include <QHash>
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

// The Adler-32 sum of `suma` followed by `veces` copies of a piece of
// `longitud` bytes whose own sum is `sumaTrozo`.
inline uLong AdlerRepetido(uLong suma, uLong sumaTrozo, qint64 longitud, qint64 veces)
{
    // By doubling: the sum of 2^k copies, for each bit of `veces`.
    uLong potencia = sumaTrozo;
    qint64 longitudPotencia = longitud;
    for (; veces > 0; veces >>= 1) {
        if (veces & 1)
            suma = adler32_combine(suma, potencia, z_off_t(longitudPotencia));
        potencia = adler32_combine(potencia, potencia, z_off_t(longitudPotencia));
        longitudPotencia *= 2;
    }
    return suma;
}

inline uLong Adler(const QByteArray& datos)
{
    return adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(datos.constData()), uInt(datos.size()));
}

// The four bytes of an Adler-32 sum, as a zlib stream ends.
inline QByteArray BytesAdler(uLong suma)
{
    QByteArray r;
    for (int i = 3; i >= 0; --i)
        r += char((suma >> (8 * i)) & 0xff);
    return r;
}

// A piece of data compressed once, to be laid down in zlib streams as
// often as wanted. It must be small enough to compress at once.
struct TTrozoZlib {
    QByteArray bloques;
    uLong suma = 0;
    qint64 longitud = 0;
    explicit TTrozoZlib(const QByteArray& datos) : bloques(Bloques(datos)), suma(Adler(datos)), longitud(datos.size()) {}
};

// A zlib stream whose data are the pieces in order, each repeated as many
// times as it says: the blocks of one copy are laid down that many times.
inline QByteArray ZlibDeTrozos(const QList<QPair<const TTrozoZlib*, qint64>>& trozos)
{
    QByteArray r("\x78\xda", 2);
    uLong suma = adler32(0, nullptr, 0);
    for (const auto& [trozo, veces] : trozos) {
        r += trozo->bloques.repeated(veces);
        suma = AdlerRepetido(suma, trozo->suma, trozo->longitud, veces);
    }
    // The last block: empty, fixed codes.
    r += QByteArray("\x03\x00", 2) + BytesAdler(suma);
    return r;
}

// The same from pieces of data, each compressed where it stands.
inline QByteArray ZlibDePiezas(const QList<QPair<QByteArray, qint64>>& piezas)
{
    QList<TTrozoZlib> trozos;
    for (const auto& pieza : piezas)
        trozos << TTrozoZlib(pieza.first);
    QList<QPair<const TTrozoZlib*, qint64>> lista;
    for (qsizetype i = 0; i < piezas.size(); ++i)
        lista << qMakePair(&trozos[i], piezas[i].second);
    return ZlibDeTrozos(lista);
}

// The same pieces compressed twice: zlib data whose inflated data are the
// zlib stream ZlibDePiezas({{trozo, veces}}), built in the same way, so that
// nothing of the size of the once-compressed stream is ever made. `veces`
// is a multiple of `grupo`, the copies of the once-compressed trozo put in
// one piece of the outer stream.
inline QByteArray ZlibDoble(const QByteArray& trozo, qint64 veces, qint64 grupo)
{
    const QByteArray b = Bloques(trozo);
    const QByteArray cola = QByteArray("\x03\x00", 2)
        + BytesAdler(AdlerRepetido(adler32(0, nullptr, 0), Adler(trozo), trozo.size(), veces));
    return ZlibDePiezas({{QByteArray("\x78\xda", 2), 1}, {b.repeated(grupo), veces / grupo}, {cola, 1}});
}

// Zlib data under two Flate filters that inflate to one terabyte of blanks:
// about a megabyte.
inline QByteArray BombaTerabyte()
{
    return ZlibDoble(QByteArray(MiB, ' '), 1024 * 1024, 1024);
}

// Zlib data under three Flate filters that inflates, in the end, to
// nothing: the innermost stream is `grupos` × 1000 × 52428 empty blocks,
// so the middle stage yields `grupos` × 65.5 MB and the first stage
// `grupos` × 122 kB, from about `grupos` × 484 bytes of data.
inline QByteArray BombaTresCapas(qint64 grupos)
{
    // Four empty blocks with fixed codes, ten bits each, in five bytes.
    const QByteArray vacios = QByteArray("\x02\x08\x20\x80\x00", 5).repeated(13107);
    const QByteArray cabeza("\x78\xda", 2);
    const QByteArray cola3 = QByteArray("\x03\x00", 2) + BytesAdler(adler32(0, nullptr, 0));
    // The innermost stream is cabeza, vacios × (grupos × 1000), cola3; the
    // middle one is its zlib stream, laid down piece by piece.
    uLong suma3 = AdlerRepetido(Adler(cabeza), Adler(vacios), vacios.size(), grupos * 1000);
    suma3 = adler32_combine(suma3, Adler(cola3), z_off_t(cola3.size()));
    const QByteArray cabeza2 = cabeza + Bloques(cabeza);
    const QByteArray cola2 = Bloques(cola3) + QByteArray("\x03\x00", 2) + BytesAdler(suma3);
    return ZlibDePiezas({{cabeza2, 1}, {Bloques(vacios).repeated(1000), grupos}, {cola2, 1}});
}

// PDF LZW data of the bytes (codes of 9 to 12 bits, most significant bit
// first, a clear code first and whenever the table fills, the end code
// last); `temprano` is EarlyChange.
inline QByteArray CodificarLZW(const QByteArray& datos, bool temprano = true)
{
    QByteArray r;
    quint64 acumulado = 0;
    int bits = 0;
    const auto poner = [&](int codigo, int ancho) {
        acumulado = (acumulado << ancho) | quint64(codigo);
        bits += ancho;
        while (bits >= 8) {
            r += char((acumulado >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    };
    // The width of the next code, when the table holds `siguiente` codes.
    const auto ancho = [temprano](int siguiente) {
        const int n = siguiente + (temprano ? 1 : 0) - 1;
        return n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
    };
    QHash<QByteArray, int> tabla;
    int siguiente = 258;
    const auto limpiar = [&]() {
        tabla.clear();
        for (int c = 0; c < 256; ++c)
            tabla.insert(QByteArray(1, char(c)), c);
        siguiente = 258;
    };
    limpiar();
    poner(256, 9);
    QByteArray w;
    for (const char c : datos) {
        const QByteArray wc = w + c;
        if (tabla.contains(wc)) {
            w = wc;
            continue;
        }
        poner(tabla.value(w), ancho(siguiente));
        tabla.insert(wc, siguiente++);
        if (siguiente >= 4094) {
            poner(256, ancho(siguiente));
            limpiar();
        }
        w = QByteArray(1, c);
    }
    if (!w.isEmpty()) {
        poner(tabla.value(w), ancho(siguiente));
        ++siguiente;
    }
    poner(257, ancho(siguiente));
    if (bits > 0)
        r += char((acumulado << (8 - bits)) & 0xff);
    return r;
}

// A stream object: the dictionary entries, then the data.
inline QByteArray Flujo(const QByteArray& entradas, const QByteArray& datos)
{
    return "<< " + entradas + " /Length " + QByteArray::number(datos.size()) + " >>\nstream\n" + datos + "\nendstream";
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

// A PDF of one page with `recursos` as its resources, `contenido` as its
// content (plain) and `entradasPagina` added to its dictionary; object 5
// is Helvetica, `extra` are objects 6 on.
inline QByteArray PdfConRecursos(const QByteArray& recursos, const QByteArray& contenido,
                                 const QList<QByteArray>& extra, const QByteArray& entradasPagina = {})
{
    QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources " + recursos
            + entradasPagina + " >>",
        Flujo("", contenido),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    objetos += extra;
    return PdfDeObjetos(objetos);
}

// A form of 400 by 400 points with the resources (none when empty), the
// dictionary entries `filtros` and the data.
inline QByteArray Formulario(const QByteArray& filtros, const QByteArray& datos, const QByteArray& recursos = {})
{
    return Flujo("/Type /XObject /Subtype /Form /BBox [0 0 400 400]"
                     + (recursos.isEmpty() ? QByteArray() : " /Resources " + recursos) + (filtros.isEmpty() ? "" : " ")
                     + filtros,
                 datos);
}

// A PDF of one page whose `niveles`-th level of the page tree holds the
// page: the root node is the first level, and every node between has one
// child.
inline QByteArray ArbolProfundo(int niveles)
{
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int k = 0; k < niveles - 1; ++k) {
        const int nodo = 2 + k;
        objetos << "<< /Type /Pages /Kids [" + QByteArray::number(nodo + 1) + " 0 R] /Count 1"
                + (k > 0 ? " /Parent " + QByteArray::number(nodo - 1) + " 0 R" : QByteArray()) + " >>";
    }
    const int hoja = 1 + niveles;
    objetos << "<< /Type /Page /Parent " + QByteArray::number(hoja - 1) + " 0 R /MediaBox [0 0 400 400] /Contents "
            + QByteArray::number(hoja + 1) + " 0 R /Resources << /Font << /F1 " + QByteArray::number(hoja + 2)
            + " 0 R >> >> >>";
    objetos << Flujo("", "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET");
    objetos << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return PdfDeObjetos(objetos);
}

// A PDF of one page whose page tree has `niveles` levels of /Pages nodes
// below the root, each listing its only child `veces` times: a file of a
// few kilobytes whose tree reaches the page veces^niveles times.
inline QByteArray ArbolRepetido(int niveles, int veces)
{
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>"};
    qint64 cuenta = 1;
    for (int k = 0; k < niveles; ++k)
        cuenta *= veces;
    for (int k = 0; k < niveles; ++k) {
        const int nodo = 2 + k;
        objetos << "<< /Type /Pages /Kids [" + (QByteArray::number(nodo + 1) + " 0 R ").repeated(veces) + "] /Count "
                + QByteArray::number(cuenta) + (k > 0 ? " /Parent " + QByteArray::number(nodo - 1) + " 0 R" : QByteArray())
                + " >>";
        cuenta /= veces;
    }
    const int hoja = 2 + niveles;
    objetos << "<< /Type /Page /Parent " + QByteArray::number(hoja - 1) + " 0 R /MediaBox [0 0 400 400] /Contents "
            + QByteArray::number(hoja + 1) + " 0 R /Resources << /Font << /F1 " + QByteArray::number(hoja + 2)
            + " 0 R >> >> >>";
    objetos << Flujo("", "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET");
    objetos << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return PdfDeObjetos(objetos);
}

// A scanned report: `paginas` A4 pages, each one colour image of 600 dots
// an inch (4960 by 7016 pixels, 104 MB) under Flate, white paper with a
// line of dark marks at the head and one at the foot, as a scanner that
// keeps the colour writes it: about 135 kB a page, 800 bytes of pixels for
// each byte of the file. Every page but the first has PNG rows (a type
// byte before each row): their decoding counted twice would pass what the
// file may yield. Made from a few pieces compressed once, so that it is
// made in a fraction of a second; the same every time.
inline QByteArray Escaneo(int paginas)
{
    constexpr int Ancho = 4960, Alto = 7016, BytesFila = Ancho * 3;
    constexpr int FilasBlanco = 24, FilasLinea = 64, Lineas = 6;
    // Rows of the pieces, with or without the type byte.
    const auto filas = [](const QList<QByteArray>& lista, bool conTipo) {
        QByteArray r;
        for (const QByteArray& f : lista)
            r += (conTipo ? QByteArray(1, '\0') : QByteArray()) + f;
        return r;
    };
    const QByteArray blanca(BytesFila, '\xff');
    QList<TTrozoZlib> blancos, lineas;
    for (const bool conTipo : {false, true})
        blancos << TTrozoZlib(filas(QList<QByteArray>(FilasBlanco, blanca), conTipo));
    // Lines of marks: spans of one dark colour, each over some rows.
    quint32 semilla = 2019;
    const auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 8) % quint32(n));
    };
    for (int l = 0; l < Lineas; ++l) {
        QList<QByteArray> linea(FilasLinea, blanca);
        const char color[3] = {char(10 + azar(51)), char(10 + azar(51)), char(20 + azar(61))};
        for (int x = 300; x < Ancho - 340;) {
            const int ancho = 12 + azar(29), arriba = 4 + azar(17), abajo = 40 + azar(21);
            for (int y = arriba; y < abajo; ++y)
                for (int k = 0; k < ancho; ++k)
                    linea[y].replace(3 * (x + k), 3, color, 3);
            x += ancho + 6 + azar(25);
        }
        for (const bool conTipo : {false, true})
            lineas << TTrozoZlib(filas(linea, conTipo));
    }
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray()};
    QByteArray hijos;
    for (int p = 0; p < paginas; ++p) {
        const bool conTipo = p > 0;
        const TTrozoZlib* blanco = &blancos[conTipo ? 1 : 0];
        // A margin, a line, the body, a line, the foot.
        const QList<QPair<const TTrozoZlib*, qint64>> trozos{
            {blanco, 25},
            {&lineas[2 * (p % Lineas) + (conTipo ? 1 : 0)], 1},
            {blanco, 100},
            {&lineas[2 * ((p + 3) % Lineas) + (conTipo ? 1 : 0)], 1},
            {blanco, 162},
        };
        static_assert((25 + 100 + 162) * FilasBlanco + 2 * FilasLinea == Alto);
        const int hoja = 3 + 3 * p;
        hijos += QByteArray::number(hoja) + " 0 R ";
        objetos << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents " + QByteArray::number(hoja + 1)
                + " 0 R /Resources << /XObject << /Im1 " + QByteArray::number(hoja + 2) + " 0 R >> >> >>";
        objetos << Flujo("", "q 595.28 0 0 841.89 0 0 cm /Im1 Do Q");
        objetos << Flujo("/Type /XObject /Subtype /Image /Width " + QByteArray::number(Ancho) + " /Height "
                             + QByteArray::number(Alto) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
                             + (conTipo ? " /DecodeParms << /Predictor 15 /Colors 3 /Columns "
                                              + QByteArray::number(Ancho) + " >>"
                                        : QByteArray()),
                         ZlibDeTrozos(trozos));
    }
    objetos[1] = "<< /Type /Pages /Kids [" + hijos + "] /Count " + QByteArray::number(paginas) + " >>";
    return PdfDeObjetos(objetos);
}

// What a page's drawing reaches beyond the forms it draws by Do: PDFs of one
// page (PdfConRecursos) in which a content stream with the entries
// `filtros` and the data `datos` is the group of a graphics state's soft
// mask (with its dictionary's /Subtype, and without), a form in a pattern
// in a form, the group of a form's own soft mask, an annotation's icon
// under /MK, a form reached through the page's group, and an appearance
// of an annotation's state; each named.
inline QList<QPair<QString, QByteArray>> Alcanzados(const QByteArray& filtros, const QByteArray& datos)
{
    const QByteArray fuente = "<< /Font << /F1 5 0 R >> >>";
    const QByteArray forma = "<< /XObject << /Fm1 6 0 R >> /Font << /F1 5 0 R >> >>";
    const QByteArray texto = "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
    const QByteArray estado = "<< /ExtGState << /GS1 6 0 R >> >>";
    const QByteArray rellenar = "/GS1 gs 0 0 400 400 re f";
    const QByteArray mascara = "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>";
    const QByteArray grupo = "/Group << /S /Transparency /CS /DeviceGray >>";
    const QByteArray patron = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10";
    return {
        {"soft mask's group", PdfConRecursos(estado, rellenar, {mascara, Formulario(grupo + " " + filtros, datos, fuente)})},
        {"soft mask's group without /Subtype",
         PdfConRecursos(estado, rellenar,
                        {mascara, Flujo("/BBox [0 0 400 400] " + grupo + " /Resources " + fuente + " " + filtros, datos)})},
        {"form in a pattern in a form",
         PdfConRecursos(forma, "q /Fm1 Do Q",
                        {Formulario("", "/Pattern cs /P1 scn 0 0 400 400 re f", "<< /Pattern << /P1 7 0 R >> >>"),
                         Flujo(patron + " /Resources << /XObject << /Fm2 8 0 R >> >>", "/Fm2 Do"),
                         Formulario(filtros, datos, fuente)})},
        {"form's soft mask",
         PdfConRecursos(forma, "q /Fm1 Do Q",
                        {Formulario("", rellenar, "<< /ExtGState << /GS1 7 0 R >> >>"),
                         "<< /Type /ExtGState /SMask << /S /Alpha /G 8 0 R >> >>", Formulario(filtros, datos, fuente)})},
        {"annotation's icon under /MK",
         PdfConRecursos(fuente, texto,
                        {"<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /Rect [0 0 100 100] /MK << /I 7 0 R >> >>",
                         Formulario(filtros, datos, fuente)},
                        " /Annots [6 0 R]")},
        {"form through the page's group",
         PdfConRecursos(fuente, texto, {Formulario(filtros, datos, fuente)},
                        " /Group << /S /Transparency /CS /DeviceRGB /Fm 6 0 R >>")},
        {"appearance of an annotation's state",
         PdfConRecursos(fuente, texto,
                        {"<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 100 100] /AS /Si"
                         " /AP << /N << /Si 7 0 R /Off 7 0 R >> >> >>",
                         Flujo("/BBox [0 0 100 100] /Resources " + fuente + " " + filtros, datos)},
                        " /Annots [6 0 R]")},
    };
}

// Where a drawing reaches a content stream whatever the file names things:
// PDFs of one page (PdfConRecursos) in which a content stream with the
// entries `filtros` and the data `datos` is a form, a soft mask's group, a
// Type 3 glyph or an appearance state named /P or /Parent, or a form
// behind a dictionary whose /Type says it is a page or a node of the page
// tree (the page's resources, its /XObject dictionary, a Type 3 font, an
// annotation); each named.
inline QList<QPair<QString, QByteArray>> Nombrados(const QByteArray& filtros, const QByteArray& datos)
{
    const QByteArray fuente = "<< /Font << /F1 5 0 R >> >>";
    const QByteArray texto = "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
    const QByteArray grupo = "/Group << /S /Transparency /CS /DeviceGray >>";
    const auto tipo3 = [](const QByteArray& tipo, const QByteArray& glifo) {
        return "<< /Type " + tipo + " /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] /CharProcs << "
            + glifo + " 7 0 R >> /Encoding << /Type /Encoding /Differences [97 " + glifo
            + "] >> /FirstChar 97 /LastChar 97 /Widths [10] >>";
    };
    const auto anotacion = [](const QByteArray& tipo, const QByteArray& estado) {
        return "<< /Type " + tipo + " /Subtype /Widget /FT /Btn /Rect [0 0 100 100] /AS " + estado + " /AP << /N << "
            + estado + " 7 0 R >> >> >>";
    };
    QList<QPair<QString, QByteArray>> r;
    for (const QByteArray& nombre : {QByteArray("/P"), QByteArray("/Parent")}) {
        const QString n = QString::fromLatin1(nombre);
        r.append({"form named " + n,
                  PdfConRecursos("<< /XObject << " + nombre + " 6 0 R >> /Font << /F1 5 0 R >> >>", "q " + nombre + " Do Q",
                                 {Formulario(filtros, datos, fuente)})});
        r.append({"graphics state named " + n + ", its soft mask's group",
                  PdfConRecursos("<< /ExtGState << " + nombre + " 6 0 R >> >>", nombre + " gs 0 0 400 400 re f",
                                 {"<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>",
                                  Formulario(grupo + " " + filtros, datos, fuente)})});
        r.append({"Type 3 glyph named " + n,
                  PdfConRecursos("<< /Font << /F1 6 0 R >> >>", "BT /F1 12 Tf 50 300 Td (a) Tj ET",
                                 {tipo3("/Font", nombre), Flujo(filtros, datos)})});
        r.append({"appearance state named " + n,
                  PdfConRecursos(fuente, texto,
                                 {anotacion("/Annot", nombre),
                                  Flujo("/BBox [0 0 100 100] /Resources " + fuente + " " + filtros, datos)},
                                 " /Annots [6 0 R]")});
    }
    for (const QByteArray& tipo : {QByteArray("/Page"), QByteArray("/Pages")}) {
        const QString t = QString::fromLatin1(tipo);
        r.append({"form behind resources of /Type " + t,
                  PdfConRecursos("<< /Type " + tipo + " /XObject << /Fm1 6 0 R >> /Font << /F1 5 0 R >> >>", "q /Fm1 Do Q",
                                 {Formulario(filtros, datos, fuente)})});
        r.append({"form in an /XObject dictionary of /Type " + t,
                  PdfConRecursos("<< /XObject << /Type " + tipo + " /Fm1 6 0 R >> /Font << /F1 5 0 R >> >>",
                                 "q /Fm1 Do Q", {Formulario(filtros, datos, fuente)})});
        r.append({"glyph of a Type 3 font of /Type " + t,
                  PdfConRecursos("<< /Font << /F1 6 0 R >> >>", "BT /F1 12 Tf 50 300 Td (a) Tj ET",
                                 {tipo3(tipo, "/a"), Flujo(filtros, datos)})});
        r.append({"appearance of an annotation of /Type " + t,
                  PdfConRecursos(fuente, texto,
                                 {anotacion(tipo, "/Si"), Flujo("/BBox [0 0 100 100] /Resources " + fuente + " " + filtros, datos)},
                                 " /Annots [6 0 R]")});
    }
    return r;
}

// A PDF of one page without resources of its own whose node (object 2)
// has a form with the entries `filtros` and the data `datos` among its
// resources; the page's /Parent is its node, or with `fuera` a dictionary
// outside the tree (object 8) whose resources draw nothing.
inline QByteArray PadreDePagina(bool fuera, const QByteArray& filtros, const QByteArray& datos)
{
    return PdfDeObjetos({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /XObject << /Fm1 6 0 R >> /Font << /F1 5 0 R >> >> >>",
        "<< /Type /Page /Parent " + QByteArray(fuera ? "8" : "2") + " 0 R /MediaBox [0 0 400 400] /Contents 4 0 R >>",
        Flujo("", "q /Fm1 Do Q BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        Formulario(filtros, datos, "<< /Font << /F1 5 0 R >> >>"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Type /Pages /Kids [] /Count 0 /Resources << /Font << /F1 7 0 R >> >> >>",
    });
}

// A PDF of `paginas` pages, each of whose /Parent is the first of a chain
// of `eslabones` dictionaries, each the /Parent of the one before, none of
// them in the page tree: a reader that climbed /Parent for each page's
// resources would climb the whole chain for every page.
inline QByteArray PadresEnCadena(int paginas, int eslabones)
{
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                              Flujo("", "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET"),
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    const int primero = 5, primeraPagina = primero + eslabones;
    for (int k = 0; k < eslabones; ++k)
        objetos << (k + 1 < eslabones ? "<< /Type /Pages /Parent " + QByteArray::number(primero + k + 1) + " 0 R >>"
                                      : QByteArray("<< /Type /Pages /Resources << /Font << /F1 4 0 R >> >> >>"));
    QByteArray hijos;
    for (int p = 0; p < paginas; ++p) {
        hijos += QByteArray::number(primeraPagina + p) + " 0 R ";
        objetos << "<< /Type /Page /Parent " + QByteArray::number(primero) + " 0 R /MediaBox [0 0 400 400] /Contents 3 0 R >>";
    }
    objetos[1] = "<< /Type /Pages /Kids [" + hijos + "] /Count " + QByteArray::number(paginas) + " >>";
    return PdfDeObjetos(objetos);
}

// The bytes in ASCII85, "z" for four zeros, a line end every 64 groups,
// "~>" at the end.
inline QByteArray CodificarAscii85(const QByteArray& d)
{
    QByteArray r;
    r.reserve(d.size() * 5 / 4 + d.size() / 256 + 8);
    for (qsizetype i = 0; i < d.size(); i += 4) {
        const qsizetype n = qMin<qsizetype>(4, d.size() - i);
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | quint8(k < n ? d[i + k] : 0);
        if (v == 0 && n == 4) {
            r += 'z';
        } else {
            char c[5];
            for (int k = 4; k >= 0; --k) {
                c[k] = char('!' + v % 85);
                v /= 85;
            }
            r += QByteArray(c, int(n) + 1);
        }
        if (i % 256 == 252)
            r += '\n';
    }
    return r + "~>";
}

// A plan: one page showing one colour image of `ancho` by `alto` pixels at
// `ppp` dots an inch under Flate (in ASCII85 too with `ascii85`), white
// with a dark line every 256 rows, at the most a deflater packs (some 1030
// bytes of pixels for each byte of data): made from two pieces compressed
// once.
inline QByteArray Plano(int ancho, int alto, int ppp, bool ascii85 = false)
{
    const QByteArray blanca(qsizetype(ancho) * 3, '\xff');
    QByteArray bloque = blanca.repeated(255) + QByteArray(qsizetype(ancho) * 3, '\x20');
    const TTrozoZlib filas(bloque);
    const TTrozoZlib resto(blanca.repeated(alto % 256));
    const QByteArray datos = ZlibDeTrozos({{&filas, alto / 256}, {&resto, 1}});
    return PdfDeObjetos({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(ancho * 72 / ppp) + " "
            + QByteArray::number(alto * 72 / ppp) + "] /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R >> >> >>",
        Flujo("", "q " + QByteArray::number(ancho * 72 / ppp) + " 0 0 " + QByteArray::number(alto * 72 / ppp)
                      + " 0 0 cm /Im1 Do Q"),
        Flujo("/Type /XObject /Subtype /Image /Width " + QByteArray::number(ancho) + " /Height " + QByteArray::number(alto)
                  + " /ColorSpace /DeviceRGB /BitsPerComponent 8"
                  + (ascii85 ? " /Filter [/ASCII85Decode /FlateDecode]" : " /Filter /FlateDecode"),
              ascii85 ? CodificarAscii85(datos) : datos),
    });
}

// A page content that draws the image and a line of text.
inline QByteArray ContenidoPlano()
{
    return "q 200 0 0 200 50 50 cm /Im1 Do Q BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
}

} // namespace PdfsHostiles
