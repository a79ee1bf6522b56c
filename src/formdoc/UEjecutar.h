#pragma once
// Running outside programs (the PDF tools, the attachment checker, the
// configuration checker) and the small file helpers around them.
//
// Programs run through the process-runner seam (Ejecutor(), UPlataforma.h)
// from an argument list, never through a shell. While a program runs, the
// application keeps dispatching window messages, so timers, painting and
// input go on; callers that must not be re-entered disable their window
// first.
//
// Plain files that an outside program must read are written with
// EscribirFicheroPrivado (readable by the owner only) and listed in a
// TFicherosTemporales, which deletes them on every path.

#include "UPlataforma.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>

// How the started program shows its windows.
enum class TModoVentana {
    Oculta = 0,  // the PDF tools
    Normal = 1,  // the configuration checker
};

// Starts the program with the arguments in the working folder (none: the
// current one) and returns when it, and every process it started, have
// ended (a hidden program's leftovers are killed a short grace after its
// own end), dispatching window messages at least every 100 ms meanwhile; a
// program that ends at once returns at once. Throws
// std::runtime_error("Error ejecutando comando.") when the program cannot
// be started. A hidden program (or a process it started) still running
// after the time limit (LimiteEjecucion) is killed with all the others,
// and a std::runtime_error with the Catalan text of MensajeLimiteEjecucion
// is thrown once they have ended; a program with a window (the
// configuration checker) is the user's to close and has no time limit.
// Every program is also held, with what it started, to the runner's memory
// and output limits (UPlataforma.h): one stopped there throws the text of
// MensajeLimiteMemoria or MensajeLimiteSalida. Either kind dies with this
// program. The result tells how the program ended; callers that only need
// the files it wrote may ignore it.
TEjecutor::Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                      TModoVentana modo, const QString& carpetaTrabajo);

// The program is leaving while a run is waited for (its main window was
// closed from inside the wait): InterrumpirEjecuciones ends the program
// being waited for at once, with everything it started, and that run, and
// every run asked for until ReanudarEjecuciones, throws
// EEjecucionInterrumpida (no program is started). Its callers tell the user
// nothing: the user asked to leave.
class EEjecucionInterrumpida : public std::runtime_error {
public:
    EEjecucionInterrumpida();
};
void InterrumpirEjecuciones();
void ReanudarEjecuciones();
bool EjecucionesInterrumpidas();
// Whether a program is being waited for now (window messages are being
// dispatched from inside its wait).
bool EjecucionEnCurso();

// How long one hidden outside program may run: five minutes, unless
// another limit was set (tests set seconds). A limit of zero or less
// restores the five minutes.
std::chrono::milliseconds LimiteEjecucion();
void FijarLimiteEjecucion(std::chrono::milliseconds limite);
// "El programa extern no ha acabat en 5 minuts i s'ha aturat." for the limit.
QString MensajeLimiteEjecucion(std::chrono::milliseconds limite);
// "El programa extern ha superat el límit de memòria (4096 MB) i s'ha aturat."
QString MensajeLimiteMemoria(quint64 limite);
// "El programa extern ha escrit més de 16 MB de text i s'ha aturat."
QString MensajeLimiteSalida(qint64 limite);

// The whole file, byte for byte (an empty file gives an empty text), read
// through the one file reader (a regular file of at most
// kTamanoMaximoDocumento bytes). Throws std::runtime_error("Error leyendo
// archivo: " + ruta) when it is missing, no regular file, too large or
// cannot be read.
QByteArray LeerFichero(const QString& ruta);

// The system folder that stands for the Windows folder: the system's shared
// data folder ("/usr/share"), without a trailing "/"; empty when it does not
// exist.
QString DirectorioWindows();
// DirectorioWindows() + "/fonts/": the system's fonts folder, with the
// trailing "/".
QString DirectorioFuentes();

// Writes the bytes to a file that only its owner can read and write,
// replacing any file (or link) of that name; the file is created anew, so
// the permissions of an earlier file are never inherited. Throws
// std::runtime_error naming the file on any failure, after removing what
// was written.
void EscribirFicheroPrivado(const QString& ruta, const QByteArray& bytes);

// The temporary files of one operation. Deletes them all, in the order they
// were added, when BorrarTodos is called or the object goes out of scope
// (also when an exception leaves it); files that do not exist are skipped.
class TFicherosTemporales {
public:
    TFicherosTemporales() = default;
    ~TFicherosTemporales();
    TFicherosTemporales(const TFicherosTemporales&) = delete;
    TFicherosTemporales& operator=(const TFicherosTemporales&) = delete;

    void Anadir(const QString& ruta);
    const QStringList& Rutas() const { return rutas_; }
    // Deletes every listed file and empties the list. Never throws.
    void BorrarTodos() noexcept;

private:
    QStringList rutas_;
};
