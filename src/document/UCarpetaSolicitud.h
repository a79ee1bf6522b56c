#pragma once
// The companion folder of an application: the folder named after the
// application inside the applications folder (RutaSolicitudes()). It holds at
// most the attached project report, whose file name the questionnaire keeps
// in its field `ruta`; any other file found there is a stray, deleted after
// every save and when the window closes.
//
// These are the questionnaire's companion-folder operations without the
// window: the questionnaire passes its application name, the text of `ruta`
// or the saved document, and its error list.
//
// Nothing here reads or deletes anything outside a folder that lies directly
// inside the applications folder and is named after a valid application
// name: an empty or blank name, "." or "..", or a name holding "/", "\" or a
// control character gives no folder at all, so the applications folder and
// the program folder are never touched. Links are never followed: a
// companion folder that is a link is left alone, and a link found inside the
// folder is removed as a link, its target untouched. Sub-folders are never
// deleted.

#include <QString>
#include <QStringList>

class TDocumentoSolicitud;

// Whether the text can name an application, its data file and its companion
// folder: not empty or blank, not "." or "..", no "/" or "\" and no control
// characters.
bool NombreSolicitudValido(const QString& nombre);

// The companion folder RutaSolicitudes() + name (without a trailing "/"), or
// an empty text when the name is not valid.
QString CarpetaSolicitud(const QString& nombreSolicitud);

// "El arxiu " + ruta + " no es troba al directori de treball."
QString MensajeAdjuntoNoEncontrado(const QString& ruta);

// Whether the companion folder holds the file named by the file-name part of
// `ruta` (the text after its last "/" or "\"). False for an empty `ruta`.
bool AdjuntoPresente(const QString& nombreSolicitud, const QString& ruta);

// What the check on opening needs of the shared error list.
class TListaErroresAdjunto {
public:
    virtual ~TListaErroresAdjunto() = default;
    virtual void FijarIdioma(const QString& idioma) = 0;
    virtual void LimpiarErrores() = 0;
    virtual void AnadirError(const QString& solicitud, const QString& mensaje, const QString& control) = 0;
    virtual QString PrimeraCelda() const = 0;
    // Docks the list into the main window's bottom panel, shows it and
    // refreshes the dock layout.
    virtual void Mostrar() = 0;
    virtual void Ocultar() = 0;
};

// The check at the end of opening an application: the list is set to
// Catalan and emptied; when `ruta` names a file that the companion folder
// lacks, one error for the application, pointing at the field "ruta", is
// added; the list is then shown when its first cell holds text, hidden
// otherwise.
void ComprobarAdjunto(const QString& nombreSolicitud, const QString& ruta, TListaErroresAdjunto& errores);

// The names of the files of the companion folder (hidden ones and links
// included; sub-folders excluded), sorted. Empty when the name is not valid
// or the folder is missing, is a link, or cannot be listed.
QStringList FicherosCarpeta(const QString& nombreSolicitud);

// The files of the folder other than the one `ruta` names (compared exactly,
// case included): what a save deletes.
QStringList FicherosNoAdjuntos(const QString& nombreSolicitud, const QString& ruta);

// The files of the folder other than the one named by the `campo` "ruta" of
// the saved document (every file when it has none): what closing the window
// deletes.
QStringList FicherosNoAdjuntosGuardados(const QString& nombreSolicitud, const TDocumentoSolicitud& guardado);

// The same against the application's data file as saved on disk. When that
// file cannot be read the list is empty, so that nothing is deleted while it
// is unknown which file the application keeps.
QStringList FicherosNoAdjuntosGuardados(const QString& nombreSolicitud);

// Deletes the named files from the companion folder and returns how many were
// deleted. Names that are not plain file names ("", ".", "..", or holding
// "/") and sub-folders are skipped; a link is removed, never its target.
int BorrarFicherosCarpeta(const QString& nombreSolicitud, const QStringList& ficheros);
