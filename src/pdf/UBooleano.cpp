/*
 * Writes a boolean as its keyword; Copiar makes a new object with the same value.
 */
#include "UBooleano.h"

#include "UMemoriaPDF.h"

void TBooleano::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir(Valor ? "true\n" : "false\n");
}

std::unique_ptr<TObjetoPDF> TBooleano::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TBooleano>(Valor);
}
