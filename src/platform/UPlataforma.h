#pragma once
// Stand-ins for the Windows services the program uses. Each sits behind a
// small interface; the program uses the real ones, tests install fakes with
// the Fijar... functions (null restores the real one).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Runs outside programs. Every program this one starts is started in
// UPlataforma.cpp, from an argument list, never through a shell:
// - the tools and the configuration checker by the runner (TEjecutor's real
//   implementation). It owns the program's whole process group: the
//   program and every process it starts, also those whose parent has
//   ended. The run lasts until the whole group has ended (a hidden tool's
//   leftovers get a short grace after the tool's own end, then are
//   killed); the memory cap
//   holds on what the group takes together; the runner reads the output
//   itself and caps it; at a limit, when stopped, and when this program
//   ends (killed included) the whole group is killed. The time limit is
//   the caller's (see `esperando`);
// - the desktop's opener by TShellEscritorio, which is none of this: what
//   it opens is the user's and outlives this program.
// Thrown by the waiting function of TEjecutor::EjecutarYEsperar to stop
// waiting for a program that has run too long.
struct TEsperaInterrumpida {};

class TEjecutor {
public:
    struct Resultado {
        bool iniciado = false;   // false: the program could not be started
        int codigoSalida = -1;
        bool terminadoConError = false; // crashed or was killed
        bool detenido = false;          // stopped by the caller (see TEsperaInterrumpida)
        bool memoriaAgotada = false;    // stopped, or failed, at the memory limit
        bool salidaExcedida = false;    // stopped for writing more than the output limit
    };
    virtual ~TEjecutor() = default;
    // Starts the program and returns when it and every process it started
    // have ended; the exit code and status are the program's own. What a
    // hidden (`oculto`) program leaves running is killed a short grace
    // after the program's own end (or at once when `esperando` throws
    // then), and does not change the result. While
    // they run, `esperando` is called at least every 100 ms (the caller
    // lets window messages through there). When `esperando` throws
    // TEsperaInterrumpida they are all killed, their end is awaited, and
    // the result says `detenido`.
    virtual Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                       const QString& carpetaTrabajo, bool oculto,
                                       const std::function<void()>& esperando) = 0;
};

// The limits the runner puts on every program it starts.
// Memory: the address space the program and the processes it started take
// together (under AddressSanitizer, which reserves terabytes of address
// space, their resident memory). A group that goes past it is killed; the
// system refuses each process memory a little further on. Default 4 GiB.
// Output: what it may write to its standard output and error together;
// past it the program is killed. Default 16 MiB.
// Zero restores the default (tests set small limits).
quint64 LimiteMemoriaProceso();
void FijarLimiteMemoriaProceso(quint64 bytes);
qint64 LimiteSalidaProceso();
void FijarLimiteSalidaProceso(qint64 bytes);

// Opens documents and addresses with the desktop's handler. False when no
// program opened it.
class TShell {
public:
    virtual ~TShell() = default;
    virtual bool AbrirDocumento(const QString& ruta) = 0;
    virtual bool AbrirUrl(const QString& url) = 0;
};

// The desktop's opener, "xdg-open" found on PATH, started from an argument
// list so that its exit status says whether a program took the file or the
// address. A desktop's own opener ends as soon as the program has started;
// on a bare desktop xdg-open runs the program itself and ends only when it
// closes, so an opener still running after `esperaMaxima` ms has found its
// program: it counts as opened and is left running. Meanwhile the windows
// keep painting but take no input, so no other command starts in between.
// It is started by the same routine as the tools, but what it opens is the
// user's own viewer or browser: no memory limit, its output is not read,
// no process group of its own nor guard, and it outlives this program.
class TShellEscritorio : public TShell {
public:
    static constexpr int kEsperaMaxima = 5000;
    explicit TShellEscritorio(int esperaMaxima = kEsperaMaxima) : esperaMaxima_(esperaMaxima) {}
    bool AbrirDocumento(const QString& ruta) override;
    bool AbrirUrl(const QString& url) override;

private:
    bool Abrir(const QString& destino);
    int esperaMaxima_;
};

// Prints an HTML file (the system's print verb).
class TServicioImpresion {
public:
    virtual ~TServicioImpresion() = default;
    virtual bool ImprimirHtml(const QString& rutaHtml) = 0;
};

// The total physical memory, in bytes; empty when it cannot be read.
class TMemoriaFisica {
public:
    virtual ~TMemoriaFisica() = default;
    virtual std::optional<quint64> Total() const = 0;
};

// The system's Internet proxy setting, as the text the program expects
// (for example "http=host:port" or "host:port"); empty when none is set.
// Excepciones: the hosts reached without the proxy, separated by ","
// (a name covers its domain's hosts too; "*" covers every host).
class TProxySistema {
public:
    virtual ~TProxySistema() = default;
    virtual QString ListaProxy() const = 0;
    virtual QString Excepciones() const { return QString(); }
};

TEjecutor& Ejecutor();
void FijarEjecutor(TEjecutor* e);
TShell& Shell();
void FijarShell(TShell* s);
TServicioImpresion& ServicioImpresion();
void FijarServicioImpresion(TServicioImpresion* s);
TMemoriaFisica& MemoriaFisica();
void FijarMemoriaFisica(TMemoriaFisica* m);
TProxySistema& ProxySistema();
void FijarProxySistema(TProxySistema* p);
