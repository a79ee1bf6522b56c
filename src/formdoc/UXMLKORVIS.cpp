/*
 * Reads a KORVIS text into pages, an instance and attachments, and writes it back as a
 * fixed-layout CR LF text encoded as windows-1252. Cargar parses xmlInicial_ with QDom and
 * serialises each korvi and attachment element again. It hands that text to TDocumento::Analizar
 * or TAnexo::Analizar, which keep the text and pick out the name, label, format and data. TextoXML
 * then rebuilds the whole text by concatenating these stored strings, not from a DOM.
 * TextoGuardado turns that text into bytes with ACp1252Xml and can base64-encode or compress them,
 * and guardar writes the result atomically.
 */
#include "UXMLKORVIS.h"

#include "UBase64.h"
#include "UCp1252.h"
#include "UEscrituraAtomica.h"
#include "UMotivoFichero.h"
#include "UUtilidades.h"

#include <QDomDocument>
#include <QDomElement>

#include "UXMLEnlace.h"

#include <stdexcept>

namespace {

// The Analizar functions look for this exact text to decide whether to prepend it before parsing.
const QString kDeclaracion = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
const QString kFinLinea = QStringLiteral("\r\n");

[[noreturn]] void Lanzar(const QString& mensaje)
{
    throw std::runtime_error(mensaje.toStdString());
}

QDomDocument AnalizarXml(const QString& texto)
{
    QDomDocument d;
    QString error;
    // The parser fills the error text, line and column only when it fails; they go into the thrown
    // message.
    int linea = 0;
    int columna = 0;
    // From a text the parser ignores the declared encoding: the text is
    // already decoded.
    if (!d.setContent(texto, &error, &linea, &columna))
        Lanzar(QStringLiteral("Error al abrir el XML del proceso: %1 (línia %2, columna %3)")
                   .arg(error)
                   .arg(linea)
                   .arg(columna));
    return d;
}

// The text of the element's first child when that child is text; empty
// otherwise (also for a missing element).
QString TextoNodo(const QDomElement& e)
{
    if (e.isNull())
        return QString();
    const QDomNode primero = e.firstChild();
    if (primero.isNull() || !primero.isText())
        return QString();
    return primero.toText().data();
}

} // namespace

QByteArray ACp1252Xml(const QString& texto)
{
    // ACp1252 gives one byte per character (a surrogate pair is one
    // character) and "?" for those the code page lacks.
    const QByteArray base = ACp1252(texto);
    QByteArray r;
    r.reserve(base.size());
    qsizetype j = 0;
    // i walks UTF-16 units of the text and j walks bytes of base. A surrogate pair advances i by 2
    // but j by 1, because ACp1252 gave the pair one byte.
    for (qsizetype i = 0; i < texto.size() && j < base.size(); ++j) {
        const QChar c = texto.at(i);
        char32_t punto = c.unicode();
        qsizetype largo = 1;
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            punto = QChar::surrogateToUcs4(c, texto.at(i + 1));
            largo = 2;
        }
        const char b = base.at(j);
        // A '?' byte means either a real '?' or a character the code page lacks, so it is replaced
        // only when the source was not '?'. For example, U+1F600 arrives as a pair, gives '?' and
        // becomes "&#x1F600;". A lone surrogate stays "?", because it has no valid character
        // reference.
        if (b == '?' && punto != U'?' && !QChar::isSurrogate(punto))
            r += "&#x" + QByteArray::number(quint32(punto), 16).toUpper() + ';';
        else
            r += b;
        i += largo;
    }
    return r;
}

// --- TDocumento --------------------------------------------------------------

TDocumento TDocumento::Analizar(const QString& xml)
{
    TDocumento doc;
    QDomDocument d;
    // With the declaration present, the text is parsed as it is and the declaration is cut from
    // the stored copy. Otherwise the declaration is put in front only for parsing, so the parser
    // reads the text as windows-1252.
    if (xml.contains(kDeclaracion)) {
        d = AnalizarXml(xml);
        doc.xml_ = QString(xml).remove(kDeclaracion);
    } else {
        d = AnalizarXml(kDeclaracion + xml);
        doc.xml_ = xml;
    }
    QDomElement raiz = d.documentElement();
    QDomElement korvi;
    // For a korvis root the stored text becomes its first korvi, serialised again; with no korvi
    // the whole input stays stored. Any other root keeps the text, but the name and label stay
    // empty.
    if (raiz.tagName() == QLatin1String("korvis")) {
        korvi = raiz.firstChildElement(QStringLiteral("korvi"));
        if (!korvi.isNull())
            doc.xml_ = XMLElemento(korvi);
    } else if (raiz.tagName() == QLatin1String("korvi")) {
        korvi = raiz;
    }
    if (!korvi.isNull()) {
        doc.nombre_ = TextoNodo(korvi.firstChildElement(QStringLiteral("name")));
        doc.etiqueta_ = TextoNodo(korvi.firstChildElement(QStringLiteral("label")));
    }
    return doc;
}

QString TDocumento::TextoXML() const
{
    return kFinLinea + xml_ + kFinLinea;
}

// --- TAnexo ------------------------------------------------------------------

TAnexo TAnexo::Analizar(const QString& xml)
{
    TAnexo a;
    QDomDocument d;
    if (xml.contains(kDeclaracion)) {
        d = AnalizarXml(xml);
        a.xml_ = QString(xml).remove(kDeclaracion);
    } else {
        d = AnalizarXml(kDeclaracion + xml);
        a.xml_ = xml;
    }
    const QDomElement raiz = d.documentElement();
    QDomElement e;
    // For any other root, e stays null and its lookups give null elements. The name and data then
    // come out empty, and the format comes out as 3 because "" is not "B64".
    if (raiz.tagName() == QLatin1String("attachment"))
        e = raiz;
    a.nombre_ = TextoNodo(e.firstChildElement(QStringLiteral("name")));
    const QString formato = TextoNodo(e.firstChildElement(QStringLiteral("format")));
    // For example, "b64" upper-cases to "B64" and gives format 1, while "ZLIB_B64" or any other
    // text gives 3.
    a.formato_ = formato.toUpper() == QLatin1String("B64") ? FormatoB64 : FormatoZlibB64;
    a.datos_ = TextoNodo(e.firstChildElement(QStringLiteral("data")));
    return a;
}

std::unique_ptr<QBuffer> TAnexo::Contenido() const
{
    if (datos_.isEmpty())
        return nullptr;
    if (formato_ == FormatoB64) {
        auto b = std::make_unique<QBuffer>();
        B64AStream(datos_, *b);
        return b;
    }
    if (formato_ == FormatoZlibB64) {
        std::unique_ptr<QBuffer> b = DescomprimirB64(datos_);
        // The buffer is rewound so that reading starts at the first decoded byte.
        b->seek(0);
        return b;
    }
    // An unknown format gives an open, empty buffer rather than null, so null keeps meaning "no
    // data".
    auto b = std::make_unique<QBuffer>();
    b->open(QIODevice::ReadWrite);
    return b;
}

// --- TXMLKORVIS --------------------------------------------------------------

QString TXMLKORVIS::XMLInicialVacio()
{
    return kDeclaracion + QStringLiteral("<korvis></korvis>");
}

// The empty document goes through the same parse as a read one, so it also starts from a valid
// korvis root.
TXMLKORVIS::TXMLKORVIS() : TXMLKORVIS(XMLInicialVacio()) {}

TXMLKORVIS::TXMLKORVIS(const QString& xmlInicial) : xmlInicial_(xmlInicial)
{
    Cargar();
}

void TXMLKORVIS::Cargar()
{
    // Cargar rebuilds all three collections from xmlInicial_, so earlier contents are dropped
    // first.
    documentos_.clear();
    anexos_.clear();
    instancia_.reset();
    const QDomDocument d = AnalizarXml(xmlInicial_);
    const QDomElement raiz = d.documentElement();
    if (raiz.tagName() != QLatin1String("korvis"))
        Lanzar(QStringLiteral("El XML no se corresponde con un XML KORVIS."));
    for (QDomElement k = raiz.firstChildElement(QStringLiteral("korvi")); !k.isNull();
         k = k.nextSiblingElement(QStringLiteral("korvi")))
        AnadirDocumento(XMLElemento(k));
    // Only the first instance element is kept.
    const QDomElement instancia = raiz.firstChildElement(QStringLiteral("instance"));
    if (!instancia.isNull())
        instancia_ = std::make_unique<TInstancia>(XMLElemento(instancia));
    // Attachments from every attachments list are gathered in document order into one sequence.
    for (QDomElement lista = raiz.firstChildElement(QStringLiteral("attachments")); !lista.isNull();
         lista = lista.nextSiblingElement(QStringLiteral("attachments")))
        for (QDomElement a = lista.firstChildElement(QStringLiteral("attachment")); !a.isNull();
             a = a.nextSiblingElement(QStringLiteral("attachment")))
            anexos_.push_back(std::make_unique<TAnexo>(TAnexo::Analizar(XMLElemento(a))));
}

void TXMLKORVIS::AnadirDocumento(const QString& xml)
{
    documentos_.push_back(std::make_unique<TDocumento>(TDocumento::Analizar(xml)));
}

const TDocumento* TXMLKORVIS::DocumentoN(int indice) const
{
    if (indice < 0 || indice >= NumDocumentos())
        return nullptr;
    // The elements are unique_ptr, so the returned address does not move when later pages are
    // appended.
    return documentos_[size_t(indice)].get();
}

QString TXMLKORVIS::XMLDocumento(int indice) const
{
    const TDocumento* d = DocumentoN(indice);
    return d ? d->TextoXML() : QString();
}

void TXMLKORVIS::AnadirAnexo(const QString& nombre, const QString& datos, quint8 formato)
{
    anexos_.push_back(std::make_unique<TAnexo>(nombre, datos, formato));
}

const TAnexo* TXMLKORVIS::AnexoN(int indice) const
{
    if (indice < 0 || indice >= NumAnexos())
        return nullptr;
    return anexos_[size_t(indice)].get();
}

std::unique_ptr<QBuffer> TXMLKORVIS::ContenidoAnexo(int indice) const
{
    const TAnexo* a = AnexoN(indice);
    return a ? a->Contenido() : nullptr;
}

QString TXMLKORVIS::TextoXML() const
{
    const QString& fl = kFinLinea;
    const QString tab = QStringLiteral("\t");
    const QString tab2 = QStringLiteral("\t\t");
    QString s;
    s += kDeclaracion + fl;
    s += QStringLiteral("<korvis>") + fl;
    // Each page contributes CR LF, its XML and CR LF, so every page starts after an empty line.
    for (const auto& d : documentos_)
        s += d->TextoXML();
    s += QStringLiteral("<procedure></procedure>") + fl;
    s += QStringLiteral("<workflow>") + fl + QStringLiteral("</workflow>") + fl;
    s += QStringLiteral("<instance>") + fl + QStringLiteral("</instance>") + fl;
    s += QStringLiteral("<attachments>") + fl;
    for (const auto& a : anexos_) {
        s += tab + QStringLiteral("<attachment>") + fl;
        s += tab2 + QStringLiteral("<name>") + EscaparXML(a->Nombre()) + QStringLiteral("</name>") + fl;
        // A format other than 1 or 3 writes no format element, and reading the text back then
        // yields format 3.
        if (a->Formato() == FormatoB64)
            s += tab2 + QStringLiteral("<format>B64</format>") + fl;
        else if (a->Formato() == FormatoZlibB64)
            s += tab2 + QStringLiteral("<format>ZLIB_B64</format>") + fl;
        s += tab2 + QStringLiteral("<data>") + a->Datos() + QStringLiteral("</data>") + fl;
        s += tab + QStringLiteral("</attachment>") + fl;
    }
    s += QStringLiteral("</attachments>") + fl;
    s += QStringLiteral("<security>") + fl;
    s += QStringLiteral(" <signatures>") + fl;
    s += QStringLiteral(" </signatures>") + fl;
    s += QStringLiteral("</security>") + fl;
    s += QStringLiteral("</korvis>") + fl;
    return s;
}

QByteArray TXMLKORVIS::TextoGuardado(int tipo) const
{
    switch (tipo) {
    case GuardadoTexto:
        return ACp1252Xml(TextoXML());
    case GuardadoB64:
        // Base64 output is ASCII only, so toLatin1 loses nothing.
        return CadenaAB64(ACp1252Xml(TextoXML())).toLatin1();
    case GuardadoZlib:
        return ComprimirCadena(ACp1252Xml(TextoXML()));
    case GuardadoZlibB64:
        return ComprimirCadenaB64(ACp1252Xml(TextoXML())).toLatin1();
    default:
        return QByteArray();
    }
}

void TXMLKORVIS::guardar(const QString& ruta, int tipo) const
{
    // An empty path falls back to RutaGuardado, and the call throws only when both are empty.
    const QString destino = ruta.isEmpty() ? RutaGuardado : ruta;
    if (destino.isEmpty())
        Lanzar(QStringLiteral("guardar:debe indicar una ruta"));
    const QByteArray bytes = TextoGuardado(tipo);
    int error = 0;
    // The error code filled by the write goes into the message of the exception.
    if (!EscribirFicheroAtomico(destino, bytes, TPermisosEscritura::Conservar, &error))
        Lanzar(ErrorEscrituraFichero(destino, error));
}
