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

// The text as it is drawn: a text of at most `maximo` characters as it is;
// a longer one keeps its beginning and its end with "…" between (what the end
// says, such as the application an error row names, stays in sight). A
// character made of two UTF-16 units is never split.
QString TextoVisible(const QString& texto, int maximo = LongitudVisible);

// The same for a text of several lines (a message): at most `lineas` lines,
// the first ones and the last one with a line "…" between, the whole cut as
// TextoVisible cuts with `maximo`.
QString TextoVisibleEnLineas(const QString& texto, int lineas = LineasVisibles, int maximo = 4 * LongitudVisible);

// The longest beginning of the text that fits in `ancho` pixels with the
// font metrics; empty when not even its first character fits. Measures a
// few beginnings of at most LongitudVisible characters each (a search by
// halves), never the whole text.
QString PrincipioQueCabe(const QString& texto, const QFontMetrics& fm, int ancho);

// How an editor that must show the whole text (a memo) wraps it: at word
// boundaries, as always, unless a run of more than LongitudVisible
// characters has no blank; then anywhere. Qt's search for a word boundary
// in such a run takes time that grows with the square of its length.
QTextOption::WrapMode AjusteAcotado(const QString& texto);
