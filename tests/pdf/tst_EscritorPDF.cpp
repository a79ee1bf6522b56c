// The writer and the facade's saving: the exact layout of a written file,
// its offsets and trailer, writing twice, copying a document, and the
// failures of saving with their messages. qpdf judges the files written.
#include "FixturePDF.h"
#include "OraculosPDF.h"

#include "UDiccionario.h"
#include "ULibPDF.h"
#include "UMemoriaPDF.h"
#include "UNombre.h"
#include "UNumero.h"
#include "UPDF.h"
#include "URef.h"
#include "UReferencia.h"
#include "USemPDF.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"
#include "UVector.h"

#include <QtTest>

#include <clocale>
#include <unistd.h>
#include <locale>
#include <string>

namespace {

using E = TFixturePDF::E;

// Keeps the binary bytes intact for QCOMPARE and for writing files.
QByteArray Q(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Writes the whole document to memory and returns its bytes.
std::string Escrito(TPDF& pdf)
{
    TSalidaMemoria s;
    pdf.Imprimir(s);
    return s.Datos;
}

// Returns empty when the file cannot be opened, which the callers check where it matters.
std::string LeerArchivo(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

// Catalog 1, page tree 2 and page 3, one section, /ID in the trailer.
std::string Minimo(std::string_view cabecera = "%PDF-1.4")
{
    TFixturePDF f(cabecera);
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /ID [<0102> <0304>]");
    return f.Datos;
}

// Checks what every written file must be: objects 1..n in order at the
// offsets of the cross-reference lines, startxref at "xref", /Size n + 1,
// the trailer without /Prev, /ID and /XRefStm.
void ComprobarDisposicion(const std::string& d)
{
    // rfind returns npos when "\nxref\n" is absent, and npos + 1 wraps to 0, so the check below
    // catches a missing table.
    const std::size_t xref = d.rfind("\nxref\n") + 1;
    QVERIFY(xref > 0);
    const std::size_t sx = d.rfind("startxref\n");
    // The number after "startxref" must be the offset of "xref" itself.
    QCOMPARE(std::stoll(d.substr(sx + 10)), static_cast<long long>(xref));
    QVERIFY(d.size() >= 6 && d.compare(d.size() - 6, 6, "%%EOF\n") == 0);
    // The subsection header line, which starts right after "xref\n".
    const std::size_t finCuenta = d.find('\n', xref + 5);
    const std::string cuenta = d.substr(xref + 5, finCuenta - xref - 5);
    // Only one subsection, starting at object 0, is accepted; its count n includes entry 0.
    QVERIFY(cuenta.rfind("0 ", 0) == 0);
    const int n = std::stoi(cuenta.substr(2));
    std::size_t linea = finCuenta + 1;
    QCOMPARE(d.substr(linea, 20), std::string("0000000000 65535 f \n"));
    // Each line is 20 bytes: every object after 0 is in use, generation 0, and its offset lands
    // exactly on "i 0 obj", so objects are numbered consecutively from 1.
    for (int i = 1; i < n; ++i) {
        linea += 20;
        const std::string entrada = d.substr(linea, 20);
        QCOMPARE(entrada.substr(10), std::string(" 00000 n \n"));
        const std::size_t desp = std::stoull(entrada.substr(0, 10));
        const std::string obj = std::to_string(i) + " 0 obj\n";
        QCOMPARE(d.substr(desp, obj.size()), obj);
    }
    // The trailer follows the table directly.
    QCOMPARE(d.substr(linea + 20, 8), std::string("trailer\n"));
    const std::string trailer = d.substr(linea + 20, sx - linea - 20);
    // Tokens are on lines of their own, and /Size equals the table's count.
    QVERIFY(trailer.find("/Size\n" + std::to_string(n) + "\n") != std::string::npos);
    for (const char* clave : {"/Prev\n", "/ID\n", "/XRefStm\n"})
        QVERIFY2(trailer.find(clave) == std::string::npos, clave);
}

// Does nothing without qpdf; otherwise writes the bytes to a temporary file and runs qpdf --check
// on it.
void ComprobarQpdf(const std::string& datos, const QString& nombre)
{
    if (!ZOVAN_HAY_ORACULOS("qpdf"))
        return;
    QTemporaryDir dir;
    QFile f(dir.filePath(nombre));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Q(datos));
    f.close();
    const auto r = OraculosPDF::Ejecutar("qpdf", {"--check", f.fileName()});
    QVERIFY2(r.Bien(), (r.Salida + r.Errores).constData());
}

// Decimal comma for the C++ streams of the whole process.
struct TComa : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

}  // namespace

class TestEscritorPDF : public QObject {
    Q_OBJECT

private slots:
    void dorado();
    void disposicion_data();
    void disposicion();
    void numerosDelArchivo();
    void cabecera_data();
    void cabecera();
    void dosVecesIgual();
    void copiarDocumento();
    void sinAjustesDelProceso();
    void guardarArchivo();
    void fallosAlGuardar_data();
    void fallosAlGuardar();
    void adjuntoConAusentes();
    void carpetaInexistente();
    void fallidoNoTocaElArchivo();
};

// The smallest document, byte for byte.
void TestEscritorPDF::dorado()
{
    auto pdf = TLibPDF::CreateMemoria(Minimo());
    // Offsets: the header (9 bytes) and binary comment (6) put object 1 at 15; object 1 takes 49
    // bytes, putting object 2 at 64. Every token has its own line, and the trailer drops /ID.
    const std::string esperado =
        "%PDF-1.4\n"
        "%\xE2\xE3\xCF\xD3\n"
        "1 0 obj\n<<\n/Type\n/Catalog\n/Pages\n2 0 R\n>>\nendobj\n"                      // 15
        "2 0 obj\n<<\n/Type\n/Pages\n/Kids\n[\n3 0 R\n]\n/Count\n1\n>>\nendobj\n"           // 64
        "3 0 obj\n<<\n/Type\n/Page\n/Parent\n2 0 R\n/MediaBox\n[\n0\n0\n612\n792\n]\n>>\nendobj\n"  // 123
        "xref\n"                                                                          // 196
        "0 4\n"
        "0000000000 65535 f \n"
        "0000000015 00000 n \n"
        "0000000064 00000 n \n"
        "0000000123 00000 n \n"
        "trailer\n<<\n/Size\n4\n/Root\n1 0 R\n>>\n"
        "startxref\n196\n%%EOF\n";
    const std::string escrito = Escrito(pdf->Documento());
    QCOMPARE(Q(escrito), Q(esperado));
    QCOMPARE(escrito.find("1 0 obj"), std::size_t(15));
    QCOMPARE(escrito.find("2 0 obj"), std::size_t(64));
    QCOMPARE(escrito.find("3 0 obj"), std::size_t(123));
    QCOMPARE(escrito.find("xref"), std::size_t(196));
    // Writing records the xref offset in the trailer and each object's offset in its table entry.
    QCOMPARE(pdf->Documento().Trailer->Desplazamiento, std::int64_t(196));
    QCOMPARE(pdf->Documento().Tabla->Entrada(3)->Desplazamiento, std::int64_t(123));
    ComprobarQpdf(escrito, "dorado.pdf");
}

void TestEscritorPDF::disposicion_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<int>("objetos");
    QTest::addColumn<QByteArrayList>("contiene");

    // Two sections: the newer one changes object 3 and adds 4 and 5, a
    // stream whose /Length is object 6, placed after it.
    {
        TFixturePDF f;
        f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
        f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        f.Objeto(3, "<< /Type /Page /Parent 2 0 R >>");
        // The first section's offset, used as /Prev in the second.
        const std::int64_t s1 = f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /ID [<01> <01>]");
        f.Objeto(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R /Info 5 0 R >>");
        // A stream whose /Length is indirect, in object 6.
        f.Flujo(4, "", "BT /F1 12 Tf 72 720 Td (Hola) Tj ET", 6);
        // Escaped literal, spaced hex, numbers in several forms, boolean and null, to see each
        // written back.
        f.Objeto(5, "<< /Title (Una \\(prueba\\)) /Hex <48 65> /N [-0.5 .25 +3 1. 0.00005] /B true /Z null >>");
        f.Seccion({{0, 65535, 'f', 0}, {3}, {4}, {5}, {6}},
                  "/Size 7 /Root 1 0 R /Info 5 0 R /ID [<02> <02>] /Prev " + std::to_string(s1));
        // Numbers are normalized (".25" to "0.25", "+3" to "3", "1." to "1") without exponents;
        // the hex string keeps its space.
        QTest::newRow("dos secciones")
            << Q(f.Datos) << 6
            << QByteArrayList{"\n(Una \\(prueba\\))\n", "\n<48 65>\n", "\n-0.5\n0.25\n3\n1\n0.00005\n",
                              "/B\ntrue\n/Z\nnull\n", "\nstream\nBT /F1 12 Tf 72 720 Td (Hola) Tj ET\nendstream\nendobj\n",
                              // numbered in table order: 3 4 5 6 of the newer section, then 1 2
                              "/Length\n4 0 R\n", "/Info\n3 0 R\n", "/Root\n5 0 R\n"};
    }
    // A free entry in the middle and an object not listed.
    {
        TFixturePDF f;
        f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
        f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        f.Objeto(3, "<< /Type /Page /Parent 2 0 R >>");
        // Present in the body but in no section, so it is not written.
        f.Objeto(5, "(sin lista)");
        // Entry 4 is free with generation 1; only 1, 2 and 3 remain.
        f.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3}, {4, 1, 'f', 0}}, "/Size 5 /Root 1 0 R");
        QTest::newRow("entrada libre") << Q(f.Datos) << 3 << QByteArrayList{"/Pages\n2 0 R\n"};
    }
}

void TestEscritorPDF::disposicion()
{
    QFETCH(QByteArray, datos);
    QFETCH(int, objetos);
    QFETCH(QByteArrayList, contiene);
    auto pdf = TLibPDF::CreateMemoria(std::string(datos.constData(), static_cast<std::size_t>(datos.size())));
    const std::string d = Escrito(pdf->Documento());
    ComprobarDisposicion(d);
    // Entries minus entry 0.
    QCOMPARE(static_cast<int>(pdf->Documento().Tabla->Cantidad()) - 1, objetos);
    QVERIFY(d.find("\n" + std::to_string(objetos) + " 0 obj\n") != std::string::npos);
    // No object beyond the expected count is written.
    QVERIFY(d.find("\n" + std::to_string(objetos + 1) + " 0 obj\n") == std::string::npos);
    // Every token on a line of its own.
    for (const QByteArray& trozo : contiene)
        QVERIFY2(Q(d).contains(trozo), trozo.constData());
    // No reference takes the free head's generation 65535.
    QVERIFY(!Q(d).contains(" 65535 R\n"));
    ComprobarQpdf(d, "disposicion.pdf");
}

// A document read keeping the file's numbers is written numbered 1, 2, 3
// ... all the same, its references following.
void TestEscritorPDF::numerosDelArchivo()
{
    TFixturePDF f;
    f.Objeto(7, "<< /Type /Catalog /Pages 12 0 R >>");
    f.Objeto(12, "<< /Type /Pages /Kids [30 2 R] /Count 1 >>");
    // Object 30 has generation 2.
    f.Objeto(30, "<< /Type /Page /Parent 12 0 R /MediaBox [0 0 612 792] >>", 2);
    f.Seccion({{0, 65535, 'f', 0}, {7}, {12}, {30, 2}}, "/Size 31 /Root 7 0 R");
    // Read keeping the file's numbers: entry 3 holds object 30.
    auto pdf = TSemPDF::ObtenerPDFMemoria(f.Datos, TSemPDF::ModoOriginal);
    QCOMPARE(pdf->Tabla->Entrada(3)->Numero, 30);
    const std::string d = Escrito(*pdf);
    ComprobarDisposicion(d);
    // Written with numbers 1..3 and generation 0, the references rewritten to match.
    QVERIFY(d.find("/Root\n1 0 R\n") != std::string::npos);
    QVERIFY(d.find("/Kids\n[\n3 0 R\n]\n") != std::string::npos);
    // A second write gives the same bytes.
    QCOMPARE(Q(Escrito(*pdf)), Q(d));
    ComprobarQpdf(d, "numeros.pdf");
}

void TestEscritorPDF::cabecera_data()
{
    QTest::addColumn<QString>("cabecera");
    QTest::newRow("1.4") << "%PDF-1.4";
    QTest::newRow("1.7") << "%PDF-1.7";
    QTest::newRow("2.0 con texto") << "%PDF-2.0 generado a mano";
    // Not a PDF header at all; it is still kept as written.
    QTest::newRow("otra") << "%FDF-1.2";
}

void TestEscritorPDF::cabecera()
{
    QFETCH(QString, cabecera);
    auto pdf = TLibPDF::CreateMemoria(Minimo(cabecera.toStdString()));
    const std::string d = Escrito(pdf->Documento());
    // The first line is the input's header, trailing text included.
    QCOMPARE(d.substr(0, d.find('\n')), cabecera.toStdString());
    // The binary-comment line always follows the header.
    QCOMPARE(d.substr(d.find('\n') + 1, 6), std::string("%\xE2\xE3\xCF\xD3\n"));
}

// Writing changes offsets and trailer keys only: the second file is the
// first, through the facade and in memory.
void TestEscritorPDF::dosVecesIgual()
{
    QTemporaryDir dir;
    auto pdf = TLibPDF::CreateMemoria(Minimo());
    // The source's different header does not change the host's.
    auto otro = TLibPDF::CreateMemoria(Minimo("%PDF-1.6"));
    pdf->Adjuntar(*otro, 2, false);
    pdf->GuardarPDF(dir.filePath("a.pdf").toStdString());
    pdf->GuardarPDF(dir.filePath("b.pdf").toStdString());
    const std::string a = LeerArchivo(dir.filePath("a.pdf"));
    QVERIFY(!a.empty());
    // Two saves give identical files.
    QCOMPARE(Q(LeerArchivo(dir.filePath("b.pdf"))), Q(a));
    // The file equals the in-memory write.
    QCOMPARE(Q(Escrito(pdf->Documento())), Q(a));
    ComprobarDisposicion(a);
}

// A copy is independent and, numbered as the original is, writes the same
// bytes; references to objects that do not exist stay so (and neither
// document can be written with them).
void TestEscritorPDF::copiarDocumento()
{
    TFixturePDF f;
    // A reference to an object that does not exist.
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R /Perdido 9 0 R >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
    f.Flujo(4, "", "q Q");
    f.Seccion(TFixturePDF::Todos(4), "/Size 5 /Root 1 0 R");
    auto pdf = TLibPDF::CreateMemoria(f.Datos);
    {
        std::unique_ptr<TPDF> copia = pdf->Documento().CopiarDocumento();
        const auto* perdido = Como<TRef>(copia->Catalogo->Obtener("Perdido"));
        // The copy keeps the reference, marked as pointing to nothing.
        QVERIFY(perdido && perdido->Entrada->EsInexistente());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Escrito(*copia));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Escrito(pdf->Documento()));
    }
    // Removing the key makes both documents writable.
    pdf->Documento().Catalogo->EliminarClave("Perdido");
    const std::string original = Escrito(pdf->Documento());
    std::unique_ptr<TPDF> copia = pdf->Documento().CopiarDocumento();
    QCOMPARE(Q(Escrito(*copia)), Q(original));
    // The copy has its own catalog and page tree.
    QVERIFY(copia->Catalogo != pdf->Documento().Catalogo);
    QVERIFY(copia->Paginas != pdf->Documento().Paginas);
    // Changing the copy does not reach the original.
    copia->Paginas->Poner("Count", std::make_unique<TNumero>(7));
    QCOMPARE(Q(Escrito(pdf->Documento())), Q(original));
    // Destroying the copy leaves the original whole.
    copia.reset();
    QCOMPARE(Q(Escrito(pdf->Documento())), Q(original));

    // Through the virtual copy too.
    std::unique_ptr<TObjetoPDF> otra = pdf->Documento().Copiar(*pdf->Documento().Tabla);
    QVERIFY(Como<TPDF>(otra.get()));
    QCOMPARE(Q(Escrito(*Como<TPDF>(otra.get()))), Q(original));
}

// Numbers are written the same whatever the process's locale, and writing
// leaves the locale as it was.
void TestEscritorPDF::sinAjustesDelProceso()
{
    auto pdf = TLibPDF::CreateMemoria(Minimo());
    // A value with a fractional part and four integer digits, which a comma locale would write
    // differently.
    pdf->Documento().Paginas->Poner("Prueba", std::make_unique<TNumero>(1234.5));
    const std::string antes = Escrito(pdf->Documento());
    QVERIFY(antes.find("\n1234.5\n") != std::string::npos);

    // A locale built this way has no name, so the C locale is not changed by installing it; both
    // are recorded and checked afterwards.
    const std::locale previo = std::locale::global(std::locale(std::locale::classic(), new TComa));
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    const std::locale instalado;
    QTemporaryDir dir;
    pdf->GuardarPDF(dir.filePath("x.pdf").toStdString());
    // The global locale must still be the one installed.
    const bool igual = std::locale() == instalado;
    const std::string cDespues = std::setlocale(LC_ALL, nullptr);
    // Restored before the checks, since a failing QVERIFY returns at once and would leave the
    // comma locale for later tests.
    std::locale::global(previo);
    QVERIFY(igual);
    QCOMPARE(cDespues, cLocale);
    QCOMPARE(Q(LeerArchivo(dir.filePath("x.pdf"))), Q(antes));
}

// A file saved replaces one of that name; nothing else is left in the
// folder.
void TestEscritorPDF::guardarArchivo()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("salida.pdf");
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A larger existing file, so a leftover tail would show if it were not replaced whole.
        f.write(QByteArray(100000, 'x'));
    }
    // Mode 0640; the saved file must keep it, without read for others.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    auto pdf = TLibPDF::CreateMemoria(Minimo());
    pdf->GuardarPDF(ruta.toStdString());
    QCOMPARE(Q(LeerArchivo(ruta)), Q(Escrito(pdf->Documento())));
    QCOMPARE(QFile::permissions(ruta) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // No temporary or backup file remains beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"salida.pdf"});
    // The file read back is the document.
    auto leido = TLibPDF::CreateArchivo(ruta.toStdString());
    // Entry 0 plus the three objects.
    QCOMPARE(leido->Documento().Tabla->Cantidad(), std::size_t(4));
}

void TestEscritorPDF::fallosAlGuardar_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("mensaje");

    TFixturePDF cifrado = DocumentoMinimo();
    // Object 4 is a standard encryption dictionary that the second section's trailer names.
    cifrado.Objeto(4, "<< /Filter /Standard /V 1 /R 2 /O <00> /U <00> /P -4 >>");
    cifrado.Seccion(TFixturePDF::Todos(4), "/Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<01> <01>]");
    QTest::newRow("cifrado") << Q(cifrado.Datos)
                             << "Error generando PDF: El documento esta cifrado y no se puede guardar.";

    TFixturePDF anidada = DocumentoMinimo();
    // A reference inside a trailer array, which the writer cannot print.
    anidada.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Otros [2 0 R]");
    QTest::newRow("referencia sin enlazar en el trailer")
        << Q(anidada.Datos) << "Error generando PDF: Error: imprimiendo una referencia no enlazada.";

    // References to objects the table lacks would all be written as object
    // 0: the file would lose what they name.
    const QString ausentes = "Error generando PDF: El documento tiene referencias a objetos que no existen en la "
                             "tabla (%1).";
    TFixturePDF libre;
    libre.Objeto(1, "<< /Type /Catalog /Pages 2 0 R /Libre 4 0 R >>");
    libre.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Three references: /Libre and the first /Contents item to free entry 4, the second item to
    // object 5, which is not listed.
    libre.Objeto(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R] >>");
    libre.Seccion({{0, 65535, 'f', 0}, {1}, {2}, {3}, {4, 1, 'f', 0}}, "/Size 5 /Root 1 0 R");
    QTest::newRow("referencias a una entrada libre y a un objeto sin lista") << Q(libre.Datos) << ausentes.arg(3);
    TFixturePDF info = DocumentoMinimo();
    // One reference, to object 9.
    info.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Info 9 0 R");
    QTest::newRow("referencia del trailer a un objeto sin lista") << Q(info.Datos) << ausentes.arg(1);
}

void TestEscritorPDF::fallosAlGuardar()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, mensaje);
    QTemporaryDir dir;
    auto pdf = TLibPDF::CreateMemoria(std::string(datos.constData(), static_cast<std::size_t>(datos.size())));
    try {
        pdf->GuardarPDF(dir.filePath("x.pdf").toStdString());
        QFAIL("saving should fail");
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensaje);
    }
    // A failed save creates no file at all, not even a temporary one.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A document appended with a reference to an object it lacks: the host's
// save fails and the file of that name stays as it was.
void TestEscritorPDF::adjuntoConAusentes()
{
    TFixturePDF f;
    f.Objeto(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Objeto(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // /Resources names object 9, which does not exist.
    f.Objeto(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 9 0 R >>");
    f.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R");
    auto otro = TLibPDF::CreateMemoria(f.Datos);
    auto host = TLibPDF::CreateMemoria(Minimo());
    QTemporaryDir dir;
    const QString ruta = dir.filePath("anexo.pdf");
    // A first good save creates the file the later one must not touch.
    host->GuardarPDF(ruta.toStdString());
    const std::string antes = LeerArchivo(ruta);
    // Two copies, so two references lack their object.
    host->Adjuntar(*otro, 2, false);
    try {
        host->GuardarPDF(ruta.toStdString());
        QFAIL("saving should fail");
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString("Error generando PDF: El documento tiene referencias a objetos que no existen en la tabla (2)."));
    }
    // The earlier file is untouched, and nothing else was left beside it.
    QCOMPARE(Q(LeerArchivo(ruta)), Q(antes));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"anexo.pdf"});
}

void TestEscritorPDF::carpetaInexistente()
{
    QTemporaryDir dir;
    // The folder "no" does not exist.
    const std::string ruta = dir.filePath("no/existe.pdf").toStdString();
    auto pdf = TLibPDF::CreateMemoria(Minimo());
    try {
        pdf->GuardarPDF(ruta);
        QFAIL("saving should fail");
    } catch (const std::runtime_error& e) {
        // The message names the path and the system's error text.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QString::fromStdString("Error generando PDF: No se puede crear el fichero \"" + ruta
                                        + "\": No such file or directory"));
    }
    // The document can still be saved elsewhere.
    pdf->GuardarPDF(dir.filePath("si.pdf").toStdString());
    QVERIFY(QFile::exists(dir.filePath("si.pdf")));
}

// A save that fails leaves the file of that name as it was.
void TestEscritorPDF::fallidoNoTocaElArchivo()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("previo.pdf");
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contenido previo");
    }
    TFixturePDF anidada = DocumentoMinimo();
    anidada.Seccion(TFixturePDF::Todos(3), "/Size 4 /Root 1 0 R /Otros [2 0 R]");
    auto pdf = TLibPDF::CreateMemoria(anidada.Datos);
    // Fails while generating, before the existing file is replaced.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pdf->GuardarPDF(ruta.toStdString()));
    QCOMPARE(Q(LeerArchivo(ruta)), QByteArray("contenido previo"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"previo.pdf"});

    // A read-only file is not replaced.
    QFile::setPermissions(ruta, QFile::ReadOwner);
    // Runs only when the file really is unwritable for this process, which is not the case when
    // running as root.
    if (::access(ruta.toLocal8Bit().constData(), W_OK) != 0) {
        auto bueno = TLibPDF::CreateMemoria(Minimo());
        try {
            bueno->GuardarPDF(ruta.toStdString());
            QFAIL("saving should fail");
        } catch (const std::runtime_error& e) {
            // Only the message's prefix is checked.
            QVERIFY(QString::fromUtf8(e.what()).startsWith("Error generando PDF: No se puede crear el fichero"));
        }
        QCOMPARE(Q(LeerArchivo(ruta)), QByteArray("contenido previo"));
    }
}

QTEST_GUILESS_MAIN(TestEscritorPDF)
#include "tst_EscritorPDF.moc"
