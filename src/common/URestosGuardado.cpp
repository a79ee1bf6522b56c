#include "URestosGuardado.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSaveFile's temporary: the target's name, ".", six letters.
constexpr int kLetrasAzar = 6;

bool EsLetraAzar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

QString DestinoRestoGuardado(const QString& nombre)
{
    const qsizetype punto = nombre.size() - kLetrasAzar - 1;
    if (punto < 1 || nombre.at(punto) != QLatin1Char('.'))
        return {};
    for (qsizetype i = punto + 1; i < nombre.size(); ++i)
        if (!EsLetraAzar(nombre.at(i)))
            return {};
    return nombre.left(punto);
}

void LimpiarRestosGuardado(const QString& carpeta, const std::function<bool(const QString&)>& esDestino)
{
    const QDir dir(carpeta);
    const QStringList nombres =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& nombre : nombres) {
        const QString destino = DestinoRestoGuardado(nombre);
        if (destino.isEmpty() || !esDestino(destino))
            continue;
        // The entry itself, never followed: only a regular file is a save's
        // leftover.
        const QByteArray ruta = QFile::encodeName(dir.filePath(nombre));
        struct stat st {};
        if (::lstat(ruta.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(ruta.constData());
    }
}

void LimpiarRestosGuardado(const QString& carpeta, const QStringList& destinos)
{
    LimpiarRestosGuardado(carpeta, [&destinos](const QString& destino) { return destinos.contains(destino); });
}
