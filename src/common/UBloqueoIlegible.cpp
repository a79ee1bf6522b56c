#include "UBloqueoIlegible.h"

#include <QFile>
#include <QLockFile>
#include <fcntl.h>
#include <optional>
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

namespace {

// Removes the lock at `ruta` when EsBloqueoIlegible holds, with the
// exclusion QLockFile takes to remove a stale lock (`ruta` + ".rmlock")
// when `conExclusion`.
bool QuitarBloqueoIlegible(const QString& ruta, bool conExclusion)
{
    // Of two programs judging the same lock together, one removes it, and
    // the other then finds the first one's new lock, readable and young.
    std::optional<QLockFile> exclusion;
    if (conExclusion) {
        exclusion.emplace(ruta + QStringLiteral(".rmlock"));
        if (!exclusion->tryLock(0))
            return false;
    }
    if (!EsBloqueoIlegible(ruta))
        return false;
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A link, old as judged above: removed itself.
        struct stat st {};
        return ::lstat(nombre.constData(), &st) == 0 && S_ISLNK(st.st_mode) && Viejo(st.st_mtime)
            && ::unlink(nombre.constData()) == 0;
    }
    // Judged again on the file opened, with its file lock held (a program
    // between creating its lock file and writing it holds one): a program
    // that made a new one in its place meanwhile has it young, and one
    // written meanwhile is readable.
    struct stat st {};
    const bool quitado = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Viejo(st.st_mtime)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && EsBloqueoIlegible(ruta) && ::unlink(nombre.constData()) == 0;
    ::close(fd);
    return quitado;
}

} // namespace

bool QuitarBloqueoIlegible(const QString& ruta)
{
    return QuitarBloqueoIlegible(ruta, true);
}

bool QuitarExclusionIlegible(const QString& ruta)
{
    // Nothing guards the exclusion itself: the checks on the file opened
    // stand for it.
    return QuitarBloqueoIlegible(ruta + QStringLiteral(".rmlock"), false);
}
