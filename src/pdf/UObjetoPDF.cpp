#include "UObjetoPDF.h"

#include <stdexcept>

namespace {
thread_local int NivelActual = 0;
}

void TObjetoPDF::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>&)
{
}

TNivelAnidamiento::TNivelAnidamiento()
{
    if (NivelActual >= ProfundidadMaximaPDF)
        throw std::runtime_error("Error: demasiados niveles de anidamiento en el objeto PDF.");
    ++NivelActual;
}

TNivelAnidamiento::~TNivelAnidamiento()
{
    --NivelActual;
}

void LiberarObjetos(std::vector<std::unique_ptr<TObjetoPDF>>& objetos) noexcept
{
    // Each object hands its children over before it is freed, so freeing it
    // never reaches further down.
    while (!objetos.empty()) {
        std::unique_ptr<TObjetoPDF> objeto = std::move(objetos.back());
        objetos.pop_back();
        if (objeto)
            objeto->SoltarHijos(objetos);
    }
}
