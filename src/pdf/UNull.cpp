/*
 * Writes null; a copy is a fresh TNull and ignores the table.
 */
#include "UNull.h"

#include "UMemoriaPDF.h"

void TNull::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir("null\n");
}

std::unique_ptr<TObjetoPDF> TNull::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TNull>();
}
