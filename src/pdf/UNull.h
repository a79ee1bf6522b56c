#pragma once
// TNull: the null object.

#include "UObjetoPDF.h"

class TNull : public TObjetoPDF {
public:
    // Writes "null" LF.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
};
