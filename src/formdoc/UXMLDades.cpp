#include "UXMLDades.h"

#include "UEscrituraAtomica.h"
#include "UMotivoFichero.h"

#include <stdexcept>

namespace {

const char kEsqueleto[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<dades>\r\n"
    "</dades>";

} // namespace

TXMLDadesType Getdades(QDomDocument& documento)
{
    return TXMLDadesType(RaizDocumento(documento, QStringLiteral("dades")));
}

TDocumentoDades::TDocumentoDades()
{
    if (!doc_.setContent(QByteArray(kEsqueleto)))
        throw std::runtime_error("No s'ha pogut crear el document de dades.");
}

QString TDocumentoDades::TextoXML() const
{
    return doc_.toString(2);
}

QByteArray TDocumentoDades::AXml() const
{
    return TextoXML().toUtf8();
}

void TDocumentoDades::Guardar(const QString& ruta) const
{
    const QByteArray bytes = AXml();
    // The company's data in clear: owner-only before a byte is written
    // (the replaced file's permissions are not carried over).
    int error = 0;
    if (!EscribirFicheroAtomico(ruta, bytes, TPermisosEscritura::Privado, &error))
        throw std::runtime_error(ErrorEscrituraFichero(ruta, error).toStdString());
}
