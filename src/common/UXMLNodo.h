#pragma once
// Base of the XML bindings: one binding wraps one element of a QDomDocument
// and reads and writes its children by name. The document must outlive the
// bindings taken from it.
//
// Children are created on first access: reading or writing a child element
// that is missing creates it, empty, at the end of its parent, so a written
// document holds its elements in the order in which they were first touched,
// and an element never touched is absent.
//
// A leaf's text is its own text and CDATA children joined. Writing a leaf
// replaces its content; characters that XML 1.0 does not allow are dropped,
// so that what is written can always be read back. The documents differ only
// in how a leaf written with an empty text is stored (THojaVacia), which shows
// in their bytes.

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

// How a leaf written with an empty text is stored.
enum class THojaVacia {
    SinTexto,   // no text node: <a/>
    TextoVacio, // one empty text node: <a></a>
};

template <THojaVacia Vacia>
class TXMLNodoBase {
public:
    TXMLNodoBase() = default;
    explicit TXMLNodoBase(const QDomElement& e) : e_(e) {}
    QDomElement Elemento() const { return e_; }
    bool EsNulo() const { return e_.isNull(); }

protected:
    // The first child element with that name, created empty at the end of
    // this element when missing.
    QDomElement Hijo(const QString& nombre) const;
    // The text of that child (created when missing).
    QString Texto(const QString& hijo) const;
    // Replaces the content of that child (created when missing) by the text.
    void FijarTexto(const QString& hijo, const QString& valor) const;
    // This element's own text, and its replacement (attributes survive).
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
    // Removes every child element with that name.
    void QuitarHijos(const QString& nombre) const;

    // Replaces a leaf's content by the text, as FijarTexto does.
    static void EscribirHoja(QDomElement hoja, const QString& valor);

    QDomElement e_;
};

extern template class TXMLNodoBase<THojaVacia::SinTexto>;
extern template class TXMLNodoBase<THojaVacia::TextoVacio>;

// A leaf's text: its own text and CDATA children joined.
QString TextoHoja(const QDomElement& hoja);

// Drops the characters XML 1.0 does not allow (control characters but tab,
// line feed and carriage return; unpaired surrogates; U+FFFE, U+FFFF).
QString SinCaracteresProhibidos(const QString& texto);
