// Every road that reads a file reads it through the one file reader: a
// named pipe, a link to an endless device, a file larger than its kind's
// limit, a folder, a missing file, one that cannot be read even as root
// (a link that leads back to itself), a socket, and a link to the kernel's
// log (a file the system calls regular, of size 0, that never ends), put
// where each road reads, give the road's Catalan message naming the file at
// once and with memory bounded; nothing is lost.
//
// Each kind's size limit holds at its edge, on the kind's own road: a file
// of exactly the limit is read, one byte more is refused with the kind's
// message. The roads: the project report on the draft and final
// annex and on the package sent on line, the settings file at start-up and
// in the configuration check and the connection dialog, the shipped lists
// at the first look-up, a help page, the registry file and the outside
// tool's page converter.
//
// A watchdog ends the test with the row's name when a road blocks for good
// or its memory runs away, as the old roads did, instead of hanging the
// suite.

#include "EntornoEnvio.h"

#include "UAdjuntoQTRVCoop.h"
#include "UConfigImpresion.h"
#include "UConfiguracion.h"
#include "UEnvioDatos.h"
#include "UFAjudaWeb.h"
#include "UFAyuda00.h"
#include "UFConfcentral.h"
#include "UFConfiguracion.h"
#include "UFJava.h"
#include "UFPrincipal.h"
#include "UListados.h"
#include "URegistro.h"
#include "document/EjecutorFuncion.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Envio;

namespace {

constexpr qint64 kGrande = 600LL * 1024 * 1024; // the 600 MB report

qint64 MemoriaResidente()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

double TiempoProceso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Ends the test process, naming the row, when the road it watches has not
// come back in three minutes (a read blocked for good; well above what a
// loaded machine needs for the largest file read at its limit) or the
// process has taken 256 MB more than when it started (a read without end).
class TVigilante {
public:
    explicit TVigilante(const QString& fila) : fila_(fila.toStdString()), base_(MemoriaResidente())
    {
        hilo_ = std::thread([this] {
            const auto inicio = std::chrono::steady_clock::now();
            std::unique_lock<std::mutex> l(m_);
            while (!fin_) {
                cv_.wait_for(l, std::chrono::milliseconds(20));
                if (fin_)
                    break;
                const qint64 crecido = MemoriaResidente() - base_;
                const bool bloqueado = std::chrono::steady_clock::now() - inicio > std::chrono::minutes(3);
                if (crecido > 256LL * 1024 * 1024 || bloqueado) {
                    std::fprintf(stderr, "FAIL! row \"%s\": %s\n", fila_.c_str(),
                                 bloqueado ? "the road blocked for more than three minutes"
                                           : "the road took more than 256 MB of memory");
                    std::fflush(stderr);
                    std::_Exit(1);
                }
            }
        });
    }
    ~TVigilante()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    qint64 Crecido() const { return MemoriaResidente() - base_; }

private:
    std::string fila_;
    qint64 base_;
    std::mutex m_;
    std::condition_variable cv_;
    bool fin_ = false;
    std::thread hilo_;
};

// Puts a file of the kind at `ruta`.
bool Poner(const QString& ruta, const QString& clase)
{
    QFile::remove(ruta);
    QDir(ruta).removeRecursively();
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    const QByteArray r = QFile::encodeName(ruta);
    if (clase == "fifo")
        return ::mkfifo(r.constData(), 0600) == 0;
    if (clase == "zero")
        return ::symlink("/dev/zero", r.constData()) == 0;
    if (clase == "large") {
        // The 600 MB report, larger than the limit of every kind,
        // sparse so that it takes no disk.
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly) && f.resize(kGrande);
    }
    if (clase == "folder")
        return QDir().mkpath(ruta);
    if (clase == "missing")
        return true;
    if (clase == "loop")
        return ::symlink(r.constData(), r.constData()) == 0;
    if (clase == "socket") {
        // A listening UNIX socket: an open fails, whoever tries.
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (size_t(r.size()) >= sizeof a.sun_path)
            return false;
        std::memcpy(a.sun_path, r.constData(), size_t(r.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ok = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 && ::listen(s, 1) == 0;
        if (s >= 0)
            ::close(s);
        return ok;
    }
    if (clase == "kmsg")
        return ::symlink("/proc/kmsg", r.constData()) == 0;
    return false;
}

// Whether the kernel's log can be opened here as the regular file of size
// 0 it is to the system (a container may hide it behind a device, and only
// root may open it).
bool KmsgComoFicheroRegular()
{
    const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    ::close(fd);
    return regular;
}

// The questionnaire's attach button, the file chosen at `ruta`.
void Adjuntar(TFQTRVCoop& f, const QString& ruta)
{
    FijarElegirAdjunto([ruta](QWidget*, const QString&) { return ruta; });
    auto* boton = f.Control<QPushButton>("bt_ruta");
    boton->setEnabled(true);
    boton->click();
    FijarElegirAdjunto(nullptr);
}

// The tool runtime's page converter, run for real on a command document
// `com` that names the page: its reply (the document rewritten) and what
// it wrote on its error output. Empty when it did not end in time.
QString ConvertirPagina(const QString& pagina, const QString& com)
{
    QFile c(com);
    if (!c.open(QIODevice::WriteOnly))
        return QString();
    c.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles><inFile>" + pagina.toUtf8()
            + "</inFile></inFiles></workPaths></comApp>\n");
    c.close();
    QProcess p;
    p.start(App() + "/runtime/bin/java", {"-Xmx256m", "-cp", "pdfConv.jar", "pdfConv", com});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(Bytes(com)) + QString::fromUtf8(p.readAllStandardError());
}

// The reason each kind is told with.
QString Motivo(const QString& clase)
{
    if (clase == "fifo")
        return QString::fromUtf8("és una canonada amb nom, no un fitxer normal");
    if (clase == "zero")
        return QString::fromUtf8("és un dispositiu, no un fitxer normal");
    if (clase == "large")
        return QString::fromUtf8("gran");
    if (clase == "folder")
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (clase == "missing")
        return QString::fromUtf8("el fitxer no existeix");
    if (clase == "socket")
        return QString::fromUtf8("és un sòcol, no un fitxer normal");
    if (clase == "kmsg")
        return QString::fromUtf8("és un flux de dades sense fi, no un fitxer normal");
    return QString::fromUtf8("és un enllaç que torna a si mateix");
}

const char* const kClases[] = {"kmsg", "socket", "fifo", "zero", "large", "folder", "missing", "loop"};

} // namespace

class tst_PuertaFicheros : public QObject {
    Q_OBJECT
    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TPrincipalFalso principal_;
    TEnganchesAnexo enganches_;

private slots:
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        FijarPrincipalSolicitud(&principal_);
        enganches_ = EnganchesAnexo();
    }
    void cleanupTestCase()
    {
        FijarPrompter(nullptr);
        EnganchesAnexo() = enganches_;
    }
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        PrepararCarpeta(dir_->path());
        // The shipped lists, help pages, registry file and header and footer
        // templates too.
        for (const char* d : {"Llistats", "Ajuda", "java"}) {
            QVERIFY(QDir(dir_->path()).mkpath(d));
            for (const QFileInfo& e : QDir(App() + "/" + d).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(e.absoluteFilePath(), dir_->path() + "/" + d + "/" + e.fileName()));
        }
        QVERIFY(QFile::copy(App() + "/registre.ini", dir_->path() + "/registre.ini"));
        QVERIFY(QFile::link(App() + "/runtime", dir_->path() + "/runtime"));
        FijarFicheroRegistro(QString());
        EscribirConf(TConf{});
        EscribirSolicitud("Acme", CamposAcme());
        prompter_.Reiniciar();
        principal_ = TPrincipalFalso();
        TEnganchesAnexo& e = EnganchesAnexo();
        e.BuscarJava = [] { return App() + "/runtime/bin/java"; };
        e.ComprobarAcrobat = [](QString& lector, QString& version) {
            lector = "xdg-open";
            version = "0.0";
            return 0;
        };
        e.GenerarXMLDades = [](const TFQTRVCoop&) { return QStringLiteral("<?xml version=\"1.0\"?><dades/>"); };
    }
    void cleanup()
    {
        FijarElegirAdjunto(nullptr);
        EnganchesAnexo() = enganches_;
        FijarCarpetaPrograma(QString());
        ListadoIAE.clear();
        ListadoCNAE.clear();
    }

    // Each kind's limit at its edge, on the kind's own road: a file of
    // exactly the limit gets past the reader (its content read where the
    // kind has one to show, or else another message than the size one),
    // one byte more is refused with the kind's size message (the registry
    // file, which the program has always read as empty when it could not,
    // then gives no value). The limits are the documented ones, written
    // here as numbers, so that moving one in the code fails a row.
    void limites_data()
    {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<qint64>("tamano");
        QTest::addColumn<bool>("dentro");
        const struct {
            const char* clase;
            qint64 limite;
        } clases[] = {
            {"settings, connection dialog", 1048576},
            {"registry file", 1048576},
            {"list, first look-up", 8388608},
            {"help page", 4194304},
            {"annex template, draft", 16777216},
            {"report, attach", 15728640},
            {"XML document, tool runtime page", 134217728},
            {"data file, open", 4194304},
        };
        for (const auto& c : clases) {
            QTest::addRow("%s: exactly the limit", c.clase) << QString(c.clase) << c.limite << true;
            QTest::addRow("%s: one byte more", c.clase) << QString(c.clase) << c.limite + 1 << false;
        }
    }

    void limites()
    {
        QFETCH(QString, clase);
        QFETCH(qint64, tamano);
        QFETCH(bool, dentro);
        const QString app = dir_->path();
        const QString mb = QString::number(tamano / (1024 * 1024));

        // A file of the kind, of the row's size: real content padded out
        // where the road shows what it read, else a sparse file.
        const auto cifrado = [&](const QByteArray& claro, char relleno) {
            const qsizetype sobre = TCrypto().CifrarBytes(claro).size() - claro.size();
            return TCrypto().CifrarBytes(claro + QByteArray(tamano - sobre - claro.size(), relleno));
        };
        const auto rellenado = [&](const QByteArray& cabeza, char relleno, const QByteArray& cola) {
            return cabeza + QByteArray(tamano - cabeza.size() - cola.size(), relleno) + cola;
        };
        const auto poner = [&](const QString& ruta, const QByteArray& datos) {
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            QFile::remove(ruta);
            QFile f(ruta);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            const bool escrito = datos.isNull() ? f.resize(tamano) : f.write(datos) == datos.size();
            f.close();
            return escrito && QFileInfo(ruta).size() == tamano;
        };

        QString mensaje;   // what the user is told
        QString tamanoMsg; // the kind's size message
        bool leido = false; // what the road shows of the content, where it has some
        bool conContenido = true;
        std::unique_ptr<TCuestionario> f;
        TEjecutorFuncion ejecutor;
        TVigilante vigilante(QString::fromUtf8(QTest::currentDataTag()));
        if (clase.startsWith("settings")) {
            const QString ruta = app + "/conf.bd";
            QVERIFY(poner(ruta, cifrado("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>no</activo>"
                                        "</proxy><servlet><servidor>limit.example</servidor><modo>True</modo></servlet>"
                                        "</ini>",
                                        ' ')));
            TFConexionInternet d;
            mensaje = prompter_.Textos().join('\n');
            leido = d.servidor->text() == QLatin1String("limit.example");
            tamanoMsg = QString::fromUtf8("ERROR al leer el fichero de configuración:\nNo s'ha pogut llegir el fitxer «%1»: "
                                          "és massa gran (més d'1 MB).")
                            .arg(ruta);
        } else if (clase.startsWith("registry")) {
            const QString ruta = app + "/registre.ini";
            QVERIFY(poner(ruta, rellenado(Bytes(App() + "/registre.ini") + "\n[\\SOFTWARE\\KALDE\\ZOVAN2019]\n"
                                                                           "ValorLimit = dins\n",
                                          '\n', QByteArray())));
            QVariant valor(QStringLiteral("sense valor"));
            LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\KALDE\\ZOVAN2019"),
                         QStringLiteral("ValorLimit"), valor);
            leido = valor.toString() == QLatin1String("dins");
            mensaje = prompter_.Textos().join('\n');
        } else if (clase.startsWith("list")) {
            const QString ruta = app + "/Llistats/cnae.bd";
            QVERIFY(poner(ruta, cifrado("capcalera\r\n0111\tCultiu de cereals del limit\r\n", '\n')));
            f = std::make_unique<TCuestionario>();
            ListadoIAE.clear();
            ListadoCNAE.clear();
            CargarListadosAlUsar();
            auto* boton = f->Control<QPushButton>("BitBtncnae");
            QVERIFY(boton);
            boton->setEnabled(true);
            boton->click();
            mensaje = prompter_.Textos().join('\n');
            leido = ListadoCNAE.size() == 1 && ListadoCNAE.first().descripcion.startsWith("Cultiu de cereals del limit");
            tamanoMsg = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: és massa gran (més de %2 MB).").arg(ruta, mb);
        } else if (clase.startsWith("help")) {
            const QString ruta = app + "/Ajuda/ajuda13.html";
            QVERIFY(poner(ruta, rellenado("<html><body><p>Pàgina de la mida del límit</p><!--", 'x', "--></body></html>")));
            TFAyuda00 ayuda;
            const bool mostrada = ayuda.MostrarAyuda(0, 0, "ajuda13.rvf");
            mensaje = ayuda.Memo()->toPlainText();
            leido = mostrada && mensaje.contains(QString::fromUtf8("Pàgina de la mida del límit"));
            if (leido)
                mensaje.clear();
            tamanoMsg = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: és massa gran (més de %2 MB).").arg(ruta, mb);
        } else if (clase.startsWith("annex template")) {
            const QString ruta = app + "/" + PlantillasAnexo().first();
            QVERIFY(poner(ruta, QByteArray()));
            conContenido = false;
            f = std::make_unique<TCuestionario>();
            QVERIFY(f->AbrirSolicitud("Acme"));
            try {
                std::unique_ptr<TXMLKORVIS> d(f->GenerarFormulario(true, QString()));
            } catch (const std::exception& e) {
                mensaje = QString::fromUtf8(e.what());
            }
            tamanoMsg = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: és massa gran (més de %2 MB).").arg(ruta, mb);
        } else if (clase.startsWith("report")) {
            const QString ruta = app + "/usuari/memoria.pdf";
            QVERIFY(poner(ruta, QByteArray()));
            conContenido = false;
            f = std::make_unique<TCuestionario>();
            QVERIFY(f->AbrirSolicitud("Acme"));
            Adjuntar(*f, ruta);
            mensaje = prompter_.Textos().join('\n');
            tamanoMsg = QString::fromUtf8("El fitxer adjuntat és més gran de 15 Mb.");
            QVERIFY(!f->VentanaEspera);
        } else if (clase.startsWith("XML document")) {
            // The tool runtime's page converter, run for real.
            const QString ruta = app + "/java/temporals/pagina1.xml";
            QVERIFY(poner(ruta, QByteArray()));
            conContenido = false;
            mensaje = ConvertirPagina(ruta, app + "/java/temporals/com.xml");
            // The converter answers whatever stopped it.
            QVERIFY2(mensaje.contains("pagina1.xml"), qPrintable(mensaje));
            tamanoMsg = QString::fromUtf8("No s'ha pogut llegir la pàgina '%1': és massa gran (més de %2 MB)").arg(ruta, mb);
        } else {
            const QString ruta = RutaDatos("Limit");
            TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
            TXMLCampoType campo = d.Getsolicitud().datos().campos().Add();
            campo.Setnombre("solemp");
            campo.Setvalor("LIMIT SL");
            d.ActualizarHash();
            QVERIFY(poner(ruta, cifrado(d.AXml(), '\n')));
            f = std::make_unique<TCuestionario>();
            try {
                leido = f->AbrirSolicitud("Limit") && f->Control<QLineEdit>("solemp")->text() == QLatin1String("LIMIT SL");
            } catch (const std::exception& e) {
                mensaje = QString::fromUtf8(e.what());
            }
            tamanoMsg = QString::fromUtf8("El fitxer Limit.dlv és massa gran per ser una sol·licitud (més de %1 MB).").arg(mb);
        }

        if (dentro) {
            // Read: its content shows, or at least the road went past the
            // reader and stopped on something else.
            if (conContenido) {
                QVERIFY2(leido, qPrintable(mensaje));
                QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
            } else {
                // No refusal of the reader's (the outside tool may stop on
                // what it read, a page of zeros: its memory, its parser).
                QVERIFY2(!mensaje.contains(QString::fromUtf8("massa gran")) && !mensaje.contains(QString::fromUtf8("més gran de"))
                             && !mensaje.contains(QString::fromUtf8("No s'ha pogut llegir")),
                         qPrintable(mensaje));
                // The report went on to the PDF checks, which refuse zeros.
                if (clase.startsWith("report"))
                    QVERIFY2(mensaje.startsWith(QString::fromUtf8("El fitxer PDF seleccionat no és vàlid")), qPrintable(mensaje));
            }
        } else {
            QVERIFY2(!leido, "one byte over the limit was read");
            if (!tamanoMsg.isEmpty())
                QVERIFY2(mensaje.contains(tamanoMsg), qPrintable("expected «" + tamanoMsg + "» in:\n" + mensaje));
            else
                QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
        }
    }

    // A file the system calls regular, of size 0, that holds far more than
    // the limit (the kernel's symbol table): reading stops one byte past
    // the limit whatever the size said.
    void sinTamano()
    {
        const QString tabla = QStringLiteral("/proc/kallsyms");
        const int fd = ::open("/proc/kallsyms", O_RDONLY | O_CLOEXEC);
        qint64 total = 0;
        if (fd >= 0) {
            struct stat st;
            char b[65536];
            ssize_t n = 0;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
                while (total <= 2 * 1048576 && (n = ::read(fd, b, sizeof b)) > 0)
                    total += n;
            ::close(fd);
        }
        if (total <= 2 * 1048576)
            QSKIP("no kernel symbol table larger than the settings' limit here");
        const QString ruta = dir_->path() + "/conf.bd";
        QFile::remove(ruta);
        QVERIFY(QFile::link(tabla, ruta));
        qint64 crecido = 0;
        {
            TVigilante vigilante(QStringLiteral("sinTamano"));
            TFConexionInternet d;
            crecido = vigilante.Crecido();
        }
        QCOMPARE(prompter_.Textos().join('\n'),
                 QString::fromUtf8("ERROR al leer el fichero de configuración:\nNo s'ha pogut llegir el fitxer «%1»: "
                                   "és massa gran (més d'1 MB).")
                     .arg(ruta));
        QVERIFY2(crecido < 64LL * 1024 * 1024, qPrintable(QString::number(crecido) + " bytes more"));
    }

    void caminos_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("clase");
        for (const char* clase : kClases)
            for (const char* camino : {"report: final annex", "report: on-line package", "report: draft annex",
                                       "report: attach",
                                       "conf.bd: start-up", "conf.bd: configuration check",
                                       "conf.bd: connection dialog", "list: first look-up", "help page",
                                       "help window page",
                                       "registre.ini", "page file: tool runtime"})
                QTest::addRow("%s, %s", camino, clase) << QString(camino) << QString(clase);
    }

    // Each road under each kind: its message (or, where the road has always
    // gone on without the file, none) at once, memory bounded, the
    // application file untouched.
    void caminos()
    {
        QFETCH(QString, camino);
        QFETCH(QString, clase);
        const QString app = dir_->path();
        const QByteArray datosAntes = Bytes(RutaDatos("Acme"));

        QString ruta;            // where the kind is put
        if (camino.startsWith("report")) {
            ruta = RutaSolicitudes() + "Acme/memoria.pdf";
        } else if (camino.startsWith("conf.bd")) {
            ruta = app + "/conf.bd";
        } else if (camino.startsWith("list")) {
            ruta = app + "/Llistats/cnae.bd";
        } else if (camino == "help page") {
            ruta = app + "/Ajuda/ajuda13.html";
        } else if (camino == "help window page") {
            ruta = app + "/Ajuda/Ayuda.html";
        } else if (camino == "registre.ini") {
            ruta = app + "/registre.ini";
        } else {
            ruta = app + "/java/temporals/pagina1.xml";
        }
        if (clase == "kmsg" && !KmsgComoFicheroRegular())
            QSKIP("the kernel's log cannot be opened here as a regular file");
        QVERIFY(Poner(ruta, clase));
        const QString nombre = QDir::toNativeSeparators(ruta);

        // Windows the road needs are made before the clock starts.
        std::unique_ptr<TCuestionario> f;
        if (camino.startsWith("report")) {
            f = std::make_unique<TCuestionario>();
            QVERIFY(f->AbrirSolicitud("Acme"));
            f->Control<QLineEdit>("ruta")->setText("memoria.pdf");
        } else if (camino.startsWith("list")) {
            f = std::make_unique<TCuestionario>();
            ListadoIAE.clear();
            ListadoCNAE.clear();
            CargarListadosAlUsar();
        }
        TEjecutorFuncion ejecutor; // a look-up that opens anyway is cancelled

        QString mensaje;         // what the user is told
        QString esperado;        // its beginning; empty: nothing is told
        QString exacto;          // or the whole of it
        prompter_.Reiniciar();
        QElapsedTimer reloj;
        const double cpu = TiempoProceso();
        qint64 crecido = 0;
        {
            TVigilante vigilante(QString::fromUtf8(QTest::currentDataTag()));
            reloj.start();
            if (camino == "report: final annex") {
                // The final annex: the report goes into it; the error box.
                f->TFQTRVCoop::GenerarPDFFinal();
                mensaje = prompter_.Textos().join('\n');
                esperado = QString::fromUtf8("Formulari No Generat\nS'ha produït el següent error: No s'ha pogut llegir "
                                             "la memòria adjunta «%1»: ").arg(nombre);
                QVERIFY(!f->VentanaEspera);
                QVERIFY(f->isEnabled());
            } else if (camino == "report: on-line package") {
                // The package sent on line: refused before any connection, the
                // reason left as the exchange's error.
                EnviarSolicitud(*f);
                mensaje = ObtenerUltimoError();
                esperado = QString::fromUtf8("No s'ha pogut llegir la memòria adjunta «%1»: ").arg(nombre);
                QVERIFY(!f->VentanaEspera);
            } else if (camino == "report: attach") {
                // The attach button, the file chosen where the kind is.
                Adjuntar(*f, ruta);
                mensaje = prompter_.Textos().join('\n');
                if (clase == "large")
                    exacto = QString::fromUtf8("El fitxer adjuntat és més gran de 15 Mb.");
                else if (clase == "missing" || clase == "loop")
                    exacto = QString::fromUtf8("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer "
                                               "que no contingui ni caràcters especials ni accents.");
                else
                    exacto = QString::fromUtf8("El fitxer memoria.pdf no és un fitxer normal i no es pot adjuntar.");
                QVERIFY(!f->VentanaEspera);
            } else if (camino == "report: draft annex") {
                // The draft carries no report: it is never read.
                std::unique_ptr<TXMLKORVIS> d(f->GenerarFormulario(true, QString()));
                QVERIFY(d);
                QCOMPARE(d->NumAnexos(), 0);
            } else if (camino == "conf.bd: start-up") {
                TEnganchesPrincipal e;
                EnganchesJava(e);
                TFPrincipal w(e);
                mensaje = prompter_.Textos().join('\n');
                // Missing settings (and a link to nothing) are no fault at
                // start-up: the program starts with none.
                if (clase != "missing" && clase != "loop")
                    esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: ").arg(nombre);
            } else if (camino == "conf.bd: configuration check") {
                ComprobarConfiguracion(nullptr);
                mensaje = prompter_.Textos().join('\n');
                esperado = QString::fromUtf8("Error:No s'ha pogut llegir el fitxer «%1»: ").arg(nombre);
            } else if (camino == "conf.bd: connection dialog") {
                TFConexionInternet d;
                mensaje = prompter_.Textos().join('\n');
                esperado = QString::fromUtf8("ERROR al leer el fichero de configuración:\nNo s'ha pogut llegir el "
                                             "fitxer «%1»: ").arg(nombre);
            } else if (camino == "list: first look-up") {
                // The questionnaire's CCAE button reads the lists first.
                auto* boton = f->Control<QPushButton>("BitBtncnae");
                QVERIFY(boton);
                boton->setEnabled(true);
                boton->click();
                mensaje = prompter_.Textos().join('\n');
                esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: ").arg(nombre);
            } else if (camino == "help page") {
                // The help window shows why in its viewer; a missing page is
                // no page at all, as before.
                TFAyuda00 ayuda;
                const bool mostrada = ayuda.MostrarAyuda(0, 0, "ajuda13.rvf");
                QVERIFY(!mostrada);
                mensaje = ayuda.Memo()->toPlainText();
                if (clase != "missing")
                    esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: ").arg(nombre);
            } else if (camino == "help window page") {
                // "Funcionament de l'aplicació": its viewer reads the page.
                TFAjudaWeb ayuda;
                ayuda.Cargar(1);
                mensaje = ayuda.web()->toPlainText();
                if (clase != "missing")
                    esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: ").arg(nombre);
                else
                    exacto = QString::fromUtf8("No s'ha trobat la pàgina d'ajuda.");
            } else if (camino == "registre.ini") {
                // The registry stand-in reads as empty, as a missing file
                // always did: no value, nothing told.
                QVariant valor(QStringLiteral("sense valor"));
                LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\KALDE\\ZOVAN2019"),
                             QStringLiteral("WebAgencia"), valor);
                QCOMPARE(valor.toString(), QStringLiteral("sense valor"));
                mensaje = prompter_.Textos().join('\n');
            } else {
                // The tool runtime's page converter, run for real on a command
                // document that names the page: its reply names the page and
                // the reason.
                mensaje = ConvertirPagina(ruta, app + "/java/temporals/com.xml");
                esperado = QString::fromUtf8("No s'ha pogut llegir la pàgina '%1': ").arg(ruta);
            }
            crecido = vigilante.Crecido();
        }
        const qint64 ms = reloj.elapsed();
        const double segundosCpu = TiempoProceso() - cpu;

        if (!exacto.isEmpty()) {
            QCOMPARE(mensaje, exacto);
        } else if (esperado.isEmpty()) {
            QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
        } else {
            const qsizetype en = mensaje.indexOf(esperado);
            QVERIFY2(en >= 0, qPrintable("expected «" + esperado + "…» in:\n" + mensaje));
            // The reason follows (too large: "massa gran", "més gran de 15 Mb").
            // The kernel's log may hold more than the road's limit already:
            // then it is cut as too large, at once all the same.
            const QString resto = mensaje.mid(en + esperado.size());
            QVERIFY2(clase == "large" ? resto.contains(Motivo(clase))
                                      : resto.startsWith(Motivo(clase))
                         || (clase == "kmsg" && resto.contains(Motivo("large"))),
                     qPrintable(mensaje));
            QVERIFY(mensaje.contains(QFileInfo(ruta).fileName()));
        }
        // At once, and with memory bounded: the work done (processor time)
        // stays under a second. The clock bound only tells a road that
        // waited (a read that blocks uses no processor) and leaves room for a
        // machine loaded by the whole suite beside three times its cores.
        QVERIFY2(segundosCpu < 1.0, qPrintable(QString::number(segundosCpu) + " s of processor time"));
        QVERIFY2(ms < 20000, qPrintable(QString::number(ms) + " ms"));
        QVERIFY2(crecido < 64LL * 1024 * 1024, qPrintable(QString::number(crecido) + " bytes more"));
        // Nothing lost.
        QCOMPARE(Bytes(RutaDatos("Acme")), datosAntes);
        QVERIFY(QFileInfo(ruta).isSymLink() || clase == "missing" || QFileInfo::exists(ruta));
        // The window's wait is over and its work folder empty.
        QCOMPARE(QDir(app + "/java/temporals").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .filter(QRegularExpression("^(?!pagina1\\.xml$|com\\.xml$)")),
                 QStringList());
    }

};

QTEST_MAIN(tst_PuertaFicheros)
#include "tst_PuertaFicheros.moc"
