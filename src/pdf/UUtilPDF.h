#pragma once
// Text utilities of the PDF library.
//
// Texts are single-byte strings (Windows-1252). Failures are exceptions
// (std::runtime_error) with the library's Spanish messages.

#include <cstdint>
#include <string>
#include <string_view>

class TDatosPDF;
class TSalidaPDF;

// The text left-padded with "0" to the width; a wider text raises
// "La cadena es mas ancha de lo permitido."
std::string RellenarConCeros(std::string_view texto, std::size_t ancho);

// Writes the text's bytes, nothing else.
void EscribirCadena(std::string_view texto, TSalidaPDF& salida);
// Writes the whole content of the data.
void EscribirMemoria(const TDatosPDF& datos, TSalidaPDF& salida);

// A PDF literal string, parentheses included, for a Windows-1252 text:
// "(", ")" and backslash escaped, CR as \r, TAB \t, 08 \b, 0C \f, LF dropped,
// the characters above 7F that differ carried to their PDFDocEncoding codes.
std::string CodificarCadenaPDF(std::string_view texto);
// The text of a literal string as stored (with its parentheses); any other
// text (a hexadecimal string) comes back unchanged. A bad escape raises
// "Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: ..."
std::string DecodificarCadenaPDF(std::string_view texto);

// The value of a run of octal digits (0 for an empty text); any other
// character raises "Cadena octal no valida." Digits past the 32-bit range
// wrap around.
std::uint32_t OctalAEntero(std::string_view texto);
bool EsDigitoOctal(char c);

// Bit n of the flag word, counted from 1 for the lowest bit.
std::uint32_t MascaraBit(int n);
bool BitActivo(std::uint32_t flags, int n);

// A number as PDF text: rounded to 15 significant digits, always in fixed
// notation with "." as decimal separator, no trailing zeros, a separator only
// when a fraction remains (612, 0.5, -12.25, 0.00005). Infinite and NaN
// values raise "Numero no valido para PDF."
std::string FormatearNumeroPDF(double valor);

// A number read from a file as a whole number within [minimo, maximo]:
// truncated toward zero; NaN and values outside the range raise
// "Numero fuera de rango: " followed by the number.
std::int64_t EnteroPDF(double valor, std::int64_t minimo, std::int64_t maximo);

// Rethrows the exception being handled (call it inside a catch block) with
// the prefix in front of its message, keeping the library's exception
// classes. Out-of-memory failures pass on unchanged.
[[noreturn]] void RelanzarConPrefijo(const std::string& prefijo);
