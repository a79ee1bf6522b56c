/*
 * An unlinked reference refuses to be written; a copy keeps its number and generation, still
 * unlinked.
 */
#include "URefNoEn.h"

#include <stdexcept>

void TRefNoEn::Imprimir(TSalidaPDF&)
{
    throw std::runtime_error("Error: imprimiendo una referencia no enlazada.");
}

std::unique_ptr<TObjetoPDF> TRefNoEn::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TRefNoEn>(Numero, Generacion);
}
