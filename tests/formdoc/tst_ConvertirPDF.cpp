// The PDF of an e-forms document through the outside tools: the command
// lines, the page files and the command document the tools get, the
// template copies with the code, the replies and error files read back, and
// the work folder left empty on every path. The tools are scripted here,
// except in the last case, which runs the program folder's own runtime.

#include "FakePrompter.h"
#include "UComApp.h"
#include "UConvertirPDF.h"
#include "UEjecutar.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"
#include "UPlataforma.h"
#include "UXMLKORVIS.h"
#include "common/NombresUsuario.h"
#include "common/Oraculo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// What the scripted header tool leaves: a PDF of one empty page, as the
// program's own reader must find it before it takes it for the annex.
const QByteArray& PdfFinal()
{
    static const QByteArray pdf = [] {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        {
            QPdfWriter w(&b);
            QPainter p(&w);
            p.drawText(QPointF(100, 100), QStringLiteral("final"));
        }
        return bytes;
    }();
    return pdf;
}

class TMemoriaFija : public TMemoriaFisica {
public:
    std::optional<quint64> total;
    std::optional<quint64> Total() const override { return total; }
};

// The three tools, scripted: each call is recorded with what the tool found.
class THerramientas : public TEjecutor {
public:
    struct TLlamada {
        QString programa;
        QStringList args;
        QString carpeta;
        bool oculto = false;
    };
    QList<TLlamada> llamadas;
    QStringList paginas;              // the converter's inFile list
    QList<QByteArray> textosPaginas;  // and the files' bytes
    QMap<QString, QByteArray> copias; // template copies seen by the last tool

    bool iniciar = true;
    QString estado = "0", codigo, descripcion;
    bool borrarRespuesta = false;
    bool carpetaRespuesta = false; // a folder where the reply should be
    QByteArray textoError;
    int salidaFinal = 0;
    bool escribirSalida = true;   // false: the header tool ends well without writing
    bool fusionColgada = false;   // the merger never ends
    int salidaConversor = 0;      // the converter's exit status (its reply as set above)
    int salidaFusion = 0;         // the merger's: other than 0, it writes no total
    bool salidaCortada = false;   // the header tool ends well with its output cut short
    QString trabajo;              // the folder of the command document
    QFileDevice::Permissions permisosTrabajo;

    Resultado EjecutarYEsperar(const QString& programa, const QStringList& args, const QString& carpeta, bool oculto,
                               const std::function<void()>& esperando) override
    {
        if (!iniciar)
            return {};
        esperando();
        llamadas.append({programa, args, carpeta, oculto});
        const QString clase = args.value(4);
        if (clase == "pdfConv") {
            trabajo = QFileInfo(args.value(5)).absolutePath();
            permisosTrabajo = QFileInfo(trabajo).permissions();
            const auto com = LoadComApp(args.value(5));
            const TXMLInFilesType in = com->GetcomApp().workPaths().inFiles();
            for (int i = 0; i < in.Count(); ++i) {
                paginas << in.Get(i);
                textosPaginas << Leer(in.Get(i));
                QString pdf = in.Get(i);
                pdf.replace(".xml", ".pdf");
                Escribir(pdf, "%PDF");
            }
            if (borrarRespuesta || carpetaRespuesta) {
                QFile::remove(args.value(5));
                if (carpetaRespuesta)
                    QDir().mkdir(args.value(5));
            } else {
                const TXMLResponseType r = com->GetcomApp().response();
                r.Setstate(estado);
                r.error().Setcode(codigo);
                r.error().Setdescription(descripcion);
                SaveComApp(com->GetcomApp(), args.value(5));
            }
        } else if (clase.endsWith("PdfMerge")) {
            while (fusionColgada) {
                QThread::msleep(10);
                esperando();
            }
            if (salidaFusion != 0)
                return {true, salidaFusion, false};
            Escribir(args.value(6), "%PDF total");
        } else if (clase.endsWith("PostProcesoCabsPies")) {
            for (int i = 9; i <= 11; ++i)
                copias[QFileInfo(args.value(i)).fileName()] = Leer(args.value(i));
            if (!textoError.isEmpty())
                Escribir(args.value(16) + ".txt", textoError);
            else if (salidaFinal == 0 && escribirSalida)
                Escribir(args.value(16), salidaCortada ? PdfFinal().left(PdfFinal().size() / 2) : PdfFinal());
            return {true, salidaFinal, false};
        }
        return {true, salidaConversor, false};
    }
};

// A document of n pages, each a small `korvi`.
std::unique_ptr<TXMLKORVIS> Documento(int n)
{
    auto d = std::make_unique<TXMLKORVIS>();
    for (int i = 0; i < n; ++i)
        d->AnadirDocumento(QStringLiteral("<korvi><name>p%1</name><html><body><p>Pàgina %1 €</p></body></html></korvi>").arg(i));
    return d;
}

// A figure of this process's /proc/self/status ("VmRSS:", "VmHWM:"), in
// bytes; -1 when it cannot be read.
qint64 MemoriaProceso(const QByteArray& campo)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo))
            return l.mid(campo.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

const QByteArray Plantilla = "<capsipeus>\n<capcalera><dreta>#codigoDOLVA#</dreta></capcalera>\n"
                             "<peu><esquerra>#codigoDOLVA# - #codigoDOLVA#</esquerra></peu>\n</capsipeus>\n";

} // namespace

class TestConvertirPDF : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nombres();
    void memoria_data();
    void memoria();
    void copiaPlantilla();
    void lineasDeOrdenes_data();
    void lineasDeOrdenes();
    void respuestas_data();
    void respuestas();
    void textoDeErrorAlLimite_data();
    void textoDeErrorAlLimite();
    void conLasHerramientasReales();
    void limpiezaAlArrancar();
    void bloqueoDeCarpeta_data();
    void bloqueoDeCarpeta();

private:
    QStringList Restos() const;

    QScopedPointer<QTemporaryDir> dir_;
    QString j_;
    QString salida_;
    TFakePrompter prompter_;
    TMemoriaFija memoria_;
    THerramientas herramientas_;
};

void TestConvertirPDF::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarMemoriaFisica(&memoria_);
}

void TestConvertirPDF::init()
{
    dir_.reset(new QTemporaryDir);
    j_ = dir_->path() + "/java";
    QVERIFY(QDir().mkpath(j_ + "/temporals"));
    QVERIFY(QDir().mkpath(dir_->path() + "/PDF"));
    for (const QString& t : PlantillasCabecerasPies())
        Escribir(j_ + "/" + t, Plantilla);
    Escribir(j_ + "/xml_borrador.xtf", "<capsipeus/>");
    salida_ = dir_->path() + "/PDF/Esborrany_Acme.pdf";
    prompter_.Reiniciar();
    memoria_.total = quint64(2) << 30;
    herramientas_ = THerramientas();
    FijarEjecutor(&herramientas_);
}

void TestConvertirPDF::cleanup()
{
    FijarEjecutor(nullptr);
}

// What stays in the tools' folders besides the shipped templates.
QStringList TestConvertirPDF::Restos() const
{
    QStringList r = QDir(j_ + "/temporals").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& f : QDir(j_).entryList(QDir::Files | QDir::Hidden))
        if (!f.startsWith("xml_"))
            r << f;
    return r;
}

void TestConvertirPDF::nombres()
{
    QCOMPARE(BaseSalidaPDF("/x/PDF/Esborrany_Acme.pdf"), QString("Esborrany_Acme"));
    QCOMPARE(BaseSalidaPDF("/x/PDF/a.b.pdf"), QString("a"));
    QCOMPARE(BaseSalidaPDF("/x.y/PDF/sense"), QString("sense"));
    QCOMPARE(NumeroPaginaPDF(0), QString("00"));
    QCOMPARE(NumeroPaginaPDF(9), QString("09"));
    QCOMPARE(NumeroPaginaPDF(10), QString("10"));
    QCOMPARE(NumeroPaginaPDF(123), QString("123"));
}

void TestConvertirPDF::memoria_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("opcion");
    QTest::newRow("256 MB") << qint64(256) * 1024 * 1024 << "-Xmx256M";
    QTest::newRow("casi 384 MB") << qint64(384) * 1024 * 1024 - 1 << "-Xmx383M";
    QTest::newRow("384 MB") << qint64(384) * 1024 * 1024 << "-Xmx384M";
    QTest::newRow("2 GB") << qint64(2) * 1024 * 1024 * 1024 << "-Xmx384M";
    QTest::newRow("desconocida") << qint64(-1) << "-Xmx64M";
}

void TestConvertirPDF::memoria()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, opcion);
    memoria_.total = bytes < 0 ? std::nullopt : std::optional<quint64>(quint64(bytes));
    QCOMPARE(OpcionMemoriaJava(), opcion);
}

void TestConvertirPDF::copiaPlantilla()
{
    QCOMPARE(CopiaPlantillaCabecerasPies("a #codigoDOLVA#\nb\r\n#codigoDOLVA##codigoDOLVA#\n", "ZOVAN 123"),
             QByteArray("a ZOVAN 123\r\nb\r\nZOVAN 123ZOVAN 123\r\n"));
    QCOMPARE(CopiaPlantillaCabecerasPies("x#codigoDOLVA#y", QString()), QByteArray("xy\r\n"));
    QCOMPARE(CopiaPlantillaCabecerasPies("#CODIGODOLVA#", "1"), QByteArray("#CODIGODOLVA#\r\n"));
    // The templates are XML: a code is written as text.
    QCOMPARE(CopiaPlantillaCabecerasPies("<d>#codigoDOLVA#</d>", "ZOVAN A&B<1>"),
             QByteArray("<d>ZOVAN A&amp;B&lt;1&gt;</d>\r\n"));
}

void TestConvertirPDF::lineasDeOrdenes_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::newRow("borrador") << QString();
    QTest::newRow("final") << QString("ZOVAN 123");
}

// Twelve pages: the page files temp00 to temp11 listed in order, then the
// three tools with their command lines, hidden, in the tools' folder; the
// template copies carry the code; nothing is left behind.
void TestConvertirPDF::lineasDeOrdenes()
{
    QFETCH(QString, codigo);
    const bool borrador = codigo.isEmpty();
    const auto doc = Documento(12);
    doc->ConvertirPDF("/opt/rt/bin/java", j_ + "/", salida_, codigo);

    QCOMPARE(herramientas_.llamadas.size(), 3);
    // The generation's own folder, for its owner only, gone afterwards.
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(j_) + "/temporals/\\.zovan-anexo-[A-Za-z0-9]{6}$")
                 .match(herramientas_.trabajo)
                 .hasMatch(),
             qPrintable(herramientas_.trabajo));
    QCOMPARE(herramientas_.permisosTrabajo & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
    QVERIFY(!QFileInfo::exists(herramientas_.trabajo));
    const QString t = herramientas_.trabajo + "/";
    const QString com = t + "Esborrany_Acmecomunicacion.xml";
    const QStringList java{"-Djava.ext.dirs=" + j_, "-Xmx384M", "-cp"};
    const QString cpPagina = ".;PaginaDOLVA.jar;XMLConv.jar;iText-2.0.8.jar;ss_css2.jar";
    for (const auto& l : herramientas_.llamadas) {
        QCOMPARE(l.programa, QString("/opt/rt/bin/java"));
        QCOMPARE(l.carpeta, j_);
        QVERIFY(l.oculto);
    }
    const QStringList conversor = java
        + QStringList{".;pdfConv.jar;XMLConv.jar;iText-2.0.8.jar;ss_css2.jar;jdom.jar;xercesImpl.jar;xml-apis.jar;"
                      "saxpath.jar;jaxen-core.jar;jaxen-jdom.jar",
                      "pdfConv", com, "/usr/share/fonts/"};
    const QStringList fusion =
        java + QStringList{cpPagina, "es.dolva.pagina.PdfMerge", herramientas_.trabajo, t + "Esborrany_AcmetempTotal.pdf"};
    const QStringList cabeceras =
        java + QStringList{cpPagina, "es.dolva.pagina.PostProcesoCabsPies", borrador ? "xml_borrador.xtf" : "", "", "", "",
                           t + "ini_t.xtf", t + "par_t.xtf", t + "imp_t.xtf", "2.5", "1", "0", t + "Esborrany_AcmetempTotal.pdf",
                           t + "Esborrany_Acme.pdf", "/usr/share/fonts/"};
    QCOMPARE(herramientas_.llamadas[0].args, conversor);
    QCOMPARE(herramientas_.llamadas[1].args, fusion);
    QCOMPARE(herramientas_.llamadas[2].args, cabeceras);

    QCOMPARE(herramientas_.paginas.size(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(herramientas_.paginas[i], t + QStringLiteral("Esborrany_Acmetemp%1.xml").arg(i, 2, 10, QLatin1Char('0')));
        const QByteArray esperado = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<korvi><name>p"
            + QByteArray::number(i) + "</name><html><body><p>P\xe0gina " + QByteArray::number(i) + " \x80</p></body></html></korvi>\r\n";
        QCOMPARE(herramientas_.textosPaginas[i], esperado);
    }
    const QByteArray copia = "<capsipeus>\r\n<capcalera><dreta>" + codigo.toUtf8() + "</dreta></capcalera>\r\n<peu><esquerra>"
        + codigo.toUtf8() + " - " + codigo.toUtf8() + "</esquerra></peu>\r\n</capsipeus>\r\n";
    for (const char* c : {"ini_t.xtf", "par_t.xtf", "imp_t.xtf"})
        QCOMPARE(herramientas_.copias.value(QString::fromLatin1(c)), copia);

    QVERIFY2(Restos().isEmpty(), qPrintable(Restos().join(' ')));
    QCOMPARE(Leer(salida_), PdfFinal());
    QVERIFY(prompter_.mensajes.isEmpty());
}

void TestConvertirPDF::respuestas_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje"); // empty: no failure
    QTest::newRow("bien") << "bien" << "";
    QTest::newRow("aviso") << "aviso" << "";
    QTest::newRow("error del conversor") << "error" << "Falta la plantilla X";
    QTest::newRow("estado vacio") << "vacio" << "El conversor de PDF no ha generat les pàgines.";
    // The reply the reader refuses: why, after what failed.
    QTest::newRow("sin respuesta") << "sin respuesta"
                                   << "No s'ha pogut llegir la resposta del conversor de PDF.\nNo s'ha pogut llegir el "
                                      "fitxer «Esborrany_Acmecomunicacion.xml»: el fitxer no existeix.";
    QTest::newRow("respuesta carpeta") << "respuesta carpeta"
                                       << "No s'ha pogut llegir la resposta del conversor de PDF.\nNo s'ha pogut llegir "
                                          "el fitxer «Esborrany_Acmecomunicacion.xml»: és una carpeta, no un fitxer.";
    QTest::newRow("fichero en uso") << "en uso" << "Comprovi que l'arxiu\n'%1'\nno estiga sent utilitzat.";
    QTest::newRow("otro error de cabeceras") << "txt" << "No existeix el document 'x'.";
    QTest::newRow("cabeceras sin palabra") << "mudo" << "No s'ha pogut generar el fitxer '%1'.";
    QTest::newRow("cabeceras sin fichero, bien acabadas") << "sin fichero" << "No s'ha pogut generar el fitxer '%1'.";
    QTest::newRow("fusion colgada") << "colgada" << "El programa extern no ha acabat en 1 segon i s'ha aturat.";
    // Each tool's exit is judged; one that could not write its file says
    // the system's reason in its status, told in the step's words.
    QTest::newRow("conversor, disc ple")
        << "conversor ple" << QString::fromUtf8("No s'han pogut convertir les pàgines de l'annex a PDF: el disc és ple.");
    QTest::newRow("conversor acaba malament amb resposta bona")
        << "conversor 1" << QString::fromUtf8("No s'han pogut convertir les pàgines de l'annex a PDF.");
    QTest::newRow("fusio, mida maxima")
        << "fusio mida" << QString::fromUtf8("No s'han pogut unir les pàgines de l'annex: el fitxer supera la mida "
                                             "màxima que el sistema permet.");
    QTest::newRow("fusio acaba malament") << "fusio 1" << QString::fromUtf8("No s'han pogut unir les pàgines de l'annex.");
    QTest::newRow("cabeceras, disc ple")
        << "cabeceras ple" << QString::fromUtf8("No s'han pogut afegir les capçaleres i els peus de pàgina a l'annex: el "
                                                "disc és ple.");
    QTest::newRow("cabeceras, disc ple sense paraula")
        << "cabeceras ple mudo" << QString::fromUtf8("No s'han pogut afegir les capçaleres i els peus de pàgina a "
                                                     "l'annex: el disc és ple.");
    // A tool that says it made a file it cut short: the program's own
    // reader does not open it, and it replaces nothing.
    QTest::newRow("cabeceras, PDF tallat") << "cortada" << QString::fromUtf8(
        "No s'ha pogut generar el fitxer '%1': l'eina de capçaleres i peus de pàgina n'ha deixat un PDF que no es pot llegir.");
    QTest::newRow("java no arranca") << "no arranca" << "Error ejecutando comando.";
}

// The converter's reply and the header tool's error file decide; a warning
// is shown and the PDF still made. Every temporary file and the error file
// are gone afterwards.
void TestConvertirPDF::respuestas()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    if (mensaje.contains("%1"))
        mensaje = mensaje.arg(salida_);
    if (caso == "aviso") {
        herramientas_.estado = "1";
        herramientas_.codigo = "0";
        herramientas_.descripcion = "Una imatge no s'ha inclòs.";
    } else if (caso == "error") {
        herramientas_.estado = "1";
        herramientas_.codigo = "7";
        herramientas_.descripcion = "Falta la plantilla X";
    } else if (caso == "vacio") {
        herramientas_.estado = "";
    } else if (caso == "sin respuesta") {
        herramientas_.borrarRespuesta = true;
    } else if (caso == "respuesta carpeta") {
        herramientas_.carpetaRespuesta = true;
    } else if (caso == "en uso") {
        herramientas_.textoError = "java.io.FileNotFoundException: El proceso no tiene acceso al archivo";
    } else if (caso == "txt") {
        herramientas_.textoError = "No existeix el document 'x'.";
    } else if (caso == "mudo") {
        herramientas_.salidaFinal = 1;
    } else if (caso == "no arranca") {
        herramientas_.iniciar = false;
    } else if (caso == "sin fichero") {
        herramientas_.escribirSalida = false;
    } else if (caso == "conversor ple") {
        herramientas_.estado = "1";
        herramientas_.codigo = "4";
        herramientas_.descripcion = "No s'ha pogut escriure el fitxer «x»: el disc és ple.";
        herramientas_.salidaConversor = EstadoSalidaEscritura(ENOSPC);
    } else if (caso == "conversor 1") {
        herramientas_.salidaConversor = 1;
    } else if (caso == "fusio mida") {
        herramientas_.salidaFusion = EstadoSalidaEscritura(EFBIG);
    } else if (caso == "fusio 1") {
        herramientas_.salidaFusion = 1;
    } else if (caso == "cabeceras ple") {
        herramientas_.textoError = "No s'ha pogut escriure el fitxer «x»: el disc és ple.";
        herramientas_.salidaFinal = EstadoSalidaEscritura(ENOSPC);
    } else if (caso == "cabeceras ple mudo") {
        herramientas_.salidaFinal = EstadoSalidaEscritura(ENOSPC);
    } else if (caso == "cortada") {
        herramientas_.salidaCortada = true;
    } else if (caso == "colgada") {
        herramientas_.fusionColgada = true;
        FijarLimiteEjecucion(std::chrono::seconds(1));
    }
    // An earlier PDF of that name.
    Escribir(salida_, "%PDF anterior");
    const auto doc = Documento(2);
    QString error;
    try {
        doc->ConvertirPDF("/opt/rt/bin/java", j_, salida_, "ZOVAN 1");
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    FijarLimiteEjecucion(std::chrono::milliseconds(0));
    QCOMPARE(error, mensaje);
    if (caso == "aviso") {
        QCOMPARE(prompter_.Textos(), QStringList{"Una imatge no s'ha inclòs."});
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
    } else {
        QVERIFY(prompter_.mensajes.isEmpty());
    }
    // Only a PDF this run made replaces the earlier one; on failure the
    // earlier one is whole.
    QCOMPARE(Leer(salida_), mensaje.isEmpty() ? PdfFinal() : QByteArray("%PDF anterior"));
    QCOMPARE(QDir(dir_->path() + "/PDF").entryList(QDir::Files | QDir::Hidden), QStringList{"Esborrany_Acme.pdf"});
    QVERIFY2(Restos().isEmpty(), qPrintable(Restos().join(' ')));
}

// The header-and-footer tool's error text at its cap: exactly 1 MB is
// told as it is; one byte more is not read at all, and the message says
// why. Either way the process's peak memory, sampled after the run, stays
// within a few times the cap of what it held before.
void TestConvertirPDF::textoDeErrorAlLimite_data()
{
    QTest::addColumn<qint64>("tamano");
    QTest::newRow("1 MB") << kTamanoMaximoTextoError;
    QTest::newRow("1 MB + 1") << kTamanoMaximoTextoError + 1;
}

void TestConvertirPDF::textoDeErrorAlLimite()
{
    QFETCH(qint64, tamano);
    QCOMPARE(kTamanoMaximoTextoError, qint64(1) << 20);
    const QByteArray linea = "java.lang.IllegalStateException: la plantilla no es pot llegir\n";
    QByteArray texto = linea.repeated(tamano / linea.size() + 1);
    texto.truncate(tamano);
    herramientas_.textoError = texto;
    Escribir(salida_, "%PDF anterior");
    const auto doc = Documento(2);
    // The peak is counted from here.
    {
        QFile reinicio("/proc/self/clear_refs");
        QVERIFY(reinicio.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(reinicio.write("5"), qint64(1));
    }
    const qint64 antes = MemoriaProceso("VmRSS:");
    QString error;
    try {
        doc->ConvertirPDF("/opt/rt/bin/java", j_, salida_, "ZOVAN 1");
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    const qint64 pico = MemoriaProceso("VmHWM:");
    QVERIFY(antes > 0 && pico > 0);
    if (tamano <= kTamanoMaximoTextoError)
        QVERIFY2(error == QString::fromUtf8(texto), qPrintable(error.left(200)));
    else
        QCOMPARE(error, QString::fromUtf8("No s'ha pogut generar el fitxer '%1'.\nL'eina de capçaleres i peus de pàgina "
                                          "ha deixat un missatge d'error massa gran per llegir-lo (més d'1 MB).")
                            .arg(salida_));
    qInfo("peak %lld kB over the %lld kB held before", (pico - antes) / 1024, antes / 1024);
    QVERIFY2(pico - antes <= 12 * kTamanoMaximoTextoError,
             qPrintable(QStringLiteral("peak %1 kB over what was held before").arg((pico - antes) / 1024)));
    QCOMPARE(Leer(salida_), QByteArray("%PDF anterior"));
    QVERIFY2(Restos().isEmpty(), qPrintable(Restos().join(' ')));
}

// The program folder's own tools make a PDF that qpdf accepts, with the
// pages in order and the code in the headers and footers.
void TestConvertirPDF::conLasHerramientasReales()
{
    ZOVAN_REQUIERE_ORACULOS("qpdf", "pdfinfo", "pdftotext");
    FijarEjecutor(nullptr);
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    const QStringList plantillas = PlantillasCabecerasPies() << "xml_borrador.xtf";
    for (const QString& t : plantillas) {
        QFile::remove(j_ + "/" + t);
        QVERIFY(QFile::copy(app + "/java/" + t, j_ + "/" + t));
    }
    const QString salida = dir_->path() + "/PDF/Acme.pdf";
    // The user's own files in the PDF folder, whatever their names, stay.
    for (const QString& n : NombresDelUsuario())
        Escribir(dir_->path() + "/PDF/" + n, n.toUtf8());
    Documento(2)->ConvertirPDF(app + "/runtime/bin/java", j_, salida, "ZOVAN 42");
    QStringList enPDF = NombresDelUsuario() << "Acme.pdf";
    enPDF.sort();
    QStringList hay = QDir(dir_->path() + "/PDF").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    hay.sort();
    QCOMPARE(hay, enPDF);
    for (const QString& n : NombresDelUsuario())
        QCOMPARE(Leer(dir_->path() + "/PDF/" + n), n.toUtf8());
    bool ok = false;
    Oraculo::Ejecutar("qpdf", {"--check", salida}, {}, &ok);
    QVERIFY(ok);
    QVERIFY(QString::fromUtf8(Oraculo::Ejecutar("pdfinfo", {salida})).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString texto = QString::fromUtf8(Oraculo::Ejecutar("pdftotext", {"-layout", salida, "-"}));
    QVERIFY2(texto.indexOf("Pàgina 0 €") < texto.indexOf("Pàgina 1 €"), qPrintable(texto));
    QCOMPARE(texto.count("ZOVAN 42"), 4);
    QVERIFY2(Restos().isEmpty(), qPrintable(Restos().join(' ')));
}

// At start-up, what interrupted generations left goes: their folders,
// whose lock nobody holds any more. A generation still running, a folder
// without a lock that holds anything, entries that are not a generation's
// folder (loose files, links, other folders, template copies beside the
// templates: none of them the program's), and whatever a link points to are
// left alone.
void TestConvertirPDF::limpiezaAlArrancar()
{
    const QString t = j_ + "/temporals/";
    const auto Carpeta = [&](const QString& nombre) {
        QVERIFY(QDir().mkpath(t + nombre));
        Escribir(t + nombre + "/Esborrany_Acmetemp00.xml", "<korvi/>");
        Escribir(t + nombre + "/Esborrany_Acmetemp00.pdf", "%PDF");
    };
    // A lock taken by a program that has ended since.
    QProcess acabado;
    acabado.start("sleep", {"0.1"});
    QVERIFY(acabado.waitForStarted());
    const qint64 pidAcabado = acabado.processId();
    QVERIFY(acabado.waitForFinished());
    QByteArray contenido;
    {
        QLockFile propio(dir_->path() + "/modelo.lock");
        QVERIFY(propio.tryLock(0));
        contenido = Leer(dir_->path() + "/modelo.lock");
    }
    contenido = QByteArray::number(pidAcabado) + contenido.mid(contenido.indexOf('\n'));
    Carpeta(".zovan-anexo-Acab01");
    Escribir(t + ".zovan-anexo-Acab01/.en_uso", contenido);
    Carpeta(".zovan-anexo-Sens01");
    {
        // A minute old: age makes no lockless folder with files in it the
        // program's.
        const timespec antes{::time(nullptr) - 60, 0};
        const timespec tiempos[2] = {antes, antes};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(t + ".zovan-anexo-Sens01").constData(), tiempos, 0), 0);
    }
    Carpeta(".zovan-anexo-Curs01");
    QLockFile enCurso(t + ".zovan-anexo-Curs01/.en_uso");
    enCurso.setStaleLockTime(0);
    QVERIFY(enCurso.tryLock(0));
    Carpeta("altra");
    Carpeta("anexo-Vell01");
    Escribir(t + "anexo-Vell01/.en_uso", contenido);
    Escribir(t + "Esborrany_Acmetemp07.pdf", "%PDF de l'usuari");
    const QString fuera = dir_->path() + "/fora";
    QVERIFY(QDir().mkpath(fuera));
    Escribir(fuera + "/dada.txt", "intacta");
    QVERIFY(QFile::link(fuera, t + ".zovan-anexo-Enll01"));
    QVERIFY(QFile::link(fuera + "/dada.txt", t + "enllac.pdf"));
    for (const QString& c : CopiasCabecerasPies())
        Escribir(j_ + "/" + c, "ZOVAN 1");

    LimpiarTrabajoAnexos(j_);

    QStringList quedan = QDir(t).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    quedan.sort();
    QCOMPARE(quedan, (QStringList{".zovan-anexo-Curs01", ".zovan-anexo-Enll01", ".zovan-anexo-Sens01",
                                  "Esborrany_Acmetemp07.pdf", "altra", "anexo-Vell01", "enllac.pdf"}));
    QVERIFY(QFile::exists(t + ".zovan-anexo-Curs01/Esborrany_Acmetemp00.pdf"));
    QCOMPARE(Leer(t + ".zovan-anexo-Sens01/Esborrany_Acmetemp00.xml"), QByteArray("<korvi/>"));
    QCOMPARE(Leer(t + "Esborrany_Acmetemp07.pdf"), QByteArray("%PDF de l'usuari"));
    QCOMPARE(Leer(fuera + "/dada.txt"), QByteArray("intacta"));
    for (const QString& c : CopiasCabecerasPies())
        QCOMPARE(Leer(j_ + "/" + c), QByteArray("ZOVAN 1"));
    for (const QString& p : PlantillasCabecerasPies())
        QVERIFY(QFile::exists(j_ + "/" + p));

    // Once that generation's program has ended (killed: its lock stays,
    // naming it), its folder goes too; a missing work folder is no error.
    enCurso.unlock();
    Escribir(t + ".zovan-anexo-Curs01/.en_uso", contenido);
    LimpiarTrabajoAnexos(j_);
    QVERIFY(!QFileInfo::exists(t + ".zovan-anexo-Curs01"));
    LimpiarTrabajoAnexos(dir_->path() + "/no-hi-es");
}

// What the start-up clean-up finds as a generation's lock: one nobody can
// read (a kill while it was being written: empty, cut short, or a link) is
// left behind once it is a few seconds old, never while a generation may be
// writing it; one naming a process that has ended at once; a running
// generation's never, however old.
void TestConvertirPDF::bloqueoDeCarpeta_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("viejo");
    QTest::addColumn<bool>("quitada");
    QTest::newRow("buit, vell") << "buit" << true << true;
    QTest::newRow("buit, acabat de crear") << "buit" << false << false;
    QTest::newRow("brossa, vell") << "brossa" << true << true;
    QTest::newRow("enllaç penjant, vell") << "enllac" << true << true;
    QTest::newRow("procés acabat") << "mort" << false << true;
    QTest::newRow("generació en curs, vella") << "viva" << true << false;
}

void TestConvertirPDF::bloqueoDeCarpeta()
{
    QFETCH(QString, estado);
    QFETCH(bool, viejo);
    QFETCH(bool, quitada);
    const QString carpeta = j_ + "/temporals/.zovan-anexo-Ab12Cd";
    QVERIFY(QDir().mkpath(carpeta));
    Escribir(carpeta + "/Esborrany_Acmetemp00.xml", "<korvi/>");
    const QString ruta = carpeta + "/" + BloqueoCarpetaTrabajo;
    QLockFile enCurso(ruta);
    enCurso.setStaleLockTime(0);
    if (estado == "buit") {
        Escribir(ruta, "");
    } else if (estado == "brossa") {
        Escribir(ruta, "\x7f\x01zz\n\x02");
    } else if (estado == "enllac") {
        QVERIFY(QFile::link(dir_->path() + "/no-hi-es", ruta));
    } else if (estado == "mort") {
        QProcess acabado;
        acabado.start("true", {});
        QVERIFY(acabado.waitForStarted());
        const qint64 pid = acabado.processId();
        QVERIFY(acabado.waitForFinished());
        QByteArray contenido;
        {
            QLockFile propio(dir_->path() + "/modelo.lock");
            QVERIFY(propio.tryLock(0));
            contenido = Leer(dir_->path() + "/modelo.lock");
        }
        Escribir(ruta, QByteArray::number(pid) + contenido.mid(contenido.indexOf('\n')));
    } else {
        QVERIFY(enCurso.tryLock(0));
    }
    if (viejo) {
        const timespec antes{::time(nullptr) - 60, 0};
        const timespec tiempos[2] = {antes, antes};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, AT_SYMLINK_NOFOLLOW), 0);
    }

    LimpiarTrabajoAnexos(j_);

    QCOMPARE(!QFileInfo::exists(carpeta) && !QFileInfo(carpeta).isSymLink(), quitada);
    if (!quitada)
        QCOMPARE(Leer(carpeta + "/Esborrany_Acmetemp00.xml"), QByteArray("<korvi/>"));
    QVERIFY(!QFileInfo::exists(dir_->path() + "/no-hi-es"));
    for (const QString& p : PlantillasCabecerasPies())
        QVERIFY(QFile::exists(j_ + "/" + p));
}

QTEST_MAIN(TestConvertirPDF)
#include "tst_ConvertirPDF.moc"
