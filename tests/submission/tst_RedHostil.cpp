// The network door at its edge, judged from outside, against both readers:
// the program's (its progress window running the code request's record, in
// a process of its own: intercambio_hostil) and the configuration checker's
// (the real CheckConfig.exe with a driver loaded into it that acts as its
// user: conductor_comprobador). Every server listens on 127.0.0.1.
//
// One table of hostile servers (a body announced or growing without end,
// endless chunks, one chunk of a gigabyte, a chunk size of 2^63-1, a
// chunk-size line without end, a header flood, a header line without end,
// a server that never answers), every row against both readers, all at
// once. Each row must be cut for its reason, told in the reader's message,
// before the exchange's deadline (the silent server's by the deadline, and
// a reader that has not cut a margin after it fails the table at once);
// the process's peak memory,
// sampled from /proc for ten seconds after the cut, must stay within a few
// MB of the reader's cap above the same reader's peak for a whole small
// reply; the window's event loop must never stall over 200 ms by the
// process's own work, nor wait a second for anything of its own
// (MedidaBucle.h: the wait for a processor on a loaded machine is not
// counted); and the server must see its connection closed soon after the
// cut, having written not much more than the cap.
//
// Then the checker's window, started from the main window as a user does,
// closed three ways (Tancar, Esc, its close box) while a server floods it
// with headers (fast, or a line at a time): the checker's process is gone
// within a second of the close, and the main window is enabled again.
#include "FakePrompter.h"
#include "ProcesoPrueba.h"
#include "ServidorPrueba.h"
#include "UConfiguracionPrincipal.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFPrincipal.h"
#include "UFSocket.h"
#include "ULectorRespuesta.h"
#include "UMotivoRed.h"
#include "UPlataforma.h"
#include "UThttpRTC.h"
#include "common/Sanitizador.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 MiB = 1 << 20;
// The checker's cap on a reply ("1 MB", its documented bound).
constexpr qint64 MaximoComprobador = MiB;
// What a process may hold above its peak for a whole small reply, besides
// the cap itself: a few MB.
constexpr qint64 Holgura = 3 * MiB;
// The longest stall of the event loop allowed: busy (processor time of the
// window's thread between two turns of its loop), and blocked (waiting for
// something of the process's own, or the disk; MedidaBucle.h). A loaded
// machine's wait for a processor is not counted in either; a busy disk may
// delay a page now and then, never a second.
constexpr qint64 EstancamientoMaximoMs = 200;
constexpr qint64 BloqueoMaximoMs = 1000;
// How long the memory is sampled after the cut.
constexpr qint64 MuestreoMs = 10000;
// The exchanges' deadline: 20 seconds, for the program and the checker.
constexpr qint64 PlazoMs = 20000;
// A reader that has not cut by its deadline and this margin from its
// exchange's start fails the table there and then (the margin and the
// deadline widened by kFactorLentitud in the sanitized build).
constexpr qint64 MargenCorteMs = 15000;
// What a server may have written past the cap when a reader cuts: what the
// socket buffers of both sides hold on the loopback interface.
constexpr qint64 MargenEscritos = 24 * MiB;

struct TFila {
    QString nombre;
    TServidorHostil::Modo modo;
    QByteArray cabecera, bloque, cuerpo;
    QString motivo;      // the program's reason after "(0) "; empty for a whole reply
    QString comprobador; // the checker's line after the address; empty: the program alone
    bool tls = false;    // HTTPS
    bool mudo = false;   // the server takes the request and never answers: the deadline cuts
};

QList<TFila> Filas()
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray trozos = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QString limite = QString::fromUtf8("La resposta supera el límit de 4 MB i s'ha interromput.");
    const QString limiteComprobador =
        QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta supera el límit d'1 MB i s'ha interromput.");
    const QString cabeceras =
        QString::fromUtf8("Les capçaleres de la resposta superen el límit de 64 kB i s'ha interromput.");
    const QString cabecerasComprobador = QString::fromUtf8(
        ": servidor accessible (HTTP 200), però les capçaleres de la resposta superen el límit de 64 kB i s'ha "
        "interromput.");
    const QString invalida = QString::fromUtf8("La resposta no és una resposta HTTP vàlida.");
    const QString invalidaComprobador =
        QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta no és una resposta HTTP vàlida.");
    const QByteArray linea = "X-Relleno: " + QByteArray(100, 'y') + "\r\n";
    return {
        {QStringLiteral("whole small reply"), TServidorHostil::Bytes, ok + "Content-Length: 7\r\n\r\n", {},
         "OK\r\n471", {}, QStringLiteral(": servidor accessible (HTTP 200)")},
        // Only the exchange's own deadline ends this one.
        {QStringLiteral("silent server"), TServidorHostil::Bytes, {}, {}, {},
         QString::fromUtf8("El servidor no ha respost en 20 segons."),
         QString::fromUtf8(": no s'ha pogut contactar. No ha arribat cap resposta en 20 segons."), false, true},
        {QStringLiteral("endless body, Content-Length 2^63-1"), TServidorHostil::SinFin,
         ok + "Content-Length: 9223372036854775807\r\n\r\n", {}, {}, limite, limiteComprobador},
        {QStringLiteral("endless body, no length"), TServidorHostil::SinFin, ok + "Connection: close\r\n\r\n", {}, {},
         limite, limiteComprobador},
        {QStringLiteral("endless chunks of 1 MiB"), TServidorHostil::SinFin, trozos,
         "100000\r\n" + QByteArray(MiB, 'x') + "\r\n", {}, limite, limiteComprobador},
        {QStringLiteral("one chunk of 1 GiB"), TServidorHostil::SinFin, trozos + "40000000\r\n", {}, {}, limite,
         limiteComprobador},
        {QStringLiteral("chunk size 0x7fffffffffffffff"), TServidorHostil::SinFin, trozos + "7fffffffffffffff\r\n", {},
         {}, limite, limiteComprobador},
        // A chunk-size line is cut at 1 KiB: one that never ends is no HTTP.
        {QStringLiteral("chunk-size line without end"), TServidorHostil::SinFin, trozos + "5;",
         QByteArray(64 << 10, 'x'), {}, invalida, invalidaComprobador},
        {QStringLiteral("header flood"), TServidorHostil::SinFin, ok, linea.repeated(100), {}, cabeceras,
         cabecerasComprobador},
        {QStringLiteral("header line without end"), TServidorHostil::SinFin, ok + "X-Sense-Fi: ",
         QByteArray(64 << 10, 'y'), {}, cabeceras, cabecerasComprobador},
        // The program's own road is HTTPS: what TLS holds is bounded too.
        // (The checker trusts only the system's authorities, so it cannot
        // be given a test server's.)
        {QStringLiteral("HTTPS, whole small reply"), TServidorHostil::Bytes, ok + "Content-Length: 7\r\n\r\n", {},
         "OK\r\n471", {}, {}, true},
        {QStringLiteral("HTTPS, endless chunks of 1 MiB"), TServidorHostil::SinFin, trozos,
         "100000\r\n" + QByteArray(MiB, 'x') + "\r\n", {}, limite, {}, true},
        {QStringLiteral("HTTPS, header flood"), TServidorHostil::SinFin, ok, linea.repeated(100), {}, cabeceras, {},
         true},
    };
}

// One reader against one server, watched from outside.
struct TCorrida {
    TFila fila;
    bool comprobador = false;
    std::unique_ptr<TServidorHostil> servidor;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> proceso;
    QByteArray pendiente;
    QElapsedTimer reloj;     // since the exchange started (LISTO, INICIO)
    qint64 msCorte = -1;     // the cut told, from the exchange's start
    qint64 corteNs = 0;
    QString codigo, mensaje; // the program's code and message; the checker's report
    qint64 rssMaximo = -1, pico = -1;
    qint64 cierreServidorMs = -1; // from the cut to the server seeing its connection closed
    qint64 cpu = -1, bloqueo = -1, pared = -1;
    bool entradaCerrada = false;

    QString Nombre() const { return fila.nombre + (comprobador ? QStringLiteral(" [checker]") : QStringLiteral(" [program]")); }

    void Leer()
    {
        pendiente += proceso->readAllStandardOutput();
        qsizetype fin;
        while ((fin = pendiente.indexOf('\n')) >= 0) {
            const QString l = QString::fromUtf8(pendiente.left(fin));
            pendiente.remove(0, fin + 1);
            if (l == QLatin1String("LISTO") || l == QLatin1String("INICIO")) {
                reloj.start();
            } else if (l.startsWith(QLatin1String("CORTE "))) {
                const qsizetype tab = l.indexOf(QLatin1Char('\t'));
                const QStringList campos = l.left(tab).split(QLatin1Char(' '));
                codigo = campos.value(2);
                mensaje = l.mid(tab + 1);
                Cortado();
            } else if (l.startsWith(QLatin1String("INFORME "))) {
                mensaje = QString::fromUtf8(QByteArray::fromBase64(l.mid(8).toLatin1()));
                Cortado();
            } else if (l.startsWith(QLatin1String("FI "))) {
                const QStringList campos = l.split(QLatin1Char(' '));
                cpu = campos.value(1).toLongLong();
                bloqueo = campos.value(2).toLongLong();
                pared = campos.value(3).toLongLong();
            }
        }
    }

    void Cortado()
    {
        msCorte = reloj.isValid() ? reloj.elapsed() : -1;
        corteNs = Proceso::AhoraNs();
    }

    // Every tick: the memory after the cut, the server's side; after the
    // sampling time the process is let go.
    void Muestrear()
    {
        if (!corteNs || entradaCerrada)
            return;
        const Proceso::TMemoria m = Proceso::Memoria(proceso->processId());
        rssMaximo = std::max(rssMaximo, m.rss);
        if (m.pico > 0)
            pico = m.pico;
        const qint64 desdeCorte = (Proceso::AhoraNs() - corteNs) / 1000000;
        if (cierreServidorMs < 0 && servidor->conexiones > 0 && servidor->cerradas == servidor->conexiones)
            cierreServidorMs = desdeCorte;
        if (desdeCorte >= MuestreoMs) {
            entradaCerrada = true;
            proceso->closeWriteChannel();
        }
    }

    bool Terminada() const { return proceso->state() == QProcess::NotRunning; }
};

QString ConductorDir()
{
    return QStringLiteral(ZOVAN_CONDUCTOR_DIR);
}

// The environment that loads the driver into a checker.
QProcessEnvironment EntornoConductor(const QString& modo)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_PLUGIN_PATH"), ConductorDir());
    e.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zovan_conductor"));
    e.insert(QStringLiteral("ZOVAN_CONDUCTOR"), modo);
    return e;
}

// A server run by a thread of its own, so that it floods as fast as the
// network lets it, also while the test's thread waits inside the program's
// runner (which lets events through only every so often).
class THiloServidor {
public:
    explicit THiloServidor(TServidorHostil& s) : servidor_(s)
    {
        hilo_.start();
        servidor_.moveToThread(&hilo_);
    }
    ~THiloServidor()
    {
        // Back to the test's thread before the thread ends.
        QThread* principal = QThread::currentThread();
        QMetaObject::invokeMethod(&servidor_, [this, principal] { servidor_.moveToThread(principal); },
                                  Qt::BlockingQueuedConnection);
        hilo_.quit();
        hilo_.wait();
    }
    // Runs `f` on the server's thread and returns its result.
    template <class F>
    auto En(F f)
    {
        decltype(f()) r{};
        QMetaObject::invokeMethod(&servidor_, [&] { r = f(); }, Qt::BlockingQueuedConnection);
        return r;
    }

private:
    TServidorHostil& servidor_;
    QThread hilo_;
};

} // namespace

class tst_RedHostil : public QObject {
    Q_OBJECT
private:
    TFakePrompter prompter_;
    TCertificadosPrueba certificados_;

private slots:
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        QVERIFY(certificados_.Generar());
        QVERIFY2(QFile::exists(QStringLiteral(ZOVAN_INTERCAMBIO)), ZOVAN_INTERCAMBIO);
        QVERIFY(QFile::exists(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe")));
        QVERIFY(QDir(ConductorDir() + QStringLiteral("/generic")).entryList({QStringLiteral("*zovan_conductor*")},
                                                                              QDir::Files).size() == 1);
        // The program's cap is the one its exchanges use.
        QCOMPARE(LimitesTransporte().maximoRespuesta, 4 * MiB);
    }

    void TablaHostil()
    {
        std::vector<std::unique_ptr<TCorrida>> corridas;
        for (const TFila& fila : Filas()) {
            for (const bool comprobador : {false, true}) {
                if (comprobador && fila.comprobador.isEmpty())
                    continue;
                auto c = std::make_unique<TCorrida>();
                c->fila = fila;
                c->comprobador = comprobador;
                c->servidor = std::make_unique<TServidorHostil>();
                c->servidor->modo = fila.modo;
                c->servidor->cabecera = fila.cabecera;
                c->servidor->bloque = fila.bloque;
                c->servidor->cuerpo = fila.cuerpo;
                c->servidor->cerrar = !fila.mudo;
                // Far beyond any cap, yet bounded: a reader without bounds
                // still ends, and fails below.
                c->servidor->limite = 96 * MiB;
                if (fila.tls)
                    c->servidor->UsarTls(certificados_.ConfiguracionServidor(QStringLiteral("ip")));
                QVERIFY(c->servidor->Iniciar());
                c->proceso = std::make_unique<QProcess>();
                c->proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                if (comprobador) {
                    c->dir = std::make_unique<QTemporaryDir>();
                    QFile check(c->dir->filePath(QStringLiteral("check.xml")));
                    QVERIFY(check.open(QIODevice::WriteOnly));
                    check.write(DocumentoUnaDireccion(c->servidor->Puerto()).toUtf8());
                    check.close();
                    c->proceso->setWorkingDirectory(c->dir->path());
                    c->proceso->setProcessEnvironment(EntornoConductor(QStringLiteral("informe")));
                    c->proceso->setProgram(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe"));
                    c->proceso->setArguments({QStringLiteral("check.xml")});
                } else {
                    c->proceso->setProgram(QStringLiteral(ZOVAN_INTERCAMBIO));
                    c->proceso->setArguments(fila.tls ? QStringList{c->servidor->TextoPuerto(), QStringLiteral("--tls"),
                                                                    certificados_.Ruta(QStringLiteral("ca.pem"))}
                                                      : QStringList{c->servidor->TextoPuerto()});
                }
                corridas.push_back(std::move(c));
            }
        }
        for (auto& c : corridas)
            c->proceso->start();
        QTimer tic;
        tic.setInterval(100);
        connect(&tic, &QTimer::timeout, this, [&corridas] {
            for (auto& c : corridas) {
                c->Leer();
                c->Muestrear();
            }
        });
        tic.start();
        // Each reader must cut by its deadline: one that has not, a margin
        // after it, ends the wait at once and fails the table; so does one
        // that has not started its exchange a minute after the start.
        const qint64 limiteCorteMs = (PlazoMs + MargenCorteMs) * kFactorLentitud;
        const qint64 limiteInicioMs = 60000 * kFactorLentitud;
        QElapsedTimer desdeInicio;
        desdeInicio.start();
        QStringList sinCorte, sinInicio;
        const bool todas = QTest::qWaitFor(
            [&] {
                sinCorte.clear();
                sinInicio.clear();
                for (const auto& c : corridas) {
                    if (c->Terminada())
                        continue;
                    if (!c->corteNs && c->reloj.isValid() && c->reloj.elapsed() > limiteCorteMs)
                        sinCorte << c->Nombre();
                    if (!c->reloj.isValid() && desdeInicio.elapsed() > limiteInicioMs)
                        sinInicio << c->Nombre();
                }
                return !sinCorte.isEmpty() || !sinInicio.isEmpty()
                    || std::all_of(corridas.begin(), corridas.end(), [](const auto& c) { return c->Terminada(); });
            },
            180000);
        QStringList vivas;
        for (const auto& c : corridas)
            if (!c->Terminada())
                vivas << c->Nombre();
        tic.stop();
        for (auto& c : corridas) {
            if (!c->Terminada()) {
                c->proceso->kill();
                c->proceso->waitForFinished(5000);
            }
            c->Leer();
        }
        QVERIFY2(sinCorte.isEmpty(), qPrintable(QStringLiteral("no cut %1 ms after the exchange's start (the deadline is "
                                                               "%2 ms): %3")
                                                    .arg(limiteCorteMs)
                                                    .arg(PlazoMs)
                                                    .arg(sinCorte.join(QStringLiteral(", ")))));
        QVERIFY2(sinInicio.isEmpty(), qPrintable(QStringLiteral("not started %1 ms after the table's start: %2")
                                                     .arg(limiteInicioMs)
                                                     .arg(sinInicio.join(QStringLiteral(", ")))));
        QVERIFY2(todas, qPrintable(QStringLiteral("still running after %1 ms: %2")
                                       .arg(desdeInicio.elapsed())
                                       .arg(vivas.join(QStringLiteral(", ")))));

        // The same reader's peak for a whole small reply, plain or HTTPS.
        qint64 base[2][2] = {{-1, -1}, {-1, -1}};
        for (const auto& c : corridas)
            if (c->fila.motivo.isEmpty())
                base[c->comprobador][c->fila.tls] = c->pico;
        QVERIFY(base[0][0] > 0 && base[1][0] > 0 && base[0][1] > 0);

        QStringList fallos;
        for (const auto& c : corridas) {
            const QString n = c->Nombre();
            const auto fallo = [&](const QString& que) { fallos << n + QStringLiteral(": ") + que; };
            const qint64 maximo = c->comprobador ? MaximoComprobador : LimitesTransporte().maximoRespuesta;
            qInfo("%s: cut at %lld ms, peak %lld kB over the whole reply's, stalls %lld ms busy, %lld ms blocked "
                  "(wall %lld), server closed %lld ms after, wrote %lld kB",
                  qPrintable(n), c->msCorte, (c->pico - base[c->comprobador][c->fila.tls]) / 1024, c->cpu, c->bloqueo,
                  c->pared, c->cierreServidorMs, c->servidor->escritos / 1024);
            if (c->proceso->exitStatus() != QProcess::NormalExit || c->proceso->exitCode() != 0)
                fallo(QStringLiteral("ended badly (%1)").arg(c->proceso->exitCode()));
            // The reason, in the reader's message, within the deadline.
            if (c->comprobador) {
                const QStringList lineas = c->mensaje.split(QLatin1Char('\n'));
                const QString esperado =
                    QStringLiteral("A (http://127.0.0.1:%1/o)").arg(c->servidor->Puerto()) + c->fila.comprobador;
                if (lineas.size() != 2 || lineas.value(0) != QString::fromUtf8("Connexió directa a internet")
                    || lineas.value(1) != esperado)
                    fallo(QStringLiteral("report «%1», expected «%2»").arg(c->mensaje, esperado));
            } else if (c->fila.motivo.isEmpty()) {
                if (c->codigo != QLatin1String("-") || c->mensaje != QLatin1String("RESPUESTA 7"))
                    fallo(QStringLiteral("outcome %1 «%2»").arg(c->codigo, c->mensaje));
            } else {
                const QString esperado = MensajeError(QStringLiteral("0"), QStringLiteral("cat")) + QStringLiteral(" (0) ")
                    + c->fila.motivo;
                if (c->codigo != QLatin1String("0") || c->mensaje != esperado)
                    fallo(QStringLiteral("message «%1», expected «%2»").arg(c->mensaje, esperado));
            }
            // The silent server's exchange is cut by the deadline itself.
            if (c->msCorte < 0 || c->msCorte >= (c->fila.mudo ? limiteCorteMs : PlazoMs))
                fallo(QStringLiteral("cut told at %1 ms, the deadline is %2 ms").arg(c->msCorte).arg(PlazoMs));
            // What the whole process held, from its start to ten seconds
            // after the cut.
            if (kMemoriaMedible && (c->pico < 0 || c->pico - base[c->comprobador][c->fila.tls] > maximo + Holgura))
                fallo(QStringLiteral("peak %1 kB, %2 kB over the whole reply's; the cap is %3 kB")
                          .arg(c->pico / 1024)
                          .arg((c->pico - base[c->comprobador][c->fila.tls]) / 1024)
                          .arg(maximo / 1024));
            if (c->cpu < 0 || c->cpu > EstancamientoMaximoMs || c->bloqueo > BloqueoMaximoMs)
                fallo(QStringLiteral("the event loop stalled %1 ms busy, %2 ms blocked (%3 ms on the wall clock)")
                          .arg(c->cpu)
                          .arg(c->bloqueo)
                          .arg(c->pared));
            // The transfer stopped for real.
            if (c->servidor->peticiones != 1 || c->servidor->conexiones != 1)
                fallo(QStringLiteral("%1 requests on %2 connections").arg(c->servidor->peticiones).arg(c->servidor->conexiones));
            if (c->cierreServidorMs < 0 || c->cierreServidorMs > 5000)
                fallo(QStringLiteral("the server saw its connection closed %1 ms after the cut").arg(c->cierreServidorMs));
            if (c->servidor->escritos > maximo + MargenEscritos)
                fallo(QStringLiteral("the server wrote %1 kB").arg(c->servidor->escritos / 1024));
        }
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The checker's window, started from the main window, closed three
    // ways while a server floods it with headers: as fast as it can, or a
    // line at a time (so that the exchange is still going on). The
    // checker's process is gone within a second of the close, and the main
    // window, disabled while the checker ran, is enabled again as soon.
    void CerrarComprobador_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("goteo");
        for (const bool goteo : {false, true}) {
            const QString c = goteo ? QStringLiteral(", a line at a time") : QStringLiteral(", flood");
            QTest::newRow(qPrintable(QStringLiteral("Tancar") + c)) << QStringLiteral("boton") << goteo;
            QTest::newRow(qPrintable(QStringLiteral("Esc") + c)) << QStringLiteral("esc") << goteo;
            QTest::newRow(qPrintable(QStringLiteral("close box") + c)) << QStringLiteral("cierre") << goteo;
        }
    }
    void CerrarComprobador()
    {
        QFETCH(QString, como);
        QFETCH(bool, goteo);
        prompter_.Reiniciar();
        TServidorHostil servidor;
        servidor.modo = goteo ? TServidorHostil::Goteo : TServidorHostil::SinFin;
        servidor.cabecera = "HTTP/1.1 200 OK\r\n";
        servidor.bloque = goteo ? "X-Relleno: " + QByteArray(40, 'y') + "\r\n"
                                : ("X-Relleno: " + QByteArray(100, 'y') + "\r\n").repeated(100);
        servidor.intervaloMs = 10;
        // A line at a time stays far below the headers' cap for longer
        // than the close takes to come; a flood is bounded for a checker
        // without bounds.
        servidor.limite = goteo ? 40 * 1024 : 96 * MiB;
        THiloServidor hilo(servidor);
        QVERIFY(hilo.En([&] { return servidor.Iniciar(); }));

        QTemporaryDir dir;
        QVERIFY(QFile::link(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe"),
                            dir.filePath(QStringLiteral("CheckConfig.exe"))));
        TCrypto().CifrarAFichero(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>no"
                                                "</activo></proxy><servlet><servidor>127.0.0.1</servidor><puerto>%1"
                                                "</puerto><obtener>/o</obtener><procesar>/p</procesar><modo>True"
                                                "</modo></servlet></ini>\n")
                                     .arg(hilo.En([&] { return servidor.Puerto(); }))
                                     .toUtf8(),
                                 dir.filePath(QStringLiteral("conf.bd")));
        FijarCarpetaPrograma(dir.path());
        const QString salida = dir.filePath(QStringLiteral("cerrada.txt"));
        // The checker the program starts inherits these: the driver in it
        // closes its window.
        TVariablePrueba v1("QT_PLUGIN_PATH", ConductorDir().toUtf8());
        TVariablePrueba v2("QT_QPA_GENERIC_PLUGINS", "zovan_conductor");
        TVariablePrueba v3("ZOVAN_CONDUCTOR", como.toUtf8());
        TVariablePrueba v4("ZOVAN_CONDUCTOR_SALIDA", salida.toUtf8());

        TFPrincipal principal;
        InstalarConfiguracion(principal);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));

        qint64 pid = 0, cerradaNs = 0, finNs = 0, habilitadaNs = 0;
        bool deshabilitada = true;
        QTimer vigia;
        vigia.setInterval(5);
        connect(&vigia, &QTimer::timeout, this, [&] {
            const qint64 ahora = Proceso::AhoraNs();
            if (!pid)
                pid = Proceso::HijoLlamado("CheckConfig.exe");
            if (!cerradaNs) {
                QFile f(salida);
                if (f.open(QIODevice::ReadOnly)) {
                    const QByteArray l = f.readAll();
                    const QList<QByteArray> partes = l.mid(8).trimmed().split(' ');
                    if (l.startsWith("CERRADA ") && l.endsWith('\n') && partes.size() == 2) {
                        cerradaNs = partes[0].toLongLong();
                        // The checker names itself: under a heavy load its
                        // whole run may pass between two looks for it.
                        if (!pid)
                            pid = partes[1].toLongLong();
                    }
                }
                if (pid && !cerradaNs)
                    deshabilitada = deshabilitada && !principal.isEnabled();
                return;
            }
            if (pid && !finNs && !Proceso::Vivo(pid))
                finNs = ahora;
            if (!habilitadaNs && principal.isEnabled())
                habilitadaNs = ahora;
        });
        vigia.start();
        principal.Accion(QStringLiteral("CheckConfig"))->trigger();
        const bool acabado = QTest::qWaitFor([&] { return habilitadaNs && finNs; }, 60000 * kFactorLentitud);
        QVERIFY2(acabado, qPrintable(QStringLiteral("checker pid %1, closed at %2, gone at %3, enabled at %4, main window "
                                                    "%5, messages: %6")
                                         .arg(pid)
                                         .arg(cerradaNs)
                                         .arg(finNs)
                                         .arg(habilitadaNs)
                                         .arg(principal.isEnabled() ? "enabled" : "disabled", prompter_.Textos().join('|'))));
        vigia.stop();
        FijarCarpetaPrograma(QString());

        QVERIFY2(prompter_.mensajes.isEmpty(), qPrintable(prompter_.Textos().join('\n')));
        QVERIFY(pid > 0);
        QVERIFY(cerradaNs > 0);
        QVERIFY(deshabilitada);
        // The flood is cut at the headers' cap at once, and the checker goes
        // on to its second address: one request each, or the first alone.
        const int peticiones = hilo.En([&] { return servidor.peticiones; });
        QVERIFY2(peticiones >= 1 && peticiones <= 2, qPrintable(QString::number(peticiones)));
        const qint64 fin = (finNs - cerradaNs) / 1000000;
        const qint64 habilitada = (habilitadaNs - cerradaNs) / 1000000;
        qInfo("checker gone %lld ms after the close, main window enabled after %lld ms", fin, habilitada);
        QVERIFY2(fin < 1000 * kFactorLentitud, qPrintable(QStringLiteral("the checker was gone %1 ms after its window closed").arg(fin)));
        QVERIFY2(habilitada < 1000 * kFactorLentitud,
                 qPrintable(QStringLiteral("the main window was enabled %1 ms after the checker's closed").arg(habilitada)));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("check.xml"))));
        QTRY_VERIFY_WITH_TIMEOUT(hilo.En([&] { return servidor.cerradas == servidor.conexiones; }), 15000);
    }
};

QTEST_MAIN(tst_RedHostil)
#include "tst_RedHostil.moc"
