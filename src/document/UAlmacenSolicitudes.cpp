#include "UAlmacenSolicitudes.h"

#include "UConstantes.h"
#include "UFicheroDatos.h"
#include "UGuarda.h"
#include "UMotivoFichero.h"
#include "UXMLSolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The longest name accepted, in UTF-8 bytes: room is left for the
// extension, the "Copia (n) de " of a duplicate and the temporary names of
// the atomic writes within the 255 bytes of a file name.
constexpr int kLongitudMaxima = 200;

const char* const kFormatoFecha = "dd/MM/yyyy HH:mm:ss";

QString Texto(const char* utf8) { return QString::fromUtf8(utf8); }

QString Apps() { return RutaSolicitudes(); }

// The name of a folder copy under way starts with this.
constexpr const char* kPrefijoCopia = ".zovan-copia-";

std::runtime_error Fallo(const QString& texto) { return std::runtime_error(texto.toStdString()); }

bool NombreValido(const QString& nombre) { return MotivoNombreNoValido(nombre).isEmpty(); }

// What a path names, without following a symbolic link at its end.
enum class TTipo { Ninguno, Fichero, Carpeta, Enlace, Otro };

TTipo Tipo(const QString& ruta)
{
    const QString limpia = QDir::cleanPath(ruta);
    struct stat st;
    if (limpia.isEmpty() || ::lstat(QFile::encodeName(limpia).constData(), &st) != 0)
        return TTipo::Ninguno;
    if (S_ISLNK(st.st_mode))
        return TTipo::Enlace;
    if (S_ISDIR(st.st_mode))
        return TTipo::Carpeta;
    if (S_ISREG(st.st_mode))
        return TTipo::Fichero;
    return TTipo::Otro;
}

// The same file on disk (links and different spellings of one path alike).
bool MismoFichero(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The path with its folder resolved and its last component kept as it is
// (a link at the end is not followed).
QString Canonica(const QString& ruta)
{
    const QFileInfo fi(QDir::cleanPath(QDir(ruta).absolutePath()));
    QString padre = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (padre.isEmpty())
        padre = fi.absolutePath();
    return padre == QLatin1String("/") ? padre + fi.fileName() : padre + QLatin1Char('/') + fi.fileName();
}

// True when one path is the other or lies inside it.
bool Solapan(const QString& a, const QString& b)
{
    const QString ca = Canonica(a);
    const QString cb = Canonica(b);
    return ca == cb || cb.startsWith(ca + QLatin1Char('/')) || ca.startsWith(cb + QLatin1Char('/'));
}

// True when `ruta` names an entry directly inside the existing folder
// `contenedor`, with a valid name.
bool DirectamenteDentro(const QString& ruta, const QString& contenedor)
{
    const QFileInfo fi(QDir::cleanPath(QDir(ruta).absolutePath()));
    if (!NombreValido(fi.fileName()))
        return false;
    const QString padre = QFileInfo(fi.absolutePath()).canonicalFilePath();
    const QString base = QFileInfo(QDir::cleanPath(contenedor)).canonicalFilePath();
    return !padre.isEmpty() && padre == base;
}

// The text of a file name before its last dot, and from it.
void SepararExtension(const QString& fichero, QString& base, QString& extension)
{
    const int i = fichero.lastIndexOf(QLatin1Char('.'));
    base = i < 0 ? fichero : fichero.left(i);
    extension = i < 0 ? QString() : fichero.mid(i);
}

// The entries of `carpeta` named `base` + the data-file extension in any
// case, the exact spelling first.
QStringList Variantes(const QString& carpeta, const QString& base)
{
    QStringList r;
    const QString exacto = base + ExtensionDatos();
    const QStringList entradas = QDir(carpeta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entradas) {
        if (e.size() != exacto.size() || !e.startsWith(base))
            continue;
        if (e == exacto)
            r.prepend(UnirRuta(carpeta, e));
        else if (e.endsWith(ExtensionDatos(), Qt::CaseInsensitive))
            r.append(UnirRuta(carpeta, e));
    }
    return r;
}

// Only a regular file of a sane size is read (a pipe or a device offered
// for import must neither hang the program nor fill its memory).
QByteArray LeerBytes(const QString& ruta)
{
    return LeerFicheroDatos(ruta);
}

// Replaces or creates a file in one atomic write. The buffer is flushed
// and checked before the commit: a write cut short (a full disk) fails there,
// and the commit alone would not notice it.
void EscribirBytes(const QString& ruta, const QByteArray& datos)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush() || !f.commit())
        throw Fallo(Texto("No s'ha pogut escriure el fitxer %1: %2.").arg(QDir::toNativeSeparators(ruta), MotivoEscrituraFichero(ruta)));
}

// Removes the other spellings of `ruta`'s extension beside it.
void QuitarOtrasVariantes(const QString& ruta)
{
    QString base, ext;
    const QFileInfo fi(ruta);
    SepararExtension(fi.fileName(), base, ext);
    for (const QString& v : Variantes(fi.absolutePath(), base)) {
        if (QFileInfo(v).fileName() == fi.fileName())
            continue;
        if (!QFile::remove(v))
            throw Fallo(Texto("No s'ha pogut eliminar el fitxer %1.").arg(QDir::toNativeSeparators(v)));
    }
}

bool BorrarArbol(const QString& ruta);

// Removes the staging folders of killed copies in `contenedor` whose names
// start with `prefijo`. A folder of such a name with its data file beside it
// is a real application's companion folder, however unlikely the name.
void BorrarCopiasInterrumpidas(const QString& contenedor, const QString& prefijo)
{
    const QStringList entradas = QDir(contenedor).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& e : entradas) {
        if (!e.startsWith(prefijo) || Tipo(UnirRuta(contenedor, e + QStringLiteral(".dlv"))) != TTipo::Ninguno)
            continue;
        BorrarArbol(UnirRuta(contenedor, e));
    }
}

bool BorrarArbol(const QString& ruta)
{
    const TTipo t = Tipo(ruta);
    if (t == TTipo::Ninguno)
        return true;
    if (t != TTipo::Carpeta)
        return QFile::remove(ruta);
    bool ok = true;
    const QStringList entradas = QDir(ruta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entradas)
        ok = BorrarArbol(UnirRuta(ruta, e)) && ok;
    return QDir().rmdir(ruta) && ok;
}

// Copies folders and regular files; links and special files are skipped.
void CopiarArbol(const QString& origen, const QString& destino)
{
    const QStringList entradas = QDir(origen).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        const QString o = UnirRuta(origen, e);
        const QString d = UnirRuta(destino, e);
        switch (Tipo(o)) {
        case TTipo::Carpeta:
            if (!QDir().mkdir(d))
                throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(d)));
            CopiarArbol(o, d);
            QFile::setPermissions(d, QFileInfo(o).permissions());
            break;
        case TTipo::Fichero:
            if (!QFile::copy(o, d))
                throw Fallo(Texto("No s'ha pogut copiar el fitxer %1.").arg(QDir::toNativeSeparators(o)));
            break;
        default:
            break;
        }
    }
}

// The folder beside a file named after its base name; none when the base
// name is no valid name ("..dlv" would name the folder itself).
QString CarpetaJunto(const QString& fichero)
{
    QString base, ext;
    const QFileInfo fi(fichero);
    SepararExtension(fi.fileName(), base, ext);
    if (!NombreValido(base))
        return QString();
    return UnirRuta(fi.absolutePath(), base);
}

bool EsCarpetaReal(const QString& ruta) { return !ruta.isEmpty() && Tipo(ruta) == TTipo::Carpeta; }

int VersionDe(const TDocumentoSolicitud& doc)
{
    const TXMLCabeceraType c = doc.Getsolicitud().cabecera();
    const QString form = c.versionform();
    const QString proy = c.versionproy();
    c.version();
    if (form.isEmpty() || proy.isEmpty())
        return -1;
    if (proy != FechaVersion())
        return 1;
    if (form != CodPrograma())
        return -1;
    return 0;
}

} // namespace

QString MotivoNombreNoValido(const QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        return Texto("El nom de la sol·licitud no pot estar buit.");
    if (nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return Texto("El nom de la sol·licitud no pot ser \".\" ni \"..\".");
    if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')))
        return Texto("El nom de la sol·licitud no pot contenir els caràcters \"/\" ni \"\\\".");
    for (QChar c : nombre)
        if (c.category() == QChar::Other_Control)
            return Texto("El nom de la sol·licitud no pot contenir caràcters de control.");
    if (nombre.toUtf8().size() > kLongitudMaxima)
        return Texto("El nom de la sol·licitud és massa llarg.");
    return {};
}

namespace TAlmacenSolicitudes {

QString TextoFecha(const QDateTime& momento)
{
    return momento.isValid() ? momento.toString(QLatin1String(kFormatoFecha)) : QString();
}

QDateTime LeerFecha(const QString& texto)
{
    return QDateTime::fromString(texto, QLatin1String(kFormatoFecha));
}

QString RutaFichero(const QString& nombre)
{
    const QStringList v = Variantes(Apps(), nombre);
    return v.isEmpty() ? UnirRuta(Apps(), nombre + ExtensionDatos()) : v.first();
}

QString RutaCarpeta(const QString& nombre)
{
    return UnirRuta(Apps(), nombre);
}

bool Existe(const QString& nombre)
{
    return !Variantes(Apps(), nombre).isEmpty();
}

void BuscarFicheros(const QString& carpeta, const QString& mascara, bool recursivo, QStringList& lista)
{
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(mascara),
                                    QRegularExpression::CaseInsensitiveOption);
    const QStringList entradas = QDir(carpeta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (recursivo)
        for (const QString& e : entradas)
            if (EsCarpetaReal(UnirRuta(carpeta, e)))
                BuscarFicheros(UnirRuta(carpeta, e), mascara, true, lista);
    for (const QString& e : entradas)
        if (Tipo(UnirRuta(carpeta, e)) == TTipo::Fichero && patron.match(e).hasMatch())
            lista.append(UnirRuta(carpeta, e));
}

QList<TFila> Listar()
{
    QStringList rutas;
    BuscarFicheros(Apps(), QLatin1Char('*') + ExtensionDatos(), true, rutas);
    QList<TFila> filas;
    for (const QString& r : rutas) {
        const QString nombre = QFileInfo(r).fileName().chopped(ExtensionDatos().size());
        if (!NombreValido(nombre))
            continue;
        const QString fichero = RutaFichero(nombre);
        const QString fecha = Tipo(fichero) == TTipo::Fichero ? TextoFecha(QFileInfo(fichero).lastModified()) : QString();
        filas.append({nombre, fecha});
    }
    OrdenarPorNombre(filas, true);
    return filas;
}

void OrdenarPorNombre(QList<TFila>& filas, bool ascendente)
{
    std::stable_sort(filas.begin(), filas.end(), [ascendente](const TFila& a, const TFila& b) {
        const QByteArray ka = a.nombre.toUtf8();
        const QByteArray kb = b.nombre.toUtf8();
        return ascendente ? ka < kb : kb < ka;
    });
}

void OrdenarPorFecha(QList<TFila>& filas, bool ascendente)
{
    // An unreadable date counts as the earliest.
    auto clave = [](const TFila& f) {
        const QDateTime d = LeerFecha(f.fecha);
        return d.isValid() ? d.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    std::stable_sort(filas.begin(), filas.end(), [&](const TFila& a, const TFila& b) {
        return ascendente ? clave(a) < clave(b) : clave(b) < clave(a);
    });
}

int ComprobarVersion(const QString& nombre)
{
    return ComprobarVersionFichero(RutaFichero(nombre));
}

int ComprobarVersionFichero(const QString& ruta)
{
    return VersionDe(TFicheroSolicitud::Leer(ruta));
}

void Crear(const QString& nombre)
{
    const QString motivo = MotivoNombreNoValido(nombre);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (Existe(nombre))
        throw ERechazo(Texto("Existeix una sol·licitud amb aquest nom."));
    if (!QDir().mkpath(Apps()))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(Apps())));
    const QString carpeta = RutaCarpeta(nombre);
    const TTipo tipo = Tipo(carpeta);
    if (tipo != TTipo::Ninguno && tipo != TTipo::Carpeta)
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
    // A folder of that name with files in it belongs to someone: adopting it
    // would let the first save's clean-up delete them.
    if (tipo == TTipo::Carpeta
        && !QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        throw ERechazo(Texto("Ja existeix una carpeta amb el nom '%1' a la carpeta de sol·licituds.").arg(nombre));
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), UnirRuta(Apps(), nombre + ExtensionDatos()));
    if (tipo == TTipo::Ninguno && !QDir().mkdir(carpeta))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
}

QString PrepararApertura(const QString& nombre)
{
    const QString exacta = UnirRuta(Apps(), nombre + ExtensionDatos());
    if (Tipo(exacta) != TTipo::Ninguno)
        return exacta;
    const QStringList v = Variantes(Apps(), nombre);
    if (!v.isEmpty() && !QFile::rename(v.first(), exacta))
        throw Fallo(Texto("No s'ha pogut canviar el nom del fitxer %1.").arg(QDir::toNativeSeparators(v.first())));
    return exacta;
}

bool EliminarFichero(const QString& nombre)
{
    if (!Existe(nombre))
        return false;
    return QFile::remove(RutaFichero(nombre));
}

QString NombreCopia(const QString& nombre)
{
    for (int n = 1; n <= 10000; ++n) {
        const QString candidato = n == 1 ? QStringLiteral("Copia de ") + nombre
                                         : QStringLiteral("Copia (%1) de ").arg(n) + nombre;
        const QString motivo = MotivoNombreNoValido(candidato);
        if (!motivo.isEmpty())
            throw ERechazo(motivo);
        if (!Existe(candidato) && Tipo(RutaCarpeta(candidato)) == TTipo::Ninguno)
            return candidato;
    }
    throw Fallo(Texto("No s'ha trobat cap nom lliure per a la còpia de %1.").arg(nombre));
}

QString Duplicar(const QString& nombre)
{
    TDocumentoSolicitud doc = TFicheroSolicitud::Leer(RutaFichero(nombre));
    const TXMLCabeceraType c = doc.Getsolicitud().cabecera();
    c.SetcodigoDOLVA(QString());
    c.Setestado(QString());
    doc.ActualizarHash();
    const QString nuevo = NombreCopia(nombre);
    const QString destino = UnirRuta(Apps(), nuevo + ExtensionDatos());
    TFicheroSolicitud::Escribir(doc, destino);
    TAlSalir deshacer([&] { QFile::remove(destino); });
    if (EsCarpetaReal(RutaCarpeta(nombre)))
        CopiarCarpeta(RutaCarpeta(nombre), RutaCarpeta(nuevo), Apps());
    deshacer.Cancelar();
    return nuevo;
}

void RenombrarCarpeta(const QString& nuevo, const QString& anterior)
{
    const QString a = RutaCarpeta(anterior);
    const QString n = RutaCarpeta(nuevo);
    if (Tipo(a) == TTipo::Ninguno)
        return;
    if (!DirectamenteDentro(a, Apps()) || !DirectamenteDentro(n, Apps()))
        throw Fallo(Texto("No s'ha pogut moure la carpeta %1.").arg(QDir::toNativeSeparators(a)));
    if (Tipo(n) != TTipo::Ninguno)
        throw ERechazo(Texto("Ja existeix una carpeta amb el nom '%1' a la carpeta de sol·licituds.").arg(nuevo));
    if (!QDir().rename(a, n))
        throw Fallo(Texto("No s'ha pogut moure la carpeta %1.").arg(QDir::toNativeSeparators(a)));
}

void Renombrar(const QString& anterior, const QString& nuevo)
{
    const QString motivo = MotivoNombreNoValido(nuevo);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (Existe(nuevo))
        throw ERechazo(Texto("Ja existeix una sol·licitud amb aquest nom."));
    if (Tipo(RutaCarpeta(nuevo)) != TTipo::Ninguno)
        throw ERechazo(Texto("Ja existeix una carpeta amb el nom '%1' a la carpeta de sol·licituds.").arg(nuevo));

    const QString origen = RutaFichero(anterior);
    const QByteArray datos = LeerBytes(origen);
    const QString destino = UnirRuta(Apps(), nuevo + ExtensionDatos());
    EscribirBytes(destino, datos);
    TAlSalir borrarNuevo([&] { QFile::remove(destino); });

    const QString carpetaAnterior = RutaCarpeta(anterior);
    const TTipo tipoCarpeta = Tipo(carpetaAnterior);
    const bool conCarpeta = tipoCarpeta == TTipo::Carpeta || tipoCarpeta == TTipo::Enlace;
    if (conCarpeta)
        RenombrarCarpeta(nuevo, anterior);
    if (!QFile::remove(origen)) {
        if (conCarpeta)
            QDir().rename(RutaCarpeta(nuevo), carpetaAnterior);
        throw Fallo(Texto("No s'ha pogut eliminar el fitxer %1.").arg(QDir::toNativeSeparators(origen)));
    }
    borrarNuevo.Cancelar();
}

bool ImportacionSobreSiMisma(const QString& origen, const QString& nombre)
{
    for (const QString& v : Variantes(Apps(), nombre))
        if (MismoFichero(origen, v))
            return true;
    const QString carpetaOrigen = CarpetaJunto(origen);
    return EsCarpetaReal(carpetaOrigen) && Solapan(carpetaOrigen, RutaCarpeta(nombre));
}

void Importar(const QString& origen, const QString& nombre)
{
    const QString motivo = MotivoNombreNoValido(nombre);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (ImportacionSobreSiMisma(origen, nombre))
        throw ERechazo(Texto("No es pot importar una sol·licitud sobre si mateixa."));
    const QByteArray datos = LeerBytes(origen);
    if (!QDir().mkpath(Apps()))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(Apps())));
    const QString destino = UnirRuta(Apps(), nombre + ExtensionDatos());
    EscribirBytes(destino, datos);
    QuitarOtrasVariantes(destino);
    const QString carpetaOrigen = CarpetaJunto(origen);
    if (EsCarpetaReal(carpetaOrigen))
        CopiarCarpeta(carpetaOrigen, RutaCarpeta(nombre), Apps());
}

QStringList ExistentesExportacion(const QString& nombre, const QString& destino)
{
    const QFileInfo fi(destino);
    QString base, ext;
    SepararExtension(fi.fileName(), base, ext);
    const QString motivo = MotivoNombreNoValido(base);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);

    const QString origen = RutaFichero(nombre);
    const QString carpetaOrigen = RutaCarpeta(nombre);
    const QString carpetaDestino = UnirRuta(fi.absolutePath(), base);
    const QStringList variantes = Variantes(fi.absolutePath(), base);
    const bool conCarpeta = EsCarpetaReal(carpetaOrigen);
    bool sobreSiMisma = MismoFichero(origen, destino);
    for (const QString& v : variantes)
        sobreSiMisma = sobreSiMisma || MismoFichero(origen, v);
    if (sobreSiMisma || (conCarpeta && Solapan(carpetaOrigen, carpetaDestino)))
        throw ERechazo(Texto("No es pot exportar una sol·licitud sobre si mateixa."));

    QStringList existentes;
    for (const QString& v : variantes)
        existentes.append(QDir::toNativeSeparators(v));
    if (conCarpeta && Tipo(carpetaDestino) != TTipo::Ninguno)
        existentes.append(QDir::toNativeSeparators(carpetaDestino));
    return existentes;
}

void Exportar(const QString& nombre, const QString& destino)
{
    ExistentesExportacion(nombre, destino);
    const QByteArray datos = LeerBytes(RutaFichero(nombre));
    EscribirBytes(destino, datos);
    QuitarOtrasVariantes(destino);
    const QString carpetaOrigen = RutaCarpeta(nombre);
    if (EsCarpetaReal(carpetaOrigen))
        CopiarCarpeta(carpetaOrigen, CarpetaJunto(destino), QFileInfo(destino).absolutePath());
}

QString CambiarExtension(const QString& destino, const QString& extension)
{
    const QFileInfo fi(destino);
    QString base, ext;
    SepararExtension(fi.fileName(), base, ext);
    return UnirRuta(fi.path(), base + extension);
}

bool CopiarCarpeta(const QString& origen, const QString& destino, const QString& contenedor)
{
    if (!EsCarpetaReal(origen))
        return false;
    if (!DirectamenteDentro(destino, contenedor) || Solapan(origen, destino))
        throw Fallo(Texto("No es pot copiar la carpeta %1 a %2.")
                        .arg(QDir::toNativeSeparators(origen), QDir::toNativeSeparators(destino)));
    // The copy is made beside the target and put in its place only when
    // complete, so a failure leaves the existing folder as it was. The
    // staging folder carries a prefix of its own: what a killed copy leaves
    // behind is recognised and removed at the next start-up (in the
    // applications folder) or by the next copy to the same place.
    const QString prefijo = QLatin1String(kPrefijoCopia) + QFileInfo(QDir::cleanPath(destino)).fileName() + QLatin1Char('-');
    BorrarCopiasInterrumpidas(contenedor, prefijo);
    QTemporaryDir temporal(UnirRuta(contenedor, prefijo + QStringLiteral("XXXXXX")));
    if (!temporal.isValid())
        throw Fallo(Texto("No s'ha pogut crear una carpeta a %1.").arg(QDir::toNativeSeparators(contenedor)));
    CopiarArbol(origen, temporal.path());
    QFile::setPermissions(temporal.path(), QFileInfo(origen).permissions());
    const QString final = QDir::cleanPath(destino);
    if (Tipo(final) == TTipo::Carpeta) {
        // The new folder and the old one change places in one step, so at
        // no moment is there no folder under the name: killed before the
        // exchange the old folder stays, killed after it the new one is in
        // place and the old one, now under the staging name, goes with the
        // clean-up.
        if (::renameat2(AT_FDCWD, QFile::encodeName(temporal.path()).constData(), AT_FDCWD,
                        QFile::encodeName(final).constData(), RENAME_EXCHANGE) == 0)
            return true; // the temporary folder, now the old one, is removed by its destructor
        if (errno != EINVAL && errno != ENOSYS)
            throw Fallo(Texto("No s'ha pogut copiar la carpeta %1.").arg(QDir::toNativeSeparators(origen)));
    }
    // No folder to exchange with (or a file system that cannot exchange).
    if (Tipo(final) != TTipo::Ninguno && !BorrarArbol(final))
        throw Fallo(Texto("No s'ha pogut eliminar %1.").arg(QDir::toNativeSeparators(destino)));
    if (!QDir().rename(temporal.path(), final))
        throw Fallo(Texto("No s'ha pogut copiar la carpeta %1.").arg(QDir::toNativeSeparators(origen)));
    return true;
}

void LimpiarCopiasInterrumpidas()
{
    BorrarCopiasInterrumpidas(Apps(), QLatin1String(kPrefijoCopia));
}

bool BorrarCarpeta(const QString& ruta, const QString& contenedor)
{
    if (!DirectamenteDentro(ruta, contenedor))
        return false;
    return BorrarArbol(QDir::cleanPath(ruta));
}

} // namespace TAlmacenSolicitudes
