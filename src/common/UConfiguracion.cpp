#include "UConfiguracion.h"

#include "UConstantes.h"
#include "UCrypto.h"

#include <QDomProcessingInstruction>
#include <QDomText>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

[[noreturn]] void Fallar(const QString& mensaje)
{
    throw std::runtime_error(mensaje.toStdString());
}

// Builds the DOM with a stream reader so that a value made only of blanks
// (a password, say) survives, which the DOM's own parser would drop. Blanks
// between elements are left out; comments and processing instructions too.
QDomDocument Analizar(const QByteArray& xml, const QString& ruta)
{
    QDomDocument d;
    QXmlStreamReader r(xml);
    QDomElement actual; // null while at the document level
    QString blancos;
    bool hayRaiz = false;
    auto error = [&](const QString& causa) {
        Fallar(QStringLiteral("The settings file \"%1\" cannot be read: %2 (line %3, column %4)")
                   .arg(ruta, causa).arg(r.lineNumber()).arg(r.columnNumber()));
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (actual.isNull() && hayRaiz)
                error(QStringLiteral("more than one root element"));
            hayRaiz = true;
            blancos.clear();
            QDomElement e = d.createElement(r.name().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (actual.isNull())
                d.appendChild(e);
            else
                actual.appendChild(e);
            actual = e;
            break;
        }
        case QXmlStreamReader::Characters:
            if (actual.isNull())
                break;
            if (r.isWhitespace())
                blancos += r.text();
            else
                actual.appendChild(d.createTextNode(r.text().toString()));
            break;
        case QXmlStreamReader::EndElement:
            if (!blancos.isEmpty() && actual.firstChildElement().isNull())
                actual.appendChild(d.createTextNode(blancos));
            blancos.clear();
            actual = actual.parentNode().toElement();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        error(r.errorString());
    if (!hayRaiz)
        error(QStringLiteral("no root element"));
    return d;
}

} // namespace

TXMLIniType Getini(QDomDocument& documento)
{
    QDomElement raiz = documento.documentElement();
    if (raiz.isNull()) {
        raiz = documento.createElement(QStringLiteral("ini"));
        documento.appendChild(raiz);
    } else if (raiz.tagName() != QLatin1String("ini")) {
        Fallar(QStringLiteral("The settings document has the root <%1> instead of <ini>").arg(raiz.tagName()));
    }
    return TXMLIniType(raiz);
}

bool ProxyActivo(const TXMLProxyType& proxy)
{
    return proxy.activo() == QLatin1String("si");
}

bool ModoHttps(const TXMLServletType& servlet)
{
    return servlet.modo() == QLatin1String("False");
}

QString TConfiguracion::RutaPorDefecto()
{
    return CarpetaPrograma() + QStringLiteral("conf.bd");
}

TConfiguracion::TConfiguracion(const QString& rutaBd)
    : ruta_(rutaBd)
{
    doc_ = Analizar(TCrypto().DescifrarDeFichero(ruta_), ruta_);
    Getini(doc_); // a foreign root fails here, not at the first access
}

QByteArray TConfiguracion::AXml() const
{
    // Qt writes UTF-8; the declaration must say so whatever it said when read.
    QDomDocument copia = doc_.cloneNode(true).toDocument();
    const QDomNode primero = copia.firstChild();
    const QDomProcessingInstruction declaracion = copia.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    if (primero.isProcessingInstruction() && primero.toProcessingInstruction().target() == QLatin1String("xml"))
        copia.replaceChild(declaracion, primero);
    else
        copia.insertBefore(declaracion, primero);
    return copia.toByteArray(2);
}

void TConfiguracion::Guardar()
{
    // The settings hold the proxy password: the file is readable and
    // writable by its owner only, whatever the umask and whatever the mode
    // of the file it replaces.
    const QByteArray cifrado = TCrypto().CifrarBytes(AXml());
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly))
        Fallar(QStringLiteral("Cannot create file \"%1\". %2").arg(ruta_, f.errorString()));
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        Fallar(QStringLiteral("Cannot protect file \"%1\". %2").arg(ruta_, f.errorString()));
    if (f.write(cifrado) != cifrado.size() || !f.commit())
        Fallar(QStringLiteral("Cannot write file \"%1\". %2").arg(ruta_, f.errorString()));
}
