#include "UInfoCampoPDF.h"

#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "UNombre.h"
#include "UNumero.h"
#include "URef.h"
#include "UReferencia.h"
#include "UUtilPDF.h"
#include "UVector.h"

#include <cmath>
#include <stdexcept>

void TInfoCampoPDF::Imprimir(TSalidaPDF&)
{
    throw std::runtime_error("Error: imprimiendo un infoCampoPDF.");
}

std::unique_ptr<TObjetoPDF> TInfoCampoPDF::Copiar(TTablaRefCru&) const
{
    throw std::runtime_error("Error: copiar de TInfoCampoPDF prohibido.");
}

std::uint32_t TInfoCampoPDF::LeerFf() const
{
    const auto* ff = Diccionario ? Como<TNumero>(Diccionario->Obtener("Ff")) : nullptr;
    if (!ff)
        return 0;
    const double t = std::trunc(ff->Valor);
    // Flags are a 32-bit word; a value written unsigned keeps its bits.
    if (!(t >= -2147483648.0 && t <= 4294967295.0))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}

bool TInfoCampoPDF::SoloIcono() const
{
    const auto* mk = Diccionario ? Como<TDiccionario>(Diccionario->Obtener("MK")) : nullptr;
    if (!mk)
        return false;
    const auto* i = Como<TRef>(mk->Obtener("I"));
    if (!i)
        return false;
    const auto* flujo = Como<TFlujo>(i->Entrada->Objeto.get());
    return flujo && flujo->EsFormulario();
}

void TInfoCampoPDF::Clasificar()
{
    const std::uint32_t ff = LeerFf();
    Clase.clear();
    if (TipoPDF == "Btn") {
        if (BitActivo(ff, 17))
            Clase = SoloIcono() ? "BotonSoloIcono" : "Boton";
        else if (BitActivo(ff, 16))
            Clase = "Radio";
        else
            Clase = "Check";
    } else if (TipoPDF == "Ch") {
        Clase = BitActivo(ff, 18) ? "Combo" : "Lista";
    } else if (TipoPDF == "Tx") {
        Clase = BitActivo(ff, 13) ? "Memo" : "Texto";
    } else if (TipoPDF == "Sig") {
        Clase = "Firma";
    }
    Rect = {-1, -1, -1, -1};
    const auto* rect = Diccionario ? Como<TVector>(Diccionario->Obtener("Rect")) : nullptr;
    if (!rect || rect->Elementos.Cantidad() != 4)
        return;
    std::array<double, 4> valores{};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto* n = Como<TNumero>(rect->Elementos.Elemento(k));
        if (!n)
            return;
        valores[k] = n->Valor;
    }
    Rect = valores;
}

void TInfoCampoPDF::RenombrarCampo(const std::string& nombre)
{
    Nombre = nombre;
    if (Diccionario)
        Diccionario->Poner("T", std::make_unique<TCadena>(CodificarCadenaPDF(nombre)));
}
