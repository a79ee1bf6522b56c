#include "UCheckXml.h"

#include <stdexcept>

namespace checkxml {

TXMLCheckConfigType GetCheckConfig(QDomDocument& documento)
{
    return TXMLCheckConfigType(RaizDocumento(documento, QStringLiteral("CheckConfig")));
}

QDomDocument NuevoCheckConfig()
{
    QDomDocument d;
    if (!d.setContent(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig>\n</CheckConfig>\n")))
        throw std::runtime_error("CheckConfig");
    return d;
}

} // namespace checkxml
