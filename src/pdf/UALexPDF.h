#pragma once
// The PDF lexer.
//
// TALexPDF reads tokens from a channel (UCanal.h). In ring mode it looks up
// to two tokens ahead and folds "number number R" into one reference token;
// in direct mode (between GuardarEstado and RestaurarEstado) it reads one
// token at a time at another position, leaving the ring's pending tokens
// alone. Failures found while reading raise std::runtime_error
// "Error en desplazamiento: " offset ". " message; the end of the input
// raises TEEof. Messages are UTF-8.

#include "UCanal.h"
#include "UMemoriaPDF.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The end of the input.
class TEEof : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Token kinds.
enum TTipoToken : std::uint8_t {
    tkNinguno = 0,
    tkComentario = 1,
    tkTrue = 2,
    tkFalse = 3,
    tkNumero = 4,
    tkCadena = 5,      // literal or hexadecimal, delimiters included
    tkNombre = 6,      // without "/"
    tkAbreVector = 7,  // [
    tkCierraVector = 8,
    tkAbreDic = 9,     // <<
    tkCierraDic = 10,
    tkStream = 11,     // carries the stream's data
    tkEndstream = 12,
    tkNull = 13,
    tkObj = 14,
    tkEndobj = 15,
    tkR = 16,
    tkXref = 17,
    tkTrailer = 18,
    tkStartxref = 19,
    tkReferencia = 20, // folded "number number R"
    tkTipoRef = 21,    // "n" or "f" of a cross-reference line
};

class TToken {
public:
    // Copies kind, text and values and takes the other's data over.
    void CopiarDe(TToken& otro);
    // Hands the data over and leaves none.
    TDatosPDF TomarDatos();
    // Drops the data.
    void Limpiar() { Datos = TDatosPDF(); }

    std::uint8_t Tipo = tkNinguno;
    std::string Texto;   // comment, keyword, name, or string with delimiters
    double Valor = 0;    // a number's value; a reference's generation
    double Numero = 0;   // a reference's object number
    TDatosPDF Datos;     // data of a stream token
};

// The look-ahead ring: three tokens reused for its whole life.
class TPilaTokens {
public:
    // The next slot to fill, or nullptr when three are pending.
    TToken* Meter();
    // Drops the slot being filled.
    void DeshacerMeter();
    // The oldest pending token, or nullptr.
    TToken* Sacar();
    // One pending number, or two pending numbers.
    bool PrefijoReferencia() const;
    // Number, number and "R" pending, oldest first.
    bool EsReferencia() const;
    // Makes `token` the reference of the three pending tokens and empties
    // the ring.
    void PlegarReferencia(TToken& token);
    void Vaciar();
    bool Vacia() const { return Cantidad == 0; }
    bool Llena() const { return Cantidad == 3; }

private:
    const TToken& Pendiente(int i) const { return Tokens[static_cast<std::size_t>((Cabeza + 1 + i) % 3)]; }

    std::array<TToken, 3> Tokens;
    int Cola = 0;
    int Cabeza = 0;
    int Cantidad = 0;
};

// A saved lexer position.
struct TEstadoAlexPDF {
    std::int64_t Posicion = 0;
    bool Pendiente = false;
    unsigned char Caracter = ' ';
    bool Directo = false;
};

class TALexPDF {
public:
    // No /Length known: a "stream" keyword then fails.
    static constexpr std::int32_t SinLongitud = -1;

    explicit TALexPDF(std::unique_ptr<TCanal> canal);
    TALexPDF(const TALexPDF&) = delete;
    TALexPDF& operator=(const TALexPDF&) = delete;

    // Moves to the offset, empties the ring and every saved position, and
    // leaves direct mode; comments are no longer returned.
    void Posicionar(std::int64_t desplazamiento);
    // The next token, owned by the lexer and valid until the next call;
    // nullptr when the input ended with nothing pending (ring mode). In
    // direct mode the end of the input raises TEEof.
    TToken* SiguienteToken();
    // Saves the position and moves to the offset in direct mode. Saved
    // positions nest.
    void GuardarEstado(std::int64_t desplazamiento);
    // Goes back to the last saved position and mode.
    void RestaurarEstado();
    // The offset written after the last "startxref": the number made of the
    // last run of digits of the input.
    std::int64_t LeerStartXref();
    std::int64_t Posicion() const { return Canal->Posicion(); }
    std::int64_t Tamano() const { return Canal->Tamano(); }
    // Raises "Error en desplazamiento: " offset ". " message.
    [[noreturn]] void Error(const std::string& mensaje) const;

    // Comments are returned as tokens (only to read the header).
    bool Comentarios = false;
    // Byte count of the data of the next "stream" token; set by the parser.
    std::int32_t LongitudStream = SinLongitud;
    // Token of direct mode and of folded references.
    TToken Token;

private:
    void LeerToken(TToken& token);
    TToken* TokenAnillo();
    TToken* TokenDirecto();
    void LeerCaracter() { Caracter = Canal->LeerCaracter(); }
    // Reads the next character; false (and nothing held) at the end of the
    // input, which ends the token being read.
    bool LeerCaracterOFin();
    void LeerNumero(TToken& token);

    std::unique_ptr<TCanal> Canal;
    TPilaTokens Anillo;
    bool Pendiente = false;
    unsigned char Caracter = ' ';
    bool Directo = false;
    std::vector<TEstadoAlexPDF> Estados;
};
