/*
 * Writes the stored text unchanged, then LF; Copiar makes a new object with the same text.
 */
#include "UCadena.h"

#include "UMemoriaPDF.h"

void TCadena::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir(Texto);
    salida.Escribir("\n");
}

std::unique_ptr<TObjetoPDF> TCadena::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TCadena>(Texto);
}
