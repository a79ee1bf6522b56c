#pragma once
// TNumero: a PDF number (integer or real) held as a double.

#include "UObjetoPDF.h"

class TNumero : public TObjetoPDF {
public:
    explicit TNumero(double valor = 0) : Valor(valor) {}
    // Writes FormatearNumeroPDF of the value, LF; a value that is not finite
    // raises "Numero no valido para PDF."
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    double Valor;
};
