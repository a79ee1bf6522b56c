#include "UComApp.h"

#include "UEjecutar.h"
#include "UFicheroDatos.h"

#include <QFile>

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
    if (!d.setContent(QByteArray(kEsqueleto)))
        return nullptr;
    return std::make_unique<TDocumentoComApp>(d);
}

std::unique_ptr<TDocumentoComApp> LoadComApp(const QString& ruta)
{
    QByteArray bytes;
    try {
        bytes = LeerFicheroLimitado(ruta, kTamanoMaximoDocumento);
    } catch (const EFicheroDatos&) {
        return nullptr;
    }
    QDomDocument d;
    // From bytes the parser takes the encoding from the declaration.
    if (!d.setContent(bytes))
        return nullptr;
    if (d.documentElement().tagName() != QLatin1String("comApp"))
        return nullptr;
    return std::make_unique<TDocumentoComApp>(d);
}

QByteArray TextoComApp(const TXMLComAppType& raiz)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + XMLElemento(raiz.Elemento()).toUtf8();
}

bool SaveComApp(const TXMLComAppType& raiz, const QString& ruta)
{
    if (raiz.EsNulo() || ruta.isEmpty())
        return false;
    try {
        EscribirFicheroPrivado(ruta, TextoComApp(raiz));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
