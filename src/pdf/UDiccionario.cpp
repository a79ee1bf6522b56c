/*
 * Keeps a PDF dictionary as two parallel owning lists, where the key at position i pairs with the
 * value at i. Every look-up goes through Posicion, which returns the count when nothing matches.
 * Valores.Elemento answers nullptr for that position, so Obtener and the readers built on it need
 * no separate check. Removal, detachment and replacement act on the first matching key, and
 * AnadirPar keeps both lists the same length even when an append fails.
 */
#include "UDiccionario.h"

#include "UMemoriaPDF.h"
#include "UNombre.h"
#include "UNumero.h"

#include <stdexcept>
#include <string>

void TDiccionario::Imprimir(TSalidaPDF& salida)
{
    TNivelAnidamiento nivel;
    salida.Escribir("<<\n");
    for (std::size_t i = 0; i < Claves.Cantidad(); ++i) {
        // Null entries are skipped, so a pair with a missing key or value writes only the other
        // half.
        if (TObjetoPDF* c = Claves.Elemento(i))
            c->Imprimir(salida);
        if (TObjetoPDF* v = Valores.Elemento(i))
            v->Imprimir(salida);
    }
    salida.Escribir(">>\n");
}

std::unique_ptr<TObjetoPDF> TDiccionario::Copiar(TTablaRefCru& tabla) const
{
    TNivelAnidamiento nivel;
    auto copia = std::make_unique<TDiccionario>();
    // Keys and values are copied with the same table and in the same order, so positions still
    // pair up in the copy.
    copia->Claves = Claves.Copiar(tabla);
    copia->Valores = Valores.Copiar(tabla);
    return copia;
}

void TDiccionario::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    Claves.SoltarEn(destino);
    Valores.SoltarEn(destino);
}

std::size_t TDiccionario::Posicion(std::string_view clave) const
{
    const std::size_t n = Claves.Cantidad();
    for (std::size_t i = 0; i < n; ++i) {
        const auto* nombre = Como<TNombre>(Claves.Elemento(i));
        if (nombre && nombre->Texto == clave)
            return i;
    }
    // The count doubles as "not found": with three keys and no match the result is 3.
    return n;
}

bool TDiccionario::Existe(std::string_view clave) const
{
    return Posicion(clave) < Claves.Cantidad();
}

TObjetoPDF* TDiccionario::Obtener(std::string_view clave) const
{
    return Valores.Elemento(Posicion(clave));
}

double TDiccionario::ObtenerNumero(std::string_view clave) const
{
    const auto* numero = Como<TNumero>(Obtener(clave));
    if (!numero)
        throw std::runtime_error("No hay en el diccionario un numero con el nombre: " + std::string(clave));
    return numero->Valor;
}

void TDiccionario::EliminarClave(std::string_view clave)
{
    const std::size_t p = Posicion(clave);
    if (p >= Claves.Cantidad())
        return;
    Claves.Borrar(p);
    Valores.Borrar(p);
}

std::unique_ptr<TObjetoPDF> TDiccionario::Desenganchar(std::string_view clave)
{
    const std::size_t p = Posicion(clave);
    if (p >= Claves.Cantidad())
        return nullptr;
    Claves.Borrar(p);
    return Valores.Extraer(p);
}

void TDiccionario::Poner(std::string_view clave, std::unique_ptr<TObjetoPDF> valor)
{
    const std::size_t p = Posicion(clave);
    // Only the first matching key is replaced; a later duplicate keeps its own value.
    if (p < Claves.Cantidad() && p < Valores.Cantidad()) {
        Valores.Reemplazar(p, std::move(valor));
        return;
    }
    AnadirPar(std::make_unique<TNombre>(std::string(clave)), std::move(valor));
}

bool TDiccionario::NombreIgual(std::string_view clave, std::string_view texto) const
{
    const auto* nombre = Como<TNombre>(Obtener(clave));
    return nombre && nombre->Texto == texto;
}

void TDiccionario::AnadirPar(std::unique_ptr<TObjetoPDF> clave, std::unique_ptr<TObjetoPDF> valor)
{
    // Both lists grow together or not at all.
    Valores.Anadir(std::move(valor));
    try {
        Claves.Anadir(std::move(clave));
    } catch (...) {
        // Drops the value just appended, at Cantidad() - 1, so both lists have their former length
        // again before the exception goes on.
        Valores.Borrar(Valores.Cantidad() - 1);
        throw;
    }
}
