#pragma once
// Word wrapping by character count, shared by the error list and the
// questionnaire's tables to work out how many lines a row needs.
//
// The rule: a text is wrapped to a maximum number of characters per line
// with CR LF as line break; a line may only break after a space, a comma, a
// hyphen or a full stop, and that character stays at the end of its line. A
// run of characters without any of those that is longer than the limit is
// not split: it stays on one line. Line breaks already in the text (CR LF,
// LF or CR) stay and count. Apostrophes and double quotes have no special
// meaning. Spaces take no room at the end of a line: the spaces that
// directly follow a break stay at the end of the line they follow instead of
// opening the next one, and a line may end with a space just past the limit.

#include <QString>

// True for the characters after which a line may break: ' ', ',', '-', '.'.
bool EsCaracterCorte(QChar c);

// The text wrapped to at most `maxLinea` characters per line (see above),
// lines joined with CR LF. A limit below 1 is taken as 1.
QString AjustarTexto(const QString& texto, int maxLinea);

// The number of lines of the wrapped text: 1 + the number of CR LF in
// AjustarTexto(texto, maxLinea). An empty text counts 1.
int NumeroLineas(const QString& texto, int maxLinea);

// How many characters fit in a width, at the fixed estimate of 7.2 pixels
// per character: the whole part of pixeles / 7.2 (towards zero). Computed in
// whole numbers, so that 72 pixels give exactly 10.
int CaracteresPorAncho(int pixeles);
