/*
 * Builds the application document in memory, turns it to XML and back, computes its control hash,
 * and stores it in enciphered data files. Parsing uses a stream reader and writing uses a stream
 * writer, and both recurse over the same element tree. The hash is the SHA-256 of Canonico's text,
 * taken with `hash` emptied first. Escribir records a fingerprint of each container it writes in a
 * table for the whole process, keyed by the cleaned absolute path. HuellaEscrita reads that table
 * back so that callers can compare it with Huella.
 */
#include "UXMLSolicitud.h"

#include "UConstantes.h"
#include "UCrypto.h"
#include "UEscrituraAtomica.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QString kRaiz = QStringLiteral("solicitud");

// Finds the first element child of that name without creating it, unlike the bindings' Hijo.
QDomElement PrimerHijo(const QDomElement& padre, const QString& nombre)
{
    for (QDomNode n = padre.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.nodeName() == nombre)
            return n.toElement();
    return {};
}

// An element with no element child is a leaf and contributes its text; any other element
// contributes only its child elements.
bool TieneHijosElemento(const QDomElement& e)
{
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement())
            return true;
    return false;
}

// Only &, < and > are escaped; "a<b & c" becomes "a&lt;b &amp; c". Quotes stay as they are.
QString Escapar(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

// Text lying between child elements of a branch is left out. Leaves pass through
// SinCaracteresProhibidos, as in Escribir, so the hash covers what is written.
void Canonico(const QDomElement& e, QString& salida)
{
    salida += QLatin1Char('<') + e.tagName() + QLatin1Char('>');
    if (TieneHijosElemento(e)) {
        for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
            if (n.isElement())
                Canonico(n.toElement(), salida);
    } else {
        salida += Escapar(SinCaracteresProhibidos(TextoHoja(e)));
    }
    salida += QLatin1String("</") + e.tagName() + QLatin1Char('>');
}

void Escribir(QXmlStreamWriter& w, const QDomElement& e)
{
    w.writeStartElement(e.tagName());
    if (TieneHijosElemento(e)) {
        for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
            if (n.isElement())
                Escribir(w, n.toElement());
    } else {
        // A carriage return is written as a character reference, so that
        // reading gives back CR LF line breaks and not bare LF.
        const QStringList partes = SinCaracteresProhibidos(TextoHoja(e)).split(QLatin1Char('\r'));
        // "a\r\nb" splits into "a" and "\nb" and is written as a, &#13;, then "\nb".
        for (qsizetype i = 0; i < partes.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            // Empty parts write nothing, so a lone "\r" gives only the reference.
            if (!partes[i].isEmpty())
                w.writeCharacters(partes[i]);
        }
    }
    w.writeEndElement();
}

// A document with its implementation in place (a default-constructed
// QDomDocument is null and creates null nodes), holding no node.
QDomDocument DocumentoVacio()
{
    QDomDocument d;
    // A throwaway root is parsed and then removed, leaving an empty document that can create
    // nodes.
    d.setContent(QByteArrayLiteral("<x/>"));
    d.removeChild(d.documentElement());
    return d;
}

QString Nombre(const QString& ruta)
{
    return QFileInfo(ruta).fileName();
}

QByteArray HuellaDe(const QByteArray& bytes)
{
    // Raw 32-byte digest, not hex text.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// What this program last wrote at each path, so that a window can tell its
// own writes (and those made on its behalf) from a change made outside.
QHash<QString, QByteArray>& HuellasEscritas()
{
    // Entries are replaced on each write to a path and are never removed while the program runs.
    static QHash<QString, QByteArray> huellas;
    return huellas;
}

QString ClaveHuella(const QString& ruta)
{
    // Relative and absolute spellings of one file share a single entry.
    return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
}

} // namespace

// ---------------------------------------------------------------------------
// Bindings

void TXMLFilaType::Add(const QString& texto) const
{
    // Each call appends a new `columna` leaf, so cells keep the order of the calls.
    EscribirHoja(NuevoHijo(QStringLiteral("columna")), texto);
}

QStringList TXMLFilaType::Columnas() const
{
    QStringList r;
    for (const QDomElement& c : Hijos(QStringLiteral("columna")))
        r << TextoHoja(c);
    return r;
}

QString TXMLCamposType::ValorDe(const QString& nombre) const
{
    // Linear search in which the first match wins; later duplicates are never read.
    for (int i = 0; i < Count(); ++i) {
        const TXMLCampoType c = Get(i);
        if (c.nombre() == nombre)
            return c.valor();
    }
    return QString();
}

bool TXMLSolicitudType::TieneDatos() const
{
    // Tests for `datos` without creating it, which datos() would do.
    return !PrimerHijo(e_, QStringLiteral("datos")).isNull();
}

// ---------------------------------------------------------------------------
// Document

TDocumentoSolicitud::TDocumentoSolicitud() : doc_(DocumentoVacio())
{
    doc_.appendChild(doc_.createElement(kRaiz));
}

// Parsed with a stream reader so that values made only of blanks survive,
// which the DOM's own parser would drop.
TDocumentoSolicitud TDocumentoSolicitud::DesdeXml(const QByteArray& xml)
{
    QDomDocument d = DocumentoVacio();
    QXmlStreamReader r(xml);
    // The node that new children join; it is the document itself while outside the root.
    QDomNode actual = d;
    bool raiz = false;
    int profundidad = 0;
    while (!r.atEnd()) {
        r.readNext();
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement: {
            // Depth counts open elements, so the 65th nested start tag throws.
            if (++profundidad > ProfundidadMaxima)
                throw ESolicitudInvalida("massa nivells d'elements niats");
            // A second top-level element is refused.
            if (actual == d) {
                if (raiz)
                    throw ESolicitudInvalida("més d'un element arrel");
                raiz = true;
            }
            QDomElement e = d.createElement(r.name().toString());
            actual.appendChild(e);
            actual = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            --profundidad;
            actual = actual.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root is dropped; text inside it is kept, even when it is only
            // blanks.
            if (actual != d)
                actual.appendChild(d.createTextNode(r.text().toString()));
            break;
        default:
            break;
        }
    }
    // The reader stops at its first error, so errors are checked once after the loop.
    if (r.hasError())
        throw ESolicitudInvalida(r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                     ? "el document s'acaba abans d'hora"
                                     : "el contingut no és XML vàlid");
    // Empty input and any other root are refused alike.
    if (d.documentElement().isNull() || d.documentElement().tagName() != kRaiz)
        throw ESolicitudInvalida("no és un document de sol·licitud");
    return TDocumentoSolicitud(d);
}

QByteArray TDocumentoSolicitud::AXml() const
{
    QByteArray salida;
    QXmlStreamWriter w(&salida);
    // No indentation is added, so a written file reads back with no extra blank text nodes.
    w.setAutoFormatting(false);
    w.writeStartDocument();
    Escribir(w, doc_.documentElement());
    w.writeEndDocument();
    return salida;
}

QString TDocumentoSolicitud::TextoCanonico() const
{
    QString s;
    Canonico(doc_.documentElement(), s);
    return s;
}

QString TDocumentoSolicitud::CalcularHash() const
{
    // Emptying `hash` first keeps the stored digest out of its own input; through the binding this
    // also creates `cabecera` and `hash` when they are missing.
    Getsolicitud().cabecera().Sethash(QString());
    TCrypto crypto;
    // UTF-8 keeps every character: an edit that only changes characters
    // outside Windows-1252 still changes the hash.
    return crypto.HashSHA256(TextoCanonico().toUtf8());
}

QString TDocumentoSolicitud::ActualizarHash() const
{
    QString h;
    // Any exception leaves an empty hash instead of stopping the save.
    try {
        h = CalcularHash();
    } catch (...) {
        h.clear();
    }
    Getsolicitud().cabecera().Sethash(h);
    return h;
}

TDocumentoSolicitud TDocumentoSolicitud::Clonar() const
{
    // A deep clone, because copies of a QDomDocument share the same nodes.
    return TDocumentoSolicitud(doc_.cloneNode(true).toDocument());
}

// ---------------------------------------------------------------------------
// File

namespace TFicheroSolicitud {

TDocumentoSolicitud Leer(const QString& ruta, QByteArray* huella)
{
    const QByteArray contenedor = LeerFicheroDatos(ruta);
    // The fingerprint is taken over the enciphered bytes as read, so it is comparable with Huella
    // and with what Escribir records.
    if (huella)
        *huella = HuellaDe(contenedor);
    QByteArray claro;
    try {
        TCrypto crypto;
        claro = crypto.DescifrarBytes(contenedor);
    } catch (const std::exception& e) {
        // Both failures get the same message, with the cause added in parentheses.
        throw ESolicitudInvalida(QStringLiteral("El fitxer %1 no és una sol·licitud vàlida (%2).")
                                     .arg(Nombre(ruta), QString::fromUtf8(e.what())).toStdString());
    }
    try {
        return TDocumentoSolicitud::DesdeXml(claro);
    } catch (const std::exception& e) {
        throw ESolicitudInvalida(QStringLiteral("El fitxer %1 no és una sol·licitud vàlida (%2).")
                                     .arg(Nombre(ruta), QString::fromUtf8(e.what())).toStdString());
    }
}

void Escribir(const TDocumentoSolicitud& documento, const QString& ruta, QByteArray* huella)
{
    TCrypto crypto;
    const QByteArray contenedor = crypto.CifrarBytes(documento.AXml());
    int error = 0;
    // The error code filled in by the write is turned into a readable reason by
    // MotivoEscrituraFichero.
    if (!EscribirFicheroAtomico(ruta, contenedor, TPermisosEscritura::Conservar, &error))
        throw ESolicitudInvalida(QStringLiteral("No s'ha pogut desar el fitxer %1: %2.")
                                     .arg(Nombre(ruta), MotivoEscrituraFichero(ruta, error)).toStdString());
    // The fingerprint is recorded only after the write succeeded.
    const QByteArray escrita = HuellaDe(contenedor);
    HuellasEscritas().insert(ClaveHuella(ruta), escrita);
    if (huella)
        *huella = escrita;
}

QByteArray Huella(const QString& ruta)
{
    struct stat st;
    // Only a path that does not exist gives an empty value. Other stat failures, and a link that
    // points nowhere, go on to the read.
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 && errno == ENOENT)
        return QByteArray();
    try {
        return HuellaDe(LeerFicheroDatos(ruta));
    } catch (const EFicheroDatos&) {
        // A one-byte value can never equal a 32-byte digest, so an unreadable file never matches a
        // recorded fingerprint.
        return QByteArrayLiteral("-");
    }
}

QByteArray HuellaEscrita(const QString& ruta)
{
    // Empty when this process has not written at that path.
    return HuellasEscritas().value(ClaveHuella(ruta));
}

TDocumentoSolicitud Nuevo()
{
    TDocumentoSolicitud d;
    // The setters create the header elements in this order, which fixes their order in a new file.
    TXMLCabeceraType c = d.Getsolicitud().cabecera();
    c.Setversionform(CodPrograma());
    c.Setversionproy(FechaVersion());
    c.Setversion(VersionAplicacion());
    c.Sethash(QString());
    c.Setestado(QString());
    c.SetcodigoDOLVA(QString());
    return d;
}

} // namespace TFicheroSolicitud
