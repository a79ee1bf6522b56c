#include "UCarpetaSolicitud.h"

#include "UAlmacenSolicitudes.h"

#include "UConstantes.h"
#include "UXMLSolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

const QString CampoRuta = QStringLiteral("ruta");

// A name that stays inside the folder it is joined to.
bool NombreFicheroSimple(const QString& nombre)
{
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..")
        && !nombre.contains(QLatin1Char('/')) && !nombre.contains(QChar(0));
}

// The companion folder when it can be used: a real folder (not a link)
// directly inside the applications folder. Empty otherwise.
QString CarpetaUtilizable(const QString& nombreSolicitud)
{
    const QString carpeta = CarpetaSolicitud(nombreSolicitud);
    if (carpeta.isEmpty())
        return QString();
    const QFileInfo info(carpeta);
    if (info.isSymLink() || !info.isDir())
        return QString();
    const QString padre = QDir(RutaSolicitudes()).canonicalPath();
    if (padre.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != padre)
        return QString();
    return carpeta;
}

// The file-name part of `ruta` (a value imported or edited by hand may carry
// a folder, in either spelling of the separator). The check on opening and
// the clean-ups both name the report by this part, so that what one finds
// the other keeps.
QString NombreAdjunto(const QString& ruta)
{
    const qsizetype corte = qMax(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return ruta.mid(corte + 1);
}

QStringList Excepto(const QStringList& ficheros, const QString& ruta)
{
    const QString adjunto = NombreAdjunto(ruta);
    QStringList r;
    for (const QString& f : ficheros)
        if (f != adjunto)
            r.append(f);
    return r;
}

} // namespace

// The one application-name rule of the program.
bool NombreSolicitudValido(const QString& nombre)
{
    return MotivoNombreNoValido(nombre).isEmpty();
}

QString CarpetaSolicitud(const QString& nombreSolicitud)
{
    if (!NombreSolicitudValido(nombreSolicitud))
        return QString();
    return UnirRuta(RutaSolicitudes(), nombreSolicitud);
}

QString MensajeAdjuntoNoEncontrado(const QString& ruta)
{
    return QStringLiteral("El arxiu ") + ruta + QStringLiteral(" no es troba al directori de treball.");
}

bool AdjuntoPresente(const QString& nombreSolicitud, const QString& ruta)
{
    const QString carpeta = CarpetaUtilizable(nombreSolicitud);
    if (carpeta.isEmpty() || ruta.isEmpty())
        return false;
    const QString nombre = NombreAdjunto(ruta);
    if (!NombreFicheroSimple(nombre))
        return false;
    const QFileInfo info(UnirRuta(carpeta, nombre));
    return info.exists() && !info.isDir();
}

void ComprobarAdjunto(const QString& nombreSolicitud, const QString& ruta, TListaErroresAdjunto& errores)
{
    errores.FijarIdioma(QStringLiteral("cat"));
    errores.LimpiarErrores();
    if (!ruta.isEmpty() && !AdjuntoPresente(nombreSolicitud, ruta))
        errores.AnadirError(nombreSolicitud, MensajeAdjuntoNoEncontrado(ruta), CampoRuta);
    if (!errores.PrimeraCelda().isEmpty())
        errores.Mostrar();
    else
        errores.Ocultar();
}

QStringList FicherosCarpeta(const QString& nombreSolicitud)
{
    const QString carpeta = CarpetaUtilizable(nombreSolicitud);
    if (carpeta.isEmpty())
        return {};
    // Files, hidden files, links (broken ones too) and other non-folder
    // entries; a link to a folder counts as a folder and is left out.
    const QFileInfoList entradas = QDir(carpeta).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList r;
    for (const QFileInfo& e : entradas) {
        if (e.isDir())
            continue;
        r.append(e.fileName());
    }
    return r;
}

QStringList FicherosNoAdjuntos(const QString& nombreSolicitud, const QString& ruta)
{
    return Excepto(FicherosCarpeta(nombreSolicitud), ruta);
}

QStringList FicherosNoAdjuntosGuardados(const QString& nombreSolicitud, const TDocumentoSolicitud& guardado)
{
    // Reading through the bindings creates missing elements: read a copy so
    // that the caller's document (and its control hash) stays as it is.
    const QString ruta = guardado.Clonar().Getsolicitud().datos().campos().ValorDe(CampoRuta);
    return Excepto(FicherosCarpeta(nombreSolicitud), ruta);
}

QStringList FicherosNoAdjuntosGuardados(const QString& nombreSolicitud)
{
    if (!NombreSolicitudValido(nombreSolicitud))
        return {};
    const QString fichero = UnirRuta(RutaSolicitudes(), nombreSolicitud + ExtensionDatos());
    try {
        const TDocumentoSolicitud guardado = TFicheroSolicitud::Leer(fichero);
        return FicherosNoAdjuntosGuardados(nombreSolicitud, guardado);
    } catch (const std::exception& e) {
        qWarning("The companion folder is left as it is: %s", e.what());
        return {};
    }
}

int BorrarFicherosCarpeta(const QString& nombreSolicitud, const QStringList& ficheros)
{
    const QString carpeta = CarpetaUtilizable(nombreSolicitud);
    if (carpeta.isEmpty())
        return 0;
    int borrados = 0;
    for (const QString& nombre : ficheros) {
        if (!NombreFicheroSimple(nombre))
            continue;
        const QString ruta = UnirRuta(carpeta, nombre);
        const QFileInfo info(ruta);
        if (!info.isSymLink() && (!info.exists() || info.isDir()))
            continue;
        // Removing a link removes the link itself.
        if (QFile::remove(ruta))
            ++borrados;
    }
    return borrados;
}
