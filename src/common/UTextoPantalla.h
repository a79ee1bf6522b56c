#pragma once
// Text from a data file or from outside, drawn on screen.
//
// Such a text may be of any length, and laying out or measuring text takes
// time that grows with it. Every control that shows one (the questionnaire's
// fields, grid cells, the error list's rows, message boxes) draws it through
// these routines, which look at a bounded part of it, so that drawing takes
// bounded time whatever the text. They only shape what is drawn: the value a
// control holds is never changed by them.

#include <QString>
#include <QTextOption>

class QFontMetrics;

// The most characters a control shows of one text: more than any field or
// cell can show on one screen.
inline constexpr int LongitudVisible = 1000;
// The most lines a message box shows of its text.
inline constexpr int LineasVisibles = 40;

// The text as it is drawn: a text of at most `maximo` UTF-16 units as it is;
// a longer one keeps its beginning and its end with "…" between (what the end
// says, such as the application an error row names, stays in sight). What
// the reader sees as one character is never split (LimiteDeGrafemaAntes).
QString TextoVisible(const QString& texto, int maximo = LongitudVisible);

// The same for a text of several lines (a message): at most `lineas` lines,
// the first ones and the last one with a line "…" between, the whole cut as
// TextoVisible cuts with `maximo`.
QString TextoVisibleEnLineas(const QString& texto, int lineas = LineasVisibles, int maximo = 4 * LongitudVisible);

// The longest beginning of the text that fits in `ancho` pixels with the
// font metrics, ending where a character as the reader sees it ends; empty
// when not even its first character fits. Measures a
// few beginnings of at most LongitudVisible characters each (a search by
// halves), never the whole text.
QString PrincipioQueCabe(const QString& texto, const QFontMetrics& fm, int ancho);

// How an editor that must show the whole text (a memo) wraps it: at word
// boundaries, as always, unless a run of more than LongitudVisible
// characters has no blank; then anywhere. Qt's search for a word boundary
// in such a run takes time that grows with the square of its length.
QTextOption::WrapMode AjusteAcotado(const QString& texto);

// Counting and cutting a text as its reader sees it.
//
// A length (a field's maximum, a name's) counts characters: Unicode code
// points, so a character beyond U+FFFF (two UTF-16 units) counts one like any
// other, and a text that fits has a bounded size in every encoding. A cut
// never splits what the reader sees as one character (a grapheme: a letter
// with its combining accents, an emoji sequence joined by U+200D, a flag of
// two regional indicators): the grapheme that would straddle the cut is left
// out whole. Every cut of a field's or a name's text goes through
// PrincipioSinPartir, InsercionQueCabe or RecortarInsercion.

// The number of characters (code points) of the text; a lone surrogate
// counts one.
qsizetype LongitudEnCaracteres(QStringView texto);

// The position (in UTF-16 units) `n` characters after `desde`, or before it
// for RetrocederCaracteres; the end or the start of the text when fewer
// remain.
qsizetype AvanzarCaracteres(QStringView texto, qsizetype desde, qsizetype n);
qsizetype RetrocederCaracteres(QStringView texto, qsizetype desde, qsizetype n);

// The nearest position at or before (LimiteDeGrafemaAntes) or at or after
// (LimiteDeGrafemaDespues) `pos` where a grapheme ends and the next begins.
// Only a bounded stretch of the text around `pos` is looked at (a few
// thousand units), so the time taken does not grow with the text; a
// grapheme longer than that, which no writing system makes, may be split.
qsizetype LimiteDeGrafemaAntes(QStringView texto, qsizetype pos);
qsizetype LimiteDeGrafemaDespues(QStringView texto, qsizetype pos);

// The longest beginning of the text with at most `maximo` characters that
// ends where a grapheme ends.
QString PrincipioSinPartir(const QString& texto, qsizetype maximo);

// What of `insercion` goes in right after `antes` (the text before the
// place where it goes) within `cabida` characters: its longest beginning
// that ends where a grapheme of antes + insercion ends.
QString InsercionQueCabe(QStringView antes, const QString& insercion, qsizetype cabida);

// Keeps a text that has just had something typed or pasted into it within
// `limite` characters: as much of the insertion, which ends at `pos`, as
// goes beyond the limit is dropped, whole graphemes only, and `pos` follows.
// `anterior` is the text before the change: what it already held before the
// insertion (their common beginning) stays; when the insertion is shorter
// than what is over (the text was longer before), the end of the text goes
// too (PrincipioSinPartir).
void RecortarInsercion(QString& texto, int& pos, int limite, const QString& anterior);
