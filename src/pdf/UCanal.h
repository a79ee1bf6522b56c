#pragma once
// Input channels of the lexer.
//
// A channel holds the whole input in memory as one shared, immutable block:
// TCanalArchivo reads a file into it (and closes the file at once),
// TCanalMemoria copies the bytes it is given. Stream data handed out by
// LeerBytes are windows on that block, so they cost no memory of their own.
//
// A channel also counts the bytes it hands out one by one and refuses to go
// on past a few times the size of the input: a well-formed file is read
// about once, so only a file whose objects repeat or overlap (and would make
// the reader's work and memory grow without bound) meets that limit.

#include "UMemoriaPDF.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TCanal {
public:
    virtual ~TCanal() = default;
    TCanal(const TCanal&) = delete;
    TCanal& operator=(const TCanal&) = delete;

    // Moves to the offset counted from the start (reads past the end fail).
    void Posicionar(std::int64_t desplazamiento) { Pos = desplazamiento; }
    // Moves to the offset counted from the end: -1 is the last byte.
    void PosicionarDesdeFin(std::int64_t desplazamiento) { Pos = Tamano() + desplazamiento; }
    std::int64_t Posicion() const { return Pos; }
    // Reads one byte; at the end of the input raises TEEof
    // "Fin de fichero alcanzado."
    unsigned char LeerCaracter()
    {
        if (Pos < 0 || Pos >= Tamano())
            FinDeFichero();
        if (++Leidos > LimiteLectura)
            LimiteSuperado();
        return static_cast<unsigned char>((*Bloque)[static_cast<std::size_t>(Pos++)]);
    }
    unsigned char SiguienteCaracter() { return LeerCaracter(); }
    // The rest of a literal string after its opening parenthesis, through
    // the closing one; nesting is counted and a byte preceded by an odd
    // number of backslashes is escaped. Raises TEEof at the end of the input.
    std::string LeerCadenaLiteral();
    // The next n bytes, as a window on the input; fewer remaining raise
    // "No se han podido leer " n " bytes del Stream."
    TDatosPDF LeerBytes(std::int64_t n);

    std::int64_t Tamano() const { return static_cast<std::int64_t>(Bloque->size()); }

protected:
    explicit TCanal(std::shared_ptr<const std::string> bloque);

private:
    [[noreturn]] void FinDeFichero() const;
    [[noreturn]] void LimiteSuperado() const;

    std::shared_ptr<const std::string> Bloque;
    std::int64_t Pos = 0;
    std::int64_t Leidos = 0;
    std::int64_t LimiteLectura;
};

// A file read whole into memory. A file that cannot be opened, that is not
// a regular file, or that is larger than 2 GiB - 1 (offsets are 32-bit)
// raises "No se puede abrir el fichero \"ruta\": " and the reason.
class TCanalArchivo : public TCanal {
public:
    explicit TCanalArchivo(const std::string& ruta);
};

// A copy of bytes held by the caller, who may free them afterwards.
class TCanalMemoria : public TCanal {
public:
    explicit TCanalMemoria(std::string_view datos);
};

// Largest input the library reads.
inline constexpr std::int64_t TamanoMaximoPDF = 0x7FFFFFFF;
