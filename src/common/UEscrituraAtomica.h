#pragma once
// The program's own temporary names, and the one routine that replaces a
// file on disk.
//
// Every temporary file or folder the program makes is named with the
// reserved prefix ".zovan-", which no application name may take, so that a
// clean-up never takes a user's file (a "Acme.dlv.backup", a copy of a data
// file) for one of the program's. One routine makes every such name
// (NombreTemporalNuevo), and one rule tells them (EsNombreTemporal):
//
//   .zovan-<kind>-XXXXXX         or, for an application NAME,
//   .zovan-<kind>-NAME-XXXXXX
//
// where XXXXXX is exactly six letters or digits. The names made:
//
//   <folder of the target>/.zovan-desa-XXXXXX
//       the new contents of a file being replaced by EscribirFicheroAtomico:
//       created beside the target (in the folder of the file a link points
//       to, when the target is a link), written, flushed to disk and renamed
//       over the target. A kill before the rename leaves it, whole or cut
//       short, and the target as it was. This covers the data files (also
//       the ".zovan-fitxer-nou" carried inside a staging folder), the
//       settings "conf.bd", the company export "xml_envio.xml", the annex
//       PDFs in PDF/, the project report copied into a companion folder,
//       the printed error list and every other file the program writes
//       whole.
//   <temporary folder>/.zovan-treball-XXXXXX/
//       the private folder (owner only) of one attachment check, holding
//       the copy the checker reads and its replies; while it is in use a
//       lock file ".en_uso" inside it is held (TCarpetaTrabajo).
//   <tools' folder>/temporals/.zovan-anexo-XXXXXX/
//       the private folder of one annex generation (UConvertirPDF.h), held
//       the same way.
//   .zovan-esborra-XXXXXX/ beside either of them
//       such a folder that no running program held, renamed so by the
//       start-up clean-up before it empties it.
//   <applications folder>/.zovan-copia-NAME-XXXXXX/, .zovan-apart-NAME-XXXXXX/
//       the staging and aside folders of the pair moves of
//       UAlmacenSolicitudes, which also carries the pending data file
//       ".zovan-fitxer-nou" inside a companion folder.
//
// The start-up clean-up (URestosGuardado.h) removes these names, and only
// in the folders the program made, never through a link.

#include <QString>
#include <QByteArray>

#include <memory>

class QLockFile;

// The prefix that every temporary name of the program starts with.
inline constexpr char PrefijoReservado[] = ".zovan-";
// The temporary file of EscribirFicheroAtomico.
inline constexpr char PrefijoEscritura[] = ".zovan-desa-";
// The private work folders of attachment checks, in the temporary folder.
inline constexpr char PrefijoCarpetaTrabajo[] = ".zovan-treball-";
// The private work folders of annex generations, in the tools' folder.
inline constexpr char PrefijoCarpetaGeneracion[] = ".zovan-anexo-";
// A work folder that a clean-up is removing: renamed so in one step first,
// so that a kill meanwhile leaves a name only a clean-up gives.
inline constexpr char PrefijoEnBorrado[] = ".zovan-esborra-";
// The lock file a work folder holds while it is in use.
inline constexpr char BloqueoCarpetaTrabajo[] = ".en_uso";

// The one rule for a name the program makes: `prefijo` (one of the above,
// or another ".zovan-<kind>-"), then, when `objeto` is given, a non-empty
// application name and "-" (the name is stored in `objeto`), then exactly
// six letters or digits, and nothing else. Without `objeto`, a name
// carrying an application name does not match.
bool EsNombreTemporal(const QString& nombre, const char* prefijo, QString* objeto = nullptr);

// A new name by that rule, with six random letters or digits: the one
// routine that names the program's temporary files and folders.
QString NombreTemporalNuevo(const char* prefijo, const QString& objeto = QString());

// Makes a new folder named by NombreTemporalNuevo in `contenedor`, readable
// by its owner only. Returns its path, or an empty text with errno set.
QString CrearCarpetaTemporal(const QString& contenedor, const char* prefijo, const QString& objeto = QString());

// The permissions of the file written.
enum class TPermisosEscritura {
    // Those of the file replaced; a new file gets the usual ones (umask).
    Conservar,
    // Those of the file replaced; a new file is readable by its owner only.
    PrivadoSiNuevo,
    // Readable and writable by its owner only, whatever it replaces.
    Privado,
};

// Replaces or creates the file at `ruta` with `datos`: a new file
// (PrefijoEscritura) in the target's folder is written, flushed to disk
// and renamed over the target, and the folder is flushed, so a failure or a
// kill at any moment leaves the old file whole. A target that is a link is
// followed: the file it points to is replaced and the link stays. Refuses a
// folder and an existing file that may not be written. Returns false and
// sets `error` (an errno value) on failure, after removing its temporary
// file. Never throws.
bool EscribirFicheroAtomico(const QString& ruta, const QByteArray& datos,
                            TPermisosEscritura permisos = TPermisosEscritura::Conservar, int* error = nullptr);

// A private work folder, `prefijo` + six characters (CrearCarpetaTemporal),
// in `contenedor` (the system's temporary folder by default), readable by
// its owner only and holding its lock (BloqueoCarpetaTrabajo) while the
// object lives. Removed with everything in it when the object goes, the
// lock last, so that a kill meanwhile leaves a folder whose lock nobody
// holds, or an empty one.
class TCarpetaTrabajo {
public:
    explicit TCarpetaTrabajo(const QString& contenedor = QString(), const char* prefijo = PrefijoCarpetaTrabajo);
    ~TCarpetaTrabajo();
    TCarpetaTrabajo(const TCarpetaTrabajo&) = delete;
    TCarpetaTrabajo& operator=(const TCarpetaTrabajo&) = delete;

    bool EsValida() const { return !ruta_.isEmpty(); }
    QString Ruta() const { return ruta_; }
    QString Ruta(const QString& nombre) const;

private:
    QString ruta_;
    std::unique_ptr<QLockFile> bloqueo_;
};
