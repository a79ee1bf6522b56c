#include "UBloqueoPrograma.h"

#include "UConstantes.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TBloqueoPrograma::TBloqueoPrograma(const QString& carpeta)
    : ruta_(UnirRuta(carpeta, QStringLiteral(".zovan2019.lock")))
    , bloqueo_(ruta_)
{
    // No stale time: QLockFile would then take over any lock older than it,
    // a live copy's included, and the program runs for hours. Age counts
    // only for the locks nobody can read (EsIlegible).
    bloqueo_.setStaleLockTime(0);
}

TResultadoBloqueo TBloqueoPrograma::Tomar()
{
    if (!bloqueo_.tryLock(0) && bloqueo_.error() == QLockFile::LockFailedError && QuitarIlegible())
        bloqueo_.tryLock(0);
    if (bloqueo_.isLocked())
        return TResultadoBloqueo::Tomado;
    return bloqueo_.error() == QLockFile::LockFailedError ? TResultadoBloqueo::OtraCopia
                                                          : TResultadoBloqueo::SinPermiso;
}

// A lock QLockFile cannot judge: a link (the program never makes one, and a
// dangling one cannot even be opened) or a file without an owner's pid in it
// (empty, cut short, damaged), old enough not to be a copy writing it now.
bool TBloqueoPrograma::EsIlegible() const
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta_).constData(), &st) != 0)
        return false;
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    // A time in the future was not written just now either.
    if (edad < kEdadBloqueoIlegible && edad > -kEdadBloqueoIlegible)
        return false;
    if (S_ISLNK(st.st_mode))
        return true;
    if (!S_ISREG(st.st_mode))
        return false;
    qint64 pid = 0;
    QString maquina, programa;
    return !bloqueo_.getLockInfo(&pid, &maquina, &programa);
}

bool TBloqueoPrograma::QuitarIlegible()
{
    // The exclusion QLockFile itself takes to remove a stale lock: of two
    // copies starting together, one removes the old lock, and the other then
    // finds the first one's new lock, which is readable and young.
    QLockFile exclusion(ruta_ + QStringLiteral(".rmlock"));
    if (!exclusion.tryLock(0) || !EsIlegible())
        return false;
    const QByteArray nombre = QFile::encodeName(ruta_);
    // A copy between creating its lock file and writing it holds a file lock
    // on it. A link is removed itself, never what it points to.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const bool quitado = ::unlink(nombre.constData()) == 0;
    if (fd >= 0)
        ::close(fd);
    return quitado;
}
