#include "UTextoPantalla.h"

#include <QFontMetrics>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

const QChar Elipsis(0x2026);

// How far around a position the grapheme rules look: far more than any
// grapheme of real text.
constexpr qsizetype ContextoGrafema = 4 * LongitudVisible;

// The first `n` units, never ending inside a grapheme.
QStringView Principio(QStringView t, qsizetype n)
{
    return t.left(LimiteDeGrafemaAntes(t, qMin(n, t.size())));
}

// The last `n` units, never starting inside a grapheme.
QStringView Final(QStringView t, qsizetype n)
{
    n = qMin(n, t.size());
    return t.mid(LimiteDeGrafemaDespues(t, t.size() - n));
}

// Whether the unit at `i` is the second half of a pair.
bool MitadSegunda(QStringView t, qsizetype i)
{
    return i > 0 && i < t.size() && t[i].isLowSurrogate() && t[i - 1].isHighSurrogate();
}

} // namespace

qsizetype LongitudEnCaracteres(QStringView texto)
{
    qsizetype n = texto.size();
    for (qsizetype i = 1; i < texto.size(); ++i)
        if (MitadSegunda(texto, i))
            --n;
    return n;
}

qsizetype AvanzarCaracteres(QStringView texto, qsizetype desde, qsizetype n)
{
    qsizetype i = std::clamp<qsizetype>(desde, 0, texto.size());
    for (; n > 0 && i < texto.size(); --n) {
        ++i;
        if (MitadSegunda(texto, i))
            ++i;
    }
    return i;
}

qsizetype RetrocederCaracteres(QStringView texto, qsizetype desde, qsizetype n)
{
    qsizetype i = std::clamp<qsizetype>(desde, 0, texto.size());
    for (; n > 0 && i > 0; --n) {
        --i;
        if (MitadSegunda(texto, i))
            --i;
    }
    return i;
}

qsizetype LimiteDeGrafemaAntes(QStringView texto, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    if (pos >= texto.size())
        return texto.size();
    // Whether a grapheme ends at `pos` depends on what comes before it and
    // on the character that starts there (two units at most).
    const qsizetype desde = std::max<qsizetype>(0, pos - ContextoGrafema);
    const QStringView trozo = texto.mid(desde, std::min(texto.size(), pos + 2) - desde);
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, trozo);
    f.setPosition(pos - desde);
    if (f.isAtBoundary())
        return pos;
    const qsizetype antes = f.toPreviousBoundary();
    return antes < 0 ? desde : desde + antes;
}

qsizetype LimiteDeGrafemaDespues(QStringView texto, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    if (pos >= texto.size())
        return texto.size();
    const qsizetype desde = std::max<qsizetype>(0, pos - ContextoGrafema);
    const QStringView trozo = texto.mid(desde, std::min(texto.size(), pos + ContextoGrafema) - desde);
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, trozo);
    f.setPosition(pos - desde);
    if (f.isAtBoundary())
        return pos;
    const qsizetype despues = f.toNextBoundary();
    return despues < 0 ? desde + trozo.size() : desde + despues;
}

QString PrincipioSinPartir(const QString& texto, qsizetype maximo)
{
    const qsizetype n = AvanzarCaracteres(texto, 0, std::max<qsizetype>(0, maximo));
    return texto.left(LimiteDeGrafemaAntes(texto, n));
}

QString InsercionQueCabe(QStringView antes, const QString& insercion, qsizetype cabida)
{
    const qsizetype n = AvanzarCaracteres(insercion, 0, std::max<qsizetype>(0, cabida));
    if (n == insercion.size())
        return insercion;
    // The graphemes are judged with what stands before the insertion: a
    // combining accent or a joiner at its start belongs to the character
    // before it.
    const QStringView contexto = antes.right(std::min(antes.size(), ContextoGrafema));
    QString junto;
    junto.reserve(contexto.size() + n + 2);
    junto += contexto;
    junto += QStringView(insercion).left(std::min(insercion.size(), n + 2));
    const qsizetype corte = LimiteDeGrafemaAntes(junto, contexto.size() + n) - contexto.size();
    return insercion.left(std::max<qsizetype>(0, corte));
}

void RecortarInsercion(QString& texto, int& pos, int limite, const QString& anterior)
{
    limite = std::max(0, limite);
    const qsizetype sobra = LongitudEnCaracteres(texto) - limite;
    if (sobra <= 0)
        return;
    pos = std::clamp(pos, 0, int(texto.size()));
    // The insertion starts after what the text held already.
    qsizetype inicio = 0;
    const qsizetype comun = std::min<qsizetype>(pos, anterior.size());
    while (inicio < comun && texto.at(inicio) == anterior.at(inicio))
        ++inicio;
    if (MitadSegunda(texto, inicio))
        --inicio;
    // What is over ends at the caret; the cut starts where a grapheme
    // starts, so the grapheme it falls into goes whole, but never before
    // the insertion.
    const qsizetype desde
        = std::max(inicio, LimiteDeGrafemaAntes(texto, RetrocederCaracteres(texto, pos, sobra)));
    texto.remove(desde, pos - desde);
    pos = int(desde);
    // An insertion shorter than what is over (the text was longer before)
    // leaves the rest to the end of the text.
    if (LongitudEnCaracteres(texto) > limite)
        texto = PrincipioSinPartir(texto, limite);
    pos = std::min(pos, int(texto.size()));
}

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
