#pragma once
// The project report attached to an application: one PDF, copied into the
// application's companion folder (UCarpetaSolicitud.h) and named by the
// questionnaire's field `ruta`. The questionnaire's buttons bt_ruta (attach),
// bt_visor (view) and BitBtn3 (remove) run TFQTRVCoop::bt_rutaClick,
// bt_visorClick and BitBtn3Click, defined with these helpers in
// UAdjuntoQTRVCoop.cpp.
//
// Only a regular file (directly or through a link) of at most
// TamanoMaximoAdjunto bytes is read, once, by the rule data files are read
// by (UFicheroDatos.h); the checks and the stored copy all work on those
// bytes. Attaching checks the file with the outside attachment checker (run
// by the Java launcher in a private temporary folder, on a private copy of
// those bytes, under names of the program's own). Only a run that ended on
// its own with status 0 gives a verdict: a checker that crashed, failed,
// was stopped at a limit or left no verdict has refused the file, with a
// reason that says so. When the checker rejects the file, the program's own
// PDF library decides (on a thread of its own, while the wait window goes
// on): a file that neither can read is refused, and so is an enciphered
// file the checker does not accept (the library cannot tell whether it
// needs a password). A refusal the checker marks as final (a file that
// decodes without end, a page whose content cannot be decoded, a run out
// of memory) is not overruled: the user is told its reason.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The largest report accepted, in bytes (15 MiB; a file of exactly this
// size is accepted).
inline constexpr qint64 TamanoMaximoAdjunto = 15728640;

// The rule the report kept in the companion folder is read by when the
// draft or final annex or the package sent on line carries it: the attach
// button's limit, and Catalan messages naming the file and the reason.
struct TReglaFichero;
const TReglaFichero& ReglaMemoriaAdjunta();

// The name the copy takes in the companion folder: the file name without
// its last four characters, keeping digits and ASCII letters, with the
// accented vowels of Catalan and Spanish made plain and every other
// character dropped, followed by the file's own extension.
QString NombreAdjunto(const QString& nombreFichero);

// The outside checker's main class, and the Java launcher's arguments that
// run it on `fichero` with the result file and the working copy. The
// checker writes a non-empty result file when it accepts the file, and the
// result file plus ".txt" or an empty result file when it rejects it; a
// ".txt" whose second line is "definitiu" refuses it for good, for the
// reason on its first line.
QString ClaseAdjuntador();
QStringList ArgumentosAdjuntador(const QString& resultado, const QString& fichero, const QString& copia);

// Chooses the PDF to attach; `propuesta` is the file name proposed (empty:
// none). Returns the chosen path, or empty when the user cancels. The
// program's chooser is the open dialog; tests install their own (null
// restores the dialog).
using TElegirAdjunto = std::function<QString(QWidget* padre, const QString& propuesta)>;
void FijarElegirAdjunto(TElegirAdjunto elegir);
