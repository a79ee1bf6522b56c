#pragma once
// TDiccionario: a PDF dictionary as two parallel lists, keys and values, in
// insertion order. Keys made by the library are TNombre; a parsed dictionary
// may hold other objects as keys, which the look-ups never match. Look-ups
// compare names exactly and find the first matching key.

#include "UListaObj.h"
#include "UObjetoPDF.h"

#include <string_view>

class TDiccionario : public TObjetoPDF {
public:
    // Writes "<<" LF, each key and its value, ">>" LF.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    bool Existe(std::string_view clave) const;
    // The value of the first key with that name, or nullptr.
    TObjetoPDF* Obtener(std::string_view clave) const;
    // The value under the key when it is a number; otherwise raises
    // "No hay en el diccionario un numero con el nombre: " followed by the key.
    double ObtenerNumero(std::string_view clave) const;
    // Removes the first matching key and frees it and its value.
    void EliminarClave(std::string_view clave);
    // Removes the first matching key and hands its value over unfreed;
    // nullptr when the key is absent.
    std::unique_ptr<TObjetoPDF> Desenganchar(std::string_view clave);
    // Replaces the value of the key (freeing the old one, keeping its place)
    // or appends the key with the value.
    void Poner(std::string_view clave, std::unique_ptr<TObjetoPDF> valor);
    // True when the value of the key is a name equal to `texto`.
    bool NombreIgual(std::string_view clave, std::string_view texto) const;
    // Appends a key (any object) and its value as they come, without looking
    // for the key.
    void AnadirPar(std::unique_ptr<TObjetoPDF> clave, std::unique_ptr<TObjetoPDF> valor);

    TListaObj Claves;
    TListaObj Valores;

private:
    // Position of the first key with that name, or Claves.Cantidad().
    std::size_t Posicion(std::string_view clave) const;
};
