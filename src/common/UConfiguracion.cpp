#include "UConfiguracion.h"

#include "UConstantes.h"
#include "UCrypto.h"
#include "UEscrituraAtomica.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QDir>
#include <QDomProcessingInstruction>
#include <QDomText>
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
        Fallar(QString::fromUtf8("No s'ha pogut llegir el fitxer de configuració «%1»: %2 (línia %3, columna %4).")
                   .arg(QDir::toNativeSeparators(ruta), causa)
                   .arg(r.lineNumber())
                   .arg(r.columnNumber()));
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (actual.isNull() && hayRaiz)
                error(QString::fromUtf8("té més d'un element arrel"));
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
    // The reader's own text is English: the reason is told in the program's
    // words.
    if (r.hasError())
        error(r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                  ? QString::fromUtf8("el document s'acaba abans d'hora; el fitxer és incomplet o malmès")
                  : QString::fromUtf8("el contingut no és un document XML vàlid; el fitxer és malmès"));
    if (!hayRaiz)
        error(QString::fromUtf8("no conté cap document"));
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
        Fallar(QString::fromUtf8("El document de configuració té l'arrel <%1> en lloc de <ini>.").arg(raiz.tagName()));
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
    QByteArray xml;
    try {
        xml = TCrypto().DescifrarDeFichero(ruta_, ReglaLecturaFichero(kTamanoMaximoConfiguracion));
    } catch (const std::runtime_error& e) {
        // A file that cannot be opened is already told in Catalan with its
        // path; the container's own text for a file too short is not.
        if (QString::fromUtf8(e.what()) != QLatin1String("Stream read error"))
            throw;
        Fallar(QString::fromUtf8("No s'ha pogut llegir el fitxer de configuració «%1»: és massa curt; el fitxer és "
                                 "incomplet o malmès.")
                   .arg(QDir::toNativeSeparators(ruta_)));
    }
    doc_ = Analizar(xml, ruta_);
    // A foreign root fails here, not at the first access.
    const QDomElement raiz = doc_.documentElement();
    if (raiz.tagName() != QLatin1String("ini"))
        Fallar(QString::fromUtf8("El fitxer de configuració «%1» no és vàlid: el document té l'arrel <%2> en lloc de <ini>.")
                   .arg(QDir::toNativeSeparators(ruta_), raiz.tagName()));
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
    int error = 0;
    if (!EscribirFicheroAtomico(ruta_, cifrado, TPermisosEscritura::Privado, &error))
        Fallar(ErrorEscrituraFichero(ruta_, error));
}
