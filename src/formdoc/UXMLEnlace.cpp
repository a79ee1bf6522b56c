#include "UXMLEnlace.h"

#include <QTextStream>

#include <stdexcept>

namespace {

// Characters XML 1.0 does not allow (control characters but tab, line feed
// and carriage return, unpaired surrogates, U+FFFE and U+FFFF) would make the
// written document unreadable; they are dropped.
QString SoloCaracteresXml(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            r += c;
            r += texto.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        r += c;
    }
    return r;
}

void ReemplazarTexto(QDomElement e, const QString& valor)
{
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    e.appendChild(e.ownerDocument().createTextNode(SoloCaracteresXml(valor)));
}

[[noreturn]] void FueraDeRango(const QString& nombre, int indice)
{
    throw std::out_of_range(QStringLiteral("Índex fora de límits (%1 de %2)")
                                .arg(indice)
                                .arg(nombre)
                                .toStdString());
}

} // namespace

QDomElement TXMLNodoEnlace::Hijo(const QString& nombre) const
{
    QDomElement h = e_.firstChildElement(nombre);
    if (h.isNull())
        h = NuevoHijo(nombre);
    return h;
}

QString TXMLNodoEnlace::Texto(const QString& hijo) const
{
    return Hijo(hijo).text();
}

void TXMLNodoEnlace::FijarTexto(const QString& hijo, const QString& valor) const
{
    ReemplazarTexto(Hijo(hijo), valor);
}

QString TXMLNodoEnlace::TextoPropio() const
{
    return e_.text();
}

void TXMLNodoEnlace::FijarTextoPropio(const QString& valor) const
{
    // Attributes are not children, so they survive.
    ReemplazarTexto(e_, valor);
}

QString TXMLNodoEnlace::Atributo(const QString& nombre) const
{
    return e_.attribute(nombre);
}

void TXMLNodoEnlace::FijarAtributo(const QString& nombre, const QString& valor) const
{
    QDomElement e = e_;
    e.setAttribute(nombre, valor);
}

QList<QDomElement> TXMLNodoEnlace::Hijos(const QString& nombre) const
{
    QList<QDomElement> r;
    for (QDomElement h = e_.firstChildElement(nombre); !h.isNull(); h = h.nextSiblingElement(nombre))
        r.append(h);
    return r;
}

QDomElement TXMLNodoEnlace::NuevoHijo(const QString& nombre) const
{
    QDomElement padre = e_;
    QDomElement h = padre.ownerDocument().createElement(nombre);
    padre.appendChild(h);
    return h;
}

QDomElement TXMLNodoEnlace::InsertarHijo(const QString& nombre, int indice) const
{
    const QList<QDomElement> hijos = Hijos(nombre);
    if (indice < 0 || indice > hijos.size())
        FueraDeRango(nombre, indice);
    if (indice == hijos.size())
        return NuevoHijo(nombre);
    QDomElement padre = e_;
    QDomElement h = padre.ownerDocument().createElement(nombre);
    padre.insertBefore(h, hijos[indice]);
    return h;
}

QDomElement TXMLNodoEnlace::HijoN(const QString& nombre, int indice) const
{
    const QList<QDomElement> hijos = Hijos(nombre);
    if (indice < 0 || indice >= hijos.size())
        FueraDeRango(nombre, indice);
    return hijos[indice];
}

QString TXMLListaHojas::Get(int indice) const
{
    return HijoN(item_, indice).text();
}

void TXMLListaHojas::Set(int indice, const QString& valor) const
{
    ReemplazarTexto(HijoN(item_, indice), valor);
}

QDomElement TXMLListaHojas::Add(const QString& valor) const
{
    QDomElement h = NuevoHijo(item_);
    ReemplazarTexto(h, valor);
    return h;
}

QDomElement TXMLListaHojas::Insert(int indice, const QString& valor) const
{
    QDomElement h = InsertarHijo(item_, indice);
    ReemplazarTexto(h, valor);
    return h;
}

QDomElement RaizDocumento(QDomDocument& documento, const QString& nombre)
{
    QDomElement raiz = documento.documentElement();
    if (raiz.isNull()) {
        raiz = documento.createElement(nombre);
        documento.appendChild(raiz);
    } else if (raiz.tagName() != nombre) {
        throw std::runtime_error(QStringLiteral("El document no és un document %1.").arg(nombre).toStdString());
    }
    return raiz;
}

QString XMLElemento(const QDomElement& e)
{
    if (e.isNull())
        return QString();
    QString s;
    QTextStream flujo(&s);
    e.save(flujo, -1);
    flujo.flush();
    return s;
}
