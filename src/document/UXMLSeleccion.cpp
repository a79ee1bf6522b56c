/*
 * Loads a selection-list document into a DOM and gives typed, read-only views of its elements.
 * Each view wraps one element. Hijo, Texto and Hijos accept a null element, so a missing part
 * reads as an empty text or an empty list instead of failing. Cargar picks the decoding from the
 * XML declaration, parses, and checks that the root is `form`.
 */
#include "UXMLSeleccion.h"

#include "UCp1252.h"

#include <QRegularExpression>

#include <stdexcept>

QDomElement TXMLNodoSeleccion::Hijo(const QString& hijo) const
{
    // A null element gives a null child, whose text() is empty, so chained getters go on without
    // failing.
    return e_.isNull() ? QDomElement() : e_.firstChildElement(hijo);
}

QString TXMLNodoSeleccion::Texto(const QString& hijo) const
{
    return Hijo(hijo).text();
}

QList<QDomElement> TXMLNodoSeleccion::Hijos(const QString& hijo) const
{
    QList<QDomElement> r;
    if (e_.isNull())
        return r;
    // Only siblings with that tag are visited; other elements in between are skipped.
    for (QDomElement e = e_.firstChildElement(hijo); !e.isNull(); e = e.nextSiblingElement(hijo))
        r.append(e);
    return r;
}

QList<TXMLColumnaType> TXMLColumnasType::Columnas() const
{
    QList<TXMLColumnaType> r;
    for (const QDomElement& e : Hijos(QStringLiteral("columna")))
        r.append(TXMLColumnaType(e));
    return r;
}

QStringList TXMLFilaType::Celdas() const
{
    QStringList r;
    for (const QDomElement& e : Hijos(QStringLiteral("col")))
        r.append(e.text());
    return r;
}

QList<TXMLFilaType> TXMLDatosType::Filas() const
{
    QList<TXMLFilaType> r;
    for (const QDomElement& e : Hijos(QStringLiteral("fila")))
        r.append(TXMLFilaType(e));
    return r;
}

namespace {

// The encoding named by the XML declaration, lower case; empty for none.
QString CodificacionDeclarada(const QByteArray& xml)
{
    // The declaration is only seen at the very first byte; anything before `<?xml`, such as a
    // byte-order mark, means no declared encoding.
    if (!xml.startsWith("<?xml"))
        return QString();
    const qsizetype fin = xml.indexOf("?>");
    if (fin < 0)
        return QString();
    // Only the text before "?>" is searched. Either quote style matches, and encoding='CP1252'
    // yields "cp1252".
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(xml.left(fin)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace

void TDocumentoSeleccion::Cargar(const QByteArray& xml)
{
    const QString codificacion = CodificacionDeclarada(xml);
    QString error;
    int linea = 0;
    int columna = 0;
    bool bien = false;
    if (codificacion == QLatin1String("windows-1252") || codificacion == QLatin1String("cp1252")
        || codificacion == QLatin1String("iso-8859-1") || codificacion == QLatin1String("latin1")
        || codificacion == QLatin1String("iso8859-1")) {
        // Read as text: the declaration no longer applies.
        QString texto = DeCp1252(xml);
        // Windows-1252 keeps ASCII as it is, so "?>" is found here just as it was in the bytes;
        // `<?xml version="1.0" encoding="cp1252"?><form>` is left starting at `<form>`.
        const qsizetype fin = texto.indexOf(QLatin1String("?>"));
        texto.remove(0, fin + 2);
        bien = doc_.setContent(texto, &error, &linea, &columna);
    } else {
        // Any other encoding, declared or not, is left to QDomDocument to decode from the bytes.
        bien = doc_.setContent(xml, &error, &linea, &columna);
    }
    if (!bien)
        throw std::runtime_error(QStringLiteral("Document XML incorrecte (l\u00EDnia %1, columna %2): %3")
                                     .arg(linea)
                                     .arg(columna)
                                     .arg(error)
                                     .toStdString());
    // A well-formed document with any other root is refused too.
    if (doc_.documentElement().tagName() != QLatin1String("form"))
        throw std::runtime_error(QString::fromUtf8("El document no \u00E9s una llista de selecci\u00F3.").toStdString());
}
