/*
 * Turns the bytes of a channel into PDF tokens. LeerToken reads one token starting at the current
 * character; the flag Pendiente says whether the byte that ended the previous token is still held
 * and must start the next one. In ring mode, TokenAnillo keeps up to three tokens in TPilaTokens,
 * reads ahead only while the pending tokens could begin a reference, and folds number, number, R
 * into one token. Direct mode reads straight into Token. GuardarEstado and RestaurarEstado keep a
 * stack of channel position, Pendiente and Caracter, so the ring keeps its pending tokens across a
 * jump.
 */
#include "UALexPDF.h"

#include "UUtilPDF.h"

#include <cmath>

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char LF = 0x0A;

// The six PDF whitespace bytes are NUL, tab, LF, form feed, CR and space; they are skipped between
// tokens and end a name.
bool EsBlanco(unsigned char c)
{
    return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool EsDelimitador(unsigned char c)
{
    switch (c) {
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

bool EsLetra(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EsDigito(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Gives the keyword kind of a run of letters, or tkNinguno. Switching on the length first means
// each word is compared with at most three candidates.
std::uint8_t TipoPalabra(const std::string& p)
{
    switch (p.size()) {
    case 1:
        if (p == "R") return tkR;
        if (p == "n" || p == "f") return tkTipoRef;
        break;
    case 3:
        if (p == "obj") return tkObj;
        break;
    case 4:
        if (p == "true") return tkTrue;
        if (p == "null") return tkNull;
        if (p == "xref") return tkXref;
        break;
    case 5:
        if (p == "false") return tkFalse;
        break;
    case 6:
        if (p == "endobj") return tkEndobj;
        if (p == "stream") return tkStream;
        break;
    case 7:
        if (p == "trailer") return tkTrailer;
        break;
    case 9:
        if (p == "endstream") return tkEndstream;
        if (p == "startxref") return tkStartxref;
        break;
    default:
        break;
    }
    return tkNinguno;
}

}  // namespace

// ---------------------------------------------------------------- TToken

void TToken::CopiarDe(TToken& otro)
{
    Tipo = otro.Tipo;
    Texto = otro.Texto;
    Valor = otro.Valor;
    Numero = otro.Numero;
    // The data is moved, so `otro` is left with none.
    Datos = otro.TomarDatos();
}

TDatosPDF TToken::TomarDatos()
{
    TDatosPDF d = std::move(Datos);
    // The member is reassigned after the move so the token is left with empty data, whatever state
    // the move leaves behind.
    Datos = TDatosPDF();
    return d;
}

// ----------------------------------------------------------- TPilaTokens

TToken* TPilaTokens::Meter()
{
    if (Cantidad == 3)
        return nullptr;
    // Cola and Cabeza name the last filled and the last taken slot, so both advance before use;
    // after Vaciar the first token goes to slot 1.
    Cola = (Cola + 1) % 3;
    ++Cantidad;
    return &Tokens[static_cast<std::size_t>(Cola)];
}

void TPilaTokens::DeshacerMeter()
{
    if (Cantidad == 0)
        return;
    Tokens[static_cast<std::size_t>(Cola)].Limpiar();
    // (Cola + 2) % 3 steps Cola back one slot.
    Cola = (Cola + 2) % 3;
    --Cantidad;
}

TToken* TPilaTokens::Sacar()
{
    if (Cantidad == 0)
        return nullptr;
    Cabeza = (Cabeza + 1) % 3;
    --Cantidad;
    return &Tokens[static_cast<std::size_t>(Cabeza)];
}

bool TPilaTokens::PrefijoReferencia() const
{
    // One number, or two numbers, could start "n g R", so the ring keeps reading; three pending
    // tokens, or a non-number, end the look-ahead.
    if (Cantidad == 1)
        return Pendiente(0).Tipo == tkNumero;
    if (Cantidad == 2)
        return Pendiente(0).Tipo == tkNumero && Pendiente(1).Tipo == tkNumero;
    return false;
}

bool TPilaTokens::EsReferencia() const
{
    return Cantidad == 3 && Pendiente(0).Tipo == tkNumero && Pendiente(1).Tipo == tkNumero
           && Pendiente(2).Tipo == tkR;
}

void TPilaTokens::PlegarReferencia(TToken& token)
{
    token.Tipo = tkReferencia;
    token.Texto.clear();
    // Pendiente(0) is the oldest token: for "12 0 R", Numero becomes 12 and Valor becomes 0.
    token.Numero = Pendiente(0).Valor;
    token.Valor = Pendiente(1).Valor;
    token.Limpiar();
    Vaciar();
}

void TPilaTokens::Vaciar()
{
    for (TToken& t : Tokens)
        t.Limpiar();
    Cola = 0;
    Cabeza = 0;
    Cantidad = 0;
}

// -------------------------------------------------------------- TALexPDF

TALexPDF::TALexPDF(std::unique_ptr<TCanal> canal)
    : Canal(std::move(canal))
{
}

void TALexPDF::Error(const std::string& mensaje) const
{
    // The offset is the channel position when the error is raised, just past the last byte read.
    throw std::runtime_error("Error en desplazamiento: " + std::to_string(Canal->Posicion()) + ". " + mensaje);
}

void TALexPDF::Posicionar(std::int64_t desplazamiento)
{
    Canal->Posicionar(desplazamiento);
    Anillo.Vaciar();
    Token.Limpiar();
    Pendiente = false;
    // This is a placeholder: with Pendiente false, LeerToken reads a real byte before it looks at
    // Caracter.
    Caracter = ' ';
    Comentarios = false;
    Directo = false;
    Estados.clear();
}

void TALexPDF::GuardarEstado(std::int64_t desplazamiento)
{
    // The ring is neither saved nor touched. After RestaurarEstado its pending tokens come out in
    // order, and reading resumes right after the bytes they came from.
    Estados.push_back(TEstadoAlexPDF{Canal->Posicion(), Pendiente, Caracter, Directo});
    Canal->Posicionar(desplazamiento);
    Pendiente = false;
    Caracter = ' ';
    Directo = true;
}

void TALexPDF::RestaurarEstado()
{
    // On an unbalanced call only direct mode is left; the position stays where it is.
    if (Estados.empty()) {
        Directo = false;
        return;
    }
    const TEstadoAlexPDF e = Estados.back();
    Estados.pop_back();
    Canal->Posicionar(e.Posicion);
    Pendiente = e.Pendiente;
    Caracter = e.Caracter;
    Directo = e.Directo;
}

bool TALexPDF::LeerCaracterOFin()
{
    // Bounds are checked first so that the end of the input ends the token instead of raising
    // TEEof.
    if (Canal->Posicion() < 0 || Canal->Posicion() >= Canal->Tamano())
        return false;
    LeerCaracter();
    return true;
}

TToken* TALexPDF::SiguienteToken()
{
    return Directo ? TokenDirecto() : TokenAnillo();
}

TToken* TALexPDF::TokenDirecto()
{
    LeerToken(Token);
    return &Token;
}

TToken* TALexPDF::TokenAnillo()
{
    try {
        if (Anillo.Vacia())
            LeerToken(*Anillo.Meter());
        // Example: for "5 0 obj" this reads 5, 0 and obj and returns 5; the next call finds 0
        // followed by a non-number and returns 0 without reading.
        while (Anillo.PrefijoReferencia())
            LeerToken(*Anillo.Meter());
    } catch (const TEEof&) {
        // The slot whose read hit the end is dropped; tokens already pending are still returned,
        // and when none are pending Sacar gives nullptr.
        Anillo.DeshacerMeter();
    }
    if (Anillo.EsReferencia()) {
        Anillo.PlegarReferencia(Token);
        return &Token;
    }
    return Anillo.Sacar();
}

void TALexPDF::LeerToken(TToken& t)
{
    t.Tipo = tkNinguno;
    t.Texto.clear();
    t.Valor = 0;
    t.Numero = 0;
    t.Limpiar();
    // When Pendiente is set, the byte that ended the previous token starts this one. Otherwise a
    // fresh byte is read, and at the end of the input LeerCaracter raises TEEof.
    if (Pendiente)
        Pendiente = false;
    else
        LeerCaracter();

    while (t.Tipo == tkNinguno) {
        const unsigned char c = Caracter;
        if (EsBlanco(c)) {
            LeerCaracter();
            continue;
        }
        if (c == '%') {
            // A comment runs to the end of its line; "%%EOF" ends it at once.
            t.Texto = "%";
            bool fin = false;
            for (;;) {
                if (!LeerCaracterOFin()) {
                    fin = true;
                    break;
                }
                if (Caracter == CR || Caracter == LF)
                    break;
                t.Texto += static_cast<char>(Caracter);
                // The byte after "%%EOF" is read and held, so text on the same line is lexed as
                // tokens.
                if (t.Texto.size() == 5 && t.Texto == "%%EOF") {
                    if (!LeerCaracterOFin())
                        fin = true;
                    break;
                }
            }
            if (Comentarios) {
                // When fin is set nothing is held, so the next call raises TEEof.
                Pendiente = !fin;
                t.Tipo = tkComentario;
                return;
            }
            t.Texto.clear();
            if (fin)
                LeerCaracter();  // the end of the input
            continue;  // go on with the character that ended the comment
        }
        if (EsLetra(c)) {
            t.Texto = static_cast<char>(c);
            bool fin = true;
            while (LeerCaracterOFin()) {
                if (!EsLetra(Caracter)) {
                    fin = false;
                    break;
                }
                t.Texto += static_cast<char>(Caracter);
            }
            // The byte that stopped the word is held for the next token; at the end of the input
            // nothing is held.
            Pendiente = !fin;
            const std::uint8_t tipo = TipoPalabra(t.Texto);
            if (tipo == tkNinguno)
                Error("Palabra no reconocida: " + t.Texto);
            if (tipo == tkStream) {
                if (!Pendiente)
                    LeerCaracter();  // the end of the input
                Pendiente = false;
                // The keyword must be followed by LF or by CR LF; a space, or a CR followed by
                // anything but LF, fails.
                if (Caracter == CR)
                    LeerCaracter();
                if (Caracter != LF)
                    Error("Error en comienzo de stream.");
                if (LongitudStream < 0)
                    Error("Falta la longitud del stream.");
                try {
                    // The data starts right after the end-of-line bytes, and the next token is
                    // read after the data.
                    t.Datos = Canal->LeerBytes(LongitudStream);
                } catch (const std::exception& e) {
                    Error(e.what());
                }
            }
            t.Tipo = tipo;
            return;
        }
        switch (c) {
        case '(':
            try {
                // The channel reads the literal string, nesting and escapes included; a TEEof is
                // raised again with its own message.
                t.Texto = "(" + Canal->LeerCadenaLiteral();
            } catch (const TEEof&) {
                throw TEEof("Fin de fichero alcanzado leyendo cadena PDF.");
            }
            t.Tipo = tkCadena;
            return;
        case '+':
        case '-':
        case '.':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            LeerNumero(t);
            return;
        case '/': {
            bool fin = true;
            // A name ends at a blank or a delimiter: "/A/B" gives the names A and B, because the
            // second '/' is held.
            while (LeerCaracterOFin()) {
                if (EsBlanco(Caracter) || EsDelimitador(Caracter)) {
                    fin = false;
                    break;
                }
                t.Texto += static_cast<char>(Caracter);
            }
            Pendiente = !fin;
            t.Tipo = tkNombre;
            return;
        }
        case '<':
            // Any byte other than a second '<' begins a hexadecimal string, read through its '>'.
            // That '>' is consumed, so "<>" gives Texto "<>".
            LeerCaracter();
            if (Caracter == '<') {
                t.Tipo = tkAbreDic;
                return;
            }
            t.Texto = "<";
            // Bytes are copied as they are, blanks included; the end of the input raises TEEof.
            while (Caracter != '>') {
                t.Texto += static_cast<char>(Caracter);
                LeerCaracter();
            }
            t.Texto += '>';
            t.Tipo = tkCadena;
            return;
        case '>':
            LeerCaracter();
            if (Caracter != '>')
                Error("Fin de diccionario erróneo.");
            t.Tipo = tkCierraDic;
            return;
        case '[':
            t.Tipo = tkAbreVector;
            return;
        case ']':
            t.Tipo = tkCierraVector;
            return;
        // ')', '{', '}' and every other byte not handled above fail here.
        default:
            Error("Caracter no válido.");
        }
    }
}

void TALexPDF::LeerNumero(TToken& t)
{
    double valor = 0;
    bool negativo = false;
    bool fin = false;
    // Reads a sign, integer digits and an optional fraction, with no exponent. For "-.25" there
    // are no integer digits; f = 25 and d = 100 give 0.25, which then becomes -0.25.
    if (Caracter == '-' || Caracter == '+') {
        negativo = Caracter == '-';
        fin = !LeerCaracterOFin();
    }
    while (!fin && EsDigito(Caracter)) {
        valor = valor * 10 + (Caracter - '0');
        fin = !LeerCaracterOFin();
    }
    if (!fin && Caracter == '.') {
        double f = 0;
        double d = 1;
        fin = !LeerCaracterOFin();
        while (!fin && EsDigito(Caracter)) {
            f = f * 10 + (Caracter - '0');
            d = d * 10;
            fin = !LeerCaracterOFin();
        }
        valor = f / d + valor;
    }
    if (negativo)
        valor = -valor;
    Pendiente = !fin;
    // A digit run long enough to overflow the double gives infinity or NaN, which are refused
    // here.
    if (!std::isfinite(valor))
        Error("Numero no valido.");
    t.Tipo = tkNumero;
    t.Valor = valor;
}

std::int64_t TALexPDF::LeerStartXref()
{
    // Reads the last byte and then steps back one byte at a time; atras moves back two because
    // each read advances the position by one.
    Canal->PosicionarDesdeFin(-1);
    LeerCaracter();
    const auto atras = [this] {
        const std::int64_t p = Canal->Posicion() - 2;
        if (p < 0)
            throw TEEof("Fin de fichero alcanzado.");
        Canal->Posicionar(p);
        LeerCaracter();
    };
    // Steps back over the trailing non-digits and then over the last run of digits; reaching the
    // start raises TEEof. For "...\n1234\n%%EOF\n" it stops on the LF before 1234, with the
    // channel at '1'.
    while (!EsDigito(Caracter))
        atras();
    while (EsDigito(Caracter))
        atras();
    // Nothing is held, so LeerToken reads the first digit anew; a sign before the digits is left
    // out of the number.
    Pendiente = false;
    LeerToken(Token);
    if (Token.Tipo != tkNumero)
        Error("Deberia estar el desplazamiento a la tabla de referencia final.");
    try {
        // A runtime_error from EnteroPDF is raised again through Error, with the offset added.
        return EnteroPDF(Token.Valor, 0, TamanoMaximoPDF);
    } catch (const std::runtime_error& e) {
        Error(e.what());
    }
}
