#include "UPlataforma.h"

#include "UFicheroDatos.h"

#include <QCoreApplication>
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
#include <sys/sysinfo.h>

#include <csignal>
#include <unistd.h>

namespace {

class TEjecutorQt : public TEjecutor {
public:
    Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                               const QString& carpetaTrabajo, bool /*oculto*/,
                               const std::function<void()>& esperando) override
    {
        Resultado r;
        QProcess proceso;
        if (!carpetaTrabajo.isEmpty())
            proceso.setWorkingDirectory(carpetaTrabajo);
        proceso.setProcessChannelMode(QProcess::ForwardedChannels);
        // A program started here never outlives this one: when the thread
        // that starts it ends (this program quits, crashes or is killed)
        // the system kills it. That thread waits here until it has ended,
        // so its life is this program's. A program whose parent died
        // before the request took hold ends at once.
        const pid_t padre = ::getpid();
        proceso.setChildProcessModifier([padre] {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != padre)
                ::_exit(127);
        });
        proceso.start(programa, argumentos, QIODevice::ReadOnly);
        if (!proceso.waitForStarted(10000))
            return r;
        r.iniciado = true;
        while (!proceso.waitForFinished(25)) {
            if (proceso.state() == QProcess::NotRunning)
                break;
            if (!esperando)
                continue;
            try {
                esperando();
            } catch (const TEsperaInterrumpida&) {
                proceso.kill();
                proceso.waitForFinished(10000);
                r.detenido = true;
                r.terminadoConError = true;
                return r;
            }
        }
        r.terminadoConError = proceso.exitStatus() != QProcess::NormalExit;
        r.codigoSalida = proceso.exitCode();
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
    // killed with it, nor is the program it started.
    auto* proceso = new QProcess;
    proceso->setProgram(QStringLiteral("xdg-open"));
    proceso->setArguments({destino});
    proceso->setStandardInputFile(QProcess::nullDevice());
    proceso->setStandardOutputFile(QProcess::nullDevice());
    proceso->setStandardErrorFile(QProcess::nullDevice());
    proceso->start(QIODevice::NotOpen);
    if (!proceso->waitForStarted(10000)) {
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
