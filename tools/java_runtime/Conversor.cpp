// The page converter.
//
//   pdfConv <command document> [fonts folder]
//
// The command document (`comApp`, UTF-8) lists the page files in
// workPaths/inFiles/inFile. A page file is an e-forms page (`korvi`, or a
// `korvis` holding one) whose printable content is its `html` element:
// XHTML with a <style> block, paragraphs and tables, rendered with Qt's rich
// text on A4 (`page` orientation="landscape" turns the sheet). Inside it:
//   <field><name>N</name><type>check</type><defaultvalue>S</defaultvalue></field>
//       a check box: checked for "S", empty for "N"; a field of another type
//       shows its default value;
//   <img src="NAME"/>
//       the picture held by the page's resource NAME (resources/resource with
//       name and base64 content); left out while the content is empty.
// Everything outside `html` (field lists, data, resources) is not printed.
//
// The page's top and bottom margins leave room for the header and footer
// that the header-and-footer tool adds later.
//
// Reply codes in response/error/code: "0" warning (the pages were made),
// "2" a page file cannot be read or is not XML, "3" a page has nothing to
// print, "4" a PDF cannot be written, "5" the command document lists no page.
// The fonts folder is accepted for compatibility: fonts come from the
// system's font configuration.

#include "Herramientas.h"
#include "UMotivoFichero.h"

#include <QBuffer>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextStream>
#include <QUrl>

#include <new>
#include <stdexcept>

namespace {

// A failure of one page, with its reply code.
// A failure of one page, with its reply code, and the system's error
// number when its PDF could not be written.
struct TFalloPagina : std::runtime_error {
    TFalloPagina(const QString& codigo_, const QString& texto, int error_ = 0)
        : std::runtime_error(texto.toStdString()), codigo(codigo_), error(error_) {}
    QString codigo;
    int error;
};

constexpr double MmPorPulgada = 25.4;
constexpr double PuntosDoc = 96.0; // rich text lays out at 96 units per inch

// Margins of the printed body, in millimetres.
constexpr double MargenLateral = 18.0;
constexpr double MargenSuperior = 30.0;
constexpr double MargenInferior = 27.0;

double Mm(double mm) { return mm / MmPorPulgada * PuntosDoc; }

QString RutaPdfDePagina(const QString& pagina)
{
    if (pagina.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return pagina.left(pagina.size() - 4) + QStringLiteral(".pdf");
    return pagina + QStringLiteral(".pdf");
}

QString TextoHoja(const QDomElement& e, const QString& hijo)
{
    return e.firstChildElement(hijo).text();
}

// Prepares the `html` element for the rich-text reader: fields become their
// text, pictures their resource (or nothing). Warnings are collected.
void PrepararContenido(QDomElement html, const QHash<QString, QString>& recursos, QTextDocument& doc,
                       QStringList& avisos)
{
    QDomDocument propietario = html.ownerDocument();

    const QDomNodeList campos = html.elementsByTagName(QStringLiteral("field"));
    QList<QDomElement> lista;
    for (int i = 0; i < campos.size(); ++i)
        lista.append(campos.at(i).toElement());
    for (QDomElement campo : lista) {
        const QString tipo = TextoHoja(campo, QStringLiteral("type")).trimmed();
        const QString valor = TextoHoja(campo, QStringLiteral("defaultvalue"));
        QDomElement sustituto = propietario.createElement(QStringLiteral("span"));
        if (tipo.compare(QLatin1String("check"), Qt::CaseInsensitive) == 0) {
            sustituto.setAttribute(QStringLiteral("class"), QStringLiteral("casilla"));
            const bool marcada = valor.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
            sustituto.appendChild(propietario.createTextNode(marcada ? QStringLiteral("\u2612") : QStringLiteral("\u2610")));
        } else {
            sustituto.appendChild(propietario.createTextNode(valor));
        }
        campo.parentNode().replaceChild(sustituto, campo);
    }

    const QDomNodeList imagenes = html.elementsByTagName(QStringLiteral("img"));
    QList<QDomElement> imgs;
    for (int i = 0; i < imagenes.size(); ++i)
        imgs.append(imagenes.at(i).toElement());
    for (QDomElement img : imgs) {
        const QString nombre = img.attribute(QStringLiteral("src"));
        const QString contenido = recursos.value(nombre).trimmed();
        if (contenido.isEmpty()) {
            img.parentNode().removeChild(img);
            continue;
        }
        QImage imagen;
        if (!imagen.loadFromData(QByteArray::fromBase64(contenido.toLatin1()))) {
            avisos.append(QStringLiteral("La imatge '%1' no s'ha pogut llegir i no s'ha inclòs.").arg(nombre));
            img.parentNode().removeChild(img);
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(nombre), imagen);
    }
}

// Renders one page file into its PDF.
void ConvertirPagina(const QString& rutaPagina, const QString& rutaPdf, QStringList& avisos)
{
    QByteArray bytes;
    try {
        bytes = LeerFicheroHerramienta(rutaPagina, QString::fromUtf8("la pàgina"), kTamanoMaximoDocumento);
    } catch (const EFicheroDatos& e) {
        throw TFalloPagina(QStringLiteral("2"), e.Texto());
    }

    QDomDocument dom;
    QString error;
    int linea = 0;
    if (!dom.setContent(TextoDeXml(bytes), &error, &linea))
        throw TFalloPagina(QStringLiteral("2"), QStringLiteral("La pàgina '%1' no és un XML correcte (línia %2): %3")
                                                    .arg(rutaPagina)
                                                    .arg(linea)
                                                    .arg(error));
    QDomElement korvi = dom.documentElement();
    if (korvi.tagName() == QLatin1String("korvis"))
        korvi = korvi.firstChildElement(QStringLiteral("korvi"));
    QDomElement html = korvi.firstChildElement(QStringLiteral("html"));
    if (korvi.isNull() || html.isNull())
        throw TFalloPagina(QStringLiteral("3"), QStringLiteral("La pàgina '%1' no té contingut per imprimir.").arg(rutaPagina));

    QHash<QString, QString> recursos;
    const QDomElement llistaRecursos = korvi.firstChildElement(QStringLiteral("resources"));
    for (QDomElement rec = llistaRecursos.firstChildElement(QStringLiteral("resource")); !rec.isNull();
         rec = rec.nextSiblingElement(QStringLiteral("resource")))
        recursos.insert(TextoHoja(rec, QStringLiteral("name")).trimmed(), TextoHoja(rec, QStringLiteral("content")));

    const bool apaisada = korvi.firstChildElement(QStringLiteral("page")).attribute(QStringLiteral("orientation"))
                              .compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;

    QTextDocument doc;
    PrepararContenido(html, recursos, doc, avisos);
    QString marcado;
    {
        QTextStream s(&marcado);
        html.save(s, -1);
    }
    doc.setHtml(marcado);

    const QSizeF a4mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF hojaMm = apaisada ? a4mm.transposed() : a4mm;
    QTextFrameFormat marco = doc.rootFrame()->frameFormat();
    marco.setLeftMargin(Mm(MargenLateral));
    marco.setRightMargin(Mm(MargenLateral));
    marco.setTopMargin(Mm(MargenSuperior));
    marco.setBottomMargin(Mm(MargenInferior));
    doc.rootFrame()->setFrameFormat(marco);
    doc.setPageSize(QSizeF(Mm(hojaMm.width()), Mm(hojaMm.height())));

    // Drawn into memory, then written out through the tool's own checked
    // write: Qt's PDF writer given a file name never says that a write or
    // its close failed.
    QByteArray documentoPdf;
    {
        QBuffer memoria(&documentoPdf);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        pdf.setCreator(QStringLiteral("pdfConv"));
        pdf.setTitle(TextoHoja(korvi, QStringLiteral("label")));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      apaisada ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        doc.print(&pdf);
    }
    if (documentoPdf.isEmpty()) {
        QFile::remove(rutaPdf);
        throw TFalloPagina(QStringLiteral("4"), QStringLiteral("No s'ha pogut escriure el fitxer '%1'.").arg(rutaPdf));
    }
    if (const int error = EscribirComprobado(rutaPdf, documentoPdf, TCreacion::Nueva); error != 0)
        throw TFalloPagina(QStringLiteral("4"), TextoErrorEscritura(rutaPdf, error), error);
}

} // namespace

int EjecutarConversor(const QStringList& argumentos)
{
    if (argumentos.isEmpty()) {
        Traza(QStringLiteral("Ús: pdfConv <document de comunicació> [carpeta de fonts]"));
        return SalidaUso;
    }
    const QString rutaCom = argumentos[0];
    QByteArray bytesCom;
    try {
        bytesCom = LeerFicheroHerramienta(rutaCom, QString::fromUtf8("el document de comunicació"), kTamanoMaximoDocumento);
    } catch (const EFicheroDatos& e) {
        Traza(e.Texto());
        return SalidaError;
    }
    QDomDocument com;
    const bool leido = com.setContent(bytesCom);
    if (!leido || com.documentElement().tagName() != QLatin1String("comApp")) {
        Traza(QStringLiteral("El document de comunicació '%1' no és vàlid.").arg(rutaCom));
        return SalidaError;
    }

    QStringList paginas;
    const QDomElement inFiles =
        com.documentElement().firstChildElement(QStringLiteral("workPaths")).firstChildElement(QStringLiteral("inFiles"));
    for (QDomElement e = inFiles.firstChildElement(QStringLiteral("inFile")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("inFile")))
        paginas.append(e.text().trimmed());

    QString estado = QStringLiteral("0");
    int errorEscritura = 0;
    QString codigo;
    QString descripcion;
    QStringList hechos;
    QStringList avisos;
    try {
        if (paginas.isEmpty())
            throw TFalloPagina(QStringLiteral("5"), QStringLiteral("El document de comunicació no indica cap pàgina."));
        for (const QString& p : std::as_const(paginas)) {
            const QString pdf = RutaPdfDePagina(p);
            hechos.append(pdf);
            ConvertirPagina(p, pdf, avisos);
        }
        if (!avisos.isEmpty()) {
            estado = QStringLiteral("1");
            codigo = QStringLiteral("0");
            descripcion = avisos.join(QLatin1Char('\n'));
        }
    } catch (const TFalloPagina& e) {
        // Nothing half-made stays behind.
        for (const QString& pdf : std::as_const(hechos))
            QFile::remove(pdf);
        estado = QStringLiteral("1");
        codigo = e.codigo;
        descripcion = QString::fromStdString(e.what());
        errorEscritura = e.error;
    } catch (const std::bad_alloc& e) {
        for (const QString& pdf : std::as_const(hechos))
            QFile::remove(pdf);
        estado = QStringLiteral("1");
        codigo = QStringLiteral("6");
        descripcion = TextoExcepcion(e);
    }

    QDomElement respuesta = HijoCreado(com.documentElement(), QStringLiteral("response"));
    FijarTexto(HijoCreado(respuesta, QStringLiteral("state")), estado);
    QDomElement error = HijoCreado(respuesta, QStringLiteral("error"));
    FijarTexto(HijoCreado(error, QStringLiteral("code")), codigo);
    FijarTexto(HijoCreado(error, QStringLiteral("description")), descripcion);

    // Written in place: the file keeps the owner and permissions the program
    // gave it.
    if (const int error = EscribirComprobado(rutaCom, com.toByteArray(1), TCreacion::Existente); error != 0) {
        if (errorEscritura != 0)
            Traza(descripcion);
        Traza(QStringLiteral("No s'ha pogut escriure la resposta a '%1': %2").arg(rutaCom, MotivoEscrituraFichero(rutaCom, error)));
        return EstadoSalidaEscritura(errorEscritura != 0 ? errorEscritura : error);
    }
    if (estado != QLatin1String("0") && codigo != QLatin1String("0")) {
        Traza(descripcion);
        return errorEscritura != 0 ? EstadoSalidaEscritura(errorEscritura) : SalidaError;
    }
    return SalidaCorrecta;
}
