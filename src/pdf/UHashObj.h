#pragma once
// THashObj: an index of PDF objects by name. It does not own the objects.
// Names are hashed under a secret key (see TStringTable), since they come
// from the files read.

#include "HashTables.h"

#include <cstddef>
#include <string_view>

class TObjetoPDF;

class THashObj {
public:
    // Indexes the object under the name (an equal name is indexed again).
    void Anadir(std::string_view nombre, TObjetoPDF* objeto);
    // The object first indexed under the name, or nullptr.
    TObjetoPDF* Obtener(std::string_view nombre);
    // Makes room for n entries when both the entries and the slots are
    // fewer than n; otherwise nothing.
    void Reservar(std::size_t n);
    // Forgets every name.
    void Vaciar() { FTabla.Clear(); }

    const TStringTable& Tabla() const { return FTabla; }

private:
    TStringTable FTabla{true};
};
