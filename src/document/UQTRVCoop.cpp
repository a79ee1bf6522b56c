/*
 * Builds and runs the questionnaire window. The constructor creates, in a fixed order, the
 * actions, the tabbed pages with their sheets, the controls described by the field catalogue, the
 * links between controls given by name, the table sizes, the page layout and keyboard order, and
 * then the handlers. After that the window filters wheel events to scroll its pages, shows a
 * waiting window during long work, loads and saves the application file, and compares the
 * companion folder with the `ruta` field. The file-level pointer to the current form and the
 * `cargando` flag are shared with the rest of the program through the free functions.
 */
#include "UQTRVCoop.h"

#include "UCarpetaSolicitud.h"
#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFBarraEspera.h"
#include "UFErrores.h"
#include "UGuarda.h"
#include "UPaginasQTRVCoop.h"
#include "UStringGrid.h"
#include "UUtilGrids.h"

#include <QAction>
#include <QFontMetrics>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Catalogo;

namespace {

// A QPointer, so it turns null by itself once the form is destroyed; each call to
// CrearFormularioSolicitud replaces it.
QPointer<TFQTRVCoop> instancia;
// True only while AbrirSolicitud runs; the callback given to `fin` there sets it back to false
// when the function leaves.
bool cargando = false;

// Turns the catalogue's string views into QStrings that own their text.
QString S(QStringView v)
{
    return v.toString();
}

// Catalogue colours are stored as BGR integers; they go through ColorRGB before becoming a QColor.
QColor ColorDe(quint32 bgr)
{
    return QColor::fromRgba(ColorRGB(bgr));
}

// The shared error list as the attachment check needs it; without a main
// window (or with no list) it only hides what there is to hide.
class TListaErroresPrincipal : public TListaErroresAdjunto {
public:
    // Each method looks up the main window's error list on every call instead of keeping a
    // pointer, so it always works on the list that exists at that moment; with no list, the
    // setters do nothing.
    void FijarIdioma(const QString& idioma) override
    {
        if (TFErrores* l = PrincipalSolicitud().ListaErrores())
            l->IdiomaErrores = idioma;
    }
    void LimpiarErrores() override
    {
        if (TFErrores* l = PrincipalSolicitud().ListaErrores())
            l->LimpiarErrores();
    }
    void AnadirError(const QString& solicitud, const QString& mensaje, const QString& control) override
    {
        if (TFErrores* l = PrincipalSolicitud().ListaErrores())
            l->AnadirErrorNombre(solicitud, mensaje, control);
    }
    QString PrimeraCelda() const override
    {
        TFErrores* l = PrincipalSolicitud().ListaErrores();
        // With no list this gives an empty string, as if nothing had been reported.
        return l ? l->grid()->Cells(0, 0) : QString();
    }
    void Mostrar() override { PrincipalSolicitud().MostrarListaErrores(); }
    void Ocultar() override { PrincipalSolicitud().OcultarListaErrores(); }
};

// The actions of the tool bars: their component names, after the handlers
// that run them.
QStringList AccionesDeBarra(const QString& barra)
{
    // The order, new then delete then edit, matches the captions CrearAcciones gives by position.
    // Any other bar name, such as "M_minimis", gets an empty list and so a bar with no actions.
    if (barra == QLatin1String("M_3"))
        return {QStringLiteral("dcd2_nuevo"), QStringLiteral("dcd2_eliminar"), QStringLiteral("dcd2_editar")};
    if (barra == QLatin1String("M_as2"))
        return {QStringLiteral("as2_nuevo"), QStringLiteral("as2_eliminar"), QStringLiteral("as2_editar")};
    if (barra == QLatin1String("M_mateixes"))
        return {QStringLiteral("nuevomateixes"), QStringLiteral("eliminarmateixes"), QStringLiteral("editarmateixes")};
    return {};
}

bool EsCampoDeDatos(TTipoControl t)
{
    // Only these five kinds are registered as fields with the form; buttons, labels, images and
    // tool bars are not.
    return t == TTipoControl::Edit || t == TTipoControl::Memo || t == TTipoControl::Lista
        || t == TTipoControl::Casilla || t == TTipoControl::Tabla;
}

} // namespace

TFQTRVCoop* CrearFormularioSolicitud()
{
    // A form created earlier stays alive, but FQTRVCoop stops returning it.
    auto* f = new TFQTRVCoop;
    instancia = f;
    return f;
}

QMdiSubWindow* MostrarEnAreaMdi(QMdiArea* area, TFQTRVCoop* formulario)
{
    // With a null area or form nothing is added and the result is null.
    if (!area || !formulario)
        return nullptr;
    QMdiSubWindow* sub = area->addSubWindow(formulario);
    // Closing the sub-window deletes it together with the form inside it, which also clears
    // `instancia`.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The design size is set before maximising, so leaving the maximised state goes back to that
    // size.
    sub->resize(TFQTRVCoop::AnchoDiseno, TFQTRVCoop::AltoDiseno);
    sub->showMaximized();
    return sub;
}

TFQTRVCoop* FQTRVCoop()
{
    // Null once the form has been destroyed, or before any form has been created.
    return instancia.data();
}

bool CargandoSolicitud()
{
    return cargando;
}

// ---------------------------------------------------------------------------
// Creation

TFQTRVCoop::TFQTRVCoop(QWidget* parent) : TFSolicitud(parent)
{
    setObjectName(QStringLiteral("FQTRVCoop"));
    setWindowTitle(QString::fromUtf8("Sol·licitud"));
    resize(AnchoDiseno, AltoDiseno);

    // Actions must exist before the controls, because quick buttons and tool bars look them up in
    // `acciones_` when they are created. Pages must exist before the controls, because controls
    // are made as children of the sheets in `hojas_`.
    CrearAcciones();
    CrearPaginas();
    CrearControles();
    // Every reference given by name links now, while the controls still
    // stand in catalogue order: a group lists its boxes in that order.
    ResolverReferencias(this);
    PrepararTablas();
    for (const TDefTabla& t : Tablas())
        AjustarAltoTabla(Control<TStringAlignGrid>(S(t.Nombre)));
    // Layout runs only after every control exists and every reference is linked; handlers are
    // connected after that, and FormCreate sets the starting state last.
    Maquetar();
    ConectarManejadores();
    FormCreate();
}

TFQTRVCoop::~TFQTRVCoop()
{
    // VentanaEspera is null when FinalizarEspera has already deleted the waiting window, so it is
    // only deleted here if it still exists.
    if (VentanaEspera)
        delete VentanaEspera.data();
}

void TFQTRVCoop::CrearAcciones()
{
    // ActionManager1: the tables' tool bars and buttons, and four actions
    // that nothing runs.
    auto* manager = new QObject(this);
    // A plain QObject that owns the actions, so they are deleted together with the form.
    manager->setObjectName(QStringLiteral("ActionManager1"));
    // Captions by position: for "M_as2", as2_nuevo gets "&Afegir", as2_eliminar "&Eliminar" and
    // as2_editar "E&ditar".
    const QStringList captions = {QStringLiteral("&Afegir"), QStringLiteral("&Eliminar"), QStringLiteral("E&ditar")};
    for (const QString& barra : {QStringLiteral("M_3"), QStringLiteral("M_as2"), QStringLiteral("M_mateixes")}) {
        const QStringList nombres = AccionesDeBarra(barra);
        for (int i = 0; i < nombres.size(); ++i) {
            auto* a = new QAction(captions[i], manager);
            a->setObjectName(nombres[i]);
            acciones_.insert(nombres[i], a);
        }
    }
    // Three more actions, with the same captions but no keyboard mnemonics.
    const QStringList capital = {QStringLiteral("CapitalAfegir"), QStringLiteral("CapitalEliminar"), QStringLiteral("CapitalEditar")};
    const QStringList textos = {QStringLiteral("Afegir"), QStringLiteral("Eliminar"), QStringLiteral("Editar")};
    for (int i = 0; i < capital.size(); ++i) {
        auto* a = new QAction(textos[i], manager);
        a->setObjectName(capital[i]);
        acciones_.insert(capital[i], a);
    }
    for (const QString& n : {QStringLiteral("Nova"), QStringLiteral("Validar"), QStringLiteral("Guardar"), QStringLiteral("Eliminar")}) {
        auto* a = new QAction(n, manager);
        a->setObjectName(n);
        acciones_.insert(n, a);
    }
    // ActionList1: the three actions shared by the declaration tables.
    auto* lista = new QObject(this);
    lista->setObjectName(QStringLiteral("ActionList1"));
    // Named Action1 to Action3 from the loop index; `acciones_` is keyed by that same name.
    for (int i = 0; i < 3; ++i) {
        auto* a = new QAction(textos[i], lista);
        a->setObjectName(QStringLiteral("Action%1").arg(i + 1));
        acciones_.insert(a->objectName(), a);
    }
}

void TFQTRVCoop::CrearPaginas()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("AdvPageControl1"));
    // Tahoma, or a face of about its width where it is not installed.
    QFont fuente;
    // The families are tried in this order, so the first one installed is used.
    fuente.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    fuente.setPixelSize(13);
    fuente.setBold(true);
    paginas_->tabBar()->setFont(fuente);
    // The tabs in their colour, narrow enough for every page a user may see
    // to fit the window side by side. (The style sheet is the tab bar's
    // own: the pages are not its children.)
    paginas_->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: %1; color: black; border: 1px solid #9A958C;"
                       " border-bottom: none; padding: 4px 6px; margin-right: 1px; }"
                       "QTabBar::tab:selected { background: white; }"
                       "QTabBar::tab:!selected { margin-top: 2px; }")
            .arg(ColorDe(0xD8DDE0).name()));
    paginas_->setDocumentMode(false);
    l->addWidget(paginas_);

    // Each page nests four widgets: the tab's widget, a scroll area, a grey background and the
    // white sheet. Controls are parented to the sheet and the page builder lays them out there.
    for (const TDefPagina& p : Paginas()) {
        auto* pagina = new QWidget;
        pagina->setObjectName(S(p.Nombre));
        auto* lp = new QVBoxLayout(pagina);
        lp->setContentsMargins(0, 0, 0, 0);
        auto* sc = new QScrollArea(pagina);
        sc->setObjectName(S(p.Scroll));
        sc->setFrameShape(QFrame::NoFrame);
        // A resizable widget makes the background follow the viewport's width and the sheet's
        // height.
        sc->setWidgetResizable(true);
        sc->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The scroll bar's arrows move one line of the page's text.
        sc->verticalScrollBar()->setSingleStep(TMaquetador::AltoLinea());
        lp->addWidget(sc);

        // Grey behind a sheet of the printed page's width; landscape pages,
        // wider than the window, take the whole width.
        auto* fondo = new QWidget;
        fondo->setObjectName(QStringLiteral("fons_") + S(p.Scroll));
        QPalette pf = fondo->palette();
        pf.setColor(QPalette::Window, ColoresPagina::Fondo());
        fondo->setPalette(pf);
        fondo->setAutoFillBackground(true);
        auto* lf = new QHBoxLayout(fondo);
        // 26 pixels below the sheet, so the view scrolls a little past it.
        lf->setContentsMargins(10, 10, 10, 26);
        auto* hoja = new QWidget(fondo);
        hoja->setObjectName(QStringLiteral("full_") + S(p.Nombre));
        QPalette ph = hoja->palette();
        ph.setColor(QPalette::Window, ColoresPagina::Hoja());
        hoja->setPalette(ph);
        hoja->setAutoFillBackground(true);
        // A narrower page has its sheet capped at the image width and centred by the stretches.
        // With stretch factors 1, 100 and 1 and 1,020 spare pixels, the sheet asks for about
        // 1,000, stops at its maximum, and the two stretches share what is left.
        if (p.AnchoImagen < AnchoDiseno) {
            hoja->setMaximumWidth(p.AnchoImagen);
            lf->addStretch(1);
            lf->addWidget(hoja, 100);
            lf->addStretch(1);
        } else {
            lf->addWidget(hoja);
        }
        sc->setWidget(fondo);
        // Keyed by page name; CrearControl and Maquetar fetch the sheets from here.
        hojas_.insert(S(p.Nombre), hoja);

        const int i = paginas_->addTab(pagina, S(p.Titulo));
        // Only pages marked always-visible show a tab at the start; MostrarPagina shows or hides
        // the others later.
        paginas_->setTabVisible(i, p.Visible == TVisibilidad::Siempre);
    }
}

QWidget* TFQTRVCoop::CrearControl(int indice)
{
    const TDefControl& c = Controles()[indice];
    // A control with no page becomes a child of the form itself rather than of a sheet.
    QWidget* padre = c.Pagina.isEmpty() ? static_cast<QWidget*>(this) : hojas_.value(S(c.Pagina));
    QWidget* w = nullptr;
    switch (c.Tipo) {
    case TTipoControl::Edit: {
        auto* e = new TPBEditEx(padre);
        e->Obligado = c.Obligado;
        e->NombreCampo = S(c.NombreCampo);
        e->SetMaxLength(c.MaxLength);
        if (c.Caracteres == TCaracteres::Mayusculas)
            e->SetCaracteres(TPBEditEx::tcMayusculas);
        else if (c.Caracteres == TCaracteres::Minusculas)
            e->SetCaracteres(TPBEditEx::tcMinusculas);
        if (c.Alineacion == TAlineacion::Derecha)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c.Alineacion == TAlineacion::Centro)
            e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // References are stored by name here and linked later, when the constructor calls
        // ResolverReferencias.
        if (!c.ObligadoSi.isEmpty())
            e->FijarReferencia(QStringLiteral("ObligadoSi"), S(c.ObligadoSi));
        if (!c.CompoFoco.isEmpty())
            e->FijarReferencia(QStringLiteral("CompoFoco"), S(c.CompoFoco));
        if (c.Color != SinColor)
            e->SetColor(ColorDe(c.Color));
        e->setText(S(c.ValorInicial));
        w = e;
        break;
    }
    case TTipoControl::Memo: {
        auto* m = new TMemoEx(padre);
        m->Obligado = c.Obligado;
        m->NombreCampo = S(c.NombreCampo);
        m->SetMaxLength(c.MaxLength);
        if (!c.ObligadoSi.isEmpty())
            m->FijarReferencia(QStringLiteral("ObligadoSi"), S(c.ObligadoSi));
        if (c.Color != SinColor)
            m->SetColor(ColorDe(c.Color));
        // Tab moves the focus instead of typing a tab, so the memo fits into the page's keyboard
        // order.
        m->setTabChangesFocus(true);
        m->setMinimumHeight(90);
        m->setPlainText(S(c.ValorInicial));
        w = m;
        break;
    }
    case TTipoControl::Lista: {
        auto* b = new TComboBoxExt(padre);
        b->Obligado = c.Obligado;
        b->NombreCampo = S(c.NombreCampo);
        for (QStringView item : c.Elementos)
            b->addItem(S(item));
        // No item is selected at the start, so a new application shows the list empty.
        b->setCurrentIndex(-1);
        if (!c.ObligadoSi.isEmpty())
            b->FijarReferencia(QStringLiteral("ObligadoSi"), S(c.ObligadoSi));
        if (c.Color != SinColor)
            b->SetColor(ColorDe(c.Color));
        // A wheel turned over a list that does not have the focus scrolls
        // the page instead of changing the list's value.
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
        w = b;
        break;
    }
    case TTipoControl::Casilla: {
        auto* b = new TCheckBoxEx(padre);
        if (!c.Grupo.isEmpty())
            b->FijarReferencia(QStringLiteral("Grupo"), S(c.Grupo));
        if (!c.ObligadoSi.isEmpty())
            b->FijarReferencia(QStringLiteral("ObligadoSi"), S(c.ObligadoSi));
        if (c.Color != SinColor)
            b->SetColor(ColorDe(c.Color));
        b->setChecked(c.Marcada);
        w = b;
        break;
    }
    case TTipoControl::Tabla: {
        auto* g = new TStringAlignGrid(padre);
        g->RowSelect = true;
        w = g;
        break;
    }
    case TTipoControl::Boton: {
        auto* b = new QPushButton(S(c.Caption), padre);
        b->setAutoDefault(false);
        // Only buttons the catalogue gives a help file carry the file and its size, stored as
        // dynamic properties.
        if (!c.FicheroAyuda.isEmpty()) {
            b->setProperty("FicheroAyuda", S(c.FicheroAyuda));
            b->setProperty("AltoAyuda", c.AltoAyuda);
            b->setProperty("AnchoAyuda", c.AnchoAyuda);
        }
        w = b;
        break;
    }
    case TTipoControl::BotonRapido: {
        auto* b = new QToolButton(padre);
        // The button takes its text and state from the action named in the catalogue; with an
        // unknown name it stays bare.
        if (QAction* a = acciones_.value(S(c.Accion)))
            b->setDefaultAction(a);
        b->setAutoRaise(false);
        w = b;
        break;
    }
    case TTipoControl::BarraAcciones: {
        auto* t = new QToolBar(padre);
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        t->setMovable(false);
        t->setFloatable(false);
        // The actions come from AccionesDeBarra, so bars with other names stay empty.
        for (const QString& n : AccionesDeBarra(S(c.Nombre))) {
            QAction* a = acciones_.value(n);
            t->addAction(a);
            // Buttons that look like buttons.
            if (auto* b = qobject_cast<QToolButton*>(t->widgetForAction(a)))
                b->setAutoRaise(false);
        }
        w = t;
        break;
    }
    case TTipoControl::Imagen: {
        auto* l = new QLabel(padre);
        l->setFixedSize(298, 37);
        w = l;
        break;
    }
    case TTipoControl::Etiqueta: {
        w = new QLabel(S(c.Caption), padre);
        break;
    }
    }
    // The name is set for every kind of control; controls_ and every lookup by name rely on it.
    w->setObjectName(S(c.Nombre));
    if (c.Ayuda)
        w->setProperty("HelpContext", c.Ayuda);
    if (c.Tag)
        w->setProperty("Tag", c.Tag);
    if (!c.Hint.isEmpty())
        w->setToolTip(S(c.Hint));
    // In the catalogue, read-only means the control is disabled.
    if (c.SoloLectura)
        w->setEnabled(false);
    // Hidden controls are also the ones the page builder leaves out of the layout.
    if (c.Oculto)
        w->hide();
    return w;
}

void TFQTRVCoop::CrearControles()
{
    // The yes/no questions, the blocks and the two sum rules: nothing the
    // user sees.
    for (const TDefGrupo& g : Grupos()) {
        // Groups, blocks and the two sum rules are children of the form but not widgets; they are
        // named so that references given by name can reach them.
        auto* grupo = new TGrupoEx(this);
        grupo->setObjectName(S(g.Componente));
        grupo->Nombre = S(g.Nombre);
        grupo->Obligado = g.Obligado;
    }
    for (const TDefBloque& b : Bloques()) {
        auto* bloque = new TCodPuntos(this);
        bloque->setObjectName(S(b.Componente));
        bloque->Nombre = S(b.Nombre);
        bloque->ImagenPDF = S(b.ImagenPDF);
    }
    for (const QString& n : {QStringLiteral("estrategic"), QStringLiteral("estructural")}) {
        auto* f = new TFuncion(this);
        f->setObjectName(n);
    }

    // controls_ is keyed by object name, so a repeated name keeps only the last control. The
    // "Bteditar" button is kept apart so its click can be connected.
    const auto controles = Controles();
    for (int i = 0; i < int(controles.size()); ++i) {
        const TDefControl& c = controles[i];
        QWidget* w = CrearControl(i);
        controles_.insert(w->objectName(), w);
        if (c.Nombre == u"Bteditar")
            bteditar_ = qobject_cast<QPushButton*>(w);
        if (!EsCampoDeDatos(c.Tipo))
            continue;
        switch (c.Tipo) {
        case TTipoControl::Edit: RegistrarCampo(w, TTipoCampo::Edit); break;
        case TTipoControl::Memo: RegistrarCampo(w, TTipoCampo::Memo); break;
        case TTipoControl::Lista: RegistrarCampo(w, TTipoCampo::Combo); break;
        case TTipoControl::Casilla: RegistrarCampo(w, TTipoCampo::Check); break;
        case TTipoControl::Tabla: RegistrarCampo(w, TTipoCampo::Grid); break;
        default: break;
        }
    }
}

void TFQTRVCoop::Maquetar()
{
    QList<QWidget*> todos;
    for (const TDefPagina& p : Paginas()) {
        const QString nombre = S(p.Nombre);
        // One builder per page, working on that page's sheet and finding controls through Control.
        TMaquetador m(hojas_.value(nombre), [this](const QString& n) { return Control(n); });
        MaquetarPagina(nombre, m);
        QList<QWidget*> orden;
        // Only controls that accept Tab focus enter the order, so labels and images are skipped.
        // Each page's list is kept in tabulacion_.
        for (QWidget* w : m.Colocados())
            if (w->focusPolicy() & Qt::TabFocus)
                orden.append(w);
        tabulacion_.insert(nombre, orden);
        todos += orden;
    }
    // The keyboard goes through each page as it is laid out.
    for (int i = 1; i < todos.size(); ++i)
        QWidget::setTabOrder(todos[i - 1], todos[i]);
}

void TFQTRVCoop::ConectarManejadores()
{
    // Field checks on entry, exit and keys; copies, yes/no questions, annex
    // pages, project type, look-ups and help buttons.
    ConectarEntrada();
    ConectarReglas();

    if (bteditar_)
        connect(bteditar_, &QPushButton::clicked, this, [this] { Protegido([this] { BteditarClick(); }); });

    ConectarTablas();
    ConectarAdjunto();

    // Only pages flagged for the wheel get both the viewport and the vertical scroll bar filtered;
    // ruedas_ maps each of them to its page's definition.
    for (const TDefPagina& p : Paginas()) {
        if (!p.Rueda)
            continue;
        QScrollArea* sc = ScrollDePagina(S(p.Nombre));
        for (QObject* o : {static_cast<QObject*>(sc->viewport()), static_cast<QObject*>(sc->verticalScrollBar())}) {
            o->installEventFilter(this);
            ruedas_.insert(o, &p);
        }
    }
}

void TFQTRVCoop::FormCreate()
{
    TipoTitulo = 1;
    SoloLectura = false;
    // The tables' tool bars on white.
    for (const QString& n : {QStringLiteral("M_3"), QStringLiteral("M_as2"), QStringLiteral("M_mateixes"),
                             QStringLiteral("M_minimis"), QStringLiteral("ActionToolBar1")}) {
        if (QWidget* t = Control(n)) {
            QPalette p = t->palette();
            p.setColor(QPalette::Window, Qt::white);
            p.setColor(QPalette::Button, Qt::white);
            t->setPalette(p);
            t->setAutoFillBackground(true);
        }
    }
    // The window opens on the first tab.
    paginas_->setCurrentIndex(0);
    // The company-type list blends into the page: no frame.
    if (auto* b = Control<TComboBoxExt>(QStringLiteral("soltip")))
        b->setFrame(false);
}

// ---------------------------------------------------------------------------
// Pages

QWidget* TFQTRVCoop::Pagina(const QString& nombre) const
{
    // Searches all descendants of the tab widget for an object with the page's name.
    return paginas_->findChild<QWidget*>(nombre);
}

QScrollArea* TFQTRVCoop::ScrollDePagina(const QString& nombre) const
{
    const TDefPagina* p = BuscarPagina(nombre);
    QWidget* pagina = Pagina(nombre);
    // Null when the page is not in the catalogue or the widget or its scroll area cannot be found.
    return p && pagina ? pagina->findChild<QScrollArea*>(S(p->Scroll)) : nullptr;
}

bool TFQTRVCoop::PaginaVisible(const QString& nombre) const
{
    // An unknown page gives an index of -1 and therefore false.
    const int i = paginas_->indexOf(Pagina(nombre));
    return i >= 0 && paginas_->isTabVisible(i);
}

void TFQTRVCoop::MostrarPagina(const QString& nombre, bool mostrar)
{
    const int i = paginas_->indexOf(Pagina(nombre));
    // An unknown page is ignored.
    if (i >= 0)
        paginas_->setTabVisible(i, mostrar);
}

// ---------------------------------------------------------------------------
// Wheel

bool TFQTRVCoop::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Wheel) {
        if (auto* lista = qobject_cast<TComboBoxExt*>(objeto)) {
            // Returning true keeps the list from receiving the event; because it is not accepted,
            // Qt then offers it to the list's parent widgets.
            if (!lista->hasFocus()) {
                // Passed on to the page under it.
                evento->ignore();
                return true;
            }
            return false;
        }
        if (const TDefPagina* p = ruedas_.value(objeto)) {
            bool usado = false;
            // Whatever RuedaPagina decides is returned as the filter's answer; true means the
            // event is consumed.
            Protegido([&] { usado = RuedaPagina(ScrollDePagina(S(p->Nombre)), *p, static_cast<QWheelEvent*>(evento)); });
            return usado;
        }
    }
    return TFSolicitud::eventFilter(objeto, evento);
}

bool TFQTRVCoop::RuedaPagina(QScrollArea* scroll, const TDefPagina& pagina, QWheelEvent* e)
{
    if (!scroll)
        return false;
    // While a list has the focus, the first page stays where it is.
    if (pagina.Nombre == u"pagina1" && qobject_cast<TComboBoxExt*>(QApplication::focusWidget())) {
        e->accept();
        return true;
    }
    const int dy = e->angleDelta().y();
    if (dy == 0)
        return false;
    // A notch is 120; finer wheels and touch pads send parts of one.
    int paso = qRound(qAbs(dy) / 120.0 * PasoRueda());
    paso = qMax(paso, 1);
    QScrollBar* barra = scroll->verticalScrollBar();
    if (dy < 0) {
        if (barra->value() <= height())
            barra->setValue(barra->value() + paso);
    } else {
        if (barra->value() >= 0)
            barra->setValue(barra->value() - paso);
    }
    // The event is consumed even when the bar is already at an end, so nothing under it scrolls as
    // well.
    e->accept();
    return true;
}

int TFQTRVCoop::PasoRueda()
{
    // Pixels for one notch: the system's lines per notch times the height of one line of page
    // text.
    return QApplication::wheelScrollLines() * TMaquetador::AltoLinea();
}

// ---------------------------------------------------------------------------
// Waiting

QWidget* TFQTRVCoop::VentanaPrincipal() const
{
    return window();
}

void TFQTRVCoop::IniciarEspera(const QString& texto)
{
    QWidget* principal = VentanaPrincipal();
    // The whole top-level window stays disabled until FinalizarEspera is called, so every call
    // here needs a matching call there.
    principal->setEnabled(false);
    // The waiting window is reused if it already exists; otherwise it is created as a child of the
    // form.
    if (!VentanaEspera)
        VentanaEspera = new TFBarraEspera(this);
    VentanaEspera->MostrarEspera(texto);
}

void TFQTRVCoop::FinalizarEspera()
{
    if (VentanaEspera) {
        VentanaEspera->OcultarEspera();
        // It is deleted rather than hidden, so the next wait creates a new one.
        delete VentanaEspera.data();
        VentanaEspera = nullptr;
    }
    // Runs even when there is no waiting window, so a call here always enables the window again.
    VentanaPrincipal()->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Open and save

bool TFQTRVCoop::AbrirSolicitud(const QString& nombre)
{
    // Handlers can check CargandoSolicitud during the load to tell restored values apart from user
    // edits.
    cargando = true;
    TAlSalir fin([] { cargando = false; });

    // A file that cannot be read leaves the window as it was.
    TFSolicitud::AbrirSolicitud(nombre);
    TipoProyectoAnterior.clear();
    // The header as stored, read again (in memory).
    const TDocumentoSolicitud guardado = TFicheroSolicitud::Leer(RutaFichero());
    const TXMLCabeceraType cabecera = guardado.Getsolicitud().cabecera();

    // The applicant's name and NIF are copied into the data page's fields, as their change
    // handlers would do.
    solempChange();
    solnifChange();

    // The tables are prepared again and resized for the rows just loaded, and then repainted.
    PrepararTablas();
    for (const TDefTabla& t : Tablas()) {
        if (auto* g = Control<TStringAlignGrid>(S(t.Nombre))) {
            AjustarAltoTabla(g);
            g->viewport()->update();
        }
    }

    ComprobarAdjunto();

    EstadoSolicitud = cabecera.estado();

    // The project type as loaded is remembered before AplicarTipoProyecto runs; its data button is
    // enabled only when a type is set.
    TipoProyectoAnterior = TextoControl(Control(QStringLiteral("projtipus")));
    if (!TipoProyectoAnterior.isEmpty()) {
        if (QWidget* b = Control(QStringLiteral("BitBtndadestipussol")))
            b->setEnabled(true);
    }

    AplicarTipoProyecto();

    const QString estado = cabecera.estado();
    // "Presentada" locks the form and shows the stored code; "PresentadaM" locks it and shows the
    // code as manual; any other state clears the code. The function returns true in every case.
    if (estado == QLatin1String("Presentada")) {
        BloquearFormulario();
        MostrarCodigo(cabecera.codigoDOLVA());
    } else if (estado == QLatin1String("PresentadaM")) {
        BloquearFormulario();
        MostrarCodigoManual(cabecera.codigoDOLVA());
    } else {
        BorrarCodigo();
    }
    return true;
}

void TFQTRVCoop::GuardarSolicitud()
{
    TDocumentoSolicitud documento = DocumentoAGuardar();
    const TXMLSolicitudType raiz = documento.Getsolicitud();
    // A read-only form leaves the stored fields and tables as they are; otherwise both are emptied
    // and written again from the controls, so fields and rows that were removed do not stay
    // behind.
    if (!SoloLectura) {
        const TXMLDatosType datos = raiz.datos();
        const TXMLCamposType campos = datos.campos();
        const TXMLTablasType tablas = datos.tablas();
        campos.Clear();
        tablas.Clear();
        GuardarCampos(campos);
        GuardarGrids(tablas);
    }
    // The control hash is taken before the state is written: a save that
    // changes the state stores a hash made with the previous one.
    const QString hash = documento.ActualizarHash();
    raiz.cabecera().Setestado(EstadoSolicitud);
    // One write, replacing the file whole.
    TFicheroSolicitud::Escribir(documento, RutaFichero(), &HuellaFichero);
    // The saved document becomes the one in memory; the stored hash is only replaced when a
    // non-empty hash came back.
    Documento = documento;
    EstadoSinGuardar = false;
    if (!hash.isEmpty())
        HashGuardado = hash;

    // Files in the companion folder are compared against the current `ruta` field, including
    // changes the user just made.
    BorrarFicherosCarpeta(NombreSolicitud(), FicherosNoAdjuntos());
}

void TFQTRVCoop::AlCerrar()
{
    BorrarFicherosCarpeta(NombreSolicitud(), FicherosNoAdjuntosGuardados());
}

// ---------------------------------------------------------------------------
// Companion folder

void TFQTRVCoop::ComprobarAdjunto()
{
    // A local adapter, so the attachment check reports to the main window's error list.
    TListaErroresPrincipal lista;
    ::ComprobarAdjunto(NombreSolicitud(), TextoControl(Control(QStringLiteral("ruta"))), lista);
}

QStringList TFQTRVCoop::FicherosCarpeta() const
{
    return ::FicherosCarpeta(NombreSolicitud());
}

QStringList TFQTRVCoop::FicherosNoAdjuntos() const
{
    return ::FicherosNoAdjuntos(NombreSolicitud(), TextoControl(Control(QStringLiteral("ruta"))));
}

QStringList TFQTRVCoop::FicherosNoAdjuntosGuardados() const
{
    // Against the data file as saved: what the window holds in memory may
    // already reflect unsaved edits.
    return ::FicherosNoAdjuntosGuardados(NombreSolicitud());
}

// ---------------------------------------------------------------------------
// Copies (the other rules between fields are in UReglasQTRVCoop.cpp)

void TFQTRVCoop::solempChange()
{
    // A one-way copy: editing dadesnom never changes solemp.
    FijarTextoControl(Control(QStringLiteral("dadesnom")), TextoControl(Control(QStringLiteral("solemp"))));
}

void TFQTRVCoop::solnifChange()
{
    // Same one-way copy for the tax identification number.
    FijarTextoControl(Control(QStringLiteral("dadesdni")), TextoControl(Control(QStringLiteral("solnif"))));
}
