/*
 * Thin wrapper over a TStringTable that stores non-owning object pointers by name.
 */
#include "UHashObj.h"

#include "UObjetoPDF.h"

void THashObj::Anadir(std::string_view nombre, TObjetoPDF* objeto)
{
    FTabla.Add(nombre, objeto);
}

TObjetoPDF* THashObj::Obtener(std::string_view nombre)
{
    return static_cast<TObjetoPDF*>(FTabla.Get(nombre));
}

void THashObj::Reservar(std::size_t n)
{
    // Clamps to THashTable::MaxCapacity so that the cast to 32 bits below cannot wrap.
    if (n > static_cast<std::size_t>(THashTable::MaxCapacity))
        n = static_cast<std::size_t>(THashTable::MaxCapacity);
    const auto m = static_cast<std::int32_t>(n);
    if (FTabla.Count() < m && FTabla.Size() < m)
        FTabla.SetCapacity(m);
}
