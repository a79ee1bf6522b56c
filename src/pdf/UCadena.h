#pragma once
// TCadena: a PDF string exactly as read, delimiters and escapes included:
// "(" ... ")" for a literal string, "<" ... ">" for a hexadecimal one.
// DecodificarCadenaPDF (UUtilPDF.h) gives the text of a literal string.

#include "UObjetoPDF.h"

#include <string>

class TCadena : public TObjetoPDF {
public:
    explicit TCadena(std::string texto = {}) : Texto(std::move(texto)) {}
    // Writes the text, LF.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    std::string Texto;
};
