#pragma once
// What the questionnaire's states and locking need from outside the
// questionnaire: the drawing of the bar code shown on the first page, and
// the local application code.

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// Draws the Code 128 bar code of a text into an image of the given size.
// A null image means there is no bar code to show.
using TDibujoCodigoBarras = std::function<QImage(const QString& texto, const QSize& tamano)>;

// The drawing in use. Until start-up installs one, there is no image and the
// bar code stays hidden; an empty function restores that.
void FijarDibujoCodigoBarras(TDibujoCodigoBarras dibujo);
QImage DibujarCodigoBarras(const QString& texto, const QSize& tamano);

// The local application code for a moment of local time: with N the moment
// as a day count (whole days since 30/12/1899, the time of day as the
// fraction), the decimal digits of trunc(N * 10^10) mod 10^10 followed by
// those of trunc(N * 20000) mod 20000; "1", "12" or "123" is appended when
// that text has 14, 13 or 12 characters, so that it normally has 15 digits.
QString CodigoLocal(const QDateTime& momento);
