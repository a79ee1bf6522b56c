#pragma once
// TRef: a reference linked to a cross-reference entry, which it does not
// own. It prints the entry's number and generation at the moment of writing,
// so renumbering the table renumbers every reference.

#include "UObjetoPDF.h"

class TReferencia;

class TRef : public TObjetoPDF {
public:
    // A null entry stands for the entry of absent objects.
    explicit TRef(TReferencia* entrada);

    // Writes "N G R" LF with the entry's current number and generation; a
    // reference to the entry of absent objects ("0 65535 R") is counted in
    // the output's ReferenciasAusentes.
    void Imprimir(TSalidaPDF& salida) override;
    // A reference to the entry of `tabla` that has this entry's number and
    // generation; to the entry of absent objects when there is none.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    TReferencia* Entrada;  // never null
};
