#pragma once
// TNombre: a PDF name. Texto is the name without its leading "/", as read
// (#-escapes are not decoded).

#include "UObjetoPDF.h"

#include <string>

class TNombre : public TObjetoPDF {
public:
    explicit TNombre(std::string texto = {}) : Texto(std::move(texto)) {}
    // Writes "/", the text, LF.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    std::string Texto;
};
