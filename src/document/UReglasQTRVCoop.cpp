// The questionnaire's rules between fields: copies and composed names, the
// yes/no questions that answer one way only, the annex pages their yes-boxes
// show (and what withdrawing the yes discards), the fields that depend on the
// project type, the look-up windows that fill fields and the help buttons.
//
// Filling the controls from a data file runs these handlers like the user's
// edits and clicks do, so the pages, markers and enabled states are rebuilt
// when an application is opened; the open operation then applies the
// project type.

#include "UQTRVCoop.h"

#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UFCnae.h"
#include "UFseleccion.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UStringGrid.h"
#include "UUtilGrids.h"
#include "UUtilidades.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

using namespace Catalogo;

namespace {

const QColor Amarillo = QColor::fromRgba(ColorRGB(ColorAmarillo));
const QColor Blanco = QColor::fromRgba(ColorRGB(ColorBlanco));
const QColor Gris = QColor::fromRgba(ColorRGB(ColorGris));

// Converts a catalogue string view to the QString that Control and findChild look names up by.
QString S(QStringView v)
{
    return v.toString();
}

// Builds text from a UTF-8 literal, so the Catalan messages and type names keep their accented
// characters such as "·".
QString Cat(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The applicant types of the list "TipusSol" in the order of soltip's items.
const QStringList TiposSolicitante = {QStringLiteral("empresa micro"), QStringLiteral("empresa petita"),
                                      QStringLiteral("empresa mitjana"), QStringLiteral("organisme intermedi")};

} // namespace

// ---------------------------------------------------------------------------
// Wiring

void TFQTRVCoop::ConectarReglas()
{
    // Connects the change signal of the named line edit or plain-text edit. A control of any other
    // kind, or a name with no control, gets no connection. Because textChanged also fires for text
    // set in code, copies chain: a change of Imp3 sets prestotproj, whose own handler then sets
    // solinvpre.
    auto alCambiar = [this](const QString& nombre, auto manejador) {
        QWidget* w = Control(nombre);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this, manejador] { Protegido([&] { (this->*manejador)(); }); });
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, [this, manejador] { Protegido([&] { (this->*manejador)(); }); });
    };
    alCambiar(QStringLiteral("solemp"), &TFQTRVCoop::solempChange);
    alCambiar(QStringLiteral("solnif"), &TFQTRVCoop::solnifChange);
    // Each of the three parts of a name runs the same handler, so editing the first name or either
    // surname recomposes the whole name.
    for (const char* n : {"dadesreplegalnom", "dadesreplegalcognom1", "dadesreplegalcognom2"})
        alCambiar(QString::fromLatin1(n), &TFQTRVCoop::dadesreplegalnomChange);
    for (const char* n : {"dadespersocontnom", "dadespersocontcognom1", "dadespersocontcognom2"})
        alCambiar(QString::fromLatin1(n), &TFQTRVCoop::dadespersocontnomChange);
    for (const char* n : {"dadesConTecnicnom", "dadesConTecniccognom1", "dadesConTecniccognom2"})
        alCambiar(QString::fromLatin1(n), &TFQTRVCoop::dadesConTecnicnomChange);
    alCambiar(QStringLiteral("Imp3"), &TFQTRVCoop::Imp3Change);
    alCambiar(QStringLiteral("prestotproj"), &TFQTRVCoop::prestotprojChange);
    alCambiar(QStringLiteral("dadgmem"), &TFQTRVCoop::dadgmemChange);
    // These are connected here rather than through alCambiar because the handler needs the edited
    // field itself to find the fields that depend on it.
    for (const char* n : {"as1_nom", "as3_nom", "as4_nom"}) {
        if (auto* e = Control<TPBEditEx>(QString::fromLatin1(n)))
            connect(e, &QLineEdit::textChanged, this, [this, e] { Protegido([&] { as1_nomChange(e); }); });
    }

    // Check boxes run their handler on every change of state, the user's
    // clicks and the values loaded from a data file alike.
    auto alMarcar = [this](const QString& nombre, void (TFQTRVCoop::*manejador)(QCheckBox*)) {
        if (auto* b = Control<QCheckBox>(nombre))
            connect(b, &QCheckBox::toggled, this, [this, b, manejador] { Protegido([&] { (this->*manejador)(b); }); });
    };
    // The yes-box and the no-box of an annex question share one handler. The argument tells it
    // which box changed state.
    for (const char* n : {"sol1", "sol2"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::sol1Click);
    for (const char* n : {"sol3", "sol4"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::sol3Click);
    for (const char* n : {"sol3_1", "sol4_1"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::sol3_1Click);
    for (const char* n : {"sol3_2", "sol4_2"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::sol3_2Click);
    // These questions only need the one-answer rule: checking one box of the group unchecks the
    // rest.
    for (const char* n : {"sol5", "sol6", "sol7", "sol8", "sol15", "lopd", "innovacio_si", "innovacio_no", "ep_si", "ep_no"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::sol5Click);
    for (const char* n : {"acreSi", "acreNo"})
        alMarcar(QString::fromLatin1(n), &TFQTRVCoop::acreSiClick);
    // Each of mesures1 to mesures10 reruns the handler, but the handler reads only the state of
    // mesures10.
    for (int i = 1; i <= 10; ++i) {
        if (auto* b = Control<QCheckBox>(QStringLiteral("mesures%1").arg(i)))
            connect(b, &QCheckBox::toggled, this, [this] { Protegido([this] { mesures1Click(); }); });
    }

    // Look-up buttons.
    auto alPulsar = [this](const QString& nombre, void (TFQTRVCoop::*manejador)()) {
        if (auto* b = Control<QPushButton>(nombre))
            connect(b, &QPushButton::clicked, this, [this, manejador] { Protegido([&] { (this->*manejador)(); }); });
    };
    alPulsar(QStringLiteral("BitBtncnae"), &TFQTRVCoop::BitBtncnaeClick);
    alPulsar(QStringLiteral("BitBtn1"), &TFQTRVCoop::BitBtn1Click);
    alPulsar(QStringLiteral("Bentitat_jur"), &TFQTRVCoop::Bentitat_jurClick);
    alPulsar(QStringLiteral("BitBtndadestipussol"), &TFQTRVCoop::BitBtndadestipussolClick);
    alPulsar(QStringLiteral("BitBtn11"), &TFQTRVCoop::BitBtn11Click);
    alPulsar(QStringLiteral("Bambit"), &TFQTRVCoop::BambitClick);
    alPulsar(QStringLiteral("Bambit_sec"), &TFQTRVCoop::Bambit_secClick);

    // Help buttons: each names its page and window size.
    for (const TDefControl& c : Controles()) {
        if (c.Tipo != TTipoControl::Boton || (c.FicheroAyuda.isEmpty() && !c.Ayuda))
            continue;
        if (auto* b = Control<QPushButton>(S(c.Nombre)))
            connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BotonAyudaClick(b); }); });
    }
}

// ---------------------------------------------------------------------------
// Copies and composed names

void TFQTRVCoop::dadesreplegalnomChange()
{
    // The composed name of the legal representative goes to both solnombre and dadesreplegal, so
    // the first page's name follows every edit of the three parts.
    const QString nombre = ComponerNombre(TextoControl(Control(QStringLiteral("dadesreplegalnom"))),
                                          TextoControl(Control(QStringLiteral("dadesreplegalcognom1"))),
                                          TextoControl(Control(QStringLiteral("dadesreplegalcognom2"))));
    FijarTextoControl(Control(QStringLiteral("solnombre")), nombre);
    FijarTextoControl(Control(QStringLiteral("dadesreplegal")), nombre);
}

void TFQTRVCoop::dadespersocontnomChange()
{
    FijarTextoControl(Control(QStringLiteral("dadespersocont")),
                      ComponerNombre(TextoControl(Control(QStringLiteral("dadespersocontnom"))),
                                     TextoControl(Control(QStringLiteral("dadespersocontcognom1"))),
                                     TextoControl(Control(QStringLiteral("dadespersocontcognom2")))));
}

void TFQTRVCoop::dadesConTecnicnomChange()
{
    FijarTextoControl(Control(QStringLiteral("dadesConTecnic")),
                      ComponerNombre(TextoControl(Control(QStringLiteral("dadesConTecnicnom"))),
                                     TextoControl(Control(QStringLiteral("dadesConTecniccognom1"))),
                                     TextoControl(Control(QStringLiteral("dadesConTecniccognom2")))));
}

// Only one link of the chain is copied here; prestotproj's own change handler carries the value on
// to solinvpre.
void TFQTRVCoop::Imp3Change()
{
    FijarTextoControl(Control(QStringLiteral("prestotproj")), TextoControl(Control(QStringLiteral("Imp3"))));
}

void TFQTRVCoop::prestotprojChange()
{
    FijarTextoControl(Control(QStringLiteral("solinvpre")), TextoControl(Control(QStringLiteral("prestotproj"))));
}

void TFQTRVCoop::dadgmemChange()
{
    auto* memo = Control<QPlainTextEdit>(QStringLiteral("dadgmem"));
    // The removal fires textChanged again and re-enters this method. The block count is then
    // exactly LineasResumen, so this test stops the recursion.
    if (!memo || memo->document()->blockCount() <= LineasResumen)
        return;
    // Every line after the last one allowed goes, with the line break before it.
    QTextCursor c(memo->document()->findBlockByNumber(LineasResumen - 1));
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

// The dependents come from the catalogue by the edited field's component name. Names with no
// TPBEditEx behind them are skipped.
void TFQTRVCoop::as1_nomChange(TPBEditEx* campo)
{
    const bool conTexto = !campo->text().isEmpty();
    for (const QString& n : Dependientes(campo->objectName())) {
        auto* dependiente = Control<TPBEditEx>(n);
        if (!dependiente)
            continue;
        dependiente->setEnabled(conTexto);
        dependiente->SetColor(conTexto ? Amarillo : Gris);
        // A disabled dependent is emptied, so no value stays behind in a field the user can no
        // longer reach.
        if (!conTexto)
            dependiente->clear();
    }
}

// ---------------------------------------------------------------------------
// Yes/no questions

void TFQTRVCoop::DesmarcarOtros(QCheckBox* marcada)
{
    // Acts only on a TCheckBoxEx that belongs to a group. Each setChecked(false) fires that box's
    // toggled signal, so its own handler runs for the unchecked state too.
    auto* casilla = qobject_cast<TCheckBoxEx*>(marcada);
    if (!casilla || !casilla->Grupo())
        return;
    for (TCheckBoxEx* otra : casilla->Grupo()->Miembros())
        if (otra != casilla)
            otra->setChecked(false);
}

// Only a box becoming checked acts. Unchecking a box leaves the others as they are, so a question
// can be left with no answer.
void TFQTRVCoop::sol5Click(QCheckBox* pulsada)
{
    if (pulsada && pulsada->isChecked())
        DesmarcarOtros(pulsada);
}

void TFQTRVCoop::acreSiClick(QCheckBox* pulsada)
{
    sol5Click(pulsada);
}

// Reads only mesures10; the states of the other nine boxes do not matter here.
void TFQTRVCoop::mesures1Click()
{
    auto* otras = Control<QCheckBox>(QStringLiteral("mesures10"));
    auto* texto = Control<TMemoEx>(QStringLiteral("altres_mesures"));
    if (!otras || !texto)
        return;
    const bool si = otras->isChecked();
    texto->setEnabled(si);
    // Obligado follows the checkbox, so the free-text measures are required only while "other
    // measures" is ticked.
    texto->Obligado = si;
    if (!si)
        texto->clear();
    texto->SetColor(si ? Amarillo : Gris);
}

void TFQTRVCoop::sol1Click(QCheckBox* pulsada) { ClickAnexo(QStringLiteral("pagina5"), pulsada); }
void TFQTRVCoop::sol3Click(QCheckBox* pulsada) { ClickAnexo(QStringLiteral("pagina6"), pulsada); }
void TFQTRVCoop::sol3_1Click(QCheckBox* pulsada) { ClickAnexo(QStringLiteral("pagina6b"), pulsada); }
void TFQTRVCoop::sol3_2Click(QCheckBox* pulsada) { ClickAnexo(QStringLiteral("pagina8"), pulsada); }

// Shared by the yes-box and the no-box of an annex page. Pages without a catalogue entry or
// without a yes-box control do nothing.
void TFQTRVCoop::ClickAnexo(const QString& pagina, QCheckBox* pulsada)
{
    const TDefPagina* p = BuscarPagina(pagina);
    auto* si = p ? Control<QCheckBox>(S(p->CasillaSi)) : nullptr;
    if (!si)
        return;
    // Read before the other boxes are unchecked. When the no-box is checked, DesmarcarOtros
    // unchecks the yes-box, which re-enters this method with the yes-box already off. That inner
    // call runs the withdrawal branch.
    const bool eraSi = si->isChecked();
    if (pulsada && pulsada->isChecked())
        DesmarcarOtros(pulsada);

    QWidget* marcador = Control(S(p->Marcador));
    auto* grupo = p->GrupoVaciado.isEmpty() ? nullptr : findChild<TGrupoEx*>(S(p->GrupoVaciado));
    // The yes-box was off on entry. If the page is hidden there is nothing to withdraw; otherwise
    // the user confirms unless an application is being loaded.
    if (!eraSi) {
        if (!PaginaVisible(pagina))
            return;
        // Opening a file replaces the page's contents anyway: nothing to ask.
        const bool retirar = CargandoSolicitud()
            || Prompter().Mensaje(TPrompter::Informacion, S(p->Confirmacion), TPrompter::Botones(TPrompter::Si) | TPrompter::No)
                == TPrompter::Si;
        if (retirar) {
            MostrarPagina(pagina, false);
            FijarTextoControl(marcador, QString());
            if (auto* tabla = Control<TStringAlignGrid>(S(p->TablaVaciada))) {
                // The page's declaration table is emptied and its row heights recomputed. Its
                // measure boxes are unchecked and the group is no longer mandatory.
                VaciarTablaDeclaracion(tabla);
                AjustarAltoTabla(tabla);
            }
            if (grupo) {
                grupo->Obligado = false;
                for (TCheckBoxEx* b : grupo->Miembros())
                    b->setChecked(false);
            }
        } else {
            // Putting the yes back re-enters this method through toggled. That call unchecks the
            // no-box again and keeps the page shown.
            si->setChecked(true);
        }
    }
    if (!si->isChecked())
        return;
    // The help page appears only the first time the page is shown by the user, never during
    // loading, at 200 high and 350 wide.
    const int ayuda = si->property("HelpContext").toInt();
    if (ayuda && !PaginaVisible(pagina) && !CargandoSolicitud())
        MostrarPaginaAyuda(FicheroAyuda(ayuda), 200, 350);
    MostrarPagina(pagina, true);
    // The marker holds "1" while the page is requested and is emptied when it is withdrawn, so the
    // data file records which annex pages apply.
    FijarTextoControl(marcador, QStringLiteral("1"));
    if (grupo)
        grupo->Obligado = true;
}

// ---------------------------------------------------------------------------
// Project type

bool TFQTRVCoop::EsProyectoColectivo(const QString& tipo)
{
    // Case-insensitive substring test, so any project type whose text contains "col·lectiva"
    // counts as collective.
    return tipo.contains(QString::fromUtf8("col·lectiva"), Qt::CaseInsensitive);
}

// An empty projtipus leaves every control as it is. Otherwise each dependent control is set for
// the type from scratch, so running it twice gives the same result.
void TFQTRVCoop::AplicarTipoProyecto()
{
    const QString tipo = TextoControl(Control(QStringLiteral("projtipus")));
    if (tipo.isEmpty())
        return;
    const bool colectivo = EsProyectoColectivo(tipo);
    auto habilitar = [this](const char* nombre, bool si) {
        if (QWidget* w = Control(QString::fromLatin1(nombre)))
            w->setEnabled(si);
    };
    // The capital distribution, the applicant-type look-up and the IAE look-up are usable only for
    // a non-collective project.
    for (const char* n : {"BitBtndadestipussol", "BitBtn2", "btnCapitalAfegir", "btnCapitalEditar",
                          "btnCapitalEliminar", "GridCapital", "BitBtn1"})
        habilitar(n, !colectivo);
    habilitar("Bentitat_jur", true);

    if (colectivo) {
        // A collective project has no capital distribution: its rows go.
        if (auto* capital = Control<TStringAlignGrid>(QStringLiteral("GridCapital"))) {
            capital->Modelo().SetRowCount(2);
            EliminarFila(*capital, 1);
            AjustarAltoTabla(capital);
        }
    }
    // For a collective project, IAE is emptied, greyed and optional. Otherwise it is white and
    // mandatory.
    if (auto* iae = Control<TPBEditEx>(QStringLiteral("dadesiae"))) {
        if (colectivo)
            iae->clear();
        iae->SetColor(colectivo ? Gris : Blanco);
        iae->Obligado = !colectivo;
    }
    // ep_si/ep_no apply only to collective projects. For other types they are unchecked and
    // disabled, and their group Gep stops being mandatory.
    for (const char* n : {"ep_si", "ep_no"}) {
        if (auto* b = Control<QCheckBox>(QString::fromLatin1(n))) {
            if (!colectivo)
                b->setChecked(false);
            b->setEnabled(colectivo);
        }
    }
    if (auto* gep = findChild<TGrupoEx*>(QStringLiteral("Gep")))
        gep->Obligado = colectivo;
    // soltip is always left disabled and grey. It changes only through CambiarTipoProyecto and the
    // applicant-type look-up.
    if (auto* soltip = Control<TComboBoxExt>(QStringLiteral("soltip"))) {
        soltip->setEnabled(false);
        soltip->SetColor(Gris);
    }
}

// The chosen type is written first. Picking the accepted type again changes nothing else. The
// first acceptance, with no previous type, needs no confirmation.
void TFQTRVCoop::CambiarTipoProyecto(const QString& nuevo)
{
    auto* tipo = Control<TPBEditEx>(QStringLiteral("projtipus"));
    if (!tipo)
        return;
    tipo->setText(nuevo);
    if (nuevo == TipoProyectoAnterior)
        return;
    const bool aceptado = TipoProyectoAnterior.isEmpty()
        || Prompter().Mensaje(TPrompter::Confirmacion,
                              Cat("Aquest canvi de tipologia de projecte suposa esborrar les dades del tipus de "
                                  "sol·licitant, desitja continuar?\""),
                              TPrompter::Botones(TPrompter::Si) | TPrompter::No)
            == TPrompter::Si;
    // A refused change puts the previously accepted type back into projtipus.
    if (!aceptado) {
        tipo->setText(TipoProyectoAnterior);
        return;
    }
    TipoProyectoAnterior = tipo->text();
    auto* soltip = Control<TComboBoxExt>(QStringLiteral("soltip"));
    // Index 3 of soltip is "organisme intermedi", the fourth entry of TiposSolicitante, so a
    // collective project fixes both the text and the list.
    if (EsProyectoColectivo(TipoProyectoAnterior)) {
        FijarTextoControl(Control(QStringLiteral("dadestipussol")), QStringLiteral("organisme intermedi"));
        if (soltip)
            soltip->setCurrentIndex(3);
    } else {
        FijarTextoControl(Control(QStringLiteral("dadestipussol")), QString());
        if (soltip)
            soltip->setCurrentIndex(-1);
    }
    // The legal form is emptied whether or not the new type is collective, since its list depends
    // on the applicant type.
    FijarTextoControl(Control(QStringLiteral("entitat_jur")), QString());
    AplicarTipoProyecto();
}

// ---------------------------------------------------------------------------
// Look-ups

void TFQTRVCoop::BitBtncnaeClick()
{
    BuscarActividad(this, TListaActividad::CNAE, Control(QStringLiteral("dadescnae")));
}

void TFQTRVCoop::BitBtn1Click()
{
    BuscarActividad(this, TListaActividad::IAE, Control(QStringLiteral("dadesiae")));
}

void TFQTRVCoop::Bentitat_jurClick()
{
    auto* entidad = Control<TPBEditEx>(QStringLiteral("entitat_jur"));
    if (!entidad)
        return;
    entidad->Obligado = true;
    auto* soltip = Control<TComboBoxExt>(QStringLiteral("soltip"));
    // An intermediate-organism applicant (soltip index 3) picks its legal form from TipoEmpresaOI;
    // any other applicant uses TipoEmpresa.
    const bool intermedio = soltip && soltip->currentIndex() == 3;
    BuscarEnLista(this, intermedio ? QStringLiteral("TipoEmpresaOI") : QStringLiteral("TipoEmpresa"), entidad, 450);
}

void TFQTRVCoop::BitBtndadestipussolClick()
{
    QWidget* tipo = Control(QStringLiteral("dadestipussol"));
    // Nothing more happens when the look-up is cancelled or fails.
    if (!tipo || !BuscarEnLista(this, QStringLiteral("TipusSol"), tipo, 300, 500, 500))
        return;
    // The picked text selects the matching soltip item. Text not found in TiposSolicitante leaves
    // soltip unchanged.
    const int i = TiposSolicitante.indexOf(TextoControl(tipo));
    if (i >= 0) {
        if (auto* soltip = Control<TComboBoxExt>(QStringLiteral("soltip")))
            soltip->setCurrentIndex(i);
    }
}

void TFQTRVCoop::BitBtn11Click()
{
    auto* tipo = Control<TPBEditEx>(QStringLiteral("projtipus"));
    if (!tipo)
        return;
    // ElegirDeLista returns no value when nothing is chosen, so the project type is left as it is.
    if (const std::optional<QString> elegido = ElegirDeLista(this, QStringLiteral("projtipus"), tipo->text(), 300))
        CambiarTipoProyecto(*elegido);
}

void TFQTRVCoop::BambitClick()
{
    if (QWidget* ambito = Control(QStringLiteral("ambit_sec")))
        BuscarEnLista(this, QStringLiteral("AmbitSectorial"), ambito, 500);
}

void TFQTRVCoop::Bambit_secClick()
{
    // The service list is chosen by exact match on the trimmed project type. Any other type, or a
    // missing nom_servei field, opens no look-up.
    const QString tipo = TextoControl(Control(QStringLiteral("projtipus"))).trimmed();
    QString lista;
    if (tipo == Cat("Zervans d'innovació"))
        lista = QStringLiteral("Serveisinnovacio");
    else if (tipo == Cat("Zervans de fiscalitat"))
        lista = QStringLiteral("Serveisfiscalitat");
    else if (tipo == Cat("Zervans de propietat industrial"))
        lista = QStringLiteral("Serveisindustrial");
    QWidget* servicio = Control(QStringLiteral("nom_servei"));
    if (lista.isEmpty() || !servicio)
        return;
    BuscarEnLista(this, lista, servicio, 500, 650, 600);
}

// ---------------------------------------------------------------------------
// Help buttons

void TFQTRVCoop::BotonAyudaClick(QPushButton* boton)
{
    if (!boton)
        return;
    // BitBtn10 has no help file of its own; its file name is built from its help number. Example:
    // HelpContext 116 gives "Ajuda116.rvf" at 250 high and 350 wide. Any other number gives 0 x 0,
    // which keeps the window's own size.
    if (boton->objectName() == QLatin1String("BitBtn10")) {
        // The report page's button goes by its help number.
        const int n = boton->property("HelpContext").toInt();
        const bool conocido = n == 116;
        MostrarPaginaAyuda(QStringLiteral("Ajuda%1.rvf").arg(n), conocido ? 250 : 0, conocido ? 350 : 0);
        return;
    }
    // Other buttons carry their file and window size as properties. A button with no help file
    // shows nothing.
    const QString fichero = boton->property("FicheroAyuda").toString();
    if (!fichero.isEmpty())
        MostrarPaginaAyuda(fichero, boton->property("AltoAyuda").toInt(), boton->property("AnchoAyuda").toInt());
}
