#pragma once
// TBooleano: true or false.

#include "UObjetoPDF.h"

class TBooleano : public TObjetoPDF {
public:
    explicit TBooleano(bool valor = false) : Valor(valor) {}
    // Writes "true" LF or "false" LF.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    bool Valor;
};
