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
    // Takes over every field of `otra`, in order, each with the suffix added
    // to its name (TInfoCampoPDF::AnadirSufijo); `otra` ends empty.
    void Absorber(TCamposPDF& otra, const std::string& sufijo);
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
    // Takes over every image of `otra`, in order, named after this
    // collection's own; `otra` ends empty.
    void Absorber(TImagenesPDF& otra);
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
    // Takes over the slots of `otra` whose /Contenido is empty, in order; a
    // name already present raises "Error adjuntando firmas vacias: " and
    // "El nombre de firma ya existe.". `otra` ends empty (the slots not
    // taken are dropped).
    void AbsorberVacias(TFirmasPDF& otra);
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

    // Writes the whole document as a new PDF file: the header line as read,
    // a binary comment line, every object in table order (one token per
    // line), one cross-reference section starting at object 0 and the
    // trailer with /Size, startxref and %%EOF; LF line ends throughout.
    // Records every object's offset and sets /Size in the trailer, dropping
    // /Prev, /ID and /XRefStm, so writing again gives the same bytes; a
    // table not numbered 1, 2, 3 ... in its order (a document read keeping
    // the file's numbers) is renumbered so first. A
    // document with /Encrypt is refused before anything is written: its
    // strings and streams are enciphered under their original object numbers.
    // A document with a reference to an object its table lacks fails once
    // written (the output holds "0 65535 R" there and is not used).
    void Imprimir(TSalidaPDF& salida) override;
    // A deep copy of the whole document (CopiarDocumento); the argument is
    // not used.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    // A deep copy: the table copied and renumbered from 1, the trailer
    // copied against it, and the catalog, form, fields, images and slots
    // found again; same header.
    std::unique_ptr<TPDF> CopiarDocumento() const;

    // Appends `copias` copies of `otro` (nothing for 0 or less), each after
    // this document's pages, or before them when `antes` is true. The pages
    // of each copy hang under this document's page-tree root, its top-level
    // fields get "_" and the copy number added to their names, its form
    // comes over when this document has none (else its /Fields join this
    // form's), its images are registered and its empty signature slots
    // taken. `otro` is not changed; it may be this document itself, which
    // is then appended as it was before the call. Every check is made
    // before a copy changes anything, so a copy that cannot be appended
    // leaves this document as the copies before it left it.
    void Adjuntar(const TPDF& otro, int copias, bool antes);
    // True when the trailer names an /Encrypt dictionary.
    bool Cifrado() const;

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
    void AdjuntarCopia(TPDF& copia, int numeroCopia, bool antes);
    void MoverAcroForm(TPDF& copia);
};
