// The questionnaire's annex: its pages filled from the templates, and the
// draft and final annex PDF.

#include "UAnexoQTRVCoop.h"

#include "UBase64.h"
#include "UCarpetaSolicitud.h"
#include "UCatalogoCampos.h"
#include "UCodigoBarras.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UEjecutar.h"
#include "UExportacionQTRVCoop.h"
#include "UFicheroDatos.h"
#include "UAdjuntoQTRVCoop.h"
#include "UFJava.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "URellenoAnexo.h"
#include "UServicios.h"
#include "UStringGrid.h"
#include "UUtilidades.h"
#include "UXMLKORVIS.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// --- filling ------------------------------------------------------------------

const QString PrefijoPlantillas = QStringLiteral("Plantillas/");

// The four page texts being filled, in template order, and the two answers that decide whether
// pages 3 and 5 are filled and emitted; pages 1 and 2 always are.
struct TPaginasAnexo {
    QString p1, p2, p3, p5;
    bool con3 = false; // sol4: de minimis aid declared
    bool con5 = false; // sol4_2: 25 workers or more
    // Returns pointers into this struct, valid only while it lives, in the same order the pages
    // are later added to the document: with con3 false and con5 true the list is p1, p2, p5.
    QList<QString*> Todas()
    {
        QList<QString*> r{&p1, &p2};
        if (con3)
            r.append(&p3);
        if (con5)
            r.append(&p5);
        return r;
    }
};

// A control that is missing, or that the lookup does not return as a check box, counts as
// unchecked, so an absent question never adds a page.
bool Marcada(const TFQTRVCoop& f, const QString& nombre)
{
    const auto* c = f.Control<QCheckBox>(nombre);
    return c && c->isChecked();
}

// A value as it may reach a page: without the characters XML does not
// allow (a pasted control character), as the data file keeps it.
QString Limpio(const QString& texto)
{
    return SinCaracteresProhibidos(texto);
}

// An empty memo yields no lines rather than the single empty line that splitting an empty text
// gives. Windows line ends lose their carriage return: "a\r\nb" becomes "a" and "b".
QStringList LineasMemo(const QPlainTextEdit& memo)
{
    const QString texto = Limpio(memo.toPlainText());
    if (texto.isEmpty())
        return {};
    QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lineas;
}

// Row 0 is left out; each later row becomes one list of ColCount cleaned cells, so a grid holding
// only row 0 gives an empty list.
QList<QStringList> FilasDeDatos(const TStringAlignGrid& g)
{
    QList<QStringList> filas;
    for (int r = 1; r < g.RowCount(); ++r) {
        QStringList fila;
        for (int c = 0; c < g.ColCount(); ++c)
            fila.append(Limpio(g.Cells(c, r)));
        filas.append(fila);
    }
    return filas;
}

// Only the pages Todas returns are touched, so con3 and con5 must be set before the first call; a
// page left out keeps its markers but is never emitted.
void SustituirEnTodas(TPaginasAnexo& p, const QString& marcador, const QString& valor)
{
    for (QString* pagina : p.Todas())
        pagina->replace(marcador, valor);
}

// Fills the pages from one questionnaire window and returns the assembled document, owned by the
// caller. A non-empty codigoDado replaces the header code on page 1, while the bar code always
// encodes the header code. Throws std::runtime_error when a template is missing or the attached
// report cannot be named.
std::unique_ptr<TXMLKORVIS> RellenarAnexo(TFQTRVCoop& f, bool borrador, const QString& codigoDado, bool codigoBarras)
{
    const QString codigoCabecera = f.Raiz().cabecera().codigoDOLVA();
    const QString codigo = codigoDado.isEmpty() ? codigoCabecera : codigoDado;

    // Every value goes in as a stand-in and takes its place only when the
    // pages are complete: filling is one pass, a value is never searched for
    // markers.
    TValoresPagina valores;
    // Escaping comes before reservation, so a text such as "a<b" reaches the page as escaped XML,
    // and a typed text holding "#name#" is never mistaken for a marker by the replacements that
    // follow.
    const auto valor = [&valores](const QString& texto) { return valores.Reservar(EscaparXML(Limpio(texto))); };

    // The templates, deciphered in memory.
    TPaginasAnexo p;
    {
        TCrypto crypto;
        // The four destinations line up with the four paths PlantillasAnexo returns. All four
        // templates are read even when pages 3 or 5 will not be emitted, so any missing template
        // stops the fill.
        QList<QString*> destinos{&p.p1, &p.p2, &p.p3, &p.p5};
        const QStringList plantillas = PlantillasAnexo();
        for (int i = 0; i < plantillas.size(); ++i) {
            const QString ruta = UnirRuta(CarpetaPrograma(), plantillas[i]);
            if (!QFileInfo(ruta).isFile())
                throw std::runtime_error(("Error leyendo archivo: " + ruta).toStdString());
            *destinos[i] = DeCp1252(crypto.DescifrarDeFichero(ruta, ReglaLecturaFichero(kTamanoMaximoPlantilla)));
        }
    }
    // Read before the control loop, because SustituirEnTodas and the per-page branches below
    // depend on these flags.
    p.con3 = Marcada(f, QStringLiteral("sol4"));
    p.con5 = Marcada(f, QStringLiteral("sol4_2"));

    AnadirEstiloTextoMio(p.p1);
    if (borrador)
        OcultarBotonImprimir(p.p1);

    // Cells that do not apply to the project type, in grey.
    const auto* tipo = f.Control<QLineEdit>(QStringLiteral("projtipus"));
    const QString tipoProyecto = tipo ? tipo->text() : QString();
    // An empty project type takes the else branch, like a collective one, and greys the IAE field
    // and the four capital-table markers; any other type greys the public-company boxes instead.
    if (!tipoProyecto.isEmpty() && !tipoProyecto.contains(QStringLiteral("col·lectiva"), Qt::CaseInsensitive))
        GrisearCeldas(p.p2, {QStringLiteral("<name>ep_si</name><type>check</type>"),
                             QStringLiteral("<name>ep_no</name><type>check</type>")});
    else
        GrisearCeldas(p.p2, {QStringLiteral("#dadesiae#"), QStringLiteral("#GridCapital_1#"), QStringLiteral("#GridCapital_2#"),
                             QStringLiteral("#GridCapital_3#"), QStringLiteral("#GridCapital_4#")});

    // The company-and-project export travels inside page 1.
    const QString exportacion =
        borrador ? QString() : valor(EnganchesAnexo().GenerarXMLDades ? EnganchesAnexo().GenerarXMLDades(f) : QString());
    // In a draft the marker is simply removed. Without a GenerarXMLDades hook, an empty value is
    // reserved in its place.
    p.p1.replace(QStringLiteral("#xmlexp#"), exportacion);

    const QString codigoPagina1 = QStringLiteral("codDOLVA_S_1");
    // Controls are visited in catalogue order; an entry with no widget in the window is skipped
    // and its marker stays in the page text.
    for (const Catalogo::TDefControl& def : Catalogo::Controles()) {
        const QString nombre = def.Nombre.toString();
        QWidget* w = f.Control(nombre);
        if (!w)
            continue;
        const QString marcador = QLatin1Char('#') + nombre + QLatin1Char('#');
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // In a draft the page-1 code marker is blanked on every page. Otherwise page 1 first
            // gets "ZOVAN " plus the chosen code at each occurrence, so the general replacement
            // that follows reaches only the other pages, with the field's own text.
            if (nombre == codigoPagina1) {
                if (borrador) {
                    SustituirEnTodas(p, marcador, QString());
                    continue;
                }
                p.p1.replace(marcador, valor(QStringLiteral("ZOVAN ") + codigo));
            }
            SustituirEnTodas(p, marcador, valor(e->text()));
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // Check boxes become the fixed letters S or N; they need no escaping and are written
            // directly rather than reserved.
            SustituirEnTodas(p, marcador, c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            const QStringList lineas = LineasMemo(*m);
            // Memos are expanded only on page 2 and, when it is present, page 5; the same line
            // list feeds both.
            AplicarMemo(p.p2, nombre, lineas, valores);
            if (p.con5)
                AplicarMemo(p.p5, nombre, lineas, valores);
        } else if (auto* l = qobject_cast<QComboBox*>(w)) {
            SustituirEnTodas(p, marcador, valor(l->currentText()));
        } else if (auto* g = qobject_cast<TStringAlignGrid*>(w)) {
            const QList<QStringList> filas = FilasDeDatos(*g);
            const int columnas = g->ColCount();
            // aep and mem2_5 are not expanded on page 2. Page 3 takes only the minimis table
            // mem2_6, and page 5, when present, takes every grid.
            if (nombre != QLatin1String("aep") && nombre != QLatin1String("mem2_5"))
                RepetirFilas(p.p2, nombre, filas, columnas, valores);
            if (nombre == QLatin1String("GridCapital"))
                RepetirFilas(p.p2, nombre, filas, columnas, valores);
            if (p.con3 && nombre == QLatin1String("mem2_6"))
                RepetirFilas(p.p3, nombre, filas, columnas, valores);
            if (p.con5)
                RepetirFilas(p.p5, nombre, filas, columnas, valores);
        }
    }

    // The accreditation boxes in grey while they do not apply.
    const auto* acreSi = f.Control<QCheckBox>(QStringLiteral("acreSi"));
    // The two accreditation boxes are greyed only when acreSi is disabled and neither box is
    // checked; a checked answer stays visible even while disabled.
    if (acreSi && !acreSi->isEnabled() && !Marcada(f, QStringLiteral("acreSi")) && !Marcada(f, QStringLiteral("acreNo"))) {
        GrisearCasilla(p.p2, QStringLiteral("acreSi"));
        GrisearCasilla(p.p2, QStringLiteral("acreNo"));
    }

    // Only GenerarFormulario asks for a bar code, and a draft never gets one. The 300 by 37 pixel
    // image is encoded as JPEG at quality 90 and placed as Latin-1 Base64 text.
    if (codigoBarras && !borrador) {
        QImage imagen(300, 37, QImage::Format_RGB32);
        DibujarCodigoBarras(imagen, CodPrograma() + QLatin1Char('-') + codigoCabecera);
        ColocarCodigoBarras(p.p1, QString::fromLatin1(CodificarJpeg(imagen, 90).toBase64()));
    }

    auto documento = std::make_unique<TXMLKORVIS>();
    documento->AnadirDocumento(valores.Resolver(p.p1));
    documento->AnadirDocumento(valores.Resolver(p.p2));
    if (p.con3)
        documento->AnadirDocumento(valores.Resolver(p.p3));
    if (p.con5)
        documento->AnadirDocumento(valores.Resolver(p.p5));

    // The attached project report, when the annex is not a draft.
    const auto* ruta = f.Control<QLineEdit>(QStringLiteral("ruta"));
    // A draft still attaches the report when a code is given; without a ruta text nothing is
    // attached.
    if ((!borrador || !codigoDado.isEmpty()) && ruta && !ruta->text().isEmpty()) {
        // Only a file of the application's own folder is ever attached,
        // whatever the stored name says.
        const QString carpeta = CarpetaSolicitud(f.NombreSolicitud());
        QString fichero = ruta->text();
        // Keeps what follows the last separator of either kind: "C:\docs\memoria.pdf" gives
        // "memoria.pdf". With no separator both searches return -1, so mid(0) keeps the whole
        // name.
        fichero = fichero.mid(std::max(fichero.lastIndexOf(QLatin1Char('/')), fichero.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (carpeta.isEmpty() || fichero.isEmpty() || fichero == QLatin1String(".") || fichero == QLatin1String(".."))
            throw std::runtime_error(("Error leyendo archivo: " + ruta->text()).toStdString());
        // The cleaned ruta text becomes the attachment's name, while the bytes come from the file
        // in the application folder, compressed to Base64 under ReglaMemoriaAdjunta.
        documento->AnadirAnexo(Limpio(ruta->text()), ComprimirFicheroB64(UnirRuta(carpeta, fichero), ReglaMemoriaAdjunta()),
                               FormatoZlibB64);
    }
    return documento;
}

// --- the PDF ------------------------------------------------------------------

QString Texto(bool catalan, const char* ca, const char* es)
{
    return QString::fromUtf8(catalan ? ca : es);
}

// Takes ownership of documento; when it is null the document is filled here, as the final form or
// not as final_ says. Errors are shown to the user, not thrown, and every handler closes a wait
// that was opened.
void GenerarAnexoPDF(TFQTRVCoop& f, bool borrador, std::unique_ptr<TXMLKORVIS> documento, bool final_)
{
    const bool catalan = PrincipalSolicitud().EsIdiomaCatalan();

    // The PDF reader.
    QString lector, version;
    // Without a ComprobarAcrobat hook the result counts as 0 and the reader stays empty, so the
    // PDF is written but not opened.
    const int resultado = EnganchesAnexo().ComprobarAcrobat ? EnganchesAnexo().ComprobarAcrobat(lector, version) : 0;
    // Result 3 is the update-the-reader choice; result 1 with no reader means the user went on
    // without one. In both cases nothing is generated.
    if (resultado == 3 || (resultado == 1 && lector.isEmpty()))
        return;

    // The Java runtime.
    const QString java = EnganchesAnexo().BuscarJava ? EnganchesAnexo().BuscarJava() : QString();
    // Returning here lets the unique_ptr delete any document that was passed in.
    if (java.isEmpty()) {
        Prompter().Informar(Texto(catalan,
                                  "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests "
                                  "formularis;sense aquest producte l'aplicació no pot generar els formularis. Vostè "
                                  "ha d'anar en Configuració y polsar en Instal·lar Java.",
                                  "No dispone de la aplicación Java, que es necesario para poder visualizar estos "
                                  "formularios;sin este producto la aplicación no puede generar los formularios. Usted "
                                  "debe ir a Configuración y pulsar en Instalar Java."));
        return;
    }

    // Tells the handlers whether IniciarEspera has run, so each one closes the wait only when it
    // is open.
    bool esperando = false;
    try {
        for (const QString& plantilla : PlantillasAnexo()) {
            // Every template is checked before the wait starts, so a missing one is reported by
            // its file name and nothing is written.
            if (!QFileInfo(UnirRuta(CarpetaPrograma(), plantilla)).isFile()) {
                Prompter().MostrarError(QStringLiteral("Formulari No Generat\nS'ha produït el següent error: la plantilla '%1' no existeix.")
                                            .arg(QFileInfo(plantilla).fileName()));
                return;
            }
        }

        f.IniciarEspera(QStringLiteral("Generant PDF"));
        esperando = true;

        // The draft name is used only for a draft that is not final; the final PDF takes the plain
        // "PDF/" name. The code sent to ConvertirPDF follows the same rule: empty for that draft,
        // "ZOVAN " plus the header code otherwise.
        const QString salida = UnirRuta(CarpetaPrograma(), RutaAnexoPDF(f.NombreSolicitud(), borrador && !final_));
        const QString codigo =
            borrador && !final_ ? QString() : QStringLiteral("ZOVAN ") + Limpio(f.Raiz().cabecera().codigoDOLVA());
        if (!documento)
            documento.reset(final_ ? f.GenerarFormularioFinal(false, QString()) : f.GenerarFormulario(borrador, QString()));
        documento->ConvertirPDF(java, UnirRuta(CarpetaPrograma(), QStringLiteral("java")), salida, codigo);
        documento.reset();

        // Cleared before FinalizarEspera, so that an exception raised from here on does not close
        // the wait a second time.
        esperando = false;
        f.FinalizarEspera();
        QApplication::beep();

        // With no reader found, nothing is opened. When the desktop cannot
        // open it, the user learns where it was written.
        if (!lector.isEmpty())
            AbrirPDFAvisando(salida, Texto(catalan, "No s'ha pogut obrir el PDF amb el visor del sistema.\nS'ha desat a:",
                                           "No se ha podido abrir el PDF con el visor del sistema.\nSe ha guardado en:"));

        // Plain copies of the templates that an earlier version left, and the
        // bar-code picture of the lists folder.
        for (const QString& plantilla : PlantillasAnexo()) {
            // Each template path loses its three-character ".bd" ending and gains ".xml":
            // "Plantillas/ZOVAN19_formulari_pag1.bd" leads to removing
            // "Plantillas/ZOVAN19_formulari_pag1.xml".
            QString copia = UnirRuta(CarpetaPrograma(), plantilla);
            copia.chop(3);
            QFile::remove(copia + QStringLiteral(".xml"));
        }
        for (const QString& resto : {UnirRuta(UnirRuta(CarpetaPrograma(), DirListados()), QStringLiteral("barras.jpg")),
                                     UnirRuta(CarpetaPrograma(), PrefijoPlantillas + QStringLiteral("PlantillaBorrador.xml"))})
            if (QFileInfo::exists(resto))
                QFile::remove(resto);
    } catch (const EEjecucionInterrumpida&) {
        // The user is leaving the program.
        if (esperando)
            f.FinalizarEspera();
    } catch (const std::exception& e) {
        // Any other std::exception, including the runtime_error for a missing template or an
        // unusable attachment name, is shown with its message after the heading in the user's
        // language.
        if (esperando)
            f.FinalizarEspera();
        Prompter().MostrarError(Texto(catalan, "Formulari No Generat\nS'ha produït el següent error: ",
                                      "Formulario No Generado\nSe ha producido el siguiente error: ")
                                + QString::fromStdString(e.what()));
    } catch (...) {
        // Exceptions outside std::exception carry no message, so only the heading is shown.
        if (esperando)
            f.FinalizarEspera();
        Prompter().MostrarError(Texto(catalan, "Formulari No Generat\nS'ha produït el següent error: ",
                                      "Formulario No Generado\nSe ha producido el siguiente error: "));
    }
}

} // namespace

// Built on the first call and shared afterwards; tests change the members through the returned
// reference. The export hook is a lambda that takes the window by const reference and calls
// GenerarXMLDades.
TEnganchesAnexo& EnganchesAnexo()
{
    static TEnganchesAnexo enganches{BuscarJavaInstalada, ComprobarAcrobat,
                                     [](const TFQTRVCoop& f) { return GenerarXMLDades(f); }};
    return enganches;
}

// This order decides which template fills p1, p2, p3 and p5 in RellenarAnexo, and which plain
// copies GenerarAnexoPDF removes.
QStringList PlantillasAnexo()
{
    return {PrefijoPlantillas + QStringLiteral("ZOVAN19_formulari_pag1.bd"),
            PrefijoPlantillas + QStringLiteral("ZOVAN19_formulari_pag2.bd"),
            PrefijoPlantillas + QStringLiteral("ZOVAN19_formulariminimis_pag3.bd"),
            PrefijoPlantillas + QStringLiteral("ZOVAN19_formulariplantillasuperior_pag5.bd")};
}

QString RutaAnexoPDF(const QString& nombreSolicitud, bool borrador)
{
    return QStringLiteral("PDF/") + (borrador ? QStringLiteral("Esborrany_") : QString()) + nombreSolicitud
        + QStringLiteral(".pdf");
}

// The caller owns the returned document. This variant puts the bar code on page 1 whenever the
// fill is not a draft.
TXMLKORVIS* TFQTRVCoop::GenerarFormulario(bool borrador, const QString& codigo)
{
    return RellenarAnexo(*this, borrador, codigo, true).release();
}

// The same fill without the bar code; GenerarAnexoPDF calls it with borrador false for the final
// PDF.
TXMLKORVIS* TFQTRVCoop::GenerarFormularioFinal(bool borrador, const QString& codigo)
{
    return RellenarAnexo(*this, borrador, codigo, false).release();
}

// documento may be null, and GenerarFormulario then fills it inside; ownership passes to
// GenerarAnexoPDF either way.
void TFQTRVCoop::GenerarPDF(bool borrador, TXMLKORVIS* documento)
{
    GenerarAnexoPDF(*this, borrador, std::unique_ptr<TXMLKORVIS>(documento), false);
}

void TFQTRVCoop::GenerarPDFFinal()
{
    // No document is passed, so the final form is filled without a bar code and written under the
    // PDF name used for a form that is not a draft.
    GenerarAnexoPDF(*this, false, nullptr, true);
}
