#pragma once
// TFlujo: a PDF stream: its dictionary and its bytes as stored in the file
// (not decoded).

#include "UDiccionario.h"
#include "UMemoriaPDF.h"
#include "UObjetoPDF.h"

class TFlujo : public TObjetoPDF {
public:
    TFlujo();
    TFlujo(std::unique_ptr<TDiccionario> diccionario, TDatosPDF datos);

    // Writes the dictionary, "stream" LF, the bytes, LF "endstream" LF.
    void Imprimir(TSalidaPDF& salida) override;
    // A stream with the dictionary's copy; the bytes are shared, they never
    // change.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    // /Subtype /Image and /Type /XObject.
    bool EsImagen() const;
    // /Subtype /Form and /Type /XObject.
    bool EsFormulario() const;

    std::unique_ptr<TDiccionario> Diccionario;  // never null
    TDatosPDF Datos;
};
