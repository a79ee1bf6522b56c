#include "Herramientas.h"

#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QDomText>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <atomic>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZOVAN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOVAN_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The characters of the bytes 0x80 to 0x9F in windows-1252; the five bytes
// it leaves undefined keep the control character of the same value.
constexpr char16_t Cp1252Altos[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DeCp1252(const QByteArray& bytes)
{
    QString t;
    t.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        t.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252Altos[b - 0x80]) : QChar(b));
    }
    return t;
}

// The heap a virtual machine gets when the command line names none: the
// largest the program asks for.
constexpr qint64 MontonPredeterminado = 384LL * 1024 * 1024;
// Room for the runtime itself beside the heap: its code, Qt's and qpdf's,
// the fonts it maps, thread stacks and allocator arenas.
constexpr qint64 MargenMemoria = 256LL * 1024 * 1024;

qint64 limiteMemoria = 0;
std::atomic<bool> memoriaAgotada{false};

// The size of a "-Xmx" value in bytes; 0 when it is not one.
qint64 TamanoMonton(const QString& valor)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,12})([kKmMgG]?)$"));
    const QRegularExpressionMatch m = forma.match(valor);
    if (!m.hasMatch())
        return 0;
    qint64 n = m.captured(1).toLongLong();
    // Beyond any memory a machine has: no limit worth setting.
    if (n > (qint64(1) << 32))
        n = qint64(1) << 32;
    const QString unidad = m.captured(2).toLower();
    switch (unidad.isEmpty() ? u'\0' : unidad[0].unicode()) {
    case 'g': n *= 1024;
        [[fallthrough]];
    case 'm': n *= 1024;
        [[fallthrough]];
    case 'k': n *= 1024;
        break;
    default: break;
    }
    return n;
}

#ifdef ZOVAN_ADDRESS_SANITIZER
// Under AddressSanitizer the process holds terabytes of address space for
// the sanitizer's shadow before main, and the sanitizer maps its allocator's
// regions, its quarantine and its exit-time leak check as it goes: a limit
// on the address space counts from what the process already holds, with
// room for that bookkeeping beside the heap.
constexpr qint64 MargenSanitizador = 512LL * 1024 * 1024;

qint64 EspacioReservado()
{
    QByteArray estado;
    try {
        estado = LeerFicheroLimitado(QStringLiteral("/proc/self/status"), kMB);
    } catch (const EFicheroDatos&) {
        return -1;
    }
    for (const QByteArray& linea : estado.split('\n'))
        if (linea.startsWith("VmSize:"))
            return linea.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
#endif

// Called when operator new finds no memory: noted, and the allocation then
// fails with std::bad_alloc as usual.
void SinMemoria()
{
    memoriaAgotada = true;
    std::set_new_handler(nullptr);
}

} // namespace

void LimitarMemoria(const QStringList& opciones)
{
    qint64 monton = 0;
    for (const QString& o : opciones)
        if (o.startsWith(QLatin1String("-Xmx")))
            monton = TamanoMonton(o.mid(4));
    if (monton <= 0)
        monton = MontonPredeterminado;
    limiteMemoria = monton + MargenMemoria;
    std::set_new_handler(SinMemoria);
    struct rlimit actual {};
    if (::getrlimit(RLIMIT_AS, &actual) != 0)
        return;
    // Never raised above what the process was given.
    rlim_t deseado = rlim_t(limiteMemoria);
#ifdef ZOVAN_ADDRESS_SANITIZER
    const qint64 reservado = EspacioReservado();
    if (reservado < 0)
        return;
    deseado += rlim_t(reservado + MargenSanitizador);
#endif
    if (actual.rlim_cur != RLIM_INFINITY && actual.rlim_cur <= deseado) {
#ifndef ZOVAN_ADDRESS_SANITIZER
        limiteMemoria = qint64(actual.rlim_cur);
#endif
        return;
    }
    struct rlimit nuevo = actual;
    nuevo.rlim_cur = actual.rlim_max != RLIM_INFINITY && actual.rlim_max < deseado ? actual.rlim_max : deseado;
#ifdef ZOVAN_ADDRESS_SANITIZER
    ::setrlimit(RLIMIT_AS, &nuevo);
#else
    if (::setrlimit(RLIMIT_AS, &nuevo) == 0)
        limiteMemoria = qint64(nuevo.rlim_cur);
#endif
}

bool MemoriaAgotada()
{
    return memoriaAgotada;
}

QString MensajeMemoria()
{
    return QStringLiteral("L'eina ha superat el límit de memòria de %1 MB i no ha pogut acabar.")
        .arg(limiteMemoria / (1024 * 1024));
}

QString TextoExcepcion(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        memoriaAgotada = true;
        return MensajeMemoria();
    }
    return QString::fromLocal8Bit(e.what());
}

QByteArray LeerFicheroHerramienta(const QString& ruta, const QString& que, qint64 maximo)
{
    const QString prefijo = QStringLiteral("No s'ha pogut llegir ") + que + QStringLiteral(" '%3': ");
    const TReglaFichero regla{
        maximo,
        prefijo + QStringLiteral("%2"),
        prefijo + QStringLiteral("%2"),
        prefijo + QStringLiteral("%2"),
        prefijo + QString::fromUtf8("és massa gran (més %2)"),
    };
    return LeerFicheroRegular(ruta, regla);
}

QString TextoDeXml(const QByteArray& bytes)
{
    static const QRegularExpression declaracion(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const QRegularExpressionMatch m = declaracion.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        const QString codificacion = m.captured(1).toLower();
        if (codificacion == QLatin1String("windows-1252") || codificacion == QLatin1String("cp1252")
            || codificacion == QLatin1String("iso-8859-1") || codificacion == QLatin1String("latin1"))
            return DeCp1252(bytes);
    }
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

QDomElement HijoCreado(QDomElement padre, const QString& nombre)
{
    QDomElement e = padre.firstChildElement(nombre);
    if (e.isNull()) {
        e = padre.ownerDocument().createElement(nombre);
        padre.appendChild(e);
    }
    return e;
}

void FijarTexto(QDomElement e, const QString& texto)
{
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    if (!texto.isEmpty())
        e.appendChild(e.ownerDocument().createTextNode(texto));
}

int CrearTemporalSalida(const QString& carpeta, QString* ruta)
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int intento = 0; intento < 100; ++intento) {
        QString nombre = QStringLiteral(".zovan-desa-");
        for (int i = 0; i < 6; ++i)
            nombre += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))]);
        const QString candidata = carpeta + QLatin1Char('/') + nombre;
        const int fd = ::open(QFile::encodeName(candidata).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (ruta)
                *ruta = candidata;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int VolcarYCerrar(int fd, const QByteArray& bytes)
{
    int error = 0;
    const char* p = bytes.constData();
    qsizetype quedan = bytes.size();
    while (quedan > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, size_t(quedan));
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
        } else if (n == 0) {
            // A write that takes nothing and names no reason: the disk
            // would not take it.
            error = EIO;
        } else {
            p += n;
            quedan -= n;
        }
    }
    // What the system still holds is the file's too: its failure to reach
    // the disk (a full disk on a network file system, a failing disk) shows
    // here or at the close.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    // A close that is interrupted has closed the descriptor all the same.
    if (::close(fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

int EscribirComprobado(const QString& ruta, const QByteArray& bytes, TCreacion creacion)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    if (creacion == TCreacion::Nueva) {
        ::unlink(nombre.constData());
        fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } else {
        fd = ::open(nombre.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            errno = EINVAL;
            fd = -1;
        }
    }
    if (fd < 0)
        return errno ? errno : EIO;
    const int error = VolcarYCerrar(fd, bytes);
    if (error != 0 && creacion == TCreacion::Nueva)
        ::unlink(nombre.constData());
    return error;
}

QString TextoErrorEscritura(const QString& ruta, int error)
{
    return ErrorEscrituraFichero(ruta, error);
}

bool RenombrarSobre(const QString& origen, const QString& destino, QString* motivo)
{
    if (std::rename(QFile::encodeName(origen).constData(), QFile::encodeName(destino).constData()) != 0) {
        if (motivo)
            *motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(origen);
        return false;
    }
    return true;
}

bool EscribirAtomico(const QString& ruta, const QByteArray& bytes, QString* motivo)
{
    // A short name of the program's reserved kind, whatever the target is
    // called: one built on the target's name would pass the length a file
    // name may have when the target's comes near it.
    const QFileInfo info(ruta);
    QString temporal;
    const int fd = CrearTemporalSalida(info.absolutePath(), &temporal);
    const int fallo = fd < 0 ? errno : VolcarYCerrar(fd, bytes);
    if (fallo != 0) {
        if (fd >= 0)
            QFile::remove(temporal);
        if (motivo)
            *motivo = MotivoEscrituraFichero(ruta, fallo);
        return false;
    }
    PermisosHabituales(temporal);
    return RenombrarSobre(temporal, ruta, motivo);
}

void PermisosHabituales(const QString& ruta)
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::chmod(QFile::encodeName(ruta).constData(), 0666 & ~mascara);
}

void Traza(const QString& texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}
