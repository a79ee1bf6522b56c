#pragma once
// The one clean-up of what a killed run of the program left: the temporary
// files of writes cut short, the private work folders of attachment checks
// and annex generations, and the staging folders of the applications
// folder (their names, and the one rule that tells them, are in
// UEscrituraAtomica.h).
//
// Every clean-up goes through here, and holds three rules:
//   - only the program's own names, by the one rule (EsNombreTemporal) and
//     of the kind the program makes there (a regular file, a folder): a
//     user's "Acme.dlv.backup", "report.odt" or ".zovan-desa-abc12" is the
//     user's;
//   - only in a folder the program made: the folder itself is checked, a
//     real folder of this user (never a link, even one to a folder), and
//     held open while it is cleaned (TCarpetaPropia);
//   - never through a link: every entry is judged and removed relative to
//     that open folder, without following a link at any depth, and only
//     entries of this user go.
// None of them throws.

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// A folder opened once and reached through its descriptor from then on:
// its entries are listed and judged relative to it, never through a link.
// It offers no removal: only a TCarpetaPropia is cleaned.
class TCarpetaAbierta {
public:
    TCarpetaAbierta() = default;
    ~TCarpetaAbierta();
    TCarpetaAbierta(TCarpetaAbierta&& otra) noexcept;
    TCarpetaAbierta& operator=(TCarpetaAbierta&& otra) noexcept;
    TCarpetaAbierta(const TCarpetaAbierta&) = delete;
    TCarpetaAbierta& operator=(const TCarpetaAbierta&) = delete;

    bool EsValida() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The path it was opened by (for messages).
    QString Ruta() const { return ruta_; }
    // The names of its entries.
    QStringList Entradas() const;
    // The entry `nombre` itself (a link is not followed); false when absent.
    bool Estado(const QString& nombre, struct stat& st) const;
    // A path to the entry `nombre` that goes through this open folder, for
    // what only takes a path (a lock file).
    QString RutaEntrada(const QString& nombre) const;
    // The folder `nombre` directly inside this one when it is a real folder
    // of this user (never a link). Invalid when this one is.
    TCarpetaAbierta Abierta(const QString& nombre) const;

    // The folder the entry `nombre` of `padre` leads to when that entry is
    // a link to a folder (a folder the user keeps elsewhere, linked into
    // the program folder: one of this user's, or a folder shared with other
    // users, such as one of mode 1777 that another user owns): the one link
    // is followed, and nothing below that folder ever is. Whoever owns that
    // folder, what is judged in it is each entry's own owner (Abierta opens
    // only this user's folders). Invalid otherwise.
    static TCarpetaAbierta TrasEnlace(const TCarpetaAbierta& padre, const QString& nombre);

protected:
    int fd_ = -1;
    QString ruta_;
};

// A folder a clean-up may work in, opened once (lstat, then open with
// O_NOFOLLOW | O_DIRECTORY) and reached through its descriptor from then on:
// a link, even to a folder, is no such folder, so nothing a link points to
// is ever reached, and a folder swapped for a link meanwhile is not
// followed either. A folder of the program (Propia) must be this user's; the
// temporary folder (Compartida) may be anyone's, and there only this user's
// entries are ever touched.
class TCarpetaPropia : public TCarpetaAbierta {
public:
    enum TDueno { Propia, Compartida };

    TCarpetaPropia() = default;
    explicit TCarpetaPropia(const QString& ruta, TDueno dueno = Propia);

    // The folder `nombre` directly inside this one, under the same checks
    // (this user's, never a link). Invalid when this one is.
    TCarpetaPropia Sub(const QString& nombre) const;
};

// An entry the name rule gives to a prefix: its name, and the application
// name it carries (for the names that carry one).
struct TResto {
    QString nombre;
    QString objeto;
};

// The entries of `carpeta` whose names the rule gives to `prefijo`
// (EsNombreTemporal), with the application name each carries when
// `conObjeto`.
QList<TResto> Restos(const TCarpetaAbierta& carpeta, const char* prefijo, bool conObjeto = false);

// Removes the entry `nombre` of `carpeta` when it is this user's: a file or
// a link itself, a folder with everything in it, never following a link.
// True when it is gone.
bool QuitarEntrada(const TCarpetaPropia& carpeta, const QString& nombre);

// What the program leaves under a prefix, and so what goes.
enum class TClaseResto {
    // Regular files (the writes' temporary files).
    Fichero,
    // Work folders no running program holds: their lock
    // (BloqueoCarpetaTrabajo) is held by nobody (its owner has ended), or
    // nobody can read it once it is older than kEdadBloqueoIlegible
    // (UBloqueoIlegible.h); or, without a lock, an empty folder that old
    // (made by a program about to take its lock, or emptied by a kill while
    // it was removed). A folder without a lock that holds anything is no
    // work folder of the program. Each goes by first taking the name
    // PrefijoEnBorrado in one step; folders of that name left by a clean-up
    // killed half-way go as well.
    CarpetaLibre,
};

// The one clean-up: removes from `carpeta` every entry of this user named
// `prefijo` + six characters that is what the program leaves there
// (`clase`). Nothing when the folder is not valid.
void LimpiarRestos(const TCarpetaPropia& carpeta, const char* prefijo, TClaseResto clase);

// The writes' temporary files in the folder `carpeta` (not its subfolders),
// when it is a folder of the program (TCarpetaPropia).
void LimpiarTemporalesEscritura(const QString& carpeta);

// The attachment checks' work folders of this user in the shared folder
// `contenedor` (the temporary folder), when it is a real folder.
void LimpiarCarpetasTrabajo(const QString& contenedor);

// The temporary folder as the environment names it (TMPDIR, else /tmp),
// its links not resolved (unlike QDir::tempPath()), so that a clean-up of
// it sees a link for what it is.
QString CarpetaTemporalDelEntorno();

// The start-up clean-up outside the applications folder (which
// TAlmacenSolicitudes::LimpiarCopiasInterrumpidas looks after) and the
// tools' folder (LimpiarTrabajoAnexos): the temporary files in the program
// folder `carpetaPrograma` and in its PDF folder, and the work folders in
// the temporary folder `temporal`.
void LimpiarRestosPrograma(const QString& carpetaPrograma, const QString& temporal);
