#include "UMotivoFichero.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QString MotivoLecturaFichero(const QString& ruta)
{
    const QFileInfo f(ruta);
    if (!f.exists()) {
        const QFileInfo carpeta(f.absolutePath());
        if (!carpeta.isDir())
            return QString::fromUtf8("la carpeta %1 no existeix").arg(QDir::toNativeSeparators(f.absolutePath()));
        return QString::fromUtf8("el fitxer no existeix");
    }
    if (f.isDir())
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (!f.isReadable())
        return QString::fromUtf8("no hi ha permís per llegir-lo");
    return QString::fromUtf8("el sistema no ha permès llegir-lo");
}

QString MotivoEscrituraFichero(const QString& ruta)
{
    const QFileInfo f(ruta);
    const QString carpeta = f.absolutePath();
    const QFileInfo infoCarpeta(carpeta);
    if (!infoCarpeta.isDir())
        return QString::fromUtf8("la carpeta %1 no existeix").arg(QDir::toNativeSeparators(carpeta));
    if (f.isDir())
        return QString::fromUtf8("és una carpeta, no un fitxer");
    if (f.exists() && !f.isWritable())
        return QString::fromUtf8("el fitxer és només de lectura");
    // The new contents go to a temporary file beside it first.
    if (!infoCarpeta.isWritable())
        return QString::fromUtf8("no hi ha permís per escriure a la carpeta %1").arg(QDir::toNativeSeparators(carpeta));
    const QStorageInfo disco(carpeta);
    if (disco.isValid() && disco.bytesAvailable() == 0)
        return QString::fromUtf8("el disc és ple");
    return QString::fromUtf8("el sistema no ha permès escriure'l");
}

QString ErrorLecturaFichero(const QString& ruta)
{
    return QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: %2.")
        .arg(QDir::toNativeSeparators(ruta), MotivoLecturaFichero(ruta));
}

QString ErrorEscrituraFichero(const QString& ruta)
{
    return QString::fromUtf8("No s'ha pogut escriure el fitxer «%1»: %2.")
        .arg(QDir::toNativeSeparators(ruta), MotivoEscrituraFichero(ruta));
}
