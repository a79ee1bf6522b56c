// Appending one document to another: pages before and after the host's and
// in several copies, what the pages inherited from their own page-tree
// root, field renaming in every form a name can be written in, the form,
// the images and the signature slots, appending a document to itself, and
// the failures, which leave the host as it was. The results are judged by
// qpdf, poppler and pypdf, and compared with `qpdf --empty --pages`.
#include "FixturePDF.h"
#include "OraculosPDF.h"

#include "UBooleano.h"
#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "ULibPDF.h"
#include "UMemoriaPDF.h"
#include "UNumero.h"
#include "UPDF.h"
#include "URef.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"
#include "UVector.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// Copies by explicit size rather than stopping at a NUL, so bytes such as the binary-comment line
// or octal-escaped field names survive into the comparisons.
QByteArray Q(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Copies by explicit size, so the table rows built with Q come back byte for byte before the
// library parses them.
std::string S(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

// Serializes the whole document into memory and returns the bytes; the tests compare these
// snapshots to show whether a document changed.
std::string Escrito(TPDF& pdf)
{
    TSalidaMemoria s;
    pdf.Imprimir(s);
    return s.Datos;
}

// A document built for the tests: catalog 1, page-tree root 2, font 3,
// then its pages (each with a content stream showing "<marca> <k>"), and
// whatever objects are added. What the pages inherit is set in the root.
class TDocumento {
public:
    // Page k's content shows "<marca> k", e.g. marca "Host" with 3 pages gives "Host 1", "Host 2",
    // "Host 3", which MarcasDePaginas reads back; each page starts with no extra keys of its own.
    TDocumento(std::string marca, int paginas, std::string raiz = "/MediaBox [0 0 595 842]")
        : Marca(std::move(marca)), Raiz(std::move(raiz))
    {
        for (int k = 1; k <= paginas; ++k)
            Paginas.push_back({"", "BT /F1 14 Tf 72 400 Td (" + Marca + " " + std::to_string(k) + ") Tj ET"});
    }

    // Adds an object and returns its number (after the pages' objects,
    // which come from 4 on: two per page).
    int Objeto(std::string cuerpo)
    {
        Extra.push_back(std::move(cuerpo));
        // Numbers follow insertion order from Primero: with 3 pages Primero is 10, so the first
        // extra object is 10 and the second 11.
        return Primero() + static_cast<int>(Extra.size()) - 1;
    }
    // Pages occupy 4 and up as pairs of a page dictionary and its content stream, so extras start
    // after the last stream.
    int Primero() const { return 4 + 2 * static_cast<int>(Paginas.size()); }
    // Number of page k's dictionary; its content stream is the next number.
    int Pagina(int k) const { return 4 + 2 * (k - 1); }

    // Rebuilds the file from the current strings each time, so changes made after construction to
    // Catalogo, Raiz, Trailer, a page's keys or Extra all appear in the bytes.
    std::string Datos() const
    {
        TFixturePDF f;
        f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R " + Catalogo + " >>");
        std::string hijos;
        for (std::size_t i = 0; i < Paginas.size(); ++i)
            hijos += std::to_string(4 + 2 * i) + " 0 R ";
        f.Objeto(2, "<< /Type /Pages /Kids [" + hijos + "] /Count " + std::to_string(Paginas.size()) + " "
                        + Raiz + " /Resources << /Font << /F1 3 0 R >> >> >>");
        f.Objeto(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        for (std::size_t i = 0; i < Paginas.size(); ++i) {
            const int n = 4 + 2 * static_cast<int>(i);
            f.Objeto(n, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(n + 1) + " 0 R "
                            + Paginas[i].first + " >>");
            f.Flujo(n + 1, "", Paginas[i].second);
        }
        for (std::size_t i = 0; i < Extra.size(); ++i)
            f.Objeto(Primero() + static_cast<int>(i), Extra[i]);
        // Last object number: the last extra, or the last content stream when there are none (1
        // page, no extras: Primero 6, n 5, /Size 6).
        const int n = Primero() + static_cast<int>(Extra.size()) - 1;
        f.Seccion(TFixturePDF::Todos(n), "/Size " + std::to_string(n + 1) + " /Root 1 0 R " + Trailer);
        return f.Datos;
    }

    std::string Marca;
    // Keys written in the page-tree root, which its pages inherit.
    std::string Raiz;
    // Extra catalog keys, spliced into object 1.
    std::string Catalogo;
    // Extra trailer keys, such as /Encrypt.
    std::string Trailer;
    std::vector<std::pair<std::string, std::string>> Paginas;  // extra page keys, content
    std::vector<std::string> Extra;
};

// A form on page 1 of the document: one text field (also its widget) per
// name, written as given (a literal or hexadecimal string), and a field
// "Grupo" with two named kids.
void ConFormulario(TDocumento& d, const std::vector<std::string>& nombres)
{
    // Top-level field references go to /Fields; every widget, the kids included, goes to page 1's
    // /Annots.
    std::string campos, anotaciones;
    // Each widget is 30 points below the previous one so the rectangles never overlap.
    int y = 600;
    for (const std::string& t : nombres) {
        // Each name becomes a merged field and widget whose /T is written exactly as passed, so
        // the tests control the string's syntax.
        const int n = d.Objeto("<< /Type /Annot /Subtype /Widget /FT /Tx /T " + t + " /Rect [72 " + std::to_string(y)
                               + " 300 " + std::to_string(y + 20) + "] /P " + std::to_string(d.Pagina(1))
                               + " 0 R /DA (/Helv 10 Tf 0 g) /F 4 >>");
        campos += std::to_string(n) + " 0 R ";
        anotaciones += std::to_string(n) + " 0 R ";
        y -= 30;
    }
    // The number the next Objeto call will return, taken before adding the group so its /Kids can
    // name the two kids added right after it as grupo + 1 and grupo + 2.
    const int grupo = d.Primero() + static_cast<int>(d.Extra.size());
    d.Objeto("<< /FT /Tx /T (Grupo) /Kids [" + std::to_string(grupo + 1) + " 0 R " + std::to_string(grupo + 2)
             + " 0 R] >>");
    // The kids carry /Parent and are not listed in /Fields, so their full names are "Grupo.a" and
    // "Grupo.b".
    for (const char* hijo : {"a", "b"}) {
        const int n = d.Objeto(std::string("<< /Type /Annot /Subtype /Widget /T (") + hijo + ") /Parent "
                               + std::to_string(grupo) + " 0 R /Rect [72 " + std::to_string(y) + " 300 "
                               + std::to_string(y + 20) + "] /P " + std::to_string(d.Pagina(1))
                               + " 0 R /DA (/Helv 10 Tf 0 g) /F 4 >>");
        anotaciones += std::to_string(n) + " 0 R ";
        y -= 30;
    }
    // The group goes last in /Fields, so the order is the given names, then "Grupo".
    campos += std::to_string(grupo) + " 0 R";
    // Font named Helv in the form's /DR, matching the /DA strings.
    const int helv = d.Objeto("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const int forma = d.Objeto("<< /Fields [" + campos + "] /DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv "
                               + std::to_string(helv) + " 0 R >> >> >>");
    // The form is an indirect object; formularioEnElCatalogo writes one directly in the catalog
    // instead.
    d.Catalogo += " /AcroForm " + std::to_string(forma) + " 0 R";
    d.Paginas[0].first += " /Annots [" + anotaciones + "]";
}

// Parses the document's bytes with the library, without touching the disk.
std::unique_ptr<TLibPDF> Abrir(const TDocumento& d)
{
    return TLibPDF::CreateMemoria(d.Datos());
}

// The texts of the page contents in page order, walking the written file's
// page tree with the library itself.
QStringList MarcasDePaginas(TPDF& pdf)
{
    // Walks only the root's /Kids, one level, and expects each kid to be a page whose /Contents is
    // a reference to a stream; a nested tree or a missing key would not be handled.
    QStringList r;
    auto* hijos = Como<TVector>(pdf.Paginas->Obtener("Kids"));
    for (std::size_t i = 0; hijos && i < hijos->Elementos.Cantidad(); ++i) {
        auto* pagina = Como<TDiccionario>(Como<TRef>(hijos->Elementos.Elemento(i))->Entrada->Objeto.get());
        auto* contenido = Como<TFlujo>(Como<TRef>(pagina->Obtener("Contents"))->Entrada->Objeto.get());
        const std::string_view v = contenido->Datos.Vista();
        // Takes the text between the first '(' and the first ')': "BT /F1 14 Tf 72 400 Td (Host 2)
        // Tj ET" gives "Host 2".
        const auto a = v.find('('), b = v.find(')');
        r << QString::fromLatin1(v.substr(a + 1, b - a - 1).data(), static_cast<qsizetype>(b - a - 1));
    }
    return r;
}

// Saves the document to the folder and checks it with qpdf; its path.
QString Guardar(TLibPDF& pdf, const QTemporaryDir& dir, const QString& nombre)
{
    // Saves through the facade first; the qpdf check runs only when qpdf is present.
    const QString ruta = dir.filePath(nombre);
    pdf.GuardarPDF(ruta.toStdString());
    if (ZOVAN_HAY_ORACULOS("qpdf")) {
        const auto r = OraculosPDF::Ejecutar("qpdf", {"--check", ruta});
        if (!r.Bien())
            qWarning("%s", (r.Salida + r.Errores).constData());
        // QVERIFY2 returns with no value on failure, which a function returning QString cannot do,
        // so it runs inside a lambda; a failure still marks the test failed and the path is
        // returned anyway.
        [&] { QVERIFY2(r.Bien(), qPrintable("qpdf --check " + nombre)); }();
    }
    return ruta;
}

// Text extracted from page k (1-based), trimmed so trailing line breaks and form feeds do not
// matter.
QString TextoPagina(const QString& ruta, int k)
{
    return QString::fromUtf8(OraculosPDF::Texto(ruta, k).Salida).trimmed();
}

// Returns /T as the library holds it, delimiters included, e.g. "(Nombre_1)" or "<...>"; an empty
// array when /T is missing or not a string.
QByteArray TextoT(TDiccionario* dic)
{
    const auto* t = Como<TCadena>(dic->Obtener("T"));
    return t ? Q(t->Texto) : QByteArray();
}

// The qualified names after appending: the host's, then each copy's with
// "_k" after the first part of the name.
QStringList NombresEsperados(const QStringList& anfitrion, const QStringList& adjunto, int copias)
{
    // Suffixes go before the first dot only: "Grupo.a" in copy 2 becomes "Grupo_2.a". The order is
    // the host's names, then all of copy 1's, then all of copy 2's.
    QStringList r = anfitrion;
    for (int k = 1; k <= copias; ++k)
        for (const QString& n : adjunto) {
            const qsizetype punto = n.indexOf('.');
            r << (punto < 0 ? n + "_" + QString::number(k)
                            : n.left(punto) + "_" + QString::number(k) + n.mid(punto));
        }
    return r;
}

}  // namespace

class TestAdjuntarPDF : public QObject {
    Q_OBJECT

private slots:
    void paginas_data();
    void paginas();
    void heredadosDeLaRaiz();
    void camposRenombrados();
    void formulariosDeAmbos();
    void formularioEnElCatalogo();
    void imagenes();
    void firmas();
    void firmasEnVariasCopias();
    void fallos_data();
    void fallos();
    void mismoDocumento();
    void contraQpdf_data();
    void contraQpdf();
};

void TestAdjuntarPDF::paginas_data()
{
    // Number of copies, whether they go before the host's pages, and the expected page texts in
    // order.
    QTest::addColumn<int>("copias");
    QTest::addColumn<bool>("antes");
    QTest::addColumn<QStringList>("orden");
    // Host has 3 pages, the appended document 1.
    const QStringList host{"Host 1", "Host 2", "Host 3"};
    QTest::newRow("una, detras") << 1 << false << host + QStringList{"Otro 1"};
    QTest::newRow("dos, detras") << 2 << false << host + QStringList{"Otro 1", "Otro 1"};
    QTest::newRow("dos, delante") << 2 << true << QStringList{"Otro 1", "Otro 1"} + host;
    // Zero copies append nothing.
    QTest::newRow("ninguna") << 0 << false << host;
    // A negative count also appends nothing, even with "before" set.
    QTest::newRow("negativo") << -1 << true << host;
}

void TestAdjuntarPDF::paginas()
{
    QFETCH(int, copias);
    QFETCH(bool, antes);
    QFETCH(QStringList, orden);
    auto pdf = Abrir(TDocumento("Host", 3));
    auto otro = Abrir(TDocumento("Otro", 1));
    // Snapshot of the source, to show Adjuntar leaves it unchanged.
    const std::string otroAntes = Escrito(otro->Documento());
    pdf->Adjuntar(*otro, copias, antes);
    QCOMPARE(Q(Escrito(otro->Documento())), Q(otroAntes));

    TPDF& doc = pdf->Documento();
    QCOMPARE(MarcasDePaginas(doc), orden);
    // /Count must be updated to the new number of pages.
    QCOMPARE(doc.Paginas->ObtenerNumero("Count"), double(orden.size()));
    auto* hijos = Como<TVector>(doc.Paginas->Obtener("Kids"));
    // The root entry the catalog names; every page, appended ones included, must point to it as
    // /Parent.
    TReferencia* raiz = Como<TRef>(doc.Catalogo->Obtener("Pages"))->Entrada;
    for (std::size_t i = 0; i < hijos->Elementos.Cantidad(); ++i) {
        auto* pagina = Como<TDiccionario>(Como<TRef>(hijos->Elementos.Elemento(i))->Entrada->Objeto.get());
        QCOMPARE(Como<TRef>(pagina->Obtener("Parent"))->Entrada, raiz);
    }
    // Every copy's objects are kept, numbered after the host's.
    QCOMPARE(doc.Tabla->Cantidad(), std::size_t(1 + 9 + std::max(copias, 0) * 5));
    // Entry i has number i: the table stays dense, with no gaps or repeats after renumbering.
    for (std::size_t i = 1; i < doc.Tabla->Cantidad(); ++i)
        QCOMPARE(doc.Tabla->Entrada(i)->Numero, static_cast<std::int32_t>(i));

    // The rest needs the external tools.
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "paginas.pdf");
    QCOMPARE(OraculosPDF::PaginasPdfinfo(ruta), std::optional<int>(static_cast<int>(orden.size())));
    for (int k = 1; k <= orden.size(); ++k)
        QCOMPARE(TextoPagina(ruta, k), orden[k - 1]);
}

// Pages appended keep what they inherited from their own page-tree root,
// also when the host's root sets something else.
void TestAdjuntarPDF::heredadosDeLaRaiz()
{
    // The host's root sets /Rotate 0 as well, so a copied page that took the host's inherited
    // values would show rotation 0 instead of 90.
    auto pdf = Abrir(TDocumento("Host", 1, "/MediaBox [0 0 595 842] /Rotate 0"));
    TDocumento a5("Otro", 3, "/MediaBox [0 0 420 595] /CropBox [10 10 410 585] /Rotate 90");
    a5.Paginas[1].first = "/MediaBox [0 0 612 792]";  // its own size stays
    a5.Paginas[2].first = "/Rotate 180";
    auto otro = Abrir(a5);
    pdf->Adjuntar(*otro, 1, false);

    TPDF& doc = pdf->Documento();
    auto* hijos = Como<TVector>(doc.Paginas->Obtener("Kids"));
    // One host page plus three appended ones.
    QCOMPARE(hijos->Elementos.Cantidad(), std::size_t(4));
    auto pagina = [&](std::size_t i) {
        return Como<TDiccionario>(Como<TRef>(hijos->Elementos.Elemento(i))->Entrada->Objeto.get());
    };
    // The writer puts each token on its own line, so simplified() turns "[\n0\n0\n420\n595\n]"
    // into "[ 0 0 420 595 ]".
    auto texto = [](TObjetoPDF* o) {
        if (!o)
            return QString("(ninguno)");
        TSalidaMemoria s;
        o->Imprimir(s);
        return QString::fromLatin1(s.Datos).simplified();
    };
    // The host's page still inherits from the host's root: nothing is copied into it.
    QVERIFY(!pagina(0)->Existe("MediaBox"));
    // The first appended page had no MediaBox of its own and got its old root's.
    QCOMPARE(texto(pagina(1)->Obtener("MediaBox")), QString("[ 0 0 420 595 ]"));
    // A page's own value wins over the root's.
    QCOMPARE(texto(pagina(2)->Obtener("MediaBox")), QString("[ 0 0 612 792 ]"));
    QCOMPARE(texto(pagina(3)->Obtener("Rotate")), QString("180"));
    QCOMPARE(texto(pagina(1)->Obtener("Rotate")), QString("90"));
    // The root's /Resources came down too, carrying the font F1 that the content uses.
    QVERIFY(pagina(1)->Existe("Resources"));
    QVERIFY(pagina(1)->Existe("CropBox"));

    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "a5.pdf");
    // pdfinfo with -box on pages 1 to 4 reports sizes, boxes and rotation for each page.
    const auto info = OraculosPDF::Ejecutar("pdfinfo", {"-f", "1", "-l", "4", "-box", ruta});
    QVERIFY(info.Bien());
    const QString s = QString::fromLatin1(info.Salida);
    QVERIFY2(s.contains(QRegularExpression("Page +1 size: +595 x 842 pts \\(A4\\)")), qPrintable(s));
    QVERIFY2(s.contains(QRegularExpression("Page +2 MediaBox: +0\\.00 +0\\.00 +420\\.00 +595\\.00")), qPrintable(s));
    QVERIFY2(s.contains(QRegularExpression("Page +2 rot: +90")), qPrintable(s));
    QVERIFY2(s.contains(QRegularExpression("Page +2 CropBox: +10\\.00 +10\\.00 +410\\.00 +585\\.00")), qPrintable(s));
    QVERIFY2(s.contains(QRegularExpression("Page +3 MediaBox: +0\\.00 +0\\.00 +612\\.00 +792\\.00")), qPrintable(s));
    QVERIFY2(s.contains(QRegularExpression("Page +4 rot: +180")), qPrintable(s));
    // The fonts came down with the resources.
    for (int k = 2; k <= 4; ++k)
        QCOMPARE(TextoPagina(ruta, k), QString("Otro %1").arg(k - 1));
}

// A host without a form takes the appended document's; its fields get the
// copy's number, each name in the form it was written in.
void TestAdjuntarPDF::camposRenombrados()
{
    // Host has no form, so the first copy's form is taken over.
    auto pdf = Abrir(TDocumento("Host", 1));
    TDocumento otro("Otro", 1);
    ConFormulario(otro, {
        "(Nombre)",                     // plain: re-encoded
        "(Caf\\351 \\(1\\))",           // plain, with escapes: re-encoded
        "<FEFF004E00FA006D>",           // hexadecimal UTF-16
        "<48656C6C6>",                  // hexadecimal, odd digits
        "(\\376\\377\\000X\\000Y)",     // literal UTF-16
        "(\\200Punto)",                 // a byte the encoder would change
    });
    auto fuente = Abrir(otro);
    QVERIFY(!pdf->Documento().AcroForm);
    // Two copies, so names get _1 and then _2.
    pdf->Adjuntar(*fuente, 2, false);

    TPDF& doc = pdf->Documento();
    QVERIFY(doc.AcroForm);
    QVERIFY(Como<TRef>(doc.Catalogo->Obtener("AcroForm")));
    QCOMPARE(Como<TRef>(doc.Catalogo->Obtener("AcroForm"))->Entrada->Objeto.get(), static_cast<TObjetoPDF*>(doc.AcroForm));
    // After appending, the form asks viewers to regenerate field appearances.
    QVERIFY(Como<TBooleano>(doc.AcroForm->Obtener("NeedAppearances"))->Valor);
    // The first copy's form came over; the second copy's fields joined it.
    QCOMPARE(Como<TVector>(doc.AcroForm->Obtener("Fields"))->Elementos.Cantidad(), std::size_t(14));
    QCOMPARE(doc.Campos.Cantidad(), std::size_t(14));
    // Copy 1's /T as written: the escaped literal is written with the raw byte while \( and \)
    // stay escaped; hexadecimal UTF-16 gets 005F0031; the odd hex string is first padded with a 0
    // digit, then gets 5F31; literal UTF-16 gets the two characters as octal escapes; the \200
    // byte stays escaped.
    const QByteArrayList t1{"(Nombre_1)",
                            "(Caf\xE9 \\(1\\)_1)",
                            "<FEFF004E00FA006D005F0031>",
                            "<48656C6C605F31>",
                            "(\\376\\377\\000X\\000Y\\000\\137\\000\\061)",
                            "(\\200Punto_1)",
                            "(Grupo_1)"};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(TextoT(doc.Campos.Campo(i)->Diccionario), t1[i]);
        QByteArray t2 = t1[i];
        // Copy 2's strings follow from copy 1's by swapping each form of the suffix, e.g.
        // "...005F0031>" becomes "...005F0032>" and "\061" becomes "\062".
        t2.replace("_1", "_2").replace("\\061", "\\062").replace("5F0031", "5F0032").replace("5F31", "5F32");
        QCOMPARE(TextoT(doc.Campos.Campo(i + 7)->Diccionario), t2);
    }
    // Nombre holds the decoded name for literal strings: Campo(0) is copy 1's first field.
    QCOMPARE(doc.Campos.Campo(0)->Nombre, std::string("Nombre_1"));
    // Campo(8) is copy 2's second field, with its escapes resolved.
    QCOMPARE(doc.Campos.Campo(8)->Nombre, std::string("Caf\xE9 (1)_2"));
    // For a hexadecimal string, Nombre keeps the written hex form.
    QCOMPARE(doc.Campos.Campo(9)->Nombre, std::string("<FEFF004E00FA006D005F0032>"));
    // The kids keep their own names.
    QCOMPARE(doc.Campos.Campo(6)->Hijos.size(), std::size_t(2));
    QCOMPARE(TextoT(doc.Campos.Campo(6)->Hijos[0]), QByteArray("(a)"));
    // The appended document is unchanged.
    QVERIFY(!fuente->Documento().Campos.Campo(0)->Nombre.compare("Nombre"));

    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "campos.pdf");
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltaPypdf());
    const QString python = OraculosPDF::PythonConPypdf();
    const auto campos = OraculosPDF::CamposPypdf(python, {ruta});
    QVERIFY(campos);
    // The original names as pypdf decodes them; after appending, each copy's names carry its
    // suffix on the first part, kids following their parent.
    const QStringList base{"Nombre", "Caf\u00e9 (1)", "N\u00fam", "Hell`", "XY", "\u2022Punto", "Grupo", "Grupo.a", "Grupo.b"};
    QCOMPARE(campos->at(0), NombresEsperados({}, base, 2));
}

// Both documents have a form: the appended fields join the host's /Fields
// and the host keeps its own form dictionary.
void TestAdjuntarPDF::formulariosDeAmbos()
{
    // Both documents have Nombre and Grupo.
    TDocumento host("Host", 1);
    ConFormulario(host, {"(Nombre)"});
    TDocumento otro("Otro", 1);
    ConFormulario(otro, {"(Nombre)"});
    auto pdf = Abrir(host);
    auto fuente = Abrir(otro);
    TDiccionario* forma = pdf->Documento().AcroForm;
    // Pages go before the host's, but the appended fields still follow the host's in /Fields.
    pdf->Adjuntar(*fuente, 1, true);
    TPDF& doc = pdf->Documento();
    // The host keeps its own form dictionary object.
    QCOMPARE(doc.AcroForm, forma);
    const auto* campos = Como<TVector>(forma->Obtener("Fields"));
    // Host's Nombre and Grupo, then Nombre_1 and Grupo_1.
    QCOMPARE(campos->Elementos.Cantidad(), std::size_t(4));
    QCOMPARE(TextoT(Como<TDiccionario>(Como<TRef>(campos->Elementos.Elemento(2))->Entrada->Objeto.get())),
             QByteArray("(Nombre_1)"));
    QCOMPARE(TextoT(doc.Campos.Campo(0)->Diccionario), QByteArray("(Nombre)"));

    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "formas.pdf");
    // Page 1 is the appended one, since it went before.
    QCOMPARE(TextoPagina(ruta, 1), QString("Otro 1"));
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltaPypdf());
    const QString python = OraculosPDF::PythonConPypdf();
    const auto campos2 = OraculosPDF::CamposPypdf(python, {ruta});
    QVERIFY(campos2);
    QCOMPARE(campos2->at(0), QStringList({"Nombre", "Grupo", "Grupo.a", "Grupo.b", "Nombre_1", "Grupo_1", "Grupo_1.a",
                                          "Grupo_1.b"}));
}

// A host whose form is written inside its catalog keeps it, and the
// appended fields join it.
void TestAdjuntarPDF::formularioEnElCatalogo()
{
    TDocumento host("Host", 1);
    // A merged field and widget, listed in the catalog's /Fields and the page's /Annots.
    const int campo = host.Objeto("<< /FT /Tx /T (Mio) /Type /Annot /Subtype /Widget /Rect [72 100 300 120] >>");
    // The form dictionary is written inside the catalog, not as an indirect object.
    host.Catalogo = "/AcroForm << /Fields [" + std::to_string(campo) + " 0 R] /DA (/Helv 10 Tf 0 g) >>";
    host.Paginas[0].first = "/Annots [" + std::to_string(campo) + " 0 R]";
    TDocumento otro("Otro", 1);
    ConFormulario(otro, {"(Otro)"});
    auto pdf = Abrir(host);
    // The document's AcroForm member is null for a form written directly in the catalog.
    QVERIFY(!pdf->Documento().AcroForm);
    pdf->Adjuntar(*Abrir(otro), 1, false);
    TPDF& doc = pdf->Documento();
    // The catalog still holds a direct dictionary, the host's own, keeping its /DA.
    auto* forma = Como<TDiccionario>(doc.Catalogo->Obtener("AcroForm"));
    QVERIFY(forma);
    QVERIFY(forma->Existe("DA"));
    // Mio, then Otro_1 and Grupo_1.
    QCOMPARE(Como<TVector>(forma->Obtener("Fields"))->Elementos.Cantidad(), std::size_t(3));

    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "directo.pdf");
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltaPypdf());
    const QString python = OraculosPDF::PythonConPypdf();
    const auto campos = OraculosPDF::CamposPypdf(python, {ruta});
    QVERIFY(campos);
    QCOMPARE(campos->at(0), QStringList({"Mio", "Otro_1", "Grupo_1", "Grupo_1.a", "Grupo_1.b"}));
}

void TestAdjuntarPDF::imagenes()
{
    // Each image is a 1-row, 8-bit gray stream of w bytes, so /Length equals the width.
    auto conImagenes = [](std::initializer_list<int> anchos) {
        TDocumento d("Doc", 1);
        for (const int w : anchos)
            d.Objeto("<< /Type /XObject /Subtype /Image /Width " + std::to_string(w)
                     + " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " + std::to_string(w)
                     + " >>\nstream\n" + std::string(static_cast<std::size_t>(w), 'A') + "\nendstream");
        return Abrir(d);
    };
    auto pdf = conImagenes({3});
    auto otro = conImagenes({5, 7});
    // Host image 3 first, then the appended 5 and 7 in order.
    pdf->Adjuntar(*otro, 1, false);
    TImagenesPDF& im = pdf->Documento().Imagenes;
    QCOMPARE(im.Cantidad(), std::size_t(3));
    const std::int32_t anchos[] = {3, 5, 7};
    for (std::size_t i = 0; i < 3; ++i) {
        // Names are renumbered by position in the host: im0, im1, im2.
        QCOMPARE(im.Imagen(i)->Nombre, "im" + std::to_string(i));
        QCOMPARE(im.Imagen(i)->Ancho, anchos[i]);
        // Each image's table entry, looked up by its number in the host's table, holds that same
        // stream object.
        QCOMPARE(pdf->Documento().Tabla->Entrada(static_cast<std::size_t>(im.Imagen(i)->Entrada->Numero))->Objeto.get(),
                 static_cast<TObjetoPDF*>(im.Imagen(i)->Flujo));
    }
    // The source keeps its own two images.
    QCOMPARE(otro->Documento().Imagenes.Cantidad(), std::size_t(2));
}

// Only empty slots come over.
void TestAdjuntarPDF::firmas()
{
    TDocumento host("Host", 1);
    // Host slot A.
    host.Objeto("<< /Firma /Libre /Nombre (A) >>");
    TDocumento otro("Otro", 1);
    // B has an empty /Contenido, C a filled one, D none; B and D come over.
    otro.Objeto("<< /Firma /Libre /Nombre (B) /Contenido () >>");
    otro.Objeto("<< /Firma /Libre /Nombre (C) /Contenido (firmado) >>");
    otro.Objeto("<< /Firma /Libre /Nombre (D) >>");
    auto pdf = Abrir(host);
    pdf->Adjuntar(*Abrir(otro), 1, false);
    TFirmasPDF& f = pdf->Documento().Firmas;
    QCOMPARE(f.Cantidad(), std::size_t(3));
    QCOMPARE(f.Firma(0)->Nombre, std::string("A"));
    QCOMPARE(f.Firma(1)->Nombre, std::string("B"));
    QCOMPARE(f.Firma(2)->Nombre, std::string("D"));
    // Buscar finds a slot by name; C, which was filled, is not in the host.
    QVERIFY(f.Buscar("D"));
    QVERIFY(!f.Buscar("C"));
}

// A second copy of an empty slot has the first's name: the second copy
// fails as a whole, and the host keeps a consistent page tree with the
// first.
void TestAdjuntarPDF::firmasEnVariasCopias()
{
    TDocumento otro("Otro", 1);
    // Each copy would bring a slot named B.
    otro.Objeto("<< /Firma /Libre /Nombre (B) >>");
    auto pdf = Abrir(TDocumento("Host", 2));
    try {
        pdf->Adjuntar(*Abrir(otro), 2, false);
        QFAIL("appending should fail");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("Error adjuntando firmas vacias: El nombre de firma ya existe."));
    }
    TPDF& doc = pdf->Documento();
    // Copy 1 stays appended; copy 2 left nothing.
    QCOMPARE(MarcasDePaginas(doc), QStringList({"Host 1", "Host 2", "Otro 1"}));
    QCOMPARE(doc.Paginas->ObtenerNumero("Count"), 3.0);
    // Only copy 1's slot B.
    QCOMPARE(doc.Firmas.Cantidad(), std::size_t(1));
    // Host objects 1..7 (catalog, root, font, two page-and-content pairs) plus copy 1's 6 (five
    // objects and the slot).
    QCOMPARE(doc.Tabla->Cantidad(), std::size_t(1 + 7 + 6));
}

void TestAdjuntarPDF::fallos_data()
{
    QTest::addColumn<QByteArray>("anfitrion");
    QTest::addColumn<QByteArray>("adjunto");
    QTest::addColumn<QString>("mensaje");
    // A valid one-page document, used on the side that is not under test.
    const QByteArray bueno = Q(TDocumento("Doc", 1).Datos());
    // Replaces viejo with nuevo padded with spaces to the same length, so the cross-reference
    // offsets stay valid; nuevo must not be longer than viejo.
    auto conRaiz = [](const std::string& viejo, const std::string& nuevo) {
        TDocumento d("Doc", 1);
        std::string datos = d.Datos();
        // Same length, so the offsets stay right.
        const auto p = datos.find(viejo);
        datos.replace(p, viejo.size(), nuevo + std::string(viejo.size() - nuevo.size(), ' '));
        return Q(datos);
    };
    // "/Kids [4 0 R ]" matches the trailing space Datos leaves after each kid; renaming the key
    // leaves the root without /Kids.
    const QByteArray sinKids = conRaiz("/Kids [4 0 R ]", "/Xids [4 0 R]");
    // The host keeps /Kids but lists no page.
    const QByteArray kidsVacio = conRaiz("/Kids [4 0 R ]", "/Kids []");
    const QByteArray sinCount = conRaiz("/Count 1", "/Xount 1");
    QTest::newRow("adjunto sin Kids") << bueno << sinKids << "Error adjuntando PDF: no existe Kids.";
    QTest::newRow("anfitrion sin Kids") << sinKids << bueno << "Error adjuntando PDF: no existe Kids en pdf anfitrión.";
    QTest::newRow("anfitrion sin paginas") << kidsVacio << bueno << "No hay referencia padre de páginas.";
    QTest::newRow("adjunto sin Count") << bueno << sinCount << "Error adjuntando PDF: no existe Count.";
    QTest::newRow("anfitrion sin Count") << sinCount << bueno << "Error adjuntando PDF: no existe Count en pdf anfitrión.";

    TDocumento firma("Doc", 1);
    firma.Objeto("<< /Firma /Libre /Nombre (A) >>");
    // The same document on both sides, so slot A already exists in the host.
    QTest::newRow("firma repetida") << Q(firma.Datos()) << Q(firma.Datos())
                                    << "Error adjuntando firmas vacias: El nombre de firma ya existe.";

    TDocumento cifrado("Doc", 1);
    // Objeto runs before the assignment, so /Encrypt names the new object: with 1 page that is
    // object 6.
    cifrado.Trailer = "/Encrypt " + std::to_string(cifrado.Objeto("<< /Filter /Standard /V 1 /R 2 >>")) + " 0 R";
    QTest::newRow("adjunto cifrado") << bueno << Q(cifrado.Datos()) << "Error adjuntando PDF: el documento esta cifrado.";
}

void TestAdjuntarPDF::fallos()
{
    QFETCH(QByteArray, anfitrion);
    QFETCH(QByteArray, adjunto);
    QFETCH(QString, mensaje);
    auto pdf = TLibPDF::CreateMemoria(S(anfitrion));
    auto otro = TLibPDF::CreateMemoria(S(adjunto));
    // The host's object count and serialized objects, taken before the failing call.
    const std::size_t objetos = pdf->Documento().Tabla->Cantidad();
    TSalidaMemoria antes;
    pdf->Documento().Tabla->EscribirObjetos(antes);
    try {
        pdf->Adjuntar(*otro, 1, false);
        QFAIL("appending should fail");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensaje);
    }
    // Nothing of the host changed.
    QCOMPARE(pdf->Documento().Tabla->Cantidad(), objetos);
    TSalidaMemoria despues;
    pdf->Documento().Tabla->EscribirObjetos(despues);
    // Even failures found after work has started, such as a repeated slot name, leave the host's
    // objects as they were.
    QCOMPARE(Q(despues.Datos), Q(antes.Datos));
}

// Appending a document to itself appends it as it was: n copies make n + 1
// times its pages.
void TestAdjuntarPDF::mismoDocumento()
{
    TDocumento d("Doc", 2);
    ConFormulario(d, {"(Nombre)"});
    auto pdf = Abrir(d);
    // The document is its own source: it is appended as it was before the call, not as it grows.
    pdf->Adjuntar(*pdf, 2, false);
    TPDF& doc = pdf->Documento();
    QCOMPARE(MarcasDePaginas(doc), QStringList({"Doc 1", "Doc 2", "Doc 1", "Doc 2", "Doc 1", "Doc 2"}));
    QCOMPARE(doc.Paginas->ObtenerNumero("Count"), 6.0);
    // Three times Nombre and Grupo.
    QCOMPARE(doc.Campos.Cantidad(), std::size_t(6));
    // Index 2 is copy 1's first field, after the host's Nombre and Grupo.
    QCOMPARE(doc.Campos.Campo(2)->Nombre, std::string("Nombre_1"));
    // Index 5 is copy 2's Grupo.
    QCOMPARE(doc.Campos.Campo(5)->Nombre, std::string("Grupo_2"));
    QCOMPARE(Como<TVector>(doc.AcroForm->Obtener("Fields"))->Elementos.Cantidad(), std::size_t(6));
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ruta = Guardar(*pdf, dir, "mismo.pdf");
    QCOMPARE(OraculosPDF::PaginasPdfinfo(ruta), std::optional<int>(6));
}

// The result of appending beside `qpdf --empty --pages`: page count, the
// text of every page and the field names.
void TestAdjuntarPDF::contraQpdf_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("copias");
    QTest::addColumn<bool>("antes");

    TDocumento a4("A4", 2, "/MediaBox [0 0 595 842]");
    // Inherited size and rotation differ from the host's, and the form has a literal and a
    // hexadecimal name.
    TDocumento a5("A5", 2, "/MediaBox [0 0 420 595] /Rotate 90");
    ConFormulario(a5, {"(Nombre)", "<FEFF004E00FA006D>"});
    QTest::newRow("A5 tras A4") << Q(a4.Datos()) << Q(a5.Datos()) << 1 << false;
    QTest::newRow("A5 tres veces delante de A4") << Q(a4.Datos()) << Q(a5.Datos()) << 3 << true;

    // Files from a shared corpus, found through ZOVAN_SHARED_DIR.
    const QString corpus = qEnvironmentVariable("ZOVAN_SHARED_DIR") + "/corpus/pdf-qpdf/qtest/";
    auto leer = [&](const char* nombre) {
        QFile f(corpus + nombre);
        // A missing file gives empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Without the corpus, only the two built rows run.
    if (!ZOVAN_HAY_CORPUS(QDir(corpus)))
        return;
    QTest::newRow("corpus: formulario tras texto") << leer("minimal.pdf") << leer("overlay-copy-annotations.pdf") << 1 << false;
    QTest::newRow("corpus: formulario dos veces") << leer("fields-split-1.pdf") << leer("fields-split-1.pdf") << 2 << false;
    QTest::newRow("corpus: formulario delante") << leer("fields-pages-out.pdf") << leer("fields-pages-out.pdf") << 1 << true;
    QTest::newRow("corpus: dos formularios") << leer("overlay-copy-annotations-p1.pdf") << leer("fields-split-2.pdf") << 1 << false;
    QTest::newRow("corpus: treinta paginas") << leer("lin1.pdf") << leer("minimal.pdf") << 2 << true;
}

void TestAdjuntarPDF::contraQpdf()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, copias);
    QFETCH(bool, antes);
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());
    QTemporaryDir dir;
    const QString ra = dir.filePath("a.pdf"), rb = dir.filePath("b.pdf");
    // Both inputs are written to files, so the library and qpdf read the same bytes.
    for (const auto& [ruta, datos] : {std::pair{ra, a}, std::pair{rb, b}}) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    auto pdf = TLibPDF::CreateArchivo(ra.toStdString());
    // The source is a temporary destroyed at the end of this statement, so the result saved later
    // cannot depend on it staying alive.
    pdf->Adjuntar(*TLibPDF::CreateArchivo(rb.toStdString()), copias, antes);
    const QString nuestro = Guardar(*pdf, dir, "nuestro.pdf");

    // qpdf's page list in the same order as ours: copias 3 with "before" set gives b b b a;
    // otherwise a b b b.
    QStringList paginas;
    for (int k = 0; k < copias; ++k)
        paginas << rb;
    paginas = antes ? paginas << ra : QStringList{ra} + paginas;
    const auto r = OraculosPDF::Ejecutar("qpdf", QStringList{"--empty", "--pages"} + paginas
                                                     + QStringList{"--", dir.filePath("qpdf.pdf")});
    // qpdf's exit status 3 means it finished with warnings, which is accepted.
    QVERIFY2(r.Terminado && (r.Codigo == 0 || r.Codigo == 3), r.Errores.constData());
    // The library asks viewers to draw the fields anew; so is qpdf's file
    // drawn for the comparison.
    const auto referencia = OraculosPDF::ConApariencias(dir.filePath("qpdf.pdf"), dir.filePath("referencia.pdf"));
    QVERIFY(referencia);

    const auto n = OraculosPDF::PaginasPdfinfo(nuestro);
    QVERIFY(n);
    // Page counts must match, then the text of each page.
    QCOMPARE(n, OraculosPDF::PaginasPdfinfo(*referencia));
    for (int k = 1; k <= *n; ++k) {
        const auto t1 = OraculosPDF::Texto(nuestro, k), t2 = OraculosPDF::Texto(*referencia, k);
        QVERIFY(t1.Bien() && t2.Bien());
        QVERIFY2(t1.Salida == t2.Salida, qPrintable(QString("page %1:\n%2\n---\n%3").arg(k).arg(
                                              QString::fromUtf8(t1.Salida), QString::fromUtf8(t2.Salida))));
    }

    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltaPypdf());
    const QString python = OraculosPDF::PythonConPypdf();
    // Field names of the four files in one run: a, b, ours, qpdf's.
    const auto campos = OraculosPDF::CamposPypdf(python, {ra, rb, nuestro, dir.filePath("qpdf.pdf")});
    QVERIFY(campos);
    // Ours must follow the renaming rule from a's and b's names.
    QCOMPARE(campos->at(2), NombresEsperados(campos->at(0), campos->at(1), copias));
    // Against qpdf only the number of names is compared.
    QCOMPARE(campos->at(2).size(), campos->at(3).size());
}

QTEST_GUILESS_MAIN(TestAdjuntarPDF)
#include "tst_AdjuntarPDF.moc"
