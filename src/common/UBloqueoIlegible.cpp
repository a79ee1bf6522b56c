#include "UBloqueoIlegible.h"

#include <QFile>
#include <QLockFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool EsBloqueoIlegible(const QString& ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return false;
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    if (edad < kEdadBloqueoIlegible && edad > -kEdadBloqueoIlegible)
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
