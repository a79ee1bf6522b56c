#pragma once
// The configuration document: the connection settings and the Java path,
// root `ini`, kept enciphered as "conf.bd" in the program folder.
//
//   ini / proxy   / activo autentificacion server pport user pwd
//       / servlet / servidor puerto obtener procesar registrar datosempresa modo
//       / acrobat / valor
//       / java    / valor
//
// The settings hold the proxy password, so the document is deciphered in
// memory and saved by enciphering it in memory and replacing "conf.bd"
// through a temporary file; no plain "conf.xml" is ever written.
//
// The bindings are named after their elements. Reading or writing an
// element creates it, empty, at the end of its parent when it is missing, so
// a reader sees an empty text and a later save keeps the new element.
// Elements that nobody touches survive a save unchanged.
//
// Values are compared exactly, with case: see ProxyActivo and ModoHttps.

#include "UXMLNodo.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Base of the bindings (UXMLNodo.h): a leaf written empty holds no text.
using TXMLNodoConfiguracion = TXMLNodoBase<THojaVacia::SinTexto>;

#define ZOVAN_HOJA_INI(n) \
    QString n() const { return Texto(QStringLiteral(#n)); } \
    void Set##n(const QString& v) const { FijarTexto(QStringLiteral(#n), v); }

class TXMLProxyType : public TXMLNodoConfiguracion {
public:
    using TXMLNodoConfiguracion::TXMLNodoConfiguracion;
    ZOVAN_HOJA_INI(activo)          // "si" / "no"
    ZOVAN_HOJA_INI(server)
    ZOVAN_HOJA_INI(pport)
    ZOVAN_HOJA_INI(autentificacion) // "si" / "no"
    ZOVAN_HOJA_INI(user)
    ZOVAN_HOJA_INI(pwd)
};

class TXMLServletType : public TXMLNodoConfiguracion {
public:
    using TXMLNodoConfiguracion::TXMLNodoConfiguracion;
    ZOVAN_HOJA_INI(servidor)
    ZOVAN_HOJA_INI(puerto)
    ZOVAN_HOJA_INI(obtener)
    ZOVAN_HOJA_INI(procesar)
    ZOVAN_HOJA_INI(registrar)
    ZOVAN_HOJA_INI(datosempresa)
    ZOVAN_HOJA_INI(modo)            // "True" = plain HTTP, "False" = HTTPS
};

class TXMLAcrobatType : public TXMLNodoConfiguracion {
public:
    using TXMLNodoConfiguracion::TXMLNodoConfiguracion;
    ZOVAN_HOJA_INI(valor)
};

class TXMLJavaType : public TXMLNodoConfiguracion {
public:
    using TXMLNodoConfiguracion::TXMLNodoConfiguracion;
    ZOVAN_HOJA_INI(valor)           // path of the Java launcher
};

#undef ZOVAN_HOJA_INI

class TXMLIniType : public TXMLNodoConfiguracion {
public:
    using TXMLNodoConfiguracion::TXMLNodoConfiguracion;
    TXMLProxyType proxy() const { return TXMLProxyType(Hijo(QStringLiteral("proxy"))); }
    TXMLServletType servlet() const { return TXMLServletType(Hijo(QStringLiteral("servlet"))); }
    TXMLAcrobatType acrobat() const { return TXMLAcrobatType(Hijo(QStringLiteral("acrobat"))); }
    TXMLJavaType java() const { return TXMLJavaType(Hijo(QStringLiteral("java"))); }
};

// The `ini` binding of a document; a document without a root gets one.
// Throws std::runtime_error (in Catalan) when the root is another element.
TXMLIniType Getini(QDomDocument& documento);

// A proxy is used only when `activo` is exactly "si".
bool ProxyActivo(const TXMLProxyType& proxy);
// HTTPS only when `modo` is exactly "False"; any other text means plain HTTP.
bool ModoHttps(const TXMLServletType& servlet);

// The settings document of one operation: loaded from "conf.bd", read or
// changed, and saved back. Nothing is cached between operations.
class TConfiguracion {
public:
    // CarpetaPrograma() + "conf.bd".
    static QString RutaPorDefecto();

    // Reads and deciphers the file in memory. Throws std::runtime_error with
    // a Catalan message naming the file: it cannot be opened or read, it is
    // too short to be a container, or it does not hold a settings document
    // (damaged, not XML, another root).
    explicit TConfiguracion(const QString& rutaBd = RutaPorDefecto());

    TXMLIniType ini() { return Getini(doc_); }
    QDomDocument& Documento() { return doc_; }
    const QString& Ruta() const { return ruta_; }

    // The document as UTF-8 XML with its declaration.
    QByteArray AXml() const;

    // Enciphers the document and replaces the file through a temporary file
    // in its folder; a failure leaves the previous file whole. Throws
    // std::runtime_error with a Catalan message naming the file.
    void Guardar();

private:
    QString ruta_;
    QDomDocument doc_;
};
