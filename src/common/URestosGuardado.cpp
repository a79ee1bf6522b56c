#include "URestosGuardado.h"

#include "UBloqueoIlegible.h"
#include "UEscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Deeper than any folder the program makes: a tree below that is no
// leftover of the program's, and is left as it is.
constexpr int kProfundidadMaxima = 32;

bool Antigua(const struct stat& st)
{
    const auto edad = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    return edad >= kEdadBloqueoIlegible || edad <= -kEdadBloqueoIlegible;
}

// A name that stays inside the folder it is looked up in.
bool NombreSimple(const QByteArray& nombre)
{
    return !nombre.isEmpty() && nombre != "." && nombre != ".." && !nombre.contains('/');
}

// Opens the folder `nombre` of the folder open as `dir` (AT_FDCWD: a path)
// without following a link at its end (unless `seguirEnlace`), when it is a
// folder (of this user, unless `compartida`). -1 otherwise.
int AbrirCarpeta(int dir, const QByteArray& nombre, bool compartida, bool seguirEnlace = false)
{
    const int fd = ::openat(dir, nombre.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (seguirEnlace ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (!compartida && st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The names in the folder open as `fd`.
QList<QByteArray> Nombres(int fd)
{
    QList<QByteArray> r;
    const int copia = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copia < 0)
        return r;
    DIR* d = ::fdopendir(copia);
    if (!d) {
        ::close(copia);
        return r;
    }
    ::rewinddir(d);
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..")
            r.append(n);
    }
    ::closedir(d);
    return r;
}

// Removes `nombre` of the folder open as `dir` when it is this user's: a
// file or link itself, a folder with what it holds. True when it is gone.
bool Quitar(int dir, const QByteArray& nombre, int profundidad)
{
    struct stat st {};
    if (::fstatat(dir, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (st.st_uid != ::geteuid())
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dir, nombre.constData(), 0) == 0 || errno == ENOENT;
    if (profundidad >= kProfundidadMaxima)
        return false;
    const int fd = AbrirCarpeta(dir, nombre, false);
    if (fd < 0)
        return false;
    // The folder opened is the one judged above, not another put in its
    // place meanwhile.
    struct stat abierta {};
    bool ok = ::fstat(fd, &abierta) == 0 && abierta.st_dev == st.st_dev && abierta.st_ino == st.st_ino;
    if (ok)
        for (const QByteArray& e : Nombres(fd))
            ok = Quitar(fd, e, profundidad + 1) && ok;
    ::close(fd);
    return ok && (::unlinkat(dir, nombre.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Whether a running program holds the lock file `nombre` of the folder
// `carpeta`. A program holds a file lock (flock) on its lock file from the
// moment it makes it until it lets it go (QLockFile), so a lock file nobody
// holds so is no running program's, unless it has only just been made:
// one nobody can read yet (empty, cut short, or no regular file) counts as
// held until it is older than kEdadBloqueoIlegible; and one naming a
// running process of the same program on this machine counts as held too.
bool BloqueoVivo(const TCarpetaPropia& carpeta, const QString& nombre, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return !Antigua(st);
    const QByteArray n = QFile::encodeName(nombre);
    const int fd = ::openat(carpeta.Fd(), n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool tomado = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    if (tomado)
        return true;
    qint64 pid = 0;
    QString maquina, programa;
    if (!QLockFile(carpeta.RutaEntrada(nombre)).getLockInfo(&pid, &maquina, &programa) || pid <= 0)
        return !Antigua(st);
    if (!maquina.isEmpty() && maquina != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    // The pid may have gone to another program since.
    const QString ejecutable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return ejecutable.isEmpty() || QFileInfo(ejecutable).fileName() == QFileInfo(programa).fileName();
}

// Renames the entry `nombre` of `carpeta` to `destino` there, replacing
// nothing; true when done.
bool RenombrarSinSustituir(const TCarpetaPropia& carpeta, const QString& nombre, const QString& destino)
{
    const QByteArray o = QFile::encodeName(nombre);
    const QByteArray d = QFile::encodeName(destino);
    if (::renameat2(carpeta.Fd(), o.constData(), carpeta.Fd(), d.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    struct stat st {};
    return !carpeta.Estado(destino, st) && ::renameat(carpeta.Fd(), o.constData(), carpeta.Fd(), d.constData()) == 0;
}

// A work folder nobody uses any more (see TClaseResto::CarpetaLibre); true
// when it was removed. It is first given a name of its own kind in one
// step, so that a kill while it is emptied leaves it under that name for
// the next clean-up, never as a folder nobody could tell for the program's.
bool QuitarCarpetaLibre(const TCarpetaPropia& contenedor, const QString& nombre, const struct stat& st)
{
    const TCarpetaPropia carpeta = contenedor.Sub(nombre);
    if (!carpeta.EsValida())
        return false;
    const QString bloqueo = QLatin1String(BloqueoCarpetaTrabajo);
    struct stat stBloqueo {};
    if (!carpeta.Estado(bloqueo, stBloqueo)) {
        // No lock: being made, or emptied by a kill while it was removed.
        // Only an old, empty one is left over; a folder that holds anything
        // without a lock was never the program's.
        return Antigua(st) && carpeta.Entradas().isEmpty()
            && ::unlinkat(contenedor.Fd(), QFile::encodeName(nombre).constData(), AT_REMOVEDIR) == 0;
    }
    if (BloqueoVivo(carpeta, bloqueo, stBloqueo))
        return false;
    for (int intento = 0; intento < 100; ++intento) {
        const QString aparte = NombreTemporalNuevo(PrefijoEnBorrado);
        if (RenombrarSinSustituir(contenedor, nombre, aparte))
            return QuitarEntrada(contenedor, aparte);
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The folder `nombre` (a plain name, no link) below the open folder `dir`;
// -1 when there is none to open.
int AbrirSubcarpeta(int dir, const QString& nombre)
{
    const QByteArray n = QFile::encodeName(nombre);
    if (dir < 0 || !NombreSimple(n))
        return -1;
    return AbrirCarpeta(dir, n, false);
}

} // namespace

TCarpetaAbierta::~TCarpetaAbierta()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TCarpetaAbierta::TCarpetaAbierta(TCarpetaAbierta&& otra) noexcept : fd_(otra.fd_), ruta_(std::move(otra.ruta_))
{
    otra.fd_ = -1;
}

TCarpetaAbierta& TCarpetaAbierta::operator=(TCarpetaAbierta&& otra) noexcept
{
    if (this != &otra) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = otra.fd_;
        ruta_ = std::move(otra.ruta_);
        otra.fd_ = -1;
    }
    return *this;
}

QStringList TCarpetaAbierta::Entradas() const
{
    QStringList r;
    if (fd_ >= 0)
        for (const QByteArray& n : Nombres(fd_))
            r.append(QFile::decodeName(n));
    return r;
}

bool TCarpetaAbierta::Estado(const QString& nombre, struct stat& st) const
{
    const QByteArray n = QFile::encodeName(nombre);
    return fd_ >= 0 && NombreSimple(n) && ::fstatat(fd_, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

QString TCarpetaAbierta::RutaEntrada(const QString& nombre) const
{
    return QStringLiteral("/proc/self/fd/%1/").arg(fd_) + nombre;
}

TCarpetaAbierta TCarpetaAbierta::Abierta(const QString& nombre) const
{
    TCarpetaAbierta r;
    r.fd_ = AbrirSubcarpeta(fd_, nombre);
    if (r.fd_ >= 0)
        r.ruta_ = ruta_ + QLatin1Char('/') + nombre;
    return r;
}

TCarpetaAbierta TCarpetaAbierta::TrasEnlace(const TCarpetaAbierta& padre, const QString& nombre)
{
    TCarpetaAbierta r;
    const QByteArray n = QFile::encodeName(nombre);
    struct stat enlace {};
    if (!padre.EsValida() || !NombreSimple(n) || ::fstatat(padre.Fd(), n.constData(), &enlace, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISLNK(enlace.st_mode))
        return r;
    // The link is followed here, once; what it leads to must be a folder,
    // this user's or one shared with others.
    r.fd_ = AbrirCarpeta(padre.Fd(), n, true, true);
    if (r.fd_ < 0)
        return r;
    r.ruta_ = padre.Ruta() + QLatin1Char('/') + nombre;
    return r;
}

TCarpetaPropia::TCarpetaPropia(const QString& ruta, TDueno dueno)
{
    // Without a final "/", which would follow a link at the end.
    const QString limpia = QDir::cleanPath(ruta);
    if (limpia.isEmpty())
        return;
    const QByteArray nombre = QFile::encodeName(limpia);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    const int fd = AbrirCarpeta(AT_FDCWD, nombre, dueno == Compartida);
    if (fd < 0)
        return;
    struct stat abierta {};
    if (::fstat(fd, &abierta) != 0 || abierta.st_dev != st.st_dev || abierta.st_ino != st.st_ino) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    ruta_ = limpia;
}

TCarpetaPropia TCarpetaPropia::Sub(const QString& nombre) const
{
    TCarpetaPropia r;
    r.fd_ = AbrirSubcarpeta(fd_, nombre);
    if (r.fd_ >= 0)
        r.ruta_ = ruta_ + QLatin1Char('/') + nombre;
    return r;
}

QList<TResto> Restos(const TCarpetaAbierta& carpeta, const char* prefijo, bool conObjeto)
{
    QList<TResto> r;
    for (const QString& e : carpeta.Entradas()) {
        TResto resto {e, QString()};
        if (EsNombreTemporal(e, prefijo, conObjeto ? &resto.objeto : nullptr))
            r.append(resto);
    }
    return r;
}

bool QuitarEntrada(const TCarpetaPropia& carpeta, const QString& nombre)
{
    const QByteArray n = QFile::encodeName(nombre);
    return carpeta.EsValida() && NombreSimple(n) && Quitar(carpeta.Fd(), n, 0);
}

void LimpiarRestos(const TCarpetaPropia& carpeta, const char* prefijo, TClaseResto clase)
{
    for (const TResto& r : Restos(carpeta, prefijo)) {
        struct stat st {};
        if (!carpeta.Estado(r.nombre, st) || st.st_uid != ::geteuid())
            continue;
        switch (clase) {
        case TClaseResto::Fichero:
            if (S_ISREG(st.st_mode))
                ::unlinkat(carpeta.Fd(), QFile::encodeName(r.nombre).constData(), 0);
            break;
        case TClaseResto::CarpetaLibre:
            if (S_ISDIR(st.st_mode))
                QuitarCarpetaLibre(carpeta, r.nombre, st);
            break;
        }
    }
    // What a clean-up killed while it emptied a work folder left.
    if (clase == TClaseResto::CarpetaLibre)
        for (const TResto& r : Restos(carpeta, PrefijoEnBorrado)) {
            struct stat st {};
            if (carpeta.Estado(r.nombre, st) && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
                QuitarEntrada(carpeta, r.nombre);
        }
}

void LimpiarTemporalesEscritura(const QString& carpeta)
{
    LimpiarRestos(TCarpetaPropia(carpeta), PrefijoEscritura, TClaseResto::Fichero);
}

void LimpiarCarpetasTrabajo(const QString& contenedor)
{
    LimpiarRestos(TCarpetaPropia(contenedor, TCarpetaPropia::Compartida), PrefijoCarpetaTrabajo,
                  TClaseResto::CarpetaLibre);
}

QString CarpetaTemporalDelEntorno()
{
    const QString tmpdir = qEnvironmentVariable("TMPDIR");
    return tmpdir.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(QDir(tmpdir).absolutePath());
}

void LimpiarRestosPrograma(const QString& carpetaPrograma, const QString& temporal)
{
    const TCarpetaPropia programa(carpetaPrograma);
    LimpiarRestos(programa, PrefijoEscritura, TClaseResto::Fichero);
    LimpiarRestos(programa.Sub(QStringLiteral("PDF")), PrefijoEscritura, TClaseResto::Fichero);
    if (!temporal.isEmpty())
        LimpiarCarpetasTrabajo(temporal);
}
