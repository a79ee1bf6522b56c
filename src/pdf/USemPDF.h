#pragma once
// TSemPDF: the reader. Turns a PDF file or stream into a cross-reference
// table full of objects and a trailer, and hands them to a new TPDF.
//
// It reads classic files: the header comment, the startxref offset, the
// newest cross-reference section and trailer, the older sections through
// the /Prev chain (each section once), and every in-use object at its
// offset, resolving stream lengths held in other objects on the way.
// Cross-reference streams, object streams, encryption and filters are not
// handled; stream data stay as stored. A hybrid file (a classic section
// whose trailer names a cross-reference stream with /XRefStm) is refused:
// the objects only that stream lists would be missing from the table.
//
// Failures raise std::runtime_error (TEEof for an end of input in direct
// mode); those found while reading tokens and objects read
// "Error en desplazamiento: " offset ". " message. Nothing is left behind.
//
// Limits that keep any input harmless: arrays and dictionaries nest at most
// ProfundidadMaximaPDF levels; a /Length that leads back to an object being
// read fails; numbers are range-checked before they become integers;
// nothing is sized by what the file claims beyond what it holds.

#include "UALexPDF.h"
#include "UObjetoPDF.h"

// The refusal of a hybrid file.
inline constexpr const char* MensajeHibrido =
    "El PDF usa un flujo de referencias cruzadas (/XRefStm), que esta biblioteca no lee.";

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TPDF;
class TRef;
class TReferencia;
class TTablaRefCru;
class TTrailer;
class TDiccionario;

class TSemPDF {
public:
    // Modes: renumber the table from 1 (the facade's), or keep the file's
    // numbers.
    static constexpr int ModoRenumerar = 0;
    static constexpr int ModoOriginal = 1;

    // Reads the file at the path.
    static std::unique_ptr<TPDF> ObtenerPDF(const std::string& ruta, int modo);
    // Reads the bytes (copied; the caller keeps them).
    static std::unique_ptr<TPDF> ObtenerPDFMemoria(std::string_view datos, int modo);

    ~TSemPDF();

private:
    explicit TSemPDF(std::unique_ptr<TCanal> canal);
    static std::unique_ptr<TPDF> Obtener(std::unique_ptr<TCanal> canal, int modo);

    void LeerPDF();
    void Siguiente();
    void Esperar(std::uint8_t tipo, const std::string& mensaje);
    std::int64_t Entero(double valor, std::int64_t minimo, std::int64_t maximo);
    std::unique_ptr<TObjetoPDF> LeerObjeto();
    std::unique_ptr<TObjetoPDF> LeerObjetoIndirecto(TReferencia& entrada);
    std::unique_ptr<TObjetoPDF> LeerVector();
    std::unique_ptr<TObjetoPDF> LeerDiccionario();
    std::int32_t LongitudStream(TReferencia* entrada);
    void LeerTablaRef();
    void LeerSecciones();
    void LeerTrailer();
    void LeerTablaAnterior(std::int64_t desplazamiento);
    void EnlazarReferencias(TDiccionario& diccionario);
    void LeerObjetosIndirectos();

    std::unique_ptr<TALexPDF> Lexico;
    std::string Cabecera;
    std::unique_ptr<TTablaRefCru> Tabla;
    std::unique_ptr<TTrailer> Trailer;
    bool NoEnlazar = false;
    TToken* Actual = nullptr;
    int Nivel = 0;                          // arrays and dictionaries open
    std::vector<TReferencia*> EnLectura;    // entries whose objects are being read
    std::set<std::int64_t> Secciones;       // offsets of the sections read

    friend class TNivelLectura;
    friend class TEnLectura;
};
