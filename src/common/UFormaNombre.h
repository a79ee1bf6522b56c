#pragma once
// The form a name the user gives takes (an application's name, which is a
// file name, shown in lists and titles): two names that read alike are one
// name. So a new name is put in Unicode's composed form (NFC: "cafe" and a
// combining grave accent is "cafè"), and the code points that show nothing
// are left out: those Unicode calls default-ignorable (soft hyphen, joiners
// and zero-width spaces, direction marks, variation selectors, tag
// characters...) and the filler characters that draw an empty cell (the
// Hangul fillers, the blank Braille pattern, the musical null notehead).
// A name made of those only reads as empty, and is empty in this form.

#include <QString>

// Whether the code point is left out of a name's form.
bool EsInvisibleEnNombre(char32_t c);

// The name without the invisible code points, in NFC.
QString FormaNombre(const QString& nombre);
