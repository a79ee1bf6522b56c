/*
 * Writes a name as "/", its raw text and LF; a copy needs no table.
 */
#include "UNombre.h"

#include "UMemoriaPDF.h"

void TNombre::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir("/");
    salida.Escribir(Texto);
    salida.Escribir("\n");
}

std::unique_ptr<TObjetoPDF> TNombre::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TNombre>(Texto);
}
