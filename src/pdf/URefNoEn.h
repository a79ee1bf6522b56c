#pragma once
// TRefNoEn: a reference not yet linked to an entry. It exists only while a
// file is read (the newest trailer is read before the table is complete) and
// cannot be written.

#include "UObjetoPDF.h"

#include <cstdint>

class TRefNoEn : public TObjetoPDF {
public:
    TRefNoEn(std::int32_t numero, std::int32_t generacion) : Numero(numero), Generacion(generacion) {}

    // Raises "Error: imprimiendo una referencia no enlazada."
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    std::int32_t Numero;
    std::int32_t Generacion;
};
