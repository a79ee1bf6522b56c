/*
 * Gives the program folder, either the fixed one or else the executable's, always with "/"
 * separators and one trailing "/", plus the fixed folder names and identifiers; UnirRuta joins
 * paths under the same convention.
 */
#include "UConstantes.h"

#include <QCoreApplication>
#include <QDir>


namespace {
// A function-local static, built on first use; empty means no folder has been fixed.
QString& CarpetaFijada()
{
    static QString carpeta;
    return carpeta;
}

QString ConBarraFinal(QString ruta)
{
    ruta = QDir::fromNativeSeparators(ruta);
    if (!ruta.endsWith(QLatin1Char('/')))
        ruta += QLatin1Char('/');
    return ruta;
}
} // namespace

QString CarpetaPrograma()
{
    if (!CarpetaFijada().isEmpty())
        return CarpetaFijada();
    return ConBarraFinal(QCoreApplication::applicationDirPath());
}

void FijarCarpetaPrograma(const QString& carpeta)
{
    // An empty argument clears the fixed folder; a relative one is made absolute against the
    // current folder at this call.
    CarpetaFijada() = carpeta.isEmpty() ? QString() : ConBarraFinal(QDir(carpeta).absolutePath());
}

QString DirAyuda() { return QStringLiteral("Ajuda/"); }
QString DirListados() { return QStringLiteral("Llistats/"); }
QString DirSolicitudes() { return QString::fromUtf8("Sol\u00B7licituds/"); }
QString RutaSolicitudes() { return CarpetaPrograma() + DirSolicitudes(); }
bool Cifrado() { return true; }
QString ExtensionDatos() { return QStringLiteral(".dlv"); }
QString IdFormato() { return QStringLiteral("DOLVA_2010"); }
QString CodPrograma() { return QStringLiteral("ZVN19"); }
QString FechaVersion() { return QStringLiteral("29/10/2019"); }
QString VersionAplicacion() { return QStringLiteral("1.0"); }

QString UnirRuta(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty())
        return nombre;
    QString n = nombre;
    // Leading slashes are dropped so the join keeps one "/": "datos" and "/x.dlv" give
    // "datos/x.dlv".
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return ConBarraFinal(carpeta) + n;
}

