#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Nombre(const QString& ruta)
{
    const QString n = QFileInfo(ruta).fileName();
    return n.isEmpty() ? ruta : n;
}

[[noreturn]] void Rechazar(const QString& plantilla, const QString& ruta, const QString& detalle = QString())
{
    // One pass: a name that holds "%2" stays as it is.
    QString texto;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const QChar c = plantilla[i];
        const QChar n = i + 1 < plantilla.size() ? plantilla[i + 1] : QChar();
        if (c == QLatin1Char('%') && (n == QLatin1Char('1') || n == QLatin1Char('2') || n == QLatin1Char('3'))) {
            texto += n == QLatin1Char('1') ? Nombre(ruta) : n == QLatin1Char('2') ? detalle : QDir::toNativeSeparators(ruta);
            ++i;
        } else {
            texto += c;
        }
    }
    throw EFicheroDatos(texto);
}

class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

private:
    int fd_;
};

// Opened without waiting: a named pipe with no writer would otherwise block
// here for good. What was opened is then checked, not the path, so nothing
// can be swapped in between.
int AbrirSinEsperar(const QString& ruta)
{
    return ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// What a file that is no regular file is, in the user's words.
QString MotivoNoNormal(mode_t modo)
{
    if (S_ISDIR(modo))
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (S_ISFIFO(modo))
        return QString::fromUtf8("és una canonada amb nom, no un fitxer normal");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QString::fromUtf8("és un dispositiu, no un fitxer normal");
    if (S_ISSOCK(modo))
        return QString::fromUtf8("és un sòcol, no un fitxer normal");
    return QString::fromUtf8("no és un fitxer normal");
}

// "de 4 MB", "d'1 MB": the limit after "més", as Catalan elides "de"
// before a number said with a vowel (un, onze).
QString DeMegas(qint64 bytes)
{
    const qint64 megas = bytes / (1024 * 1024);
    const QString numero = QString::number(megas);
    const bool vocal = megas == 1 || megas == 11 || (megas >= 11000 && megas < 12000);
    return (vocal ? QStringLiteral("d'") : QStringLiteral("de ")) + numero + QStringLiteral(" MB");
}

const TReglaFichero& ReglaDatos()
{
    static const TReglaFichero regla{
        kTamanoMaximoFicheroDatos,
        QString::fromUtf8("No s'ha trobat el fitxer %1."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer %1: %2."),
        QString::fromUtf8("El fitxer %1 no és un fitxer normal i no es pot llegir com a sol·licitud."),
        QString::fromUtf8("El fitxer %1 és massa gran per ser una sol·licitud (més %2)."),
    };
    return regla;
}

} // namespace

QByteArray LeerFicheroDatos(const QString& ruta)
{
    return LeerFicheroRegular(ruta, ReglaDatos());
}

qint64 TamanoFicheroRegular(const QString& ruta)
{
    if (ruta.isEmpty())
        return -1;
    const TDescriptor fd(AbrirSinEsperar(ruta));
    struct stat st;
    if (fd.fd() < 0 || ::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

QByteArray LeerFicheroRegular(const QString& ruta, const TReglaFichero& regla)
{
    const qint64 maximo = regla.tamanoMaximo;
    const QString limite = DeMegas(maximo);
    if (ruta.isEmpty())
        Rechazar(regla.noEncontrado, ruta, QString::fromUtf8("el fitxer no existeix"));
    const TDescriptor fd(AbrirSinEsperar(ruta));
    if (fd.fd() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            Rechazar(regla.noEncontrado, ruta, MotivoLecturaFichero(ruta, error));
        // A socket, or a device without its driver, cannot be opened at
        // all: what it is, not a permission, is the reason.
        struct stat st;
        if (error != ELOOP && ::stat(QFile::encodeName(ruta).constData(), &st) == 0 && !S_ISREG(st.st_mode)
            && !S_ISDIR(st.st_mode))
            Rechazar(regla.noNormal, ruta, MotivoNoNormal(st.st_mode));
        Rechazar(regla.noLegible, ruta, MotivoLecturaFichero(ruta, error));
    }
    struct stat st;
    if (::fstat(fd.fd(), &st) != 0)
        Rechazar(regla.noLegible, ruta, MotivoLecturaFichero(ruta, errno));
    if (!S_ISREG(st.st_mode))
        Rechazar(regla.noNormal, ruta, MotivoNoNormal(st.st_mode));
    if (st.st_size > maximo)
        Rechazar(regla.demasiadoGrande, ruta, limite);

    // The descriptor stays without waiting. A file the system calls regular
    // but that hands out data as it comes (a kernel log, a pipe of a
    // virtual file system) then says it has nothing yet instead of blocking
    // for good: it is refused. Its size is no bound either (such a file
    // says 0), so reading stops one byte past the limit, whatever the size
    // said: a file that grew meanwhile is refused like one that was too
    // large from the start.
    QByteArray datos;
    datos.resize(qMin<qint64>(st.st_size, maximo) + 1);
    qint64 leidos = 0;
    for (;;) {
        if (leidos == datos.size()) {
            if (datos.size() > maximo)
                Rechazar(regla.demasiadoGrande, ruta, limite);
            datos.resize(qMin<qint64>(qMax<qint64>(datos.size() * 2, 64 * 1024), maximo + 1));
        }
        const ssize_t n = ::read(fd.fd(), datos.data() + leidos, size_t(datos.size() - leidos));
        if (n < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                Rechazar(regla.noNormal, ruta, QString::fromUtf8("és un flux de dades sense fi, no un fitxer normal"));
            Rechazar(regla.noLegible, ruta, MotivoLecturaFichero(ruta, error));
        }
        if (n == 0)
            break;
        leidos += n;
    }
    if (leidos > maximo)
        Rechazar(regla.demasiadoGrande, ruta, limite);
    datos.truncate(leidos);
    return datos;
}

TReglaFichero ReglaLecturaFichero(qint64 tamanoMaximo)
{
    return TReglaFichero{
        tamanoMaximo,
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%3»: %2."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%3»: és massa gran (més %2)."),
    };
}

QByteArray LeerFicheroLimitado(const QString& ruta, qint64 tamanoMaximo)
{
    return LeerFicheroRegular(ruta, ReglaLecturaFichero(tamanoMaximo));
}
