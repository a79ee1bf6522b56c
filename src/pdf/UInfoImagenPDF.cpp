/*
 * Records an image stream and reads its pixel size from the stream dictionary; writing and copying
 * raise.
 */
#include "UInfoImagenPDF.h"

#include "UFlujo.h"
#include "UNumero.h"

#include <cmath>
#include <stdexcept>

void TInfoImagenPDF::Imprimir(TSalidaPDF&)
{
    throw std::runtime_error("Error: imprimiendo un infoImagenPDF.");
}

std::unique_ptr<TObjetoPDF> TInfoImagenPDF::Copiar(TTablaRefCru&) const
{
    throw std::runtime_error("Error: copiar de TInfoImagenPDF prohibido.");
}

namespace {

std::int32_t Dimension(const TDiccionario& dic, const char* clave)
{
    const auto* n = Como<TNumero>(dic.Obtener(clave));
    if (!n)
        return -1;
    // Fractions are dropped, so 640.7 reads as 640; values outside 32 bits, or NaN, give -1.
    const double t = std::trunc(n->Valor);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return -1;
    return static_cast<std::int32_t>(t);
}

}  // namespace

void TInfoImagenPDF::LeerDimensiones()
{
    if (!Flujo)
        return;
    // TFlujo keeps its dictionary non-null, so only Flujo needs the check above.
    Ancho = Dimension(*Flujo->Diccionario, "Width");
    Alto = Dimension(*Flujo->Diccionario, "Height");
}
