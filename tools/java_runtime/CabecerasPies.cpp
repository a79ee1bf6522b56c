// The header-and-footer tool.
//
//   PostProcesoCabsPies DRAFT X X X FIRST EVEN ODD BAND NUMBER SKIP TOTAL OUTPUT FONTS
//
//   DRAFT          a template drawn on every page in addition (the draft's
//                  watermark), or empty
//   X X X          further templates drawn on every page, or empty
//   FIRST, EVEN, ODD   the templates of the first page, of the even pages
//                  and of the odd pages after the first
//   BAND           the height of the header and footer bands in
//                  centimetres (the text is centred in the band)
//   NUMBER         the number the first page bears
//   SKIP           how many pages at the start get no header or footer
//   TOTAL          the document to finish
//   OUTPUT         the finished document; replaced in one step, so an
//                  earlier file stays whole when anything fails
//   FONTS          accepted for compatibility (fonts come from the system)
//
// Template names are relative to the working folder (or absolute). A template is XML:
//
//   <capsipeus>
//     <capcalera mida="8"><esquerra>..</esquerra><centre>..</centre><dreta>..</dreta></capcalera>
//     <peu mida="8">(the same three places)</peu>
//     <marcaaigua>ESBORRANY</marcaaigua>
//   </capsipeus>
//
// where "#pagina#" stands for the page's number and "#total#" for the
// number of the last page. The markers are found in the template as written,
// in one pass, before it is read as XML: a "#" written as the character
// reference "&#35;" is text, so a text put into a template (the program puts
// the application's code in that way) is never taken for a marker. A band
// with text is set off from the page by a thin rule.
//
// On failure the reason is written to OUTPUT followed by ".txt" (UTF-8) and
// the exit status is 1; when the output cannot be made or put in place the
// reason starts with "El proceso no tiene acceso". When a file could not be
// written (the output, or its temporary file beside it), the exit status is
// EstadoSalidaEscritura of the system's error number (UMotivoFichero.h) and
// no file of the output is left.

#include "Herramientas.h"
#include "UMotivoFichero.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>

#include <qpdf/Buffer.hh>
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double PuntosPorCm = 72.0 / 2.54;
constexpr double MargenLateralCm = 1.8;

struct TBanda {
    QString izquierda, centro, derecha;
    double mida = 8.0;
    bool Vacia() const { return izquierda.isEmpty() && centro.isEmpty() && derecha.isEmpty(); }
};

struct TPlantilla {
    TBanda cabecera;
    TBanda pie;
    QString marcaAgua;
};

// A template as written, with its markers still in place.
struct TFuentePlantilla {
    QString ruta;
    QString texto;
};

// A failure, with the system's error number when a file could not be
// written.
struct TFallo : std::runtime_error {
    TFallo(const std::string& texto, int error_) : std::runtime_error(texto), error(error_) {}
    int error;
};

[[noreturn]] void Fallar(const QString& texto, int error = 0)
{
    throw TFallo(texto.toStdString(), error);
}

TBanda LeerBanda(const QDomElement& e)
{
    TBanda b;
    b.izquierda = e.firstChildElement(QStringLiteral("esquerra")).text();
    b.centro = e.firstChildElement(QStringLiteral("centre")).text();
    b.derecha = e.firstChildElement(QStringLiteral("dreta")).text();
    bool ok = false;
    const double mida = e.attribute(QStringLiteral("mida")).toDouble(&ok);
    if (ok && mida > 0 && mida < 100)
        b.mida = mida;
    return b;
}

TPlantilla AnalizarPlantilla(const TFuentePlantilla& fuente, const QString& texto)
{
    QDomDocument dom;
    QString error;
    int linea = 0;
    if (!dom.setContent(texto, &error, &linea))
        Fallar(QStringLiteral("La plantilla '%1' no és un XML correcte (línia %2): %3")
                   .arg(fuente.ruta)
                   .arg(linea)
                   .arg(error));
    const QDomElement raiz = dom.documentElement();
    TPlantilla p;
    p.cabecera = LeerBanda(raiz.firstChildElement(QStringLiteral("capcalera")));
    p.pie = LeerBanda(raiz.firstChildElement(QStringLiteral("peu")));
    p.marcaAgua = raiz.firstChildElement(QStringLiteral("marcaaigua")).text().trimmed();
    return p;
}

// Reads the template and makes sure it is XML, so that a bad template fails
// before any page is drawn.
TFuentePlantilla LeerPlantilla(const QString& ruta)
{
    QByteArray bytes;
    try {
        bytes = LeerFicheroHerramienta(ruta, QStringLiteral("la plantilla"), kTamanoMaximoPlantilla);
    } catch (const EFicheroDatos& e) {
        Fallar(e.Texto());
    }
    TFuentePlantilla fuente{ruta, TextoDeXml(bytes)};
    AnalizarPlantilla(fuente, fuente.texto);
    return fuente;
}

// The template's markers replaced, in one pass over the template as
// written: what a replacement puts in is never looked at again.
QString Sustituir(const QString& texto, int pagina, int total)
{
    static const QRegularExpression marcador(QStringLiteral("#(pagina|total)#"));
    QString r;
    qsizetype desde = 0;
    for (const QRegularExpressionMatch& m : marcador.globalMatch(texto)) {
        r += QStringView(texto).mid(desde, m.capturedStart() - desde);
        r += QString::number(m.capturedView(1) == QLatin1String("pagina") ? pagina : total);
        desde = m.capturedEnd();
    }
    r += QStringView(texto).mid(desde);
    return r;
}

// The template as it reads on the page of that number.
TPlantilla PlantillaDePagina(const TFuentePlantilla& fuente, int pagina, int total)
{
    return AnalizarPlantilla(fuente, Sustituir(fuente.texto, pagina, total));
}

void DibujarBanda(QPainter& p, const TBanda& b, const QRectF& zona, bool arriba)
{
    if (b.Vacia())
        return;
    QFont fuente(QStringLiteral("Arial"));
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(b.mida);
    p.setFont(fuente);
    p.setPen(QColor(0x40, 0x40, 0x40));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(zona, flags | Qt::AlignLeft, b.izquierda);
    p.drawText(zona, flags | Qt::AlignHCenter, b.centro);
    p.drawText(zona, flags | Qt::AlignRight, b.derecha);
    // A thin rule between the band and the body.
    const double alto = b.mida * 1.2;
    const double y = arriba ? zona.center().y() + alto * 0.5 + 3 : zona.center().y() - alto * 0.5 - 3;
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.5));
    p.drawLine(QPointF(zona.left(), y), QPointF(zona.right(), y));
}

void DibujarMarcaAgua(QPainter& p, const QString& texto, const QSizeF& hoja)
{
    if (texto.isEmpty())
        return;
    QFont fuente(QStringLiteral("Arial"));
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setBold(true);
    fuente.setPointSizeF(std::min(hoja.width(), hoja.height()) / 6.0);
    p.save();
    p.translate(hoja.width() / 2, hoja.height() / 2);
    p.rotate(-std::atan2(hoja.height(), hoja.width()) * 180.0 / M_PI);
    // Drawn as an outline filled with a translucent grey, so the page
    // stays readable under it.
    QPainterPath trazo;
    trazo.addText(QPointF(0, 0), fuente, texto);
    const QRectF caja = trazo.boundingRect();
    trazo.translate(-caja.center());
    // Across the page's diagonal, with room at both ends.
    const double diagonal = std::hypot(hoja.width(), hoja.height());
    if (caja.width() > 0.65 * diagonal) {
        const double escala = 0.65 * diagonal / caja.width();
        trazo = QTransform::fromScale(escala, escala).map(trazo);
    }
    p.setPen(Qt::NoPen);
    p.fillPath(trazo, QColor(0x80, 0x80, 0x80, 0x38));
    p.restore();
}

// A PDF held in memory, and libqpdf's document over those bytes (which must
// stay as long as anything is copied or written from it).
struct TPdfEnMemoria {
    QByteArray bytes;
    QPDF pdf;
};

// Reads the document the tool finishes through the file reader, a regular
// file of at most kTamanoMaximoAnexoPdf bytes, and parses it.
void LeerDocumento(const QString& ruta, TPdfEnMemoria& documento)
{
    try {
        documento.bytes = LeerFicheroHerramienta(ruta, QStringLiteral("el document"), kTamanoMaximoAnexoPdf);
    } catch (const EFicheroDatos& e) {
        Fallar(e.Texto());
    }
    try {
        documento.pdf.processMemoryFile(QFile::encodeName(ruta).constData(), documento.bytes.constData(),
                                        size_t(documento.bytes.size()));
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("No s'ha pogut llegir el document '%1': %2").arg(ruta, TextoExcepcion(e)));
    }
}

// The quarter turns clockwise (0 to 3) by which readers show a page whose
// /Rotate is `giro`: the value taken modulo 360, a negative one counted
// back from a whole turn (-90 is 270, 450 is 90); a value that is no
// multiple of 90 turns nothing, as readers take it. Whatever integer the
// file holds, nothing overflows.
int CuartosDeVuelta(long long giro)
{
    const long long grados = (giro % 360 + 360) % 360;
    return grados % 90 == 0 ? int(grados / 90) : 0;
}

// The displayed size of every page of the document, in points. A page whose
// /Rotate is written otherwise than as the quarter turns readers show it by
// (-90, 450, a value that is no multiple of 90) gets those turns written on
// it, so that the headers and footers are placed on the page as it shows.
QList<QSizeF> TamanosPaginas(QPDF& pdf, const QString& ruta)
{
    QList<QSizeF> tamanos;
    try {
        for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const QPDFObjectHandle::Rectangle r = pagina.getMediaBox().getArrayAsRectangle();
            QSizeF s(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
            QPDFObjectHandle giro = pagina.getAttribute("/Rotate", false);
            if (giro.isInteger()) {
                const int cuartos = CuartosDeVuelta(giro.getIntValue());
                if (giro.getIntValue() != cuartos * 90)
                    pagina.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(cuartos * 90));
                if (cuartos % 2 == 1)
                    s.transpose();
            }
            tamanos.append(s);
        }
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("No s'ha pogut llegir el document '%1': %2").arg(ruta, TextoExcepcion(e)));
    }
    if (tamanos.isEmpty())
        Fallar(QStringLiteral("El document '%1' no té cap pàgina.").arg(ruta));
    return tamanos;
}

// Draws each page of the layer over the page of the same number of the
// document, as a form XObject fitted to the page's trim box, after the
// page's own content (kept in its own graphics state).
void Superponer(QPDF& documento, QPDF& capa)
{
    std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(documento).getAllPages();
    std::vector<QPDFPageObjectHelper> hojas = QPDFPageDocumentHelper(capa).getAllPages();
    for (size_t i = 0; i < paginas.size() && i < hojas.size(); ++i) {
        QPDFPageObjectHelper& pagina = paginas[i];
        const QPDFObjectHandle forma = documento.copyForeignObject(hojas[i].getFormXObjectForPage());
        QPDFObjectHandle recursos = pagina.getAttribute("/Resources", true);
        if (!recursos.isDictionary())
            recursos = pagina.getObjectHandle().replaceKeyAndGetNew("/Resources", QPDFObjectHandle::newDictionary());
        int sufijo = 1;
        const std::string nombre = recursos.getUniqueResourceName("/Fx", sufijo);
        const std::string contenido =
            pagina.placeFormXObject(forma, nombre, pagina.getTrimBox().getArrayAsRectangle());
        if (contenido.empty())
            continue;
        recursos.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        recursos.getKey("/XObject").replaceKey(nombre, forma);
        pagina.addPageContents(documento.newStream("q\n"), true);
        pagina.addPageContents(documento.newStream("\nQ\n" + contenido), false);
    }
}

void Finalizar(const QStringList& a)
{
    const QString total = a[10];
    const QString salida = a[11];
    double banda = a[7].toDouble();
    if (!(banda > 0 && banda < 20))
        banda = 2.5;
    bool ok = false;
    int primerNumero = a[8].toInt(&ok);
    if (!ok)
        primerNumero = 1;
    const int saltadas = std::max(0, a[9].toInt());

    if (!QFileInfo::exists(total))
        Fallar(QStringLiteral("No existeix el document '%1'.").arg(total));
    TPdfEnMemoria documento;
    LeerDocumento(total, documento);
    const QList<QSizeF> tamanos = TamanosPaginas(documento.pdf, total);

    const TFuentePlantilla primera = LeerPlantilla(a[4]);
    const TFuentePlantilla pares = LeerPlantilla(a[5]);
    const TFuentePlantilla impares = LeerPlantilla(a[6]);
    QList<TFuentePlantilla> todas;
    for (int i = 0; i < 4; ++i)
        if (!a[i].isEmpty())
            todas.append(LeerPlantilla(a[i]));

    // The headers and footers, one page for each page of the document, drawn
    // in memory.
    TPdfEnMemoria capa;
    QBuffer salidaCapa(&capa.bytes);
    salidaCapa.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&salidaCapa);
        pdf.setResolution(72);
        pdf.setCreator(QStringLiteral("PostProcesoCabsPies"));
        QPainter p;
        const int ultimo = primerNumero + int(tamanos.size()) - 1 - saltadas;
        for (int i = 0; i < tamanos.size(); ++i) {
            const QSizeF hoja = tamanos[i];
            pdf.setPageLayout(QPageLayout(QPageSize(hoja, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                          QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            if (i == 0) {
                if (!p.begin(&pdf))
                    Fallar(QStringLiteral("No s'han pogut dibuixar les capçaleres i els peus de '%1'.").arg(total));
            } else {
                pdf.newPage();
            }
            p.setRenderHint(QPainter::TextAntialiasing);
            const int numero = primerNumero + i - saltadas;
            if (i >= saltadas) {
                const TPlantilla t =
                    PlantillaDePagina(i == 0 ? primera : (numero % 2 == 0 ? pares : impares), numero, ultimo);
                const double alto = banda * PuntosPorCm;
                const double lado = MargenLateralCm * PuntosPorCm;
                const QRectF arriba(lado, 0, hoja.width() - 2 * lado, alto);
                const QRectF abajo(lado, hoja.height() - alto, hoja.width() - 2 * lado, alto);
                DibujarBanda(p, t.cabecera, arriba, true);
                DibujarBanda(p, t.pie, abajo, false);
                for (const TFuentePlantilla& otra : std::as_const(todas)) {
                    const TPlantilla o = PlantillaDePagina(otra, numero, ultimo);
                    DibujarBanda(p, o.cabecera, arriba, true);
                    DibujarBanda(p, o.pie, abajo, false);
                }
            }
            for (const TFuentePlantilla& otra : std::as_const(todas))
                DibujarMarcaAgua(p, PlantillaDePagina(otra, numero, ultimo).marcaAgua, hoja);
        }
        p.end();
    }

    QByteArray resultado;
    try {
        capa.pdf.processMemoryFile("capçaleres i peus", capa.bytes.constData(), size_t(capa.bytes.size()));
        Superponer(documento.pdf, capa.pdf);
        PDFVersion version = documento.pdf.getVersionAsPDFVersion();
        version.updateIfGreater(capa.pdf.getVersionAsPDFVersion());
        // Written into memory, then out through the tool's own checked
        // write: a writer given the file name closes it without looking.
        QPDFWriter escritor(documento.pdf);
        escritor.setOutputMemory();
        escritor.setMinimumPDFVersion(version);
        escritor.write();
        const std::shared_ptr<Buffer> bytes = escritor.getBufferSharedPointer();
        resultado = QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("No s'han pogut afegir les capçaleres i els peus a '%1': %2").arg(total, TextoExcepcion(e)));
    }

    // The new document goes to a file of its own beside the output and
    // replaces it only once it is known whole.
    QString nuevo;
    const int fd = CrearTemporalSalida(QFileInfo(salida).absolutePath(), &nuevo);
    if (fd < 0) {
        // A folder the tool may not write in is the access the program
        // asks about; anything else (a full disk) is why the write failed.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            Fallar(QStringLiteral("El proceso no tiene acceso al archivo '%1': %2")
                       .arg(salida, MotivoEscrituraFichero(salida, error)));
        Fallar(TextoErrorEscritura(salida, error), error);
    }
    if (const int error = VolcarYCerrar(fd, resultado); error != 0) {
        QFile::remove(nuevo);
        Fallar(TextoErrorEscritura(salida, error), error);
    }
    PermisosHabituales(nuevo);
    QString motivo;
    if (!RenombrarSobre(nuevo, salida, &motivo))
        Fallar(QStringLiteral("El proceso no tiene acceso al archivo '%1': %2").arg(salida, motivo));
}

} // namespace

int EjecutarCabecerasPies(const QStringList& argumentos)
{
    if (argumentos.size() < 12) {
        Traza(QStringLiteral("Ús: PostProcesoCabsPies ESBORRANY X X X PRIMERA PARELLES SENARS BANDA NUMERO SALTADES "
                             "TOTAL SORTIDA [FONTS]"));
        return SalidaUso;
    }
    try {
        Finalizar(argumentos);
        return SalidaCorrecta;
    } catch (const std::exception& e) {
        const auto* fallo = dynamic_cast<const TFallo*>(&e);
        const int estado = fallo && fallo->error != 0 ? EstadoSalidaEscritura(fallo->error) : SalidaError;
        QString texto = TextoExcepcion(e);
        // Out of memory at any step: that is the reason, whatever it broke.
        if (MemoriaAgotada())
            texto = MensajeMemoria();
        Traza(texto);
        QString motivo;
        if (!EscribirAtomico(argumentos[11] + QStringLiteral(".txt"), texto.toUtf8(), &motivo))
            Traza(QStringLiteral("No s'ha pogut escriure '%1.txt': %2").arg(argumentos[11], motivo));
        return estado;
    }
}
