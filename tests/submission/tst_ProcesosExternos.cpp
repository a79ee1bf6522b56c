// The runner that starts every outside program, through real programs:
// a hidden tool that runs for ever is stopped at the time limit, a window
// the user reads is not; a program that takes memory without end or writes
// without end is stopped at its limit, told in Catalan, hidden or not. The
// runner owns the tool's whole process group, judged from the process
// table: what a tool starts is waited for (a hidden tool's, for a short
// grace after the tool's own end, then killed, the tool judged by its own
// exit), stopped at the limits with it, held to the memory cap together
// with it, and killed when the program running the runner is killed or
// quits. The installed program, closed while a tool runs, leaves at once
// with the tool's whole group. The real configuration checker,
// started from the main window and from the configuration panel, stays up
// past the tools' time limit while the window that started it is disabled
// and keeps painting, and that window is back as soon as the checker ends.
// The real tool runtime does its work within the runner's usual limits.
#include "FakePrompter.h"
#include "ProcesoPrueba.h"
#include "UConfiguracionPrincipal.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UEjecutar.h"
#include "UFConfcentral.h"
#include "UFPrincipal.h"
#include "UPlataforma.h"
#include "UXMLSolicitud.h"
#include "common/GuardiaCuelgue.h"
#include "common/Oraculo.h"
#include "common/Sanitizador.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using Proceso::HijoLlamado;
using Proceso::Vivo;

// The first number the program wrote to the file (its process id).
qint64 PidEscrito(const QString& fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

// A process as the system lists it.
struct TProceso {
    qint64 pid = 0;
    qint64 padre = 0;
    qint64 grupo = 0;
    char estado = 0;
    bool Vivo() const { return estado != 'Z' && estado != 'X'; }
};

std::optional<TProceso> Proceso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = f.readAll();
    const qsizetype fin = stat.lastIndexOf(')');
    const QList<QByteArray> campos = fin < 0 ? QList<QByteArray>() : stat.mid(fin + 2).split(' ');
    if (campos.size() < 3 || campos[0].isEmpty())
        return std::nullopt;
    return TProceso{pid, campos[1].toLongLong(), campos[2].toLongLong(), campos[0][0]};
}

// Every process of the system whose process group is `grupo`, ended ones
// (waiting to be reaped) included.
QList<TProceso> DelGrupo(qint64 grupo)
{
    QList<TProceso> miembros;
    const QStringList entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        if (const std::optional<TProceso> p = Proceso(e.toLongLong()); p && p->grupo == grupo)
            miembros.append(*p);
    }
    return miembros;
}

// Every process of the system, ended ones included.
QList<TProceso> TodosLosProcesos()
{
    QList<TProceso> todos;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const std::optional<TProceso> p = Proceso(e.toLongLong()))
            todos.append(*p);
    return todos;
}

// The process namespace the process is in ("pid:[N]"); empty when it has
// ended.
QByteArray EspacioDeProcesos(qint64 pid)
{
    char destino[256];
    const ssize_t n = ::readlink(QByteArray("/proc/" + QByteArray::number(pid) + "/ns/pid").constData(), destino,
                                 sizeof destino);
    return n > 0 ? QByteArray(destino, n) : QByteArray();
}

bool QuedaVivoEnElGrupo(qint64 grupo)
{
    const QList<TProceso> miembros = DelGrupo(grupo);
    return std::any_of(miembros.begin(), miembros.end(), [](const TProceso& p) { return p.Vivo(); });
}

// A process's memory as the runner counts it: its address space, or its
// resident memory under AddressSanitizer; 0 when it has ended.
qint64 MemoriaContada(qint64 pid)
{
#if defined(__SANITIZE_ADDRESS__)
    const QByteArray clave = "VmRSS:";
#else
    const QByteArray clave = "VmSize:";
#endif
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(clave.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// What the tool wrote of itself (programa_voraz): its id, its group's id,
// its children's ids.
struct TFamilia {
    qint64 herramienta = 0;
    qint64 grupo = 0;
    QList<qint64> hijos;
};

TFamilia LeerFamilia(const QString& fichero)
{
    TFamilia familia;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return familia;
    const QList<QByteArray> lineas = f.readAll().trimmed().split('\n');
    familia.herramienta = lineas.value(0).toLongLong();
    familia.grupo = lineas.value(1).toLongLong();
    for (qsizetype i = 2; i < lineas.size(); ++i)
        familia.hijos.append(lineas[i].toLongLong());
    return familia;
}

// Whatever happens, nothing of the tool's family this test started stays
// running after it.
struct TAcabarFamilia {
    const QString fichero;
    ~TAcabarFamilia()
    {
        const TFamilia familia = LeerFamilia(fichero);
        // A tool left in this process's own group is ended process by
        // process.
        if (familia.grupo > 1 && familia.grupo != qint64(::getpgrp()) && QuedaVivoEnElGrupo(familia.grupo))
            ::kill(pid_t(-familia.grupo), SIGKILL);
        for (const qint64 pid : QList<qint64>{familia.herramienta} + familia.hijos) {
            const std::optional<TProceso> p = Proceso(pid);
            if (p && p->Vivo() && p->grupo == familia.grupo)
                ::kill(pid_t(pid), SIGKILL);
        }
    }
};

// Samples from outside, every few milliseconds, the memory the tool's group
// holds (the sum over its running processes, as the runner counts each)
// and keeps the most; the group's id is read from the tool's file once it
// is there.
class TVigiaMemoria {
public:
    explicit TVigiaMemoria(const QString& fichero) : fichero_(fichero), hilo_([this] { Vigilar(); }) {}
    ~TVigiaMemoria() { Parar(); }
    qint64 Parar()
    {
        seguir_ = false;
        if (hilo_.joinable())
            hilo_.join();
        return pico_;
    }

private:
    void Vigilar()
    {
        qint64 grupo = 0;
        while (seguir_) {
            if (grupo <= 1)
                grupo = LeerFamilia(fichero_).grupo;
            if (grupo > 1) {
                qint64 total = 0;
                for (const TProceso& p : DelGrupo(grupo))
                    if (p.Vivo())
                        total += MemoriaContada(p.pid);
                pico_ = std::max<qint64>(pico_, total);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    const QString fichero_;
    std::atomic<bool> seguir_{true};
    std::atomic<qint64> pico_{0};
    std::thread hilo_;
};

// Every process below `pid` (its children, theirs, ...), running or not.
QList<qint64> Descendientes(qint64 pid)
{
    QList<qint64> todos;
    QList<qint64> pendientes{pid};
    while (!pendientes.isEmpty()) {
        const qint64 padre = pendientes.takeLast();
        const QStringList hilos = QDir(QStringLiteral("/proc/%1/task").arg(padre)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& hilo : hilos) {
            QFile f(QStringLiteral("/proc/%1/task/%2/children").arg(padre).arg(hilo));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& n : f.readAll().split(' ')) {
                const qint64 hijo = n.trimmed().toLongLong();
                if (hijo > 1 && !todos.contains(hijo)) {
                    todos.append(hijo);
                    pendientes.append(hijo);
                }
            }
        }
    }
    return todos;
}

// What the hang guard of a row that waits for the runner ends: every
// process below this one, and those `familia` names (a group the runner
// should have ended, whose members were handed to init).
std::function<QList<qint64>()> Victimas(std::function<QList<qint64>()> familia = {})
{
    return [familia = std::move(familia)] {
        QList<qint64> r = Descendientes(qint64(::getpid()));
        if (familia)
            r += familia();
        return r;
    };
}

// Reaps this process's children that have ended and that no QProcess owns
// (the orphans it adopted).
void RecogerAdoptados()
{
    const QStringList entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        const std::optional<TProceso> p = Proceso(e.toLongLong());
        if (p && p->padre == qint64(::getpid()) && !p->Vivo())
            ::waitpid(pid_t(p->pid), nullptr, WNOHANG);
    }
}

// Counts the paint events a widget receives.
class TContadorPintado : public QObject {
public:
    int pintados = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pintados;
        return QObject::eventFilter(o, e);
    }
};

// The user of a window the runner waits for: once it has outlived the
// tools' time limit three times over, closes it (ends the process that
// `aCerrar` names, none while it names 0) and notes whether it still ran
// then, and how long after the close the runner gave the caller back.
class TUsuarioDeVentana {
public:
    TUsuarioDeVentana(std::chrono::milliseconds limite, std::function<qint64()> aCerrar)
    {
        reloj_.start();
        temporizador_.setInterval(20);
        QObject::connect(&temporizador_, &QTimer::timeout, [this, limite, aCerrar = std::move(aCerrar)] {
            if (cerrado_.isValid() || reloj_.elapsed() < 3 * limite.count())
                return;
            const qint64 p = aCerrar();
            if (p <= 0)
                return;
            vivoTrasElLimite_ = Vivo(p);
            cerrado_.start();
            ::kill(pid_t(p), SIGTERM);
        });
        temporizador_.start();
    }
    // Called once the runner is back.
    void Parar()
    {
        temporizador_.stop();
        tras_ = cerrado_.isValid() ? cerrado_.elapsed() : -1;
    }
    bool VivoTrasElLimite() const { return vivoTrasElLimite_; }
    // -1 when it never closed the window.
    qint64 DesdeElCierre() const { return tras_; }
    qint64 DesdeElPrincipio() const { return reloj_.elapsed(); }

private:
    QElapsedTimer reloj_;
    QElapsedTimer cerrado_;
    QTimer temporizador_;
    bool vivoTrasElLimite_ = false;
    qint64 tras_ = -1;
};

// A file of text, executable (a tool's stand-in).
bool EscribirGuion(const QString& ruta, const QByteArray& texto)
{
    QFile::remove(ruta);
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && (f.close(), true)
        && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The installed program run from a copy of its folder, with the kill
// harness's driver loaded into it; ended on every way out of the test.
class TProgramaReal {
public:
    QProcess p;
    QByteArray salida;
    ~TProgramaReal()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    }
    // `delante`: a command the program is run through (its path follows it
    // as one more argument).
    void Iniciar(const QString& programa, const QString& trabajo, const QMap<QString, QString>& variables,
                 const QStringList& delante = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZOVAN_KILLDRIVER_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zovan_killdriver"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), trabajo);
        for (auto i = variables.begin(); i != variables.end(); ++i)
            env.insert(i.key(), i.value());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(trabajo);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (delante.isEmpty())
            p.start(programa, {});
        else
            p.start(delante.first(), delante.mid(1) + QStringList{programa});
        p.closeWriteChannel();
    }
    // Whether the driver has said `linea` (a whole line).
    bool Dijo(const QByteArray& linea)
    {
        salida += p.readAllStandardOutput();
        return salida.contains("KILL " + linea + '\n');
    }
};

// Written with Qt: one page that reads "PAGINA n".
void PdfDePagina(const QString& ruta, int n)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.drawText(QPointF(1000, 2000), QStringLiteral("PAGINA %1").arg(n));
}

} // namespace

class tst_ProcesosExternos : public QObject {
    Q_OBJECT
private:
    TFakePrompter prompter_;
    // The memory cap of the group cases.
    static constexpr qint64 LimiteGrupo = qint64(128) << 20;

    static void Restaurar()
    {
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
        FijarLimiteMemoriaProceso(0);
        FijarLimiteSalidaProceso(0);
    }

private slots:
    void initTestCase()
    {
        FijarEjecutor(nullptr);
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase()
    {
        FijarPrompter(nullptr);
        FijarCarpetaPrograma(QString());
    }
    void init() { prompter_.Reiniciar(); }
    void cleanup() { Restaurar(); }

    void Limites_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<bool>("ventana");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("segundos"); // the time limit
        const QString tiempo = QStringLiteral("El programa extern no ha acabat en 1 segon i s'ha aturat.");
        const QString memoria = QString::fromUtf8("El programa extern ha superat el límit de memòria (256 MB) i s'ha aturat.");
        const QString salida = QString::fromUtf8("El programa extern ha escrit més de 1 MB de text i s'ha aturat.");
        QTest::newRow("runs for ever, hidden") << "sin fin" << false << tiempo << 1;
        QTest::newRow("runs for ever, window: ended by the user") << "sin fin" << true << QString() << 1;
        QTest::newRow("takes memory without end, hidden") << "voraz" << false << memoria << 120;
        QTest::newRow("takes memory without end, window") << "voraz" << true << memoria << 120;
        QTest::newRow("writes without end, hidden") << "charlatan" << false << salida << 120;
        QTest::newRow("writes without end, window") << "charlatan" << true << salida << 120;
    }
    // Each program through the real runner. A program stopped at a limit is
    // gone when the caller is told; a window outlives the time limit and the
    // caller is back as soon as it ends.
    void Limites()
    {
        QFETCH(QString, programa);
        QFETCH(bool, ventana);
        QFETCH(QString, mensaje);
        QFETCH(int, segundos);
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QVERIFY(!sh.isEmpty());
        QTemporaryDir dir;
        const QString pid = dir.filePath(QStringLiteral("pid"));
        const QString anotar = QStringLiteral("echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; ");
        QString ruta = sh;
        QStringList args;
        if (programa == QLatin1String("sin fin"))
            args = QStringList{QStringLiteral("-c"), anotar + QStringLiteral("exec sleep 600"), pid};
        else if (programa == QLatin1String("charlatan"))
            args = QStringList{QStringLiteral("-c"), anotar + QStringLiteral("exec yes"), pid};
        else
            ruta = QStringLiteral(ZOVAN_VORAZ), args = QStringList{pid};

        const std::chrono::milliseconds limite = std::chrono::seconds(segundos);
        FijarLimiteEjecucion(limite);
        FijarLimiteMemoriaProceso(quint64(256) << 20);
        FijarLimiteSalidaProceso(qint64(1) << 20);

        // The user closes the window (its process ends).
        TUsuarioDeVentana usuario(limite, [&] { return ventana ? PidEscrito(pid) : 0; });

        QString error;
        TGuardiaCuelgue guardia(Victimas([&] { return QList<qint64>{PidEscrito(pid)}; }));
        try {
            EjecutarYEsperar(ruta, args, ventana ? TModoVentana::Normal : TModoVentana::Oculta, dir.path());
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        guardia.Parar();
        usuario.Parar();
        const qint64 durada = usuario.DesdeElPrincipio();
        const qint64 tras = usuario.DesdeElCierre();
        Restaurar();

        QVERIFY2(!guardia.Disparada(), TGuardiaCuelgue::Motivo());
        QCOMPARE(error, mensaje);
        const qint64 p = PidEscrito(pid);
        QVERIFY(p > 0);
        QVERIFY(!Vivo(p));
        if (mensaje.isEmpty()) {
            QVERIFY(usuario.VivoTrasElLimite());
            // Back at once, not at some later limit.
            QVERIFY2(tras >= 0 && tras < 10000, qPrintable(QString::number(tras)));
        } else {
            // Stopped at its limit, long before the time limit of the
            // memory and output cases.
            QVERIFY2(durada < 60000, qPrintable(QString::number(durada)));
        }
    }

    void Grupo_data()
    {
        QTest::addColumn<QStringList>("herramienta"); // what programa_voraz does ("MARCA": the child's mark)
        QTest::addColumn<bool>("ventana");
        QTest::addColumn<int>("segundos"); // the time limit
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("marca");       // the child's mark is there when the runner returns
        QTest::addColumn<bool>("antes");       // the runner is back well before the time limit
        // The most the group held, sampled from outside, lies between these
        // (the least shows the sampling saw the group).
        QTest::addColumn<qint64>("picoMinimo");
        QTest::addColumn<qint64>("picoMaximo");
        const QString tiempo = QStringLiteral("El programa extern no ha acabat en 1 segon i s'ha aturat.");
        const QString memoria = QString::fromUtf8("El programa extern ha superat el límit de memòria (128 MB) i s'ha aturat.");
        const qint64 limite = LimiteGrupo;
        const QString exacto = QString::number(limite / 1024);
        const QString paginaMas = QString::number(limite / 1024 + 4);
        QTest::newRow("forks and ends; its child ends on its own soon after: waited for")
            << QStringList{QStringLiteral("bifurca"), QStringLiteral("0.3"), QStringLiteral("MARCA")} << false << 120 << QString()
            << true << true << qint64(1) << limite;
        QTest::newRow("forks and ends with status 0; its child runs on: ended after a short grace, the tool's exit judged")
            << QStringList{QStringLiteral("bifurca"), QStringLiteral("600"), QStringLiteral("MARCA")} << false << 120 << QString()
            << false << true << qint64(1) << limite;
        QTest::newRow("forks and ends with status 0; its child outlives the time limit: ended, the tool's exit judged")
            << QStringList{QStringLiteral("bifurca"), QStringLiteral("600"), QStringLiteral("MARCA")} << false << 1 << QString()
            << false << false << qint64(1) << limite;
        QTest::newRow("forks and waits; both outlive the time limit")
            << QStringList{QStringLiteral("persiste")} << false << 1 << tiempo << false << false << qint64(1) << limite;
        QTest::newRow("memory spread over three children without end")
            << QStringList{QStringLiteral("reparte"), QStringLiteral("3")} << false << 60 << memoria << false << true
            << limite / 2 << limite + limite / 2;
        QTest::newRow("three children bring the group to exactly the cap, then end")
            << QStringList{QStringLiteral("reparte"), QStringLiteral("3"), exacto, QStringLiteral("1")} << false << 120 << QString()
            << false << true << limite << limite;
        QTest::newRow("three children bring the group one page past the cap")
            << QStringList{QStringLiteral("reparte"), QStringLiteral("3"), paginaMas, QStringLiteral("600")} << false << 120
            << memoria << false << true << qint64(0) << limite + 4096;
        QTest::newRow("window; forks and ends; its child is waited for until the user ends it")
            << QStringList{QStringLiteral("bifurca"), QStringLiteral("600"), QStringLiteral("MARCA")} << true << 1 << QString()
            << false << false << qint64(1) << limite;
        QTest::newRow("window; memory spread over three children without end")
            << QStringList{QStringLiteral("reparte"), QStringLiteral("3")} << true << 60 << memoria << false << true
            << limite / 2 << limite + limite / 2;
    }
    // A tool that starts children, through the real runner. The runner
    // returns once every process of the tool's group has ended, reaped: no
    // process of the group is left, not even one waiting to be reaped. What
    // the tool started is waited for (its mark is there), a hidden tool's
    // only for a short grace after the tool's own end (then it is killed
    // and the tool's exit is the verdict), stopped at the time limit with
    // the tool, and held to the memory cap together with it; a window has
    // no time limit for its children either. The group's
    // memory, sampled from outside meanwhile, stays within its bound.
    void Grupo()
    {
        QFETCH(QStringList, herramienta);
        QFETCH(bool, ventana);
        QFETCH(int, segundos);
        QFETCH(QString, mensaje);
        QFETCH(bool, marca);
        QFETCH(bool, antes);
        QFETCH(qint64, picoMinimo);
        QFETCH(qint64, picoMaximo);
#if defined(__SANITIZE_ADDRESS__)
        if (herramienta.first() == QLatin1String("reparte") && herramienta.size() > 2)
            QSKIP("resident memory cannot be brought to the page under AddressSanitizer");
#endif
        QTemporaryDir dir;
        const QString fichero = dir.filePath(QStringLiteral("familia"));
        const QString rutaMarca = dir.filePath(QStringLiteral("marca"));
        herramienta.replaceInStrings(QStringLiteral("MARCA"), rutaMarca);
        TAcabarFamilia acabar{fichero};
        TVigiaMemoria vigia(fichero);

        // The tool itself must end within the limit where the row says so.
        const std::chrono::milliseconds limite = std::chrono::seconds(segundos * kFactorLentitud);
        if (mensaje == MensajeLimiteEjecucion(std::chrono::seconds(segundos)))
            mensaje = MensajeLimiteEjecucion(limite);
        FijarLimiteEjecucion(limite);
        FijarLimiteMemoriaProceso(quint64(LimiteGrupo));

        // The user closes the window (ends the child that outlives it).
        TUsuarioDeVentana usuario(limite, [&] {
            return ventana && mensaje.isEmpty() ? LeerFamilia(fichero).hijos.value(0) : 0;
        });

        QString error;
        TGuardiaCuelgue guardia(Victimas([&] {
            const TFamilia f = LeerFamilia(fichero);
            return QList<qint64>{f.herramienta} + f.hijos;
        }));
        try {
            EjecutarYEsperar(QStringLiteral(ZOVAN_VORAZ), QStringList{fichero} + herramienta,
                             ventana ? TModoVentana::Normal : TModoVentana::Oculta, dir.path());
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        guardia.Parar();
        usuario.Parar();
        const qint64 tras = usuario.DesdeElCierre();
        const qint64 durada = usuario.DesdeElPrincipio();
        const bool marcada = QFileInfo::exists(rutaMarca);
        const TFamilia familia = LeerFamilia(fichero);
        const QList<TProceso> quedan = DelGrupo(familia.grupo);
        const qint64 pico = vigia.Parar();
        Restaurar();

        QVERIFY2(!guardia.Disparada(), TGuardiaCuelgue::Motivo());
        QVERIFY(familia.grupo > 1);
        QVERIFY(!familia.hijos.isEmpty());
        QVERIFY2(familia.grupo != qint64(::getpgrp()), "the tool ran in this program's own process group");
        QStringList restos;
        for (const TProceso& p : quedan)
            restos << QStringLiteral("%1 (%2)").arg(p.pid).arg(QLatin1Char(p.estado));
        QVERIFY2(quedan.isEmpty(), qPrintable(restos.join(QLatin1String(", "))));
        for (const qint64 hijo : familia.hijos)
            QVERIFY2(!Vivo(hijo), qPrintable(QString::number(hijo)));
        QCOMPARE(error, mensaje);
        QCOMPARE(marcada, marca);
        if (kMemoriaMedible)
            QVERIFY2(pico >= picoMinimo && pico <= picoMaximo,
                     qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(pico).arg(picoMinimo).arg(picoMaximo)));
        if (ventana && mensaje.isEmpty()) {
            QVERIFY(usuario.VivoTrasElLimite());
            QVERIFY2(tras >= 0 && tras < 10000, qPrintable(QString::number(tras)));
        }
        if (antes)
            QVERIFY2(durada < limite.count() / 2, qPrintable(QString::number(durada)));
    }

    void GrupoMuereConElPrograma_data()
    {
        QTest::addColumn<QStringList>("herramienta");
        QTest::addColumn<bool>("ventana");
        QTest::addColumn<int>("fin"); // the signal that ends the program, or 0: it quits
        const QStringList persiste{QStringLiteral("persiste")};
        const QStringList bifurca{QStringLiteral("bifurca"), QStringLiteral("600"), QStringLiteral("MARCA")};
        QTest::newRow("killed while the tool and its child run") << persiste << false << int(SIGKILL);
        QTest::newRow("ended by the session while the tool and its child run") << persiste << false << int(SIGTERM);
        QTest::newRow("quits while the tool and its child run") << persiste << false << 0;
        QTest::newRow("killed after the tool forked and ended") << bifurca << false << int(SIGKILL);
        QTest::newRow("window; killed while the checker and its child run") << persiste << true << int(SIGKILL);
        QTest::newRow("window; quits after the checker forked and ended") << bifurca << true << 0;
    }
    // The program running the runner (a real process of its own) is killed
    // or quits while the tool's group runs, also when only a child of the
    // tool is left: afterwards no process of the group runs.
    void GrupoMuereConElPrograma()
    {
        QFETCH(QStringList, herramienta);
        QFETCH(bool, ventana);
        QFETCH(int, fin);
        QTemporaryDir dir;
        const QString fichero = dir.filePath(QStringLiteral("familia"));
        const QString salir = dir.filePath(QStringLiteral("salir"));
        herramienta.replaceInStrings(QStringLiteral("MARCA"), dir.filePath(QStringLiteral("marca")));
        TAcabarFamilia acabar{fichero};
        // What the killed program leaves comes here and is reaped here, as
        // a desktop session's own manager would.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        struct TDejarDeAdoptar {
            ~TDejarDeAdoptar()
            {
                ::prctl(PR_SET_CHILD_SUBREAPER, 0);
                RecogerAdoptados();
            }
        } dejar;

        QStringList argumentos;
        if (ventana)
            argumentos << QStringLiteral("--ventana");
        if (fin == 0)
            argumentos << QStringLiteral("--salir-si") << salir;
        argumentos << QStringLiteral(ZOVAN_VORAZ) << fichero << herramienta;
        QProcess padre;
        padre.start(QStringLiteral(ZOVAN_LANZADOR), argumentos);
        QVERIFY(padre.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(fichero).size() > 0, 60000);
        const TFamilia familia = LeerFamilia(fichero);
        QVERIFY(familia.grupo > 1);
        QCOMPARE(familia.hijos.size(), 1);
        QVERIFY2(familia.grupo != qint64(::getpgrp()), "the tool ran in its program's own process group");
        if (herramienta.first() == QLatin1String("bifurca")) {
            // Only the tool's child is left.
            QTRY_VERIFY_WITH_TIMEOUT(!Vivo(familia.herramienta), 60000);
        } else {
            QVERIFY(Vivo(familia.herramienta));
        }
        QVERIFY(Vivo(familia.hijos[0]));

        if (fin == 0) {
            QFile f(salir);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            const qint64 programa = padre.processId();
            QVERIFY(programa > 1);
            ::kill(pid_t(programa), fin);
        }
        QVERIFY(padre.waitForFinished(60000));
        if (fin == 0)
            QCOMPARE(padre.exitStatus(), QProcess::NormalExit);
        else
            QCOMPARE(padre.exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY_WITH_TIMEOUT(!QuedaVivoEnElGrupo(familia.grupo) && !Vivo(familia.herramienta)
                                     && !Vivo(familia.hijos[0]),
                                 30000);
    }

    void ComprobadorReal_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("main window action") << false;
        QTest::newRow("configuration panel button") << true;
    }
    // The installed checker, its window open past the tools' time limit:
    // the window that started it is disabled and keeps painting, is back as
    // soon as the checker ends (the user closed it), no error is shown and
    // the check document is gone.
    void ComprobadorReal()
    {
        QFETCH(bool, panel);
        QTemporaryDir dir;
        QVERIFY(QFile::link(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe"),
                            dir.filePath(QStringLiteral("CheckConfig.exe"))));
        FijarCarpetaPrograma(dir.path());
        // A server nobody listens on: the checker reports it and waits for
        // the user.
        TCrypto().CifrarAFichero("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>no</activo></proxy>"
                                 "<servlet><servidor>127.0.0.1</servidor><puerto>1</puerto><obtener>/o</obtener>"
                                 "<procesar>/p</procesar><modo>True</modo></servlet></ini>\n",
                                 dir.filePath(QStringLiteral("conf.bd")));
        const std::chrono::milliseconds limite = std::chrono::seconds(1);
        FijarLimiteEjecucion(limite);

        TFPrincipal principal;
        InstalarConfiguracion(principal);
        TFConfcentral confcentral;
        QWidget* ventana = panel ? static_cast<QWidget*>(&confcentral) : static_cast<QWidget*>(&principal);
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        TContadorPintado pintado;
        ventana->installEventFilter(&pintado);

        // The paints are counted over a fixed time from when the checker is
        // first seen running, past the tools' time limit: how long the
        // start took on a loaded machine (or one processor) counts for
        // nothing.
        bool deshabilitada = true;
        bool vivoTrasElLimite = false;
        int pintadosAlVerlo = 0;
        int pintadosDurante = 0;
        QElapsedTimer desdeQueCorre;
        QElapsedTimer desdeElCierre;
        QTimer usuario;
        usuario.setInterval(20);
        connect(&usuario, &QTimer::timeout, this, [&] {
            if (desdeElCierre.isValid())
                return;
            deshabilitada = deshabilitada && !ventana->isEnabled();
            ventana->update();
            const qint64 p = HijoLlamado("CheckConfig.exe");
            if (p <= 0)
                return;
            if (!desdeQueCorre.isValid()) {
                desdeQueCorre.start();
                pintadosAlVerlo = pintado.pintados;
                return;
            }
            if (desdeQueCorre.elapsed() < 3 * limite.count())
                return;
            vivoTrasElLimite = Vivo(p);
            pintadosDurante = pintado.pintados - pintadosAlVerlo;
            desdeElCierre.start();
            ::kill(pid_t(p), SIGTERM);
        });
        usuario.start();
        TGuardiaCuelgue guardia(Victimas());
        if (panel)
            confcentral.Bcomprovar->click();
        else
            principal.Accion(QStringLiteral("CheckConfig"))->trigger();
        guardia.Parar();
        usuario.stop();
        const qint64 tras = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        ventana->removeEventFilter(&pintado);
        FijarCarpetaPrograma(QString());
        Restaurar();

        QVERIFY2(!guardia.Disparada(), TGuardiaCuelgue::Motivo());
        QVERIFY2(prompter_.mensajes.isEmpty(), qPrintable(prompter_.Textos().join('\n')));
        QVERIFY(vivoTrasElLimite);
        QVERIFY2(tras >= 0 && tras < 10000 * kFactorLentitud, qPrintable(QString::number(tras)));
        QVERIFY(deshabilitada);
        QVERIFY2(pintadosDurante > 1, qPrintable(QString::number(pintadosDurante)));
        QVERIFY(ventana->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("check.xml"))));
        QCOMPARE(HijoLlamado("CheckConfig.exe"), qint64(0));
    }

    void CierreDuranteHerramienta_data()
    {
        QTest::addColumn<QString>("operacion"); // the driver's operation that runs the tool
        QTest::addColumn<QStringList>("preguntas"); // every box shown, in order
        // After the exit question, the document window's own close.
        const QStringList conDocumento{QStringLiteral("Desitja sortir?"), QStringLiteral("Desitja guardar les dades de Acme?")};
        QTest::newRow("draft annex, main window closed (close box, Alt+F4)") << QStringLiteral("borrador") << conDocumento;
        QTest::newRow("attachment check, main window closed") << QStringLiteral("adjuntar") << conDocumento;
        QTest::newRow("configuration check, main window closed")
            << QStringLiteral("checkconfig") << QStringList{QStringLiteral("Desitja sortir?")};
    }
    // The installed program, its main window closed as the desktop closes
    // it while an outside tool runs (one that would run for minutes, with a
    // child of its own): after "Desitja sortir?" is answered Yes, the
    // program leaves by itself, telling nothing more; no process of the
    // program or of the tool is left, and the folder's lock is free for
    // the next start.
    void CierreDuranteHerramienta()
    {
        QFETCH(QString, operacion);
        QFETCH(QStringList, preguntas);
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("app"));
        {
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), qEnvironmentVariable("ZOVAN_APP_DIR"), app});
            QVERIFY(cp.waitForFinished(120000));
            QCOMPARE(cp.exitCode(), 0);
        }
        QFile::remove(app + QStringLiteral("/.zovan2019.lock"));
        // The tool: notes its id and its child's, then waits for the child.
        const QString eina = dir.filePath(QStringLiteral("eina"));
        const QByteArray guion = "#!/bin/sh\nsleep 600 &\necho \"$$ $!\" > \"$ZOVAN_PRUEBA_EINA.tmp\" && "
                                 "mv \"$ZOVAN_PRUEBA_EINA.tmp\" \"$ZOVAN_PRUEBA_EINA\"\nwait\n";
        QVERIFY(EscribirGuion(app + QStringLiteral("/runtime/bin/java"), guion));
        QVERIFY(EscribirGuion(app + QStringLiteral("/CheckConfig.exe"), guion));
        // The application the document operations act on, and the file attached.
        FijarCarpetaPrograma(app);
        TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
        d.ActualizarHash();
        TFicheroSolicitud::Escribir(d, RutaSolicitudes() + QStringLiteral("Acme") + ExtensionDatos());
        FijarCarpetaPrograma(QString());
        const QString memoria = dir.filePath(QStringLiteral("memoria.pdf"));
        PdfDePagina(memoria, 1);
        const QString trabajo = dir.filePath(QStringLiteral("trabajo"));
        QVERIFY(QDir().mkpath(trabajo));
        QVERIFY(QFile::setPermissions(trabajo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        TProgramaReal programa;
        programa.Iniciar(app + QStringLiteral("/zovan2019"), trabajo,
                         {{QStringLiteral("ZOVAN_KILL_OP"), QStringLiteral("tancareina")},
                          {QStringLiteral("ZOVAN_KILL_VALOR2"), operacion},
                          {QStringLiteral("ZOVAN_KILL_APP"), QStringLiteral("Acme")},
                          {QStringLiteral("ZOVAN_KILL_VALOR"), memoria},
                          {QStringLiteral("ZOVAN_KILL_EINA"), eina},
                          {QStringLiteral("ZOVAN_PRUEBA_EINA"), eina}});
        QVERIFY(programa.p.waitForStarted(30000));
        const qint64 pid = programa.p.processId();
        QTRY_VERIFY2_WITH_TIMEOUT(programa.Dijo("TANCA") || programa.p.state() == QProcess::NotRunning,
                                  programa.salida.constData(), 60000);
        QVERIFY2(programa.Dijo("TANCA"), programa.salida.constData());
        const QList<QByteArray> ids = [&] {
            QFile f(eina);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split(' ') : QList<QByteArray>();
        }();
        QCOMPARE(ids.size(), 2);
        const qint64 herramienta = ids[0].toLongLong();
        const qint64 hijo = ids[1].toLongLong();
        QVERIFY(herramienta > 1 && hijo > 1);
        // Whatever happens, the tool this test started does not stay.
        const auto acabarHerramienta = qScopeGuard([herramienta, hijo] {
            for (const qint64 p : {herramienta, hijo})
                if (Vivo(p))
                    ::kill(pid_t(p), SIGKILL);
        });
        QTRY_VERIFY2_WITH_TIMEOUT(programa.Dijo("RESPOSTA S\xc3\xad") || programa.p.state() == QProcess::NotRunning,
                                  programa.salida.constData(), 60000);
        QElapsedTimer reloj;
        reloj.start();
        // The tool would run for minutes and its time limit is five: the
        // program must not wait for either.
        QTRY_VERIFY2_WITH_TIMEOUT(programa.p.state() == QProcess::NotRunning, programa.salida.constData(), 30000);
        const qint64 durada = reloj.elapsed();
        qInfo("the program left %lld ms after the answer", durada);
        QVERIFY(!Vivo(pid));
        QVERIFY2(!Vivo(herramienta), "the tool outlived the program");
        QVERIFY2(!Vivo(hijo), "the tool's child outlived the program");
        QCOMPARE(programa.p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.p.exitCode(), 0);
        // The exit question was asked, then what any close asks of a
        // document window; no error was told.
        programa.Dijo(QByteArray());
        QStringList cajas;
        for (const QByteArray& linea : programa.salida.split('\n'))
            if (linea.startsWith("KILL MSG "))
                cajas << QString::fromUtf8(linea.mid(9));
        QCOMPARE(cajas, preguntas);

        // The lock is free: the next start reaches its applications manager
        // and leaves.
        TProgramaReal siguiente;
        siguiente.Iniciar(app + QStringLiteral("/zovan2019"), trabajo, {{QStringLiteral("ZOVAN_KILL_OP"), QStringLiteral("arranque")}});
        QVERIFY(siguiente.p.waitForStarted(30000));
        QTRY_VERIFY2_WITH_TIMEOUT(siguiente.Dijo("LISTO") || siguiente.p.state() == QProcess::NotRunning,
                                  siguiente.salida.constData(), 60000);
        QVERIFY2(siguiente.Dijo("LISTO"), siguiente.salida.constData());
        QVERIFY(siguiente.p.waitForFinished(60000));
        QCOMPARE(siguiente.p.exitCode(), 0);
    }

    void MuertePorNombre_data()
    {
        // Run inside the program's process namespace; "PROGRAMA" stands for
        // the program's path.
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("killall -9 zovan2019") << QStringList{"killall", "-9", "zovan2019"};
        QTest::newRow("pkill -9 -x zovan2019") << QStringList{"pkill", "-9", "-x", "zovan2019"};
        QTest::newRow("killall -9 by the program's path") << QStringList{"killall", "-9", "PROGRAMA"};
    }
    // The installed program killed by its name, as a user ends a program
    // that seems hung, while an outside tool with a child of its own runs:
    // the guard of the tool's group runs under a name of its own, outlives
    // the program and ends the group, so no process of the tool remains.
    // The program runs in a process namespace of its own, so that the kill
    // by name reaches no other copy on this machine; what is left is judged
    // from the process table.
    void MuertePorNombre()
    {
        QFETCH(QStringList, orden);
        for (const QString& o : {QStringLiteral("unshare"), QStringLiteral("nsenter"), orden.first()})
            if (QStandardPaths::findExecutable(o).isEmpty())
                QSKIP(qPrintable(o + QStringLiteral(" is not installed (scripts/setup)")));
        if (::geteuid() != 0)
            QSKIP("a process namespace of its own needs root");
        QTemporaryDir dir;
        const QString app = dir.filePath(QStringLiteral("app"));
        {
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), qEnvironmentVariable("ZOVAN_APP_DIR"), app});
            QVERIFY(cp.waitForFinished(120000));
            QCOMPARE(cp.exitCode(), 0);
        }
        QFile::remove(app + QStringLiteral("/.zovan2019.lock"));
        const QString programaRuta = app + QStringLiteral("/zovan2019");
        // The tool: notes its id and its child's, then waits for the child.
        const QString eina = dir.filePath(QStringLiteral("eina"));
        QVERIFY(EscribirGuion(app + QStringLiteral("/CheckConfig.exe"),
                              "#!/bin/sh\nsleep 600 &\necho \"$$ $!\" > \"$ZOVAN_PRUEBA_EINA.tmp\" && "
                              "mv \"$ZOVAN_PRUEBA_EINA.tmp\" \"$ZOVAN_PRUEBA_EINA\"\nwait\n"));
        const QString trabajo = dir.filePath(QStringLiteral("trabajo"));
        QVERIFY(QDir().mkpath(trabajo));
        QVERIFY(QFile::setPermissions(trabajo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        // The namespace's first process stays (and reaps nothing): the
        // program is its child, and whatever loses its parent is handed to
        // it. The namespace ends with the test.
        TProgramaReal programa;
        programa.Iniciar(programaRuta, trabajo,
                         {{QStringLiteral("ZOVAN_KILL_OP"), QStringLiteral("checkconfig")},
                          {QStringLiteral("ZOVAN_PRUEBA_EINA"), eina}},
                         {QStringLiteral("unshare"), QStringLiteral("--pid"), QStringLiteral("--fork"),
                          QStringLiteral("--mount-proc"), QStringLiteral("--kill-child"), QStringLiteral("--"),
                          QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("\"$0\" & exec sleep 100000")});
        QVERIFY(programa.p.waitForStarted(30000));
        const bool enHerramienta = QTest::qWaitFor(
            [&] { return QFileInfo(eina).size() > 0 || programa.p.state() == QProcess::NotRunning; }, 120000);
        QVERIFY2(enHerramienta && QFileInfo(eina).size() > 0,
                 qPrintable(QStringLiteral("the tool never ran: ") + QString::fromUtf8(programa.salida)));

        // The namespace's processes, seen from here: its first one, then
        // every other one that runs, with its name.
        qint64 inicial = 0;
        for (const TProceso& p : TodosLosProcesos())
            if (p.padre == programa.p.processId())
                inicial = p.pid;
        QVERIFY(inicial > 1);
        const QByteArray espacio = EspacioDeProcesos(inicial);
        QVERIFY(!espacio.isEmpty());
        const auto QuedanEnElEspacio = [&] {
            QStringList vivos;
            for (const TProceso& p : TodosLosProcesos()) {
                if (p.pid == inicial || !p.Vivo() || EspacioDeProcesos(p.pid) != espacio)
                    continue;
                QFile f(QStringLiteral("/proc/%1/comm").arg(p.pid));
                vivos << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().trimmed()) : QStringLiteral("?"));
            }
            vivos.sort();
            return vivos;
        };
        // The harness did its work: the program, its guard, the tool and
        // the tool's child run.
        const QStringList antes = QuedanEnElEspacio();
        for (const QString& n : {QStringLiteral("zovan2019"), QStringLiteral("zovan-guardia"), QStringLiteral("sleep")})
            QVERIFY2(antes.contains(n), qPrintable(antes.join(' ')));

        QStringList argumentos = orden.mid(1);
        argumentos.replaceInStrings(QStringLiteral("PROGRAMA"), programaRuta);
        QProcess matar;
        matar.start(QStringLiteral("nsenter"), QStringList{QStringLiteral("-t"), QString::number(inicial),
                                                           QStringLiteral("-p"), QStringLiteral("-m"), QStringLiteral("--"),
                                                           orden.first()}
                                                   + argumentos);
        QVERIFY(matar.waitForFinished(30000));
        QCOMPARE(matar.exitCode(), 0);
        const bool nadie = QTest::qWaitFor([&] { return QuedanEnElEspacio().isEmpty(); }, 30000);
        QVERIFY2(nadie, qPrintable(QStringLiteral("still running 30 s after the kill: ") + QuedanEnElEspacio().join(' ')));
    }

    // The installed tool runtime joins pages through the runner, within its
    // usual limits.
    void HerramientaReal()
    {
        QTemporaryDir dir;
        const QString java = qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/java/");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("temporals")));
        const QString t = dir.filePath(QStringLiteral("temporals/"));
        for (int i = 0; i < 3; ++i)
            PdfDePagina(t + QStringLiteral("Acmetemp%1.pdf").arg(i, 2, 10, QLatin1Char('0')), i);
        const QString total = t + QStringLiteral("AcmetempTotal.pdf");
        TGuardiaCuelgue guardia(Victimas());
        const TEjecutor::Resultado r = EjecutarYEsperar(
            qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/runtime/bin/java"),
            {QStringLiteral("-Djava.ext.dirs=") + java, QStringLiteral("-Xmx384M"), QStringLiteral("-cp"),
             QStringLiteral(".;PaginaDOLVA.jar"), QStringLiteral("es.dolva.pagina.PdfMerge"), dir.filePath(QStringLiteral("temporals")),
             total},
            TModoVentana::Oculta, java);
        guardia.Parar();
        QVERIFY2(!guardia.Disparada(), TGuardiaCuelgue::Motivo());
        QCOMPARE(r.codigoSalida, 0);
        QVERIFY(!r.terminadoConError);
        ZOVAN_REQUIERE_ORACULOS(QStringLiteral("pdfinfo"));
        const QByteArray info = Oraculo::Ejecutar(QStringLiteral("pdfinfo"), {total});
        QVERIFY2(QRegularExpression(QStringLiteral("^Pages:\\s+3$"), QRegularExpression::MultilineOption)
                     .match(QString::fromUtf8(info))
                     .hasMatch(),
                 info.constData());
    }
};

QTEST_MAIN(tst_ProcesosExternos)
#include "tst_ProcesosExternos.moc"
