#include "UBloqueoIlegible.h"

#include <QFile>
#include <QLockFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether an entry modified at `hora` is old enough to be judged (a time in
// the future counts as old: it was not written just now either).
bool Viejo(time_t hora)
{
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(hora);
    return edad >= kEdadBloqueoIlegible || edad <= -kEdadBloqueoIlegible;
}

} // namespace

bool EsBloqueoIlegible(const QString& ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !Viejo(st.st_mtime))
        return false;
    // No program makes its lock a link, and a dangling one cannot even be
    // opened.
    if (S_ISLNK(st.st_mode))
        return true;
    if (!S_ISREG(st.st_mode))
        return false;
    qint64 pid = 0;
    QString maquina, programa;
    return !QLockFile(ruta).getLockInfo(&pid, &maquina, &programa);
}

bool QuitarBloqueoIlegible(const QString& ruta)
{
    // Of two programs judging the same lock together, one removes it, and
    // the other then finds the first one's new lock, readable and young.
    QLockFile exclusion(ruta + QStringLiteral(".rmlock"));
    if (!exclusion.tryLock(0) || !EsBloqueoIlegible(ruta))
        return false;
    const QByteArray nombre = QFile::encodeName(ruta);
    // A program between creating its lock file and writing it holds a file
    // lock on it.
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

bool QuitarExclusionIlegible(const QString& ruta)
{
    const QString exclusion = ruta + QStringLiteral(".rmlock");
    if (!EsBloqueoIlegible(exclusion))
        return false;
    const QByteArray nombre = QFile::encodeName(exclusion);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A link, old as judged above: removed itself.
        struct stat st {};
        return ::lstat(nombre.constData(), &st) == 0 && S_ISLNK(st.st_mode) && Viejo(st.st_mtime)
            && ::unlink(nombre.constData()) == 0;
    }
    // Judged again on the file opened, with its file lock held: a program
    // that made a new one in its place meanwhile has it young (or holds
    // it), and one written meanwhile is readable.
    struct stat st {};
    const bool quitado = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Viejo(st.st_mtime)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && EsBloqueoIlegible(exclusion) && ::unlink(nombre.constData()) == 0;
    ::close(fd);
    return quitado;
}
