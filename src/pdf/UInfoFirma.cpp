/*
 * Describes a signature slot by reading decoded text entries from its dictionary. The constructor
 * reads /Nombre at once, so a slot without a usable name is never built.
 */
#include "UInfoFirma.h"

#include "UCadena.h"
#include "UDiccionario.h"
#include "UUtilPDF.h"

#include <stdexcept>

TInfoFirma::TInfoFirma(TDiccionario* diccionario, TReferencia* entrada)
    : Diccionario(diccionario), Entrada(entrada)
{
    // With a null dictionary LeerTexto answers empty, so construction raises the empty-name error.
    Nombre = LeerNombre();
    if (Nombre.empty())
        throw std::runtime_error("Error en nombre de la firma. El nombre es vacio.");
}

void TInfoFirma::Imprimir(TSalidaPDF&)
{
    throw std::runtime_error("Imprimir de TInfoFirma prohibido.");
}

std::unique_ptr<TObjetoPDF> TInfoFirma::Copiar(TTablaRefCru&) const
{
    throw std::runtime_error("Copiar de TInfoFirma prohibido.");
}

namespace {

std::string LeerTexto(const TDiccionario* dic, const char* clave, const char* error)
{
    const TObjetoPDF* valor = dic ? dic->Obtener(clave) : nullptr;
    // An absent key yields empty text, but a present value of the wrong type raises, so the two
    // cases stay apart.
    if (!valor)
        return {};
    const auto* cadena = Como<TCadena>(valor);
    if (!cadena)
        throw std::runtime_error(error);
    return DecodificarCadenaPDF(cadena->Texto);
}

}  // namespace

std::string TInfoFirma::LeerNombre() const
{
    return LeerTexto(Diccionario, "Nombre", "Error en nombre de firma.");
}

std::string TInfoFirma::LeerContenido() const
{
    return LeerTexto(Diccionario, "Contenido", "Error en contenido de firma.");
}
