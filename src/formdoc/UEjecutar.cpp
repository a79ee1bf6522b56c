#include "UEjecutar.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

TEjecutor::Resultado EjecutarYEsperar(const QString& programa, const QStringList& argumentos,
                                      TModoVentana modo, const QString& carpetaTrabajo)
{
    const auto despachar = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    const TEjecutor::Resultado r = Ejecutor().EjecutarYEsperar(programa, argumentos, carpetaTrabajo,
                                                              modo == TModoVentana::Oculta, despachar);
    if (!r.iniciado)
        throw std::runtime_error("Error ejecutando comando.");
    return r;
}

QByteArray LeerFichero(const QString& ruta)
{
    QFile f(ruta);
    const auto error = [&ruta]() -> std::runtime_error {
        return std::runtime_error((QStringLiteral("Error leyendo archivo: ") + ruta).toStdString());
    };
    // A folder opens on Linux but cannot be read as a file.
    if (QFileInfo(ruta).isDir() || !f.open(QIODevice::ReadOnly))
        throw error();
    QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw error();
    return datos;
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
    // so the new file has exactly the owner-only permissions.
    QFileInfo info(ruta);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(ruta))
        fallo(QStringLiteral("no s'ha pogut substituir"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fallo(f.errorString());
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString motivo = f.errorString();
        f.close();
        QFile::remove(ruta);
        fallo(motivo);
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        QFile::remove(ruta);
        fallo(f.errorString());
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
