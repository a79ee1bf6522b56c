#pragma once
// The selection-list document: which columns a selection window shows, how
// wide they are, which ones can be searched and which values it hands back,
// and the rows. Every value is an element's text; a missing element reads as
// an empty text.
//
//   form
//     config
//       caption       window caption
//       idioma        "es" or "cat": language of the buttons and search choices
//       duplicados    "S": rows alternate their colour; otherwise a new key
//                     (column 0) starts a cream row and a repeated one is white
//       columnas
//         columna     one per grid column, in order:
//           nombre        heading
//           tamanyo       width in pixels (decimal integer)
//           exportacion   "S": handed back when a row is accepted
//           busqueda      "S": can be searched
//           oculto        "N": shown; anything else hides the column
//     datos
//       fila          one per row, in order
//         col         one per cell, in column order; "(vacio)" is an empty value
//
// "S" and "N" are compared after turning the text to upper case.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class TXMLNodoSeleccion {
public:
    TXMLNodoSeleccion() = default;
    explicit TXMLNodoSeleccion(const QDomElement& e) : e_(e) {}
    bool Existe() const { return !e_.isNull(); }
    QDomElement Elemento() const { return e_; }

protected:
    QString Texto(const QString& hijo) const;
    QDomElement Hijo(const QString& hijo) const;
    // The children with that tag, in document order.
    QList<QDomElement> Hijos(const QString& hijo) const;

    QDomElement e_;
};

class TXMLColumnaType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    QString Getnombre() const { return Texto(QStringLiteral("nombre")); }
    QString Gettamanyo() const { return Texto(QStringLiteral("tamanyo")); }
    QString Getexportacion() const { return Texto(QStringLiteral("exportacion")); }
    QString Getbusqueda() const { return Texto(QStringLiteral("busqueda")); }
    QString Getoculto() const { return Texto(QStringLiteral("oculto")); }
};

class TXMLColumnasType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    QList<TXMLColumnaType> Columnas() const;
};

class TXMLConfigType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    QString Getcaption() const { return Texto(QStringLiteral("caption")); }
    QString Getidioma() const { return Texto(QStringLiteral("idioma")); }
    QString Getduplicados() const { return Texto(QStringLiteral("duplicados")); }
    TXMLColumnasType Getcolumnas() const { return TXMLColumnasType(Hijo(QStringLiteral("columnas"))); }
};

class TXMLFilaType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    // The texts of the row's cells, in order.
    QStringList Celdas() const;
};

class TXMLDatosType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    QList<TXMLFilaType> Filas() const;
};

class TXMLFormType : public TXMLNodoSeleccion {
public:
    using TXMLNodoSeleccion::TXMLNodoSeleccion;
    TXMLConfigType Getconfig() const { return TXMLConfigType(Hijo(QStringLiteral("config"))); }
    TXMLDatosType Getdatos() const { return TXMLDatosType(Hijo(QStringLiteral("datos"))); }
};

// A selection-list document read from bytes. The encoding is the one the
// document declares (UTF-8 without a declaration); Windows-1252 and
// ISO-8859-1 are read as Windows-1252.
class TDocumentoSeleccion {
public:
    // Throws std::runtime_error with a readable message when the bytes are
    // not a well-formed XML document whose root is `form`.
    void Cargar(const QByteArray& xml);
    TXMLFormType Getform() const { return TXMLFormType(doc_.documentElement()); }

private:
    QDomDocument doc_;
};
