/*
 * Text and number helpers of the PDF writer and reader. One function pair turns Windows-1252 text
 * into a PDF literal string and back. Another pair formats doubles as PDF numbers and reads them
 * back as bounded integers. There are also octal and bit-flag helpers, and an exception rethrower
 * that adds context to a failure's message. Each function is independent; none keeps state between
 * calls.
 */
#include "UUtilPDF.h"

#include "HashTables.h"
#include "UALexPDF.h"
#include "UMemoriaPDF.h"

#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>

std::string RellenarConCeros(std::string_view texto, std::size_t ancho)
{
    // Equal width is allowed and gives the text unchanged; for example "7" at width 3 becomes
    // "007".
    if (texto.size() > ancho)
        throw std::runtime_error("La cadena es mas ancha de lo permitido.");
    std::string resultado(ancho - texto.size(), '0');
    resultado.append(texto);
    return resultado;
}

void EscribirCadena(std::string_view texto, TSalidaPDF& salida)
{
    salida.Escribir(texto);
}

void EscribirMemoria(const TDatosPDF& datos, TSalidaPDF& salida)
{
    salida.Escribir(datos.Vista());
}

std::string CodificarCadenaPDF(std::string_view texto)
{
    std::string r;
    // Most characters produce one byte, so the text plus the two parentheses is the usual size;
    // escapes only grow the string past that.
    r.reserve(texto.size() + 2);
    r += '(';
    for (const char c : texto) {
        switch (static_cast<unsigned char>(c)) {
        case 0x28: r += "\\("; break;
        case 0x29: r += "\\)"; break;
        case 0x5C: r += "\\\\"; break;
        case 0x0D: r += "\\r"; break;
        // A line feed is dropped rather than escaped: CR LF is written as "\r", and
        // DecodificarCadenaPDF turns "\r" back into CR LF.
        case 0x0A: break;
        case 0x09: r += "\\t"; break;
        case 0x08: r += "\\b"; break;
        case 0x0C: r += "\\f"; break;
        // Windows-1252 characters carried to their PDFDocEncoding codes.
        case 0x80: r += '\xA0'; break;
        case 0x82: r += '\x91'; break;
        case 0x83: r += '\x86'; break;
        case 0x84: r += '\x8C'; break;
        case 0x85: r += '\x83'; break;
        case 0x86: r += '\x81'; break;
        case 0x87: r += '\x82'; break;
        case 0x88: r += '\x1A'; break;
        case 0x89: r += '\x8B'; break;
        case 0x8B: r += '\x88'; break;
        case 0x91: r += '\x8F'; break;
        case 0x92: r += '\x90'; break;
        case 0x93: r += '\x8D'; break;
        case 0x94: r += '\x8E'; break;
        case 0x95: r += '\x80'; break;
        case 0x96: r += '\x85'; break;
        case 0x97: r += '\x84'; break;
        case 0x98: r += '\x1F'; break;
        case 0x99: r += '\x92'; break;
        case 0x9A: r += '\x9D'; break;
        case 0x9B: r += '\x89'; break;
        case 0xA0: r += ' '; break;
        case 0xFF: r += '-'; break;
        default: r += c; break;
        }
    }
    r += ')';
    return r;
}

std::string DecodificarCadenaPDF(std::string_view texto)
{
    // Without both parentheses the text is taken as not literal and is returned as it came.
    if (texto.size() < 2 || texto.front() != '(' || texto.back() != ')')
        return std::string(texto);
    const std::string_view interior = texto.substr(1, texto.size() - 2);
    const auto noReconocido = [&]() -> std::runtime_error {
        return std::runtime_error("Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: "
                                  + std::string(interior));
    };
    std::string r;
    r.reserve(interior.size());
    std::size_t i = 0;
    while (i < interior.size()) {
        const char c = interior[i];
        if (c != '\\') {
            r += c;
            ++i;
            continue;
        }
        // A backslash as the last byte of the interior has nothing to escape.
        if (i + 1 >= interior.size())
            throw noReconocido();
        const char e = interior[i + 1];
        i += 2;
        switch (e) {
        case '(': case ')': case '\\': r += e; break;
        // Any "\r" decodes to CR LF, even one that came from a lone CR, which pairs with
        // CodificarCadenaPDF's dropping of line feeds.
        case 'r': r += "\r\n"; break;
        case 'n': break;
        case 't': r += '\t'; break;
        case 'b': r += '\x08'; break;
        case 'f': r += '\x0C'; break;
        // A backslash before an end of line is a line continuation: CR, LF or CR LF are all
        // swallowed together with the backslash.
        case '\r':
            if (i < interior.size() && interior[i] == '\n')
                ++i;
            break;
        case '\n': break;
        default:
            if (!EsDigitoOctal(e))
                throw noReconocido();
            {
                // An octal escape takes the digit already read plus at most two more, so three
                // digits in all; for example "\101" gives 65, the byte 'A', and "\0" gives a zero
                // byte.
                std::size_t fin = i;
                while (fin < interior.size() && fin < i + 2 && EsDigitoOctal(interior[fin]))
                    ++fin;
                std::string digitos(1, e);
                digitos.append(interior.substr(i, fin - i));
                i = fin;
                // The mask keeps one byte, so "\777" (511) is stored as 0xFF.
                r += static_cast<char>(OctalAEntero(digitos) & 0xFF);
            }
            break;
        }
    }
    return r;
}

std::uint32_t OctalAEntero(std::string_view texto)
{
    std::uint32_t valor = 0;
    for (const char c : texto) {
        if (!EsDigitoOctal(c))
            throw std::runtime_error("Cadena octal no valida.");
        valor = valor * 8u + static_cast<std::uint32_t>(c - '0');
    }
    return valor;
}

bool EsDigitoOctal(char c)
{
    return c >= '0' && c <= '7';
}

std::uint32_t MascaraBit(int n)
{
    // Bits outside 1 to 32 give an empty mask, so BitActivo reports them as clear; n = 1 gives 1
    // and n = 32 gives 0x80000000.
    if (n < 1 || n > 32)
        return 0;
    return std::uint32_t{1} << (n - 1);
}

bool BitActivo(std::uint32_t flags, int n)
{
    return (flags & MascaraBit(n)) != 0;
}

std::string FormatearNumeroPDF(double valor)
{
    if (!std::isfinite(valor))
        throw std::runtime_error("Numero no valido para PDF.");
    // Fifteen significant digits, as d.dddddddddddddde[+-]x.
    char buf[64];
    // Scientific format with 14 fraction digits gives one leading digit plus 14 more, 15
    // significant digits in all, already rounded by to_chars.
    const auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    const std::string_view cientifico(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t posE = cientifico.find('e');
    bool negativo = false;
    std::string digitos;
    // Only the mantissa, the part before "e", is scanned: the sign is remembered and the point is
    // skipped, leaving the bare digits.
    for (std::size_t i = 0; i < posE; ++i) {
        const char c = cientifico[i];
        if (c == '-')
            negativo = true;
        else if (c >= '0' && c <= '9')
            digitos += c;
    }
    int exponente = 0;
    // The exponent's "+" is skipped, since from_chars takes a leading "-" but not a "+".
    std::from_chars(cientifico.data() + posE + 1 + (cientifico[posE + 1] == '+' ? 1 : 0),
                    cientifico.data() + cientifico.size(), exponente);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    // Zero, negative zero included, ends here as "0" with no sign.
    if (digitos == "0")
        return "0";

    std::string r;
    if (negativo)
        r += '-';
    // Worked examples: 612 gives digits "612" with exponent 2, so three whole digits and no point;
    // -12.25 gives digits "1225" with exponent 1, so "-12.25"; 0.00005 gives digit "5" with
    // exponent -5, so "0." then four zeros then "5".
    if (exponente >= 0) {
        const std::size_t enteros = static_cast<std::size_t>(exponente) + 1;
        if (digitos.size() <= enteros) {
            r += digitos;
            r.append(enteros - digitos.size(), '0');
        } else {
            r.append(digitos, 0, enteros);
            r += '.';
            r.append(digitos, enteros, std::string::npos);
        }
    } else {
        r += "0.";
        r.append(static_cast<std::size_t>(-exponente - 1), '0');
        r += digitos;
    }
    return r;
}

std::int64_t EnteroPDF(double valor, std::int64_t minimo, std::int64_t maximo)
{
    const double truncado = std::trunc(valor);
    // The comparison is negated so that NaN, for which every comparison is false, also fails here.
    if (!(truncado >= static_cast<double>(minimo) && truncado <= static_cast<double>(maximo))) {
        // FormatearNumeroPDF would throw on a non-finite value, so infinities and NaN are named in
        // words instead.
        const std::string texto = std::isfinite(valor) ? FormatearNumeroPDF(valor) : std::string("no finito");
        throw std::runtime_error("Numero fuera de rango: " + texto);
    }
    return static_cast<std::int64_t>(truncado);
}

void RelanzarConPrefijo(const std::string& prefijo)
{
    try {
        // A bare throw rethrows the exception now being handled, and the handlers below sort it by
        // type; outside a catch block this terminates the program.
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const TEEof& e) {
        throw TEEof(prefijo + e.what());
    } catch (const EHashTableError& e) {
        throw EHashTableError(prefijo + e.what());
    } catch (const std::exception& e) {
        throw std::runtime_error(prefijo + e.what());
    }
}
