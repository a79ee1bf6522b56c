#include "UEjecutar.h"

#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds LimitePredeterminado = std::chrono::minutes(5);
std::chrono::milliseconds limiteFijado{0};
// The runs being waited for (one inside the other's wait at most), and
// whether the program's exit has stopped them.
int ejecucionesEnCurso = 0;
bool interrumpidas = false;

} // namespace

std::chrono::milliseconds LimiteEjecucion()
{
    return limiteFijado > std::chrono::milliseconds(0) ? limiteFijado : LimitePredeterminado;
}

void FijarLimiteEjecucion(std::chrono::milliseconds limite)
{
    limiteFijado = limite;
}

QString MensajeLimiteEjecucion(std::chrono::milliseconds limite)
{
    const qint64 ms = limite.count();
    QString durada;
    if (ms >= 60000 && ms % 60000 == 0)
        durada = ms == 60000 ? QStringLiteral("1 minut") : QStringLiteral("%1 minuts").arg(ms / 60000);
    else
        durada = ms <= 1000 ? QStringLiteral("1 segon") : QStringLiteral("%1 segons").arg((ms + 999) / 1000);
    return QStringLiteral("El programa extern no ha acabat en %1 i s'ha aturat.").arg(durada);
}

namespace {

// "256 MB", "64 KB": a limit in bytes as the user reads it.
QString TextoMida(quint64 bytes)
{
    constexpr quint64 Mb = 1024 * 1024;
    if (bytes >= Mb)
        return QStringLiteral("%1 MB").arg((bytes + Mb - 1) / Mb);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

QString MensajeLimiteMemoria(quint64 limite)
{
    return QString::fromUtf8("El programa extern ha superat el límit de memòria (%1) i s'ha aturat.").arg(TextoMida(limite));
}

QString MensajeLimiteSalida(qint64 limite)
{
    return QString::fromUtf8("El programa extern ha escrit més de %1 de text i s'ha aturat.")
        .arg(TextoMida(quint64(std::max<qint64>(limite, 0))));
}

EEjecucionInterrumpida::EEjecucionInterrumpida()
    : std::runtime_error("S'ha aturat el programa extern perquè el programa es tanca.")
{
}

void InterrumpirEjecuciones()
{
    interrumpidas = true;
}

void ReanudarEjecuciones()
{
    interrumpidas = false;
}

bool EjecucionesInterrumpidas()
{
    return interrumpidas;
}

bool EjecucionEnCurso()
{
    return ejecucionesEnCurso > 0;
}

TEjecutor::Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                      TModoVentana modo, const QString& carpetaTrabajo)
{
    if (interrumpidas)
        throw EEjecucionInterrumpida();
    ++ejecucionesEnCurso;
    struct TFinEjecucion {
        ~TFinEjecucion() { --ejecucionesEnCurso; }
    } fin;
    // A hidden tool that runs too long has hung: nobody can see or end it.
    // A window the user reads stays as long as the user reads it; it ends
    // when the user closes it.
    const bool conLimite = modo == TModoVentana::Oculta;
    const std::chrono::milliseconds limite = LimiteEjecucion();
    QElapsedTimer reloj;
    reloj.start();
    const auto despachar = [&reloj, limite, conLimite] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (interrumpidas)
            throw TEsperaInterrumpida{};
        if (conLimite && reloj.elapsed() > limite.count())
            throw TEsperaInterrumpida{};
    };
    TEjecutor::Resultado r;
    try {
        r = Ejecutor().EjecutarYEsperar(programa, argumentos, carpetaTrabajo, modo == TModoVentana::Oculta, despachar);
    } catch (const TEsperaInterrumpida&) {
        // A runner that lets the interruption through has stopped waiting
        // all the same.
        r.iniciado = true;
        r.detenido = true;
    }
    // Stopped for the program's exit, or ended while the exit was asked:
    // the caller goes no further either way.
    if (interrumpidas)
        throw EEjecucionInterrumpida();
    if (!r.iniciado)
        throw std::runtime_error("Error ejecutando comando.");
    if (r.detenido)
        throw std::runtime_error(MensajeLimiteEjecucion(limite).toStdString());
    if (r.memoriaAgotada)
        throw std::runtime_error(MensajeLimiteMemoria(LimiteMemoriaProceso()).toStdString());
    if (r.salidaExcedida)
        throw std::runtime_error(MensajeLimiteSalida(LimiteSalidaProceso()).toStdString());
    return r;
}

QByteArray LeerFichero(const QString& ruta)
{
    // Through the one file reader: what an outside tool leaves behind is
    // read only when it is a regular file of a sane size.
    static const TReglaFichero regla{
        kTamanoMaximoDocumento,
        QStringLiteral("Error leyendo archivo: %3"),
        QStringLiteral("Error leyendo archivo: %3"),
        QStringLiteral("Error leyendo archivo: %3"),
        QStringLiteral("Error leyendo archivo: %3"),
    };
    try {
        return LeerFicheroRegular(ruta, regla);
    } catch (const EFicheroDatos& e) {
        throw std::runtime_error(e.what());
    }
}

QString DirectorioWindows()
{
    const QString carpeta = QStringLiteral("/usr/share");
    return QFileInfo(carpeta).isDir() ? carpeta : QString();
}

QString DirectorioFuentes()
{
    return DirectorioWindows() + QStringLiteral("/fonts/");
}

void EscribirFicheroPrivado(const QString& ruta, const QByteArray& bytes)
{
    const auto fallo = [&ruta](const QString& motivo) {
        throw std::runtime_error(
            QStringLiteral("No s'ha pogut escriure el fitxer %1: %2").arg(ruta, motivo).toStdString());
    };
    // Remove first (a link is removed, not followed) and create exclusively,
    // so the new file has exactly the owner-only permissions. The reason
    // told is the system's own error, taken when the call failed.
    QFileInfo info(ruta);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(ruta))
        fallo(QStringLiteral("no s'ha pogut substituir"));
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fallo(MotivoEscrituraFichero(ruta, errno));
    const char* p = bytes.constData();
    qsizetype resto = bytes.size();
    int error = 0;
    while (resto > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, size_t(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        resto -= n;
    }
    // A close cut short by a signal has closed the file all the same.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        ::unlink(nombre.constData());
        fallo(MotivoEscrituraFichero(ruta, error));
    }
}

TFicherosTemporales::~TFicherosTemporales()
{
    BorrarTodos();
}

void TFicherosTemporales::Anadir(const QString& ruta)
{
    rutas_.append(ruta);
}

void TFicherosTemporales::BorrarTodos() noexcept
{
    for (const QString& ruta : std::as_const(rutas_)) {
        QFileInfo info(ruta);
        if (info.exists() || info.isSymLink())
            QFile::remove(ruta);
    }
    rutas_.clear();
}
