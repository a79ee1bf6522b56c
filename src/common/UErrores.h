#pragma once
// Error codes to message texts.
//
// The field checks and the converters report four-digit codes ("2003",
// "1001", ...). TextoDeError asks the message library beside the program for
// the Catalan text of a code; the library's file is looked for before every
// look-up, so a library removed or added while the program runs is noticed.

#include <QString>

// The file names of the message libraries in the program folder.
QString FicheroErroresCatalan();   // "Errores_ca.so"
QString FicheroErroresCastellano(); // "Errores_sp.so"

// The text of an error code in the language "cat" or "es" (compared
// exactly). A missing library gives "No es troba la llibreria
// Errores_ca.dll" ("No se encuentra la libreria Errores_sp.dll" for "es"),
// another language "Idioma no definido."; the Spanish texts are not
// provided, so "es" gives "No Definido", as does a library that cannot be
// loaded. Throws std::invalid_argument when the code is not a whole number.
QString TextoDeError(const QString& codigo, const QString& idioma);
