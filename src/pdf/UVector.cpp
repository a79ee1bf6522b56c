/*
 * Operations on a PDF array that owns its items: printing, deep copying against a reference table,
 * and handing its children to a caller. It can also move all items of another array onto either
 * end of this one. Another operation writes one key into every dictionary the array refers to.
 */
#include "UVector.h"

#include "UDiccionario.h"
#include "UMemoriaPDF.h"
#include "URef.h"
#include "UReferencia.h"

void TVector::Imprimir(TSalidaPDF& salida)
{
    TNivelAnidamiento nivel;
    salida.Escribir("[\n");
    // Empty slots in the list are skipped, so they print nothing.
    for (std::size_t i = 0; i < Elementos.Cantidad(); ++i)
        if (TObjetoPDF* e = Elementos.Elemento(i))
            e->Imprimir(salida);
    salida.Escribir("]\n");
}

std::unique_ptr<TObjetoPDF> TVector::Copiar(TTablaRefCru& tabla) const
{
    TNivelAnidamiento nivel;
    auto copia = std::make_unique<TVector>();
    copia->Elementos = Elementos.Copiar(tabla);
    return copia;
}

void TVector::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    Elementos.SoltarEn(destino);
}

void TVector::AnadirDe(TVector& otro)
{
    // Moving an array into itself would read and grow the same list at once, so that call does
    // nothing.
    if (&otro == this)
        return;
    Elementos.Reservar(Elementos.Cantidad() + otro.Elementos.Cantidad());
    for (std::size_t i = 0; i < otro.Elementos.Cantidad(); ++i)
        Elementos.Anadir(otro.Elementos.Asignar(i, nullptr));
    otro.Elementos.Vaciar();
}

void TVector::AnteponerDe(TVector& otro)
{
    if (&otro == this)
        return;
    // A new list is built so that the items of `otro` come first without shifting this array's
    // items in place; it then replaces the old list.
    TListaObj nueva;
    nueva.Reservar(Elementos.Cantidad() + otro.Elementos.Cantidad());
    for (std::size_t i = 0; i < otro.Elementos.Cantidad(); ++i)
        nueva.Anadir(otro.Elementos.Asignar(i, nullptr));
    for (std::size_t i = 0; i < Elementos.Cantidad(); ++i)
        nueva.Anadir(Elementos.Asignar(i, nullptr));
    otro.Elementos.Vaciar();
    Elementos = std::move(nueva);
}

void TVector::PonerEnHijos(std::string_view clave, const TObjetoPDF& valor, TTablaRefCru& tabla)
{
    for (std::size_t i = 0; i < Elementos.Cantidad(); ++i) {
        const auto* ref = Como<TRef>(Elementos.Elemento(i));
        // Only references with a resolved entry are followed; other items and dangling references
        // are skipped.
        if (!ref || !ref->Entrada)
            continue;
        if (auto* dic = Como<TDiccionario>(ref->Entrada->Objeto.get()))
            dic->Poner(clave, valor.Copiar(tabla));
    }
}
