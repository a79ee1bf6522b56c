/*
 * Implements the XML element binding and its two helpers. Every read and write of a child goes
 * through Hijo, which adds a missing child, so even a const read can change the document. Leaf
 * text is read by TextoHoja and written by EscribirHoja, which filters out forbidden characters
 * with SinCaracteresProhibidos. Both THojaVacia modes are compiled here.
 */
#include "UXMLNodo.h"

#include <stdexcept>

namespace {

// Shared by InsertarHijo and HijoN. The message names the index and the element name.
[[noreturn]] void FueraDeRango(const QString& nombre, int indice)
{
    throw std::out_of_range(QStringLiteral("Índex fora de límits (%1 de %2)")
                                .arg(indice)
                                .arg(nombre)
                                .toStdString());
}

} // namespace

QString SinCaracteresProhibidos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        // A surrogate pair is kept only whole. A lone high surrogate is dropped, and the character
        // after it is still checked on its own.
        if (c.isHighSurrogate()) {
            if (i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
                r += c;
                r += texto.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        // Only tab, line feed and carriage return survive among the C0 controls.
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        r += c;
    }
    return r;
}

QString TextoHoja(const QDomElement& hoja)
{
    QString r;
    // Text held by nested elements is not included, so a leaf with element children reads only its
    // direct text.
    for (QDomNode n = hoja.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isText() || n.isCDATASection())
            r += n.toCharacterData().data();
    return r;
}

template <THojaVacia Vacia>
void TXMLNodoBase<Vacia>::EscribirHoja(QDomElement hoja, const QString& valor)
{
    // Every child node goes, elements included, but attributes stay.
    while (!hoja.firstChild().isNull())
        hoja.removeChild(hoja.firstChild());
    const QString texto = SinCaracteresProhibidos(valor);
    // A value made only of forbidden characters ends up empty too, so in SinTexto mode it leaves
    // no text node.
    if (Vacia == THojaVacia::TextoVacio || !texto.isEmpty())
        hoja.appendChild(hoja.ownerDocument().createTextNode(texto));
}

template <THojaVacia Vacia>
QDomElement TXMLNodoBase<Vacia>::Hijo(const QString& nombre) const
{
    // The created child persists in the document, so reading a missing child adds it.
    QDomElement h = e_.firstChildElement(nombre);
    if (h.isNull())
        h = NuevoHijo(nombre);
    return h;
}

template <THojaVacia Vacia>
QString TXMLNodoBase<Vacia>::Texto(const QString& hijo) const
{
    return TextoHoja(Hijo(hijo));
}

template <THojaVacia Vacia>
void TXMLNodoBase<Vacia>::FijarTexto(const QString& hijo, const QString& valor) const
{
    EscribirHoja(Hijo(hijo), valor);
}

template <THojaVacia Vacia>
QString TXMLNodoBase<Vacia>::TextoPropio() const
{
    return TextoHoja(e_);
}

template <THojaVacia Vacia>
void TXMLNodoBase<Vacia>::FijarTextoPropio(const QString& valor) const
{
    EscribirHoja(e_, valor);
}

template <THojaVacia Vacia>
QString TXMLNodoBase<Vacia>::Atributo(const QString& nombre) const
{
    return e_.attribute(nombre);
}

template <THojaVacia Vacia>
void TXMLNodoBase<Vacia>::FijarAtributo(const QString& nombre, const QString& valor) const
{
    // e_ is const here, and a QDomElement copy refers to the same node, so the attribute lands on
    // e_.
    QDomElement e = e_;
    e.setAttribute(nombre, valor);
}

template <THojaVacia Vacia>
QList<QDomElement> TXMLNodoBase<Vacia>::Hijos(const QString& nombre) const
{
    QList<QDomElement> r;
    for (QDomElement h = e_.firstChildElement(nombre); !h.isNull(); h = h.nextSiblingElement(nombre))
        r.append(h);
    return r;
}

template <THojaVacia Vacia>
QDomElement TXMLNodoBase<Vacia>::NuevoHijo(const QString& nombre) const
{
    QDomElement padre = e_; // a handle on the same node
    QDomElement h = padre.ownerDocument().createElement(nombre);
    padre.appendChild(h);
    return h;
}

template <THojaVacia Vacia>
QDomElement TXMLNodoBase<Vacia>::InsertarHijo(const QString& nombre, int indice) const
{
    const QList<QDomElement> hijos = Hijos(nombre);
    // With two children of that name, indices 0 to 2 are accepted; 2 appends at the end and 3
    // throws.
    if (indice < 0 || indice > hijos.size())
        FueraDeRango(nombre, indice);
    if (indice == hijos.size())
        return NuevoHijo(nombre);
    QDomElement padre = e_;
    QDomElement h = padre.ownerDocument().createElement(nombre);
    // The new child goes directly before its same-named neighbour, even if other elements lie in
    // between.
    padre.insertBefore(h, hijos[indice]);
    return h;
}

template <THojaVacia Vacia>
QDomElement TXMLNodoBase<Vacia>::HijoN(const QString& nombre, int indice) const
{
    const QList<QDomElement> hijos = Hijos(nombre);
    if (indice < 0 || indice >= hijos.size())
        FueraDeRango(nombre, indice);
    return hijos[indice];
}

template <THojaVacia Vacia>
void TXMLNodoBase<Vacia>::QuitarHijos(const QString& nombre) const
{
    QDomElement padre = e_;
    // The children are listed first, so removing them does not break the sibling walk.
    for (const QDomElement& h : Hijos(nombre))
        padre.removeChild(h);
}

// These two explicit instantiations supply the definitions for the extern declarations in the
// header.
template class TXMLNodoBase<THojaVacia::SinTexto>;
template class TXMLNodoBase<THojaVacia::TextoVacio>;
