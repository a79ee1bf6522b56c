#pragma once
// Text, number and date helpers shared by the whole program.
//
// Numbers are written the fixed Spanish way ("." between thousands, "," before
// the decimals) and dates as "dd/mm/yyyy"; none of this depends on the user's
// locale. The readers fail with EConversion, whose what() is the error code
// ("1001" for a number, "1002" for a date) that TextoDeError turns into text.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A text that could not be read as a number or a date. what() is the code.
class EConversion : public std::runtime_error {
public:
    explicit EConversion(const char* codigo) : std::runtime_error(codigo) {}
    QString Codigo() const { return QString::fromLatin1(what()); }
};

// ---------------------------------------------------------------- numbers

// Reads a number text: every "." (thousands mark) is dropped, "," is the
// decimal mark; blanks around it, a sign and an exponent are allowed.
// An empty text reads as 0. Throws EConversion("1001") on anything else,
// infinities, NaN and values out of range included.
double TextoANumero(const QString& texto);
double TextoAReal(const QString& texto);

// The number with exactly two decimals, "." between thousands and "," before
// the decimals: 1234.5 gives "1.234,50". The value is taken to 15 significant
// digits and a halfway hundredth goes away from zero; the result is never
// "-0,00".
QString NumeroATexto(double valor);
QString RealATexto(double valor);

// The shortest form with up to 15 significant digits, "," before the
// decimals, no thousands marks, no trailing zeros: 2.5 gives "2,5", 3 gives
// "3". Very large or very small values use an exponent ("1E15", "1E-5").
// Reading the text back gives the value rounded to 15 significant digits.
QString RealATextoGeneral(double valor);

// Rounds to hundredths as the amount checks do: the value is taken as the
// shortest decimal that reads back as it (what the user typed), and a value
// exactly halfway goes to the even hundredth (0,125 gives 0,12).
double RedondearCentesimas(double valor);

// The text without any ".".
QString QuitarPuntos(const QString& texto);

// Drops every "." and then, when the part after the first "," is exactly
// "00", the "," and that part: "1.234,00" gives "1234", "1.234,50" gives
// "1234,50".
QString QuitarFormatoNumero(const QString& texto);
QString QuitarFormatoImporte(const QString& texto);

// Reads a whole number: decimal digits with an optional sign, nothing else
// (no blanks), within the range of int. Empty when the text is not one.
std::optional<int> LeerEntero(const QString& texto);

// ------------------------------------------------------------------ dates

// Reads "d/m/y" (or with "-"): up to three numbers, blanks allowed before
// each number and separator, an optional "/" after the last number and
// trailing blanks. Two numbers are day and month of the current year; a year
// of one or two digits falls in the hundred years starting 50 years before
// the current year. The current year comes from Reloj(). Throws
// EConversion("1002") when the text is not an existing date.
QDate TextoAFecha(const QString& texto);

// "dd/mm/yyyy".
QString FechaATexto(const QDate& fecha);

// The date checks: an empty text passes. An unreadable text gives "2008"
// and is left as it is; a readable one is rewritten as "dd/mm/yyyy" and
// gives "2007" when it lies before 01/01/1900 (01/01/2000). The code is
// emptied first.
bool vFechaDesde1900(QString& texto, QString& codigo);
bool vFechaDesde2000(QString& texto, QString& codigo);

// The length of the period from `inicio` to `fin` in years, with up to two
// decimals ("1,5"); "-1" when either date is empty or fails vFechaDesde1900.
QString DuracionEnAnyos(const QString& fin, const QString& inicio);

// ------------------------------------------------------------------ texts

// Removes the characters at or below U+0020 (blanks and control characters)
// from both ends.
QString Recortar(const QString& texto);

// Cuts a line at its first two TABs. A missing TAB leaves the part before
// it empty and gives the whole remaining text to the part after it.
void SepararCamposTab(const QString& linea, QString& primero, QString& segundo, QString& tercero);

// Replaces every character equal to the one-character text `viejo` by the
// text `nuevo`; a `viejo` of another length never matches.
QString ReemplazarCaracter(const QString& texto, const QString& viejo, const QString& nuevo);

// The text without any of the separators  space , - . / : ; \ _
QString QuitarSeparadores(const QString& texto);

// Escapes " & ' < > as XML entities.
QString EscaparXML(const QString& texto);

// Puts "0" in front until the text has `longitud` characters; an empty text
// stays empty and a longer one is not cut.
QString CompletarConCeros(const QString& texto, int longitud);

// Joins the trimmed parts with single spaces, skipping parts that are empty
// once trimmed.
QString ComponerNombre(const QString& primero, const QString& segundo, const QString& tercero);

// The control letter of a personal tax number ("TRWAGMYFPDXBNJZSQVHLCKE"
// at n mod 23). The number is not negative.
QChar LetraDNI(qint64 numero);

// ------------------------------------------------------ files and versions

// Adds the full path of every file of the folder whose name matches the mask
// ("*.*" or "*" match every name; other masks are wildcards compared
// ignoring case), in the order the file system lists them. Hidden and
// special files are included; folders are not.
void ListarFicheros(const QString& carpeta, const QString& mascara, QStringList& lista);

// Replaces every path of the list by its part after the last "/".
void QuitarRutas(QStringList& lista);

// Compares two dotted versions of up to four parts as numbers, part by part
// (missing or non-numeric parts count as 0): -1, 0 or 1.
int CompararVersiones(const QString& a, const QString& b);
