#include "UPlataforma.h"

#include "UFicheroDatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    // between fork and exec). The death request is tied to the thread that
    // starts the program; the runner's caller waits on that thread until
    // the program has ended, so its life is this program's. A program whose
    // parent died before the request took hold ends at once.
    const pid_t padre = ::getpid();
    const rlim_t memoria = rlim_t(arranque.limiteSistema);
    const bool muere = arranque.muereConPrograma;
    proceso.setChildProcessModifier([padre, memoria, muere] {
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

// The memory a running program holds now and the most it has held, in
// bytes, as the system counts it for the limit; -1 when it cannot be read
// (the program has ended). Read with plain system calls into a fixed
// buffer: the status file is small and made by the system.
struct TMemoria {
    qint64 actual = -1;
    qint64 pico = -1;
};

TMemoria MemoriaDe(qint64 pid)
{
    TMemoria m;
    const QByteArray ruta = "/proc/" + QByteArray::number(pid) + "/status";
    const int fd = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return m;
    char texto[8192];
    qsizetype total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, texto + total, sizeof texto - 1 - size_t(total));
        if (n <= 0)
            break;
        total += n;
        if (size_t(total) >= sizeof texto - 1)
            break;
    }
    ::close(fd);
    const QByteArray estado = QByteArray::fromRawData(texto, total);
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

// The limit the system enforces: an eighth above the runner's own, so that
// a program growing without end is seen past the runner's limit and killed
// with a clear reason before the system refuses it memory. Under
// AddressSanitizer the program's address space says nothing of its memory:
// the runner's watch is the only limit.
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
public:
    Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                               const QString& carpetaTrabajo, bool /*oculto*/,
                               const std::function<void()>& esperando) override
    {
        Resultado r;
        const quint64 limiteMemoria = LimiteMemoriaProceso();
        const qint64 limiteSalida = LimiteSalidaProceso();
        QProcess proceso;
        TArranque arranque;
        arranque.limiteSistema = LimiteSistema(limiteMemoria);
        if (!IniciarProceso(proceso, programa, argumentos, carpetaTrabajo, arranque))
            return r;
        r.iniciado = true;
        const qint64 pid = proceso.processId();
        qint64 escritos = 0;
        qint64 pico = -1;
        const auto parar = [&proceso, &r](bool& motivo) {
            motivo = true;
            r.terminadoConError = true;
            proceso.kill();
            proceso.waitForFinished(10000);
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
        QElapsedTimer paso;
        paso.start();
        for (;;) {
            // Returns when the program wrote, ended, or after one step; at
            // once when the program has closed its output, which is then
            // waited on for its end instead.
            QElapsedTimer lectura;
            lectura.start();
            if (!proceso.waitForReadyRead(PasoEspera) && proceso.state() != QProcess::NotRunning
                && lectura.elapsed() < PasoEspera / 2)
                proceso.waitForFinished(PasoEspera);
            leer();
            if (escritos > limiteSalida) {
                parar(r.salidaExcedida);
                return r;
            }
            if (proceso.state() == QProcess::NotRunning)
                break;
            if (paso.elapsed() < PasoEspera)
                continue;
            paso.restart();
            const TMemoria memoria = MemoriaDe(pid);
            pico = std::max(pico, memoria.pico);
            if (memoria.actual > qint64(limiteMemoria)) {
                parar(r.memoriaAgotada);
                return r;
            }
            if (!esperando)
                continue;
            try {
                esperando();
            } catch (const TEsperaInterrumpida&) {
                parar(r.detenido);
                return r;
            }
        }
        leer();
        r.terminadoConError = proceso.exitStatus() != QProcess::NormalExit;
        r.codigoSalida = proceso.exitCode();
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
