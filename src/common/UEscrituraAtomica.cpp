#include "UEscrituraAtomica.h"

#include "UConstantes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCaracteresAzar = 6;

bool EsCaracterAzar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The file a path names once the links at its end are followed (as far as
// they lead: a dangling link gives the path it points to, so that the file
// is created there). The path itself when it is no link.
QString DestinoFinal(const QString& ruta)
{
    QFileInfo fi(ruta);
    for (int saltos = 0; fi.isSymLink() && saltos < 40; ++saltos)
        fi.setFile(fi.symLinkTarget());
    return fi.isSymLink() ? ruta : fi.absoluteFilePath();
}

// Flushes a folder's entries to disk (the rename that just happened in it).
void SincronizarCarpeta(const QByteArray& carpeta)
{
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// `prefijo` followed by six random letters or digits.
QByteArray NombreAzar(const char* prefijo)
{
    static const char kCaracteres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray nombre(prefijo);
    for (int i = 0; i < kCaracteresAzar; ++i)
        nombre += kCaracteres[QRandomGenerator::global()->bounded(int(sizeof kCaracteres - 1))];
    return nombre;
}

bool EscribirTodo(int fd, const QByteArray& datos)
{
    const char* p = datos.constData();
    qsizetype resto = datos.size();
    while (resto > 0) {
        const ssize_t n = ::write(fd, p, size_t(resto));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        resto -= n;
    }
    return true;
}

} // namespace

bool EsNombreTemporal(const QString& nombre, const char* prefijo, QString* objeto)
{
    const QLatin1String p(prefijo);
    if (!nombre.startsWith(p) || nombre.size() < p.size() + kCaracteresAzar)
        return false;
    for (qsizetype i = nombre.size() - kCaracteresAzar; i < nombre.size(); ++i)
        if (!EsCaracterAzar(nombre.at(i)))
            return false;
    // Between the prefix and the six characters: nothing, or an
    // application's name and "-".
    const qsizetype medio = nombre.size() - kCaracteresAzar - p.size();
    if (medio == 0)
        return objeto == nullptr;
    if (objeto == nullptr || medio < 2 || nombre.at(nombre.size() - kCaracteresAzar - 1) != QLatin1Char('-'))
        return false;
    *objeto = nombre.mid(p.size(), medio - 1);
    return true;
}

QString NombreTemporalNuevo(const char* prefijo, const QString& objeto)
{
    QByteArray p(prefijo);
    if (!objeto.isEmpty())
        p += QFile::encodeName(objeto) + '-';
    return QFile::decodeName(NombreAzar(p.constData()));
}

QString CrearCarpetaTemporal(const QString& contenedor, const char* prefijo, const QString& objeto)
{
    const QString base = QDir(contenedor).absolutePath();
    for (int intento = 0; intento < 100; ++intento) {
        const QString ruta = UnirRuta(base, NombreTemporalNuevo(prefijo, objeto));
        if (::mkdir(QFile::encodeName(ruta).constData(), 0700) == 0)
            return ruta;
        if (errno != EEXIST)
            return QString();
    }
    errno = EEXIST;
    return QString();
}

bool EscribirFicheroAtomico(const QString& ruta, const QByteArray& datos, TPermisosEscritura permisos, int* error)
{
    int sinError = 0;
    int& e = error ? *error : sinError;
    e = 0;
    if (ruta.isEmpty()) {
        e = ENOENT;
        return false;
    }
    const QString final = DestinoFinal(ruta);
    const QByteArray nombreFinal = QFile::encodeName(final);
    const QByteArray carpeta = QFile::encodeName(QFileInfo(final).absolutePath());

    // The file it replaces: its permissions are kept, and one that may not
    // be written is not replaced.
    struct stat anterior {};
    const bool existe = ::stat(nombreFinal.constData(), &anterior) == 0;
    if (existe && S_ISDIR(anterior.st_mode)) {
        e = EISDIR;
        return false;
    }
    if (existe && ::access(nombreFinal.constData(), W_OK) != 0) {
        e = errno != 0 ? errno : EACCES;
        return false;
    }

    // A new file is created with the mode it will keep (the umask applies
    // to an ordinary one); one that replaces a file takes that file's mode
    // once it is created.
    const bool privado = permisos == TPermisosEscritura::Privado || (!existe && permisos == TPermisosEscritura::PrivadoSiNuevo);
    QByteArray plantilla;
    int fd = -1;
    for (int intento = 0; fd < 0 && intento < 100; ++intento) {
        plantilla = carpeta + '/' + NombreAzar(PrefijoEscritura);
        fd = ::open(plantilla.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privado ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            e = errno;
            return false;
        }
    }
    if (fd < 0) {
        e = EEXIST;
        return false;
    }
    const auto fallar = [&](int numero) {
        e = numero != 0 ? numero : EIO;
        ::close(fd);
        ::unlink(plantilla.constData());
        return false;
    };
    if (existe && !privado && ::fchmod(fd, anterior.st_mode & 07777) != 0)
        return fallar(errno);
    if (!EscribirTodo(fd, datos))
        return fallar(errno);
    // A file system that cannot flush a file says so with EINVAL; the data
    // are then as safe as it makes them.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return fallar(errno);
    if (::close(fd) != 0) {
        e = errno != 0 ? errno : EIO;
        ::unlink(plantilla.constData());
        return false;
    }
    if (::rename(plantilla.constData(), nombreFinal.constData()) != 0) {
        e = errno != 0 ? errno : EIO;
        ::unlink(plantilla.constData());
        return false;
    }
    SincronizarCarpeta(carpeta);
    return true;
}

TCarpetaTrabajo::TCarpetaTrabajo(const QString& contenedor, const char* prefijo)
{
    const QString ruta = CrearCarpetaTemporal(contenedor.isEmpty() ? QDir::tempPath() : contenedor, prefijo);
    if (ruta.isEmpty())
        return;
    bloqueo_ = std::make_unique<QLockFile>(UnirRuta(ruta, QLatin1String(BloqueoCarpetaTrabajo)));
    bloqueo_->setStaleLockTime(0);
    if (!bloqueo_->tryLock(0)) {
        const int error = errno;
        bloqueo_.reset();
        ::rmdir(QFile::encodeName(ruta).constData());
        errno = error != 0 ? error : EIO;
        return;
    }
    ruta_ = ruta;
}

TCarpetaTrabajo::~TCarpetaTrabajo()
{
    if (ruta_.isEmpty())
        return;
    // Everything but the lock first: a kill meanwhile leaves a folder whose
    // lock nobody holds, which the next start removes. Then the lock, then
    // the folder itself.
    const QDir dir(ruta_);
    const QStringList entradas = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        if (e == QLatin1String(BloqueoCarpetaTrabajo))
            continue;
        const QString ruta = dir.filePath(e);
        const QFileInfo fi(ruta);
        if (fi.isDir() && !fi.isSymLink())
            QDir(ruta).removeRecursively();
        else
            QFile::remove(ruta);
    }
    bloqueo_.reset();
    ::rmdir(QFile::encodeName(ruta_).constData());
}

QString TCarpetaTrabajo::Ruta(const QString& nombre) const
{
    return UnirRuta(ruta_, nombre);
}
