#pragma once
// The application data document: root `solicitud` with its header
// (`cabecera`) and data (`datos`: `campos` and `tablas`), read and written
// through binding classes named after their elements.
//
// As with the original bindings, reading or writing an element creates it,
// empty, at the end of its parent when it is missing, so a written document
// holds its elements in the order of first access.
//
// The document is kept in memory only: TFicheroSolicitud deciphers a data
// file into memory and enciphers a document back into the file in one
// atomic write. No plain copy is ever written to disk.

#include "UXMLNodo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Base of the bindings (UXMLNodo.h): a leaf written empty holds no text.
using TXMLNodo = TXMLNodoBase<THojaVacia::SinTexto>;

// A list of repeated child elements of one name.
template <class T>
class TXMLLista : public TXMLNodo {
public:
    TXMLLista() = default;
    TXMLLista(const QDomElement& e, const QString& item) : TXMLNodo(e), item_(item) {}
    int Count() const { return Hijos(item_).size(); }
    T Get(int i) const { return T(Hijos(item_).value(i)); }
    T Add() const { return T(NuevoHijo(item_)); }
    void Clear() const { QuitarHijos(item_); }

private:
    QString item_;
};

// `columna` list of one `fila`: the cell texts.
class TXMLFilaType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    int Count() const { return Hijos(QStringLiteral("columna")).size(); }
    QString Get(int i) const { return Hijos(QStringLiteral("columna")).value(i).text(); }
    void Add(const QString& texto) const;
    QStringList Columnas() const;
};

class TXMLFilasType : public TXMLLista<TXMLFilaType> {
public:
    explicit TXMLFilasType(const QDomElement& e = {}) : TXMLLista(e, QStringLiteral("fila")) {}
};

class TXMLTablaType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString id() const { return Texto(QStringLiteral("id")); }
    void Setid(const QString& v) const { FijarTexto(QStringLiteral("id"), v); }
    TXMLFilasType filas() const { return TXMLFilasType(Hijo(QStringLiteral("filas"))); }
};

class TXMLTablasType : public TXMLLista<TXMLTablaType> {
public:
    explicit TXMLTablasType(const QDomElement& e = {}) : TXMLLista(e, QStringLiteral("tabla")) {}
};

class TXMLCampoType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    QString nombre() const { return Texto(QStringLiteral("nombre")); }
    void Setnombre(const QString& v) const { FijarTexto(QStringLiteral("nombre"), v); }
    QString valor() const { return Texto(QStringLiteral("valor")); }
    void Setvalor(const QString& v) const { FijarTexto(QStringLiteral("valor"), v); }
};

class TXMLCamposType : public TXMLLista<TXMLCampoType> {
public:
    explicit TXMLCamposType(const QDomElement& e = {}) : TXMLLista(e, QStringLiteral("campo")) {}
    // The value of the first `campo` with that name (exact), or a null text.
    QString ValorDe(const QString& nombre) const;
};

class TXMLDatosType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    TXMLCamposType campos() const { return TXMLCamposType(Hijo(QStringLiteral("campos"))); }
    TXMLTablasType tablas() const { return TXMLTablasType(Hijo(QStringLiteral("tablas"))); }
};

class TXMLCabeceraType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
#define ZOVAN_CAMPO_CABECERA(n) \
    QString n() const { return Texto(QStringLiteral(#n)); } \
    void Set##n(const QString& v) const { FijarTexto(QStringLiteral(#n), v); }
    ZOVAN_CAMPO_CABECERA(versionform)
    ZOVAN_CAMPO_CABECERA(versionproy)
    ZOVAN_CAMPO_CABECERA(version)
    ZOVAN_CAMPO_CABECERA(hash)
    ZOVAN_CAMPO_CABECERA(estado)
    ZOVAN_CAMPO_CABECERA(codigoDOLVA)
#undef ZOVAN_CAMPO_CABECERA
};

class TXMLSolicitudType : public TXMLNodo {
public:
    using TXMLNodo::TXMLNodo;
    TXMLCabeceraType cabecera() const { return TXMLCabeceraType(Hijo(QStringLiteral("cabecera"))); }
    TXMLDatosType datos() const { return TXMLDatosType(Hijo(QStringLiteral("datos"))); }
    // True when the document has `datos` already (reading does not create it).
    bool TieneDatos() const;
};

// A data file's content could not be used.
class ESolicitudInvalida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An application document held in memory.
class TDocumentoSolicitud {
public:
    // A new document from the three-line skeleton: root `solicitud` only.
    TDocumentoSolicitud();

    // Elements nested deeper than this are refused: the document's own
    // structure needs seven levels, and the hash and the writer recurse.
    static constexpr int ProfundidadMaxima = 64;

    // Parses plain XML bytes; throws ESolicitudInvalida when they are not a
    // `solicitud` document or nest past ProfundidadMaxima. Text made only of
    // blanks is kept.
    static TDocumentoSolicitud DesdeXml(const QByteArray& xml);

    // The root binding.
    TXMLSolicitudType Getsolicitud() const { return TXMLSolicitudType(doc_.documentElement()); }

    // The whole document as UTF-8 XML with its declaration. Characters that
    // XML 1.0 does not allow are dropped.
    QByteArray AXml() const;

    // The canonical text of the root element over which the control hash is
    // taken: every element as <name>...</name>, leaves with their escaped
    // text, no blanks between elements, no declaration.
    QString TextoCanonico() const;

    // The control hash: `hash` emptied, SHA-256 of the canonical text in
    // UTF-8 (every character counts), 64 upper-case hex digits. The document
    // keeps `hash` empty; the caller stores the digest.
    QString CalcularHash() const;

    // Empties `hash`, computes the control hash and stores it. Returns it;
    // when it cannot be computed, `hash` stays empty and so does the result
    // (the file is still saved: a missing hash reads as "changed").
    QString ActualizarHash() const;

    // A deep copy.
    TDocumentoSolicitud Clonar() const;

private:
    explicit TDocumentoSolicitud(const QDomDocument& d) : doc_(d) {}
    QDomDocument doc_;
};

// The data file of an application: the enciphered container around the
// document.
namespace TFicheroSolicitud {
// Reads and deciphers a data file in memory. Only a regular file of a sane
// size is read (LeerFicheroDatos): anything else throws EFicheroDatos.
// Throws ESolicitudInvalida with a message naming the file when it is not a
// container or does not hold a `solicitud` document. `huella`, when given,
// receives the fingerprint of the bytes read (see Huella).
TDocumentoSolicitud Leer(const QString& ruta, QByteArray* huella = nullptr);
// Enciphers the document and replaces the file in one atomic write; a
// failure leaves the previous file whole. Throws ESolicitudInvalida.
// `huella`, when given, receives the fingerprint of the bytes written.
void Escribir(const TDocumentoSolicitud& documento, const QString& ruta, QByteArray* huella = nullptr);
// The fingerprint (SHA-256) of the file's bytes as they are now: empty when
// there is no file at `ruta`, a value no content has when something is
// there that cannot be read as a data file.
QByteArray Huella(const QString& ruta);
// The fingerprint of the bytes this program last wrote at `ruta` with
// Escribir, or empty.
QByteArray HuellaEscrita(const QString& ruta);
// A new application's document: the header with the programme, version date
// and version, and empty hash, state and code.
TDocumentoSolicitud Nuevo();
} // namespace TFicheroSolicitud
