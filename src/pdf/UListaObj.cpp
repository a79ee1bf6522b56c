/*
 * Owns a vector of PDF objects and routes every freeing of owned objects through LiberarObjetos,
 * only after the objects have left Items, so the list is consistent while freeing runs. Methods
 * that cannot store or keep an object return it to the caller.
 */
#include "UListaObj.h"

TListaObj::~TListaObj()
{
    Vaciar();
}

TListaObj::TListaObj(TListaObj&& otra) noexcept
    : Items(std::move(otra.Items))
{
    // A moved-from vector is only in a valid but unspecified state; clearing it makes sure the
    // source is empty.
    otra.Items.clear();
}

TListaObj& TListaObj::operator=(TListaObj&& otra) noexcept
{
    if (this != &otra) {
        Vaciar();
        Items = std::move(otra.Items);
        otra.Items.clear();
    }
    return *this;
}

void TListaObj::Anadir(std::unique_ptr<TObjetoPDF> objeto)
{
    Items.push_back(std::move(objeto));
}

TObjetoPDF* TListaObj::Elemento(std::size_t posicion) const
{
    return posicion < Items.size() ? Items[posicion].get() : nullptr;
}

std::unique_ptr<TObjetoPDF> TListaObj::Reemplazar(std::size_t posicion, std::unique_ptr<TObjetoPDF> objeto)
{
    if (posicion >= Items.size())
        return objeto;
    std::vector<std::unique_ptr<TObjetoPDF>> viejo;
    viejo.push_back(std::move(Items[posicion]));
    // The new object is in place before the old one is freed.
    Items[posicion] = std::move(objeto);
    LiberarObjetos(viejo);
    return nullptr;
}

std::unique_ptr<TObjetoPDF> TListaObj::Asignar(std::size_t posicion, std::unique_ptr<TObjetoPDF> objeto)
{
    if (posicion >= Items.size())
        return objeto;
    std::unique_ptr<TObjetoPDF> viejo = std::move(Items[posicion]);
    Items[posicion] = std::move(objeto);
    return viejo;
}

void TListaObj::Borrar(std::size_t posicion)
{
    if (posicion >= Items.size())
        return;
    std::vector<std::unique_ptr<TObjetoPDF>> viejo;
    viejo.push_back(std::move(Items[posicion]));
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(posicion));
    LiberarObjetos(viejo);
}

std::unique_ptr<TObjetoPDF> TListaObj::Extraer(std::size_t posicion)
{
    if (posicion >= Items.size())
        return nullptr;
    std::unique_ptr<TObjetoPDF> objeto = std::move(Items[posicion]);
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(posicion));
    return objeto;
}

void TListaObj::Reservar(std::size_t n)
{
    if (Items.size() < n && Items.capacity() < n)
        Items.reserve(n);
}

void TListaObj::Vaciar() noexcept
{
    // Items is moved out first, so the list is already empty while its objects are freed.
    std::vector<std::unique_ptr<TObjetoPDF>> pendientes = std::move(Items);
    Items.clear();
    LiberarObjetos(pendientes);
}

TListaObj TListaObj::Copiar(TTablaRefCru& tabla) const
{
    TListaObj copia;
    copia.Items.reserve(Items.size());
    for (const auto& objeto : Items)
        copia.Items.push_back(objeto ? objeto->Copiar(tabla) : nullptr);
    return copia;
}

void TListaObj::SoltarEn(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    for (auto& objeto : Items)
        destino.push_back(std::move(objeto));
    // The moved-from pointers are null, so clearing only drops the empty positions.
    Items.clear();
}
