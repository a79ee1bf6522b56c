#include "UTextoPantalla.h"

#include <QFontMetrics>
#include <QStringList>
#include <QStringView>

namespace {

const QChar Elipsis(0x2026);

// `n` moved back by one when the character before it would be cut in two.
qsizetype SinPartir(QStringView t, qsizetype n)
{
    if (n > 0 && n < t.size() && t[n - 1].isHighSurrogate() && t[n].isLowSurrogate())
        return n - 1;
    return n;
}

// The first `n` characters, never ending inside a character.
QStringView Principio(QStringView t, qsizetype n)
{
    return t.left(SinPartir(t, qMin(n, t.size())));
}

// The last `n` characters, never starting inside a character.
QStringView Final(QStringView t, qsizetype n)
{
    n = qMin(n, t.size());
    qsizetype desde = t.size() - n;
    if (desde > 0 && t[desde].isLowSurrogate() && t[desde - 1].isHighSurrogate())
        ++desde;
    return t.mid(desde);
}

} // namespace

QString TextoVisible(const QString& texto, int maximo)
{
    if (maximo < 3)
        maximo = 3;
    if (texto.size() <= maximo)
        return texto;
    const qsizetype cabeza = (maximo - 1) * 2 / 3;
    const qsizetype cola = maximo - 1 - cabeza;
    QString r;
    r.reserve(maximo);
    r += Principio(texto, cabeza);
    r += Elipsis;
    r += Final(texto, cola);
    return r;
}

QString TextoVisibleEnLineas(const QString& texto, int lineas, int maximo)
{
    if (lineas < 3)
        lineas = 3;
    // Only as much of the text is looked at as can be shown.
    const QString visible = TextoVisible(texto, maximo);
    if (visible.count(QLatin1Char('\n')) < lineas)
        return visible;
    const QStringList partes = visible.split(QLatin1Char('\n'));
    QStringList r = partes.mid(0, lineas - 2);
    r << QString(Elipsis) << partes.last();
    return r.join(QLatin1Char('\n'));
}

QString PrincipioQueCabe(const QString& texto, const QFontMetrics& fm, int ancho)
{
    const QStringView t = Principio(texto, LongitudVisible);
    if (fm.horizontalAdvance(t.toString()) <= ancho)
        return t.toString();
    // The longest beginning that fits lies between `cabe` characters (which
    // fit) and `noCabe` (which do not).
    qsizetype cabe = 0;
    qsizetype noCabe = t.size();
    while (noCabe - cabe > 1) {
        const qsizetype medio = cabe + (noCabe - cabe) / 2;
        if (fm.horizontalAdvance(t.left(medio).toString()) <= ancho)
            cabe = medio;
        else
            noCabe = medio;
    }
    return Principio(t, cabe).toString();
}

QTextOption::WrapMode AjusteAcotado(const QString& texto)
{
    qsizetype tirada = 0;
    for (const QChar c : texto) {
        tirada = c.isSpace() ? 0 : tirada + 1;
        if (tirada > LongitudVisible)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
