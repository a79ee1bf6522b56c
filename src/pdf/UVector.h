#pragma once
// TVector: a PDF array. Owns its items.

#include "UListaObj.h"
#include "UObjetoPDF.h"

#include <string_view>

class TVector : public TObjetoPDF {
public:
    // Writes "[" LF, every item, "]" LF.
    void Imprimir(TSalidaPDF& salida) override;
    // An array holding a copy of every item, against the same table.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    // Moves every item of `otro`, in order, to the end of this array; `otro`
    // ends empty.
    void AnadirDe(TVector& otro);
    // Puts the items of `otro` in front of this array's own, both in their
    // order; `otro` ends empty.
    void AnteponerDe(TVector& otro);
    // For every item that is a reference to a dictionary, sets the key in
    // that dictionary to a fresh copy of `valor` (against `tabla`); other
    // items are skipped.
    void PonerEnHijos(std::string_view clave, const TObjetoPDF& valor, TTablaRefCru& tabla);

    TListaObj Elementos;
};
