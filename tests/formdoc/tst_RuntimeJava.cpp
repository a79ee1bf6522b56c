// The stand-in Java runtime of the program folder, run as the program runs
// it: the Java options are skipped and the main class chooses the tool; the
// converter answers in the command document, the merger joins one
// generation's page PDFs in page order, the header-and-footer tool writes
// the output or its reason beside it. PDFs are checked with qpdf, pdfinfo
// and pdftotext.

#include "UConvertirPDF.h"
#include "common/Oraculo.h"
#include "common/PdfsHostiles.h"
#include "common/Sanitizador.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>

extern char** environ;

namespace {

// How long one outside program may take by the clock before it counts as
// hung: far above what a loaded machine needs. What a run costs is judged
// by its processor time.
constexpr int EsperaMaximaMs = 600000;

QString Runtime()
{
    return qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/runtime/bin/java");
}

struct TSalida {
    int codigo = -1;
    QString error;
};

// The runtime with the Java options the program passes before the class.
TSalida Ejecutar(const QString& carpeta, const QString& clase, const QStringList& argumentos)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(Runtime(), QStringList{"-Djava.ext.dirs=" + carpeta, "-Xmx384M", "-cp", ".;PaginaDOLVA.jar;XMLConv.jar", clase}
                           + argumentos);
    if (!p.waitForFinished(EsperaMaximaMs))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF of one page that reads "PAGINA n".
void PdfDePagina(const QString& ruta, int n)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    QFont f("DejaVu Sans");
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(QPointF(1000, 2000), QStringLiteral("PAGINA %1").arg(n));
}

QString Texto(const QString& pdf, int pagina = 0)
{
    QStringList args{"-layout"};
    if (pagina > 0)
        args << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
    return QString::fromUtf8(Oraculo::Ejecutar("pdftotext", args << pdf << "-"));
}

int Paginas(const QString& pdf)
{
    const QString info = QString::fromUtf8(Oraculo::Ejecutar("pdfinfo", {pdf}));
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool PdfCorrecto(const QString& pdf)
{
    bool ok = false;
    Oraculo::Ejecutar("qpdf", {"--check", pdf}, {}, &ok);
    return ok;
}

// An e-forms page in windows-1252 whose content is `cuerpo`.
QByteArray Pagina(const QByteArray& cuerpo, const QByteArray& recursos = {})
{
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<korvi><name>p</name><label>P\xe0gina</label>"
           "<html><head><style>.c{background-color:#FFFFFF;}</style></head><body>"
        + cuerpo + "</body></html>" + recursos + "</korvi>\r\n";
}

QString ComApp(const QStringList& paginas)
{
    QString t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles>";
    for (const QString& p : paginas)
        t += "<inFile>" + p + "</inFile>";
    return t + "</inFiles></workPaths></comApp>\n";
}

// A PDF of one page that shows an image: `imagen` holds the image's
// dictionary entries (filter, size, colours) and `datos` its stream data;
// classic cross-reference table. `ajusteSize` is added to the trailer's
// /Size; `finStream` is what follows the keyword "stream" in the page's
// content stream.
QByteArray PdfConImagen(const QByteArray& imagen, const QByteArray& datos, int ajusteSize = 0,
                        const QByteArray& finStream = "\n")
{
    const QByteArray contenido = "q 200 0 0 200 50 50 cm /Im1 Do Q BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R"
        " /Resources << /XObject << /Im1 5 0 R >> /Font << /F1 6 0 R >> >> >>",
        "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream" + finStream + contenido + "\nendstream",
        "<< /Type /XObject /Subtype /Image " + imagen + " /Length " + QByteArray::number(datos.size())
            + " >>\nstream\n" + datos + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return PdfsHostiles::PdfDeObjetos(objetos, ajusteSize);
}

// A small photograph-like picture compressed as JPEG by Qt.
QByteArray Jpeg()
{
    QImage imagen(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            imagen.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "JPG", 90);
    return bytes;
}

QByteArray Deflate(const QByteArray& datos)
{
    // qCompress puts the length in front of a zlib stream.
    return qCompress(datos).mid(4);
}

// What qpdf makes of the PDF with the options; empty when it fails (it
// ends with 3 when it wrote the file with warnings).
QByteArray PorQpdf(const QByteArray& pdf, const QStringList& opciones)
{
    QTemporaryDir d;
    QFile f(d.filePath("in.pdf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    QProcess p;
    if (!Oraculo::Iniciar(p, "qpdf", opciones + QStringList{d.filePath("in.pdf"), d.filePath("out.pdf")}))
        return {};
    if (!p.waitForFinished(EsperaMaximaMs) || p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && p.exitCode() != 3))
        return {};
    return Leer(d.filePath("out.pdf"));
}

// The PDF updated in place, as an editor saves: a new object and a new
// cross-reference section appended, the earlier ones left as they were.
QByteArray ConActualizacion(const QByteArray& pdf)
{
    const QRegularExpressionMatch size = QRegularExpression("/Size (\\d+)").match(QString::fromLatin1(pdf));
    const QRegularExpressionMatch raiz = QRegularExpression("/Root (\\d+ \\d+ R)").match(QString::fromLatin1(pdf));
    const qsizetype ultimo = pdf.lastIndexOf("startxref");
    if (!size.hasMatch() || !raiz.hasMatch() || ultimo < 0)
        return {};
    const QByteArray previo = pdf.mid(ultimo + 9).trimmed().split('\n').value(0).trimmed();
    const QByteArray n = size.captured(1).toLatin1();
    QByteArray r = pdf;
    if (!r.endsWith('\n'))
        r += '\n';
    const qsizetype objeto = r.size();
    r += n + " 0 obj\n<< /Title (Memoria tecnica) >>\nendobj\n";
    const qsizetype xref = r.size();
    r += "xref\n0 1\n0000000000 65535 f \n" + n + " 1\n" + QByteArray::number(objeto).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<< /Size " + QByteArray::number(n.toInt() + 1) + " /Root " + raiz.captured(1).toLatin1()
        + " /Info " + n + " 0 R /Prev " + previo + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return r;
}

// One run of a tool of the runtime as the program runs it, with whether it
// ended within the limit, its exit status, the processor time it took and
// the most memory it held (its own peak resident size, as the system counts
// it for this one child). With `enCarpeta`, it runs in `carpeta` and its
// traces (standard error) are kept. With `limiteProcesadorS`, the system
// ends it when it has taken that many seconds of processor time.
struct TMedida {
    bool acabado = false; // false: still running at the limit, then killed
    int codigo = -1;
    qint64 procesadorMs = 0;
    qint64 ms = 0;
    qint64 memoriaKb = 0;
    QString error;
};

TMedida MedirRuntime(const QString& carpeta, const QByteArray& clases, const QByteArray& clase,
                     const QStringList& argumentos, qint64 limiteMs, bool enCarpeta, rlim_t limiteProcesadorS = 0)
{
    QList<QByteArray> linea{QFile::encodeName(Runtime()), "-Djava.ext.dirs=" + QFile::encodeName(carpeta), "-Xmx384M",
                            "-cp", clases, clase};
    for (const QString& a : argumentos)
        linea << QFile::encodeName(a);
    QList<char*> argv;
    for (QByteArray& a : linea)
        argv << a.data();
    argv << nullptr;
    const QByteArray trazas = QFile::encodeName(carpeta + "/trazas.txt");
    const QByteArray dirTrabajo = QFile::encodeName(carpeta);
    posix_spawn_file_actions_t acciones;
    ::posix_spawn_file_actions_init(&acciones);
    if (enCarpeta) {
        ::posix_spawn_file_actions_addopen(&acciones, 2, trazas.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::posix_spawn_file_actions_addchdir_np(&acciones, dirTrabajo.constData());
    }
    TMedida m;
    QElapsedTimer reloj;
    reloj.start();
    pid_t pid = 0;
    const int lanzado = ::posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&acciones);
    if (lanzado != 0)
        return m;
    if (limiteProcesadorS > 0) {
        const struct rlimit limite{limiteProcesadorS, limiteProcesadorS};
        if (::prlimit(pid, RLIMIT_CPU, &limite, nullptr) != 0)
            qWarning("prlimit: %s", strerror(errno));
    }
    int estado = 0;
    struct rusage uso {};
    // Waits for the process to end.
    for (;;) {
        const pid_t r = ::wait4(pid, &estado, WNOHANG, &uso);
        if (r == pid) {
            m.acabado = true;
            break;
        }
        if (reloj.elapsed() > limiteMs) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &estado, 0, &uso);
            break;
        }
        QTest::qWait(20);
    }
    m.ms = reloj.elapsed();
    m.procesadorMs = (qint64(uso.ru_utime.tv_sec) + uso.ru_stime.tv_sec) * 1000
        + (qint64(uso.ru_utime.tv_usec) + uso.ru_stime.tv_usec) / 1000;
    m.codigo = m.acabado && WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    m.memoriaKb = uso.ru_maxrss;
    if (enCarpeta)
        m.error = QString::fromLocal8Bit(Leer(carpeta + "/trazas.txt"));
    return m;
}

// The attachment checker, ended by the system after `limiteProcesadorS`
// seconds of processor time when given.
TMedida MedirAdjuntador(const QString& carpeta, const QStringList& argumentos, rlim_t limiteProcesadorS = 0)
{
    return MedirRuntime(carpeta, ".;Adjuntador2.jar;", "cat.zovan.adjuntador.Adjuntador", argumentos, EsperaMaximaMs,
                        false, limiteProcesadorS);
}

// A PDF with a cross-reference stream, whose object 7 (named by the
// catalogue) lies in an object stream (object 5) with the filters and the
// data given.
QByteArray PdfConFlujoDeObjetos(const QByteArray& filtros, const QByteArray& datos)
{
    QByteArray pdf = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> posiciones;
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R /Nota 7 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
        "<< /Type /ObjStm /N 1 /First 4 " + filtros + " /Length " + QByteArray::number(datos.size()) + " >>\nstream\n"
            + datos + "\nendstream",
    };
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    posiciones << pdf.size();
    QByteArray filas;
    const auto fila = [&filas](int tipo, qint64 campo2, int campo3) {
        filas += char(tipo);
        for (int b = 3; b >= 0; --b)
            filas += char((campo2 >> (8 * b)) & 0xff);
        filas += char((campo3 >> 8) & 0xff);
        filas += char(campo3 & 0xff);
    };
    fila(0, 0, 0xffff);
    for (const qsizetype p : posiciones)
        fila(1, p, 0);
    fila(2, 5, 0);
    pdf += "6 0 obj\n<< /Type /XRef /Size 8 /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(filas.size())
        + " >>\nstream\n" + filas + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(posiciones.last())
        + "\n%%EOF\n";
    return pdf;
}

struct TRespuesta {
    QString estado, codigo, descripcion;
};

TRespuesta Respuesta(const QString& ruta)
{
    QDomDocument d;
    if (!d.setContent(Leer(ruta)))
        return {"(no XML)", {}, {}};
    const QDomElement r = d.documentElement().firstChildElement("response");
    return {r.firstChildElement("state").text(), r.firstChildElement("error").firstChildElement("code").text(),
            r.firstChildElement("error").firstChildElement("description").text()};
}

} // namespace

class TestRuntimeJava : public QObject {
    Q_OBJECT
private slots:
    void lecturasAcotadas_data();
    void lecturasAcotadas();
    void fusionFormulario();
    void initTestCase();
    void init();
    void lineaDeOrdenes_data();
    void lineaDeOrdenes();
    void conversor();
    void conversorFallos_data();
    void conversorFallos();
    void conversorAviso();
    void fusion();
    void cabecerasPies_data();
    void cabecerasPies();
    void cabecerasPiesFallos_data();
    void cabecerasPiesFallos();
    void adjuntador_data();
    void adjuntador();
    void adjuntadorImagenesYAvisos_data();
    void adjuntadorImagenesYAvisos();
    void adjuntadorNombresLargos_data();
    void adjuntadorNombresLargos();
    void adjuntadorNoNormal();
    void adjuntadorAcotado_data();
    void adjuntadorAcotado();
    void adjuntadorArbol_data();
    void adjuntadorArbol();
    void adjuntadorEscaneo();
    void adjuntadorCorpus();
    void limiteMemoria_data();
    void limiteMemoria();
    void cabecerasPiesCodigoConMarcas();

private:
    QScopedPointer<QTemporaryDir> dir_;
    QString j_;
};

void TestRuntimeJava::initTestCase()
{
    QVERIFY2(QFileInfo(Runtime()).isExecutable(), qPrintable(Runtime()));
    ZOVAN_REQUIERE_ORACULOS("qpdf", "pdfinfo", "pdftotext");
}

void TestRuntimeJava::init()
{
    dir_.reset(new QTemporaryDir);
    j_ = dir_->path();
    QVERIFY(QDir(j_).mkpath("temporals"));
}

void TestRuntimeJava::lineaDeOrdenes_data()
{
    QTest::addColumn<QStringList>("linea");
    QTest::addColumn<int>("salida");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin clase") << QStringList{"-Xmx64M", "-cp", "pdfConv"} << 2 << "java [opcions] classe";
    QTest::newRow("clase desconocida") << QStringList{"-cp", "x.jar", "es.dolva.Otra"} << 2
                                       << "no s'ha trobat la classe principal es.dolva.Otra";
    QTest::newRow("conversor sin argumentos") << QStringList{"-Dx=1", "-classpath", "a;b", "pdfConv"} << 2
                                              << "pdfConv <document";
    QTest::newRow("fusion con paquete") << QStringList{"-cp", "a", "es/dolva/pagina/PdfMerge"} << 2 << "PdfMerge <carpeta";
}

// Options and their values are skipped; the class is taken by its simple
// name, with or without a package.
void TestRuntimeJava::lineaDeOrdenes()
{
    QFETCH(QStringList, linea);
    QFETCH(int, salida);
    QFETCH(QString, mensaje);
    QProcess p;
    p.start(Runtime(), linea);
    QVERIFY(p.waitForFinished(EsperaMaximaMs));
    QCOMPARE(p.exitCode(), salida);
    QVERIFY2(QString::fromLocal8Bit(p.readAllStandardError()).contains(mensaje), qPrintable(mensaje));
}

// Two pages become two PDFs beside them, with the page's text, a check box
// in its state and windows-1252 text read as such; the reply says "0".
void TestRuntimeJava::conversor()
{
    const QString t = j_ + "/temporals/";
    Escribir(t + "Xtemp00.xml", Pagina("<p>Primera p\xe0gina: Sol\xb7licitud 1.234,50 \x80</p>"
                                       "<table><tr><td class=\"c\"><field><name>sol4</name><type>check</type>"
                                       "<defaultvalue>S</defaultvalue></field></td><td>S\xed</td></tr></table>"));
    Escribir(t + "Xtemp01.xml", Pagina("<p>Segona &amp; &lt;darrera&gt;</p>"));
    Escribir(t + "Xcomunicacion.xml", ComApp({t + "Xtemp00.xml", t + "Xtemp01.xml"}).toUtf8());
    QFile::setPermissions(t + "Xcomunicacion.xml", QFile::ReadOwner | QFile::WriteOwner);

    const TSalida s = Ejecutar(j_, "pdfConv", {t + "Xcomunicacion.xml", "/usr/share/fonts/"});
    QCOMPARE(s.codigo, 0);
    const TRespuesta r = Respuesta(t + "Xcomunicacion.xml");
    QCOMPARE(r.estado, QString("0"));
    QCOMPARE(QFile::permissions(t + "Xcomunicacion.xml") & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    for (const QString& pdf : {t + "Xtemp00.pdf", t + "Xtemp01.pdf"}) {
        QVERIFY2(PdfCorrecto(pdf), qPrintable(pdf));
        QCOMPARE(Paginas(pdf), 1);
    }
    const QString uno = Texto(t + "Xtemp00.pdf");
    QVERIFY2(uno.contains(QString::fromUtf8("Primera pàgina: Sol·licitud 1.234,50 €")), qPrintable(uno));
    QVERIFY2(uno.contains(QString::fromUtf8("☒")), qPrintable(uno));
    QVERIFY(Texto(t + "Xtemp01.pdf").contains("Segona & <darrera>"));
}

void TestRuntimeJava::conversorFallos_data()
{
    QTest::addColumn<QByteArray>("segunda");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descripcion");
    QTest::newRow("sin contenido") << QByteArray("<?xml version=\"1.0\"?><korvi><name>x</name></korvi>") << true << "3"
                                   << "no té contingut per imprimir";
    QTest::newRow("no es XML") << QByteArray("<korvi><html>") << true << "2" << "no és un XML correcte";
    QTest::newRow("no existe") << QByteArray() << false << "2" << "No s'ha pogut llegir la pàgina";
}

// A page that cannot be rendered fails the whole conversion with a reason,
// and no page PDF is left.
void TestRuntimeJava::conversorFallos()
{
    QFETCH(QByteArray, segunda);
    QFETCH(bool, existe);
    QFETCH(QString, codigo);
    QFETCH(QString, descripcion);
    const QString t = j_ + "/temporals/";
    Escribir(t + "Xtemp00.xml", Pagina("<p>bien</p>"));
    if (existe)
        Escribir(t + "Xtemp01.xml", segunda);
    Escribir(t + "Xcomunicacion.xml", ComApp({t + "Xtemp00.xml", t + "Xtemp01.xml"}).toUtf8());
    const TSalida s = Ejecutar(j_, "pdfConv", {t + "Xcomunicacion.xml"});
    QCOMPARE(s.codigo, 1);
    const TRespuesta r = Respuesta(t + "Xcomunicacion.xml");
    QCOMPARE(r.estado, QString("1"));
    QCOMPARE(r.codigo, codigo);
    QVERIFY2(r.descripcion.contains(descripcion), qPrintable(r.descripcion));
    QVERIFY(!QFile::exists(t + "Xtemp00.pdf"));
    QVERIFY(!QFile::exists(t + "Xtemp01.pdf"));
}

// A picture that cannot be read is left out with a warning (code "0"); the
// page is made. An empty picture slot is simply not drawn.
void TestRuntimeJava::conversorAviso()
{
    const QString t = j_ + "/temporals/";
    Escribir(t + "Ytemp00.xml",
             Pagina("<p>amb imatges <img src=\"codigobarras.jpg\"/><img src=\"buida.jpg\"/></p>",
                    "<resources><resource><name>codigobarras.jpg</name><content>bm8gZXMgdW5hIGltYXRnZQ==</content>"
                    "</resource><resource><name>buida.jpg</name><content></content></resource></resources>"));
    Escribir(t + "Ycomunicacion.xml", ComApp({t + "Ytemp00.xml"}).toUtf8());
    QCOMPARE(Ejecutar(j_, "pdfConv", {t + "Ycomunicacion.xml"}).codigo, 0);
    const TRespuesta r = Respuesta(t + "Ycomunicacion.xml");
    QCOMPARE(r.estado, QString("1"));
    QCOMPARE(r.codigo, QString("0"));
    QVERIFY2(r.descripcion.contains("codigobarras.jpg"), qPrintable(r.descripcion));
    QVERIFY(!r.descripcion.contains("buida.jpg"));
    QVERIFY(PdfCorrecto(t + "Ytemp00.pdf"));
}

// The pages of one generation, in the order of their numbers (9 before 10);
// another generation's pages in the same folder stay out.
void TestRuntimeJava::fusion()
{
    const QString t = j_ + "/temporals/";
    for (int i = 0; i < 11; ++i)
        PdfDePagina(t + QStringLiteral("Acmetemp%1.pdf").arg(i, 2, 10, QLatin1Char('0')), i);
    PdfDePagina(t + "Otratemp00.pdf", 99);
    const TSalida s = Ejecutar(j_, "es.dolva.pagina.PdfMerge", {j_ + "/temporals", t + "AcmetempTotal.pdf"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(PdfCorrecto(t + "AcmetempTotal.pdf"));
    QCOMPARE(Paginas(t + "AcmetempTotal.pdf"), 11);
    for (int i : {1, 10, 11})
        QVERIFY(Texto(t + "AcmetempTotal.pdf", i).contains(QStringLiteral("PAGINA %1").arg(i - 1)));
    QVERIFY(!Texto(t + "AcmetempTotal.pdf").contains("PAGINA 99"));

    // Nothing to join: an error, no file.
    QCOMPARE(Ejecutar(j_, "PdfMerge", {j_ + "/temporals", t + "CapatempTotal.pdf"}).codigo, 1);
    QVERIFY(!QFile::exists(t + "CapatempTotal.pdf"));
}

void TestRuntimeJava::cabecerasPies_data()
{
    QTest::addColumn<bool>("borrador");
    QTest::newRow("final") << false;
    QTest::newRow("borrador") << true;
}

// Headers and footers from the shipped templates: the code and the page
// number on every page, the draft's note on a draft only.
void TestRuntimeJava::cabecerasPies()
{
    QFETCH(bool, borrador);
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR") + "/java/";
    const QString codigo = borrador ? QString() : QStringLiteral("ZOVAN 201911051030001");
    const QStringList copias{"ini_t.xtf", "par_t.xtf", "imp_t.xtf"};
    const QStringList fuentes{"xml_p_ini_codigo.xtf", "xml_p_par_codigo.xtf", "xml_p_imp_codigo.xtf"};
    for (int i = 0; i < 3; ++i)
        Escribir(j_ + "/" + copias[i], Leer(app + fuentes[i]).replace("#codigoDOLVA#", codigo.toUtf8()));
    QVERIFY(QFile::copy(app + "xml_borrador.xtf", j_ + "/xml_borrador.xtf"));
    const QString t = j_ + "/temporals/";
    for (int i = 0; i < 3; ++i)
        PdfDePagina(t + QStringLiteral("Atemp0%1.pdf").arg(i), i);
    QCOMPARE(Ejecutar(j_, "PdfMerge", {j_ + "/temporals", t + "AtempTotal.pdf"}).codigo, 0);

    const QString salida = j_ + "/A.pdf";
    const TSalida s = Ejecutar(j_, "es.dolva.pagina.PostProcesoCabsPies",
                               {borrador ? "xml_borrador.xtf" : "", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf",
                                "2.5", "1", "0", t + "AtempTotal.pdf", salida, "/usr/share/fonts/"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(!QFile::exists(salida + ".txt"));
    QVERIFY(PdfCorrecto(salida));
    QCOMPARE(Paginas(salida), 3);
    for (int p = 1; p <= 3; ++p) {
        const QString texto = Texto(salida, p);
        QVERIFY2(texto.contains(QStringLiteral("PAGINA %1").arg(p - 1)), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Pàgina %1 de 3").arg(p)), qPrintable(texto));
        QCOMPARE(texto.count("ZOVAN 201911051030001"), borrador ? 0 : 2);
        QCOMPARE(texto.contains("Esborrany sense validesa"), borrador);
    }
    QVERIFY(QFileInfo(salida).permission(QFile::ReadOwner));
}

void TestRuntimeJava::cabecerasPiesFallos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("sin total") << "sin total" << "No existeix el document";
    QTest::newRow("sin plantilla") << "sin plantilla" << "No s'ha pogut llegir la plantilla 'par_t.xtf'";
    QTest::newRow("salida ocupada") << "salida ocupada" << "El proceso no tiene acceso al archivo";
}

// A failure leaves its reason in the output path + ".txt" and no output; an
// output that cannot be replaced is reported as such.
void TestRuntimeJava::cabecerasPiesFallos()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    const QString t = j_ + "/temporals/";
    PdfDePagina(t + "Atemp00.pdf", 0);
    QCOMPARE(Ejecutar(j_, "PdfMerge", {j_ + "/temporals", t + "AtempTotal.pdf"}).codigo, 0);
    for (const QString c : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        if (caso != "sin plantilla" || c != QLatin1String("par_t.xtf"))
            Escribir(j_ + "/" + c, "<capsipeus><capcalera><dreta>ZOVAN 1</dreta></capcalera></capsipeus>");
    const QString salida = j_ + "/A.pdf";
    if (caso == "salida ocupada")
        QVERIFY(QDir().mkpath(salida));
    const QString total = caso == "sin total" ? t + "NotempTotal.pdf" : t + "AtempTotal.pdf";

    const TSalida s = Ejecutar(j_, "PostProcesoCabsPies",
                               {"", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5", "1", "0", total, salida,
                                "/usr/share/fonts/"});
    QCOMPARE(s.codigo, 1);
    const QString texto = QString::fromUtf8(Leer(salida + ".txt"));
    QVERIFY2(texto.contains(motivo), qPrintable(texto));
    QVERIFY(!QFileInfo(salida).isFile());
    // Nothing half-written beside the output.
    const QStringList restos = QDir(j_).entryList({".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(restos.isEmpty(), qPrintable(restos.join(' ')));
}

void TestRuntimeJava::adjuntador_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("aceptado");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("Qt") << "qt" << true << "";
    QTest::newRow("object streams") << "flujos" << true << "";
    QTest::newRow("owner password only") << "propietario" << true << "";
    QTest::newRow("earlier rejection left over") << "resto" << true << "";
    QTest::newRow("user password") << "usuario" << false << "contrasenya";
    QTest::newRow("startxref off by some bytes") << "startxref" << false << "no és un PDF vàlid";
    QTest::newRow("truncated") << "truncado" << false << "no és un PDF vàlid";
    QTest::newRow("text") << "texto" << false << "no és un PDF vàlid";
    QTest::newRow("missing") << "ausente" << false << "no existeix";
}

// The attachment checker's verdict files: a non-empty result when it
// accepts, the result plus ".txt" with the reason and no result when it
// rejects; verdicts of an earlier run never survive. A file qpdf could
// repair is refused as it stands.
void TestRuntimeJava::adjuntador()
{
    QFETCH(QString, caso);
    QFETCH(bool, aceptado);
    QFETCH(QString, motivo);
    const QString pdf = j_ + "/Memoria.pdf";
    PdfDePagina(pdf, 1);
    const QByteArray qt = Leer(pdf);
    const auto porQpdf = [&](const QStringList& opciones) {
        bool ok = false;
        Oraculo::Ejecutar("qpdf", opciones + QStringList{j_ + "/in.pdf", pdf}, {}, &ok);
        QVERIFY(ok);
    };
    Escribir(j_ + "/in.pdf", qt);
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    if (caso == "flujos")
        porQpdf({"--object-streams=generate"});
    else if (caso == "propietario")
        porQpdf({"--encrypt", "", "propietari", "256", "--"});
    else if (caso == "usuario")
        porQpdf({"--encrypt", "usuari", "propietari", "256", "--"});
    else if (caso == "resto")
        Escribir(resultado + ".txt", "rebutjat abans");
    else if (caso == "startxref") {
        QByteArray d = qt;
        const qsizetype i = d.lastIndexOf("startxref\n") + 10;
        const qsizetype fin = d.indexOf('\n', i);
        d.replace(i, fin - i, QByteArray::number(d.mid(i, fin - i).toLongLong() + 7));
        Escribir(pdf, d);
    } else if (caso == "truncado")
        Escribir(pdf, qt.left(qt.size() * 2 / 3));
    else if (caso == "texto")
        Escribir(pdf, "Memoria del projecte\n");
    else if (caso == "ausente")
        QFile::remove(pdf);
    if (!aceptado)
        Escribir(resultado, "acceptat abans");

    const TSalida s = Ejecutar(j_, "cat.zovan.adjuntador.Adjuntador", {resultado, pdf, j_ + "/pdf_Memoria.pdf"});
    QCOMPARE(s.codigo, 0);
    if (aceptado) {
        QVERIFY2(!QFileInfo::exists(resultado + ".txt"), qPrintable(QString::fromUtf8(Leer(resultado + ".txt"))));
        QVERIFY(!Leer(resultado).isEmpty());
        QVERIFY(Leer(resultado).contains("pàgines: 1"));
    } else {
        QVERIFY(!QFileInfo::exists(resultado));
        const QString texto = QString::fromUtf8(Leer(resultado + ".txt"));
        QVERIFY2(texto.contains(motivo), qPrintable(texto));
    }
    // The checked file is only read.
    if (caso == "qt")
        QCOMPARE(Leer(pdf), qt);
}

void TestRuntimeJava::adjuntadorImagenesYAvisos_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("motivo"); // empty: accepted
    const QByteArray rgb = "/Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8";
    QByteArray pixeles;
    for (int i = 0; i < 64; ++i)
        pixeles += QByteArray("\xff\x80\x00", 3);
    // RunLength: runs of up to 128 literal bytes, then the end mark.
    QByteArray tiradas;
    for (qsizetype i = 0; i < pixeles.size(); i += 128)
        tiradas += char(qMin<qsizetype>(128, pixeles.size() - i) - 1) + pixeles.mid(i, 128);
    tiradas += '\x80';
    const QByteArray jpeg = PdfConImagen("/Width 64 /Height 48 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                         Jpeg());
    QVERIFY(Jpeg().startsWith("\xff\xd8"));
    const QByteArray flate = PdfConImagen(rgb + " /Filter /FlateDecode", Deflate(pixeles));
    const QByteArray flujos = PorQpdf(jpeg, {"--object-streams=generate"});
    const QByteArray linealizado = PorQpdf(flate, {"--linearize"});
    QVERIFY(flujos.contains("/ObjStm") && flujos.contains("/DCTDecode"));
    QVERIFY(linealizado.contains("/Linearized"));

    const QString flujo = "El fitxer PDF té un flux de dades que no es pot llegir.";
    const QString malmes = "El fitxer PDF està malmès";
    QTest::newRow("JPEG, classic table") << jpeg << "";
    QTest::newRow("JPEG, object streams") << flujos << "";
    QTest::newRow("RunLength") << PdfConImagen(rgb + " /Filter /RunLengthDecode", tiradas) << "";
    // All white, in Group 4: one vertical-mode bit for each row.
    QTest::newRow("CCITT Group 4")
        << PdfConImagen("/Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode"
                        " /DecodeParms << /K -1 /Columns 8 /Rows 8 >>",
                        QByteArray("\xff\x00\x10\x01", 4))
        << "";
    QTest::newRow("Flate") << flate << "";
    // The slips every reader passes over.
    QTest::newRow("/Size one too many") << PdfConImagen(rgb + " /Filter /FlateDecode", Deflate(pixeles), 1) << "";
    QTest::newRow("/Size one too few") << PdfConImagen(rgb + " /Filter /FlateDecode", Deflate(pixeles), -1) << "";
    QTest::newRow("stream keyword ends with CR")
        << PdfConImagen(rgb + " /Filter /FlateDecode", Deflate(pixeles), 0, "\r") << "";
    QTest::newRow("linearized, then updated: stale hints") << ConActualizacion(linealizado) << "";
    // What cannot be read.
    QTest::newRow("corrupt Flate") << PdfConImagen(rgb + " /Filter /FlateDecode", "esto no es zlib") << flujo;
    QTest::newRow("Flate cut short") << PdfConImagen(rgb + " /Filter /FlateDecode", Deflate(pixeles).chopped(6))
                                    << malmes;
    // A page's content too: what came out before the cut can be shown, and
    // another reader may take the file.
    QTest::newRow("content under Flate, cut short")
        << PdfsHostiles::PdfDePagina("/Filter /FlateDecode", Deflate(PdfsHostiles::ContenidoPlano()).chopped(6)) << malmes;
    QTest::newRow("corrupt LZW") << PdfConImagen(rgb + " /Filter /LZWDecode", "\xff\xff\xff\xff") << flujo;
    QByteArray longitud = flate;
    longitud.replace("/Length " + QByteArray::number(Deflate(pixeles).size()) + " ",
                     "/Length " + QByteArray::number(Deflate(pixeles).size() + 4) + " ");
    QTest::newRow("stream length wrong") << longitud << malmes;
    QByteArray hoja = flate;
    // Same length: the offsets stay right.
    hoja.replace("/Kids [3 0 R] /Count 1", "/Kids [6 0 R] /Count 1");
    QTest::newRow("a font for the page") << hoja << malmes;
}

// Images of every kind are accepted, whatever compresses them, and so are
// the slips every reader passes over; what libqpdf cannot decode or reach
// is refused. pdfinfo agrees on the files accepted.
void TestRuntimeJava::adjuntadorImagenesYAvisos()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, motivo);
    QVERIFY(!pdf.isEmpty());
    const QString fichero = j_ + "/Memoria.pdf";
    Escribir(fichero, pdf);
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    const TSalida s = Ejecutar(j_, "cat.zovan.adjuntador.Adjuntador", {resultado, fichero, j_ + "/pdf_Memoria.pdf"});
    QCOMPARE(s.codigo, 0);
    if (motivo.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(resultado + ".txt"), qPrintable(QString::fromUtf8(Leer(resultado + ".txt"))));
        QVERIFY(Leer(resultado).contains("pàgines: 1"));
        QCOMPARE(Paginas(fichero), 1);
    } else {
        QVERIFY(!QFileInfo::exists(resultado));
        const QString texto = QString::fromUtf8(Leer(resultado + ".txt"));
        QVERIFY2(texto.contains(motivo), qPrintable(texto));
    }
}

void TestRuntimeJava::adjuntadorNombresLargos_data()
{
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("accepted, result of 255 bytes") << true;
    QTest::newRow("refused, reason of 255 bytes") << false;
}

// The verdict is written whatever the length of its name, up to the most a
// file name may have: its temporary file's name does not grow with it.
void TestRuntimeJava::adjuntadorNombresLargos()
{
    QFETCH(bool, aceptado);
    const QString pdf = j_ + "/Memoria.pdf";
    if (aceptado)
        PdfDePagina(pdf, 1);
    else
        Escribir(pdf, "Memoria del projecte\n");
    const QString resultado = j_ + "/" + QString(aceptado ? 255 : 251, 'a');
    const TSalida s = Ejecutar(j_, "cat.zovan.adjuntador.Adjuntador", {resultado, pdf, j_ + "/pdf_Memoria.pdf"});
    QCOMPARE(s.codigo, 0);
    if (aceptado) {
        QVERIFY(Leer(resultado).contains("pàgines: 1"));
    } else {
        QVERIFY(!QFileInfo::exists(resultado));
        QVERIFY(Leer(resultado + ".txt").contains("no és un PDF vàlid"));
    }
    const QStringList restos = QDir(j_).entryList({".*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(restos.isEmpty(), qPrintable(restos.join(' ')));
}

// A named pipe given as the PDF is refused at once: the checker does not
// wait on it.
void TestRuntimeJava::adjuntadorNoNormal()
{
    const QString tuberia = j_ + "/Memoria.pdf";
    QCOMPARE(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    const TSalida s = Ejecutar(j_, "Adjuntador", {resultado, tuberia, j_ + "/pdf_Memoria.pdf"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(!QFileInfo::exists(resultado));
    const QString texto = QString::fromUtf8(Leer(resultado + ".txt"));
    QVERIFY2(texto.contains("no és un fitxer normal"), qPrintable(texto));
}

void TestRuntimeJava::adjuntadorAcotado_data()
{
    using namespace PdfsHostiles;
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("motivo"); // empty: accepted; otherwise refused for good
    const QByteArray gris = "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8";
    const QByteArray grande = "/Width 32768 /Height 32768 /ColorSpace /DeviceGray /BitsPerComponent 8";
    const QString flujo = QStringLiteral("El fitxer PDF té un flux de dades que descomprimit ocupa més de 512 MB.");
    const QString fichero = QStringLiteral("El fitxer PDF descomprimit ocupa més de 2048 MB.");
    const QString pagina = QStringLiteral("La pàgina 1 del fitxer PDF té un contingut que no es pot descodificar.");
    const QByteArray bomba = BombaTerabyte();
    QVERIFY(bomba.size() < 4 * MiB);

    // Compression nested to inflate to a terabyte, where it is drawn and
    // where it is only kept.
    QTest::newRow("content under two Flate filters, a terabyte")
        << PdfDePagina("/Filter [/FlateDecode /FlateDecode]", bomba) << flujo;
    QTest::newRow("image under two Flate filters, a terabyte")
        << PdfDePagina("", ContenidoPlano(), grande + " /Filter [/FlateDecode /FlateDecode]", bomba) << flujo;
    // Streams each below the limit of one stream, together beyond the
    // limit of the file: compression nested, a few kilobytes for each.
    const QByteArray quinientos = ZlibDoble(QByteArray(MiB, '\0'), 500, 50);
    QList<QByteArray> imagenes;
    for (int i = 0; i < 5; ++i)
        imagenes << Flujo("/Type /XObject /Subtype /Image " + grande + " /Filter [/FlateDecode /FlateDecode]", quinientos);
    QTest::newRow("five images of 500 MB under two Flate filters")
        << PdfDePagina("", ContenidoPlano(), gris, QByteArray(1, '\x80'), imagenes) << fichero;
    // A page's content under an image codec that cannot decode it.
    QTest::newRow("content under DCT, no JPEG") << PdfDePagina("/Filter /DCTDecode", "no es un JPEG") << pagina;
    QTest::newRow("content under Flate and DCT, no JPEG")
        << PdfDePagina("/Filter [/FlateDecode /DCTDecode]", qCompress(QByteArray("no es un JPEG")).mid(4)) << pagina;
    QTest::newRow("content under JBIG2") << PdfDePagina("/Filter /JBIG2Decode", "\x97JB2\r\n\x1a\n") << pagina;
    QTest::newRow("content under JPX") << PdfDePagina("/Filter /JPXDecode", "\x00\x00\x00\x0cjP  ") << pagina;
    // What stays accepted: content under lossless filters, one or two; an
    // image whose codec data is not decoded is the viewer's business.
    QTest::newRow("content under Flate") << PdfDePagina("/Filter /FlateDecode", qCompress(ContenidoPlano()).mid(4))
                                         << QString();
    QTest::newRow("content under two Flate filters")
        << PdfDePagina("/Filter [/FlateDecode /FlateDecode]", qCompress(qCompress(ContenidoPlano()).mid(4)).mid(4))
        << QString();
    QTest::newRow("image under DCT, no JPEG")
        << PdfDePagina("", ContenidoPlano(), "/Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                       "no es un JPEG")
        << QString();

    // Content that cannot be decoded, under any filter: the page's own, and
    // what its resources lead it to draw (forms, a form's forms, tiling
    // patterns, Type 3 glyphs) and its annotations' appearances.
    const QByteArray basura = "no es zlib ni LZW";
    const QByteArray lzwMalo("\xff\xff\xff\xff", 4);
    const QByteArray texto = "BT /F1 14 Tf 50 300 Td (MEMORIA) Tj ET";
    const auto flate = [](const QByteArray& d) { return qCompress(d).mid(4); };
    QTest::newRow("content garbage under Flate") << PdfDePagina("/Filter /FlateDecode", basura) << pagina;
    QTest::newRow("content garbage under LZW") << PdfDePagina("/Filter /LZWDecode", lzwMalo) << pagina;
    QTest::newRow("content garbage under ASCIIHex") << PdfDePagina("/Filter /ASCIIHexDecode", "zz") << pagina;
    QTest::newRow("content under an unknown filter") << PdfDePagina("/Filter /ZovanDecode", ContenidoPlano()) << pagina;
    const QByteArray forma = "<< /XObject << /Fm1 6 0 R >> /Font << /F1 5 0 R >> >>";
    const QByteArray fuente = "<< /Font << /F1 5 0 R >> >>";
    const QByteArray patron = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10"
                              " /Resources << >>";
    const QByteArray tipo3 = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0]"
                             " /CharProcs << /a 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >>"
                             " /FirstChar 97 /LastChar 97 /Widths [10] >>";
    const QByteArray anotacion = "<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /AP << /N 7 0 R >> >>";
    const auto dibujo = [&](const QByteArray& filtros, const QByteArray& datos) {
        return QList<QPair<QString, QByteArray>>{
            {"form", PdfConRecursos(forma, "q /Fm1 Do Q", {Formulario(filtros, datos, fuente)})},
            {"form drawn by a form",
             PdfConRecursos(forma, "q /Fm1 Do Q",
                            {Formulario("", "/Fm2 Do", "<< /XObject << /Fm2 7 0 R >> /Font << /F1 5 0 R >> >>"),
                             Formulario(filtros, datos, fuente)})},
            {"tiling pattern",
             PdfConRecursos("<< /Pattern << /P1 6 0 R >> >>", "/Pattern cs /P1 scn 0 0 400 400 re f",
                            {Flujo(patron + " " + filtros, datos)})},
            {"Type 3 glyph",
             PdfConRecursos("<< /Font << /F1 6 0 R >> >>", "BT /F1 12 Tf 50 300 Td (a) Tj ET",
                            {tipo3, Flujo(filtros, datos)})},
            {"annotation's appearance",
             PdfConRecursos(fuente, texto, {anotacion, Formulario(filtros, datos, fuente)}, " /Annots [6 0 R]")},
        };
    };
    for (const auto& [que, pdf] : dibujo("/Filter /FlateDecode", basura))
        QTest::addRow("%s, garbage under Flate", qPrintable(que)) << pdf << pagina;
    for (const auto& [que, pdf] : dibujo("/Filter /LZWDecode", lzwMalo))
        QTest::addRow("%s, garbage under LZW", qPrintable(que)) << pdf << pagina;
    for (const auto& [que, pdf] : dibujo("/Filter /FlateDecode", flate(texto)))
        QTest::addRow("%s, under Flate", qPrintable(que)) << pdf << QString();
    // Whatever else the page's drawing reaches (PdfsHostiles::Alcanzados).
    for (const auto& [que, pdf] : Alcanzados("/Filter /FlateDecode", basura))
        QTest::addRow("%s, garbage under Flate", qPrintable(que)) << pdf << pagina;
    for (const auto& [que, pdf] : Alcanzados("/Filter /FlateDecode", flate(texto)))
        QTest::addRow("%s, under Flate", qPrintable(que)) << pdf << QString();
    // Content that is nothing: a zlib header alone, a stream cut before its
    // first byte comes out, the page's or a form's. Cut after some of it
    // comes out, it is another reader's to judge (adjuntadorImagenesYAvisos).
    const QByteArray cabecera("\x78\xda", 2);
    const QByteArray cortado = flate(ContenidoPlano()).left(3);
    QTest::newRow("content that is only a zlib header") << PdfDePagina("/Filter /FlateDecode", cabecera) << pagina;
    QTest::newRow("content under Flate, cut before its first byte") << PdfDePagina("/Filter /FlateDecode", cortado)
                                                                    << pagina;
    QTest::newRow("content under two Flate filters, the inner one a zlib header")
        << PdfDePagina("/Filter [/FlateDecode /FlateDecode]", flate(cabecera)) << pagina;
    QTest::newRow("form drawn by the page, only a zlib header")
        << PdfConRecursos(forma, "q /Fm1 Do Q", {Formulario("/Filter /FlateDecode", cabecera, fuente)}) << pagina;
    // Content that is nothing, whole: a page left blank.
    QTest::newRow("content under Flate, empty") << PdfDePagina("/Filter /FlateDecode", flate(QByteArray())) << QString();
    QTest::newRow("content empty") << PdfDePagina("", QByteArray()) << QString();
    // A form that draws itself is walked once.
    QTest::newRow("form drawing itself")
        << PdfConRecursos(forma, "q /Fm1 Do Q",
                          {Formulario("", "/Fm1 Do", "<< /XObject << /Fm1 6 0 R >> >>")})
        << QString();

    // Every filter and predictor that decodes, alone and in chains.
    QTest::newRow("content under LZW") << PdfDePagina("/Filter /LZWDecode", CodificarLZW(ContenidoPlano())) << QString();
    QTest::newRow("content under LZW, without early change")
        << PdfDePagina("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", CodificarLZW(ContenidoPlano(), false))
        << QString();
    QTest::newRow("content under ASCIIHex") << PdfDePagina("/Filter /ASCIIHexDecode", ContenidoPlano().toHex() + ">")
                                           << QString();
    QTest::newRow("content under three Flate filters")
        << PdfDePagina("/Filter [/FlateDecode /FlateDecode /FlateDecode]", flate(flate(flate(ContenidoPlano()))))
        << QString();
    QTest::newRow("image under Flate with PNG rows")
        << PdfDePagina("", ContenidoPlano(),
                       "/Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode"
                       " /DecodeParms << /Predictor 15 /Columns 4 >>",
                       flate(QByteArray("\x01\x10\x01\x01\x01\x02\x00\x00\x00\x00", 10)))
        << QString();

    // Compression nested to inflate through gigabytes to nothing (40 kB, 5 GB
    // at the second stage): the page's content, and an object stream, which
    // libqpdf decodes for itself.
    const QByteArray tresFlate = "/Filter [/FlateDecode /FlateDecode /FlateDecode]";
    QTest::newRow("content under three Flate filters, through gigabytes to nothing")
        << PdfDePagina(tresFlate, BombaTresCapas(83)) << flujo;
    QTest::newRow("object stream under three Flate filters") << PdfConFlujoDeObjetos(tresFlate, BombaTresCapas(83))
                                                             << flujo;
    // Rows of 537 MB, which a predictor that took a whole row at once could
    // not hold, then a terabyte.
    QTest::newRow("predictor of 67 million columns, then a terabyte")
        << PdfDePagina("", ContenidoPlano(), gris, QByteArray(1, '\x80'),
                       {Flujo("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 4 /BitsPerComponent 16"
                              " /Columns 67108864 >>",
                              flate(QByteArray(4096, '\2'))),
                        Flujo("/Filter [/FlateDecode /FlateDecode]", bomba)})
        << flujo;
    // Predictor rows of gigabytes, and pixels of half a gigabyte (half a
    // gigabit), holding 9 bytes: what arrives is decoded, in the memory it
    // takes.
    QTest::newRow("content under PNG rows of 536870913 colours")
        << PdfDePagina("/Filter /FlateDecode /DecodeParms << /Predictor 10 /Colors 536870913 /Columns 1 >>",
                       flate(QByteArray("\x04\x01\x02\x03\x04\x05\x06\x07\x08", 9)))
        << QString();
    QTest::newRow("content under TIFF rows of 2147483647 colours of 1 bit")
        << PdfDePagina("/Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 2147483647 /BitsPerComponent 1"
                       " /Columns 2147483647 >>",
                       flate(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)))
        << QString();
    // A page tree as deep as libqpdf may walk, and one level more.
    QTest::newRow("page tree 1000 levels deep") << ArbolProfundo(1000) << QString();
    QTest::newRow("page tree 1001 levels deep") << ArbolProfundo(1001)
                                                << "L'arbre de pàgines del fitxer PDF té més de 1000 nivells.";
    QTest::newRow("page tree 50000 levels deep") << ArbolProfundo(50000)
                                                 << "L'arbre de pàgines del fitxer PDF té més de 1000 nivells.";
    // A page tree that reaches a node twice: three levels that list their
    // child 100 times each (a million pages from 2.5 kB), a node listing its
    // own parent. A page listed twice is another matter (adjuntadorArbol).
    const QString repetido = QStringLiteral("L'arbre de pàgines del fitxer PDF arriba més d'una vegada al mateix node.");
    const QByteArray millon = ArbolRepetido(3, 100);
    QVERIFY(millon.size() < 4096);
    QTest::newRow("page tree reaching its page a million times") << millon << repetido;
    const QByteArray bucle = PdfDeObjetos({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Pages /Kids [4 0 R 2 0 R] /Count 1 /Parent 2 0 R >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 400 400] /Contents 5 0 R >>",
        Flujo("", "0 0 m 100 100 l S"),
    });
    QTest::newRow("page tree node listing its parent") << bucle << repetido;

    // Names the file chooses are never special, nor is a /Type on a
    // dictionary that is no node of the page tree: what is drawn is found
    // wherever it is named.
    for (const auto& [que, pdf] : Nombrados("/Filter /FlateDecode", basura))
        QTest::addRow("%s, garbage under Flate", qPrintable(que)) << pdf << pagina;
    for (const auto& [que, pdf] : Nombrados("/Filter /FlateDecode", flate(texto)))
        QTest::addRow("%s, under Flate", qPrintable(que)) << pdf << QString();
    // What a page inherits comes from the tree, not from its /Parent: a
    // /Parent outside the tree is damage, whatever it leads to.
    const QString padre = QStringLiteral("L'arbre de pàgines del fitxer PDF té un node que diu tenir un pare que no és el seu.");
    QTest::newRow("page inheriting garbage from its node")
        << PadreDePagina(false, "/Filter /FlateDecode", basura) << pagina;
    QTest::newRow("page whose /Parent is outside the tree, garbage on its node")
        << PadreDePagina(true, "/Filter /FlateDecode", basura) << padre;
    QTest::newRow("page whose /Parent is outside the tree")
        << PadreDePagina(true, "/Filter /FlateDecode", flate(texto)) << padre;
    QTest::newRow("page inheriting from its node") << PadreDePagina(false, "/Filter /FlateDecode", flate(texto))
                                                   << QString();
    // 20,000 pages whose /Parent is the head of a chain of 150,000 (12 MB):
    // climbed for each page, minutes of processor time
    // (adjuntadorAcotado bounds it).
    QTest::newRow("pages whose /Parent heads a chain of 150000") << PadresEnCadena(20000, 150000) << padre;

    // Plans of the largest paper, one image each decoded only to be
    // counted: A0 at 400 dots an inch (744 MB of pixels) and A1 at 600 (836
    // MB), from some 750 kB, and the first in ASCII85 (190 kB: its "z"
    // packs the deflater's runs of zeros); the same pixels from a stream
    // nested in two Flate filters, of a kilobyte, still stop at the limit of
    // one stage.
    QTest::newRow("plan, A0 at 400 dpi in colour") << Plano(13244, 18724, 400) << QString();
    QTest::newRow("plan, A1 at 600 dpi in colour") << Plano(14031, 19866, 600) << QString();
    QTest::newRow("plan, A0 at 400 dpi in colour, in ASCII85") << Plano(13244, 18724, 400, true) << QString();
    QTest::newRow("image of A0 at 400 dpi under two Flate filters")
        << PdfDePagina("", ContenidoPlano(),
                       "/Width 13244 /Height 18724 /ColorSpace /DeviceRGB /BitsPerComponent 8"
                       " /Filter [/FlateDecode /FlateDecode]",
                       ZlibDoble(QByteArray(MiB, '\xff'), 710, 10))
        << flujo;
}

// The checker refuses in a few seconds of processor time, holding little
// memory, a file that decodes without end, a page whose content (or any
// content its drawing reaches) it cannot decode or that is cut short to
// nothing, and a page tree too deep to walk, that reaches a node twice or
// whose /Parent leads out of it; the refusal is marked final
// ("definitiu" on the second line) so that no other reader overrules it.
// What is readable stays accepted, a plan of the largest paper too.
void TestRuntimeJava::adjuntadorAcotado()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, motivo);
    const QString fichero = j_ + "/pdf_Memoria.pdf";
    Escribir(fichero, pdf);
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    // The system ends a run that goes on decoding or climbing far beyond
    // what any row takes.
    const TMedida m = MedirAdjuntador(j_, {resultado, fichero, fichero}, 120 * kFactorLentitud);
    QVERIFY2(m.acabado, "still running after ten minutes");
    QVERIFY2(m.codigo == 0, qPrintable(QString("exit %1 after %2 ms of processor time").arg(m.codigo).arg(m.procesadorMs)));
    // Decoding a terabyte took the program's five minutes: every row here
    // takes a few seconds at most; a /Parent climbed for each page took as
    // long, and the walk of the tree takes each node once.
    const qint64 limite = QByteArray(QTest::currentDataTag()).startsWith("pages whose /Parent heads a chain") ? 10000 : 30000;
    QVERIFY2(m.procesadorMs < limite * kFactorLentitud, qPrintable(QString("%1 ms of processor time").arg(m.procesadorMs)));
    if (kMemoriaMedible)
        QVERIFY2(m.memoriaKb < 256 * 1024, qPrintable(QString("%1 kB").arg(m.memoriaKb)));
    if (motivo.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(resultado + ".txt"), qPrintable(QString::fromUtf8(Leer(resultado + ".txt"))));
        QVERIFY(Leer(resultado).contains("pàgines: 1"));
    } else {
        QVERIFY(!QFileInfo::exists(resultado));
        QCOMPARE(QString::fromUtf8(Leer(resultado + ".txt")), motivo + "\ndefinitiu\n");
    }
}

void TestRuntimeJava::adjuntadorArbol_data()
{
    using namespace PdfsHostiles;
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("motivo"); // how the reason begins; empty: accepted
    QTest::addColumn<bool>("definitivo");
    QTest::addColumn<int>("paginas"); // when accepted
    const QString repetida = QStringLiteral("L'arbre de pàgines del fitxer PDF llista la mateixa pàgina més d'una vegada.");
    const QString nodo = QStringLiteral("L'arbre de pàgines del fitxer PDF arriba més d'una vegada al mateix node.");
    const QString malmes = QStringLiteral("El fitxer PDF està malmès: ");
    // A page listed again is one page more for each reference, as every
    // reader shows it: refused, but not for good. A node listed again
    // multiplies the pages below it: for good.
    QTest::newRow("page listed twice") << ArbolRepetido(1, 2) << repetida << false << 0;
    QTest::newRow("page listed 100000 times") << ArbolRepetido(1, 100000) << repetida << false << 0;
    QTest::newRow("node listed twice") << ArbolRepetido(2, 2) << nodo << true << 0;
    // The same page listed by two nodes, its /Parent the one or the other.
    const auto dosNodos = [](int padre, const QByteArray& datos) {
        return PdfDeObjetos({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            "<< /Type /Pages /Kids [5 0 R] /Count 1 /Parent 2 0 R >>",
            "<< /Type /Pages /Kids [5 0 R] /Count 1 /Parent 2 0 R >>",
            "<< /Type /Page /Parent " + QByteArray::number(padre) + " 0 R /MediaBox [0 0 400 400] /Contents 6 0 R >>",
            Flujo("/Filter /FlateDecode", datos),
        });
    };
    const QByteArray dibujo = qCompress(QByteArray("0 0 m 100 100 l S")).mid(4);
    QTest::newRow("page listed by two nodes, the second its parent") << dosNodos(4, dibujo) << repetida << false << 0;
    QTest::newRow("page listed by two nodes, its parent above both") << dosNodos(2, dibujo) << repetida << false << 0;
    QTest::newRow("page listed by two nodes, content garbage under Flate")
        << dosNodos(3, "no es zlib") << "La pàgina 1 del fitxer PDF té un contingut que no es pot descodificar." << true
        << 0;
    // A root that says another number of pages than its tree holds: one
    // reader shows none, another as many as it says.
    const auto cuenta = [](const QByteArray& entrada) {
        return PdfDeObjetos({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] " + entrada + " >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R >>",
            Flujo("", "0 0 m 100 100 l S"),
        });
    };
    QTest::newRow("/Count 1000000 over one page")
        << cuenta("/Count 1000000") << "L'arbre de pàgines del fitxer PDF diu que té 1000000 pàgines, però en té 1."
        << false << 0;
    QTest::newRow("/Count -5") << cuenta("/Count -5")
                               << "L'arbre de pàgines del fitxer PDF diu que té -5 pàgines, però en té 1." << false << 0;
    QTest::newRow("/Count 0") << cuenta("/Count 0")
                              << "L'arbre de pàgines del fitxer PDF diu que té 0 pàgines, però en té 1." << false << 0;
    QTest::newRow("no /Count") << cuenta("") << "L'arbre de pàgines del fitxer PDF no diu quantes pàgines té." << false
                               << 0;
    QTest::newRow("/Count 1") << cuenta("/Count 1") << QString() << false << 1;
    // What libqpdf says of a file is outside text: a name the file chose,
    // decoded, is no line of the verdict, nor anything but one line.
    const auto clave = [](const QByteArray& nombre) {
        return PdfDeObjetos({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R " + nombre + " 1 " + nombre + " 2 >>",
            Flujo("", "0 0 m 100 100 l S"),
        });
    };
    QTest::newRow("key repeated, named with line ends and \"definitiu\"")
        << clave("/X#0Adefinitiu#0A") << malmes << false << 0;
    QTest::newRow("key repeated, named with control characters")
        << clave("/X#0D#09#1B#7F#C2#85#E2#80#A8#E2#80#AEdefinitiu") << malmes << false << 0;
    QTest::newRow("key repeated, named with 3000 letters") << clave("/" + QByteArray(3000, 'a')) << malmes << false << 0;
    // A damaged cross-reference is told as such, though the tree it
    // leaves lists a page twice.
    const QString corpus = qEnvironmentVariable("ZOVAN_SHARED_DIR") + "/corpus/pdf-qpdf/qtest/";
    for (const char* nombre : {"xref-compressed-in-compressed.pdf", "duplicate-page-inherited.pdf"}) {
        QFile f(corpus + nombre);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QTest::addRow("corpus: %s", nombre)
            << bytes << (QByteArray(nombre).startsWith("xref") ? malmes : repetida) << false << 0;
    }
}

// The page tree as its structure has it: a page listed again and a root
// whose /Count says another number of pages are refused, but not for good;
// a node reached twice is. The reason is one line of text, whatever the
// file holds: only the checker writes the line that makes a refusal final.
void TestRuntimeJava::adjuntadorArbol()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QString, motivo);
    QFETCH(bool, definitivo);
    QFETCH(int, paginas);
    if (pdf.isEmpty())
        QSKIP("the public corpus is not at hand");
    const QString fichero = j_ + "/pdf_Memoria.pdf";
    Escribir(fichero, pdf);
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    const TMedida m = MedirAdjuntador(j_, {resultado, fichero, fichero}, 120 * kFactorLentitud);
    QVERIFY2(m.acabado && m.codigo == 0, qPrintable(QString("exit %1").arg(m.codigo)));
    QVERIFY2(m.procesadorMs < 30000 * kFactorLentitud, qPrintable(QString("%1 ms of processor time").arg(m.procesadorMs)));
    if (motivo.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(resultado + ".txt"), qPrintable(QString::fromUtf8(Leer(resultado + ".txt"))));
        QVERIFY(Leer(resultado).contains(QString("pàgines: %1").arg(paginas).toUtf8()));
        return;
    }
    QVERIFY(!QFileInfo::exists(resultado));
    const QString texto = QString::fromUtf8(Leer(resultado + ".txt"));
    const QStringList lineas = texto.split('\n');
    QCOMPARE(lineas.size(), definitivo ? 3 : 2);
    QVERIFY2(lineas[0].startsWith(motivo), qPrintable(texto));
    QVERIFY2(lineas[0].size() <= 300, qPrintable(QString::number(lineas[0].size())));
    for (const QChar c : lineas[0])
        QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
                     && c.category() != QChar::Separator_Line && c.category() != QChar::Separator_Paragraph,
                 qPrintable(QString("U+%1 in %2").arg(c.unicode(), 4, 16, QChar('0')).arg(texto)));
    QCOMPARE(lineas[1], definitivo ? QString("definitiu") : QString());
}

// A scanned report is accepted: 25 A4 pages of 600 dots an inch in colour,
// 2.6 GB of pixels from 3.4 MB of Flate data, which qpdf reads without a
// word. Every image is decoded, in little memory and a few seconds of
// processor time.
void TestRuntimeJava::adjuntadorEscaneo()
{
    const QByteArray pdf = PdfsHostiles::Escaneo(25);
    QVERIFY2(pdf.size() > 2 * PdfsHostiles::MiB && pdf.size() < 4 * PdfsHostiles::MiB,
             qPrintable(QString::number(pdf.size())));
    const QString fichero = j_ + "/pdf_Memoria.pdf";
    Escribir(fichero, pdf);
    QCOMPARE(Paginas(fichero), 25);
    QVERIFY(PdfCorrecto(fichero));
    const QString resultado = j_ + "/tmp_Memoria.pdf";
    const TMedida m = MedirAdjuntador(j_, {resultado, fichero, fichero});
    QVERIFY2(m.acabado, "still running after ten minutes");
    QCOMPARE(m.codigo, 0);
    qInfo("scan of %lld bytes: %lld ms of processor time, %lld ms, %lld kB at most", qint64(pdf.size()), m.procesadorMs,
          m.ms, qint64(m.memoriaKb));
    QVERIFY2(m.procesadorMs < 30000 * kFactorLentitud, qPrintable(QString("%1 ms of processor time").arg(m.procesadorMs)));
    if (kMemoriaMedible)
        QVERIFY2(m.memoriaKb < 256 * 1024, qPrintable(QString("%1 kB").arg(m.memoriaKb)));
    QVERIFY2(!QFileInfo::exists(resultado + ".txt"), qPrintable(QString::fromUtf8(Leer(resultado + ".txt"))));
    QVERIFY(Leer(resultado).contains("pàgines: 25"));
}

// The public corpus's PDFs that qpdf checks without a word are not refused
// for good: the limits and the reading of the pages' content leave every
// sound file alone. One file in four, in name order, keeps the time within
// reason on a loaded machine.
void TestRuntimeJava::adjuntadorCorpus()
{
    const QDir dir(qEnvironmentVariable("ZOVAN_SHARED_DIR") + "/corpus/pdf-qpdf/qtest");
    ZOVAN_REQUIERE_CORPUS(dir);
    const QStringList todos = dir.entryList({"*.pdf"}, QDir::Files, QDir::Name);
    QStringList muestra;
    for (qsizetype i = 0; i < todos.size(); i += 4)
        muestra << todos[i];
    // Runs n programs four at a time, each started by `iniciar`; true for
    // each that ended with 0.
    const auto ejecutar = [](qsizetype n, const std::function<void(QProcess&, qsizetype)>& iniciar) {
        QList<bool> r;
        for (qsizetype inicio = 0; inicio < n; inicio += 4) {
            QList<QProcess*> procesos;
            for (qsizetype k = inicio; k < qMin(inicio + 4, n); ++k) {
                procesos << new QProcess;
                iniciar(*procesos.last(), k);
            }
            for (QProcess* p : procesos) {
                const bool fin = p->waitForFinished(EsperaMaximaMs);
                r << (fin && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0);
                delete p;
            }
        }
        return r;
    };
    const QList<bool> limpios = ejecutar(muestra.size(), [&](QProcess& p, qsizetype k) {
        Oraculo::Iniciar(p, "qpdf", {"--check", dir.filePath(muestra[k])});
    });
    QStringList sanos;
    for (qsizetype i = 0; i < muestra.size(); ++i)
        if (limpios[i])
            sanos << muestra[i];
    QVERIFY2(sanos.size() > 40, qPrintable(QString::number(sanos.size())));

    const QList<bool> terminados = ejecutar(sanos.size(), [&](QProcess& p, qsizetype k) {
        const QString res = j_ + "/tmp_" + QString::number(k);
        p.start(Runtime(), {"-Xmx384M", "cat.zovan.adjuntador.Adjuntador", res, dir.filePath(sanos[k]), res + ".pdf"});
    });
    int aceptados = 0;
    QStringList definitivos;
    for (qsizetype k = 0; k < sanos.size(); ++k) {
        QVERIFY2(terminados[k], qPrintable(sanos[k]));
        const QString res = j_ + "/tmp_" + QString::number(k);
        if (QFileInfo(res).size() > 0)
            ++aceptados;
        const QString rechazo = QString::fromUtf8(Leer(res + ".txt"));
        if (rechazo.contains("\ndefinitiu"))
            definitivos << sanos[k] + ": " + rechazo.section('\n', 0, 0);
    }
    QVERIFY2(definitivos.isEmpty(), qPrintable(definitivos.join('\n')));
    QVERIFY2(aceptados > sanos.size() * 9 / 10, qPrintable(QString("%1 of %2").arg(aceptados).arg(sanos.size())));
}

void TestRuntimeJava::limiteMemoria_data()
{
    using namespace PdfsHostiles;
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QString>("monton");
    QTest::newRow("object stream of 600 MB, heap of 64 MB")
        << PdfConFlujoDeObjetos("/Filter /FlateDecode",
                                ZlibDePiezas({{"7 0 << /Nota (sense fi) >>", 1}, {QByteArray(MiB, ' '), 600}}))
        << "-Xmx64M";
    QTest::newRow("content of 200 MB under DCT, heap of 64 MB")
        << PdfDePagina("/Filter [/FlateDecode /DCTDecode]", ZlibDePiezas({{QByteArray(MiB, '\0'), 200}})) << "-Xmx64M";
}

// The runtime takes no more memory than its heap option allows, plus room
// for its own code: a file that needs more fails with the Catalan message,
// where the checker's caller reads its reasons, and the refusal is final
// (no other reader may overrule it). Here an object stream that libqpdf
// holds whole, and a page's content that the JPEG decoder gathers whole.
void TestRuntimeJava::limiteMemoria()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's operator new reports the exhaustion and aborts
    // instead of throwing std::bad_alloc: the tool's own message cannot be
    // reached in this build.
    QSKIP("AddressSanitizer aborts on exhausted memory instead of throwing");
#endif
    QFETCH(QByteArray, pdf);
    QFETCH(QString, monton);
    QVERIFY(pdf.size() < 2 * 1024 * 1024);
    const QString fichero = j_ + "/Memoria.pdf";
    Escribir(fichero, pdf);

    const QString resultado = j_ + "/tmp_Memoria.pdf";
    QProcess p;
    p.setWorkingDirectory(j_);
    p.start(Runtime(), {"-Djava.ext.dirs=" + j_, monton, "-cp", ".;Adjuntador2.jar;", "cat.zovan.adjuntador.Adjuntador",
                        resultado, fichero, j_ + "/pdf_Memoria.pdf"});
    QVERIFY(p.waitForFinished(EsperaMaximaMs));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(resultado));
    const QString texto = QString::fromUtf8(Leer(resultado + ".txt"));
    // The heap and the runtime's room, unless the process was given less.
    QVERIFY2(texto.startsWith(QStringLiteral("L'eina ha superat el límit de memòria de ")), qPrintable(texto));
    QVERIFY2(texto.endsWith(QStringLiteral(" MB i no ha pogut acabar.\ndefinitiu\n")), qPrintable(texto));
}

// A code put into the templates is text: "#pagina#-#total#" in it is
// printed as it is, while the template's own markers give the page and the
// last page. The copies are made by the program's own code, the PDF by the
// real tool, and read back by pdftotext.
void TestRuntimeJava::cabecerasPiesCodigoConMarcas()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR") + "/java/";
    const QString codigo = QStringLiteral("ZOVAN #pagina#-#total#");
    const QStringList copias = CopiasCabecerasPies();
    const QStringList fuentes = PlantillasCabecerasPies();
    for (int i = 0; i < 3; ++i)
        Escribir(j_ + "/" + copias[i], CopiaPlantillaCabecerasPies(Leer(app + fuentes[i]), codigo));
    const QString t = j_ + "/temporals/";
    for (int i = 0; i < 5; ++i)
        PdfDePagina(t + QStringLiteral("Atemp0%1.pdf").arg(i), i);
    QCOMPARE(Ejecutar(j_, "PdfMerge", {j_ + "/temporals", t + "AtempTotal.pdf"}).codigo, 0);
    const QString salida = j_ + "/A.pdf";
    const TSalida s = Ejecutar(j_, "PostProcesoCabsPies",
                               {"", "", "", "", copias[0], copias[1], copias[2], "2.5", "1", "0", t + "AtempTotal.pdf",
                                salida, "/usr/share/fonts/"});
    QCOMPARE(s.codigo, 0);
    QVERIFY(PdfCorrecto(salida));
    for (int p = 1; p <= 5; ++p) {
        const QString texto = Texto(salida, p);
        QVERIFY2(texto.count("ZOVAN #pagina#-#total#") == 2, qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Pàgina %1 de 5").arg(p)), qPrintable(texto));
        QVERIFY2(!texto.contains(QRegularExpression("ZOVAN \\d+-\\d+")), qPrintable(texto));
    }
}

namespace {

// A tool of the page converter's library, in its folder, with its traces.
TMedida MedirHerramienta(const QString& carpeta, const QString& clase, const QStringList& argumentos, int limiteMs)
{
    return MedirRuntime(carpeta, ".;PaginaDOLVA.jar;XMLConv.jar", QFile::encodeName(clase), argumentos, limiteMs, true);
}

// Writes a PDF of one A4 page that reads "PAGINA 7", its content padded
// with blanks to exactly `tamano` bytes; the padding is written in pieces,
// so that this process never holds the file.
bool EscribirPdfDeTamano(const QString& ruta, qint64 tamano)
{
    // The PDF before and after its padding of `relleno` blanks.
    const auto piezas = [](qint64 relleno) {
        const QByteArray texto = "BT /F1 14 Tf 50 300 Td (PAGINA 7) Tj ET\n";
        QByteArray cabeza = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
        QList<qint64> posiciones;
        const QList<QByteArray> objetos{
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
            " /Resources << /Font << /F1 5 0 R >> >> >>",
        };
        for (qsizetype i = 0; i < objetos.size(); ++i) {
            posiciones << cabeza.size();
            cabeza += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
        }
        posiciones << cabeza.size();
        cabeza += "4 0 obj\n<< /Length " + QByteArray::number(texto.size() + relleno) + " >>\nstream\n" + texto;
        QByteArray cola = "\nendstream\nendobj\n";
        posiciones << cabeza.size() + relleno + cola.size();
        cola += "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n";
        const qint64 xref = cabeza.size() + relleno + cola.size();
        cola += "xref\n0 6\n0000000000 65535 f \n";
        for (const qint64 p : std::as_const(posiciones))
            cola += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
        cola += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return std::pair{cabeza, cola};
    };
    qint64 relleno = 0;
    for (int i = 0; i < 5; ++i) {
        const auto [cabeza, cola] = piezas(relleno);
        const qint64 falta = tamano - (cabeza.size() + relleno + cola.size());
        if (falta == 0)
            break;
        relleno += falta;
    }
    const auto [cabeza, cola] = piezas(relleno);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(cabeza) != cabeza.size())
        return false;
    const QByteArray blancos(1024 * 1024, ' ');
    for (qint64 resto = relleno; resto > 0; resto -= blancos.size())
        if (f.write(blancos.constData(), std::min<qint64>(resto, blancos.size())) < 0)
            return false;
    return f.write(cola) == cola.size() && f.size() == tamano;
}

} // namespace

void TestRuntimeJava::lecturasAcotadas_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<qint64>("limite"); // the size cap of the file
    QTest::addColumn<QString>("motivo"); // empty: the tool does its work
    const qint64 mb = 1024 * 1024;
    // The merger reads the second page PDF; the header-and-footer tool the
    // merged document.
    for (const auto& [clase, limite] : {std::pair{QStringLiteral("PdfMerge"), 32 * mb},
                                        std::pair{QStringLiteral("PostProcesoCabsPies"), 128 * mb}}) {
        const QString mida = QString::number(limite / mb);
        QTest::addRow("%s, named pipe", qPrintable(clase)) << clase << "tuberia" << limite
                                                           << QString::fromUtf8("és una canonada amb nom");
        QTest::addRow("%s, link to /dev/zero", qPrintable(clase))
            << clase << "cero" << limite << QString::fromUtf8("és un dispositiu");
        QTest::addRow("%s, one byte past %s MB", qPrintable(clase), qPrintable(mida))
            << clase << "grande" << limite << QString::fromUtf8("és massa gran (més de %1 MB)").arg(mida);
        QTest::addRow("%s, exactly %s MB", qPrintable(clase), qPrintable(mida))
            << clase << "justo" << limite << QString();
    }
}

// The merger and the header-and-footer tool read their PDFs whole through
// the file reader: a pipe, a device or a file past the size cap in place of
// a PDF is refused at once, with little memory held, with a message naming
// the file where the program reads the tool's reasons; a file of exactly
// the cap is still taken.
void TestRuntimeJava::lecturasAcotadas()
{
    QFETCH(QString, clase);
    QFETCH(QString, caso);
    QFETCH(qint64, limite);
    QFETCH(QString, motivo);
    const QString t = j_ + "/temporals/";
    const bool fusion = clase == QLatin1String("PdfMerge");
    const QString total = t + "AtempTotal.pdf";
    const QString salida = j_ + "/A.pdf";
    QString hostil = fusion ? t + "Atemp01.pdf" : total;
    if (fusion)
        PdfDePagina(t + "Atemp00.pdf", 0);
    else
        for (const QString c : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
            Escribir(j_ + "/" + c, "<capsipeus><capcalera><dreta>ZOVAN 1</dreta></capcalera></capsipeus>");

    if (caso == "tuberia") {
        QCOMPARE(::mkfifo(QFile::encodeName(hostil).constData(), 0600), 0);
    } else if (caso == "cero") {
        QVERIFY(QFile::link("/dev/zero", hostil));
    } else if (caso == "grande") {
        QFile f(hostil);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(limite + 1)); // sparse
    } else {
        QVERIFY(EscribirPdfDeTamano(hostil, limite));
        QCOMPARE(QFileInfo(hostil).size(), limite);
    }

    const QStringList argumentos = fusion ? QStringList{j_ + "/temporals", total}
                                          : QStringList{"", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5",
                                                        "1", "0", total, salida, "/usr/share/fonts/"};
    // What the tool holds when it fails before reading anything (no page,
    // no document): the measure below counts this process's own peak as
    // well, which the new process inherits.
    const QStringList sinNada = fusion ? QStringList{j_, j_ + "/NadatempTotal.pdf"}
                                       : QStringList{"", "", "", "", "ini_t.xtf", "par_t.xtf", "imp_t.xtf", "2.5", "1",
                                                     "0", t + "NotempTotal.pdf", salida, "/usr/share/fonts/"};
    const TMedida base = MedirHerramienta(j_, clase, sinNada, 120000);
    QCOMPARE(base.codigo, 1);
    QFile::remove(salida + ".txt");
    // A pipe waited on until the program's limit, a device read without
    // end: a generous bound for a loaded machine, far below either.
    const TMedida m = MedirHerramienta(j_, clase, argumentos, 120000);
    QVERIFY2(m.acabado, qPrintable(QString("still running after %1 ms").arg(m.ms)));

    if (motivo.isEmpty()) {
        QVERIFY2(m.codigo == 0, qPrintable(m.error));
        const QString pdf = fusion ? total : salida;
        QVERIFY(PdfCorrecto(pdf));
        QCOMPARE(Paginas(pdf), fusion ? 2 : 1);
        const QString texto = Texto(pdf);
        QVERIFY2(texto.contains("PAGINA 7"), qPrintable(texto));
        if (!fusion)
            QVERIFY2(texto.contains("ZOVAN 1"), qPrintable(texto));
        return;
    }
    QCOMPARE(m.codigo, 1);
    // Nothing of the file was held.
    QVERIFY2(m.memoriaKb < base.memoriaKb + 32 * 1024,
             qPrintable(QString("%1 kB, %2 kB failing before any read").arg(m.memoriaKb).arg(base.memoriaKb)));
    const QString esperado = (fusion ? QString::fromUtf8("No s'ha pogut llegir la pàgina '%1': ")
                                     : QString::fromUtf8("No s'ha pogut llegir el document '%1': "))
                                 .arg(hostil)
        + motivo;
    const QString texto = fusion ? m.error : QString::fromUtf8(Leer(salida + ".txt"));
    QVERIFY2(texto.contains(esperado), qPrintable(texto));
    QVERIFY(!QFileInfo::exists(fusion ? total : salida));
    if (!fusion) {
        const QStringList restos = QDir(j_).entryList({".A.pdf*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(restos.isEmpty(), qPrintable(restos.join(' ')));
    }
}

// A page PDF with form fields keeps them in the total, their values shown
// as qpdf's own page merge shows them.
void TestRuntimeJava::fusionFormulario()
{
    const QDir corpus(qEnvironmentVariable("ZOVAN_SHARED_DIR") + "/corpus/pdf-qpdf/qtest");
    ZOVAN_REQUIERE_CORPUS(corpus);
    const QString t = j_ + "/temporals/";
    PdfDePagina(t + "Atemp00.pdf", 0);
    QVERIFY(QFile::copy(corpus.filePath("form-document-defaults.pdf"), t + "Atemp01.pdf"));
    const TSalida s = Ejecutar(j_, "PdfMerge", {j_ + "/temporals", t + "AtempTotal.pdf"});
    QVERIFY2(s.codigo == 0, qPrintable(s.error));
    QVERIFY(PdfCorrecto(t + "AtempTotal.pdf"));
    bool ok = false;
    Oraculo::Ejecutar("qpdf", {"--empty", "--pages", t + "Atemp00.pdf", t + "Atemp01.pdf", "--", j_ + "/ref.pdf"}, {},
                      &ok);
    QVERIFY(ok);
    QCOMPARE(Paginas(t + "AtempTotal.pdf"), Paginas(j_ + "/ref.pdf"));
    const QString texto = Texto(t + "AtempTotal.pdf");
    QVERIFY2(texto.contains("r1-a"), qPrintable(texto));
    QCOMPARE(texto, Texto(j_ + "/ref.pdf"));
}

QTEST_MAIN(TestRuntimeJava)
#include "tst_RuntimeJava.moc"
