#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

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

[[noreturn]] void Rechazar(const char* plantilla, const QString& ruta, const QString& detalle = QString())
{
    const QString texto = QString::fromUtf8(plantilla);
    throw EFicheroDatos(detalle.isEmpty() ? texto.arg(Nombre(ruta)) : texto.arg(Nombre(ruta), detalle));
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

} // namespace

QByteArray LeerFicheroDatos(const QString& ruta)
{
    if (ruta.isEmpty())
        Rechazar("No s'ha trobat el fitxer %1.", ruta);
    // Opened without waiting: a named pipe with no writer would otherwise
    // block here for good. What was opened is then checked, not the path,
    // so nothing can be swapped in between.
    const TDescriptor fd(::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            Rechazar("No s'ha trobat el fitxer %1.", ruta);
        Rechazar("No s'ha pogut llegir el fitxer %1: %2.", ruta, MotivoLecturaFichero(ruta));
    }
    struct stat st;
    if (::fstat(fd.fd(), &st) != 0)
        Rechazar("No s'ha pogut llegir el fitxer %1: %2.", ruta, MotivoLecturaFichero(ruta));
    if (!S_ISREG(st.st_mode))
        Rechazar("El fitxer %1 no és un fitxer normal i no es pot llegir com a sol·licitud.", ruta);
    if (st.st_size > kTamanoMaximoFicheroDatos)
        Rechazar("El fitxer %1 és massa gran per ser una sol·licitud (més de %2 MB).", ruta,
                 QString::number(kTamanoMaximoFicheroDatos / (1024 * 1024)));
    const int banderas = ::fcntl(fd.fd(), F_GETFL);
    if (banderas >= 0)
        ::fcntl(fd.fd(), F_SETFL, banderas & ~O_NONBLOCK);

    // Read up to one byte past the limit: a file that grew meanwhile is
    // refused like one that was too large from the start.
    QByteArray datos;
    datos.resize(qMin<qint64>(st.st_size, kTamanoMaximoFicheroDatos) + 1);
    qint64 leidos = 0;
    for (;;) {
        if (leidos == datos.size()) {
            if (datos.size() > kTamanoMaximoFicheroDatos)
                Rechazar("El fitxer %1 és massa gran per ser una sol·licitud (més de %2 MB).", ruta,
                         QString::number(kTamanoMaximoFicheroDatos / (1024 * 1024)));
            datos.resize(qMin<qint64>(datos.size() * 2, kTamanoMaximoFicheroDatos + 1));
        }
        const ssize_t n = ::read(fd.fd(), datos.data() + leidos, size_t(datos.size() - leidos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Rechazar("No s'ha pogut llegir el fitxer %1: %2.", ruta, MotivoLecturaFichero(ruta));
        }
        if (n == 0)
            break;
        leidos += n;
    }
    if (leidos > kTamanoMaximoFicheroDatos)
        Rechazar("El fitxer %1 és massa gran per ser una sol·licitud (més de %2 MB).", ruta,
                 QString::number(kTamanoMaximoFicheroDatos / (1024 * 1024)));
    datos.truncate(leidos);
    return datos;
}
