#pragma once
// TTrailer: the trailer dictionary and the offset of the cross-reference
// section (the number after "startxref").

#include "UDiccionario.h"
#include "UObjetoPDF.h"

#include <cstdint>

class TTrailer : public TObjetoPDF {
public:
    // Takes the dictionary over (a new empty one when null); offset 0.
    explicit TTrailer(std::unique_ptr<TDiccionario> diccionario);

    // Writes "trailer" LF, the dictionary, "startxref" LF, the offset LF,
    // "%%EOF" LF.
    void Imprimir(TSalidaPDF& salida) override;
    // A trailer with the dictionary's copy against `tabla` and the same offset.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    std::unique_ptr<TDiccionario> Diccionario;  // never null
    std::int64_t Desplazamiento = 0;
};
