#pragma once
// TInfoFirma: one signature slot of a document: a dictionary of the
// library's own layout (/Firma /Libre, /Nombre, /Contenido). It points into
// the document's objects and owns none of them; it cannot be written or
// copied.

#include "UObjetoPDF.h"

#include <string>

class TDiccionario;
class TReferencia;

class TInfoFirma : public TObjetoPDF {
public:
    // Reads the name; an empty one raises
    // "Error en nombre de la firma. El nombre es vacio."
    TInfoFirma(TDiccionario* diccionario, TReferencia* entrada);

    // Raises "Imprimir de TInfoFirma prohibido."
    void Imprimir(TSalidaPDF& salida) override;
    // Raises "Copiar de TInfoFirma prohibido."
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    // The decoded /Nombre (empty when absent); a value that is not a string
    // raises "Error en nombre de firma."
    std::string LeerNombre() const;
    // The decoded /Contenido (empty when absent); a value that is not a
    // string raises "Error en contenido de firma."
    std::string LeerContenido() const;

    std::string Nombre;
    TDiccionario* Diccionario;
    TReferencia* Entrada;
};
