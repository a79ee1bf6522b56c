/*
 * Builds windows on shared, immutable byte blocks, refusing any window that overruns its block;
 * Vista returns a window without copying it.
 */
#include "UMemoriaPDF.h"

#include <stdexcept>

TDatosPDF::TDatosPDF(std::string bytes)
    : Bloque(std::make_shared<const std::string>(std::move(bytes)))
{
    Longitud = Bloque->size();
}

TDatosPDF::TDatosPDF(std::shared_ptr<const std::string> bloque, std::size_t inicio, std::size_t longitud)
    : Bloque(std::move(bloque)), Inicio(inicio), Longitud(longitud)
{
    const std::size_t total = Bloque ? Bloque->size() : 0;
    // Subtracting avoids overflow in inicio + longitud: with a block of 10, inicio 8 and longitud
    // 3, the check is 3 > 2 and it throws.
    if (Inicio > total || Longitud > total - Inicio)
        throw std::out_of_range("Ventana de datos fuera del bloque.");
}

std::string_view TDatosPDF::Vista() const
{
    if (!Bloque)
        return {};
    return std::string_view(*Bloque).substr(Inicio, Longitud);
}
