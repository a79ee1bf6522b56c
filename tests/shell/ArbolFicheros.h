#pragma once
// Helpers of the applications-folder tests: a picture of a folder tree that
// shows any change (links are recorded, never followed), small data files,
// and a way to make writes fail even for a privileged user.

#include "UConstantes.h"
#include "UXMLSolicitud.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Arbol {

// Every entry below `raiz` (relative path) with its kind and content.
inline QMap<QString, QString> Foto(const QString& raiz)
{
    QMap<QString, QString> r;
    const std::function<void(const QString&)> recorrer = [&](const QString& rel) {
        const QString ruta = rel.isEmpty() ? raiz : raiz + QLatin1Char('/') + rel;
        const QStringList entradas = QDir(ruta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& e : entradas) {
            const QString r2 = rel.isEmpty() ? e : rel + QLatin1Char('/') + e;
            const QString completa = raiz + QLatin1Char('/') + r2;
            struct stat st;
            if (::lstat(QFile::encodeName(completa).constData(), &st) != 0)
                continue;
            if (S_ISLNK(st.st_mode)) {
                r.insert(r2, QStringLiteral("L ") + QFile::symLinkTarget(completa));
            } else if (S_ISDIR(st.st_mode)) {
                r.insert(r2, QStringLiteral("D"));
                recorrer(r2);
            } else {
                QFile f(completa);
                f.open(QIODevice::ReadOnly);
                r.insert(r2, QStringLiteral("F ") + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()));
            }
        }
    };
    recorrer(QString());
    return r;
}

// Entries added, removed or changed between two pictures, for messages.
inline QStringList Diferencias(const QMap<QString, QString>& antes, const QMap<QString, QString>& despues)
{
    QStringList r;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (!despues.contains(it.key()))
            r << QStringLiteral("- ") + it.key();
        else if (despues.value(it.key()) != it.value())
            r << QStringLiteral("~ ") + it.key();
    }
    for (auto it = despues.cbegin(); it != despues.cend(); ++it)
        if (!antes.contains(it.key()))
            r << QStringLiteral("+ ") + it.key();
    return r;
}

inline QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
}

// An application data file with the given header.
inline void Solicitud(const QString& ruta, const QString& form = CodPrograma(), const QString& proy = FechaVersion(),
                      const QString& estado = QString(), const QString& codigo = QString(),
                      const QString& campo = QString())
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    const TXMLCabeceraType c = d.Getsolicitud().cabecera();
    c.Setversionform(form);
    c.Setversionproy(proy);
    c.Setestado(estado);
    c.SetcodigoDOLVA(codigo);
    if (!campo.isNull()) {
        TXMLCampoType k = d.Getsolicitud().datos().campos().Add();
        k.Setnombre(QStringLiteral("denominacio"));
        k.Setvalor(campo);
        d.Getsolicitud().datos().tablas();
    }
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);
}

// While alive, the folder is read-only and, for a user whom permissions do
// not stop, file writes beyond a few bytes fail as well.
class TSoloLectura {
public:
    explicit TSoloLectura(const QString& carpeta) : carpeta_(carpeta)
    {
        permisos_ = QFile::permissions(carpeta_);
        QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0) {
            ::getrlimit(RLIMIT_FSIZE, &anterior_);
            rlimit l = anterior_;
            l.rlim_cur = 8;
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &l);
            limitado_ = true;
        }
    }
    ~TSoloLectura()
    {
        if (limitado_)
            ::setrlimit(RLIMIT_FSIZE, &anterior_);
        QFile::setPermissions(carpeta_, permisos_);
    }

private:
    QString carpeta_;
    QFileDevice::Permissions permisos_;
    rlimit anterior_ {};
    bool limitado_ = false;
};

} // namespace Arbol
