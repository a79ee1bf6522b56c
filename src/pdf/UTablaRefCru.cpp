/*
 * Keeps the document's entries in a vector whose position 0 is the free-list head, plus a hash
 * index from number-and-generation keys to the same entries. Each method that adds or renumbers
 * entries updates both. Reading fills the table with AnadirEntrada, and Renumerar then makes
 * numbers match positions. Writing, deep copying and merging with Absorber depend on that match.
 * Images and signature slots are found by scanning the entries' objects from position 1.
 */
#include "UTablaRefCru.h"

#include "UDiccionario.h"
#include "UFlujo.h"
#include "UInfoFirma.h"
#include "UInfoImagenPDF.h"
#include "UMemoriaPDF.h"
#include "UPDF.h"

#include <charconv>
#include <stdexcept>

TTablaRefCru::TTablaRefCru()
    : Indice(std::make_unique<THashObj>())
{
    CrearEntradaCero();
}

TTablaRefCru::~TTablaRefCru() = default;

void TTablaRefCru::CrearEntradaCero()
{
    auto cero = std::make_unique<TReferencia>(0, 0, 65535, "f");
    TReferencia* p = cero.get();
    Entradas.push_back(std::move(cero));
    try {
        // If indexing fails the entry is popped again, so the vector and the index never disagree;
        // the same pattern guards AnadirEntrada.
        Indexar(p);
    } catch (...) {
        Entradas.pop_back();
        throw;
    }
}

std::string TTablaRefCru::Clave(std::int64_t numero, std::int64_t generacion)
{
    if (numero < 0 || numero > INT32_MAX || generacion < 0 || generacion > 99999)
        return {};
    char buf[24];
    // Number 12 with generation 3 gives 12 * 100000 + 3 = 1200003, text "1200003". The largest
    // key, INT32_MAX * 100000 + 99999, fits in 64 bits and in the buffer.
    const auto r = std::to_chars(buf, buf + sizeof buf, numero * 100000 + generacion);
    return std::string(buf, r.ptr);
}

void TTablaRefCru::Indexar(TReferencia* entrada)
{
    const std::string clave = Clave(entrada->Numero, entrada->Generacion);
    if (!clave.empty())
        Indice->Anadir(clave, entrada);
}

TReferencia* TTablaRefCru::Entrada(std::size_t posicion) const
{
    return posicion < Entradas.size() ? Entradas[posicion].get() : nullptr;
}

void TTablaRefCru::Imprimir(TSalidaPDF& salida)
{
    // One subsection starting at 0 covers all entries, so the lines are correct only when each
    // entry's number equals its position.
    salida.Escribir("xref\n0 " + std::to_string(Entradas.size()) + "\n");
    for (const auto& e : Entradas)
        if (e)
            e->Imprimir(salida);
}

std::unique_ptr<TObjetoPDF> TTablaRefCru::Copiar(TTablaRefCru&) const
{
    return CopiarTabla();
}

void TTablaRefCru::SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino)
{
    for (auto& e : Entradas)
        if (e)
            destino.push_back(std::move(e));
    Entradas.clear();
    Indice = std::make_unique<THashObj>();
}

std::unique_ptr<TTablaRefCru> TTablaRefCru::CopiarTabla() const
{
    auto nueva = std::make_unique<TTablaRefCru>();
    nueva->Entradas.clear();
    // The constructor's own entry 0 and index are dropped; entry 0 is copied from this table like
    // the other entries.
    nueva->Indice = std::make_unique<THashObj>();
    nueva->Entradas.reserve(Entradas.size());
    for (const auto& e : Entradas) {
        auto copia = std::make_unique<TReferencia>(e->Desplazamiento, e->Numero, e->Generacion, e->Tipo);
        nueva->Entradas.push_back(std::move(copia));
    }
    // Renumbering before any object is copied makes copy i carry number i. References copied
    // against the new table then resolve to the copies at the same positions, when this table is
    // itself numbered by position.
    nueva->Renumerar(1);
    for (std::size_t i = 1; i < Entradas.size(); ++i)
        nueva->Entradas[i]->Objeto = Entradas[i]->CopiarObjeto(*nueva);
    return nueva;
}

void TTablaRefCru::Reservar(std::size_t n)
{
    if (Entradas.size() < n && Entradas.capacity() < n)
        Entradas.reserve(n);
    Indice->Reservar(n);
}

void TTablaRefCru::AnadirEntrada(std::unique_ptr<TReferencia> entrada)
{
    // Free entries, duplicates and entries without a key are dropped here along with the
    // unique_ptr. While reading, the newest section is added first, so its entry wins over an
    // older one with the same number and generation.
    if (!entrada || entrada->EsLibre() || Existe(*entrada))
        return;  // the table takes it over and frees it
    const std::string clave = Clave(entrada->Numero, entrada->Generacion);
    if (clave.empty())
        return;
    TReferencia* p = entrada.get();
    Entradas.push_back(std::move(entrada));
    try {
        Indice->Anadir(clave, p);
    } catch (...) {
        Entradas.pop_back();
        throw;
    }
}

bool TTablaRefCru::Existe(const TReferencia& entrada)
{
    const std::string clave = Clave(entrada.Numero, entrada.Generacion);
    return !clave.empty() && Indice->Obtener(clave) != nullptr;
}

TReferencia* TTablaRefCru::BuscarEntrada(std::int64_t numero, std::int64_t generacion)
{
    const std::string clave = Clave(numero, generacion);
    if (!clave.empty())
        if (TObjetoPDF* e = Indice->Obtener(clave))
            return static_cast<TReferencia*>(e);
    return static_cast<TReferencia*>(Indice->Obtener(Clave(0, 65535)));
}

TReferencia* TTablaRefCru::EntradaParaReferencia(std::int64_t numero, std::int64_t generacion)
{
    const std::string clave = Clave(numero, generacion);
    TReferencia* e = clave.empty() ? nullptr : static_cast<TReferencia*>(Indice->Obtener(clave));
    // Before renumbering, entry 0 is indexed under 0 65535, so a reference "0 65535 R" would find
    // it; this check sends such a reference to EntradaInexistente instead.
    if (!e || (!Entradas.empty() && e == Entradas.front().get()))
        return EntradaInexistente();
    return e;
}

void TTablaRefCru::Renumerar(std::int32_t primero)
{
    // The last number given is primero + size - 2. For example, primero 1 with 10 entries numbers
    // positions 1..9 as 1..9.
    if (primero < 0
        || static_cast<std::int64_t>(primero) + static_cast<std::int64_t>(Entradas.size()) > INT32_MAX)
        throw std::runtime_error("Error: demasiados objetos en la tabla de referencias.");
    auto indice = std::make_unique<THashObj>();
    indice->Reservar(static_cast<std::size_t>(static_cast<double>(Entradas.size()) * 1.2));
    Indice = std::move(indice);
    std::int32_t numero = primero;
    for (std::size_t i = 1; i < Entradas.size(); ++i) {
        TReferencia* e = Entradas[i].get();
        e->Numero = numero++;
        e->Generacion = 0;
        Indexar(e);
    }
}

void TTablaRefCru::Absorber(TTablaRefCru& otra)
{
    if (&otra == this)
        return;
    if (Entradas.size() > static_cast<std::size_t>(INT32_MAX))
        throw std::runtime_error("Error: demasiados objetos en la tabla de referencias.");
    // Numbering otra from this table's size gives each of otra's entries the number of the
    // position it lands on. With 5 entries here and 3 in otra, its entries 1 and 2 become 5 and 6
    // and are appended at positions 5 and 6.
    otra.Renumerar(static_cast<std::int32_t>(Entradas.size()));
    Entradas.reserve(Entradas.size() + otra.Entradas.size());
    for (std::size_t i = 1; i < otra.Entradas.size(); ++i) {
        TReferencia* p = otra.Entradas[i].get();
        Entradas.push_back(std::move(otra.Entradas[i]));
        Indexar(p);
    }
    otra.Entradas.clear();  // frees its entry 0; nothing references it
    otra.Indice = std::make_unique<THashObj>();
}

void TTablaRefCru::EscribirObjetos(TSalidaPDF& salida)
{
    for (std::size_t i = 1; i < Entradas.size(); ++i)
        Entradas[i]->EscribirObjeto(salida);
}

void TTablaRefCru::BuscarImagenes(TImagenesPDF& imagenes)
{
    for (std::size_t i = 1; i < Entradas.size(); ++i) {
        TReferencia* e = Entradas[i].get();
        auto* flujo = Como<TFlujo>(e->Objeto.get());
        if (flujo && flujo->EsImagen())
            imagenes.Anadir(std::make_unique<TInfoImagenPDF>(flujo, e));
    }
}

void TTablaRefCru::BuscarFirmas(TFirmasPDF& firmas)
{
    for (std::size_t i = 1; i < Entradas.size(); ++i) {
        TReferencia* e = Entradas[i].get();
        auto* dic = Como<TDiccionario>(e->Objeto.get());
        if (dic && dic->NombreIgual("Firma", "Libre"))
            firmas.Anadir(std::make_unique<TInfoFirma>(dic, e));
    }
}
