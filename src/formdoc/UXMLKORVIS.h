#pragma once
// The e-forms document: an ordered set of filled form pages and attachments
// written as one KORVIS text, declared windows-1252:
//
//   <?xml version="1.0" encoding="windows-1252"?>
//   <korvis>
//   (for each page: an empty line, the page's XML, a line break)
//   <procedure></procedure>
//   <workflow>
//   </workflow>
//   <instance>
//   </instance>
//   <attachments>
//   	<attachment>
//   		<name>...</name>
//   		<format>ZLIB_B64</format>     (B64 for format 1; none for others)
//   		<data>...</data>
//   	</attachment>
//   </attachments>
//   <security>
//    <signatures>
//    </signatures>
//   </security>
//   </korvis>
//
// Lines end in CR LF. Pages and data are written as they are (pages are XML
// already, data is base64); attachment names are escaped. The text becomes bytes with
// ACp1252Xml, which keeps characters that windows-1252 lacks as character
// references instead of losing them.
//
// The annex generation fills a document page by page; the PDF generation
// writes the pages out for the outside converter; the on-line submission
// adds the company-and-project export as an attachment and sends the whole
// text compressed.

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// Attachment formats.
enum : quint8 {
    FormatoB64 = 1,     // base64 ("B64")
    FormatoZlibB64 = 3, // zlib-compressed, then base64 ("ZLIB_B64")
};

// Text to windows-1252 bytes for an XML text declared windows-1252: every
// character the code page has becomes its byte, every other one a numeric
// character reference ("&#x141;"), so that an XML reader gets the same text
// back. A lone surrogate becomes "?".
QByteArray ACp1252Xml(const QString& texto);

// One filled page (`korvi`).
class TDocumento {
public:
    // Parses the page's text. When it holds the windows-1252 declaration the
    // declaration is removed from the stored text; when it is a `korvis` text
    // holding a `korvi`, the stored text becomes that `korvi`. Throws
    // std::runtime_error("Error al abrir el XML del proceso: " + reason)
    // when the text is not well-formed XML.
    static TDocumento Analizar(const QString& xml);

    const QString& XML() const { return xml_; }
    const QString& Nombre() const { return nombre_; }   // korvi/name, empty when absent
    const QString& Etiqueta() const { return etiqueta_; } // korvi/label, empty when absent
    // CR LF, the page's XML, CR LF.
    QString TextoXML() const;

private:
    QString xml_;
    QString nombre_;
    QString etiqueta_;
};

// One attachment.
class TAnexo {
public:
    TAnexo() = default;
    TAnexo(const QString& nombre, const QString& datos, quint8 formato)
        : formato_(formato), datos_(datos), nombre_(nombre) {}
    // Reads an `attachment` element's text: name, data, and the format: 1
    // when the format text, upper-cased, is "B64", 3 otherwise (also when it
    // is missing). Throws as TDocumento::Analizar.
    static TAnexo Analizar(const QString& xml);

    const QString& XML() const { return xml_; } // empty when added by the program
    quint8 Formato() const { return formato_; }
    const QString& Datos() const { return datos_; }
    const QString& Nombre() const { return nombre_; }

    // The decoded content at position 0: null when there is no data; base64
    // decoded for format 1; base64 decoded and inflated for format 3 (throws
    // std::runtime_error("Error al descomprimir cadena ZLIB:" + reason) when
    // the data do not inflate); empty for any other format.
    std::unique_ptr<QBuffer> Contenido() const;

private:
    QString xml_;
    quint8 formato_ = FormatoZlibB64;
    QString datos_;
    QString nombre_;
};

// The `instance` element read from a KORVIS text.
class TInstancia {
public:
    explicit TInstancia(const QString& xml) : xml_(xml) {}
    const QString& XML() const { return xml_; }

private:
    QString xml_;
};

class TXMLKORVIS {
public:
    // Save kinds of TextoGuardado / guardar.
    enum TTipoGuardado {
        GuardadoTexto = 0,    // the text itself
        GuardadoB64 = 1,      // standard base64 of the text
        GuardadoZlib = 2,     // zlib-compressed text, raw bytes
        GuardadoZlibB64 = 3,  // zlib-compressed, then standard base64
    };

    // An empty document: no pages, no attachments, no instance.
    TXMLKORVIS();
    // Reads a KORVIS text: its pages, attachments and instance. Throws
    // std::runtime_error("Error al abrir el XML del proceso: " + reason) when
    // it does not parse and "El XML no se corresponde con un XML KORVIS."
    // when its root is not `korvis`.
    explicit TXMLKORVIS(const QString& xmlInicial);

    TXMLKORVIS(const TXMLKORVIS&) = delete;
    TXMLKORVIS& operator=(const TXMLKORVIS&) = delete;
    TXMLKORVIS(TXMLKORVIS&&) = default;
    TXMLKORVIS& operator=(TXMLKORVIS&&) = default;

    // Parses the page (TDocumento::Analizar, which may throw) and appends it.
    void AnadirDocumento(const QString& xml);
    int NumDocumentos() const { return int(documentos_.size()); }
    // The page, or null outside 0 .. NumDocumentos() - 1. Valid while this
    // object lives.
    const TDocumento* DocumentoN(int indice) const;
    // CR LF, the page's XML, CR LF; empty outside the range.
    QString XMLDocumento(int indice) const;

    // Appends an attachment; the data must already be encoded as the format
    // says.
    void AnadirAnexo(const QString& nombre, const QString& datos, quint8 formato);
    int NumAnexos() const { return int(anexos_.size()); }
    const TAnexo* AnexoN(int indice) const;
    // The decoded content of the attachment (TAnexo::Contenido), owned by the
    // caller; null outside the range.
    std::unique_ptr<QBuffer> ContenidoAnexo(int indice) const;

    const TInstancia* Instancia() const { return instancia_.get(); }

    // The KORVIS text.
    QString TextoXML() const;
    // The text's bytes (ACp1252Xml) in one of the save kinds; empty for any
    // other kind.
    QByteArray TextoGuardado(int tipo) const;
    // Writes TextoGuardado(tipo) to the path (empty: RutaGuardado), creating
    // or replacing the file. Throws std::runtime_error("guardar:debe indicar
    // una ruta") when there is no path, and std::runtime_error naming the
    // file when it cannot be written.
    void guardar(const QString& ruta, int tipo) const;

    // Turns the pages into one PDF through the outside tools (UConvertirPDF.h):
    // `java` is the tool runtime, `carpetaJava` the tools' folder, `salida`
    // the PDF to write and `codigo` the text of the headers and footers
    // (empty for a draft). Throws std::runtime_error with a message for the
    // user; the temporary files are gone in every case.
    void ConvertirPDF(const QString& java, const QString& carpetaJava, const QString& salida,
                      const QString& codigo) const;

    // The fixed text a new document is read from.
    static QString XMLInicialVacio();
    const QString& XMLInicial() const { return xmlInicial_; }
    // The path guardar uses when it is given none; nothing sets it today.
    QString RutaGuardado;

private:
    void Cargar();

    QString xmlInicial_;
    std::vector<std::unique_ptr<TDocumento>> documentos_;
    std::vector<std::unique_ptr<TAnexo>> anexos_;
    std::unique_ptr<TInstancia> instancia_;
};
