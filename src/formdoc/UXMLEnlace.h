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

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

class TXMLNodoEnlace {
public:
    TXMLNodoEnlace() = default;
    explicit TXMLNodoEnlace(const QDomElement& e) : e_(e) {}
    QDomElement Elemento() const { return e_; }
    bool EsNulo() const { return e_.isNull(); }

protected:
    // The first child element with that name, created empty at the end of
    // this element when missing.
    QDomElement Hijo(const QString& nombre) const;
    // The text of that child (created when missing).
    QString Texto(const QString& hijo) const;
    // Replaces the content of that child (created when missing) by one text
    // node holding the value.
    void FijarTexto(const QString& hijo, const QString& valor) const;
    // This element's own text, and its replacement by one text node.
    QString TextoPropio() const;
    void FijarTextoPropio(const QString& valor) const;
    // Attributes of this element.
    QString Atributo(const QString& nombre) const;
    void FijarAtributo(const QString& nombre, const QString& valor) const;

    // Child elements with that name, in document order.
    QList<QDomElement> Hijos(const QString& nombre) const;
    // A new child element with that name at the end of this element.
    QDomElement NuevoHijo(const QString& nombre) const;
    // A new child element with that name placed before the `indice`-th
    // existing child of that name (at the end when `indice` equals their
    // count). Throws std::out_of_range for any other index.
    QDomElement InsertarHijo(const QString& nombre, int indice) const;
    // The `indice`-th child of that name; throws std::out_of_range when there
    // is none.
    QDomElement HijoN(const QString& nombre, int indice) const;

    QDomElement e_;
};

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
