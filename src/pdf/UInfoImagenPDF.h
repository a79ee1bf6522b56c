#pragma once
// TInfoImagenPDF: one image stream of a document, named "im" and its place
// in the document's image collection. It points into the document's objects
// and owns none of them; it cannot be written or copied.

#include "UObjetoPDF.h"

#include <cstdint>
#include <string>

class TFlujo;
class TReferencia;

class TInfoImagenPDF : public TObjetoPDF {
public:
    TInfoImagenPDF(TFlujo* flujo, TReferencia* entrada) : Flujo(flujo), Entrada(entrada) {}

    // Raises "Error: imprimiendo un infoImagenPDF."
    void Imprimir(TSalidaPDF& salida) override;
    // Raises "Error: copiar de TInfoImagenPDF prohibido."
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    // Ancho and Alto from /Width and /Height when they are numbers within
    // 32 bits; otherwise they stay -1.
    void LeerDimensiones();

    std::string Nombre;
    std::int32_t Ancho = -1;
    std::int32_t Alto = -1;
    TFlujo* Flujo;
    TReferencia* Entrada;
};
