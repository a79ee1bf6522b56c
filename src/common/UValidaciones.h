#pragma once
// The checks that a field runs when the user leaves it. Each returns the
// verdict (true = accepted) and puts an error code into `codigo` (emptied
// at the start of every check); TextoDeError turns the code into text.
// vEmail and vLongitudMaxima may put a finished message there instead.
// Checks taking the text by reference rewrite it in its normal form; the
// caller puts it back into the field. Unless said otherwise an empty text
// passes: whether a field must be filled is decided elsewhere.

#include <QString>

// The message vEmail gives when the text holds more than one address:
// "No pot haver més d'un mail al camp mail".
QString MensajeVariosEmail();

bool vTelefono(const QString& texto, QString& codigo);     // 9 digits, "2003"
bool vFax(const QString& texto, QString& codigo);          // 9 digits, "2016"
bool vCodigoPostal(const QString& texto, QString& codigo); // 5 digits, "2010"

// A name, "@", a domain with a "." and something after it: "2009". A second
// "@" after the first one fails with MensajeVariosEmail(), whatever the rest
// of the text looks like.
bool vEmail(const QString& texto, QString& codigo);

// Tax identifiers. The text is upper-cased and freed of separators first.
bool vNIF(QString& texto, QString& codigo);    // personal or foreigner's number, "2005"
bool vCIF(QString& texto, QString& codigo);    // company code, "2004"
bool vNIFCIF(QString& texto, QString& codigo); // either, "2006"

// Digits and "," only, a number from 0 to 100: "2011".
bool vPorcentaje(const QString& texto, QString& codigo);

// Amounts: rounded to hundredths and rewritten as "1.234,50".
bool vImporte(QString& texto, QString& codigo);         // not negative, "2013"
bool vImporteConSigno(QString& texto, QString& codigo); // any sign, "2013"
bool vCantidad(QString& texto, QString& codigo);        // not negative, "2024"

// A whole number from 1 to 31: "2020".
bool vDia(const QString& texto, QString& codigo);

// Four characters ("2017"), a whole number ("2019") not above the last year
// ("2018"); the last failure found is reported. Callers skip empty texts.
bool vAnyoMaximo(const QString& texto, int ultimoAnyo, QString& codigo);

// Four digits ("2017") within the range, both ends included ("2022").
bool vAnyoRango(const QString& texto, int primerAnyo, int ultimoAnyo, QString& codigo);

// An existing date from a day, a month name of the language's table ("es":
// ENERO...; "cat": "Gener "... with their trailing blank) and a year: "1002".
// An empty day or month passes.
bool vFecha(const QString& dia, const QString& mes, const QString& anyo, const QString& idioma,
            QString& codigo);

// Checks that the value fits a field of `longitudMaxima` characters, whose
// largest value is (longitudMaxima - 3) nines followed by ",99". On failure
// the text is emptied and `mensaje` gets the message to show.
bool vLongitudMaxima(QString& texto, int longitudMaxima, QString& mensaje);
