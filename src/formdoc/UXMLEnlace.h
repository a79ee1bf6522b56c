#pragma once
// Base of the XML bindings of the documents this folder writes and reads:
// the command document of the outside PDF tools and the company-and-project
// export. One binding wraps one element of a QDomDocument; the document must
// outlive the bindings taken from it.
//
// Children are created on first access: reading or writing a child element
// that is missing creates it at the end of its parent, so a written document
// holds its elements in the order in which they were first touched, and an
// element never touched is absent.
//
// Leaves: reading an absent leaf creates it empty, without a text node;
// writing a leaf leaves it with exactly one text node, also when the text is
// empty (it serialises as <a></a>, where an untouched empty leaf is <a/>).
// Characters that XML 1.0 does not allow are dropped from written texts, so
// that what is written can always be read back.

#include "UXMLNodo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// Base of these bindings (UXMLNodo.h): a leaf written empty holds one empty
// text node.
using TXMLNodoEnlace = TXMLNodoBase<THojaVacia::TextoVacio>;

// A list element whose items are child elements of one name, each bound as T.
template <class T>
class TXMLListaEnlace : public TXMLNodoEnlace {
public:
    TXMLListaEnlace() = default;
    TXMLListaEnlace(const QDomElement& e, const QString& item) : TXMLNodoEnlace(e), item_(item) {}
    int Count() const { return int(Hijos(item_).size()); }
    // 0-based; throws std::out_of_range outside 0 .. Count() - 1.
    T Get(int indice) const { return T(HijoN(item_, indice)); }
    T Add() const { return T(NuevoHijo(item_)); }
    // 0 .. Count(); throws std::out_of_range otherwise.
    T Insert(int indice) const { return T(InsertarHijo(item_, indice)); }

private:
    QString item_;
};

// A list element whose items are text leaves of one name.
class TXMLListaHojas : public TXMLNodoEnlace {
public:
    TXMLListaHojas() = default;
    TXMLListaHojas(const QDomElement& e, const QString& item) : TXMLNodoEnlace(e), item_(item) {}
    int Count() const { return int(Hijos(item_).size()); }
    QString Get(int indice) const;
    void Set(int indice, const QString& valor) const;
    // Appends a leaf holding the text; returns its element.
    QDomElement Add(const QString& valor) const;
    QDomElement Insert(int indice, const QString& valor) const;

private:
    QString item_;
};

// Leaf accessors named after the element: `n()` reads, `Setn(v)` writes.
#define ZOVAN_HOJA_XML(n) \
    QString n() const { return Texto(QStringLiteral(#n)); } \
    void Set##n(const QString& v) const { FijarTexto(QStringLiteral(#n), v); }

// The document element of the document bound under that name: created when
// the document has none; std::runtime_error when it is another element.
QDomElement RaizDocumento(QDomDocument& documento, const QString& nombre);

// The element serialised without added formatting, as the document holds it.
QString XMLElemento(const QDomElement& e);
