#include "UPDF.h"

#include "UBooleano.h"
#include "UCadena.h"
#include "UMemoriaPDF.h"
#include "UNumero.h"
#include "UDiccionario.h"
#include "UNombre.h"
#include "URef.h"
#include "UReferencia.h"
#include "UUtilPDF.h"
#include "UVector.h"

#include <cmath>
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

void TCamposPDF::Absorber(TCamposPDF& otra, const std::string& sufijo)
{
    if (&otra == this)
        return;
    for (auto& campo : otra.Lista) {
        if (!campo)
            continue;
        campo->AnadirSufijo(sufijo);
        Anadir(std::move(campo));
    }
    otra.Lista.clear();
    otra.Indice.Vaciar();
}

void TImagenesPDF::Absorber(TImagenesPDF& otra)
{
    if (&otra == this)
        return;
    for (auto& imagen : otra.Lista)
        if (imagen)
            Anadir(std::move(imagen));
    otra.Lista.clear();
    otra.Indice.Vaciar();
}

void TFirmasPDF::AbsorberVacias(TFirmasPDF& otra)
{
    if (&otra == this)
        return;
    for (auto& firma : otra.Lista) {
        if (!firma || !firma->LeerContenido().empty())
            continue;
        try {
            Anadir(std::move(firma));
        } catch (...) {
            RelanzarConPrefijo("Error adjuntando firmas vacias: ");
        }
    }
    otra.Lista.clear();
    otra.Indice.Vaciar();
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

// ----------------------------------------------------------------- writing

bool TPDF::Cifrado() const
{
    return Trailer->Diccionario->Existe("Encrypt");
}

void TPDF::Imprimir(TSalidaPDF& salida)
{
    // Strings and streams of an enciphered file are keyed to their object
    // numbers, which writing changes: the output could not be read.
    if (Cifrado())
        throw std::runtime_error("El documento esta cifrado y no se puede guardar.");

    // The one cross-reference subsection needs every object numbered by
    // its place in the table; a document read keeping the file's numbers
    // is renumbered first (references follow their entries).
    for (std::size_t i = 1; i < Tabla->Cantidad(); ++i) {
        const TReferencia* e = Tabla->Entrada(i);
        if (e->Numero != static_cast<std::int64_t>(i) || e->Generacion != 0) {
            Tabla->Renumerar(1);
            break;
        }
    }

    const std::size_t ausentes = salida.ReferenciasAusentes;
    salida.Escribir(Cabecera);
    salida.Escribir("\n%\xE2\xE3\xCF\xD3\n");
    Tabla->EscribirObjetos(salida);
    Trailer->Desplazamiento = salida.Posicion();

    TDiccionario& dic = *Trailer->Diccionario;
    dic.Poner("Size", std::make_unique<TNumero>(static_cast<double>(Tabla->Cantidad())));
    dic.EliminarClave("Prev");
    dic.EliminarClave("ID");
    // The cross-reference stream of a hybrid file is not written.
    dic.EliminarClave("XRefStm");

    Tabla->Imprimir(salida);
    Trailer->Imprimir(salida);
    // A reference to an object the table lacks would come out as a
    // reference to object 0, which no reader can follow: the file written
    // would not be the document read, so the write fails.
    if (salida.ReferenciasAusentes != ausentes)
        throw std::runtime_error("El documento tiene referencias a objetos que no existen en la tabla ("
                                 + std::to_string(salida.ReferenciasAusentes - ausentes) + ").");
}

// --------------------------------------------------------------- copying

std::unique_ptr<TObjetoPDF> TPDF::Copiar(TTablaRefCru&) const
{
    return CopiarDocumento();
}

std::unique_ptr<TPDF> TPDF::CopiarDocumento() const
{
    std::unique_ptr<TTablaRefCru> tabla = Tabla->CopiarTabla();
    std::unique_ptr<TObjetoPDF> copia = Trailer->Copiar(*tabla);
    std::unique_ptr<TTrailer> trailer(static_cast<TTrailer*>(copia.release()));
    return std::make_unique<TPDF>(std::move(tabla), std::move(trailer), Cabecera);
}

// -------------------------------------------------------------- appending

namespace {

// What a page inherits from the page-tree root when it does not set it
// itself.
const char* const Heredables[] = {"MediaBox", "CropBox", "Resources", "Rotate"};

// The page count of a page-tree node, or throws the message.
double Cuenta(const TDiccionario& nodo, const char* mensaje)
{
    const auto* n = Como<TNumero>(nodo.Obtener("Count"));
    if (!n)
        throw std::runtime_error(mensaje);
    return std::trunc(n->Valor);
}

}  // namespace

void TPDF::Adjuntar(const TPDF& otro, int copias, bool antes)
{
    if (copias <= 0)
        return;
    if (&otro == this) {
        // Appending the document to itself appends it as it is now, not as
        // it grows with every copy.
        const std::unique_ptr<TPDF> original = CopiarDocumento();
        Adjuntar(*original, copias, antes);
        return;
    }
    if (otro.Cifrado())
        throw std::runtime_error("Error adjuntando PDF: el documento esta cifrado.");
    for (int k = 1; k <= copias; ++k) {
        std::unique_ptr<TPDF> copia = otro.CopiarDocumento();
        AdjuntarCopia(*copia, k, antes);
    }
}

void TPDF::AdjuntarCopia(TPDF& copia, int numeroCopia, bool antes)
{
    // Every check first: a copy that cannot be appended changes nothing.
    auto* hijosCopia = Como<TVector>(copia.Paginas->Obtener("Kids"));
    if (!hijosCopia)
        throw std::runtime_error("Error adjuntando PDF: no existe Kids.");
    auto* hijos = Como<TVector>(Paginas->Obtener("Kids"));
    if (!hijos)
        throw std::runtime_error("Error adjuntando PDF: no existe Kids en pdf anfitrión.");
    if (hijos->Elementos.Cantidad() == 0 || !Como<TRef>(hijos->Elementos.Elemento(0)))
        throw std::runtime_error("No hay referencia padre de páginas.");
    const double cuentaCopia = Cuenta(*copia.Paginas, "Error adjuntando PDF: no existe Count.");
    const double cuenta = Cuenta(*Paginas, "Error adjuntando PDF: no existe Count en pdf anfitrión.");
    for (const auto& firma : copia.Firmas.Lista)
        if (firma && firma->LeerContenido().empty() && Firmas.Buscar(firma->Nombre))
            throw std::runtime_error("Error adjuntando firmas vacias: El nombre de firma ya existe.");
    // The reference that the appended pages get as /Parent: the one through
    // which the catalog reaches this document's page-tree root.
    const auto* padre = Como<TRef>(Catalogo->Obtener("Pages"));
    if (!padre)
        throw std::runtime_error("No hay referencia padre de páginas.");

    Tabla->Absorber(*copia.Tabla);

    // The copy's pages leave their own page-tree root: what they inherited
    // from it goes down into them first.
    for (std::size_t i = 0; i < hijosCopia->Elementos.Cantidad(); ++i) {
        const auto* ref = Como<TRef>(hijosCopia->Elementos.Elemento(i));
        auto* hijo = ref ? Como<TDiccionario>(ref->Entrada->Objeto.get()) : nullptr;
        if (!hijo || hijo == copia.Paginas)
            continue;
        for (const char* clave : Heredables) {
            const TObjetoPDF* valor = copia.Paginas->Obtener(clave);
            if (valor && !hijo->Existe(clave))
                hijo->Poner(clave, valor->Copiar(*Tabla));
        }
    }
    hijosCopia->PonerEnHijos("Parent", *padre, *Tabla);
    if (antes)
        hijos->AnteponerDe(*hijosCopia);
    else
        hijos->AnadirDe(*hijosCopia);
    Paginas->Poner("Count", std::make_unique<TNumero>(cuenta + cuentaCopia));

    Campos.Absorber(copia.Campos, "_" + std::to_string(numeroCopia));
    // A form written inside this catalog is not this document's AcroForm,
    // but it is its form all the same: it stays, and takes the copy's
    // fields, instead of being replaced by the copy's form.
    TDiccionario* forma = AcroForm ? AcroForm : Como<TDiccionario>(Catalogo->Obtener("AcroForm"));
    if (!forma)
        MoverAcroForm(copia);
    else if (copia.AcroForm) {
        auto* campos = Como<TVector>(forma->Obtener("Fields"));
        auto* camposCopia = Como<TVector>(copia.AcroForm->Obtener("Fields"));
        if (campos && camposCopia)
            campos->AnadirDe(*camposCopia);
    }
    Imagenes.Absorber(copia.Imagenes);
    Firmas.AbsorberVacias(copia.Firmas);
}

void TPDF::MoverAcroForm(TPDF& copia)
{
    if (AcroForm || !copia.AcroForm)
        return;
    std::unique_ptr<TObjetoPDF> valor = copia.Catalogo->Desenganchar("AcroForm");
    if (!valor)
        return;
    Catalogo->Poner("AcroForm", std::move(valor));
    AcroForm = copia.AcroForm;
    copia.AcroForm = nullptr;
}
