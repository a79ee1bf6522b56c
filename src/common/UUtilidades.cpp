/*
 * Implements the locale-independent number, date, text and file helpers declared in the header. To
 * write a double, the code first turns it into a TDecimal (sign, significant digits, decimal
 * exponent) by reading back what std::to_chars writes in scientific form. It then lays those
 * digits out in fixed or exponent notation, and Fijo rounds on the digit string itself, so binary
 * noise never reaches the written hundredths. To read a number, the code rebuilds the Spanish text
 * as a C-locale string for std::from_chars. TextoAFecha and the vFechaDesde checks share
 * LeerFecha, which takes the current year from Reloj() when the text has no year or a short one.
 */
#include "UUtilidades.h"

#include "UConstantes.h"
#include "UServicios.h"

#include <QDir>
#include <QRegularExpression>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// Only ASCII 0-9 count, so digits of other scripts are rejected and a digit's value is always its
// code minus '0'.
bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// ------------------------------------------------------------ decimal forms
//
// A finite value as decimal digits: value = 0.d1d2d3... x 10^exponente
// (digits without leading zeros; empty digits for zero).
struct TDecimal {
    bool negativo = false;
    // Significant digits as ASCII characters, with no trailing zeros: 1234.5 is digitos "12345"
    // with exponente 4, since 0.12345 x 10^4 = 1234.5.
    std::string digitos;
    int exponente = 0;
};

// Parses what std::to_chars writes in scientific form ("1.2345e+03").
TDecimal DeCientifico(const char* ini, const char* fin)
{
    TDecimal d;
    const char* p = ini;
    if (p < fin && *p == '-') {
        d.negativo = true;
        ++p;
    }
    int exp = 0;
    // Collects every digit up to the 'e' and skips the '.', so "1.2345e+03" yields "12345".
    for (; p < fin && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digitos += *p;
    // from_chars does not take a leading '+', so it is stepped over; a '-' is left for from_chars.
    // For "1.2345e+03", exp is 3 and exponente becomes 4.
    if (p < fin && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), fin, exp);
    // to_chars writes d.ddd: one digit before the point.
    d.exponente = exp + 1;
    // Trailing zeros carry no value. Zero loses all its digits and gets exponente 0, the empty
    // form the struct describes.
    while (!d.digitos.empty() && d.digitos.back() == '0')
        d.digitos.pop_back();
    if (d.digitos.empty())
        d.exponente = 0;
    return d;
}

// The value rounded to 15 significant digits.
TDecimal Decimal15(double valor)
{
    char buf[64];
    // Precision 14 means 14 digits after the point plus the one before it, so 15 significant
    // digits. For example, 0.1+0.2 comes out as digits "3" with exponente 0.
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 14);
    return DeCientifico(buf, r.ptr);
}

// The shortest decimal that reads back as the value.
TDecimal DecimalMasCorto(double valor)
{
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that round-trip: 2.675 gives digits
    // "2675" with exponente 1 instead of its longer binary expansion.
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific);
    return DeCientifico(buf, r.ptr);
}

// Fixed notation with `decimales` decimals, rounded at that place: halfway
// cases go to the even digit (mitadPar) or away from zero. Gives the digits
// of the whole part (at least "0") and of the decimals, without sign.
void Fijo(const TDecimal& d, int decimales, bool mitadPar, std::string& entero, std::string& fraccion)
{
    entero.clear();
    fraccion.clear();
    const int n = static_cast<int>(d.digitos.size());
    // Splits the digits at the decimal point. With exponente 4, "12345" gives entero "1234" and
    // fraccion "5". Missing whole places are filled with '0', so digits "12" with exponente 4 give
    // "1200".
    if (d.exponente > 0) {
        for (int i = 0; i < d.exponente; ++i)
            entero += i < n ? d.digitos[i] : '0';
        for (int i = d.exponente; i < n; ++i)
            fraccion += d.digitos[i];
    } else {
        // A value below 1 has -exponente zeros between the point and its digits: digits "5" with
        // exponente -1 give fraccion "05", that is 0,05.
        entero.push_back('0');
        fraccion.assign(static_cast<std::size_t>(-d.exponente), '0');
        fraccion += d.digitos;
    }
    std::string resto;
    // Digits past the wanted decimals move to resto, which decides the rounding; a fraction that
    // is too short is padded with zeros.
    if (static_cast<int>(fraccion.size()) > decimales) {
        resto = fraccion.substr(static_cast<std::size_t>(decimales));
        fraccion.resize(static_cast<std::size_t>(decimales));
    }
    while (static_cast<int>(fraccion.size()) < decimales)
        fraccion += '0';

    bool subir = false;
    if (!resto.empty()) {
        // Looks past the first dropped digit for anything non-zero: a resto of "50" is an exact
        // half, while "501" lies above it.
        const bool colaNoNula = resto.find_first_not_of('0', 1) != std::string::npos;
        if (resto[0] > '5' || (resto[0] == '5' && colaNoNula)) {
            subir = true;
        } else if (resto[0] == '5') {
            if (!mitadPar) {
                subir = true;
            } else {
                // Half-to-even looks at the last kept digit, which is the last whole digit when no
                // decimals are kept. With 0.125 to two decimals, "12" is kept and resto is "5";
                // since 2 is even it stays 0,12, while 0.135 goes up to 0,14.
                const char ultimo = fraccion.empty() ? entero.back() : fraccion.back();
                subir = (ultimo - '0') % 2 == 1;
            }
        }
    }
    if (subir) {
        // Adds one at the last kept place on the joined digits, so a carry can run from the
        // decimals into the whole part. For example, entero "9" with fraccion "99" becomes "1000",
        // which splits back into "10" and "00".
        std::string todo = entero + fraccion;
        int i = static_cast<int>(todo.size()) - 1;
        for (; i >= 0; --i) {
            if (todo[i] == '9') {
                todo[i] = '0';
            } else {
                ++todo[i];
                break;
            }
        }
        if (i < 0)
            todo.insert(todo.begin(), '1');
        entero = todo.substr(0, todo.size() - fraccion.size());
        fraccion = todo.substr(entero.size());
    }
    // Strips leading zeros left by the padding, but a zero whole part stays "0".
    const auto primero = entero.find_first_not_of('0');
    entero = primero == std::string::npos ? std::string("0") : entero.substr(primero);
}

// True when both digit strings are all zeros or empty; NumeroATexto uses it to leave out the sign
// for values such as -0.001.
bool TodoCeros(const std::string& a, const std::string& b)
{
    return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

// Text for infinities and NaN, which have no decimal form; the sign bit of a NaN is ignored.
QString NoFinito(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ------------------------------------------------------------------- dates

// One number of a date text: blanks first, then digits until a non-digit or
// until the value has reached 1000.
bool LeerNumeroFecha(const QString& s, int& pos, int& valor, int& cifras)
{
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
        ++pos;
    const int inicio = pos;
    valor = 0;
    // Reading stops once the value reaches 1000, so "12345" reads as 1234 and leaves the "5",
    // which then makes LeerFecha fail.
    while (pos < s.size() && EsDigito(s[pos]) && valor < 1000) {
        valor = valor * 10 + (s[pos].unicode() - '0');
        ++pos;
    }
    // cifras counts every digit read, leading zeros included, which is how LeerFecha spots a short
    // year: "07" has 2 digits.
    cifras = pos - inicio;
    return cifras > 0;
}

// Consumes the blanks and one '/' only when the '/' is there; otherwise pos is left untouched, so
// the caller can still skip trailing blanks.
bool LeerSeparadorFecha(const QString& s, int& pos)
{
    int p = pos;
    while (p < s.size() && s[p] == QLatin1Char(' '))
        ++p;
    if (p < s.size() && s[p] == QLatin1Char('/')) {
        pos = p + 1;
        return true;
    }
    return false;
}

std::optional<QDate> LeerFecha(const QString& texto)
{
    QString s = texto;
    // '-' is accepted by turning it into '/' before parsing, so mixed forms such as "1/2-2030"
    // read the same.
    s.replace(QLatin1Char('-'), QLatin1Char('/'));
    int pos = 0;
    int dia, mes, anyo, c1, c2, c3;
    if (!LeerNumeroFecha(s, pos, dia, c1) || !LeerSeparadorFecha(s, pos) || !LeerNumeroFecha(s, pos, mes, c2))
        return std::nullopt;
    const int anyoActual = Reloj().Hoy().year();
    bool conAnyo = false;
    // The year is tried on a copy of pos, so "1/2/" with nothing after the last '/' still reads as
    // day and month of the current year.
    if (LeerSeparadorFecha(s, pos)) {
        int p = pos;
        if (LeerNumeroFecha(s, p, anyo, c3)) {
            pos = p;
            conAnyo = true;
            // One more '/' after the year is allowed, as in "1/2/2030/".
            LeerSeparadorFecha(s, pos);
        }
    }
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
        ++pos;
    // Any character left besides blanks rejects the whole text.
    if (pos != s.size())
        return std::nullopt;
    if (!conAnyo) {
        anyo = anyoActual;
    } else if (c3 <= 2) {
        const int base = anyoActual - 50;
        anyo += base / 100 * 100;
        if (anyo < base)
            anyo += 100;
    }
    // Years are limited to 1..9999 here; QDate's isValid then rejects impossible days such as
    // 31/02.
    if (anyo < 1 || anyo > 9999)
        return std::nullopt;
    const QDate fecha(anyo, mes, dia);
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

bool vFechaDesde(const QDate& limite, QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    const auto fecha = LeerFecha(texto);
    if (!fecha) {
        codigo = QStringLiteral("2008");
        return false;
    }
    // The text is rewritten before the limit is checked, so a date that is too early still comes
    // back as "dd/mm/yyyy", together with code "2007".
    texto = FechaATexto(*fecha);
    if (*fecha < limite) {
        codigo = QStringLiteral("2007");
        return false;
    }
    return true;
}

bool EsBlanco(QChar c) { return c.unicode() <= 0x20; }

} // namespace

// ---------------------------------------------------------------- numbers

double TextoANumero(const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    QString s = texto;
    // Every '.' is removed wherever it stands, not only between groups of three, so "1.2.3" reads
    // as 123.
    s.remove(QLatin1Char('.'));

    const auto falla = [] { return EConversion("1001"); };
    int i = 0;
    const int n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    std::string numero;
    // A '+' is dropped; only a '-' is carried into the C-locale string.
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            numero += '-';
        ++i;
    }
    std::string entero, fraccion, exponente;
    while (i < n && EsDigito(s[i]))
        entero += static_cast<char>(s[i++].unicode());
    bool coma = false;
    // A ',' with no digits on either side gets through: "," alone becomes "0" and reads as zero.
    if (i < n && s[i] == QLatin1Char(',')) {
        coma = true;
        ++i;
        while (i < n && EsDigito(s[i]))
            fraccion += static_cast<char>(s[i++].unicode());
    }
    // Only a text with no digits and no ',' fails at this point, such as "-" or "e5".
    if (entero.empty() && fraccion.empty() && !coma)
        throw falla();
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
            if (s[i] == QLatin1Char('-'))
                exponente += '-';
            ++i;
        }
        const int inicio = i;
        while (i < n && EsDigito(s[i]))
            exponente += static_cast<char>(s[i++].unicode());
        // An 'e' must be followed by at least one digit, so "1e" and "1e+" fail.
        if (i == inicio)
            throw falla();
    }
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    if (i != n)
        throw falla();

    // Rebuilds the parts as "[-]digits[.decimals][e exponent]", because from_chars only knows '.'
    // as the decimal point: "-1.234,5" becomes "-1234.5".
    numero += entero.empty() ? "0" : entero;
    if (!fraccion.empty())
        numero += "." + fraccion;
    if (!exponente.empty())
        numero += "e" + exponente;
    double valor = 0;
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // Both overflow ("1e999") and underflow ("1e-999") are reported as out of range, and both fail
    // unless the mantissa is all zeros.
    if (r.ec == std::errc::result_out_of_range) {
        // A zero mantissa is zero whatever its exponent.
        if ((entero + fraccion).find_first_not_of('0') == std::string::npos)
            return numero[0] == '-' ? -0.0 : 0.0;
        throw falla();
    }
    // A partial parse or a non-finite result also fails, so this reader never returns infinity or
    // NaN.
    if (r.ec != std::errc() || r.ptr != numero.data() + numero.size() || !std::isfinite(valor))
        throw falla();
    return valor;
}

double TextoAReal(const QString& texto) { return TextoANumero(texto); }

QString NumeroATexto(double valor)
{
    if (!std::isfinite(valor))
        return NoFinito(valor);
    // The value is first taken to 15 significant digits, then rounded half away from zero at
    // hundredths. The double for 2.675 lies just below it, yet becomes digits "2675" and so
    // "2,68".
    const TDecimal d = Decimal15(valor);
    std::string entero, fraccion;
    Fijo(d, 2, false, entero, fraccion);
    QString r;
    // The sign is written only when the rounded digits are not all zero: -0.004 gives "0,00".
    if (d.negativo && !TodoCeros(entero, fraccion))
        r += QLatin1Char('-');
    const int n = static_cast<int>(entero.size());
    for (int i = 0; i < n; ++i) {
        // A '.' goes before each digit that starts a group of three counted from the right: for
        // "1234567" that is before positions 1 and 4, giving "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            r += QLatin1Char('.');
        r += QLatin1Char(entero[i]);
    }
    r += QLatin1Char(',');
    r += QLatin1String(fraccion.data(), static_cast<qsizetype>(fraccion.size()));
    return r;
}

QString RealATexto(double valor) { return NumeroATexto(valor); }

QString RealATextoGeneral(double valor)
{
    if (!std::isfinite(valor))
        return NoFinito(valor);
    const TDecimal d = Decimal15(valor);
    if (d.digitos.empty())
        return QStringLiteral("0");
    const QString digitos = QString::fromLatin1(d.digitos.data(), static_cast<qsizetype>(d.digitos.size()));
    QString r = d.negativo ? QStringLiteral("-") : QString();
    // Exponent form is used from 1E15 up and below 0,0001. The printed exponent is exponente - 1
    // because the first digit stands before the ','. So 1e15 (exponente 16) prints "1E15", and
    // 0.00001 (exponente -4) prints "1E-5".
    if (d.exponente > 15 || d.exponente < -3) {
        r += digitos[0];
        if (digitos.size() > 1)
            r += QLatin1Char(',') + digitos.mid(1);
        r += QLatin1Char('E') + QString::number(d.exponente - 1);
    } else if (d.exponente <= 0) {
        // Below 1, -exponente zeros follow "0,": digits "25" with exponente -1 give "0,025".
        r += QStringLiteral("0,") + QString(-d.exponente, QLatin1Char('0')) + digitos;
    } else if (d.exponente >= digitos.size()) {
        // A whole number gets zeros for the missing places: digits "12" with exponente 4 give
        // "1200".
        r += digitos + QString(d.exponente - digitos.size(), QLatin1Char('0'));
    } else {
        // Otherwise the ',' goes after exponente digits: digits "25" with exponente 1 give "2,5".
        r += digitos.left(d.exponente) + QLatin1Char(',') + digitos.mid(d.exponente);
    }
    return r;
}

double RedondearCentesimas(double valor)
{
    if (!std::isfinite(valor))
        return valor;
    // Uses the shortest digits rather than 15 significant digits, so the halfway test sees exactly
    // what was typed. 0.125 is "125" and half-even keeps 0,12. 2.675 is "2675" and goes to 2,68
    // because 7 is odd.
    const TDecimal d = DecimalMasCorto(valor);
    std::string entero, fraccion;
    Fijo(d, 2, true, entero, fraccion);
    // The rounded digits are read back through from_chars, so the result is the double nearest to
    // the two-decimal text.
    std::string texto = (d.negativo ? "-" : "") + entero + "." + fraccion;
    double r = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), r);
    // Since -0.0 == 0 is true, a negative zero from a tiny negative value comes back as 0.0.
    return r == 0 ? 0.0 : r;
}

QString QuitarPuntos(const QString& texto)
{
    QString r = texto;
    r.remove(QLatin1Char('.'));
    return r;
}

QString QuitarFormatoNumero(const QString& texto)
{
    QString r = QuitarPuntos(texto);
    const int coma = r.indexOf(QLatin1Char(','));
    // Only an exact "00" after the first ',' is dropped; "12,0" and "12,000" keep their decimals.
    if (coma >= 0 && r.mid(coma + 1) == QLatin1String("00"))
        r.truncate(coma);
    return r;
}

QString QuitarFormatoImporte(const QString& texto) { return QuitarFormatoNumero(texto); }

std::optional<int> LeerEntero(const QString& texto)
{
    const QByteArray a = texto.toLatin1();
    if (texto.isEmpty() || a.size() != texto.size())
        return std::nullopt;
    const char* p = a.constData();
    const char* fin = p + a.size();
    bool negativo = false;
    // The sign is handled here because from_chars takes '-' but not '+'; the digit check right
    // after it rejects "+-5", "--5" and "+".
    if (*p == '+' || *p == '-') {
        negativo = *p == '-';
        ++p;
    }
    if (p == fin || *p < '0' || *p > '9')
        return std::nullopt;
    // Parsed as long long, so "-2147483648" works: 2147483648 is read, negated and then fits the
    // int range. Text with more digits than long long can hold fails inside from_chars.
    long long v = 0;
    const auto r = std::from_chars(p, fin, v);
    if (r.ec != std::errc() || r.ptr != fin)
        return std::nullopt;
    if (negativo)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// ------------------------------------------------------------------ dates

QDate TextoAFecha(const QString& texto)
{
    const auto fecha = LeerFecha(texto);
    if (!fecha)
        throw EConversion("1002");
    return *fecha;
}

QString FechaATexto(const QDate& fecha)
{
    // Fields are zero-padded: day 5, month 3, year 7 gives "05/03/0007".
    return QStringLiteral("%1/%2/%3")
        .arg(fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(fecha.year(), 4, 10, QLatin1Char('0'));
}

bool vFechaDesde1900(QString& texto, QString& codigo) { return vFechaDesde(QDate(1900, 1, 1), texto, codigo); }

bool vFechaDesde2000(QString& texto, QString& codigo) { return vFechaDesde(QDate(2000, 1, 1), texto, codigo); }

QString DuracionEnAnyos(const QString& fin, const QString& inicio)
{
    QString tf = fin, ti = inicio, codigo;
    // vFechaDesde1900 both checks and rewrites the two texts, so TextoAFecha below only sees
    // normalised dates that have already been read once.
    if (tf.isEmpty() || ti.isEmpty() || !vFechaDesde1900(tf, codigo) || !vFechaDesde1900(ti, codigo))
        return QStringLiteral("-1");
    const QDate e = TextoAFecha(tf);
    const QDate s = TextoAFecha(ti);
    int anyos = e.year() - s.year();
    int meses;
    // Counts whole months between the two month numbers, borrowing a year when the end month comes
    // earlier in the year.
    if (e.month() < s.month()) {
        meses = e.month() + 12 - s.month();
        --anyos;
    } else {
        meses = e.month() - s.month();
    }
    // The day difference rounds to the nearest month: 15 or more days later adds a month, and 16
    // or more days earlier takes one away.
    const int dias = e.day() - s.day();
    if (dias >= 15)
        ++meses;
    else if (dias <= -16)
        --meses;
    // Months count as twelfths, and the total is rounded to hundredths: 1 year and 6 months gives
    // 1.49999999998, which rounds to 1.5 and is written "1,5".
    double valor = anyos + meses * 0.08333333333;
    valor = std::nearbyint(valor * 100) / 100;
    return RealATextoGeneral(valor);
}

// ------------------------------------------------------------------ texts

QString Recortar(const QString& texto)
{
    int ini = 0, fin = texto.size();
    while (ini < fin && EsBlanco(texto[ini]))
        ++ini;
    while (fin > ini && EsBlanco(texto[fin - 1]))
        --fin;
    return texto.mid(ini, fin - ini);
}

void SepararCamposTab(const QString& linea, QString& primero, QString& segundo, QString& tercero)
{
    const QChar tab(QLatin1Char('\t'));
    QString resto;
    // With no TAB at all, primero and segundo come back empty and tercero holds the whole line;
    // text after a third TAB stays in tercero.
    const int t1 = linea.indexOf(tab);
    if (t1 < 0) {
        primero.clear();
        resto = linea;
    } else {
        primero = linea.left(t1);
        resto = linea.mid(t1 + 1);
    }
    const int t2 = resto.indexOf(tab);
    if (t2 < 0) {
        segundo.clear();
        tercero = resto;
    } else {
        segundo = resto.left(t2);
        tercero = resto.mid(t2 + 1);
    }
}

QString ReemplazarCaracter(const QString& texto, const QString& viejo, const QString& nuevo)
{
    if (viejo.size() != 1)
        return texto;
    QString r = texto;
    r.replace(viejo[0], nuevo);
    return r;
}

QString QuitarSeparadores(const QString& texto)
{
    static const QString separadores = QStringLiteral(" ,-./:;\\_");
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (!separadores.contains(c))
            r += c;
    return r;
}

QString EscaparXML(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // Each input character is handled once, so the '&' of an entity written here is never
        // escaped a second time.
        switch (c.unicode()) {
        case '"': r += QLatin1String("&quot;"); break;
        case '&': r += QLatin1String("&amp;"); break;
        case '\'': r += QLatin1String("&apos;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

QString CompletarConCeros(const QString& texto, int longitud)
{
    if (texto.isEmpty() || texto.size() >= longitud)
        return texto;
    return QString(longitud - texto.size(), QLatin1Char('0')) + texto;
}

QString ComponerNombre(const QString& primero, const QString& segundo, const QString& tercero)
{
    QString r;
    for (const QString* parte : {&primero, &segundo, &tercero}) {
        const QString t = Recortar(*parte);
        if (t.isEmpty())
            continue;
        if (!r.isEmpty())
            r += QLatin1Char(' ');
        r += t;
    }
    return r;
}

QChar LetraDNI(qint64 numero)
{
    static const char tabla[] = "TRWAGMYFPDXBNJZSQVHLCKET";
    // C++ % keeps the sign of the dividend, so a negative remainder is moved into 0..22 before it
    // indexes the table.
    const qint64 resto = numero % 23;
    return QLatin1Char(tabla[resto < 0 ? resto + 23 : resto]);
}

// ------------------------------------------------------ files and versions

void ListarFicheros(const QString& carpeta, const QString& mascara, QStringList& lista)
{
    QDir dir(carpeta);
    const QDir::Filters filtros = QDir::Files | QDir::Hidden | QDir::System;
    QStringList nombres;
    // These two masks skip the pattern match, so every file name is taken.
    if (mascara == QLatin1String("*.*") || mascara == QLatin1String("*")) {
        nombres = dir.entryList(filtros, QDir::Unsorted);
    } else {
        // fromWildcard anchors the pattern to the whole name, so "*.txt" does not match
        // "a.txt.bak".
        const QRegularExpression anclado = QRegularExpression::fromWildcard(mascara, Qt::CaseInsensitive);
        for (const QString& n : dir.entryList(filtros, QDir::Unsorted))
            if (anclado.match(n).hasMatch())
                nombres << n;
    }
    for (const QString& n : nombres)
        lista << UnirRuta(carpeta, n);
}

void QuitarRutas(QStringList& lista)
{
    for (QString& linea : lista) {
        // Only '/' is looked for; an entry with no '/' is left as it is.
        const int barra = linea.lastIndexOf(QLatin1Char('/'));
        if (barra >= 0)
            linea = linea.mid(barra + 1);
    }
}

int CompararVersiones(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const int va = i < pa.size() ? LeerEntero(pa[i]).value_or(0) : 0;
        const int vb = i < pb.size() ? LeerEntero(pb[i]).value_or(0) : 0;
        if (va < vb)
            return -1;
        if (va > vb)
            return 1;
    }
    return 0;
}
