#pragma once
// TTablaRefCru: the cross-reference table of a document: every indirect
// object in one list of entries, plus an index by number and generation.
//
// Position 0 always holds entry 0, the head of the free list (object 0,
// generation 65535, free). After Renumerar(1) and after Absorber, every
// entry's number equals its position and its generation is 0; deep copies
// rely on it. The table owns its entries and, through them, the objects.
//
// References to objects that the table lacks point at EntradaInexistente()
// (UReferencia.h), never at an entry of a table, so no table operation can
// leave such a reference dangling.

#include "UHashObj.h"
#include "UObjetoPDF.h"
#include "UReferencia.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImagenesPDF;
class TFirmasPDF;

class TTablaRefCru : public TObjetoPDF {
public:
    // A table holding only entry 0.
    TTablaRefCru();
    ~TTablaRefCru() override;

    // Writes the cross-reference section: "xref" LF, "0 " and the number of
    // entries LF, then every entry's line in table order.
    void Imprimir(TSalidaPDF& salida) override;
    // A renumbered deep copy (see CopiarTabla); the argument is not used.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru& tabla) const override;
    void SoltarHijos(std::vector<std::unique_ptr<TObjetoPDF>>& destino) override;

    // A deep copy: entries copied in order, renumbered from 1, each object
    // copied against the new table (references inside follow to the copies).
    std::unique_ptr<TTablaRefCru> CopiarTabla() const;

    // Makes room for n entries.
    void Reservar(std::size_t n);
    // Takes the entry in any case: an in-use entry whose number and
    // generation are new is appended and indexed; any other is freed.
    void AnadirEntrada(std::unique_ptr<TReferencia> entrada);
    // True when an entry with the same number and generation is indexed.
    bool Existe(const TReferencia& entrada);
    // The indexed entry of that number and generation; else the entry indexed
    // as object 0, generation 65535 (entry 0 before renumbering); else nullptr.
    TReferencia* BuscarEntrada(std::int64_t numero, std::int64_t generacion);
    // The entry a reference "numero generacion R" is linked to: the indexed
    // entry, or EntradaInexistente() when the table has none (entry 0 is
    // never the target of a reference).
    TReferencia* EntradaParaReferencia(std::int64_t numero, std::int64_t generacion);
    // Numbers the entries from position 1 on as primero, primero + 1, ...
    // with generation 0 and rebuilds the index; entry 0 keeps its numbers but
    // is no longer indexed.
    void Renumerar(std::int32_t primero);
    // Moves every entry of `otra` but its entry 0 to the end of this table,
    // numbered after this table's last entry; `otra` ends owning nothing.
    void Absorber(TTablaRefCru& otra);
    // Writes every object from position 1 on (TReferencia::EscribirObjeto).
    void EscribirObjetos(TSalidaPDF& salida);
    // Every image stream (TFlujo::EsImagen), in table order, into the
    // collection.
    void BuscarImagenes(TImagenesPDF& imagenes);
    // Every signature slot (a dictionary with /Firma /Libre), in table
    // order, into the collection.
    void BuscarFirmas(TFirmasPDF& firmas);

    std::size_t Cantidad() const { return Entradas.size(); }
    // The entry at the position, or nullptr past the end.
    TReferencia* Entrada(std::size_t posicion) const;

    // The index key of a number and generation (64-bit: number * 100000 +
    // generation). Generations outside 0..99999 have no key (empty text).
    static std::string Clave(std::int64_t numero, std::int64_t generacion);

private:
    void CrearEntradaCero();
    void Indexar(TReferencia* entrada);

    std::vector<std::unique_ptr<TReferencia>> Entradas;
    std::unique_ptr<THashObj> Indice;
};
