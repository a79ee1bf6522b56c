/*
 * Prints a reference from its entry's current numbers; a copy links to the matching entry of the
 * target table.
 */
#include "URef.h"

#include "UMemoriaPDF.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"

#include <string>

TRef::TRef(TReferencia* entrada)
    : Entrada(entrada ? entrada : EntradaInexistente())
{
}

void TRef::Imprimir(TSalidaPDF& salida)
{
    // Counting this lets TPDF::Imprimir fail any write that holds an absent reference.
    if (Entrada->EsInexistente())
        ++salida.ReferenciasAusentes;
    salida.Escribir(std::to_string(Entrada->Numero) + ' ' + std::to_string(Entrada->Generacion) + " R\n");
}

std::unique_ptr<TObjetoPDF> TRef::Copiar(TTablaRefCru& tabla) const
{
    if (Entrada->EsInexistente())
        return std::make_unique<TRef>(Entrada);
    return std::make_unique<TRef>(tabla.EntradaParaReferencia(Entrada->Numero, Entrada->Generacion));
}
