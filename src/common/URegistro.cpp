/*
 * Reads settings from a text file of bracketed key paths, each followed by name=value lines whose
 * values carry a kind prefix. Every public call loads and parses the whole file afresh through
 * Cargar, then matches key paths part by part, ignoring case; nothing is kept between calls, and
 * the root key argument is not used. FijarFicheroRegistro overrides the file's path; empty means
 * the file in the program's folder.
 */
#include "URegistro.h"

#include "UConstantes.h"
#include "UFicheroDatos.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace {

QString& FicheroFijado()
{
    static QString ruta;
    return ruta;
}

struct TEntrada {
    QString nombre;
    QString valor; // as written, with its kind prefix
};

struct TClave {
    QStringList partes; // the names along its path
    std::vector<TEntrada> entradas;
};

struct TRegistro {
    std::vector<TClave> claves;
    QString carpeta; // of the file, without trailing "/"
};

QStringList Partes(const QString& ruta)
{
    QStringList partes = ruta.trimmed().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString& p : partes)
        p = p.trimmed();
    return partes;
}

// Compares only the first n parts; callers check sizes first, using n as the full length for an
// exact match and as the asked key's length for a prefix match.
bool MismaRuta(const QStringList& a, const QStringList& b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

TRegistro Cargar()
{
    TRegistro r;
    const QString ruta = FicheroRegistro();
    r.carpeta = QFileInfo(ruta).absolutePath();
    // Read through the one file reader: a registry file that is missing, no
    // regular file or far too large reads as an empty registry, as a missing
    // one always did. Lines are trimmed, so "\r\n" endings need no care.
    QByteArray bytes;
    try {
        bytes = LeerFicheroLimitado(ruta, kTamanoMaximoRegistro);
    } catch (const EFicheroDatos&) {
        return r;
    }
    const QStringList lineas = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Name=value lines before the first header have no key and are skipped.
    TClave* actual = nullptr;
    for (const QString& bruta : lineas) {
        const QString linea = bruta.trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            TClave c;
            // A repeated header makes a second key with the same path; lookups search keys in file
            // order.
            c.partes = Partes(linea.mid(1, linea.size() - 2));
            r.claves.push_back(std::move(c));
            // Taken after push_back, since the push may move the earlier keys.
            actual = &r.claves.back();
            continue;
        }
        // The name ends at the first '=', so a value may itself contain '='.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0 || !actual)
            continue;
        actual->entradas.push_back({linea.left(igual).trimmed(), linea.mid(igual + 1).trimmed()});
    }
    return r;
}

// Turns a stored value into a QVariant by its prefix; nullopt when a number or a byte does not
// parse, and the caller then leaves its value untouched.
std::optional<QVariant> Interpretar(const QString& escrito, const QString& carpeta)
{
    auto texto = [&](const QString& t) {
        QString s = t;
        // {PROGRAMA} in any text value becomes the registry file's folder.
        s.replace(QStringLiteral("{PROGRAMA}"), carpeta);
        return QVariant(s);
    };
    auto prefijo = [&](const char* p) { return escrito.startsWith(QLatin1String(p), Qt::CaseInsensitive); };
    if (prefijo("sz:"))
        return texto(escrito.mid(3));
    if (prefijo("expand:"))
        return texto(escrito.mid(7));
    if (prefijo("dword:")) {
        const QString n = escrito.mid(6).trimmed();
        bool ok = false;
        const qlonglong v = n.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? n.mid(2).toLongLong(&ok, 16)
                                                                                  : n.toLongLong(&ok, 10);
        // Accepts both signed and unsigned 32-bit numbers; the cast through quint32 wraps, so
        // dword:0xFFFFFFFF reads 4294967295 and gives -1.
        if (!ok || v < -2147483648LL || v > 4294967295LL)
            return std::nullopt;
        return QVariant(static_cast<int>(static_cast<quint32>(v)));
    }
    if (prefijo("hex:")) {
        QByteArray bytes;
        // hex:01,ff,0A gives the three bytes 0x01, 0xFF, 0x0A; an empty list gives an empty array.
        for (const QString& b : escrito.mid(4).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint v = b.trimmed().toUInt(&ok, 16);
            if (!ok || v > 255)
                return std::nullopt;
            bytes.append(static_cast<char>(v));
        }
        return QVariant(bytes);
    }
    // Without a known prefix the whole text is a string, with {PROGRAMA} replaced too.
    return texto(escrito);
}

// An empty name and "@" both mean the key's default value, and match each other.
bool EsDefecto(const QString& nombre)
{
    return nombre.isEmpty() || nombre == QLatin1String("@");
}

} // namespace

QString FicheroRegistro()
{
    if (!FicheroFijado().isEmpty())
        return FicheroFijado();
    return CarpetaPrograma() + QStringLiteral("registre.ini");
}

void FijarFicheroRegistro(const QString& ruta)
{
    FicheroFijado() = ruta;
}

void LeerRegistro(TClaveRaiz, const QString& clave, const QString& nombre, QVariant& valor)
{
    const TRegistro r = Cargar();
    const QStringList buscada = Partes(clave);
    const bool defecto = EsDefecto(nombre.trimmed());
    for (const TClave& c : r.claves) {
        // Exact match: same number of parts, each equal ignoring case.
        if (c.partes.size() != buscada.size() || !MismaRuta(c.partes, buscada, buscada.size()))
            continue;
        for (const TEntrada& e : c.entradas) {
            const bool coincide = defecto ? EsDefecto(e.nombre)
                                          : e.nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0;
            if (!coincide)
                continue;
            if (const auto v = Interpretar(e.valor, r.carpeta))
                valor = *v;
            // Stops at the first matching name even when its value does not parse, so a later
            // duplicate is never read; with no match valor keeps what it held.
            return;
        }
    }
}

QStringList SubclavesRegistro(TClaveRaiz, const QString& clave)
{
    const TRegistro r = Cargar();
    const QStringList buscada = Partes(clave);
    QStringList nombres;
    for (const TClave& c : r.claves) {
        // Only keys deeper than the one asked count: with [A\B\C] in the file, asking A yields B
        // even if no [A\B] header exists. Names repeat once, ignoring case, in the first spelling
        // found.
        if (c.partes.size() <= buscada.size() || !MismaRuta(c.partes, buscada, buscada.size()))
            continue;
        const QString& siguiente = c.partes.at(buscada.size());
        if (!nombres.contains(siguiente, Qt::CaseInsensitive))
            nombres.append(siguiente);
    }
    return nombres;
}

bool ExisteClaveRegistro(TClaveRaiz, const QString& clave)
{
    const TRegistro r = Cargar();
    const QStringList buscada = Partes(clave);
    for (const TClave& c : r.claves)
        if (c.partes.size() >= buscada.size() && MismaRuta(c.partes, buscada, buscada.size()))
            return true;
    // A key exists when it or any key beneath it has a header; an empty path is the root and
    // always exists.
    return buscada.isEmpty();
}
