/*
 * Writes the value through FormatearNumeroPDF and LF; a copy keeps the same double and ignores the
 * table.
 */
#include "UNumero.h"

#include "UMemoriaPDF.h"
#include "UUtilPDF.h"

void TNumero::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir(FormatearNumeroPDF(Valor));
    salida.Escribir("\n");
}

std::unique_ptr<TObjetoPDF> TNumero::Copiar(TTablaRefCru&) const
{
    return std::make_unique<TNumero>(Valor);
}
