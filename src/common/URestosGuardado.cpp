#include "URestosGuardado.h"

#include "UBloqueoIlegible.h"
#include "UConstantes.h"
#include "UEscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Lstat(const QString& ruta, struct stat& st)
{
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
}

bool Antigua(const struct stat& st)
{
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    return edad >= kEdadBloqueoIlegible || edad <= -kEdadBloqueoIlegible;
}

QStringList Entradas(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A work folder nobody uses any more.
bool CarpetaAbandonada(const QString& ruta)
{
    const QString rutaBloqueo = UnirRuta(ruta, QLatin1String(BloqueoCarpetaTrabajo));
    struct stat st {};
    if (!Lstat(rutaBloqueo, st)) {
        // No lock: the folder is being made, or was being removed when the
        // program died. Only an old one is left over.
        struct stat carpeta {};
        return Lstat(ruta, carpeta) && Antigua(carpeta);
    }
    // A running program holds its lock; one whose program has ended no
    // longer does. A lock nobody can read is judged by its age.
    QLockFile bloqueo(rutaBloqueo);
    bloqueo.setStaleLockTime(0);
    if (!bloqueo.tryLock(0)
        && !(bloqueo.error() == QLockFile::LockFailedError && QuitarBloqueoIlegible(rutaBloqueo) && bloqueo.tryLock(0)))
        return false;
    // Held now by this program until the folder is gone.
    bloqueo.unlock();
    return true;
}

} // namespace

void LimpiarTemporalesEscritura(const QString& carpeta)
{
    for (const QString& nombre : Entradas(carpeta)) {
        if (!EsNombreTemporal(nombre, PrefijoEscritura))
            continue;
        const QString ruta = UnirRuta(carpeta, nombre);
        struct stat st {};
        if (Lstat(ruta, st) && S_ISREG(st.st_mode))
            ::unlink(QFile::encodeName(ruta).constData());
    }
}

void LimpiarCarpetasTrabajo(const QString& contenedor)
{
    for (const QString& nombre : Entradas(contenedor)) {
        if (!EsNombreTemporal(nombre, PrefijoCarpetaTrabajo))
            continue;
        const QString ruta = UnirRuta(contenedor, nombre);
        struct stat st {};
        // Only this user's folders, never through a link: the temporary
        // folder is shared.
        if (!Lstat(ruta, st) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (CarpetaAbandonada(ruta))
            QDir(ruta).removeRecursively();
    }
}

void LimpiarRestosPrograma(const QString& carpetaPrograma, const QString& temporal)
{
    LimpiarTemporalesEscritura(carpetaPrograma);
    LimpiarTemporalesEscritura(UnirRuta(carpetaPrograma, QStringLiteral("PDF")));
    if (!temporal.isEmpty())
        LimpiarCarpetasTrabajo(temporal);
}
