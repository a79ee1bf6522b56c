#include "UBloqueoIlegible.h"

#include "UFicheroDatos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Whether an entry modified at `hora` is old enough to be judged (a time in
// the future counts as old: it was not written just now either).
bool Viejo(time_t hora)
{
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(hora);
    return edad >= kEdadBloqueoIlegible || edad <= -kEdadBloqueoIlegible;
}

bool MismaEntrada(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lines a copy writes in its lock, as QLockFile writes and reads them.
struct TDuenoBloqueo {
    qint64 pid = 0;
    QString programa;
    QString maquina;
    QByteArray idMaquina;
    QByteArray idArranque;
};

// The owner the lock's contents name; false when they name none (empty,
// cut short, damaged). Read through the one reader, bounded, never
// blocking; only called on what lstat found a regular file.
bool LeerDueno(const QString& ruta, TDuenoBloqueo& dueno)
{
    QByteArray datos;
    try {
        datos = LeerFicheroLimitado(ruta, kTamanoMaximoBloqueo);
    } catch (const EFicheroDatos&) {
        return false;
    }
    datos.replace("\r\n", "\n");
    const QList<QByteArray> lineas = datos.split('\n');
    // Each line counts only with its end, as QLockFile counts it.
    const auto Linea = [&](qsizetype i) { return i + 1 < lineas.size() ? lineas[i] : QByteArray(); };
    bool ok = false;
    dueno.pid = Linea(0).toLongLong(&ok);
    dueno.programa = QString::fromUtf8(Linea(1));
    dueno.maquina = QString::fromUtf8(Linea(2));
    dueno.idMaquina = Linea(3);
    dueno.idArranque = Linea(4);
    return ok && dueno.pid > 0;
}

// The name of the program process `pid` runs, as QLockFile writes it (the
// file name of its executable); empty when the system does not say (a
// process of another user), "-" when the process is gone.
QString ProgramaDelProceso(qint64 pid)
{
    char destino[4096];
    const QByteArray enlace = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(enlace.constData(), destino, sizeof destino - 1);
    if (n < 0)
        return errno == ENOENT || errno == ESRCH ? QStringLiteral("-") : QString();
    QByteArray ruta(destino, n);
    if (ruta.endsWith(" (deleted)"))
        ruta.chop(10);
    return QFileInfo(QFile::decodeName(ruta)).fileName();
}

// Whether the copy the lock names may be running: on another machine (its
// processes cannot be seen from here), or here with its process alive and
// still that program. The same judgement QLockFile makes, but for a
// process whose program the system does not show, which counts as running.
bool CopiaViva(const TDuenoBloqueo& d)
{
    bool mismaMaquina = d.maquina.isEmpty() || d.maquina == QSysInfo::machineHostName();
    if (!d.idMaquina.isEmpty()) {
        const QByteArray nuestra = QSysInfo::machineUniqueId();
        if (!nuestra.isEmpty())
            mismaMaquina = nuestra == d.idMaquina;
    }
    if (!mismaMaquina)
        return true;
    if (!d.idArranque.isEmpty() && d.idArranque != QSysInfo::bootUniqueId())
        return false;
    // No process has an id beyond what the system's type holds.
    if (d.pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(d.pid), 0) != 0 && errno == ESRCH))
        return false;
    const QString programa = ProgramaDelProceso(d.pid);
    return programa != QLatin1String("-") && (programa.isEmpty() || programa == QFileInfo(d.programa).fileName());
}

// Whether some process holds a file lock on the entry: the system's list of
// file locks (the entry may be one this user cannot open). A list that
// cannot be read counts as holding it.
bool RetenidoSegunSistema(const struct stat& st)
{
    QByteArray lista;
    try {
        lista = LeerFicheroLimitado(QStringLiteral("/proc/locks"), 16 * kMB);
    } catch (const EFicheroDatos&) {
        return true;
    }
    const QByteArray buscado = QByteArray::number(::major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(::minor(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& linea : lista.split('\n')) {
        for (const QByteArray& campo : linea.simplified().split(' '))
            if (campo == buscado)
                return true;
    }
    return false;
}

// Whether some process holds a file lock on the regular file `st` found at
// `ruta` (a copy holds one on its lock from the moment it makes it).
bool Retenido(const QString& ruta, const struct stat& st)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? false : RetenidoSegunSistema(st);
    struct stat abierto {};
    bool retenido = true;
    if (::fstat(fd, &abierto) == 0 && MismaEntrada(abierto, st))
        retenido = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return retenido;
}

// The judgement of the entry found (`st`) by what it is and holds, without
// asking whether a process holds a file lock on it.
TEstadoBloqueo JuzgarSinRetencion(const QString& ruta, const struct stat& st)
{
    // No copy makes anything but a regular file.
    if (!S_ISREG(st.st_mode))
        return TEstadoBloqueo::Abandonado;
    TDuenoBloqueo dueno;
    if (st.st_size <= kTamanoMaximoBloqueo && LeerDueno(ruta, dueno))
        return CopiaViva(dueno) ? TEstadoBloqueo::Retenido : TEstadoBloqueo::Abandonado;
    // Nobody can read it: a copy's on its way while it is young.
    return Viejo(st.st_mtime) ? TEstadoBloqueo::Abandonado : TEstadoBloqueo::Retenido;
}

// A regular file, abandoned, removed with its file lock taken, judged again
// on the file opened.
int QuitarFichero(const QString& ruta, const struct stat& st)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // One this user may not open: the system's list of file locks
        // stands for taking its file lock.
        if (errno != EACCES && errno != EPERM)
            return 0;
        if (RetenidoSegunSistema(st))
            return 0;
        struct stat ahora {};
        if (::lstat(nombre.constData(), &ahora) != 0 || !MismaEntrada(ahora, st)
            || JuzgarSinRetencion(ruta, ahora) != TEstadoBloqueo::Abandonado)
            return 0;
        return ::unlink(nombre.constData()) == 0 || errno == ENOENT ? 0 : errno;
    }
    // With its file lock held, a copy that made a new one in its place
    // meanwhile has it young, one written meanwhile is readable, and one a
    // program holds is not taken.
    int error = 0;
    struct stat abierto {};
    struct stat ahora {};
    if (::fstat(fd, &abierto) == 0 && MismaEntrada(abierto, st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(nombre.constData(), &ahora) == 0 && MismaEntrada(ahora, st)
        && JuzgarSinRetencion(ruta, ahora) == TEstadoBloqueo::Abandonado && ::unlink(nombre.constData()) != 0
        && errno != ENOENT)
        error = errno;
    ::close(fd);
    return error;
}

} // namespace

TEstadoBloqueo JuzgarEntradaBloqueo(const QString& ruta)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return TEstadoBloqueo::Ausente;
    const TEstadoBloqueo estado = JuzgarSinRetencion(ruta, st);
    if (estado == TEstadoBloqueo::Abandonado && S_ISREG(st.st_mode) && Retenido(ruta, st))
        return TEstadoBloqueo::Retenido;
    return estado;
}

int QuitarEntradaAbandonada(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) != 0)
        return 0;
    if (S_ISREG(st.st_mode))
        return QuitarFichero(ruta, st);
    // A folder only when empty: what it holds may be the user's.
    const int r = S_ISDIR(st.st_mode) ? ::rmdir(nombre.constData()) : ::unlink(nombre.constData());
    return r == 0 || errno == ENOENT ? 0 : errno;
}

QString MotivoEntradaNoQuitada(const QString& ruta, int error)
{
    struct stat st {};
    const bool hay = ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
    QString que;
    if (!hay || S_ISREG(st.st_mode))
        que = QString::fromUtf8("és un fitxer de bloqueig");
    else if (S_ISDIR(st.st_mode))
        que = QString::fromUtf8("és una carpeta");
    else if (S_ISLNK(st.st_mode))
        que = QString::fromUtf8("és un enllaç");
    else if (S_ISFIFO(st.st_mode))
        que = QString::fromUtf8("és una canonada amb nom");
    else if (S_ISSOCK(st.st_mode))
        que = QString::fromUtf8("és un sòcol");
    else
        que = QString::fromUtf8("és un dispositiu");

    const QString carpeta = QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
    QString perque;
    switch (error) {
    case ENOTEMPTY:
    case EEXIST:
        perque = QString::fromUtf8("no és buida");
        break;
    case EACCES:
    case EPERM: {
        struct stat stCarpeta {};
        const bool enganxosa = ::stat(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), &stCarpeta) == 0
            && (stCarpeta.st_mode & S_ISVTX) != 0;
        perque = hay && enganxosa && st.st_uid != ::geteuid()
            ? QString::fromUtf8("és d'un altre usuari, i a la carpeta %1 cada usuari només pot treure el que és seu")
                  .arg(carpeta)
            : QString::fromUtf8("no hi ha permís per treure res de la carpeta %1").arg(carpeta);
        break;
    }
    case EROFS:
        perque = QString::fromUtf8("el disc és només de lectura");
        break;
    case EBUSY:
        perque = QString::fromUtf8("està en ús");
        break;
    default:
        perque = QString::fromUtf8("el sistema no ho ha permès (codi d'error %1)").arg(error);
        break;
    }
    return QString::fromUtf8("«%1» %2 i no és de cap còpia del programa en marxa, però no es pot treure: %3.")
        .arg(QDir::toNativeSeparators(ruta), que, perque);
}
