/*
 * Holds the trailer dictionary and the startxref offset, and writes them as the file's closing
 * block: "trailer", the dictionary, "startxref", the offset and "%%EOF".
 */
#include "UTrailer.h"

#include "UMemoriaPDF.h"

#include <string>

// A null dictionary becomes an empty one, so Diccionario is never null.
TTrailer::TTrailer(std::unique_ptr<TDiccionario> diccionario)
    : Diccionario(diccionario ? std::move(diccionario) : std::make_unique<TDiccionario>())
{
}

void TTrailer::Imprimir(TSalidaPDF& salida)
{
    salida.Escribir("trailer\n");
    Diccionario->Imprimir(salida);
    salida.Escribir("startxref\n" + std::to_string(Desplazamiento) + "\n%%EOF\n");
}

std::unique_ptr<TObjetoPDF> TTrailer::Copiar(TTablaRefCru& tabla) const
{
    std::unique_ptr<TObjetoPDF> dic = Diccionario->Copiar(tabla);
    auto copia = std::make_unique<TTrailer>(std::unique_ptr<TDiccionario>(static_cast<TDiccionario*>(dic.release())));
    copia->Desplazamiento = Desplazamiento;
    return copia;
}

void TTrailer::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    Diccionario->SoltarHijos(destino);
}
