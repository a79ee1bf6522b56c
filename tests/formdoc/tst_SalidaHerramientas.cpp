// The outside tools the program folder holds, each alone, writing where
// there is no room: the stand-in runtime's three PDF tools (the converter,
// the merger, the header-and-footer tool) and the configuration checker's
// report. A write that does not take whole (a full disk, a file-size limit)
// ends the tool with a status other than 0 that carries the system's
// reason, and leaves no cut file where its output goes; the limit is
// judged at its edge (the output's own size passes, one byte less does
// not). The full disk is a small tmpfs mounted for the case; where the
// system lets no mount be made, those rows are skipped saying so.
//
// Also the header-and-footer tool on pages whose /Rotate is at the ends
// of what a PDF integer holds: its band sits where a reader shows the
// page's top, judged by poppler's own text positions.

#include "UMotivoFichero.h"
#include "common/Oraculo.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// How long one tool may take by the clock: far above what a loaded machine
// needs; a failing row ends within it saying what it waited for.
constexpr int EsperaMs = 120000;

QString App()
{
    return qEnvironmentVariable("ZOVAN_APP_DIR");
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// A small tmpfs mounted on a folder for as long as the object lives.
class TDiscoPequeno {
public:
    TDiscoPequeno(const QString& carpeta, qint64 bytes) : carpeta_(QFile::encodeName(carpeta))
    {
        const QByteArray opciones = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("zovan-prova", carpeta_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, opciones.constData()) == 0)
            montado_ = true;
        else
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TDiscoPequeno()
    {
        if (montado_ && ::umount2(carpeta_.constData(), 0) != 0)
            ::umount2(carpeta_.constData(), MNT_DETACH);
    }
    TDiscoPequeno(const TDiscoPequeno&) = delete;
    TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;
    bool Montado() const { return montado_; }
    QString Error() const { return error_; }

private:
    QByteArray carpeta_;
    bool montado_ = false;
    QString error_;
};

// The room left on the disk of the folder, in bytes.
qint64 Libre(const QString& carpeta)
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(carpeta).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// Fills the disk of the folder with a file of its own (named like no tool's
// output) until exactly `libre` bytes are left; false when it cannot.
bool Llenar(const QString& carpeta, qint64 libre)
{
    const QString relleno = carpeta + "/relleno.bin";
    QFile f(relleno);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const QByteArray trozo(4096, 'r');
    while (f.write(trozo) == trozo.size()) {
    }
    f.close();
    const qint64 lleno = QFileInfo(relleno).size();
    if (lleno < libre || !QFile::resize(relleno, lleno - libre))
        return false;
    return Libre(carpeta) == libre;
}

// Every entry under the folder whose name is none of `conocidos`, links not
// followed: what a tool left.
QStringList Restos(const QString& carpeta, const QStringList& conocidos)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString e = QDir(carpeta).relativeFilePath(it.next());
        if (!conocidos.contains(e))
            r << e;
    }
    r.sort();
    return r;
}

// A PDF of one page that reads "PAGINA n".
QByteArray PdfDePagina(int n)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&b);
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&w);
        QFont f("DejaVu Sans");
        f.setPointSize(14);
        p.setFont(f);
        p.drawText(QPointF(1000, 4000), QStringLiteral("PAGINA %1").arg(n));
    }
    return bytes;
}

// A PDF of one A4 page whose /Rotate is `giro` as written, reading "COS"
// in its body.
QByteArray PdfGirado(const QByteArray& giro)
{
    QByteArray pdf = "%PDF-1.4\n";
    const QByteArray contenido = "BT /F1 14 Tf 200 400 Td (COS) Tj ET";
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate " + giro
            + " /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

struct TSalida {
    bool acabado = false;
    int codigo = -1;
    QString error;
};

// Runs the program with the arguments in the folder, under a file-size
// limit when `limite` >= 0 (set in the started process, as a shell's ulimit
// -f would).
TSalida EjecutarHerramienta(const QString& programa, const QStringList& argumentos, const QString& carpeta, qint64 limite)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setStandardInputFile(QProcess::nullDevice());
    if (limite >= 0)
        p.setChildProcessModifier([limite] {
            struct rlimit l {};
            if (::getrlimit(RLIMIT_FSIZE, &l) != 0)
                ::_exit(126);
            l.rlim_cur = rlim_t(limite);
            if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
                ::_exit(126);
        });
    p.start(programa, argumentos);
    TSalida s;
    s.acabado = p.waitForStarted(EsperaMs) && p.waitForFinished(EsperaMs);
    if (!s.acabado) {
        p.kill();
        p.waitForFinished(EsperaMs);
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.error = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

// The runtime with the Java options the program passes before the class.
TSalida Herramienta(const QString& carpeta, const QString& clase, const QStringList& argumentos, qint64 limite = -1)
{
    return EjecutarHerramienta(App() + "/runtime/bin/java",
                    QStringList{"-Djava.ext.dirs=" + carpeta, "-Xmx384M", "-cp", ".;PaginaDOLVA.jar", clase} + argumentos,
                    carpeta, limite);
}

} // namespace

class TestSalidaHerramientas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void herramientaSinSitio_data();
    void herramientaSinSitio();
    void informeSinSitio_data();
    void informeSinSitio();
    void giroDePagina_data();
    void giroDePagina();
};

void TestSalidaHerramientas::initTestCase()
{
    QVERIFY2(QFileInfo(App() + "/runtime/bin/java").isExecutable(), qPrintable(App()));
    QVERIFY2(QFileInfo(App() + "/CheckConfig.exe").isExecutable(), qPrintable(App()));
    ZOVAN_REQUIERE_ORACULOS("qpdf");
}

void TestSalidaHerramientas::herramientaSinSitio_data()
{
    QTest::addColumn<QString>("herramienta");
    QTest::addColumn<QString>("medio");   // "disc": a full tmpfs; "límit": a file-size limit
    QTest::addColumn<qint64>("holgura");  // the room given beside the output's own size
    for (const char* h : {"conversor", "fusio", "capcaleres"}) {
        QTest::addRow("%s, disc ple (una pàgina de menys)", h) << QString::fromLatin1(h) << "disc" << qint64(-4096);
        QTest::addRow("%s, límit d'un byte de menys", h) << QString::fromLatin1(h) << "límit" << qint64(-1);
        QTest::addRow("%s, límit exacte", h) << QString::fromLatin1(h) << "límit" << qint64(0);
    }
}

// Each tool writes its file once with room (its size is the edge), then
// again with one byte or one disk page less than that file needs.
void TestSalidaHerramientas::herramientaSinSitio()
{
    QFETCH(QString, herramienta);
    QFETCH(QString, medio);
    QFETCH(qint64, holgura);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString j = dir.filePath("java");
    QVERIFY(QDir().mkpath(j));
    std::unique_ptr<TDiscoPequeno> disco;
    if (medio == "disc") {
        disco = std::make_unique<TDiscoPequeno>(j, 8 << 20);
        if (!disco->Montado())
            QSKIP(qPrintable("no tmpfs can be mounted here (" + disco->Error() + "): the full-disk rows need one"));
    }
    const QString t = j + "/temporals";
    QVERIFY(QDir().mkpath(t));

    // What each tool reads, and the file it makes.
    QString clase;
    QStringList args;
    QString salida;
    QStringList entradas; // relative to j
    if (herramienta == "conversor") {
        const QByteArray pagina = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<korvi><name>p</name>"
                                  "<label>P\xe0gina</label><html><body><p>Primera p\xe0gina del formulari</p>"
                                  "<p>Sol\xb7licitud 1.234,50 \x80</p></body></html></korvi>\r\n";
        QVERIFY(Escribir(t + "/Xtemp00.xml", pagina));
        clase = "pdfConv";
        args = QStringList{t + "/Xcomunicacion.xml", "/usr/share/fonts/"};
        salida = t + "/Xtemp00.pdf";
        entradas = QStringList{"temporals", "temporals/Xtemp00.xml", "temporals/Xcomunicacion.xml"};
    } else if (herramienta == "fusio") {
        for (int i = 0; i < 3; ++i)
            QVERIFY(Escribir(t + QStringLiteral("/Xtemp0%1.pdf").arg(i), PdfDePagina(i)));
        clase = "es.dolva.pagina.PdfMerge";
        args = QStringList{t, t + "/XtempTotal.pdf"};
        salida = t + "/XtempTotal.pdf";
        entradas = QStringList{"temporals", "temporals/Xtemp00.pdf", "temporals/Xtemp01.pdf", "temporals/Xtemp02.pdf"};
    } else {
        for (const char* c : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
            QVERIFY(Escribir(j + "/" + c, "<capsipeus><capcalera><dreta>ZOVAN 1</dreta></capcalera>"
                                          "<peu><centre>Pàgina #pagina# de #total#</centre></peu></capsipeus>"));
        QVERIFY(Escribir(t + "/Xtemp00.pdf", PdfDePagina(0)));
        QVERIFY(Herramienta(j, "PdfMerge", {t, t + "/XtempTotal.pdf"}).codigo == 0);
        QVERIFY(QFile::remove(t + "/Xtemp00.pdf"));
        clase = "es.dolva.pagina.PostProcesoCabsPies";
        args = QStringList{"", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5", "1", "0", t + "/XtempTotal.pdf",
                           j + "/A.pdf", "/usr/share/fonts/"};
        salida = j + "/A.pdf";
        entradas = QStringList{"temporals", "temporals/XtempTotal.pdf", "ini_t.xtf", "par_t.xtf", "imp_t.xtf"};
    }
    const auto comunicacion = [&] {
        if (herramienta == "conversor")
            QVERIFY(Escribir(t + "/Xcomunicacion.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles><inFile>" + t.toUtf8()
                                 + "/Xtemp00.xml</inFile></inFiles></workPaths></comApp>\n"));
    };

    // With room: the output's size.
    comunicacion();
    const TSalida bien = Herramienta(j, clase, args);
    QVERIFY2(bien.acabado && bien.codigo == 0, qPrintable(bien.error));
    const qint64 tamano = QFileInfo(salida).size();
    QVERIFY2(tamano > 8192, qPrintable(QString::number(tamano)));
    bool ok = false;
    Oraculo::Ejecutar("qpdf", {"--check", salida}, {}, &ok);
    QVERIFY(ok);
    QVERIFY(QFile::remove(salida));
    comunicacion();

    qint64 limite = -1;
    QStringList conocidos = entradas;
    if (medio == "disc") {
        // The disk holds one page less than the output takes on it.
        const qint64 paginas = (tamano + 4095) / 4096;
        QVERIFY(Llenar(j, paginas * 4096 + holgura));
        conocidos << "relleno.bin";
    } else {
        limite = tamano + holgura;
    }
    const TSalida s = Herramienta(j, clase, args, limite);
    QVERIFY2(s.acabado, "the tool did not end within two minutes");
    if (holgura >= 0) {
        QVERIFY2(s.codigo == 0, qPrintable(s.error));
        QCOMPARE(QFileInfo(salida).size(), tamano);
        Oraculo::Ejecutar("qpdf", {"--check", salida}, {}, &ok);
        QVERIFY(ok);
        return;
    }
    const int error = medio == "disc" ? ENOSPC : EFBIG;
    QVERIFY2(s.codigo == EstadoSalidaEscritura(error),
             qPrintable(QStringLiteral("exit %1, expected %2\n%3").arg(s.codigo).arg(EstadoSalidaEscritura(error)).arg(s.error)));
    // The reason in the tool's trace, in the program's words.
    const QString motivo = MotivoEscrituraFichero(salida, error);
    QVERIFY2(s.error.contains(motivo), qPrintable(s.error));
    // No cut output, nothing half-written beside it; the header tool's
    // reason is its error file.
    QVERIFY(!QFileInfo::exists(salida));
    if (herramienta == "capcaleres") {
        QVERIFY2(QString::fromUtf8(Leer(salida + ".txt")).contains(motivo), Leer(salida + ".txt").constData());
        conocidos << "A.pdf.txt";
    }
    QCOMPARE(Restos(j, conocidos), QStringList());
}

void TestSalidaHerramientas::informeSinSitio_data()
{
    QTest::addColumn<QString>("destino"); // "dev/full", or "límit" (a file under a limit)
    QTest::addColumn<qint64>("holgura");
    QTest::newRow("/dev/full") << "dev/full" << qint64(0);
    QTest::newRow("límit d'un byte de menys") << "límit" << qint64(-1);
    QTest::newRow("límit exacte") << "límit" << qint64(0);
}

// The checker's report, written for a script: a report that did not take
// whole is exit status 2 and one line saying why, never an exit 0 over an
// empty or cut file.
void TestSalidaHerramientas::informeSinSitio()
{
    QFETCH(QString, destino);
    QFETCH(qint64, holgura);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A check of no address: the report holds the proxy line only.
    QVERIFY(Escribir(dir.filePath("check.xml"),
                     "<?xml version=\"1.0\"?><CheckConfig><conf_internet><proxy>N</proxy></conf_internet><urls/></CheckConfig>"));
    const QString programa = App() + "/CheckConfig.exe";
    const QString informe = dir.filePath("informe.txt");
    const TSalida bien = EjecutarHerramienta(programa, {"--informe", informe, "--plazo", "2000", dir.filePath("check.xml")}, dir.path(), -1);
    QVERIFY2(bien.acabado && bien.codigo == 0, qPrintable(bien.error));
    const QByteArray esperado = Leer(informe);
    QVERIFY(!esperado.isEmpty());
    QVERIFY(QFile::remove(informe));

    const QString ruta = destino == "dev/full" ? QStringLiteral("/dev/full") : informe;
    const qint64 limite = destino == "dev/full" ? -1 : esperado.size() + holgura;
    const TSalida s = EjecutarHerramienta(programa, {"--informe", ruta, "--plazo", "2000", dir.filePath("check.xml")}, dir.path(), limite);
    QVERIFY2(s.acabado, "the checker did not end within two minutes");
    if (holgura >= 0 && destino != "dev/full") {
        QVERIFY2(s.codigo == 0, qPrintable(s.error));
        QCOMPARE(Leer(informe), esperado);
        return;
    }
    QVERIFY2(s.codigo == 2, qPrintable(QStringLiteral("exit %1\n%2").arg(s.codigo).arg(s.error)));
    const QString motivo = destino == "dev/full" ? QString::fromUtf8("el disc és ple")
                                                 : QString::fromUtf8("el fitxer supera la mida màxima que el sistema permet");
    QVERIFY2(s.error.contains(motivo) && s.error.contains(ruta), qPrintable(s.error));
}

void TestSalidaHerramientas::giroDePagina_data()
{
    QTest::addColumn<QByteArray>("giro");
    for (const char* g : {"90", "-90", "450", "180", "-270", "135", "-2147483648", "2147483647"})
        QTest::newRow(g) << QByteArray(g);
}

// Where a word lies on the page as poppler shows it (pdftotext -bbox).
struct TCaja {
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool Valida() const { return x1 > x0 && y1 > y0; }
};

TCaja Palabra(const QString& pdf, const QString& palabra)
{
    const QString xml = QString::fromUtf8(Oraculo::Ejecutar("pdftotext", {"-bbox", pdf, "-"}));
    const QRegularExpression forma(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">%1</word>").arg(palabra));
    const QRegularExpressionMatch m = forma.match(xml);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()};
}

// The band of a page with a /Rotate of any integer, however written
// (negative, beyond a whole turn, at the ends of what the file's integers
// hold, no multiple of 90): the header reads across the top of the page
// as poppler shows it and the footer across its foot, both centred, and
// the page's own text stays where it was shown. Readers turn a page by a
// multiple of 90 only; another value turns nothing.
void TestSalidaHerramientas::giroDePagina()
{
    QFETCH(QByteArray, giro);
    ZOVAN_REQUIERE_ORACULOS("pdftotext", "pdfinfo");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString j = dir.path();
    for (const char* c : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        QVERIFY(Escribir(j + "/" + c, "<capsipeus><capcalera><centre>CAPSALERA</centre></capcalera>"
                                      "<peu><centre>PEU</centre></peu></capsipeus>"));
    QVERIFY(Escribir(j + "/total.pdf", PdfGirado(giro)));
    const TSalida s = Herramienta(j, "PostProcesoCabsPies",
                                  {"", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5", "1", "0", j + "/total.pdf",
                                   j + "/A.pdf", "/usr/share/fonts/"});
    QVERIFY2(s.acabado && s.codigo == 0, qPrintable(s.error));

    // How poppler shows the page it was given.
    const QString info = QString::fromUtf8(Oraculo::Ejecutar("pdfinfo", {j + "/total.pdf"}));
    const QRegularExpressionMatch giroLeido = QRegularExpression("Page rot:\\s+(\\d+)").match(info);
    QVERIFY2(giroLeido.hasMatch(), qPrintable(info));
    const bool tumbada = giroLeido.captured(1).toInt() % 180 == 90;
    const double ancho = tumbada ? 842 : 595;
    const double alto = tumbada ? 595 : 842;
    const double banda = 2.5 * 72 / 2.54;

    const TCaja cabecera = Palabra(j + "/A.pdf", "CAPSALERA");
    const TCaja pie = Palabra(j + "/A.pdf", "PEU");
    const QString donde = QStringLiteral("header %1,%2-%3,%4 footer %5,%6-%7,%8 on a page %9 x %10")
                              .arg(cabecera.x0).arg(cabecera.y0).arg(cabecera.x1).arg(cabecera.y1)
                              .arg(pie.x0).arg(pie.y0).arg(pie.x1).arg(pie.y1).arg(ancho).arg(alto);
    QVERIFY2(cabecera.Valida() && pie.Valida(), qPrintable(donde));
    // Across the page, not turned.
    QVERIFY2(cabecera.x1 - cabecera.x0 > cabecera.y1 - cabecera.y0, qPrintable(donde));
    QVERIFY2(pie.x1 - pie.x0 > pie.y1 - pie.y0, qPrintable(donde));
    // In the bands, centred.
    QVERIFY2(cabecera.y1 < banda && pie.y0 > alto - banda, qPrintable(donde));
    QVERIFY2(qAbs((cabecera.x0 + cabecera.x1) / 2 - ancho / 2) < 2, qPrintable(donde));
    QVERIFY2(qAbs((pie.x0 + pie.x1) / 2 - ancho / 2) < 2, qPrintable(donde));
    // The page shows as it did.
    const TCaja antes = Palabra(j + "/total.pdf", "COS");
    const TCaja despues = Palabra(j + "/A.pdf", "COS");
    QVERIFY(antes.Valida());
    QVERIFY2(qAbs(antes.x0 - despues.x0) < 0.5 && qAbs(antes.y0 - despues.y0) < 0.5,
             qPrintable(QStringLiteral("body text at %1,%2, was at %3,%4").arg(despues.x0).arg(despues.y0).arg(antes.x0).arg(antes.y0)));
}

QTEST_MAIN(TestSalidaHerramientas)
#include "tst_SalidaHerramientas.moc"
