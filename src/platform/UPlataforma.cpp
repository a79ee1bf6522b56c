#include "UPlataforma.h"

#include "UFicheroDatos.h"
#include "UGuardiaGrupo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZOVAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOVAN_ASAN 1
#endif
#endif

constexpr quint64 MemoriaPredeterminada = quint64(4) << 30;
constexpr qint64 SalidaPredeterminada = qint64(16) << 20;
// What of a program's output is passed on to this program's standard
// error, for whoever reads its log; the rest is counted and dropped.
constexpr qint64 SalidaReenviada = 16 * 1024;
// How often the runner looks at the program's memory and lets the caller
// wait.
constexpr int PasoEspera = 25;

quint64 memoriaFijada = 0;
qint64 salidaFijada = 0;

// How a program is started.
struct TArranque {
    bool leerSalida = true;       // false: its output goes to the null device, unread
    quint64 limiteSistema = 0;    // the address space the system lets it take; 0: no limit
    bool muereConPrograma = true; // killed by the system when this program ends
    // When set (the write end of a TGrupoHerramienta's pipe), the program
    // starts a process group of its own and writes that group's id here
    // before it runs; -1: it stays in this program's group.
    int avisoGrupo = -1;
};

// The one place where this program starts another: from an argument list,
// never through a shell, with nothing to read on its standard input.
// False when it could not be started.
bool IniciarProceso(QProcess& proceso, const QString& programa, const QStringList& argumentos,
                    const QString& carpetaTrabajo, const TArranque& arranque)
{
    if (!carpetaTrabajo.isEmpty())
        proceso.setWorkingDirectory(carpetaTrabajo);
    proceso.setStandardInputFile(QProcess::nullDevice());
    if (arranque.leerSalida) {
        proceso.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        proceso.setStandardOutputFile(QProcess::nullDevice());
        proceso.setStandardErrorFile(QProcess::nullDevice());
    }
    // In the started program, before it runs (only calls that are safe
    // between fork and exec; Qt starts it with vfork, so this program waits
    // meanwhile and nothing here may wait). The group is made and named to
    // its guard first, so that no process the program starts can be born
    // outside the guard's reach. The death request is tied to the thread
    // that starts the program; the runner's caller waits on that thread
    // until the program has ended, so its life is this program's. A program
    // whose parent died before the request took hold ends at once.
    const pid_t padre = ::getpid();
    const rlim_t memoria = rlim_t(arranque.limiteSistema);
    const bool muere = arranque.muereConPrograma;
    const int aviso = arranque.avisoGrupo;
    proceso.setChildProcessModifier([padre, memoria, muere, aviso] {
        // This program ignores the file-size limit's signal (its writes
        // then fail and say why); an ignored signal passes through exec, so
        // the started program gets the default back (ours ignore it
        // themselves).
        ::signal(SIGXFSZ, SIG_DFL);
        if (aviso >= 0) {
            if (::setpgid(0, 0) != 0)
                ::_exit(127);
            const pid_t grupo = ::getpid();
            if (::write(aviso, &grupo, sizeof grupo) != ssize_t(sizeof grupo))
                ::_exit(127);
        }
        if (memoria > 0) {
            struct rlimit limite {};
            if (::getrlimit(RLIMIT_AS, &limite) != 0)
                ::_exit(127);
            if (limite.rlim_max == RLIM_INFINITY || limite.rlim_max > memoria)
                limite.rlim_max = memoria;
            if (limite.rlim_cur == RLIM_INFINITY || limite.rlim_cur > limite.rlim_max)
                limite.rlim_cur = limite.rlim_max;
            if (::setrlimit(RLIMIT_AS, &limite) != 0)
                ::_exit(127);
        }
        if (muere && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != padre))
            ::_exit(127);
    });
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.start(arranque.leerSalida ? QIODevice::ReadOnly : QIODevice::NotOpen);
    return proceso.waitForStarted(10000);
}

// A small file the system makes under /proc, read whole (at most `maximo`
// bytes) without waiting; empty when it cannot be read (the process has
// ended).
QByteArray LeerProc(const QByteArray& ruta, qsizetype maximo)
{
    QByteArray texto;
    const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return texto;
    char trozo[4096];
    while (texto.size() < maximo) {
        const ssize_t n = ::read(fd, trozo, std::min(sizeof trozo, size_t(maximo - texto.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        texto.append(trozo, qsizetype(n));
    }
    ::close(fd);
    return texto;
}

QByteArray RutaProc(qint64 pid, const char* fichero)
{
    return "/proc/" + QByteArray::number(pid) + '/' + fichero;
}

// The memory a running program holds now and the most it has held, in
// bytes, as the system counts it for the limit; -1 when it cannot be read
// (the program has ended).
struct TMemoria {
    qint64 actual = -1;
    qint64 pico = -1;
};

TMemoria MemoriaDe(qint64 pid)
{
    TMemoria m;
    const QByteArray estado = LeerProc(RutaProc(pid, "status"), 16384);
#ifdef ZOVAN_ASAN
    const char* claveActual = "\nVmRSS:";
    const char* clavePico = "\nVmHWM:";
#else
    const char* claveActual = "\nVmSize:";
    const char* clavePico = "\nVmPeak:";
#endif
    const auto valor = [&estado](const char* clave) -> qint64 {
        const qsizetype i = estado.indexOf(clave);
        if (i < 0)
            return -1;
        const qsizetype inicio = i + qsizetype(std::strlen(clave));
        const qsizetype fin = estado.indexOf('\n', inicio);
        bool ok = false;
        const qint64 kb = estado.mid(inicio, fin < 0 ? -1 : fin - inicio).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    };
    m.actual = valor(claveActual);
    m.pico = valor(clavePico);
    return m;
}

// One process as the system lists it.
struct TProcesoVisto {
    qint64 pid = 0;
    qint64 padre = 0;
    qint64 grupo = 0;
    char estado = 0;
    // Not ended: neither waiting to be reaped (Z) nor gone (X).
    bool Vivo() const { return estado != 'Z' && estado != 'X'; }
};

std::optional<TProcesoVisto> ProcesoVisto(qint64 pid)
{
    // "pid (name) state ppid pgrp ...": the name may hold spaces and
    // brackets, so the fields are counted from its last ")".
    const QByteArray stat = LeerProc(RutaProc(pid, "stat"), 4096);
    const qsizetype fin = stat.lastIndexOf(')');
    if (fin < 0)
        return std::nullopt;
    const QList<QByteArray> campos = stat.mid(fin + 2).split(' ');
    if (campos.size() < 3 || campos[0].isEmpty())
        return std::nullopt;
    TProcesoVisto p;
    p.pid = pid;
    p.estado = campos[0][0];
    p.padre = campos[1].toLongLong();
    p.grupo = campos[2].toLongLong();
    return p;
}

// The children of a process, those of every one of its threads.
QList<qint64> HijosDe(qint64 pid)
{
    QList<qint64> hijos;
    const QString tareas = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList hilos = QDir(tareas).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& hilo : hilos) {
        const QByteArray lista = LeerProc(QFile::encodeName(tareas + QLatin1Char('/') + hilo + QStringLiteral("/children")),
                                          1 << 20);
        for (const QByteArray& numero : lista.split(' ')) {
            bool ok = false;
            const qint64 hijo = numero.trimmed().toLongLong(&ok);
            if (ok && hijo > 0)
                hijos.append(hijo);
        }
    }
    return hijos;
}

// Every process of a group, ended or not, from the system's whole list.
QList<TProcesoVisto> ProcesosDelGrupo(qint64 grupo)
{
    QList<TProcesoVisto> miembros;
    const QStringList entradas = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& e : entradas) {
        bool numero = false;
        const qint64 pid = e.toLongLong(&numero);
        if (!numero)
            continue;
        if (const std::optional<TProcesoVisto> p = ProcesoVisto(pid); p && p->grupo == grupo)
            miembros.append(*p);
    }
    return miembros;
}

// Reaps a child of this program that has ended; nothing when it has not.
void Recoger(pid_t pid, bool esperar)
{
    while (::waitpid(pid, nullptr, esperar ? 0 : WNOHANG) < 0 && errno == EINTR) {
    }
}

// While a tool runs, this program adopts the processes of the tool's that
// lose their parent (the system hands them to the nearest ancestor that
// asked for them), so that they stay within reach and are reaped here. Out
// of a run it is left as it was found, so that what the desktop's opener
// starts is not adopted.
QMutex mutexAdopcion;
int adopciones = 0;
bool adoptabaAntes = false;

void EmpezarAdopcion()
{
    QMutexLocker bloqueo(&mutexAdopcion);
    if (adopciones++ > 0)
        return;
    int antes = 0;
    adoptabaAntes = ::prctl(PR_GET_CHILD_SUBREAPER, &antes) == 0 && antes != 0;
    if (!adoptabaAntes)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void AcabarAdopcion()
{
    QMutexLocker bloqueo(&mutexAdopcion);
    if (--adopciones == 0 && !adoptabaAntes)
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The guard of a tool's process group (UGuardiaGrupo.h), in a copy of
// this program made by fork (so only calls that are safe there, this
// program having threads), which becomes the guard program `programa`
// installed beside this one: under a name of its own, what ends this
// program by its name ends the program, not the guard. Should that program
// be missing, the copy stays the guard itself, under the guard's name. It
// keeps nothing of this program's open (a file, socket or pipe held here
// would outlive the program) and lives in a session of its own, out of
// reach of whatever ends this program's own process group. The runner
// kills the guard itself once the group is gone.
[[noreturn]] void VigilarGrupo(int lectura, const char* programa)
{
    ::setsid();
    sigset_t todas;
    ::sigfillset(&todas);
    ::sigprocmask(SIG_SETMASK, &todas, nullptr);
    if (::dup2(lectura, 0) < 0)
        ::_exit(1);
    if (::close_range(1, ~0U, 0) != 0) {
        struct rlimit abiertos {};
        const rlim_t hasta = ::getrlimit(RLIMIT_NOFILE, &abiertos) == 0 && abiertos.rlim_cur != RLIM_INFINITY
            ? std::min<rlim_t>(abiertos.rlim_cur, rlim_t(1) << 20)
            : rlim_t(1) << 20;
        for (rlim_t fd = 1; fd < hasta; ++fd)
            ::close(int(fd));
    }
    if (programa[0] != '\0') {
        char nombre[] = "zovan-guardia";
        char* const argumentos[] = {nombre, nullptr};
        ::execve(programa, argumentos, environ);
    }
    ::prctl(PR_SET_NAME, "zovan-guardia");
    EsperarYTerminarGrupo(0);
    ::_exit(0);
}

// The guard program, beside this program's executable; empty without an
// application object.
QByteArray ProgramaGuardia()
{
    if (!QCoreApplication::instance())
        return QByteArray();
    return QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/zovan-guardia"));
}

// The process group a tool runs in: the tool, every process it starts and
// theirs, whatever becomes of their parents. Owns the group's end: the
// runner ends it at a limit, when it is stopped, and when the tool's
// processes have all ended; the guard (VigilarGrupo) when this program
// dies first.
class TGrupoHerramienta {
public:
    TGrupoHerramienta() = default;
    TGrupoHerramienta(const TGrupoHerramienta&) = delete;
    TGrupoHerramienta& operator=(const TGrupoHerramienta&) = delete;
    ~TGrupoHerramienta() { Terminar(nullptr); }

    // The guard started and orphans adopted; false when the guard could
    // not be started (the tool must then not be started either: nothing
    // would end its group with this program).
    bool Preparar()
    {
        // Found before the fork: the copy may only make safe calls.
        const QByteArray programa = ProgramaGuardia();
        int extremos[2];
        if (::pipe2(extremos, O_CLOEXEC) != 0)
            return false;
        const pid_t guardia = ::fork();
        if (guardia == 0)
            VigilarGrupo(extremos[0], programa.constData());
        ::close(extremos[0]);
        if (guardia < 0) {
            ::close(extremos[1]);
            return false;
        }
        guardia_ = guardia;
        aviso_ = extremos[1];
        EmpezarAdopcion();
        adoptando_ = true;
        return true;
    }
    // Where the tool names its group (TArranque::avisoGrupo).
    int Aviso() const { return aviso_; }
    // The tool has started: it leads the group.
    void Fijar(qint64 herramienta) { grupo_ = herramienta; }

    // The group's processes still running, found from this program's
    // children down (the tool, and what it left behind, adopted here); the
    // tool counts even if it left the group. Those adopted here that have
    // ended are reaped on the way (the tool itself is QProcess's to reap).
    // With `confirmar`, an empty answer is checked against the system's
    // whole list, since a process may start while the tree is walked.
    QList<TProcesoVisto> Vivos(bool confirmar)
    {
        QList<TProcesoVisto> vivos;
        if (grupo_ <= 0)
            return vivos;
        const qint64 yo = ::getpid();
        QSet<qint64> vistos;
        QList<qint64> pendientes = HijosDe(yo);
        while (!pendientes.isEmpty()) {
            const qint64 pid = pendientes.takeLast();
            if (vistos.contains(pid))
                continue;
            vistos.insert(pid);
            const std::optional<TProcesoVisto> p = ProcesoVisto(pid);
            if (!p || (p->grupo != grupo_ && p->pid != grupo_))
                continue;
            if (p->Vivo())
                vivos.append(*p);
            else if (p->padre == yo && p->pid != grupo_)
                Recoger(pid_t(p->pid), false);
            pendientes.append(HijosDe(pid));
        }
        if (vivos.isEmpty() && confirmar) {
            for (const TProcesoVisto& p : ProcesosDelGrupo(grupo_))
                if (p.Vivo())
                    vivos.append(p);
        }
        return vivos;
    }

    // Kills whatever of the group still runs and waits for its end, then
    // ends the guard and reaps what this program adopted. `herramienta`,
    // when given, is the tool's QProcess, which reaps the tool.
    void Terminar(QProcess* herramienta)
    {
        if (grupo_ > 0) {
            QElapsedTimer reloj;
            reloj.start();
            for (;;) {
                const bool sinRecoger = herramienta && herramienta->state() != QProcess::NotRunning;
                bool vivos = false;
                for (const TProcesoVisto& p : ProcesosDelGrupo(grupo_))
                    vivos = vivos || p.Vivo();
                if (!vivos && !sinRecoger)
                    break;
                // The group's id is still taken (by a process of the group
                // or by the tool not yet reaped), so this reaches no other
                // program. The tool is killed by its own id as well, in
                // case it left the group.
                ::kill(pid_t(-grupo_), SIGKILL);
                if (sinRecoger)
                    herramienta->kill();
                // A process the system cannot end (stuck in the kernel) is
                // not waited for without end.
                if (reloj.elapsed() > EsperaFinGrupo)
                    break;
                if (sinRecoger)
                    herramienta->waitForFinished(PasoEspera);
                else
                    QThread::msleep(2);
            }
        }
        if (guardia_ > 0) {
            ::kill(guardia_, SIGKILL);
            Recoger(guardia_, true);
            guardia_ = -1;
        }
        if (aviso_ >= 0) {
            ::close(aviso_);
            aviso_ = -1;
        }
        if (grupo_ > 0) {
            const qint64 yo = ::getpid();
            for (const TProcesoVisto& p : ProcesosDelGrupo(grupo_))
                if (!p.Vivo() && p.padre == yo && p.pid != grupo_)
                    Recoger(pid_t(p.pid), false);
            grupo_ = 0;
        }
        if (adoptando_) {
            AcabarAdopcion();
            adoptando_ = false;
        }
    }

private:
    static constexpr int EsperaFinGrupo = 10000;
    qint64 grupo_ = 0;
    pid_t guardia_ = -1;
    int aviso_ = -1;
    bool adoptando_ = false;
};

// The limit the system enforces on each process: an eighth above the
// runner's own, so that a program growing without end is seen past the
// runner's limit and killed with a clear reason before the system refuses
// it memory. Under AddressSanitizer the program's address space says
// nothing of its memory: the runner's watch is the only limit.
quint64 LimiteSistema(quint64 limite)
{
#ifdef ZOVAN_ASAN
    Q_UNUSED(limite);
    return 0;
#else
    return limite + limite / 8;
#endif
}

class TEjecutorQt : public TEjecutor {
    // How long what a hidden tool left running may go on once the tool
    // itself has ended.
    static constexpr int GraciaGrupo = 2000;

public:
    Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                               const QString& carpetaTrabajo, bool oculto,
                               const std::function<void()>& esperando) override
    {
        Resultado r;
        const quint64 limiteMemoria = LimiteMemoriaProceso();
        const qint64 limiteSalida = LimiteSalidaProceso();
        // Declared before the QProcess, so ended after it on every way out.
        TGrupoHerramienta grupo;
        if (!grupo.Preparar())
            return r;
        QProcess proceso;
        TArranque arranque;
        arranque.limiteSistema = LimiteSistema(limiteMemoria);
        arranque.avisoGrupo = grupo.Aviso();
        if (!IniciarProceso(proceso, programa, argumentos, carpetaTrabajo, arranque))
            return r;
        r.iniciado = true;
        grupo.Fijar(proceso.processId());
        qint64 escritos = 0;
        qint64 pico = -1;
        const auto parar = [&proceso, &grupo, &r](bool& motivo) {
            motivo = true;
            r.terminadoConError = true;
            grupo.Terminar(&proceso);
        };
        // What the program wrote since the last look: the first part is
        // passed on, all of it is counted.
        const auto leer = [&proceso, &escritos] {
            while (proceso.bytesAvailable() > 0) {
                const QByteArray trozo = proceso.read(SalidaReenviada);
                if (trozo.isEmpty())
                    return;
                if (escritos < SalidaReenviada) {
                    const qsizetype parte = qsizetype(std::min<qint64>(trozo.size(), SalidaReenviada - escritos));
                    std::fwrite(trozo.constData(), 1, size_t(parte), stderr);
                    std::fflush(stderr);
                }
                escritos += trozo.size();
            }
        };
        // The run lasts until every process of the tool's group has ended:
        // what the tool started may still be writing the files the caller
        // reads next. The limits hold on the whole group meanwhile. A
        // hidden tool's leftovers get a short grace once the tool itself
        // has ended, then are killed: the tool's own exit is the verdict. A
        // window's are the user's (a checker may leave its window to a
        // child) and are waited for.
        bool acabada = false;
        QElapsedTimer gracia;
        QElapsedTimer paso;
        paso.start();
        for (;;) {
            if (!acabada) {
                // Returns when the program wrote, ended, or after one step;
                // at once when the program has closed its output, which is
                // then waited on for its end instead.
                QElapsedTimer lectura;
                lectura.start();
                if (!proceso.waitForReadyRead(PasoEspera) && proceso.state() != QProcess::NotRunning
                    && lectura.elapsed() < PasoEspera / 2)
                    proceso.waitForFinished(PasoEspera);
            } else {
                QThread::msleep(PasoEspera);
            }
            leer();
            if (escritos > limiteSalida) {
                parar(r.salidaExcedida);
                return r;
            }
            if (!acabada && proceso.state() == QProcess::NotRunning) {
                acabada = true;
                leer();
                r.terminadoConError = proceso.exitStatus() != QProcess::NormalExit;
                r.codigoSalida = proceso.exitCode();
                gracia.start();
            }
            if (!acabada && paso.elapsed() < PasoEspera)
                continue;
            const QList<TProcesoVisto> vivos = grupo.Vivos(acabada);
            if (acabada && (vivos.isEmpty() || (oculto && gracia.elapsed() >= GraciaGrupo)))
                break;
            if (paso.elapsed() < PasoEspera)
                continue;
            paso.restart();
            qint64 total = 0;
            for (const TProcesoVisto& p : vivos) {
                const TMemoria memoria = MemoriaDe(p.pid);
                total += std::max<qint64>(memoria.actual, 0);
                pico = std::max(pico, memoria.pico);
            }
            pico = std::max(pico, total);
            if (total > qint64(limiteMemoria)) {
                parar(r.memoriaAgotada);
                return r;
            }
            if (!esperando)
                continue;
            try {
                esperando();
            } catch (const TEsperaInterrumpida&) {
                // Stopped during a hidden tool's grace: the tool ended in
                // time, only its leftovers are cut short.
                if (acabada && oculto)
                    break;
                parar(r.detenido);
                return r;
            }
        }
        grupo.Terminar(&proceso);
        if (escritos > limiteSalida)
            r.salidaExcedida = true;
        // Refused memory by the system past the runner's limit, it failed
        // before the runner saw it there.
        if ((r.terminadoConError || r.codigoSalida != 0) && pico > qint64(limiteMemoria))
            r.memoriaAgotada = true;
        return r;
    }
};

class TImpresionQt : public TServicioImpresion {
public:
    bool ImprimirHtml(const QString& rutaHtml) override
    {
        QByteArray html;
        try {
            html = LeerFicheroLimitado(rutaHtml, kTamanoMaximoPlantilla);
        } catch (const EFicheroDatos&) {
            return false;
        }
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(html));
        QPrinter impresora;
        QPrintDialog dialogo(&impresora);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
        doc.print(&impresora);
        return true;
    }
};

class TMemoriaSistema : public TMemoriaFisica {
public:
    std::optional<quint64> Total() const override
    {
        struct sysinfo info {};
        if (sysinfo(&info) != 0)
            return std::nullopt;
        return quint64(info.totalram) * quint64(info.mem_unit);
    }
};

class TProxyEntorno : public TProxySistema {
public:
    // On a Linux desktop the system proxy is the environment variables
    // http_proxy and https_proxy (one for each scheme; the desktops' proxy
    // settings publish them to the programs they start) and no_proxy for the
    // hosts reached directly. They are given in the form the program expects:
    // "http=host:port;https=host:port", an entry for each variable set.
    QString ListaProxy() const override
    {
        QStringList entradas;
        for (const char* esquema : {"http", "https"}) {
            QString valor = Variable(QByteArray(esquema) + "_proxy").trimmed();
            if (valor.isEmpty())
                continue;
            if (!valor.contains(QLatin1String("://")))
                valor.prepend(QLatin1String("http://"));
            const QUrl url(valor);
            if (url.isValid() && !url.host().isEmpty())
                entradas << QString::fromLatin1(esquema) + QLatin1Char('=') + url.host() + QLatin1Char(':')
                        + QString::number(url.port(80));
        }
        return entradas.join(QLatin1Char(';'));
    }
    QString Excepciones() const override { return Variable("no_proxy"); }

private:
    // The variable in lower case, or else in upper case.
    static QString Variable(const QByteArray& nombre)
    {
        const QString v = qEnvironmentVariable(nombre.constData());
        return v.isEmpty() ? qEnvironmentVariable(nombre.toUpper().constData()) : v;
    }
};

template <class I, class D>
struct Ranura {
    D predeterminado;
    I* actual = &predeterminado;
    I& Get() { return *actual; }
    void Set(I* p) { actual = p ? p : &predeterminado; }
};

Ranura<TEjecutor, TEjecutorQt>& RanuraEjecutor() { static Ranura<TEjecutor, TEjecutorQt> r; return r; }
Ranura<TShell, TShellEscritorio>& RanuraShell() { static Ranura<TShell, TShellEscritorio> r; return r; }
Ranura<TServicioImpresion, TImpresionQt>& RanuraImpresion() { static Ranura<TServicioImpresion, TImpresionQt> r; return r; }
Ranura<TMemoriaFisica, TMemoriaSistema>& RanuraMemoria() { static Ranura<TMemoriaFisica, TMemoriaSistema> r; return r; }
Ranura<TProxySistema, TProxyEntorno>& RanuraProxy() { static Ranura<TProxySistema, TProxyEntorno> r; return r; }

} // namespace

quint64 LimiteMemoriaProceso() { return memoriaFijada > 0 ? memoriaFijada : MemoriaPredeterminada; }
void FijarLimiteMemoriaProceso(quint64 bytes) { memoriaFijada = bytes; }
qint64 LimiteSalidaProceso() { return salidaFijada > 0 ? salidaFijada : SalidaPredeterminada; }
void FijarLimiteSalidaProceso(qint64 bytes) { salidaFijada = bytes > 0 ? bytes : 0; }

TEjecutor& Ejecutor() { return RanuraEjecutor().Get(); }
void FijarEjecutor(TEjecutor* e) { RanuraEjecutor().Set(e); }
TShell& Shell() { return RanuraShell().Get(); }
void FijarShell(TShell* s) { RanuraShell().Set(s); }
TServicioImpresion& ServicioImpresion() { return RanuraImpresion().Get(); }
void FijarServicioImpresion(TServicioImpresion* s) { RanuraImpresion().Set(s); }
TMemoriaFisica& MemoriaFisica() { return RanuraMemoria().Get(); }
void FijarMemoriaFisica(TMemoriaFisica* m) { RanuraMemoria().Set(m); }
TProxySistema& ProxySistema() { return RanuraProxy().Get(); }
void FijarProxySistema(TProxySistema* p) { RanuraProxy().Set(p); }

bool TShellEscritorio::AbrirDocumento(const QString& ruta)
{
    // The path itself: every desktop's proceso takes it, and, being absolute,
    // it can never be read as an option.
    return !ruta.isEmpty() && Abrir(QFileInfo(ruta).absoluteFilePath());
}

bool TShellEscritorio::AbrirUrl(const QString& url)
{
    const QUrl u(url);
    return u.isValid() && !u.isRelative() && Abrir(u.toString(QUrl::FullyEncoded));
}

bool TShellEscritorio::Abrir(const QString& destino)
{
    // No parent: an opener still running when the program ends is not
    // killed with it, nor is the program it started. What it opens is the
    // user's own viewer or browser, not a tool of this program: no memory
    // limit (a browser reserves far more address space than it uses), and
    // its output goes unread to the null device.
    auto* proceso = new QProcess;
    TArranque arranque;
    arranque.leerSalida = false;
    arranque.muereConPrograma = false;
    if (!IniciarProceso(*proceso, QStringLiteral("xdg-open"), {destino}, QString(), arranque)) {
        delete proceso;
        return false;
    }
    if (proceso->state() != QProcess::NotRunning && esperaMaxima_ > 0) {
        QEventLoop espera;
        QObject::connect(proceso, &QProcess::finished, &espera, &QEventLoop::quit);
        QTimer::singleShot(esperaMaxima_, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (proceso->state() != QProcess::NotRunning) {
        QObject::connect(proceso, &QProcess::finished, proceso, &QObject::deleteLater);
        return true;
    }
    const bool abierto = proceso->exitStatus() == QProcess::NormalExit && proceso->exitCode() == 0;
    delete proceso;
    return abierto;
}
