#pragma once
// TReferencia: one cross-reference entry: an object's number, generation,
// file offset, in-use ("n") or free ("f") mark, and the object itself, which
// the entry owns.

#include "UObjetoPDF.h"

#include <cstdint>
#include <string>

class TReferencia : public TObjetoPDF {
public:
    TReferencia() = default;
    TReferencia(std::int64_t desplazamiento, std::int32_t numero, std::int32_t generacion, std::string tipo);

    // Writes the entry's 20-byte cross-reference line: offset (10 digits),
    // blank, generation (5 digits), blank, type, blank, LF.
    void Imprimir(TSalidaPDF& salida) override;
    // A new entry with the same offset, number, generation and type and no
    // object.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    // Records the output position as the entry's offset and writes
    // "N G obj" LF, the object, "endobj" LF.
    void EscribirObjeto(TSalidaPDF& salida);
    bool EsLibre() const { return Tipo == "f"; }
    // A deep copy of the entry's object against `tabla` (nullptr without one).
    std::unique_ptr<TObjetoPDF> CopiarObjeto(TTablaRefCru& tabla) const;
    // True for the entry that stands for every object that does not exist.
    bool EsInexistente() const;

    std::int64_t Desplazamiento = 0;
    std::int32_t Numero = 0;
    std::int32_t Generacion = 0;
    std::string Tipo;
    std::unique_ptr<TObjetoPDF> Objeto;
};

// The one entry that references to absent objects point at: object 0,
// generation 65535, free, without object. No table owns it, so it outlives
// every table and renumbering never touches it; it is written as "0 65535 R".
// It must never be changed.
TReferencia* EntradaInexistente();
