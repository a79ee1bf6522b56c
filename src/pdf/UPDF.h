#pragma once
// TPDF: a whole PDF document in memory.
//
// It owns the cross-reference table (every indirect object) and the trailer
// as the reader left them, and on creation finds in them the catalog, the
// interactive form (whose /NeedAppearances it sets to true), the root of the
// page tree, the top-level form fields, the image streams and the signature
// slots. Catalogo, AcroForm and Paginas and the descriptors in the three
// collections point at objects owned by the table: code that replaces or
// removes those objects must not use them afterwards.

#include "UHashObj.h"
#include "UInfoCampoPDF.h"
#include "UInfoFirma.h"
#include "UInfoImagenPDF.h"
#include "UObjetoPDF.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"

#include <memory>
#include <string>
#include <vector>

class TDiccionario;

// The top-level form fields, in the order of /Fields.
class TCamposPDF {
public:
    // Classifies the field, appends it and indexes it by name (duplicates
    // too).
    void Anadir(std::unique_ptr<TInfoCampoPDF> campo);
    std::size_t Cantidad() const { return Lista.size(); }
    TInfoCampoPDF* Campo(std::size_t posicion) const { return posicion < Lista.size() ? Lista[posicion].get() : nullptr; }

    std::vector<std::unique_ptr<TInfoCampoPDF>> Lista;
    THashObj Indice;
};

// The image streams, in table order, named im0, im1, ...
class TImagenesPDF {
public:
    // Names the image after the images already held, reads its dimensions,
    // appends and indexes it.
    void Anadir(std::unique_ptr<TInfoImagenPDF> imagen);
    std::size_t Cantidad() const { return Lista.size(); }
    TInfoImagenPDF* Imagen(std::size_t posicion) const { return posicion < Lista.size() ? Lista[posicion].get() : nullptr; }

    std::vector<std::unique_ptr<TInfoImagenPDF>> Lista;
    THashObj Indice;
};

// The signature slots, in table order; names are unique.
class TFirmasPDF {
public:
    // Appends and indexes the slot; a name already present raises
    // "El nombre de firma ya existe."
    void Anadir(std::unique_ptr<TInfoFirma> firma);
    // The slot of that name, or nullptr.
    TInfoFirma* Buscar(const std::string& nombre);
    std::size_t Cantidad() const { return Lista.size(); }
    TInfoFirma* Firma(std::size_t posicion) const { return posicion < Lista.size() ? Lista[posicion].get() : nullptr; }

    std::vector<std::unique_ptr<TInfoFirma>> Lista;
    THashObj Indice;
};

class TPDF : public TObjetoPDF {
public:
    // Takes the table and the trailer over and finds the catalog, form,
    // page-tree root, fields, images and signature slots. A failure raises
    // the message of the check that failed and frees table and trailer.
    TPDF(std::unique_ptr<TTablaRefCru> tabla, std::unique_ptr<TTrailer> trailer, std::string cabecera = {});
    ~TPDF() override;

    // Writing a whole file and copying a whole document belong to the
    // writer and to appending; see UPDF.cpp.
    void Imprimir(TSalidaPDF& salida) override;
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;

    std::string Cabecera;                  // the header line as read, e.g. "%PDF-1.4"
    std::unique_ptr<TTablaRefCru> Tabla;   // never null
    std::unique_ptr<TTrailer> Trailer;     // never null
    TDiccionario* Catalogo = nullptr;      // never null once created
    TDiccionario* AcroForm = nullptr;      // may be null
    TDiccionario* Paginas = nullptr;       // never null once created
    TCamposPDF Campos;
    TImagenesPDF Imagenes;
    TFirmasPDF Firmas;

private:
    void LeerCatalogo();
    void LeerCampos();
};
