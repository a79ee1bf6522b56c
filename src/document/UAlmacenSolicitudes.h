#pragma once
// The applications folder: the data files of the applications and their
// companion folders, with the file work of the applications manager (list,
// version check, create, delete, import, export, duplicate, rename). No
// window and no message box here: refusals the user must read are thrown as
// ERechazo with their text, other failures as std::exception.
//
// An application NAME is the base name of its data file
// RutaSolicitudes() + NAME + ExtensionDatos(); its companion folder is
// RutaSolicitudes() + NAME. The extension is recognised whatever its case;
// files written here always get ExtensionDatos() as it is spelled.
//
// Every name that reaches the file system passes MotivoNombreNoValido, and
// every recursive copy or delete works only on a folder directly inside the
// folder it belongs to, never following symbolic links.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A refusal with a text meant for the user (a name that is not valid, a
// clash, an operation onto itself). Nothing was changed on disk.
class ERechazo : public std::runtime_error {
public:
    explicit ERechazo(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString Texto() const { return texto_; }

private:
    QString texto_;
};

// The application-name rule: why a name is refused, or an empty text when
// it is valid. Refused: empty or blank names, "." and "..", "/" and "\",
// control characters, and names too long for a file name with the
// extension and the prefix of a duplicate.
QString MotivoNombreNoValido(const QString& nombre);
// The rule for a name an application is about to take (new, import,
// rename, duplicate), judged on the name's form (FormaNombre in
// UFormaNombre.h: composed, without the characters that show nothing, which
// is the name the application gets): MotivoNombreNoValido, so a name of
// invisible characters only is an empty one, and not a name beginning with
// ".zovan-", which the program keeps for its own work entries in the
// applications folder. An application named before with such characters
// keeps its name and opens as it is; its duplicate is named in the form.
QString MotivoNombreNuevo(const QString& nombre);

namespace TAlmacenSolicitudes {

// One row of the manager's list.
struct TFila {
    QString nombre;
    QString fecha;   // modification date and time as shown, or empty
    bool seleccionada = false;   // moves with the row when sorted
};

// The text form of the modification dates, and back.
QString TextoFecha(const QDateTime& momento);
QDateTime LeerFecha(const QString& texto);

// The data file of an application: the existing one whatever the case of
// its extension, otherwise the path a new file gets.
QString RutaFichero(const QString& nombre);
// The companion folder of an application.
QString RutaCarpeta(const QString& nombre);
// True when a data file of that name exists (extension in any case).
bool Existe(const QString& nombre);
// The applications (data files of the applications folder) whose names read
// like `nombre`: the same form (FormaNombre), "cafè" and "cafe" with a
// combining accent alike. The exact spelling first.
QStringList Parecidas(const QString& nombre);
// Whether `nuevo` is taken as a new name: an application's name reads like
// it, other than `propia` (the application being renamed, which may take
// its own name's form when it was spelled otherwise).
bool NombreOcupado(const QString& nuevo, const QString& propia = QString());

// Adds to `lista` the full path of every file of `carpeta` whose name
// matches `mascara` (wildcards, case ignored), subfolders first when
// `recursivo`. Symbolic links are neither listed nor followed.
void BuscarFicheros(const QString& carpeta, const QString& mascara, bool recursivo, QStringList& lista);

// The applications of the folder and of the folders below it, in ascending
// name order. Files whose base name is not a valid application name are
// left out. The date is that of the file of the name in the applications
// folder (empty when there is none).
QList<TFila> Listar();

// Stable sorts. Names compare by their bytes (upper case before lower
// case); dates as date-times read back from their text, an empty or
// unreadable date before every other.
void OrdenarPorNombre(QList<TFila>& filas, bool ascendente);
void OrdenarPorFecha(QList<TFila>& filas, bool ascendente);

// Version check of a data file: -1 when `versionform` or `versionproy` is
// empty or the programme code differs, 1 when the version date differs
// (an older version of the program), 0 when both match. Reads the file in
// memory; throws when it cannot be read or is not an application document.
int ComprobarVersion(const QString& nombre);
int ComprobarVersionFichero(const QString& ruta);

// The one rule for a name that has no data file but something under its
// companion folder's name: an empty folder is taken over; a folder with
// anything in it, or an entry that is no folder, belongs to the user, and
// every road that would create an application under that name (new,
// import, rename, duplicate) refuses with this text ("Ja existeix una
// carpeta amb el nom '...' a la carpeta de sol·licituds."). Empty when the
// name is free of such a clash, or when its data file exists (the folder is
// then the application's own).
QString MotivoCarpetaOcupada(const QString& nombre);

// Creates a new application: its data file and its companion folder (an
// existing empty companion folder is kept), under the name's form, which it
// returns. Throws ERechazo for a name that is not valid, that an
// application's name reads like (NombreOcupado), or whose companion folder
// is taken (MotivoCarpetaOcupada); nothing is created then.
QString Crear(const QString& nombre);

// Makes sure the data file carries the extension exactly as spelled by
// ExtensionDatos() (renaming a file whose extension differs only in case),
// so that the document window finds it. Returns its path.
QString PrepararApertura(const QString& nombre);

// Deletes the data file; false when it could not be deleted.
bool EliminarFichero(const QString& nombre);

// "Copia de NAME", or "Copia (n) de NAME" for the first n from 2 whose data
// file and companion folder are both free, in the one form of a name
// (FormaNombre), no application's name reading like it (NombreOcupado).
QString NombreCopia(const QString& nombre);
// Writes a copy of the application under NombreCopia with an empty code
// and state and a new control hash, copies its companion folder, and
// returns the new name. The original is only read. The copy's data file
// and folder come into place as one pair (see LimpiarCopiasInterrumpidas).
QString Duplicar(const QString& nombre);

// Gives an application another name, data file and companion folder as one
// pair: a kill at any moment leaves the application under the old name or
// under the new one, once the start-up clean-up has run; any failure puts
// everything back. Throws ERechazo for a name that is not valid or is taken
// (data file, or MotivoCarpetaOcupada). The new name is taken in its form
// (FormaNombre), which is returned; another application's name that reads
// like it is taken too (NombreOcupado).
QString Renombrar(const QString& anterior, const QString& nuevo);

// True when importing `origen` under `nombre` would write onto the file
// itself or copy its companion folder onto itself (or into itself).
bool ImportacionSobreSiMisma(const QString& origen, const QString& nombre);
// Copies the data file `origen` (unchanged, still enciphered) as the
// application `nombre`, replacing the existing one, and the folder named
// after `origen`'s base name beside it, when there is one, as its companion
// folder. A copy whose export was cut short is imported as the pair it was
// becoming (its new data file still inside its folder, FicheroAImportar, or
// its folder still aside); the user's folder is only read. Replacing an
// application replaces its pair: without a folder beside `origen`, the
// companion folder of the application replaced gives way to an empty one.
// Throws ERechazo for a name that is not valid, an import onto itself, or a
// companion folder taken (MotivoCarpetaOcupada). `nombre` is an existing
// application's name (replaced under its own spelling) or a new name, taken
// in its form (FormaNombre), refused when an application's name reads like
// it. Returns the name imported under.
QString Importar(const QString& origen, const QString& nombre);

// What exporting the application to the file `destino` would overwrite:
// the files of that name whatever the case of the extension and, when the
// application has a companion folder, the entry of the exported file's
// base name beside it. Throws ERechazo when the exported name is not valid
// or the export would land on the application itself.
QStringList ExistentesExportacion(const QString& nombre, const QString& destino);
// Exports: the data file unchanged to `destino` (other spellings of its
// extension removed) and the companion folder beside it under the exported
// base name, replacing what is there. The two come into place as one pair,
// like a pair in the applications folder. Nothing else in the export
// folder is touched, whatever its name: an earlier export killed half-way
// left its entries there, and they stay.
void Exportar(const QString& nombre, const QString& destino);
// The file whose bytes importing the data file `fichero` takes: the new
// data file that an export cut short left inside the folder beside it (so
// that the copy is imported as the pair it was becoming), or `fichero`
// itself. Reads and changes nothing.
QString FicheroAImportar(const QString& fichero);

// `destino` with its extension (the text from its last dot in the file
// name) replaced by `extension`.
QString CambiarExtension(const QString& destino, const QString& extension);

// Companion folders. CopiarCarpeta copies `origen` to `destino`, which must
// lie directly inside `contenedor`; an existing `destino` is replaced only
// once the copy is complete, and deleted only once the copy is in its
// place. Returns false when `origen` is not a folder.
bool CopiarCarpeta(const QString& origen, const QString& destino, const QString& contenedor);
// The companion folder of `anterior` moved to `nuevo` when it exists.
void RenombrarCarpeta(const QString& nuevo, const QString& anterior);
// Deletes a folder with its contents (a symbolic link is removed, not
// followed). Refuses (false) anything not directly inside `contenedor`.
bool BorrarCarpeta(const QString& ruta, const QString& contenedor);
// Finishes, at start-up and before any window opens, what a killed
// operation left in the applications folder: a companion folder that still
// carries its new data file gives it out over the data file; an old folder
// moved aside is put back when its place is empty and deleted when the new
// one is there; staging folders are deleted; and the temporary files of
// writes cut short (PrefijoEscritura in UEscrituraAtomica.h, regular files)
// are removed from the folder and from the companion folders directly in
// it. The removals go through the one clean-up (URestosGuardado.h): only
// the program's own names, only in real folders of the program, never
// through a link, and a user's "NAME.dlv.backup" is the user's. An
// applications folder that is a link to a folder of the user's is never
// cleaned: there only the pair moves are finished, by the names the
// program reserved for them and without removing anything (a data file out
// of its real companion folder, an aside folder back beside its
// application's data file), so that no application stays hidden; a
// companion folder that is a link is left as it is. The same holds where
// that link leads to a folder shared with other users (mode 1777 owned by
// another user): only this user's own entries are moved there, never one
// another user made, whatever its name. A data file that stays inside its
// companion folder (not a regular file of this user's, its place taken by
// another user's entry, the move refused) is told by TomarAvisosArranque.
void LimpiarCopiasInterrumpidas();
// The texts telling where the applications are that the last
// LimpiarCopiasInterrumpidas could not put in their place (each names the
// file holding the data and why it stays); emptied as they are taken, so
// that they are shown once.
QStringList TomarAvisosArranque();

// The system call that renames, exchanges (RENAME_EXCHANGE) and moves
// without replacing (RENAME_NOREPLACE) the entries of the operations above,
// as renameat2 (each entry relative to its folder's descriptor, or
// AT_FDCWD): 0, or -1 with errno set. Tests put another in its place (a
// file system that cannot exchange, a move that fails, a kill at a given
// step); null restores the real one.
using TRenombrarSistema = int (*)(int dirOrigen, const char* origen, int dirDestino, const char* destino,
                                  unsigned int banderas);
void FijarRenombrarSistema(TRenombrarSistema renombrar);

} // namespace TAlmacenSolicitudes
