#pragma once
// TListaObj: an owning list of PDF objects.
//
// Positions count from 0. Operations that would leave an object without an
// owner hand it back to the caller instead: whatever a call returns is no
// longer owned by the list. Positions may hold nullptr (an object taken out
// with Asignar while the positions are kept).

#include "UObjetoPDF.h"

#include <cstddef>
#include <memory>
#include <vector>

class TListaObj {
public:
    TListaObj() = default;
    ~TListaObj();
    TListaObj(TListaObj&& otra) noexcept;
    TListaObj& operator=(TListaObj&& otra) noexcept;
    TListaObj(const TListaObj&) = delete;
    TListaObj& operator=(const TListaObj&) = delete;

    // Appends; the list owns the object.
    void Anadir(std::unique_ptr<TObjetoPDF> objeto);
    // The object at the position, or nullptr at or past the count.
    TObjetoPDF* Elemento(std::size_t posicion) const;
    // Frees the object at the position and stores the new one there. Past the
    // count nothing changes and the given object is handed back.
    std::unique_ptr<TObjetoPDF> Reemplazar(std::size_t posicion, std::unique_ptr<TObjetoPDF> objeto);
    // Stores the object at the position and hands back the one that was
    // there, unfreed. Past the count nothing changes and the given object is
    // handed back.
    std::unique_ptr<TObjetoPDF> Asignar(std::size_t posicion, std::unique_ptr<TObjetoPDF> objeto);
    // Frees the object and removes the position; nothing past the count.
    void Borrar(std::size_t posicion);
    // Removes the position and hands its object back; nullptr past the count.
    std::unique_ptr<TObjetoPDF> Extraer(std::size_t posicion);
    std::size_t Cantidad() const { return Items.size(); }
    // Raises the capacity to n when both the count and the capacity are below n.
    void Reservar(std::size_t n);
    // Frees every object and empties the list.
    void Vaciar() noexcept;
    // A new list holding a deep copy of every object, in order.
    TListaObj Copiar(TTablaRefCru& tabla) const;

    // A walk over the positions: for (p = Primero(); !Fin(p); p = Siguiente(p)).
    static std::size_t Primero() { return 0; }
    static std::size_t Siguiente(std::size_t posicion) { return posicion + 1; }
    bool Fin(std::size_t posicion) const { return posicion >= Items.size(); }

    // Moves every object out to `destino` (freeing without recursion) and
    // leaves the list empty.
    void SoltarEn(std::vector<std::unique_ptr<TObjetoPDF>>& destino);

private:
    std::vector<std::unique_ptr<TObjetoPDF>> Items;
};
