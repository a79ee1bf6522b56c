#pragma once
// The bar code of an application's code: a Code 128 symbol drawn into an
// image, and the image as a baseline JPEG for the package sent on line.
//
// The symbol is encoded in code set A (digits, capitals, blank and
// punctuation, control characters). A character that set A lacks (the
// lower-case letters and ` { | } ~ DEL) is reached through code set B: one
// such character with SHIFT, a run of them with CODE B and back with CODE A.
// A character outside ASCII is drawn as "?". The check symbol is the
// weighted sum modulo 103. The symbol is drawn from the point (1, 1) with a
// one-pixel module, 30 pixels high; all else stays white. The quiet zones
// are the image's own margins: one pixel on the left and at the top, the
// rest of the image's width on the right.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The symbol's values in order: start (103 for set A, 104 when the text
// begins with a character of set B only), the data, the check symbol and
// the stop (106).
QList<int> ValoresCode128(const QString& texto);

// The symbol's modules from the start's first bar to the stop's final bar:
// '1' for a dark module, '0' for a light one.
QByteArray ModulosCode128(const QString& texto);

// Clears the image to white and draws the symbol of the text onto it, its
// top left module at (1, 1), one pixel per module, 30 pixels high. Bars
// that do not fit in the image are cut off. The caller owns and sizes the
// image (the program uses 300 x 37 pixels); a null image is left alone.
void DibujarCodigoBarras(QImage& imagen, const QString& texto);

// The image as a baseline JPEG (JFIF, YCbCr) at the given quality (the
// program uses 90). Throws std::runtime_error with libjpeg's message when
// encoding fails, or for a null image.
QByteArray CodificarJpeg(const QImage& imagen, int calidad = 90);
