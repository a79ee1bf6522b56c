#include "UMotivoFichero.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace {

QString Carpeta(const QString& ruta)
{
    return QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
}

// A path that does not lead to a folder: the folder it names is missing,
// or it is a link to somewhere that no longer exists.
QString MotivoSinCarpeta(const QString& ruta)
{
    const QFileInfo f(ruta);
    if (!QFileInfo(f.absolutePath()).isDir())
        return QString::fromUtf8("la carpeta %1 no existeix").arg(Carpeta(ruta));
    if (f.isSymLink())
        return QString::fromUtf8("és un enllaç a un lloc que no existeix");
    return QString();
}

// The reasons a read and a write share: what the disk or the system did,
// whichever the call. Empty for the others.
QString MotivoComun(const QString& ruta, int error)
{
    switch (error) {
    case EIO:
        return QString::fromUtf8("s'ha produït un error d'entrada/sortida al disc");
    case EISDIR:
        return QString::fromUtf8("és una carpeta, no un fitxer");
    case ELOOP:
        return QString::fromUtf8("és un enllaç que torna a si mateix");
    case ENAMETOOLONG:
        return QString::fromUtf8("el nom del fitxer és massa llarg");
    case EMFILE:
    case ENFILE:
        return QString::fromUtf8("el programa té massa fitxers oberts");
    case ENOMEM:
        return QString::fromUtf8("no hi ha prou memòria");
    case ENOTDIR:
        return QString::fromUtf8("una part de la ruta %1 no és una carpeta").arg(Carpeta(ruta));
    default:
        return QString();
    }
}

// From the path alone, when no error number is known.
QString SuposarMotivoLectura(const QString& ruta)
{
    const QFileInfo f(ruta);
    if (!f.exists()) {
        const QString sinCarpeta = MotivoSinCarpeta(ruta);
        return sinCarpeta.isEmpty() ? QString::fromUtf8("el fitxer no existeix") : sinCarpeta;
    }
    if (f.isDir())
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (!f.isReadable())
        return QString::fromUtf8("no hi ha permís per llegir-lo");
    return QString::fromUtf8("el sistema no ha permès llegir-lo");
}

QString SuposarMotivoEscritura(const QString& ruta)
{
    const QFileInfo f(ruta);
    const QString carpeta = f.absolutePath();
    const QFileInfo infoCarpeta(carpeta);
    if (!infoCarpeta.isDir())
        return QString::fromUtf8("la carpeta %1 no existeix").arg(QDir::toNativeSeparators(carpeta));
    if (f.isDir())
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (f.exists() && !f.isWritable())
        return QString::fromUtf8("el fitxer és només de lectura");
    // The new contents go to a temporary file beside it first.
    if (!infoCarpeta.isWritable())
        return QString::fromUtf8("no hi ha permís per escriure a la carpeta %1").arg(QDir::toNativeSeparators(carpeta));
    const QStorageInfo disco(carpeta);
    if (disco.isValid() && disco.bytesAvailable() == 0)
        return QString::fromUtf8("el disc és ple");
    return QString::fromUtf8("el sistema no ha permès escriure'l");
}

} // namespace

QString MotivoLecturaFichero(const QString& ruta, int error)
{
    if (error == 0)
        return SuposarMotivoLectura(ruta);
    if (const QString comun = MotivoComun(ruta, error); !comun.isEmpty())
        return comun;
    switch (error) {
    case ENOENT: {
        const QString sinCarpeta = MotivoSinCarpeta(ruta);
        return sinCarpeta.isEmpty() ? QString::fromUtf8("el fitxer no existeix") : sinCarpeta;
    }
    case EACCES:
    case EPERM:
        return QString::fromUtf8("no hi ha permís per llegir-lo");
    case ENXIO:
    case ENODEV:
        return QString::fromUtf8("no és un fitxer normal");
    default:
        return QString::fromUtf8("el sistema no ha permès llegir-lo (codi d'error %1)").arg(error);
    }
}

QString MotivoEscrituraFichero(const QString& ruta, int error)
{
    if (error == 0)
        return SuposarMotivoEscritura(ruta);
    if (const QString comun = MotivoComun(ruta, error); !comun.isEmpty())
        return comun;
    switch (error) {
    case ENOSPC:
        return QString::fromUtf8("el disc és ple");
    case EDQUOT:
        return QString::fromUtf8("s'ha exhaurit la quota de disc de l'usuari");
    case EROFS:
        return QString::fromUtf8("el disc és només de lectura");
    case EFBIG:
        return QString::fromUtf8("el fitxer supera la mida màxima que el sistema permet");
    case EACCES:
    case EPERM: {
        // Which of the two the system refused, where the path tells.
        const QFileInfo f(ruta);
        if (f.exists() && !f.isDir() && !f.isWritable())
            return QString::fromUtf8("el fitxer és només de lectura");
        const QFileInfo carpeta(f.absolutePath());
        if (carpeta.isDir() && !carpeta.isWritable())
            return QString::fromUtf8("no hi ha permís per escriure a la carpeta %1").arg(Carpeta(ruta));
        return QString::fromUtf8("no hi ha permís per escriure'l");
    }
    case ENOENT: {
        const QString sinCarpeta = MotivoSinCarpeta(ruta);
        return sinCarpeta.isEmpty() ? QString::fromUtf8("la carpeta %1 no existeix").arg(Carpeta(ruta)) : sinCarpeta;
    }
    case EBUSY:
    case ETXTBSY:
        return QString::fromUtf8("el fitxer està en ús");
    case EEXIST:
        // The writer found no free temporary name beside the file.
        return QString::fromUtf8("no s'ha pogut crear cap fitxer temporal a la carpeta %1").arg(Carpeta(ruta));
    default:
        return QString::fromUtf8("el sistema no ha permès escriure'l (codi d'error %1)").arg(error);
    }
}

QString ErrorLecturaFichero(const QString& ruta, int error)
{
    return QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: %2.")
        .arg(QDir::toNativeSeparators(ruta), MotivoLecturaFichero(ruta, error));
}

QString ErrorEscrituraFichero(const QString& ruta, int error)
{
    return QString::fromUtf8("No s'ha pogut escriure el fitxer «%1»: %2.")
        .arg(QDir::toNativeSeparators(ruta), MotivoEscrituraFichero(ruta, error));
}

int EstadoSalidaEscritura(int error)
{
    // An error number the status cannot carry is told as a failure of the
    // disk: what the tool knows is that the write did not take.
    if (error <= 0 || error > 255 - kBaseEstadoEscritura)
        error = EIO;
    return kBaseEstadoEscritura + error;
}

int ErrorDeEstadoSalida(int estado)
{
    return estado > kBaseEstadoEscritura && estado <= 255 ? estado - kBaseEstadoEscritura : 0;
}
