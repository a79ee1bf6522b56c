/*
 * Describes a form field read from its dictionary. Clasificar turns /FT and the /Ff flag word into
 * a kind name and reads /Rect. RenombrarCampo and AnadirSufijo rewrite /T and keep Nombre in step
 * with it. AnadirSufijo preserves the existing form of /T (hexadecimal, UTF-16 or literal), using
 * local helpers for hexadecimal digits and UTF-16 bytes. Writing and copying are refused by
 * raising.
 */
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
        // Bit 17 is tested before bit 16, so a word with both set is classed as a button, never as
        // a radio.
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
    // The -1 sentinel is set first, so any failed read below leaves it in place.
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
    // Stored only once all four elements are numbers, so a /Rect with a non-number element never
    // leaves a partial rectangle.
    Rect = valores;
}

void TInfoCampoPDF::RenombrarCampo(const std::string& nombre)
{
    Nombre = nombre;
    if (Diccionario)
        Diccionario->Poner("T", std::make_unique<TCadena>(CodificarCadenaPDF(nombre)));
}

namespace {

const char* const Hex = "0123456789ABCDEF";

// The suffix as UTF-16BE bytes (it is ASCII).
std::string Utf16(const std::string& texto)
{
    // Example: "_1" becomes the four bytes 00 5F 00 31.
    std::string r;
    for (const char c : texto) {
        r += '\0';
        r += c;
    }
    return r;
}

// The bytes of a hexadecimal string's digits, white space skipped; a final
// odd digit stands for that digit followed by 0.
std::string BytesHex(std::string_view digitos, bool& impar)
{
    std::string r;
    int alto = -1;
    for (const char c : digitos) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (alto < 0) {
            alto = v;
        } else {
            r += static_cast<char>(alto * 16 + v);
            alto = -1;
        }
    }
    // Example: "FEF" gives the bytes FE F0 with impar set.
    impar = alto >= 0;
    if (impar)
        r += static_cast<char>(alto * 16);
    return r;
}

}  // namespace

void TInfoCampoPDF::AnadirSufijo(const std::string& sufijo)
{
    const auto* t = Diccionario ? Como<TCadena>(Diccionario->Obtener("T")) : nullptr;
    const std::string_view texto = t ? std::string_view(t->Texto) : std::string_view();
    std::string nuevo;
    if (texto.size() >= 2 && texto.front() == '<' && texto.back() == '>') {
        bool impar = false;
        const std::string bytes = BytesHex(texto.substr(1, texto.size() - 2), impar);
        // FE FF at the front marks a UTF-16 name, so the suffix must be added in UTF-16 too.
        const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
        // Keeps every character but the closing '>', white space included.
        nuevo.assign(texto.substr(0, texto.size() - 1));
        // The padding 0 completes the dangling digit, so the suffix's digits start a new byte.
        // Example: "<414>" with "_1" becomes "<41405F31>", read as the bytes 41 40 5F 31.
        if (impar)
            nuevo += '0';
        for (const char c : utf16 ? Utf16(sufijo) : sufijo) {
            nuevo += Hex[static_cast<unsigned char>(c) >> 4];
            nuevo += Hex[static_cast<unsigned char>(c) & 0x0F];
        }
        nuevo += '>';
    } else if (texto.size() >= 2 && texto.front() == '(' && texto.back() == ')') {
        const std::string nombre = DecodificarCadenaPDF(texto);
        const bool utf16 = nombre.size() >= 2 && nombre[0] == '\xFE' && nombre[1] == '\xFF';
        // A name that survives encoding and decoding unchanged can simply be rewritten as a fresh
        // literal string.
        if (!utf16 && DecodificarCadenaPDF(CodificarCadenaPDF(nombre)) == nombre) {
            RenombrarCampo(nombre + sufijo);
            return;
        }
        nuevo.assign(texto.substr(0, texto.size() - 1));
        if (utf16) {
            // Each byte as a three-digit octal escape, so that no digit of
            // the suffix can extend an escape.
            for (const char c : Utf16(sufijo)) {
                const auto b = static_cast<unsigned char>(c);
                nuevo += '\\';
                // A byte is at most 255, so the first digit is 0 to 3; 0x5F gives "\137".
                nuevo += static_cast<char>('0' + (b >> 6));
                nuevo += static_cast<char>('0' + ((b >> 3) & 7));
                nuevo += static_cast<char>('0' + (b & 7));
            }
        } else {
            // The suffix as it stands, but for the delimiters, and a first
            // digit that could extend an octal escape at the end of the name.
            for (std::size_t i = 0; i < sufijo.size(); ++i) {
                const char c = sufijo[i];
                if (c == '(' || c == ')' || c == '\\') {
                    nuevo += '\\';
                    nuevo += c;
                } else if (i == 0 && EsDigitoOctal(c)) {
                    // Digits '0' to '7' are 060 to 067 in octal, so "\06" followed by the digit
                    // writes it as a full escape of its own value; '5' gives "\065".
                    nuevo += "\\06";
                    nuevo += c;
                } else {
                    nuevo += c;
                }
            }
        }
        nuevo += ')';
    } else {
        // No /T, or one that is no string: named by the suffix alone.
        RenombrarCampo(Nombre + sufijo);
        return;
    }
    // Decoding the new /T keeps Nombre equal to what the string now holds. Diccionario is non-null
    // here because a /T string was found in it.
    Nombre = DecodificarCadenaPDF(nuevo);
    Diccionario->Poner("T", std::make_unique<TCadena>(std::move(nuevo)));
}
