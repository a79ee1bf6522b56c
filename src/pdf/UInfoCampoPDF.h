#pragma once
// TInfoCampoPDF: one top-level form field of a document: its decoded name,
// its /FT, the kind worked out from its flags, its /Rect and its kid
// dictionaries. It points into the document's objects and owns none of
// them; it cannot be written or copied.

#include "UObjetoPDF.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TDiccionario;

class TInfoCampoPDF : public TObjetoPDF {
public:
    // Raises "Error: imprimiendo un infoCampoPDF."
    void Imprimir(TSalidaPDF& salida) override;
    // Raises "Error: copiar de TInfoCampoPDF prohibido."
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    // Works out Clase from /FT and the flags (/Ff), then reads /Rect.
    void Clasificar();
    // /Ff as a 32-bit flag word; 0 when it is not a number or not within
    // 32 bits.
    std::uint32_t LeerFf() const;
    // /MK is a dictionary in the field whose /I references a form XObject.
    bool SoloIcono() const;
    // Renames the field: Nombre and /T (a literal string of the name).
    void RenombrarCampo(const std::string& nombre);
    // Adds the suffix (ASCII) to the field's name. A name that a literal
    // string of CodificarCadenaPDF holds unchanged is renamed with
    // RenombrarCampo; any other keeps its own form in /T, with the suffix
    // added in that form: a hexadecimal string gets the suffix's bytes in
    // hexadecimal, a UTF-16 name (byte order mark FE FF) gets the suffix in
    // UTF-16, a literal string whose bytes the encoder would change gets it
    // before its closing parenthesis. Nombre becomes the new /T decoded.
    void AnadirSufijo(const std::string& sufijo);

    std::string Nombre;
    std::string TipoPDF;
    std::string Clase;  // BotonSoloIcono, Boton, Radio, Check, Combo, Lista, Memo, Texto, Firma or empty
    std::array<double, 4> Rect{-1, -1, -1, -1};
    TDiccionario* Diccionario = nullptr;
    std::vector<TDiccionario*> Hijos;
};
