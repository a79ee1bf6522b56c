#include "UAlmacenSolicitudes.h"

#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFicheroDatos.h"
#include "UGuarda.h"
#include "UMotivoFichero.h"
#include "UEscrituraAtomica.h"
#include "UFormaNombre.h"
#include "URestosGuardado.h"
#include "UXMLSolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using TAlmacenSolicitudes::TRenombrarSistema;

namespace {

// The longest name accepted, in UTF-8 bytes: room is left for the
// extension, the "Copia (n) de " of a duplicate and the temporary names of
// the atomic writes within the 255 bytes of a file name.
constexpr int kLongitudMaxima = 200;

const char* const kFormatoFecha = "dd/MM/yyyy HH:mm:ss";

QString Texto(const char* utf8) { return QString::fromUtf8(utf8); }

QString Apps() { return RutaSolicitudes(); }

// The entries the program makes for its own work in the applications folder
// (and beside an export) start with this; no new application may take such
// a name, so the start-up clean-up never mistakes one of them for the
// user's.
constexpr const char* kPrefijoReservado = PrefijoReservado;
// A new companion folder being filled starts with this (and after an
// exchange, the old folder on its way out).
constexpr const char* kPrefijoCopia = ".zovan-copia-";
// An old companion folder moved aside while the new one is moved in, where
// the file system cannot exchange the two in one step.
constexpr const char* kPrefijoApartada = ".zovan-apart-";
// The new data file, carried inside its new companion folder until the
// folder is in place (see InstalarPar).
constexpr const char* kFicheroPendiente = ".zovan-fitxer-nou";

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

// Replaces or creates a file in one atomic write. A failure names the file
// the user knows (`nombrado`: the data file a pending copy will become),
// with the writer's reason.
void EscribirBytes(const QString& ruta, const QByteArray& datos, const QString& nombrado = QString())
{
    int error = 0;
    if (!EscribirFicheroAtomico(ruta, datos, TPermisosEscritura::Conservar, &error))
        throw Fallo(Texto("No s'ha pogut escriure el fitxer %1: %2.")
                        .arg(QDir::toNativeSeparators(nombrado.isEmpty() ? ruta : nombrado),
                             MotivoEscrituraFichero(ruta, error)));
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

// ---------------------------------------------------------------------------
// Moving folders and data files as one pair
//
// An application is two entries, NAME.dlv and the folder NAME, and no file
// system changes two entries in one step. So that a kill at any moment
// leaves one whole pair (the old one or the new one, never the new data
// file with the old folder, whose first close would delete the report the
// old file named), a new pair is put in place like this:
//   1. a staging folder (kPrefijoCopia) beside the target receives the new
//      companion folder's files and, under kFicheroPendiente, the new data
//      file;
//   2. the staging folder takes the companion folder's place: exchanged
//      with the old one in one step, or, where the file system cannot
//      exchange, after moving the old one aside (kPrefijoApartada). This is
//      the moment the new pair becomes the application;
//   3. the data file is moved out of the folder over NAME.dlv;
//   4. the old folder (now under the staging name, or aside) is deleted.
// The start-up clean-up (LimpiarCopiasInterrumpidas) finishes whatever a
// kill interrupted: a companion folder in place that still carries its data
// file gets it out (step 3); an aside folder goes back when its place is
// empty (a kill inside step 2) and is deleted when the new folder is there;
// staging folders are deleted (before step 2 they hold the new copy, after
// it the old folder). Each of these names is made by the one routine of
// the program's temporary names and told by its one rule
// (UEscrituraAtomica.h); the clean-up works only in a real applications
// folder of the program, never through a link (URestosGuardado.h). Where
// the applications folder is a link to a folder of the user's, the pairs
// are still finished there (the data file out, an aside folder back), and
// nothing is deleted: what a kill left under the program's names stays.
//
// An export puts its copy beside the file the user chose in the same way,
// but no clean-up reaches the user's export folder: an export removes there
// only what it replaces (the copy's file and folder of that name), never
// what an earlier run left, whatever its name. A copy whose export was cut
// short after step 2 carries its new data file inside its folder; the
// import of that copy takes it from there (FicheroAImportar) without
// changing the user's folder, and the next export there replaces the pair.
// Nothing the user has is deleted before its successor is in place, and a
// report is never deleted while a data file that names it is current.

TRenombrarSistema& RenombrarFijado()
{
    static TRenombrarSistema f = nullptr;
    return f;
}

int RenombrarReal(int dirOrigen, const char* origen, int dirDestino, const char* destino, unsigned int banderas)
{
    return ::renameat2(dirOrigen, origen, dirDestino, destino, banderas);
}

// One rename, exchange or move of the entry `origen` of the folder open as
// `dirOrigen` to `destino` of `dirDestino` (AT_FDCWD: paths); 0 or the
// error number.
int RenombrarEntradaEn(int dirOrigen, const QString& origen, int dirDestino, const QString& destino,
                       unsigned int banderas)
{
    const TRenombrarSistema f = RenombrarFijado() ? RenombrarFijado() : &RenombrarReal;
    errno = 0;
    if (f(dirOrigen, QFile::encodeName(origen).constData(), dirDestino, QFile::encodeName(destino).constData(), banderas) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

int RenombrarEntrada(const QString& origen, const QString& destino, unsigned int banderas)
{
    return RenombrarEntradaEn(AT_FDCWD, origen, AT_FDCWD, destino, banderas);
}

// The file system does not know the flag (network and removable ones).
bool SinSoporte(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Moves `origen` to `destino`, which must not exist, each relative to its
// folder as in RenombrarEntradaEn; 0 or the error number.
int MoverEn(int dirOrigen, const QString& origen, int dirDestino, const QString& destino)
{
    const int e = RenombrarEntradaEn(dirOrigen, origen, dirDestino, destino, RENAME_NOREPLACE);
    if (!SinSoporte(e))
        return e;
    struct stat st;
    if (::fstatat(dirDestino, QFile::encodeName(destino).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return RenombrarEntradaEn(dirOrigen, origen, dirDestino, destino, 0);
}

int Mover(const QString& origen, const QString& destino)
{
    return MoverEn(AT_FDCWD, QDir::cleanPath(origen), AT_FDCWD, QDir::cleanPath(destino));
}

// Why a move failed, in the program's own words: an entry of the name
// already there, or what the writer of a file would say of the error.
QString TextoError(const QString& ruta, int error)
{
    if (error == EEXIST || error == ENOTEMPTY)
        return QString::fromUtf8("ja hi ha una entrada amb aquest nom");
    return MotivoEscrituraFichero(ruta, error);
}

std::runtime_error FalloMover(const QString& ruta, int error)
{
    return Fallo(Texto("No s'ha pogut moure %1: %2.").arg(QDir::toNativeSeparators(ruta), TextoError(ruta, error)));
}

// Whether `apps` holds an entry of the name of `nombre`'s data file (its
// extension in any case).
bool TieneFicheroDatos(const TCarpetaAbierta& apps, const QString& nombre)
{
    const QString fichero = nombre + ExtensionDatos();
    for (const QString& e : apps.Entradas())
        if (e.size() == fichero.size() && e.compare(fichero, Qt::CaseInsensitive) == 0 && e.startsWith(nombre))
            return true;
    return false;
}

// The start-up's notices about applications it could not put back in
// their place (CompletarPares), until the manager shows them.
QStringList& AvisosArranque()
{
    static QStringList avisos;
    return avisos;
}

// "Les dades de la sol·licitud 'NAME' són a PATH ...": where an application
// a kill left inside its companion folder is, and why it stays there.
QString AvisoDatosDentro(const TCarpetaAbierta& apps, const QString& nombre, const QString& motivo)
{
    const QString ruta = UnirRuta(UnirRuta(apps.Ruta(), nombre), QLatin1String(kFicheroPendiente));
    return Texto("Les dades de la sol·licitud '%1' són al fitxer %2, que no s'ha pogut posar al seu lloc "
                 "(%3): la sol·licitud no apareixerà a la llista fins que el fitxer es mogui a %4.")
        .arg(nombre, QDir::toNativeSeparators(ruta), motivo,
             QDir::toNativeSeparators(UnirRuta(apps.Ruta(), nombre + ExtensionDatos())));
}

// Finishes the pair moves a kill interrupted in the applications folder
// `apps` (start-up only), by the names the program reserved for them: a
// companion folder in place that still carries its data file gives it out
// (the pair was complete when the kill came), and an old folder moved
// aside goes back where its place is empty. Nothing is deleted: the only
// copy of anything is restored, never removed. Entries are judged and moved
// relative to `apps`, never through a link inside it, and only what is this
// user's own is moved: a companion folder of this user's (never a link, never
// another user's folder), a carried data file that is a regular file of this
// user's, an aside folder of this user's, and a data file is put only where
// nothing is or where this user's own entry of that name was. In a folder
// shared with other users (mode 1777, say) anything another user made there
// is theirs, whatever its name, and stays. A carried data file that cannot
// be given out is told (AvisosArranque: where the application is, and why).
// In a folder the program does not own (`propia` false: an applications
// folder that is a link to a folder of the user's, or a shared one), an
// aside folder goes back only for an application whose data file is there,
// the pair it belongs to.
void CompletarPares(const TCarpetaAbierta& apps, bool propia)
{
    for (const QString& c : apps.Entradas()) {
        if (!NombreValido(c) || c.startsWith(QLatin1String(kPrefijoReservado)))
            continue;
        const TCarpetaAbierta carpeta = apps.Abierta(c);
        struct stat st;
        if (!carpeta.Estado(QLatin1String(kFicheroPendiente), st))
            continue;
        if (!S_ISREG(st.st_mode))
            continue;   // no data file (a link or folder of the user's of that name)
        if (st.st_uid != ::geteuid()) {
            // Another user's file: never moved, but the user is told what
            // lies inside the application's folder.
            AvisosArranque().append(AvisoDatosDentro(apps, c, Texto("el fitxer és d'un altre usuari")));
            continue;
        }
        const QString destino = c + ExtensionDatos();
        // The data file replaces only an entry of this user's (the data file
        // of before the operation); where another user's entry, or a
        // folder, has the name, it stays inside and the user is told.
        struct stat lugar;
        const bool ocupado = apps.Estado(destino, lugar);
        if (ocupado && (lugar.st_uid != ::geteuid() || S_ISDIR(lugar.st_mode))) {
            AvisosArranque().append(AvisoDatosDentro(
                apps, c, Texto("ja hi ha una entrada amb el nom %1 que no és de l'usuari").arg(destino)));
            continue;
        }
        if (const int error = RenombrarEntradaEn(carpeta.Fd(), QLatin1String(kFicheroPendiente), apps.Fd(), destino,
                                                 ocupado ? 0 : RENAME_NOREPLACE)) {
            // Where the flag is not known, only into a place still free.
            const int final = SinSoporte(error) && !ocupado
                ? MoverEn(carpeta.Fd(), QLatin1String(kFicheroPendiente), apps.Fd(), destino)
                : error;
            if (final != 0) {
                qWarning("An application's data file stays inside its folder: %s", std::strerror(final));
                AvisosArranque().append(AvisoDatosDentro(apps, c, TextoError(UnirRuta(apps.Ruta(), destino), final)));
                continue;
            }
        }
        // Other spellings of its extension give way to it, in a folder of
        // the program's (elsewhere nothing is removed; the exact spelling is
        // the one opened).
        if (propia)
            for (const QString& e : apps.Entradas())
                if (e != destino && e.compare(destino, Qt::CaseInsensitive) == 0 && e.startsWith(c)
                    && apps.Estado(e, st) && S_ISREG(st.st_mode))
                    ::unlinkat(apps.Fd(), QFile::encodeName(e).constData(), 0);
    }
    // For each empty place, the folder moved aside last: an older one is
    // what an earlier move left (through a link nothing is deleted).
    QMap<QString, QPair<QString, struct timespec>> ultimas;
    for (const TResto& r : Restos(apps, kPrefijoApartada, true)) {
        struct stat st;
        if (!apps.Estado(r.nombre, st) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || !NombreValido(r.objeto)
            || TieneFicheroDatos(apps, r.nombre))
            continue;
        struct stat lugar;
        if (apps.Estado(r.objeto, lugar) || (!propia && !TieneFicheroDatos(apps, r.objeto)))
            continue;
        const auto previa = ultimas.constFind(r.objeto);
        if (previa == ultimas.cend() || st.st_ctim.tv_sec > previa->second.tv_sec
            || (st.st_ctim.tv_sec == previa->second.tv_sec && st.st_ctim.tv_nsec > previa->second.tv_nsec))
            ultimas.insert(r.objeto, {r.nombre, st.st_ctim});
    }
    for (auto it = ultimas.cbegin(); it != ultimas.cend(); ++it)
        if (const int error = MoverEn(apps.Fd(), it->first, apps.Fd(), it.key()))
            qWarning("An old companion folder could not be put back: %s", std::strerror(error));
}

// What a killed operation left in the real applications folder `apps` once
// its pairs are complete (CompletarPares): old folders moved aside whose
// place is taken (a new folder is there), and staging folders, are deleted. Only folders of the
// program's names (the one rule); an entry of such a name with a data file
// beside it is an application's own folder, however unlikely the name (an
// older version let such names in), and is left alone.
void RecuperarRestos(const TCarpetaPropia& apps)
{
    for (const char* prefijo : {kPrefijoApartada, kPrefijoCopia}) {
        for (const TResto& r : Restos(apps, prefijo, true)) {
            struct stat st;
            if (!apps.Estado(r.nombre, st) || !S_ISDIR(st.st_mode) || TieneFicheroDatos(apps, r.nombre))
                continue;
            // An aside folder whose place is still empty (it could not be
            // put back) is the only copy: it stays.
            struct stat lugar;
            if (prefijo == kPrefijoApartada && NombreValido(r.objeto) && !apps.Estado(r.objeto, lugar))
                continue;
            if (!QuitarEntrada(apps, r.nombre))
                qWarning("A staging folder of the applications folder stays until the next start");
        }
    }
}

// The companion folder an import of the data file `fichero` copies: the
// folder beside it named after its base name; where an export cut short on
// a file system that cannot exchange folders left the copy's folder aside
// and nothing has taken its place, that folder (the latest, if several).
// Reads only: the user's folder is not changed.
QString CarpetaAImportar(const QString& fichero)
{
    const QString carpeta = CarpetaJunto(fichero);
    if (carpeta.isEmpty() || Tipo(carpeta) != TTipo::Ninguno)
        return carpeta;
    const QString base = QFileInfo(carpeta).fileName();
    const QString contenedor = QFileInfo(carpeta).absolutePath();
    QString elegida;
    struct timespec cuando {-1, 0};
    for (const QString& e : QDir(contenedor).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QString objeto;
        if (!EsNombreTemporal(e, kPrefijoApartada, &objeto) || objeto != base)
            continue;
        const QString ruta = UnirRuta(contenedor, e);
        struct stat st;
        if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (st.st_ctim.tv_sec > cuando.tv_sec || (st.st_ctim.tv_sec == cuando.tv_sec && st.st_ctim.tv_nsec > cuando.tv_nsec)) {
            cuando = st.st_ctim;
            elegida = ruta;
        }
    }
    return elegida.isEmpty() ? carpeta : elegida;
}

// A new folder beside `final` in `contenedor`, with a copy of `origen` when
// given (empty otherwise). Removed again when the copy fails.
QString PrepararCarpeta(const QString& origen, const QString& final, const QString& contenedor)
{
    const QString nombre = QFileInfo(QDir::cleanPath(final)).fileName();
    const QString temporal = CrearCarpetaTemporal(contenedor, kPrefijoCopia, nombre);
    if (temporal.isEmpty())
        throw Fallo(Texto("No s'ha pogut crear una carpeta a %1.").arg(QDir::toNativeSeparators(contenedor)));
    TAlSalir borrar([&] { BorrarArbol(temporal); });
    if (!origen.isEmpty()) {
        CopiarArbol(origen, temporal);
        QFile::setPermissions(temporal, QFileInfo(origen).permissions());
    } else {
        QFile::setPermissions(temporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    borrar.Cancelar();
    return temporal;
}

// Where the replaced entry went: its path (to delete once the pair is
// complete), and whether it was moved aside rather than exchanged. Empty
// when nothing was there.
struct TSustitucion {
    QString anterior;
    bool apartada = false;
};

// Puts the folder `nueva` in the place of `final` (both directly inside
// `contenedor`). The old entry is never gone before the new one is under
// its name: the two change places in one step where the file system can;
// elsewhere the old one is moved aside first and moved back when the new
// one cannot be moved in. A failure leaves `final` as it was.
TSustitucion SustituirCarpeta(const QString& nueva, const QString& final, const QString& contenedor)
{
    if (Tipo(final) == TTipo::Ninguno) {
        if (const int error = Mover(nueva, final))
            throw FalloMover(nueva, error);
        return {};
    }
    const int error = RenombrarEntrada(nueva, final, RENAME_EXCHANGE);
    if (error == 0)
        return {nueva, false};
    if (!SinSoporte(error))
        throw FalloMover(nueva, error);
    // The old folder aside, under a name of the program's that nothing has.
    QString apartada;
    int aparte = EEXIST;
    for (int intento = 0; aparte == EEXIST && intento < 100; ++intento) {
        apartada = UnirRuta(contenedor, NombreTemporalNuevo(kPrefijoApartada, QFileInfo(final).fileName()));
        aparte = Mover(final, apartada);
    }
    if (aparte != 0)
        throw FalloMover(final, aparte);
    if (const int e = Mover(nueva, final)) {
        if (const int e2 = Mover(apartada, final))
            qWarning("An old companion folder stays aside until the next start: %s", std::strerror(e2));
        throw FalloMover(nueva, e);
    }
    return {apartada, true};
}

// Undoes SustituirCarpeta: the new folder back at `nueva`, the old one back
// at `final`. False when that failed (the new pair then stays in place).
bool DeshacerSustitucion(const TSustitucion& s, const QString& nueva, const QString& final)
{
    if (s.anterior.isEmpty())
        return Mover(final, nueva) == 0;
    if (!s.apartada)
        return RenombrarEntrada(nueva, final, RENAME_EXCHANGE) == 0;
    return Mover(final, nueva) == 0 && Mover(s.anterior, final) == 0;
}

// Renames a data file whose extension differs only in case to the exact
// spelling, so that the pair's data file replaces it rather than sitting
// beside it. The content is unchanged.
void NormalizarExtension(const QString& nombre)
{
    const QString exacta = UnirRuta(Apps(), nombre + ExtensionDatos());
    if (Tipo(exacta) != TTipo::Ninguno)
        return;
    const QStringList v = Variantes(Apps(), nombre);
    if (!v.isEmpty())
        if (const int error = Mover(v.first(), exacta))
            throw FalloMover(v.first(), error);
}

// Puts a new pair in the place of the pair whose data file is `destino`
// and companion folder `final`, both directly inside `contenedor` (see the
// order above): the folder gets a copy of `carpetaOrigen` (empty when
// none), `escribir` writes the data file at the path it is given. A failure
// before the new folder is in place changes nothing; one after it undoes it
// where it can.
void InstalarPar(const QString& destino, const QString& final, const QString& contenedor,
                 const QString& carpetaOrigen, const std::function<void(const QString&)>& escribir)
{
    if (final.isEmpty() || !DirectamenteDentro(final, contenedor)
        || (!carpetaOrigen.isEmpty() && Solapan(carpetaOrigen, final)))
        throw Fallo(Texto("No es pot copiar la carpeta %1 a %2.")
                        .arg(QDir::toNativeSeparators(carpetaOrigen), QDir::toNativeSeparators(final)));
    const QString nueva = PrepararCarpeta(carpetaOrigen, final, contenedor);
    TAlSalir borrarNueva([&] { BorrarArbol(nueva); });
    escribir(UnirRuta(nueva, QLatin1String(kFicheroPendiente)));
    const TSustitucion s = SustituirCarpeta(nueva, final, contenedor);
    // The new pair is current from here on.
    if (const int error = RenombrarEntrada(UnirRuta(final, QLatin1String(kFicheroPendiente)), destino, 0)) {
        if (!DeshacerSustitucion(s, nueva, final))
            borrarNueva.Cancelar();   // left for the clean-up to finish
        throw FalloMover(destino, error);
    }
    borrarNueva.Cancelar();
    QuitarOtrasVariantes(destino);
    if (!s.anterior.isEmpty() && !BorrarArbol(s.anterior))
        qWarning("An old companion folder is left for the next clean-up");
}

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

QString MotivoNombreNuevo(const QString& nombre)
{
    // A name is read in the manager, the titles and the annex: it is judged
    // as it reads, in its form (a name of invisible characters only is an
    // empty one).
    const QString forma = FormaNombre(nombre);
    const QString motivo = MotivoNombreNoValido(forma);
    if (!motivo.isEmpty())
        return motivo;
    if (forma.startsWith(QLatin1String(kPrefijoReservado)))
        return Texto("El nom de la sol·licitud no pot començar per \"%1\".").arg(QLatin1String(kPrefijoReservado));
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

QStringList Parecidas(const QString& nombre)
{
    const QString forma = FormaNombre(nombre);
    QStringList r;
    const QStringList entradas = QDir(Apps()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entradas) {
        if (e.size() <= ExtensionDatos().size() || !e.endsWith(ExtensionDatos(), Qt::CaseInsensitive))
            continue;
        const QString base = e.chopped(ExtensionDatos().size());
        if (FormaNombre(base) == forma && !r.contains(base))
            r.append(base);
    }
    // The exact spelling first.
    if (r.removeOne(nombre))
        r.prepend(nombre);
    return r;
}

bool NombreOcupado(const QString& nuevo, const QString& propia)
{
    const QString forma = FormaNombre(nuevo);
    for (const QString& p : Parecidas(nuevo))
        if (p != propia || forma == propia)
            return true;
    return false;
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

QString MotivoCarpetaOcupada(const QString& nombre)
{
    if (Existe(nombre))
        return {};
    const QString carpeta = RutaCarpeta(nombre);
    const TTipo tipo = Tipo(carpeta);
    if (tipo == TTipo::Ninguno)
        return {};
    if (tipo == TTipo::Carpeta
        && QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return {};
    return Texto("Ja existeix una carpeta amb el nom '%1' a la carpeta de sol·licituds.").arg(nombre);
}

QString Crear(const QString& nombreDado)
{
    const QString nombre = FormaNombre(nombreDado);
    const QString motivo = MotivoNombreNuevo(nombre);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (NombreOcupado(nombre))
        throw ERechazo(Texto("Existeix una sol·licitud amb aquest nom."));
    // A folder of that name with files in it belongs to someone: adopting it
    // would let the first save's clean-up delete them.
    const QString ocupada = MotivoCarpetaOcupada(nombre);
    if (!ocupada.isEmpty())
        throw ERechazo(ocupada);
    if (!QDir().mkpath(Apps()))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(Apps())));
    const QString carpeta = RutaCarpeta(nombre);
    const bool vacia = Tipo(carpeta) == TTipo::Carpeta;
    // The folder first: a data file is never left without its folder, and
    // an empty folder left by a kill is taken over by the next "Nova".
    if (!vacia && !QDir().mkdir(carpeta))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
    try {
        TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), UnirRuta(Apps(), nombre + ExtensionDatos()));
    } catch (...) {
        if (!vacia)
            QDir().rmdir(carpeta);
        throw;
    }
    return nombre;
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
    // The copy's name is a new name, in the one form (a name given before
    // it was kept so reads in its copy as it is shown), and is free when no
    // application's name reads like it.
    for (int n = 1; n <= 10000; ++n) {
        const QString candidato = FormaNombre(n == 1 ? QStringLiteral("Copia de ") + nombre
                                                     : QStringLiteral("Copia (%1) de ").arg(n) + nombre);
        const QString motivo = MotivoNombreNoValido(candidato);
        if (!motivo.isEmpty())
            throw ERechazo(motivo);
        if (!NombreOcupado(candidato) && Tipo(RutaCarpeta(candidato)) == TTipo::Ninguno)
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
    // The new name has neither data file nor folder: the copy's data file
    // comes into place with its folder, or alone when there is no folder.
    if (EsCarpetaReal(RutaCarpeta(nombre)))
        InstalarPar(destino, RutaCarpeta(nuevo), Apps(), RutaCarpeta(nombre),
                    [&](const QString& ruta) { TFicheroSolicitud::Escribir(doc, ruta); });
    else
        TFicheroSolicitud::Escribir(doc, destino);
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
    if (const int error = Mover(a, n))
        throw FalloMover(a, error);
}

QString Renombrar(const QString& anterior, const QString& nuevoDado)
{
    const QString nuevo = FormaNombre(nuevoDado);
    const QString motivo = MotivoNombreNuevo(nuevo);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (Existe(nuevo) || NombreOcupado(nuevo, anterior))
        throw ERechazo(Texto("Ja existeix una sol·licitud amb aquest nom."));
    const QString ocupada = MotivoCarpetaOcupada(nuevo);
    if (!ocupada.isEmpty())
        throw ERechazo(ocupada);

    const QString origen = RutaFichero(anterior);
    const QByteArray datos = LeerBytes(origen);
    const QString destino = UnirRuta(Apps(), nuevo + ExtensionDatos());
    const QString carpetaAnterior = RutaCarpeta(anterior);
    const QString carpetaNueva = RutaCarpeta(nuevo);
    const TTipo tipoCarpeta = Tipo(carpetaAnterior);
    if (tipoCarpeta != TTipo::Ninguno && !DirectamenteDentro(carpetaAnterior, Apps()))
        throw Fallo(Texto("No s'ha pogut moure la carpeta %1.").arg(QDir::toNativeSeparators(carpetaAnterior)));
    // An empty folder left under the new name gives its place.
    if (Tipo(carpetaNueva) == TTipo::Carpeta && !QDir().rmdir(carpetaNueva))
        throw Fallo(Texto("No s'ha pogut eliminar %1.").arg(QDir::toNativeSeparators(carpetaNueva)));

    if (tipoCarpeta != TTipo::Carpeta || anterior.startsWith(QLatin1String(kPrefijoReservado))) {
        // No folder of its own (none, or a link, through which nothing is
        // ever deleted), or an old name the start-up clean-up could take for
        // its own: the folder first, then the data file. A kill in between
        // leaves both, each whole.
        if (tipoCarpeta != TTipo::Ninguno)
            if (const int error = Mover(carpetaAnterior, carpetaNueva))
                throw FalloMover(carpetaAnterior, error);
        if (const int error = Mover(origen, destino)) {
            if (tipoCarpeta != TTipo::Ninguno)
                Mover(carpetaNueva, carpetaAnterior);
            throw FalloMover(origen, error);
        }
        return nuevo;
    }

    // The data file goes into its folder (written whole before the old file
    // is removed), the folder takes the new name, and the data file comes
    // out under the new name. A kill before the folder moves leaves the
    // old application, after it the new one: the start-up clean-up takes
    // the data file out of whichever folder holds it.
    const QString pendienteAnterior = UnirRuta(carpetaAnterior, QLatin1String(kFicheroPendiente));
    if (Tipo(pendienteAnterior) != TTipo::Ninguno)
        throw Fallo(Texto("No s'ha pogut moure la carpeta %1.").arg(QDir::toNativeSeparators(carpetaAnterior)));
    EscribirBytes(pendienteAnterior, datos, destino);
    TAlSalir quitarPendiente([&] { QFile::remove(pendienteAnterior); });
    if (!QFile::remove(origen))
        throw Fallo(Texto("No s'ha pogut eliminar el fitxer %1.").arg(QDir::toNativeSeparators(origen)));
    quitarPendiente.Cancelar();
    TAlSalir devolverFichero([&] { Mover(pendienteAnterior, origen); });
    if (const int error = Mover(carpetaAnterior, carpetaNueva))
        throw FalloMover(carpetaAnterior, error);
    if (const int error = RenombrarEntrada(UnirRuta(carpetaNueva, QLatin1String(kFicheroPendiente)), destino, 0)) {
        if (Mover(carpetaNueva, carpetaAnterior) != 0)
            devolverFichero.Cancelar();   // the start-up clean-up finishes the rename
        throw FalloMover(destino, error);
    }
    devolverFichero.Cancelar();
    return nuevo;
}

bool ImportacionSobreSiMisma(const QString& origen, const QString& nombre)
{
    for (const QString& v : Variantes(Apps(), nombre))
        if (MismoFichero(origen, v))
            return true;
    const QString carpetaOrigen = CarpetaAImportar(origen);
    return EsCarpetaReal(carpetaOrigen) && Solapan(carpetaOrigen, RutaCarpeta(nombre));
}

QString Importar(const QString& origen, const QString& nombreDado)
{
    // An existing application is replaced under its own name, as it is
    // spelled; any other name is a new one, in the one form of a name.
    const QString nombre = Existe(nombreDado) ? nombreDado : FormaNombre(nombreDado);
    const QString motivo = Existe(nombre) ? MotivoNombreNoValido(nombre) : MotivoNombreNuevo(nombre);
    if (!motivo.isEmpty())
        throw ERechazo(motivo);
    if (!Existe(nombre) && NombreOcupado(nombre))
        throw ERechazo(Texto("Ja hi ha una sol·licitud amb el nom '%1'.").arg(Parecidas(nombre).value(0)));
    if (ImportacionSobreSiMisma(origen, nombre))
        throw ERechazo(Texto("No es pot importar una sol·licitud sobre si mateixa."));
    const QString ocupada = MotivoCarpetaOcupada(nombre);
    if (!ocupada.isEmpty())
        throw ERechazo(ocupada);
    // A copy whose export was cut short: its pair as it was to be.
    const QByteArray datos = LeerBytes(FicheroAImportar(origen));
    if (!QDir().mkpath(Apps()))
        throw Fallo(Texto("No s'ha pogut crear la carpeta %1.").arg(QDir::toNativeSeparators(Apps())));
    const QString destino = UnirRuta(Apps(), nombre + ExtensionDatos());
    const QString carpetaOrigen = CarpetaAImportar(origen);
    const bool conCarpeta = EsCarpetaReal(carpetaOrigen);
    const QString carpeta = RutaCarpeta(nombre);
    NormalizarExtension(nombre);
    if (!conCarpeta && Tipo(carpeta) == TTipo::Ninguno) {
        EscribirBytes(destino, datos);
        QuitarOtrasVariantes(destino);
    } else {
        // The imported application replaces the pair: its folder comes with
        // it, or an empty one when it has none, so that the report of the
        // application it replaces is neither taken for its own nor deleted
        // while the old data file is current.
        InstalarPar(destino, carpeta, Apps(), conCarpeta ? carpetaOrigen : QString(),
                    [&](const QString& ruta) { EscribirBytes(ruta, datos, destino); });
    }
    return nombre;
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
    // The export folder is the user's: nothing in it is judged by its
    // name, and whatever an earlier export left there, killed half-way,
    // stays. Only the copy's file and folder of this name are replaced.
    const QFileInfo fiDestino(destino);
    const QByteArray datos = LeerBytes(RutaFichero(nombre));
    const QString carpetaOrigen = RutaCarpeta(nombre);
    if (!EsCarpetaReal(carpetaOrigen)) {
        EscribirBytes(destino, datos);
        QuitarOtrasVariantes(destino);
        return;
    }
    // The same order as a pair in the applications folder: the data file
    // travels inside the new folder, and a kill between putting the folder
    // in place and moving the data file out leaves it there, for whatever
    // the import of this copy to take (FicheroAImportar) and the next export
    // here to replace.
    InstalarPar(destino, CarpetaJunto(destino), fiDestino.absolutePath(), carpetaOrigen,
                [&](const QString& ruta) { EscribirBytes(ruta, datos, destino); });
}

QString FicheroAImportar(const QString& fichero)
{
    const QString carpeta = CarpetaJunto(fichero);
    const QString pendiente = carpeta.isEmpty() ? QString() : UnirRuta(carpeta, QLatin1String(kFicheroPendiente));
    if (EsCarpetaReal(carpeta) && Tipo(pendiente) == TTipo::Fichero)
        return pendiente;
    return fichero;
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
    // complete, so a failure leaves the existing folder as it was; the one
    // it replaces is deleted only once the copy is in place.
    const QString final = QDir::cleanPath(destino);
    const QString nueva = PrepararCarpeta(origen, final, contenedor);
    TAlSalir borrarNueva([&] { BorrarArbol(nueva); });
    const TSustitucion s = SustituirCarpeta(nueva, final, contenedor);
    borrarNueva.Cancelar();
    if (!s.anterior.isEmpty())
        BorrarArbol(s.anterior);
    return true;
}

void LimpiarCopiasInterrumpidas()
{
    const QString nombre = DirSolicitudes().chopped(1);
    const TCarpetaPropia programa(CarpetaPrograma());
    const TCarpetaPropia apps = programa.Sub(nombre);
    AvisosArranque().clear();
    try {
        if (!apps.EsValida()) {
            // An applications folder that is a link to a folder of the
            // user's, or to a folder shared with other users, is never
            // cleaned through: only the program's own pair moves are
            // finished there, so that no application stays hidden inside its
            // folder.
            const TCarpetaAbierta enlazada = TCarpetaAbierta::TrasEnlace(programa, nombre);
            if (enlazada.EsValida())
                CompletarPares(enlazada, false);
            return;
        }
        // The pairs first: a data file comes out of its folder, an aside
        // folder goes back where its place is empty.
        CompletarPares(apps, true);
        // Aside folders whose place is taken, and staging folders, away.
        RecuperarRestos(apps);
        // The temporary files of writes cut short, among the applications
        // and in their companion folders (a report being attached, a data
        // file carried in its folder by a rename). Only the program's own
        // names: a user's "Acme.dlv.backup" stays.
        LimpiarRestos(apps, PrefijoEscritura, TClaseResto::Fichero);
        for (const QString& c : apps.Entradas())
            if (NombreValido(c) && !c.startsWith(QLatin1String(kPrefijoReservado)))
                LimpiarRestos(apps.Sub(c), PrefijoEscritura, TClaseResto::Fichero);
    } catch (const std::exception& e) {
        qWarning("The applications folder clean-up stopped: %s", e.what());
    }
}

QStringList TomarAvisosArranque()
{
    QStringList r;
    r.swap(AvisosArranque());
    return r;
}

void FijarRenombrarSistema(TRenombrarSistema renombrar)
{
    RenombrarFijado() = renombrar;
}

bool BorrarCarpeta(const QString& ruta, const QString& contenedor)
{
    if (!DirectamenteDentro(ruta, contenedor))
        return false;
    return BorrarArbol(QDir::cleanPath(ruta));
}

} // namespace TAlmacenSolicitudes
