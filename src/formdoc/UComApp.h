#pragma once
// The command document `comApp`: the XML file through which the program
// hands work to the outside PDF converter and through which the converter
// answers. One binding class per element type; children are created on
// first access, at the end of their parent (UXMLEnlace.h).
//
//   comApp / conf (lang theme responseType)
//          / params (type action)
//          / workPaths / inFiles (inFile*) / inContents (inContent* with @format)
//                      / inDir instancesDir outFile outDir
//          / appPaths (jre gent controlPanel signInterface saveInterface
//                      signDOC signDOCjar savePDFjar)
//          / signaturePDF / pdf (pages pagewidth pageheight)
//                         / signature (visible page
//                                      data (date nif charge organization reason)
//                                      aspect (units width height posX posY rotation image))
//          / signatureXMLZIP
//          / savePDF (position width height posX posY color image text)
//          / response (state  error (code description detail)
//                              result (type ext content))
//
// The program writes only workPaths/inFiles/inFile and reads only
// response/state, response/error/code and response/error/description; the
// rest is there for the converter.
//
// The document is always a plain UTF-8 file: it is read by an outside
// program, so it is written readable by its owner only; the caller lists it
// for deletion (TFicherosTemporales, UEjecutar.h).

#include "UXMLEnlace.h"

#include <QDomDocument>
#include <QString>

#include <memory>

class TXMLConfType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(lang)
    ZOVAN_HOJA_XML(theme)
    ZOVAN_HOJA_XML(responseType)
};

class TXMLParamsType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(type)
    ZOVAN_HOJA_XML(action)
};

// `inFiles`: the page files, one `inFile` leaf each.
class TXMLInFilesType : public TXMLListaHojas {
public:
    explicit TXMLInFilesType(const QDomElement& e = {}) : TXMLListaHojas(e, QStringLiteral("inFile")) {}
};

// `inContent`: a text with the attribute `format`.
class TXMLInContentType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    QString Contenido() const { return TextoPropio(); }
    void SetContenido(const QString& v) const { FijarTextoPropio(v); }
    QString format() const { return Atributo(QStringLiteral("format")); }
    void Setformat(const QString& v) const { FijarAtributo(QStringLiteral("format"), v); }
};

class TXMLInContentsType : public TXMLListaEnlace<TXMLInContentType> {
public:
    explicit TXMLInContentsType(const QDomElement& e = {}) : TXMLListaEnlace(e, QStringLiteral("inContent")) {}
};

class TXMLWorkPathsType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    TXMLInFilesType inFiles() const { return TXMLInFilesType(Hijo(QStringLiteral("inFiles"))); }
    TXMLInContentsType inContents() const { return TXMLInContentsType(Hijo(QStringLiteral("inContents"))); }
    ZOVAN_HOJA_XML(inDir)
    ZOVAN_HOJA_XML(instancesDir)
    ZOVAN_HOJA_XML(outFile)
    ZOVAN_HOJA_XML(outDir)
};

class TXMLAppPathsType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(jre)
    ZOVAN_HOJA_XML(gent)
    ZOVAN_HOJA_XML(controlPanel)
    ZOVAN_HOJA_XML(signInterface)
    ZOVAN_HOJA_XML(saveInterface)
    ZOVAN_HOJA_XML(signDOC)
    ZOVAN_HOJA_XML(signDOCjar)
    ZOVAN_HOJA_XML(savePDFjar)
};

class TXMLPdfType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(pages)
    ZOVAN_HOJA_XML(pagewidth)
    ZOVAN_HOJA_XML(pageheight)
};

class TXMLDataType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(date)
    ZOVAN_HOJA_XML(nif)
    ZOVAN_HOJA_XML(charge)
    ZOVAN_HOJA_XML(organization)
    ZOVAN_HOJA_XML(reason)
};

class TXMLAspectType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(units)
    ZOVAN_HOJA_XML(width)
    ZOVAN_HOJA_XML(height)
    ZOVAN_HOJA_XML(posX)
    ZOVAN_HOJA_XML(posY)
    ZOVAN_HOJA_XML(rotation)
    ZOVAN_HOJA_XML(image)
};

class TXMLSignatureType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(visible)
    ZOVAN_HOJA_XML(page)
    TXMLDataType data() const { return TXMLDataType(Hijo(QStringLiteral("data"))); }
    TXMLAspectType aspect() const { return TXMLAspectType(Hijo(QStringLiteral("aspect"))); }
};

class TXMLSignaturePDFType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    TXMLPdfType pdf() const { return TXMLPdfType(Hijo(QStringLiteral("pdf"))); }
    TXMLSignatureType signature() const { return TXMLSignatureType(Hijo(QStringLiteral("signature"))); }
};

class TXMLSavePDFType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(position)
    ZOVAN_HOJA_XML(width)
    ZOVAN_HOJA_XML(height)
    ZOVAN_HOJA_XML(posX)
    ZOVAN_HOJA_XML(posY)
    ZOVAN_HOJA_XML(color)
    ZOVAN_HOJA_XML(image)
    ZOVAN_HOJA_XML(text)
};

class TXMLErrorType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(code)
    ZOVAN_HOJA_XML(description)
    ZOVAN_HOJA_XML(detail)
};

class TXMLResultType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(type)
    ZOVAN_HOJA_XML(ext)
    ZOVAN_HOJA_XML(content)
};

class TXMLResponseType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    ZOVAN_HOJA_XML(state)
    TXMLErrorType error() const { return TXMLErrorType(Hijo(QStringLiteral("error"))); }
    TXMLResultType result() const { return TXMLResultType(Hijo(QStringLiteral("result"))); }
};

class TXMLComAppType : public TXMLNodoEnlace {
public:
    using TXMLNodoEnlace::TXMLNodoEnlace;
    TXMLConfType conf() const { return TXMLConfType(Hijo(QStringLiteral("conf"))); }
    TXMLParamsType params() const { return TXMLParamsType(Hijo(QStringLiteral("params"))); }
    TXMLWorkPathsType workPaths() const { return TXMLWorkPathsType(Hijo(QStringLiteral("workPaths"))); }
    TXMLAppPathsType appPaths() const { return TXMLAppPathsType(Hijo(QStringLiteral("appPaths"))); }
    TXMLSignaturePDFType signaturePDF() const { return TXMLSignaturePDFType(Hijo(QStringLiteral("signaturePDF"))); }
    ZOVAN_HOJA_XML(signatureXMLZIP)
    TXMLSavePDFType savePDF() const { return TXMLSavePDFType(Hijo(QStringLiteral("savePDF"))); }
    TXMLResponseType response() const { return TXMLResponseType(Hijo(QStringLiteral("response"))); }
};

// A command document in memory; keeps the DOM alive for its bindings.
class TDocumentoComApp {
public:
    explicit TDocumentoComApp(const QDomDocument& d) : doc_(d) {}
    // The root binding.
    TXMLComAppType GetcomApp() const { return TXMLComAppType(doc_.documentElement()); }
    const QDomDocument& Documento() const { return doc_; }

private:
    QDomDocument doc_;
};

// A new document: the declaration, "<comApp>" and "</comApp>". Null when it
// cannot be made.
std::unique_ptr<TDocumentoComApp> NewComApp();

// Reads the file (its encoding as its declaration says) through the one
// file reader and returns the document; null when the file cannot be read,
// does not parse or its root is not `comApp`, and then `motivo`, when
// given, gets why, as a Catalan sentence naming the file (the reader's own
// reason when it refused the file). Shows no message.
std::unique_ptr<TDocumentoComApp> LoadComApp(const QString& ruta, QString* motivo = nullptr);

// The root element as UTF-8 XML after the line
// <?xml version="1.0" encoding="UTF-8"?>.
QByteArray TextoComApp(const TXMLComAppType& raiz);

// Writes TextoComApp(raiz) to the path, replacing any file there, readable by
// the owner only (EscribirFicheroPrivado). True on success, false on any
// failure; shows no message.
bool SaveComApp(const TXMLComAppType& raiz, const QString& ruta);
