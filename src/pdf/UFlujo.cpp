/*
 * Pairs a stream dictionary with its raw bytes, writes them in stream syntax, and answers XObject
 * subtype questions through TDiccionario::NombreIgual.
 */
#include "UFlujo.h"

TFlujo::TFlujo()
    : Diccionario(std::make_unique<TDiccionario>())
{
}

// A null dictionary is replaced by an empty one, which keeps Diccionario non-null for every member
// that dereferences it.
TFlujo::TFlujo(std::unique_ptr<TDiccionario> diccionario, TDatosPDF datos)
    : Diccionario(diccionario ? std::move(diccionario) : std::make_unique<TDiccionario>()),
      Datos(std::move(datos))
{
}

void TFlujo::Imprimir(TSalidaPDF& salida)
{
    Diccionario->Imprimir(salida);
    salida.Escribir("stream\n");
    salida.Escribir(Datos.Vista());
    salida.Escribir("\nendstream\n");
}

std::unique_ptr<TObjetoPDF> TFlujo::Copiar(TTablaRefCru& tabla) const
{
    std::unique_ptr<TObjetoPDF> dic = Diccionario->Copiar(tabla);
    // The downcast relies on TDiccionario::Copiar building a TDiccionario.
    return std::make_unique<TFlujo>(std::unique_ptr<TDiccionario>(static_cast<TDiccionario*>(dic.release())), Datos);
}

void TFlujo::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    // The dictionary stays (it is never null); its contents go.
    Diccionario->SoltarHijos(destino);
}

bool TFlujo::EsImagen() const
{
    return Diccionario->NombreIgual("Subtype", "Image") && Diccionario->NombreIgual("Type", "XObject");
}

bool TFlujo::EsFormulario() const
{
    return Diccionario->NombreIgual("Subtype", "Form") && Diccionario->NombreIgual("Type", "XObject");
}
