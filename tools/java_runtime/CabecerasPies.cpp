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
// the exit status is 1; when the output cannot be written the reason starts
// with "El proceso no tiene acceso".

#include "Herramientas.h"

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
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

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

struct TFallo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fallar(const QString& texto)
{
    throw TFallo(texto.toStdString());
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

// The displayed size of every page of the document, in points.
QList<QSizeF> TamanosPaginas(const QString& ruta)
{
    QList<QSizeF> tamanos;
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(ruta).constData());
        for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const QPDFObjectHandle::Rectangle r = pagina.getMediaBox().getArrayAsRectangle();
            QSizeF s(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
            QPDFObjectHandle giro = pagina.getAttribute("/Rotate", false);
            if (giro.isInteger() && (std::abs(giro.getIntValueAsInt()) / 90) % 2 == 1)
                s.transpose();
            tamanos.append(s);
        }
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("No s'ha pogut llegir el document '%1': %2").arg(ruta, TextoExcepcion(e)));
    }
    if (tamanos.isEmpty())
        Fallar(QStringLiteral("El document '%1' no té cap pàgina.").arg(ruta));
    return tamanos;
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
    const QList<QSizeF> tamanos = TamanosPaginas(total);

    const TFuentePlantilla primera = LeerPlantilla(a[4]);
    const TFuentePlantilla pares = LeerPlantilla(a[5]);
    const TFuentePlantilla impares = LeerPlantilla(a[6]);
    QList<TFuentePlantilla> todas;
    for (int i = 0; i < 4; ++i)
        if (!a[i].isEmpty())
            todas.append(LeerPlantilla(a[i]));

    // The headers and footers, one page for each page of the document; made
    // beside the total file, in the caller's work folder, so that nothing of
    // a run that is stopped stays anywhere else.
    QTemporaryFile capa(QFileInfo(total).absolutePath() + QStringLiteral("/.cabspies-XXXXXX.pdf"));
    if (!capa.open())
        Fallar(QStringLiteral("No s'ha pogut crear un fitxer temporal: %1").arg(capa.errorString()));
    capa.close();
    {
        QPdfWriter pdf(capa.fileName());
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
                    Fallar(QStringLiteral("No s'ha pogut escriure el fitxer temporal '%1'.").arg(capa.fileName()));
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

    const QFileInfo info(salida);
    QTemporaryFile nuevo(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!nuevo.open())
        Fallar(QStringLiteral("El proceso no tiene acceso al archivo '%1': %2").arg(salida, nuevo.errorString()));
    nuevo.close();
    try {
        QPDFJob job;
        job.setMessagePrefix("PostProcesoCabsPies");
        const auto config = job.config();
        config->inputFile(QFile::encodeName(total).toStdString())
            ->outputFile(QFile::encodeName(nuevo.fileName()).toStdString())
            ->overlay()
            ->file(QFile::encodeName(capa.fileName()).toStdString())
            ->endUnderlayOverlay()
            ->checkConfiguration();
        job.run();
        if (job.getExitCode() == QPDFJob::EXIT_ERROR)
            Fallar(QStringLiteral("No s'han pogut afegir les capçaleres i els peus a '%1'.").arg(total));
    } catch (const TFallo&) {
        throw;
    } catch (const std::exception& e) {
        Fallar(QStringLiteral("No s'han pogut afegir les capçaleres i els peus a '%1': %2").arg(total, TextoExcepcion(e)));
    }
    PermisosHabituales(nuevo.fileName());
    QString motivo;
    if (!RenombrarSobre(nuevo.fileName(), salida, &motivo))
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
        QString texto = TextoExcepcion(e);
        // Out of memory at any step: that is the reason, whatever it broke.
        if (MemoriaAgotada())
            texto = MensajeMemoria();
        Traza(texto);
        QString motivo;
        if (!EscribirAtomico(argumentos[11] + QStringLiteral(".txt"), texto.toUtf8(), &motivo))
            Traza(QStringLiteral("No s'ha pogut escriure '%1.txt': %2").arg(argumentos[11], motivo));
        return SalidaError;
    }
}
