#pragma once
// Root of the PDF object model.
//
// Every value read from a PDF file is one object of the tree rooted here.
// An object writes itself in the library's output layout (one token per line,
// LF line ends) and makes an independent deep copy of itself against a
// cross-reference table, in which the references of the copy are resolved.
//
// Ownership: a container owns what it holds (an array its items, a dictionary
// its keys and values, a stream its dictionary), a cross-reference entry owns
// its object; a linked reference owns nothing. Ownership is expressed with
// std::unique_ptr throughout the public interface.
//
// Nesting: copying and writing refuse structures nested deeper than
// ProfundidadMaximaPDF levels (the reader never builds deeper ones), and
// destroying a structure never recurses, so no input can exhaust the stack.

#include <memory>
#include <vector>

class TSalidaPDF;
class TTablaRefCru;

// Deepest nesting of arrays and dictionaries that the library reads, copies
// or writes.
inline constexpr int ProfundidadMaximaPDF = 500;

class TObjetoPDF {
public:
    TObjetoPDF() = default;
    TObjetoPDF(const TObjetoPDF&) = delete;
    TObjetoPDF& operator=(const TObjetoPDF&) = delete;
    virtual ~TObjetoPDF() = default;

    // Writes the object's output text.
    virtual void Imprimir(TSalidaPDF& salida) = 0;
    // A new, independent deep copy; references in it are resolved in `tabla`.
    virtual std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const = 0;

    // Moves every object this one owns into `destino`, leaving it empty.
    // Used to free deep structures without recursion.
    virtual void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino);
};

// The object as a T, or nullptr when it is of another class (or null).
template <class T>
T* Como(TObjetoPDF* objeto)
{
    return dynamic_cast<T*>(objeto);
}
template <class T>
const T* Como(const TObjetoPDF* objeto)
{
    return dynamic_cast<const T*>(objeto);
}

// Counts one level of nesting while an array or dictionary is copied or
// written; throws when ProfundidadMaximaPDF levels are passed.
class TNivelAnidamiento {
public:
    TNivelAnidamiento();
    ~TNivelAnidamiento();
    TNivelAnidamiento(const TNivelAnidamiento&) = delete;
    TNivelAnidamiento& operator=(const TNivelAnidamiento&) = delete;
};

// Frees the objects without recursion, however deep they are nested.
void LiberarObjetos(std::vector<std::unique_ptr<TObjetoPDF>>& objetos) noexcept;
