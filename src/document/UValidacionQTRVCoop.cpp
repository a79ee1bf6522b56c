// The questionnaire's validation: the mandatory-field rule page by page and
// the form's own rules. Validation never stops at the first problem; every
// problem becomes one row of the shared error list, and the caller decides
// from the list what to do. It changes nothing in the form or the data.

#include "UQTRVCoop.h"

#include "UCarpetaSolicitud.h"
#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UFErrores.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QApplication>
#include <QTabWidget>
#include <utility>

using namespace Catalogo;

namespace {

void Anadir(const QString& solicitud, const QString& mensaje, const QObject* control)
{
    if (TFErrores* lista = PrincipalSolicitud().ListaErrores())
        lista->AnadirError(solicitud, mensaje, control);
}

// A table of an annex page that must hold a row while its yes-box is
// checked: the cell tested and the message.
struct TTablaAnexo {
    const char* casilla;
    const char* tabla;
    int columna;
    int fila;
    const char* mensaje;
};

const TTablaAnexo TablasAnexo[] = {
    {"sol2", "mem2_5", 2, 1,
     "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de les "
     "ajudes rebudes/sol·licitades per a les mateixes despeses\""},
    {"sol4", "mem2_6", 1, 1,
     "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de les "
     "ajudes rebudes/sol·licitades en concepte de minimis\""},
    {"sol4_1", "mem2_7", 1, 1,
     "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de les "
     "ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer\""},
};

} // namespace

bool TFQTRVCoop::ConfirmarEdicion()
{
    QWidget* paginas = ControlPaginas();
    // Leaving the field runs its exit check, whatever window is active; a
    // check that refuses the value gives the focus back to the field. Its
    // verdict is what counts: while its message box closes, the focus may
    // be nowhere in the window yet.
    const int rechazosAntes = rechazos_;
    DejarCampoEnEdicion();
    if (rechazos_ != rechazosAntes)
        return false;
    if (paginas->hasFocus())
        return true;
    // The focus stayed on a control of this window: a field kept it. When the
    // focus is elsewhere (the window is not the active one) no field is being
    // edited here.
    QWidget* foco = QApplication::focusWidget();
    return !foco || !isAncestorOf(foco);
}

void TFQTRVCoop::DejarCampoEnEdicion()
{
    TFSolicitud::DejarCampoEnEdicion();
    campoSinComprobar_ = nullptr;
    if (auto comprobar = std::exchange(comprobacionPendiente_, nullptr))
        comprobar();
}

void TFQTRVCoop::ValidarSolicitud()
{
    ConfirmarEdicion();

    // Page by page, so that the rows come in the order of the pages.
    for (const TDefPagina& p : Paginas()) {
        const QString pagina = p.Nombre.toString();
        if (p.Validada) {
            VectorControles controles;
            ObtenerControles(ScrollDePagina(pagina), controles);
            ComprobarObligatorios(controles);
        }
        if (pagina == QLatin1String("pagina1"))
            ComprobarCostePrevisto();
        else if (pagina == QLatin1String("pagina2"))
            ComprobarCapital();
    }

    for (const TTablaAnexo& t : TablasAnexo) {
        auto* si = Control<QCheckBox>(QString::fromLatin1(t.casilla));
        auto* tabla = Control<TStringAlignGrid>(QString::fromLatin1(t.tabla));
        if (!si || !tabla || !si->isChecked())
            continue;
        const TModeloRejilla& m = tabla->Modelo();
        if (m.RowCount() >= 2 && m.Cells(t.columna, t.fila).isEmpty())
            Anadir(NombreSolicitud(), QString::fromUtf8(t.mensaje), tabla);
    }

    QWidget* ruta = Control(QStringLiteral("ruta"));
    const QString adjunto = TextoControl(ruta);
    if (!adjunto.isEmpty() && !AdjuntoPresente(NombreSolicitud(), adjunto))
        Anadir(NombreSolicitud(), MensajeAdjuntoNoEncontrado(adjunto), ruta);
}

void TFQTRVCoop::ComprobarCostePrevisto()
{
    QWidget* coste = Control(QStringLiteral("solinvpre"));
    const QString texto = TextoControl(coste);
    bool valido = false;
    if (!texto.isEmpty()) {
        // An amount that cannot be read is reported like a missing one
        // rather than breaking off the validation.
        try {
            valido = TextoANumero(texto) > 0;
        } catch (const EConversion&) {
            valido = false;
        }
    }
    if (!valido)
        Anadir(NombreSolicitud(), QString::fromUtf8("El cost subvencionable previst ha de ser més gran de zero.\""), coste);
}

void TFQTRVCoop::ComprobarCapital()
{
    auto* capital = Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
    if (!capital || !capital->isEnabled())
        return;
    const TModeloRejilla& m = capital->Modelo();
    if (m.RowCount() == 2 && m.Cells(1, 1).isEmpty()) {
        Anadir(NombreSolicitud(), QString::fromUtf8("El camp \"distribució de capital\" no pot estar buit."), capital);
        return;
    }
    // A share that cannot be read leaves the total unknown: reported as not
    // adding up.
    bool cien = false;
    try {
        cien = SumaParticipacion() == 100;
    } catch (const EConversion&) {
        cien = false;
    }
    if (!cien)
        Anadir(NombreSolicitud(),
               QString::fromUtf8("Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el 100% de participació."),
               capital);
}

double TFQTRVCoop::SumaParticipacion() const
{
    auto* capital = Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
    if (!capital)
        return 0;
    const TModeloRejilla& m = capital->Modelo();
    double suma = 0;
    for (int fila = 1; fila < m.RowCount(); ++fila) {
        const QString celda = m.Cells(3, fila);
        if (!celda.isEmpty())
            suma += TextoANumero(celda);
    }
    if (suma > 0)
        return TextoANumero(RealATextoGeneral(suma));
    return 0;
}
