#pragma once
// The configuration-check document handed to the outside checker
// "CheckConfig.exe" as "check.xml". All values are element text.
//
//   CheckConfig / idioma
//               / conf_internet (proxy servidor port usuario password)
//               / urls / url* (servidor port ssl ruta metodo descripcion
//                              parametros / parametro* (nombre valor))
//               / Acrobat (check version ruta)
//               / Java (check version ruta)
//               / Certificados / certificado* (nombre huella nserie)
//
// Children are created on first access at the end of their parent
// (UXMLEnlace.h), so a written document holds its elements in the order in
// which they were written. The classes live in their own namespace: the
// settings document has classes of the same names for other elements.

#include "UXMLEnlace.h"

namespace checkxml {

class TXMLParametroType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(nombre)
    ZOVAN_HOJA_XML(valor)
};

class TXMLParametrosType : public TXMLListaEnlace<TXMLParametroType> {
public:
    explicit TXMLParametrosType(const QDomElement& e = {})
        : TXMLListaEnlace<TXMLParametroType>(e, QStringLiteral("parametro")) {}
};

class TXMLUrlType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(servidor)
    ZOVAN_HOJA_XML(port)
    ZOVAN_HOJA_XML(ssl)
    ZOVAN_HOJA_XML(ruta)
    ZOVAN_HOJA_XML(metodo)
    ZOVAN_HOJA_XML(descripcion)
    TXMLParametrosType parametros() const { return TXMLParametrosType(Hijo(QStringLiteral("parametros"))); }
};

class TXMLUrlsType : public TXMLListaEnlace<TXMLUrlType> {
public:
    explicit TXMLUrlsType(const QDomElement& e = {}) : TXMLListaEnlace<TXMLUrlType>(e, QStringLiteral("url")) {}
};

class TXMLConf_internetType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(proxy)
    ZOVAN_HOJA_XML(servidor)
    ZOVAN_HOJA_XML(port)
    ZOVAN_HOJA_XML(usuario)
    ZOVAN_HOJA_XML(password)
};

class TXMLAcrobatType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(check)
    ZOVAN_HOJA_XML(version)
    ZOVAN_HOJA_XML(ruta)
};

class TXMLJavaType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(check)
    ZOVAN_HOJA_XML(version)
    ZOVAN_HOJA_XML(ruta)
};

class TXMLCertificadoType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(nombre)
    ZOVAN_HOJA_XML(huella)
    ZOVAN_HOJA_XML(nserie)
};

class TXMLCertificadosType : public TXMLListaEnlace<TXMLCertificadoType> {
public:
    explicit TXMLCertificadosType(const QDomElement& e = {})
        : TXMLListaEnlace<TXMLCertificadoType>(e, QStringLiteral("certificado")) {}
};

class TXMLCheckConfigType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(idioma)
    TXMLConf_internetType conf_internet() const { return TXMLConf_internetType(Hijo(QStringLiteral("conf_internet"))); }
    TXMLUrlsType urls() const { return TXMLUrlsType(Hijo(QStringLiteral("urls"))); }
    TXMLAcrobatType Acrobat() const { return TXMLAcrobatType(Hijo(QStringLiteral("Acrobat"))); }
    TXMLJavaType Java() const { return TXMLJavaType(Hijo(QStringLiteral("Java"))); }
    TXMLCertificadosType Certificados() const { return TXMLCertificadosType(Hijo(QStringLiteral("Certificados"))); }
};

// The root binding of a document whose element is "CheckConfig" (created
// when the document is empty); std::runtime_error for another root.
TXMLCheckConfigType GetCheckConfig(QDomDocument& documento);

// A new document made of the declaration and an empty "CheckConfig".
QDomDocument NuevoCheckConfig();

} // namespace checkxml
