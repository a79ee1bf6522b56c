#include "UPDF.h"

#include "UBooleano.h"
#include "UCadena.h"
#include "UDiccionario.h"
#include "UNombre.h"
#include "URef.h"
#include "UReferencia.h"
#include "UUtilPDF.h"
#include "UVector.h"

#include <stdexcept>
#include <unordered_set>

// ------------------------------------------------------------ collections

void TCamposPDF::Anadir(std::unique_ptr<TInfoCampoPDF> campo)
{
    campo->Clasificar();
    TInfoCampoPDF* p = campo.get();
    Lista.push_back(std::move(campo));
    Indice.Anadir(p->Nombre, p);
}

void TImagenesPDF::Anadir(std::unique_ptr<TInfoImagenPDF> imagen)
{
    imagen->Nombre = "im" + std::to_string(Lista.size());
    imagen->LeerDimensiones();
    TInfoImagenPDF* p = imagen.get();
    Lista.push_back(std::move(imagen));
    Indice.Anadir(p->Nombre, p);
}

void TFirmasPDF::Anadir(std::unique_ptr<TInfoFirma> firma)
{
    if (Buscar(firma->Nombre))
        throw std::runtime_error("El nombre de firma ya existe.");
    TInfoFirma* p = firma.get();
    Lista.push_back(std::move(firma));
    Indice.Anadir(p->Nombre, p);
}

TInfoFirma* TFirmasPDF::Buscar(const std::string& nombre)
{
    return static_cast<TInfoFirma*>(Indice.Obtener(nombre));
}

// ------------------------------------------------------------------- TPDF

TPDF::TPDF(std::unique_ptr<TTablaRefCru> tabla, std::unique_ptr<TTrailer> trailer, std::string cabecera)
    : Cabecera(std::move(cabecera)),
      Tabla(tabla ? std::move(tabla) : std::make_unique<TTablaRefCru>()),
      Trailer(trailer ? std::move(trailer) : std::make_unique<TTrailer>(nullptr))
{
    LeerCatalogo();
    LeerCampos();
    Tabla->BuscarImagenes(Imagenes);
    Tabla->BuscarFirmas(Firmas);
}

TPDF::~TPDF()
{
    // The descriptors point into the table: they go first.
    Campos.Lista.clear();
    Imagenes.Lista.clear();
    Firmas.Lista.clear();
}

void TPDF::Imprimir(TSalidaPDF&)
{
    throw std::logic_error("Error: la escritura de documentos PDF no esta disponible.");
}

std::unique_ptr<TObjetoPDF> TPDF::Copiar(TTablaRefCru&) const
{
    throw std::logic_error("Error: la copia de documentos PDF no esta disponible.");
}

namespace {

// The dictionary a value references, or nullptr.
TDiccionario* DiccionarioReferido(TObjetoPDF* valor)
{
    auto* ref = Como<TRef>(valor);
    return ref ? Como<TDiccionario>(ref->Entrada->Objeto.get()) : nullptr;
}

}  // namespace

void TPDF::LeerCatalogo()
{
    auto* root = Como<TRef>(Trailer->Diccionario->Obtener("Root"));
    if (!root)
        throw std::runtime_error("No se encuentra el objeto \"Root\".");
    Catalogo = Como<TDiccionario>(root->Entrada->Objeto.get());
    if (!Catalogo)
        throw std::runtime_error("El objeto \"Root\" no es un diccionario.");

    AcroForm = DiccionarioReferido(Catalogo->Obtener("AcroForm"));
    if (AcroForm)
        AcroForm->Poner("NeedAppearances", std::make_unique<TBooleano>(true));

    Paginas = DiccionarioReferido(Catalogo->Obtener("Pages"));
    if (!Paginas)
        throw std::runtime_error("Error: No hay paginas en el documento.");
}

void TPDF::LeerCampos()
{
    if (!AcroForm)
        return;
    const auto* campos = Como<TVector>(AcroForm->Obtener("Fields"));
    if (!campos)
        return;
    // A field listed more than once is one field: taking it again would
    // let a small file make the work and the kid lists grow with the square
    // of its size.
    std::unordered_set<const TDiccionario*> vistos;
    for (std::size_t i = 0; i < campos->Elementos.Cantidad(); ++i) {
        auto* ref = Como<TRef>(campos->Elementos.Elemento(i));
        if (!ref)
            throw std::runtime_error("El campo no es una referencia.");
        auto* dic = Como<TDiccionario>(ref->Entrada->Objeto.get());
        if (!dic)
            throw std::runtime_error("Error en referencia: " + std::to_string(ref->Entrada->Numero) + " "
                                     + std::to_string(ref->Entrada->Generacion)
                                     + "No es una referencia a diccionario de campo.");
        if (!vistos.insert(dic).second)
            continue;
        auto campo = std::make_unique<TInfoCampoPDF>();
        // A field may have no name of its own, and a field with kids may
        // leave its type to them: both are kept, with an empty text.
        if (TObjetoPDF* valor = dic->Obtener("T")) {
            const auto* t = Como<TCadena>(valor);
            if (!t)
                throw std::runtime_error("El campo no tiene nombre \"T\"");
            campo->Nombre = DecodificarCadenaPDF(t->Texto);
        }
        if (TObjetoPDF* valor = dic->Obtener("FT")) {
            const auto* ft = Como<TNombre>(valor);
            if (!ft)
                throw std::runtime_error("El campo no tiene tipo \"FT\"");
            campo->TipoPDF = ft->Texto;
        }
        campo->Diccionario = dic;
        if (const auto* hijos = Como<TVector>(dic->Obtener("Kids"))) {
            for (std::size_t k = 0; k < hijos->Elementos.Cantidad(); ++k) {
                auto* rh = Como<TRef>(hijos->Elementos.Elemento(k));
                if (!rh)
                    throw std::runtime_error("El hijo del campo no es una referencia.");
                auto* dh = Como<TDiccionario>(rh->Entrada->Objeto.get());
                if (!dh)
                    throw std::runtime_error("El hijo del campo no es una referencia a diccionario.");
                campo->Hijos.push_back(dh);
            }
        }
        Campos.Anadir(std::move(campo));
    }
}
