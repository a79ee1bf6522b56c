// The reader and the document model, on files made by the fixture builder:
// sections linked by /Prev, free entries, indirect lengths, the failures
// with their messages, the limits that keep hostile files harmless, and the
// catalog, fields, images and signature slots of a document.
#include "FixturePDF.h"
#include "common/Oraculo.h"

#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "ULibPDF.h"
#include "UMemoriaPDF.h"
#include "UNombre.h"
#include "UNumero.h"
#include "UPDF.h"
#include "URef.h"
#include "URefNoEn.h"
#include "UReferencia.h"
#include "USemPDF.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"
#include "UVector.h"

#include <QtTest>

#include <chrono>
#include <string>

namespace {

using E = TFixturePDF::E;

QByteArray Q(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string B(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

// Prints the object into an in-memory output and returns the text. Each token sits on its own
// line, so expected strings read like "<<\n/Type\n...>>\n". Exceptions thrown by Imprimir reach
// the caller, and refAnidadaEnTrailer and documento rely on that.
std::string Impreso(TObjetoPDF& o)
{
    TSalidaMemoria s;
    o.Imprimir(s);
    return s.Datos;
}

// Defaults to renumbering, so table positions and printed references follow the read order. Tests
// that check the numbers written in the file pass TSemPDF::ModoOriginal.
std::unique_ptr<TPDF> Leer(const std::string& datos, int modo = TSemPDF::ModoRenumerar)
{
    return TSemPDF::ObtenerPDFMemoria(datos, modo);
}

// The failure's message with the offset replaced by N; empty when reading
// succeeds.
QString Fallo(const std::string& datos)
{
    // Any std::exception counts as a failure. Other exception types, and crashes, escape and fail
    // the test itself.
    try {
        Leer(datos);
    } catch (const std::exception& e) {
        QString m = QString::fromUtf8(e.what());
        // Offsets depend on the fixture's exact bytes, so they are masked. For example, "Error en
        // desplazamiento: 812. Objeto no válido." becomes "... desplazamiento: N. Objeto no
        // válido." Messages without an offset pass unchanged.
        m.replace(QRegularExpression("desplazamiento: \\d+\\."), "desplazamiento: N.");
        return m;
    }
    return QString();
}

// Indexes the table by position, not by object number. In ModoOriginal these differ: in modos,
// position 1 holds object 30. The pointer belongs to the table entry and lives as long as the
// TPDF.
TObjetoPDF* Objeto(TPDF& pdf, std::size_t posicion)
{
    return pdf.Tabla->Entrada(posicion)->Objeto.get();
}

// The minimal document with extra objects and one section over all of them.
std::string ConObjetos(std::initializer_list<std::pair<int, std::string>> objetos, std::string trailer = {})
{
    TFixturePDF f = DocumentoMinimo();
    int n = 3;
    for (const auto& [numero, cuerpo] : objetos) {
        f.Objeto(numero, cuerpo);
        n = std::max(n, numero);
    }
    f.Seccion(TFixturePDF::Todos(n), "/Size " + std::to_string(n + 1) + " /Root 1 0 R " + trailer);
    return f.Datos;
}

// A document whose catalog holds `extra` and which has the given objects.
std::string ConCatalogo(const std::string& extra, std::initializer_list<std::pair<int, std::string>> objetos)
{
    // Built from scratch so the catalog can carry `extra`. Unlike DocumentoMinimo's page, this
    // page has no /MediaBox.
    TFixturePDF f;
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R " + extra + " >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R >>");
    int n = 3;
    for (const auto& [numero, cuerpo] : objetos) {
        f.Objeto(numero, cuerpo);
        n = std::max(n, numero);
    }
    f.Seccion(TFixturePDF::Todos(n), "/Size " + std::to_string(n + 1) + " /Root 1 0 R");
    return f.Datos;
}

// False when the file cannot be written or qpdf cannot be started. Acceptance needs a normal exit
// with code 0 within the two-minute wait.
bool QpdfAcepta(const std::string& datos)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("f.pdf"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Q(datos));
    f.close();
    QProcess p;
    if (!Oraculo::Iniciar(p, "qpdf", {"--check", f.fileName()}))
        return false;
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// Each `_data` slot fills the rows that QFETCH reads in the slot of the same name. The other slots
// run once each.
class TestSemPDF : public QObject {
    Q_OBJECT

private slots:
    void minimo();
    void modos();
    void seccionesPrev();
    void prevEnBucle();
    void entradaLibre();
    void longitudIndirectaDespues();
    void claveNoNombre();
    void trailerAnteriorAnidado();
    void refAnidadaEnTrailer();
    void hibridos_data();
    void hibridos();
    void fallos_data();
    void fallos();
    void anidamiento();
    void flujosSolapados();
    void cadenasSolapadas();
    void sizeDesmesurado();
    void clavesDe64Bits();
    void prefijos();
    void documento();
    void camposRepetidos();
    void clasificacion_data();
    void clasificacion();
    void fallosDeDocumento_data();
    void fallosDeDocumento();
};

void TestSemPDF::minimo()
{
    TFixturePDF f = DocumentoMinimo();
    f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R");
    // The external check runs only when qpdf is available. It shows that the fixture itself is
    // well formed, so a refusal below comes from the reader.
    if (ZOVAN_HAY_ORACULOS("qpdf"))
        QVERIFY2(QpdfAcepta(f.Datos), "qpdf refuses the fixture");

    auto pdf = TLibPDF::CreateMemoria(f.Datos);
    TPDF& doc = pdf->Documento();
    QCOMPARE(doc.Cabecera, std::string("%PDF-1.4"));
    QCOMPARE(doc.Tabla->Cantidad(), std::size_t(4));
    QVERIFY(doc.Catalogo->NombreIgual("Type", "Catalog"));
    QCOMPARE(doc.Paginas->ObtenerNumero("Count"), 1.0);
    QVERIFY(doc.AcroForm == nullptr);
    QCOMPARE(doc.Campos.Cantidad(), std::size_t(0));
    // The printed page includes the /MediaBox that DocumentoMinimo gives it, so the whole
    // dictionary body came through the reader.
    QCOMPARE(Impreso(*Objeto(doc, 3)), std::string("<<\n/Type\n/Page\n/Parent\n2 0 R\n/MediaBox\n[\n0\n0\n612\n792\n]\n>>\n"));
    // The table keeps each object's byte offset exactly as the fixture wrote it.
    QCOMPARE(doc.Tabla->Entrada(2)->Desplazamiento, f.Desp(2));

    QTemporaryDir dir;
    QFile archivo(dir.filePath("m.pdf"));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(Q(f.Datos));
    archivo.close();
    auto desdeArchivo = TLibPDF::CreateArchivo(archivo.fileName().toStdString());
    QCOMPARE(desdeArchivo->Documento().Tabla->Cantidad(), std::size_t(4));
    // Removing the file succeeds after reading. Reopening the now missing path must then throw
    // std::runtime_error instead of giving an empty document.
    QVERIFY(QFile::remove(archivo.fileName()));  // closed again
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TLibPDF::CreateArchivo(archivo.fileName().toStdString()));
}

void TestSemPDF::modos()
{
    TFixturePDF f;
    f.Objeto(30, "<< /Type /Catalog /Pages 20 0 R >>");
    f.Objeto(20, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
    f.Objeto(10, "<< /Type /Page /Parent 20 0 R >>");
    // Objects are numbered 30, 20, 10 and listed in that order after the free entry 0, so
    // positions and numbers differ.
    f.Seccion({{0, 65535, 'f', 0}, {30}, {20}, {10}}, "/Size 31 /Root 30 0 R");
    auto original = Leer(f.Datos, TSemPDF::ModoOriginal);
    QCOMPARE(original->Tabla->Entrada(1)->Numero, 30);
    QCOMPARE(original->Tabla->Entrada(3)->Numero, 10);
    QCOMPARE(Impreso(*original->Catalogo), std::string("<<\n/Type\n/Catalog\n/Pages\n20 0 R\n>>\n"));
    // When renumbering, references become table positions. Object 20 sits at position 2, so /Pages
    // prints "2 0 R", and the trailer's /Root becomes "1 0 R". /Size stays 31 as written.
    auto renumerado = Leer(f.Datos);
    QCOMPARE(Impreso(*renumerado->Catalogo), std::string("<<\n/Type\n/Catalog\n/Pages\n2 0 R\n>>\n"));
    QCOMPARE(Impreso(*renumerado->Trailer->Diccionario), std::string("<<\n/Size\n31\n/Root\n1 0 R\n>>\n"));
    try {
        // 7 is not one of the accepted modes. The reader throws a runtime_error with this exact
        // text instead of picking a default.
        Leer(f.Datos, 7);
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("Modo de obtencion de PDF no valido."));
    }
}

void TestSemPDF::seccionesPrev()
{
    TFixturePDF f = DocumentoMinimo();
    f.Objeto(4, "(viejo)");
    // The older section lists objects 0 to 4 with object 4 as "(viejo)". The newer one lists 0, 4
    // and 5 and points back through /Prev.
    const std::int64_t a = f.Seccion(TFixturePDF::Todos(4), "/Size 5 /Root 1 0 R /Info 4 0 R");
    f.Objeto(4, "(nuevo)");
    f.Objeto(5, "(quinto)");
    f.Seccion({{0, 65535, 'f', 0}, {4}, {5}}, "/Size 6 /Root 1 0 R /Prev " + std::to_string(a));
    if (ZOVAN_HAY_ORACULOS("qpdf"))
        QVERIFY2(QpdfAcepta(f.Datos), "qpdf refuses the fixture");

    // The newest section's lines first, then what only older ones list.
    auto original = Leer(f.Datos, TSemPDF::ModoOriginal);
    QCOMPARE(original->Tabla->Cantidad(), std::size_t(6));
    // Entries 1, 2 and 3 appear only in the older section, so they come last. Object 4's older
    // line is shadowed, which is why position 1 prints "(nuevo)".
    const int orden[] = {0, 4, 5, 1, 2, 3};
    for (std::size_t i = 0; i < 6; ++i)
        QCOMPARE(original->Tabla->Entrada(i)->Numero, orden[i]);
    QCOMPARE(Impreso(*Objeto(*original, 1)), std::string("(nuevo)\n"));

    auto pdf = Leer(f.Datos);
    QCOMPARE(Impreso(*Objeto(*pdf, 1)), std::string("(nuevo)\n"));
    QCOMPARE(Impreso(*Objeto(*pdf, 2)), std::string("(quinto)\n"));
    // After renumbering by that order, object 2 (the page tree) sits at position 4, so the
    // catalog's /Pages prints "4 0 R".
    QCOMPARE(Impreso(*pdf->Catalogo), std::string("<<\n/Type\n/Catalog\n/Pages\n4 0 R\n>>\n"));
}

void TestSemPDF::prevEnBucle()
{
    // Section A's /Prev names section B, whose /Prev names A; and a section
    // that names itself. Each section is read once and the reading ends.
    const std::string marca = "/Prev 9999999999";
    // The placeholder is 16 characters. "/Prev " plus a 10-digit padded offset is also 16, so the
    // patch at the next step keeps every offset already written.
    TFixturePDF f = DocumentoMinimo();
    const std::int64_t a = f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R " + marca);
    f.Objeto(4, "(cuarto)");
    const std::int64_t b = f.Seccion({{0, 65535, 'f', 0}, {4}}, "/Size 5 /Root 1 0 R /Prev " + std::to_string(a));
    char relleno[16];
    std::snprintf(relleno, sizeof relleno, "%010lld", static_cast<long long>(b));
    // After this replacement, section A's /Prev names B and B's names A. The table still ends with
    // the five objects 0 to 4.
    f.Datos.replace(f.Datos.find(marca), marca.size(), "/Prev " + std::string(relleno));
    auto pdf = Leer(f.Datos);
    QCOMPARE(pdf->Tabla->Cantidad(), std::size_t(5));

    TFixturePDF g = DocumentoMinimo();
    // The size before Seccion is where the new section starts, so its /Prev names itself. Reading
    // still ends, with objects 0 to 3.
    const std::size_t inicio = g.Datos.size();
    char propio[16];
    std::snprintf(propio, sizeof propio, "%010zu", inicio);
    g.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Prev " + std::string(propio));
    QCOMPARE(Leer(g.Datos)->Tabla->Cantidad(), std::size_t(4));
}

void TestSemPDF::entradaLibre()
{
    TFixturePDF f = DocumentoMinimo();
    f.Objeto(4, "(libre)");
    // Object 4's body is in the file, but its line is free with generation 1. Only the three used
    // objects and entry 0 make the four entries.
    f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3}, {4, 1, 'f', 0}}, "/Size 5 /Root 1 0 R /Extra 4 0 R");
    auto pdf = Leer(f.Datos);
    QCOMPARE(pdf->Tabla->Cantidad(), std::size_t(4));
    auto* extra = Como<TRef>(pdf->Trailer->Diccionario->Obtener("Extra"));
    // A reference to a freed object resolves to an entry marked nonexistent. That entry prints as
    // "0 65535 R", not as object 4.
    QVERIFY(extra && extra->Entrada->EsInexistente());
    QCOMPARE(Impreso(*extra), std::string("0 65535 R\n"));
}

void TestSemPDF::longitudIndirectaDespues()
{
    TFixturePDF f = DocumentoMinimo();
    // The stream's /Length refers to object 5, written after the stream and holding 7. The data
    // carries a NUL byte, so exactly 7 bytes must be taken, not a C string.
    f.Flujo(4, "/Filter /None", std::string("abc\0def", 7), 5);
    f.Flujo(6, "", "xyz");
    f.Seccion(TFixturePDF::Todos(6), "/Size 7 /Root 1 0 R");
    auto pdf = Leer(f.Datos, TSemPDF::ModoOriginal);
    auto* flujo = Como<TFlujo>(Objeto(*pdf, 4));
    QVERIFY(flujo);
    QCOMPARE(std::string(flujo->Datos.Vista()), std::string("abc\0def", 7));
    QCOMPARE(Impreso(*flujo->Diccionario->Obtener("Length")), std::string("5 0 R\n"));
    // The length object is also kept as an ordinary table entry with its number.
    QCOMPARE(Como<TNumero>(Objeto(*pdf, 5))->Valor, 7.0);
    QCOMPARE(std::string(Como<TFlujo>(Objeto(*pdf, 6))->Datos.Vista()), std::string("xyz"));
    // A length object read before its turn: before the stream too.
    TFixturePDF g = DocumentoMinimo();
    // Object 5 comes first in the file, so the length is read before the stream that needs it.
    g.Objeto(5, "3");
    g.Objeto(4, "<< /Length 5 0 R >>\nstream\nabc\nendstream");
    g.Seccion(TFixturePDF::Todos(5), "/Size 6 /Root 1 0 R");
    QCOMPARE(std::string(Como<TFlujo>(Objeto(*Leer(g.Datos), 4))->Datos.Vista()), std::string("abc"));
    // A dictionary inside the stream's dictionary keeps the stream's length.
    QVERIFY(Fallo(ConObjetos({{4, "<< /Length 3 /DecodeParms << /K 1 >> >>\nstream\nabc\nendstream"}})).isEmpty());
}

void TestSemPDF::claveNoNombre()
{
    // The stray numbers 7 and 8 after /A's value are kept in the printed form. They are not keys,
    // so /B is still found and nothing is stored under "7".
    auto pdf = Leer(ConObjetos({{4, "<< /A 1 7 8 /B 2 >>"}}));
    auto* d = Como<TDiccionario>(Objeto(*pdf, 4));
    QCOMPARE(Impreso(*d), std::string("<<\n/A\n1\n7\n8\n/B\n2\n>>\n"));
    QCOMPARE(d->ObtenerNumero("B"), 2.0);
    QVERIFY(d->Obtener("7") == nullptr);
}

void TestSemPDF::trailerAnteriorAnidado()
{
    // The oldest section lists object 5; the middle one's trailer has a
    // nested dictionary before /Prev, so the scan stops at the nested ">>"
    // and object 5 is never found.
    TFixturePDF f = DocumentoMinimo();
    f.Objeto(5, "(quinto)");
    const std::int64_t s1 = f.Seccion({{0, 65535, 'f', 0}, {5}}, "/Size 6");
    const std::int64_t s2 = f.Seccion(TFixturePDF::Todos(3), "/Size 6 /X << /Y 1 >> /Prev " + std::to_string(s1));
    f.Objeto(4, "[5 0 R]");
    f.Seccion({{0, 65535, 'f', 0}, {4}}, "/Size 6 /Root 1 0 R /Prev " + std::to_string(s2));
    auto pdf = Leer(f.Datos);
    // Entries 0 and 4 come from the newest section and 1, 2 and 3 from the middle one, which gives
    // five. Object 4's [5 0 R] then resolves to the nonexistent entry and prints "0 65535 R".
    QCOMPARE(pdf->Tabla->Cantidad(), std::size_t(5));
    QCOMPARE(Impreso(*Objeto(*pdf, 1)), std::string("[\n0 65535 R\n]\n"));
}

// A hybrid file: the classic table lists the plain objects, the
// cross-reference stream named by the trailer's /XRefStm lists object 4,
// kept in the object stream 6 (the page's resources).
static TFixturePDF Hibrido()
{
    TFixturePDF f;
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R /Contents 7 0 R >>");
    // In an object stream the header pairs each object number with its offset inside the data
    // after /First. "4 0 " is 4 bytes, so /First 4 lands on the dictionary.
    const std::string objetos = "4 0 << /ProcSet [/PDF /Text] >>";
    f.Flujo(6, "/Type /ObjStm /N 1 /First 4", objetos);
    f.Flujo(7, "", "0 0 1 rg 72 72 100 100 re f");
    // With /W [1 2 1], each entry takes 4 bytes, and /Index [4 1] makes the single entry describe
    // object 4 alone.
    f.Flujo(5, "/Type /XRef /Size 8 /W [1 2 1] /Index [4 1]", std::string("\x02\x00\x06\x00", 4));
    // The classic table omits object 4, so only the stream named by /XRefStm knows where it is.
    // The offset given is that of stream 5.
    f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3}, {5}, {6}, {7}},
              "/Size 8 /Root 1 0 R /XRefStm " + std::to_string(f.Desp(5)));
    return f;
}

void TestSemPDF::hibridos_data()
{
    QTest::addColumn<QByteArray>("datos");
    const TFixturePDF hibrido = Hibrido();
    QTest::newRow("hybrid") << Q(hibrido.Datos);
    // An update over a hybrid file: the older trailer names the stream.
    TFixturePDF f = Hibrido();
    // The last "\nxref\n" is the hybrid's own section. Adding one skips the newline, so /Prev
    // points at the "xref" keyword itself.
    const std::int64_t anterior = static_cast<std::int64_t>(f.Datos.rfind("\nxref\n")) + 1;
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Actualizado true >>");
    f.Seccion({{0, 65535, 'f', 0}, {2}}, "/Size 8 /Root 1 0 R /Prev " + std::to_string(anterior));
    QTest::newRow("update over a hybrid") << Q(f.Datos);
}

// Refused on opening: the objects only the stream lists would be missing,
// and writing the document would lose them.
void TestSemPDF::hibridos()
{
    QFETCH(QByteArray, datos);
    const std::string d(datos.constData(), static_cast<std::size_t>(datos.size()));
    if (ZOVAN_HAY_ORACULOS("qpdf"))
        QVERIFY2(QpdfAcepta(d), "qpdf refuses the fixture");
    // The low-level reader and the TLibPDF facade must both refuse with the same message. A
    // partial read would drop object 4 when written back.
    QCOMPARE(Fallo(d), QString::fromUtf8(MensajeHibrido));
    try {
        TLibPDF::CreateMemoria(d);
        QFAIL("the facade opened a hybrid file");
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8(MensajeHibrido));
    }
}

void TestSemPDF::refAnidadaEnTrailer()
{
    // Both values are written straight in the trailer: /Info directly, and a reference inside the
    // /ID array.
    auto pdf = Leer(ConObjetos({}, "/ID [2 0 R] /Info 3 0 R"));
    QVERIFY(Como<TRef>(pdf->Trailer->Diccionario->Obtener("Info")));
    auto* id = Como<TVector>(pdf->Trailer->Diccionario->Obtener("ID"));
    // A direct trailer value is linked as a TRef. A reference nested in an array stays an unlinked
    // TRefNoEn, so printing the whole trailer throws instead of writing it.
    QVERIFY(Como<TRefNoEn>(id->Elementos.Elemento(0)));
    try {
        Impreso(*pdf->Trailer);
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("Error: imprimiendo una referencia no enlazada."));
    }
}

void TestSemPDF::fallos_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("mensaje");
    // Messages raised while parsing at a position carry this prefix. Messages from looking up
    // trailer keys carry none.
    const QString prefijo = "Error en desplazamiento: N. ";
    const QString longitud = "Error obteniendo objeto de longitud de stream: ";

    QTest::newRow("sin cabecera") << QByteArray("1 0 obj\n<< >>\nendobj\n") << prefijo + "No se encuentra la version del PDF.";
    {
        TFixturePDF f = DocumentoMinimo();
        // startxref points at a /Type /XRef stream, but the reader reads only a classic "xref"
        // keyword at that offset.
        f.Objeto(4, "<< /Type /XRef /Size 5 /W [1 2 1] /Length 0 >>\nstream\n\nendstream");
        f.Texto("startxref\n" + std::to_string(f.Desp(4)) + "\n%%EOF\n");
        QTest::newRow("xref en stream") << Q(f.Datos) << prefijo + "Se esperaba un \"xref\".";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        f.Seccion(TFixturePDF::Todos(3), "/Root 1 0 R");
        QTest::newRow("sin Size") << Q(f.Datos) << "No hay en el diccionario un numero con el nombre: Size";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Prev (x)");
        QTest::newRow("Prev no numero") << Q(f.Datos) << "No hay en el diccionario un numero con el nombre: Prev";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        // 10^20 is beyond the 64-bit integer range. The message repeats the number's text.
        f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Prev 100000000000000000000");
        QTest::newRow("Prev enorme") << Q(f.Datos) << "Numero fuera de rango: 100000000000000000000";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        // Object 3's line gives object 2's offset. The object found there has the wrong number, so
        // the read stops instead of aliasing the two.
        f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3, 0, 'n', f.Desp(2)}}, "/Size 4 /Root 1 0 R");
        QTest::newRow("desplazamiento de otro objeto") << Q(f.Datos)
            << prefijo + "El numero de objeto indirecto no se corresponde con su referencia.";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        // The offset lies past the end of the data, so no object number can be read there.
        f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3, 0, 'n', 9999999999}}, "/Size 4 /Root 1 0 R");
        QTest::newRow("desplazamiento fuera del fichero") << Q(f.Datos)
            << prefijo + "Se esperaba un numero de objeto indirecto.";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        f.Objeto(4, "(x)", 2);
        // The object is written with generation 2 but listed with generation 1. The number matches
        // and only the generation check fails.
        f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3}, {4, 1, 'n', f.Desp(4, 2)}}, "/Size 5 /Root 1 0 R");
        QTest::newRow("generacion distinta") << Q(f.Datos)
            << prefijo + "El numero de generacion de objeto indirecto no se corresponde con su referencia.";
    }
    // A second object before endobj is not taken as part of the first.
    QTest::newRow("sin endobj") << Q(ConObjetos({{4, "(a) (b)"}})) << prefijo + "Se esperaba un \"endobj\".";
    QTest::newRow("objeto no valido") << Q(ConObjetos({{4, "[ R ]"}})) << prefijo + "Objeto no válido.";
    QTest::newRow("stream sin Length") << Q(ConObjetos({{4, "<< >>\nstream\nabc\nendstream"}}))
                                       << prefijo + "Falta la longitud del stream.";
    // Stream 4 is valid. Stream 5's dictionary has no /Length, and the one from the previous
    // object is not carried over.
    QTest::newRow("Length de otro diccionario")
        << Q(ConObjetos({{4, "<< /Length 3 >>\nstream\nabc\nendstream"}, {5, "<< /Type /X >>\nstream\nabc\nendstream"}}))
        << prefijo + "Falta la longitud del stream.";
    // A /Length that appears only in a nested dictionary does not count for the stream.
    QTest::newRow("Length de diccionario anidado")
        << Q(ConObjetos({{4, "<< /P << /Length 3 >> >>\nstream\nabc\nendstream"}}))
        << prefijo + "Falta la longitud del stream.";
    QTest::newRow("Length nombre") << Q(ConObjetos({{4, "<< /Length /X >>\nstream\nabc\nendstream"}}))
                                   << prefijo + "Se esperaba un número o referencia para la longitud del stream.";
    QTest::newRow("Length negativa") << Q(ConObjetos({{4, "<< /Length -1 >>\nstream\nabc\nendstream"}}))
                                     << prefijo + "Numero fuera de rango: -1";
    QTest::newRow("Length mas alla del fichero") << Q(ConObjetos({{4, "<< /Length 2000000 >>\nstream\nabc\nendstream"}}))
                                                 << prefijo + "No se han podido leer 2000000 bytes del Stream.";
    // Length-object failures wrap the inner message, which keeps its own offset prefix. A stream
    // whose length refers to itself is caught while it is still being read.
    QTest::newRow("Length propia") << Q(ConObjetos({{4, "<< /Length 4 0 R >>\nstream\nabc\nendstream"}}))
        << longitud + prefijo + "La longitud del stream se refiere a un objeto que se esta leyendo.";
    QTest::newRow("Length en ciclo")
        << Q(ConObjetos({{4, "<< /Length 5 0 R >>\nstream\nabc\nendstream"}, {5, "<< /Length 4 0 R >>\nstream\nabc\nendstream"}}))
        << longitud + prefijo + "Objeto no válido.";  // a length object is read without folding references
    QTest::newRow("Length no numero") << Q(ConObjetos({{4, "<< /Length 5 0 R >>\nstream\nabc\nendstream"}, {5, "(3)"}}))
                                      << longitud + prefijo + "La longitud del stream no es un numero.";
    // Object 9 is not in the table, so the length cannot be resolved.
    QTest::newRow("Length ausente") << Q(ConObjetos({{4, "<< /Length 9 0 R >>\nstream\nabc\nendstream"}}))
        << longitud + prefijo + "La referencia apunta a un objeto que no existe en la tabla.";
    // The object number is too large to be read, and the message repeats its text.
    QTest::newRow("referencia fuera de rango") << Q(ConObjetos({{4, "[99999999999 0 R]"}}))
                                               << prefijo + "Numero fuera de rango: 99999999999";
    {
        TFixturePDF f = DocumentoMinimo();
        // The array and dictionary never close before endobj.
        f.Objeto(4, "<< /A [1 2");
        f.Seccion(TFixturePDF::Todos(4), "/Size 5 /Root 1 0 R");
        QTest::newRow("objeto sin cerrar") << Q(f.Datos) << prefijo + "Objeto no válido.";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        // The subsection claims 4 lines but has only 1. The next expected offset meets the trailer
        // keyword instead.
        f.Datos += "xref\n0 4\n0000000000 65535 f \n";
        f.Datos += "trailer\n<< /Size 4 >>\nstartxref\n" + std::to_string(f.Datos.find("xref")) + "\n%%EOF\n";
        QTest::newRow("seccion corta") << Q(f.Datos)
                                       << prefijo + "Se esperaba un \"numero de desplazamiento de referencia a objeto\".";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        const auto x = f.Datos.size();
        // A trailer dictionary followed by stream data is refused as a trailer.
        f.Datos += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 4 /Length 3 >>\nstream\nabc\nendstream\nstartxref\n"
                   + std::to_string(x) + "\n%%EOF\n";
        QTest::newRow("trailer stream") << Q(f.Datos) << prefijo + "El trailer debe tener un diccionario";
    }
}

void TestSemPDF::fallos()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, mensaje);
    // Each row's bytes go back to std::string with their full size, and the masked message must
    // match exactly.
    QCOMPARE(Fallo(B(datos)), mensaje);
}

void TestSemPDF::anidamiento()
{
    // Builds object 4 as n nested empty arrays, for example n = 2 gives "[[]]".
    const auto anidado = [](int n) {
        return ConObjetos({{4, std::string(static_cast<std::size_t>(n), '[') + std::string(static_cast<std::size_t>(n), ']')}});
    };
    auto pdf = Leer(anidado(ProfundidadMaximaPDF));
    TSalidaMemoria s;
    // Depth ProfundidadMaximaPDF is the deepest accepted. Printing and copying an object of that
    // depth must also succeed, not only parsing it.
    Objeto(*pdf, 4)->Imprimir(s);  // what is read can be written and copied
    QVERIFY(Objeto(*pdf, 4)->Copiar(*pdf->Tabla) != nullptr);
    QCOMPARE(Fallo(anidado(ProfundidadMaximaPDF + 1)),
             QString("Error en desplazamiento: N. Demasiados niveles de anidamiento de objetos."));
    // 300000 levels must stop with the depth message rather than run out of stack. The same limit
    // covers a run of '<' openers.
    QCOMPARE(Fallo(anidado(300000)), QString("Error en desplazamiento: N. Demasiados niveles de anidamiento de objetos."));
    QCOMPARE(Fallo(ConObjetos({{4, std::string(300000, '<') }})),
             QString("Error en desplazamiento: N. Demasiados niveles de anidamiento de objetos."));
}

void TestSemPDF::flujosSolapados()
{
    // 2000 streams each starting inside the previous one's data and all
    // ending at the same "endstream": every one is valid, and their data
    // are windows on the one copy of the input, not 2000 copies.
    const int n = 2000;
    TFixturePDF f = DocumentoMinimo();
    std::vector<std::int64_t> desps(static_cast<std::size_t>(n));
    const std::string cola = "\nendstream\nendobj\n";
    // Object k's length is what follows its "stream" line up to the common
    // end: the headers of the objects after it.
    const std::size_t base = f.Datos.size();
    std::string datos;
    {
        std::vector<std::string> cabezas;
        for (int k = 1; k <= n; ++k)
            cabezas.push_back(std::to_string(3 + k) + " 0 obj\n<< /Length 0000000000 >>\nstream\n");
        std::size_t total = 0;
        for (const auto& c : cabezas)
            total += c.size();
        std::size_t pos = 0;
        for (int k = 1; k <= n; ++k) {
            std::string c = cabezas[static_cast<std::size_t>(k - 1)];
            desps[static_cast<std::size_t>(k - 1)] = static_cast<std::int64_t>(base + pos);
            // Stream k's data is every header after its own. For example, the last stream gets
            // resto = 0, an empty stream right before the shared "\nendstream".
            const std::size_t resto = total - pos - c.size();
            char num[16];
            std::snprintf(num, sizeof num, "%010zu", resto);
            c.replace(c.find("0000000000"), 10, num);
            datos += c;
            pos += c.size();
        }
    }
    f.Datos += datos + cola;
    std::vector<E> lineas = TFixturePDF::Todos(3);
    for (int k = 1; k <= n; ++k)
        lineas.push_back({3 + k, 0, 'n', desps[static_cast<std::size_t>(k - 1)]});
    f.Seccion(lineas, "/Size " + std::to_string(n + 4) + " /Root 1 0 R");
    auto pdf = Leer(f.Datos, TSemPDF::ModoOriginal);
    QCOMPARE(pdf->Tabla->Cantidad(), std::size_t(n + 4));
    const auto* primero = Como<TFlujo>(Objeto(*pdf, 4));
    const auto* ultimo = Como<TFlujo>(Objeto(*pdf, static_cast<std::size_t>(n + 3)));
    QVERIFY(primero && ultimo);
    const char* finPrimero = primero->Datos.Vista().data() + primero->Datos.Tamano();
    // Equal end pointers show that both streams' data are views into the same buffer.
    QCOMPARE(ultimo->Datos.Vista().data() + ultimo->Datos.Tamano(), finPrimero);
}

void TestSemPDF::cadenasSolapadas()
{
    // Object k is a hexadecimal string holding objects k + 1 ... n, and all
    // of them end at the same ">": each one is valid, but reading each from
    // its own offset would take time and memory that grow with the square
    // of the file's size. The reader stops with a clear message.
    const int n = 4000;
    TFixturePDF f = DocumentoMinimo();
    std::vector<E> lineas = TFixturePDF::Todos(3);
    std::string abre;
    const std::size_t base = f.Datos.size();
    for (int k = 1; k <= n; ++k) {
        // Each line points at an object's "k 0 obj <". The hexadecimal string that opens there
        // runs up to the single ">" after the last object.
        lineas.push_back({3 + k, 0, 'n', static_cast<std::int64_t>(base + abre.size())});
        abre += std::to_string(3 + k) + " 0 obj <" + std::string(200, 'a');
    }
    f.Datos += abre + ">\nendobj\n";
    f.Seccion(lineas, "/Size " + std::to_string(n + 4) + " /Root 1 0 R");
    const auto inicio = std::chrono::steady_clock::now();
    QCOMPARE(Fallo(f.Datos), QString("Error en desplazamiento: N. El fichero repite o solapa sus objetos."));
    // The refusal must come within 20 seconds, showing that the work does not grow with the square
    // of the file's size.
    QVERIFY(std::chrono::steady_clock::now() - inicio < std::chrono::seconds(20));
    // A few such objects stay within the limit and are read.
    TFixturePDF g = DocumentoMinimo();
    std::vector<E> pocas = TFixturePDF::Todos(3);
    const std::size_t base2 = g.Datos.size();
    std::string texto;
    for (int k = 1; k <= 3; ++k) {
        pocas.push_back({3 + k, 0, 'n', static_cast<std::int64_t>(base2 + texto.size())});
        texto += std::to_string(3 + k) + " 0 obj <" + std::string(10, 'a');
    }
    g.Datos += texto + ">\nendobj\n";
    g.Seccion(pocas, "/Size 7 /Root 1 0 R");
    auto pdf = Leer(g.Datos);
    // With 3 objects the total stays within the limit. Object 6, the last, holds only its own 10
    // characters.
    QCOMPARE(Impreso(*Objeto(*pdf, 6)), std::string("<aaaaaaaaaa>\n"));
}

void TestSemPDF::sizeDesmesurado()
{
    // A /Size far beyond what the file can hold reserves nothing of that
    // size.
    TFixturePDF f = DocumentoMinimo();
    f.Seccion(TFixturePDF::Todos(3), "/Size 1000000000000 /Root 1 0 R");
    // The table's size follows the lines actually listed, 4 here, whether /Size is huge or
    // negative.
    QCOMPARE(Leer(f.Datos)->Tabla->Cantidad(), std::size_t(4));
    TFixturePDF g = DocumentoMinimo();
    g.Seccion(TFixturePDF::Todos(3), "/Size -5 /Root 1 0 R");
    QCOMPARE(Leer(g.Datos)->Tabla->Cantidad(), std::size_t(4));
    // A subsection that claims two billion entries ends with the input.
    TFixturePDF h = DocumentoMinimo();
    h.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R");
    // Only the subsection header changes. The reader then runs out of lines and fails, instead of
    // reserving two billion entries first.
    h.Datos.replace(h.Datos.find("0 4\n"), 4, "0 2000000000\n");
    QCOMPARE(Fallo(h.Datos), QString("Error en desplazamiento: N. Se esperaba un \"numero de desplazamiento de referencia a objeto\"."));
}

void TestSemPDF::clavesDe64Bits()
{
    // With 32-bit keys, object 42951 and object 1 generation 32704 would be
    // one entry and the page tree would be lost.
    TFixturePDF f;
    f.Objeto(42951, "<< /Type /Catalog /Pages 1 32704 R >>");
    f.Objeto(1, "<< /Type /Pages /Kids [] /Count 0 >>", 32704);
    // Object 1 has generation 32704 and the catalog refers to it with that generation. Both must
    // stay separate entries for the page tree to be found.
    f.Seccion({{0, 65535, 'f', 0}, {1, 32704}, {42951}}, "/Size 42952 /Root 42951 0 R");
    auto pdf = Leer(f.Datos, TSemPDF::ModoOriginal);
    QCOMPARE(pdf->Tabla->Cantidad(), std::size_t(3));
    QVERIFY(pdf->Paginas && pdf->Paginas->NombreIgual("Type", "Pages"));
}

void TestSemPDF::prefijos()
{
    // Every cut of a small document, and every byte changed in turn, either
    // reads or fails with a message.
    TFixturePDF f = DocumentoMinimo();
    f.Flujo(4, "", "abc", 5);
    f.Seccion(TFixturePDF::Todos(5), "/Size 6 /Root 1 0 R");
    int leidos = 0;
    // Every prefix from empty to whole is read. Fallo catches only std::exception, so any other
    // exception or crash fails the test.
    for (std::size_t n = 0; n <= f.Datos.size(); ++n)
        if (Fallo(f.Datos.substr(0, n)).isEmpty())
            ++leidos;
    // The full document must read. Shorter cuts may or may not.
    QVERIFY(leidos >= 1);  // the whole one, and cuts of its last bytes
    for (std::size_t i = 0; i < f.Datos.size(); ++i) {
        // Each byte is replaced in turn by characters that open or close objects, start numbers or
        // form references. The outcome is ignored, and reading only has to end.
        for (const char c : {'\0', '(', '[', '<', '9', 'R'}) {
            std::string d = f.Datos;
            d[i] = c;
            Fallo(d);
        }
    }
}

void TestSemPDF::documento()
{
    const std::string formulario = "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream";
    // /Fields lists fields 5 to 8 and 16. Object 10 appears only as a kid. Objects 11 to 13 are
    // image streams and 14 and 15 are signature slots.
    auto pdf = Leer(ConCatalogo(
        "/AcroForm 4 0 R",
        {{4, "<< /Fields [5 0 R 6 0 R 7 0 R 8 0 R 16 0 R] /NeedAppearances false >>"},
         {5, "<< /FT /Tx /T (Nombre) /Ff 4096 /Rect [1 2 3 4] >>"},
         {6, "<< /FT /Btn /T (Bot\\363n) /Ff 65536 /MK << /I 9 0 R >> >>"},
         {7, "<< /FT /Ch /T <436F6D626F> /Ff 131072 /Rect [1 2 3 4 5] >>"},
         {8, "<< /FT /Sig /T (Firma) /Kids [10 0 R] /Rect [1 2 3 10 0 R] >>"},
         {9, formulario},
         {10, "<< /T (hijo) >>"},
         {11, "<< /Type /XObject /Subtype /Image /Width 10 /Height 20 /Length 1 >>\nstream\nx\nendstream"},
         {12, "<< /Subtype /Image /Width 10 /Length 1 >>\nstream\nx\nendstream"},
         {13, "<< /Type /XObject /Subtype /Image /Width 100000000000 /Length 1 >>\nstream\nx\nendstream"},
         {14, "<< /Firma /Libre /Nombre (uno) >>"},
         {15, "<< /Firma /Libre /Nombre (dos) /Contenido (firmado) >>"},
         {16, "<< /Kids [10 0 R] >>"}}));
    QVERIFY(pdf->AcroForm);
    // The file says false, but the loaded form holds true for /NeedAppearances.
    QCOMPARE(Impreso(*pdf->AcroForm->Obtener("NeedAppearances")), std::string("true\n"));
    QCOMPARE(pdf->Campos.Cantidad(), std::size_t(5));
    const auto* nombre = pdf->Campos.Campo(0);
    QCOMPARE(nombre->Nombre, std::string("Nombre"));
    // For /Tx, flag 4096 gives Memo and 8192 gives Texto (see clasificacion).
    QCOMPARE(nombre->Clase, std::string("Memo"));
    QCOMPARE(nombre->Rect[0], 1.0);
    QCOMPARE(nombre->Rect[3], 4.0);
    // The octal escape \363 in the literal string becomes the single byte 0xF3 in the name.
    QCOMPARE(pdf->Campos.Campo(1)->Nombre, std::string("Bot\xF3n"));
    // A pushbutton (Ff 65536) whose /MK has an /I entry is BotonSoloIcono. Without /I it is plain
    // Boton.
    QCOMPARE(pdf->Campos.Campo(1)->Clase, std::string("BotonSoloIcono"));
    QCOMPARE(pdf->Campos.Campo(2)->Nombre, std::string("<436F6D626F>"));  // hexadecimal names stay as read
    QCOMPARE(pdf->Campos.Campo(2)->Clase, std::string("Combo"));
    // A /Rect with 5 elements is not used, and its values read as -1.
    QCOMPARE(pdf->Campos.Campo(2)->Rect[0], -1.0);
    QCOMPARE(pdf->Campos.Campo(3)->Clase, std::string("Firma"));
    QCOMPARE(pdf->Campos.Campo(3)->Hijos.size(), std::size_t(1));
    // Field 8's /Rect has a reference among its four items. Its third value, 3 in the file, reads
    // as -1 too, so the whole rectangle is dropped.
    QCOMPARE(pdf->Campos.Campo(3)->Rect[2], -1.0);
    // A field without a name or a type of its own is kept.
    QCOMPARE(pdf->Campos.Campo(4)->Nombre, std::string());
    QCOMPARE(pdf->Campos.Campo(4)->Clase, std::string());
    // The name index returns the same descriptor that the list holds.
    QCOMPARE(static_cast<TInfoCampoPDF*>(pdf->Campos.Indice.Obtener("Nombre")), nombre);

    // Of the three /Subtype /Image streams, only two are listed. Names follow the order found
    // (im0, im1), and sizes that cannot be read are -1.
    QCOMPARE(pdf->Imagenes.Cantidad(), std::size_t(2));
    QCOMPARE(pdf->Imagenes.Imagen(0)->Nombre, std::string("im0"));
    QCOMPARE(pdf->Imagenes.Imagen(0)->Ancho, 10);
    QCOMPARE(pdf->Imagenes.Imagen(0)->Alto, 20);
    QCOMPARE(pdf->Imagenes.Imagen(1)->Nombre, std::string("im1"));
    QCOMPARE(pdf->Imagenes.Imagen(1)->Ancho, -1);
    QCOMPARE(pdf->Imagenes.Imagen(1)->Alto, -1);

    // Slots are dictionaries with /Firma /Libre, found by their /Nombre string. LeerContenido
    // returns /Contenido's text, and an unknown name gives null.
    QCOMPARE(pdf->Firmas.Cantidad(), std::size_t(2));
    QVERIFY(pdf->Firmas.Buscar("uno"));
    QCOMPARE(pdf->Firmas.Buscar("dos")->LeerContenido(), std::string("firmado"));
    QVERIFY(pdf->Firmas.Buscar("tres") == nullptr);

    // Descriptors cannot be written or copied.
    try {
        Impreso(*pdf->Campos.Campo(0));
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("Error: imprimiendo un infoCampoPDF."));
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pdf->Imagenes.Imagen(0)->Copiar(*pdf->Tabla));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Impreso(*pdf->Firmas.Firma(0)));

    // A form written inside the catalog is not taken.
    QVERIFY(Leer(ConCatalogo("/AcroForm << /Fields [] >>", {}))->AcroForm == nullptr);
}

void TestSemPDF::camposRepetidos()
{
    // /Fields naming one field 100,000 times, and that field with 100,000
    // kids: one field, read at once.
    std::string campos, hijos;
    for (int i = 0; i < 100000; ++i)
        campos += "5 0 R ", hijos += "6 0 R ";
    const auto inicio = std::chrono::steady_clock::now();
    auto pdf = Leer(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [" + campos + "] >>"},
                                                    {5, "<< /T (a) /FT /Tx /Kids [" + hijos + "] >>"},
                                                    {6, "<< /T (b) >>"}}));
    // Repeats in /Fields collapse to one field. Repeated kids are all kept, and the ten-second
    // bound shows that handling repeats is not quadratic.
    QCOMPARE(pdf->Campos.Cantidad(), std::size_t(1));
    QCOMPARE(pdf->Campos.Campo(0)->Hijos.size(), std::size_t(100000));
    QVERIFY(std::chrono::steady_clock::now() - inicio < std::chrono::seconds(10));
}

void TestSemPDF::clasificacion_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("clase");
    QTest::newRow("check") << "/FT /Btn" << "Check";
    // 32768 alone gives Radio. 98304 = 32768 + 65536 gives Boton, so the pushbutton flag takes
    // precedence over the radio flag.
    QTest::newRow("radio") << "/FT /Btn /Ff 32768" << "Radio";
    QTest::newRow("boton") << "/FT /Btn /Ff 98304" << "Boton";
    QTest::newRow("boton con MK sin icono") << "/FT /Btn /Ff 65536 /MK << >>" << "Boton";
    QTest::newRow("lista") << "/FT /Ch" << "Lista";
    QTest::newRow("combo") << "/FT /Ch /Ff 131072" << "Combo";
    QTest::newRow("texto") << "/FT /Tx /Ff 8192" << "Texto";
    QTest::newRow("memo") << "/FT /Tx /Ff 4096" << "Memo";
    // /Sig gives Firma whatever the flags, and an unknown /FT gives an empty class.
    QTest::newRow("firma") << "/FT /Sig /Ff 4096" << "Firma";
    QTest::newRow("otro") << "/FT /Foo" << "";
    // A non-numeric /Ff counts as no flags, which gives Texto.
    QTest::newRow("Ff no numero") << "/FT /Tx /Ff (4096)" << "Texto";
    QTest::newRow("Ff de 32 bits") << "/FT /Tx /Ff 4294967295" << "Memo";
    // 4294967295 has every low 32 bit set, including 4096, so it gives Memo. 10^12 = 4096 ×
    // 244140625 with an odd factor, so it also has the 4096 bit set, yet it gives Texto. A value
    // beyond 32 bits is not used as flags.
    QTest::newRow("Ff enorme") << "/FT /Tx /Ff 1000000000000" << "Texto";
}

void TestSemPDF::clasificacion()
{
    QFETCH(QString, campo);
    QFETCH(QString, clase);
    // The document holds one field, 5, made from each row's entries, so Campo(0) is always that
    // field.
    auto pdf = Leer(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"},
                                                    {5, "<< /T (c) " + campo.toStdString() + " >>"}}));
    QCOMPARE(QString::fromStdString(pdf->Campos.Campo(0)->Clase), clase);
}

void TestSemPDF::fallosDeDocumento_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("mensaje");
    {
        TFixturePDF f = DocumentoMinimo();
        f.Seccion(TFixturePDF::Todos(3), "/Size 4");
        // Document-level failures carry no offset prefix, since they come after parsing.
        QTest::newRow("sin Root") << Q(f.Datos) << "No se encuentra el objeto \"Root\".";
    }
    {
        TFixturePDF f = DocumentoMinimo();
        f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 9 0 R");
        // /Root refers to object 9, which is not in the table. This is reported as not being a
        // dictionary, not as missing.
        QTest::newRow("Root ausente") << Q(f.Datos) << "El objeto \"Root\" no es un diccionario.";
    }
    {
        TFixturePDF f;
        f.Objeto(1, "<< /Type /Catalog >>");
        f.Seccion(TFixturePDF::Todos(1), "/Size 2 /Root 1 0 R");
        // A catalog without /Pages fails when the document is built.
        QTest::newRow("sin paginas") << Q(f.Datos) << "Error: No hay paginas en el documento.";
    }
    QTest::newRow("campo no referencia") << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [<< /T (a) >>] >>"}}))
                                         << "El campo no es una referencia.";
    QTest::newRow("campo no diccionario") << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"}, {5, "12"}}))
                                          << "Error en referencia: 5 0No es una referencia a diccionario de campo.";
    QTest::newRow("T no cadena") << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"}, {5, "<< /T /a /FT /Tx >>"}}))
                                 << "El campo no tiene nombre \"T\"";
    QTest::newRow("FT no nombre") << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"}, {5, "<< /T (a) /FT (Tx) >>"}}))
                                  << "El campo no tiene tipo \"FT\"";
    QTest::newRow("hijo no referencia")
        << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"}, {5, "<< /T (a) /FT /Tx /Kids [1] >>"}}))
        << "El hijo del campo no es una referencia.";
    QTest::newRow("hijo no diccionario")
        << Q(ConCatalogo("/AcroForm 4 0 R", {{4, "<< /Fields [5 0 R] >>"}, {5, "<< /T (a) /FT /Tx /Kids [6 0 R] >>"}, {6, "[]"}}))
        << "El hijo del campo no es una referencia a diccionario.";
    // Two slots with the same /Nombre are refused, not merged.
    QTest::newRow("firma repetida") << Q(ConCatalogo("", {{4, "<< /Firma /Libre /Nombre (a) >>"}, {5, "<< /Firma /Libre /Nombre (a) >>"}}))
                                    << "El nombre de firma ya existe.";
    QTest::newRow("firma sin nombre") << Q(ConCatalogo("", {{4, "<< /Firma /Libre /Nombre () >>"}}))
                                      << "Error en nombre de la firma. El nombre es vacio.";
    QTest::newRow("nombre de firma no cadena") << Q(ConCatalogo("", {{4, "<< /Firma /Libre /Nombre 3 >>"}}))
                                               << "Error en nombre de firma.";
}

void TestSemPDF::fallosDeDocumento()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, mensaje);
    // Same check as fallos, for errors raised while building the document from the read objects.
    QCOMPARE(Fallo(B(datos)), mensaje);
}

// No QApplication is created. The test objects need only QtCore, QtTest and QProcess for the qpdf
// checks.
QTEST_APPLESS_MAIN(TestSemPDF)
#include "tst_SemPDF.moc"
