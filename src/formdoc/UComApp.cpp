/*
 * Creates, reads and writes the command document. NewComApp parses a fixed skeleton that holds
 * only the comApp root. LoadComApp reads a file under the shared size rule, parses it and checks
 * its root, reporting each failure through the optional motivo. SaveComApp serialises a root
 * binding with TextoComApp and writes it through the private-file writer.
 */
#include "UComApp.h"

#include "UEjecutar.h"
#include "UFicheroDatos.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

const char kEsqueleto[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<comApp>\r\n"
    "</comApp>";

} // namespace

std::unique_ptr<TDocumentoComApp> NewComApp()
{
    QDomDocument d;
    // If the skeleton fails to parse, the result is null rather than a document without a root.
    if (!d.setContent(QByteArray(kEsqueleto)))
        return nullptr;
    return std::make_unique<TDocumentoComApp>(d);
}

std::unique_ptr<TDocumentoComApp> LoadComApp(const QString& ruta, QString* motivo)
{
    const QString nombre = QFileInfo(ruta).fileName();
    // Stores the reason only when the caller asked for it, and always yields null.
    const auto fallo = [motivo](const QString& texto) -> std::unique_ptr<TDocumentoComApp> {
        if (motivo)
            *motivo = texto;
        return nullptr;
    };
    // Built once; three read-failure cases share one message, and the fourth reports a file that
    // is too large.
    static const TReglaFichero regla{
        kTamanoMaximoDocumento,
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: %2."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: %2."),
        QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: %2."),
        QString::fromUtf8("El fitxer «%1» és massa gran (més %2)."),
    };
    QByteArray bytes;
    try {
        bytes = LeerFicheroRegular(ruta, regla);
    } catch (const EFicheroDatos& e) {
        return fallo(e.Texto());
    }
    QDomDocument d;
    // From bytes the parser takes the encoding from the declaration.
    int linea = 0, columna = 0;
    // When parsing fails, the parser fills in the line and column quoted in the reason.
    if (!d.setContent(bytes, nullptr, &linea, &columna))
        return fallo(QString::fromUtf8("El fitxer «%1» no és un document XML vàlid (línia %2, columna %3).")
                         .arg(nombre)
                         .arg(linea)
                         .arg(columna));
    if (d.documentElement().tagName() != QLatin1String("comApp"))
        return fallo(QString::fromUtf8("El fitxer «%1» no és un document de comunicació.").arg(nombre));
    return std::make_unique<TDocumentoComApp>(d);
}

QByteArray TextoComApp(const TXMLComAppType& raiz)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + XMLElemento(raiz.Elemento()).toUtf8();
}

bool SaveComApp(const TXMLComAppType& raiz, const QString& ruta)
{
    // A null binding or an empty path fails before anything is written.
    if (raiz.EsNulo() || ruta.isEmpty())
        return false;
    try {
        EscribirFicheroPrivado(ruta, TextoComApp(raiz));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
