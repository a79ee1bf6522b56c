#pragma once
// Byte containers of the PDF library.
//
// TDatosPDF holds the bytes of a stream: an immutable window on a shared
// block. A parsed document's streams are windows on the one copy of the input
// that the reader keeps, so a stream costs no memory of its own, copies of a
// stream share their bytes, and objects that overlap in a damaged file cannot
// multiply the memory used.
//
// TSalidaPDF is where objects write themselves: bytes appended at the end and
// the current position (the offset that the next byte will have).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TDatosPDF {
public:
    TDatosPDF() = default;
    // A block of its own holding the given bytes.
    explicit TDatosPDF(std::string bytes);
    // A window of `longitud` bytes from `inicio` on a shared block; the
    // window must lie inside the block.
    TDatosPDF(std::shared_ptr<const std::string> bloque, std::size_t inicio, std::size_t longitud);

    std::string_view Vista() const;
    std::size_t Tamano() const { return Longitud; }
    bool Vacio() const { return Longitud == 0; }

private:
    std::shared_ptr<const std::string> Bloque;
    std::size_t Inicio = 0;
    std::size_t Longitud = 0;
};

class TSalidaPDF {
public:
    virtual ~TSalidaPDF() = default;
    // Appends the bytes; failures are exceptions.
    virtual void Escribir(const char* datos, std::size_t n) = 0;
    // Offset of the next byte written.
    virtual std::int64_t Posicion() const = 0;

    void Escribir(std::string_view texto) { Escribir(texto.data(), texto.size()); }

    // References written so far that point at the entry of absent objects
    // (TRef counts them); a document holding one is not written whole.
    std::size_t ReferenciasAusentes = 0;
};

// Output collected in memory.
class TSalidaMemoria : public TSalidaPDF {
public:
    void Escribir(const char* datos, std::size_t n) override { Datos.append(datos, n); }
    using TSalidaPDF::Escribir;
    std::int64_t Posicion() const override { return static_cast<std::int64_t>(Datos.size()); }

    std::string Datos;
};
