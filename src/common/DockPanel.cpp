/*
 * Keeps a main window's dock edges sized to the dockable forms shown in them, groups forms dropped
 * onto each other into tab hosts, and keeps floating forms inside their screen. Every panel, host
 * and form registers with the single TDockHandler, and each of them looks the others up through
 * it. A change of site goes through a panel or host (ManualDock, DockComoPestana, ManualFloat, or
 * CambioFlotante when the user drags), which updates the form's panel_ and host_ and then asks the
 * handler for RefreshLayout. RefreshLayout calls Refresh on each panel, and each panel collapses
 * or re-applies its size. Calls that Qt makes itself are marked with moviendo_ so that the form's
 * topLevelChanged handler ignores them.
 */
#include "DockPanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

// ---------------------------------------------------------------------------
// TDockHandler

namespace {
// The handler is held by a QPointer, so once its owner has deleted it the next GetDockHandler call
// builds a new one.
QPointer<TDockHandler>& HandlerGlobal()
{
    static QPointer<TDockHandler> handler;
    return handler;
}
} // namespace

TDockHandler::TDockHandler(QObject* owner) : QObject(owner) {}

TDockHandler* TDockHandler::GetDockHandler(QObject* owner)
{
    if (!HandlerGlobal())
        HandlerGlobal() = new TDockHandler(owner);
    return HandlerGlobal();
}

void TDockHandler::SetTabStyle(int estilo)
{
    TabStyle = estilo;
}

// Example: with grips off, g is 10, so side tabs or style 2 give 42, style 1 gives 122 and any
// other style gives 106. With grips on, each of these is 2 less.
int TDockHandler::AnchoPestana(bool pestanasLaterales) const
{
    const int g = ShowGrips ? 8 : 10;
    if (pestanasLaterales || TabStyle == 2)
        return g + 32;
    return TabStyle == 1 ? g + 112 : g + 96;
}

// While any BeginUpdate is still open the refresh is skipped. The matching EndUpdate does the
// refresh instead.
void TDockHandler::RefreshLayout()
{
    if (UpdateCount <= 0)
        DoRefreshLayout();
}

void TDockHandler::BeginUpdate()
{
    ++UpdateCount;
}

// Nesting example: two BeginUpdate calls raise the count to 2. The first EndUpdate leaves it at 1
// with no refresh, and the second one refreshes. An extra EndUpdate keeps the count at 0 and
// refreshes again.
void TDockHandler::EndUpdate()
{
    if (UpdateCount > 0)
        --UpdateCount;
    if (UpdateCount == 0)
        RefreshLayout();
}

// Panels are refreshed before the callback and the signal, so listeners see the new sizes.
void TDockHandler::DoRefreshLayout()
{
    for (TDockPanel* panel : dockPanels_)
        panel->Refresh();
    if (OnLayoutChanged)
        OnLayoutChanged();
    emit LayoutChanged();
}

void TDockHandler::AddDockPanel(TDockPanel* panel)
{
    if (!dockPanels_.contains(panel))
        dockPanels_.append(panel);
}

void TDockHandler::RemoveDockPanel(TDockPanel* panel)
{
    dockPanels_.removeAll(panel);
}

void TDockHandler::AddHost(TPageControlHost* host)
{
    if (!hosts_.contains(host))
        hosts_.append(host);
}

void TDockHandler::RemoveHost(TPageControlHost* host)
{
    hosts_.removeAll(host);
}

void TDockHandler::AddDockableForm(TDockableForm* form)
{
    if (!dockableForms_.contains(form))
        dockableForms_.append(form);
}

void TDockHandler::RemoveDockableForm(TDockableForm* form)
{
    dockableForms_.removeAll(form);
}

// Counts forms by the framework's own shown flag (Mostrado), not by Qt visibility, so a form on an
// inactive tab still counts.
int VisibleDockClientCount(const TDockPanel* panel)
{
    int n = 0;
    for (TDockableForm* f : panel->DockClients())
        if (f->Mostrado())
            ++n;
    return n;
}

// ---------------------------------------------------------------------------
// TDockPanel

TDockPanel::TDockPanel(QMainWindow* ventana, Qt::DockWidgetArea area, const QString& nombre)
    : QObject(ventana), ventana_(ventana), area_(area)
{
    setObjectName(nombre);
    // These options are set on the whole main window, so every panel created on it sets them
    // again.
    ventana_->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    ventana_->setTabPosition(area_, TabPosition);
    // Watches the main window's mouse releases to notice separator drags; see eventFilter.
    ventana_->installEventFilter(this);
    TDockHandler::GetDockHandler(ventana)->AddDockPanel(this);
}

TDockPanel::~TDockPanel()
{
    if (TDockHandler* h = TDockHandler::GetDockHandler())
        h->RemoveDockPanel(this);
}

// Scans every form the handler knows for those whose panel_ is this panel, which also finds tabbed
// and hidden ones.
QList<TDockableForm*> TDockPanel::DockClients() const
{
    QList<TDockableForm*> r;
    if (TDockHandler* h = TDockHandler::GetDockHandler())
        for (TDockableForm* f : h->DockableForms())
            if (f->panel_ == this)
                r.append(f);
    return r;
}

QList<TDockableForm*> TDockPanel::ClientesVisibles() const
{
    QList<TDockableForm*> r;
    for (TDockableForm* f : DockClients())
        if (f->Mostrado())
            r.append(f);
    return r;
}

// tamano_ is kept while the panel is empty, so a form that is shown again finds the old value.
int TDockPanel::Size() const
{
    return ClientesVisibles().isEmpty() ? 0 : tamano_;
}

// A negative size is stored as 0, and with 0 Aplicar does nothing.
void TDockPanel::SetSize(int tamano)
{
    tamano_ = qMax(0, tamano);
    Aplicar();
}

// Hands the logical size to Qt's dock layout, now and once more after the
// pending layout passes have run.
void TDockPanel::Aplicar()
{
    // Every visible form gets the same extent along the docking dimension, which is height for a
    // top or bottom panel.
    auto aplicar = [this] {
        const QList<TDockableForm*> visibles = ClientesVisibles();
        if (visibles.isEmpty() || tamano_ <= 0)
            return;
        QList<QDockWidget*> docks;
        QList<int> tamanos;
        for (TDockableForm* f : visibles) {
            docks.append(f);
            tamanos.append(tamano_);
        }
        // The dock layout must have placed the forms before it can size them.
        if (ventana_->layout())
            ventana_->layout()->activate();
        ventana_->resizeDocks(docks, tamanos, Vertical() ? Qt::Vertical : Qt::Horizontal);
    };
    aplicar();
    // The second run comes after the event loop has done the pending layout, because Qt can
    // overwrite a size applied before the docks are placed. The context object drops it if the
    // panel is deleted first.
    QTimer::singleShot(0, this, aplicar);
}

void TDockPanel::Refresh()
{
    // An empty panel keeps no size and no splitter, and Qt is left to collapse it.
    if (VisibleDockClientCount(this) == 0) {
        tamano_ = 0;
        splitter_ = false;
        return;
    }
    // Example: after a drag to 30 with MinSize 50, the panel is put back to 50.
    if (tamano_ < MinSize)
        tamano_ = MinSize;
    splitter_ = true;
    Aplicar();
}

void TDockPanel::FormUndocking(TDockableForm* form)
{
    // A panel that shows nothing has no size to remember: it keeps the one
    // it had when its last form was hidden.
    if (Size() > 0)
        iWidth = Size();
    const QList<TDockableForm*> visibles = ClientesVisibles();
    // The panel collapses only when the leaving form is its last visible one. A hidden form that
    // leaves changes nothing.
    if (visibles.size() == 1 && visibles.first() == form) {
        tamano_ = 0;
        splitter_ = false;
    }
}

void TDockPanel::FormDropped(TDockableForm* /*form*/)
{
    // Example: an iWidth of 30 with a MinSize of 50 is raised to 50. No size is applied here; the
    // caller's RefreshLayout applies it.
    iWidth = qMax(iWidth, MinSize);
    splitter_ = true;
    // Only the first form docked into the panel (its panel_ is already set) restores the
    // remembered size. Later forms join at the current size.
    if (DockClients().size() == 1)
        tamano_ = iWidth;
}

void TDockPanel::ManualDock(TDockableForm* form)
{
    if (form->panel_)
        form->panel_->FormUndocking(form);
    if (form->host_)
        form->host_->FormUndocking(form);
    // moviendo_ makes CambioFlotante ignore the topLevelChanged that setFloating may emit, so this
    // path is not undocked a second time.
    form->moviendo_ = true;
    form->panel_ = this;
    // Forms in a top or bottom panel are placed side by side, and forms in a left or right panel
    // are stacked.
    ventana_->addDockWidget(area_, form, Vertical() ? Qt::Horizontal : Qt::Vertical);
    form->setFloating(false);
    form->moviendo_ = false;
    FormDropped(form);
    form->RecordarSitio();
    TDockHandler::GetDockHandler()->RefreshLayout();
}

void TDockPanel::DockComoPestana(TDockableForm* form, TDockableForm* bajo)
{
    // A missing target, a target docked elsewhere, or the form itself falls back to a plain dock.
    if (!bajo || bajo->panel_ != this || bajo == form) {
        ManualDock(form);
        return;
    }
    if (form->panel_)
        form->panel_->FormUndocking(form);
    if (form->host_)
        form->host_->FormUndocking(form);
    TPageControlHost* host = bajo->host_;
    // The first tab drop onto a lone form creates the host, parented to the handler's owner, and
    // puts the target in it first.
    if (!host) {
        host = new TPageControlHost(this, TDockHandler::GetDockHandler()->Owner());
        host->Anadir(bajo);
    }
    form->moviendo_ = true;
    form->panel_ = this;
    ventana_->tabifyDockWidget(bajo, form);
    form->setFloating(false);
    form->moviendo_ = false;
    host->Anadir(form);
    ventana_->setTabPosition(area_, TabPosition);
    DropAsTab = false;
    form->RecordarSitio();
    TDockHandler::GetDockHandler()->RefreshLayout();
}

// A form docked elsewhere or already floating is left alone.
void TDockPanel::ManualFloat(TDockableForm* form)
{
    if (form->panel_ != this)
        return;
    FormUndocking(form);
    if (form->host_)
        form->host_->FormUndocking(form);
    form->moviendo_ = true;
    form->panel_ = nullptr;
    form->setFloating(true);
    form->moviendo_ = false;
    // Applies the remembered floating size and fits the form to its screen.
    form->EmpezarAFlotar();
    form->RecordarSitio();
    TDockHandler::GetDockHandler()->RefreshLayout();
}

// Example: bounds of 100x50 at the origin give dx 20 and dy 10. The result runs from (20,10) to
// (79,39), because QRect::right() is left + width - 1.
QRect TDockPanel::RectanguloCentral(const QRect& b)
{
    const int dx = b.width() / 5;
    const int dy = b.height() / 5;
    return QRect(QPoint(b.left() + dx, b.top() + dy), QPoint(b.right() - dx, b.bottom() - dy));
}

bool TDockPanel::EsDropComoPestana(const QRect& bounds, const QPoint& puntero)
{
    return RectanguloCentral(bounds).contains(puntero);
}

void TDockPanel::SplitterMoved()
{
    // Only a size below the minimum is corrected. The refresh then re-applies the clamped size
    // through Refresh.
    if (tamano_ < MinSize) {
        tamano_ = MinSize;
        TDockHandler::GetDockHandler()->RefreshLayout();
    }
}

void TDockPanel::SplitterArrastrado(int tamano)
{
    // A drag on an empty panel is ignored, so its remembered size is kept.
    if (ClientesVisibles().isEmpty())
        return;
    tamano_ = tamano;
    SplitterMoved();
}

// The user drags the separator between the docks and the central area with
// the main window's own mouse handling: read the new size when the button is
// released.
bool TDockPanel::eventFilter(QObject* objeto, QEvent* evento)
{
    // Every release on the window is checked. The first visible form's extent stands for the
    // panel, and an unchanged size is ignored. The event is never consumed.
    if (objeto == ventana_ && evento->type() == QEvent::MouseButtonRelease) {
        const QList<TDockableForm*> visibles = ClientesVisibles();
        if (!visibles.isEmpty()) {
            TDockableForm* f = visibles.first();
            const int actual = Vertical() ? f->height() : f->width();
            if (actual != tamano_)
                SplitterArrastrado(actual);
        }
    }
    return QObject::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------
// TPageControlHost

TPageControlHost::TPageControlHost(TDockPanel* panel, QObject* owner)
    : QObject(owner), panel_(panel), tmr_(new QTimer(this))
{
    // The 1 ms single shot runs Disolver after the undocking that started it has returned to the
    // event loop.
    tmr_->setSingleShot(true);
    tmr_->setInterval(1);
    connect(tmr_, &QTimer::timeout, this, &TPageControlHost::Disolver);
    TDockHandler::GetDockHandler()->AddHost(this);
}

TPageControlHost::~TPageControlHost()
{
    // Forms that outlive the host stop pointing at it.
    for (const QPointer<TDockableForm>& f : formas_)
        if (f && f->host_ == this)
            f->host_ = nullptr;
    if (TDockHandler* h = TDockHandler::GetDockHandler())
        h->RemoveHost(this);
}

void TPageControlHost::Anadir(TDockableForm* form)
{
    // Adding a form twice keeps a single entry, but host_ is set each time.
    if (!Contiene(form))
        formas_.append(form);
    form->host_ = this;
}

bool TPageControlHost::Contiene(const TDockableForm* form) const
{
    for (const QPointer<TDockableForm>& f : formas_)
        if (f == form)
            return true;
    return false;
}

QString TPageControlHost::Caption() const
{
    // A shown form with a visible region is preferred, which is the active tab. Otherwise the
    // first shown form is used, and with none shown the result is empty.
    for (const QPointer<TDockableForm>& f : formas_)
        if (f && f->Mostrado() && !f->visibleRegion().isEmpty())
            return f->windowTitle();
    for (const QPointer<TDockableForm>& f : formas_)
        if (f && f->Mostrado())
            return f->windowTitle();
    return QString();
}

void TPageControlHost::FormUndocking(TDockableForm* form)
{
    // Once dissolution is scheduled, further departures are ignored and Disolver settles the rest.
    if (Closing)
        return;
    int visibles = 0;
    // The leaving form counts even if hidden. Example: three shown tabs, one leaves, the count is
    // 3 and the host stays with two. Two tabs give a count of 2, and the host dissolves.
    for (const QPointer<TDockableForm>& f : formas_)
        if (f && (f->Mostrado() || f == form))
            ++visibles;
    formas_.removeAll(QPointer<TDockableForm>(form));
    form->host_ = nullptr;
    if (visibles <= 2) {
        Closing = true;
        tmr_->start();
    }
}

// The last visible form takes the host's place; hidden ones float, still
// hidden; the host goes.
void TPageControlHost::Disolver()
{
    tmr_->stop();
    // The list is copied and cleared first, so nothing done to the forms below sees them as
    // members.
    QList<QPointer<TDockableForm>> restantes = formas_;
    formas_.clear();
    for (const QPointer<TDockableForm>& f : restantes) {
        if (!f)
            continue;
        f->host_ = nullptr;
        // Shown forms stay where Qt tabbed them in the panel. Hidden ones are undocked quietly so
        // that they do not come back as stray tabs.
        if (!f->Mostrado() && f->panel_) {
            f->panel_->FormUndocking(f);
            f->moviendo_ = true;
            f->panel_ = nullptr;
            f->setFloating(true);
            f->moviendo_ = false;
        }
    }
    TDockHandler::GetDockHandler()->RefreshLayout();
    // Deferred deletion, because this runs from the host's own timer. The destructor then finds no
    // forms.
    deleteLater();
}

// ---------------------------------------------------------------------------
// TDockableForm

TDockableForm::TDockableForm(const QString& titulo, QWidget* parent) : QDockWidget(titulo, parent)
{
    // Without DockWidgetClosable, Qt shows no close button; showing and hiding go through
    // ShowDockable.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    TDockHandler* h = TDockHandler::GetDockHandler();
    h->AddDockableForm(this);
    // A form created without a parent goes into the handler owner's window when the owner is a
    // widget.
    if (!parent && h->Owner() && h->Owner()->isWidgetType())
        setParent(static_cast<QWidget*>(h->Owner()));
    // Forms start hidden, with Mostrado false, until showEvent marks them shown.
    QDockWidget::setVisible(false);
    connect(this, &QDockWidget::topLevelChanged, this, &TDockableForm::CambioFlotante);
}

TDockableForm::~TDockableForm()
{
    if (TDockHandler* h = TDockHandler::GetDockHandler())
        h->RemoveDockableForm(this);
}

void TDockableForm::RecordarSitio()
{
    // Only the kind of site is stored. ShowDockable passes it on through OnRestoreHost.
    if (host_)
        lastHostClass_ = QStringLiteral("TPageControlHost");
    else if (panel_)
        lastHostClass_ = QStringLiteral("TDockPanel");
    else
        lastHostClass_.clear();
}

// The user dragged the form out of its panel, or dropped it back in.
void TDockableForm::CambioFlotante(bool flotante)
{
    // Changes that ManualDock, ManualFloat or Disolver make themselves are not treated as user
    // drags.
    if (moviendo_)
        return;
    if (flotante) {
        if (panel_) {
            panel_->FormUndocking(this);
            if (host_)
                host_->FormUndocking(this);
            panel_ = nullptr;
        }
        // It leaves with its docked size, which may be as wide as the
        // screen: it takes its floating size, inside the screen.
        QTimer::singleShot(0, this, &TDockableForm::EmpezarAFlotar);
    } else {
        // Cleared so that the next time it floats, EmpezarAFlotar applies the remembered floating
        // size again.
        flotanteAjustado_ = false;
        TDockHandler* h = TDockHandler::GetDockHandler();
        for (TDockPanel* p : h->DockPanels()) {
            // The receiving panel is the one on the form's parent window whose edge Qt now reports
            // for the form. If none matches, panel_ stays null.
            if (p->Ventana() == parentWidget() && p->Area() == p->Ventana()->dockWidgetArea(this)) {
                panel_ = p;
                // Dropped onto another form: they share a tab group.
                for (QDockWidget* otro : p->Ventana()->tabifiedDockWidgets(this)) {
                    // Only the first TDockableForm among the forms it was tabified with decides
                    // the host. Other dock widgets are skipped.
                    auto* f = qobject_cast<TDockableForm*>(otro);
                    if (!f)
                        continue;
                    TPageControlHost* host = f->host_;
                    if (!host) {
                        host = new TPageControlHost(p, h->Owner());
                        host->Anadir(f);
                    }
                    host->Anadir(this);
                    break;
                }
                p->FormDropped(this);
                break;
            }
        }
    }
    RecordarSitio();
    TDockHandler::GetDockHandler()->RefreshLayout();
}

void TDockableForm::ShowDockable(bool mostrar)
{
    if (!mostrar) {
        hide();
        return;
    }
    // A form that had a site but is not docked now asks the owner to rebuild it, using the string
    // "class=name", before it is shown.
    if (!lastHostClass_.isEmpty() && !panel_) {
        TDockHandler* h = TDockHandler::GetDockHandler();
        if (h->OnRestoreHost)
            h->OnRestoreHost(lastHostClass_ + QLatin1Char('=') + objectName());
        show();
        return;
    }
    show();
    raise();
    if (panel_ && host_)
        raise();
    // Shows hidden ancestors up to a hidden top-level window, which is left hidden. Visible
    // windows are passed through on the way up.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->isVisible() && w->isWindow())
            break;
        w->setVisible(true);
    }
}

bool TDockPanel::VentanaViva() const
{
    return qobject_cast<const QMainWindow*>(parent()) != nullptr;
}

// A floating shown form counts as visible. A docked one also needs its main window alive and
// shown.
bool TDockableForm::DockableVisible() const
{
    if (!mostrado_)
        return false;
    if (panel_)
        return panel_->VentanaViva() && panel_->Ventana()->isVisible();
    return true;
}

void TDockableForm::AjustarAPantalla()
{
    // Only floating top-level forms are adjusted.
    if (!isFloating() || !isWindow())
        return;
    QScreen* pantalla = screen();
    if (!pantalla)
        return;
    const QRect disponible = pantalla->availableGeometry();
    // The window frame, where the window system gives one, must fit too.
    const QSize marco = frameGeometry().size() - geometry().size();
    // The form only shrinks, never grows, and never below its minimum size hint. Example: an
    // available area of 1920x1040 and a 16x39 frame give a limit of 1904x1001, so a 2000x600 form
    // becomes 1904x600.
    const QSize cabe = (disponible.size() - marco).expandedTo(minimumSizeHint());
    const QSize tamano = size().boundedTo(cabe);
    if (tamano != size())
        resize(tamano);
    // Moving it while the user still drags it would fight the drag.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    QRect g = frameGeometry();
    // Right and bottom are pulled in first, then left and top, so a frame still larger than the
    // area keeps its top-left corner visible.
    if (g.right() > disponible.right())
        g.moveRight(disponible.right());
    if (g.bottom() > disponible.bottom())
        g.moveBottom(disponible.bottom());
    if (g.left() < disponible.left())
        g.moveLeft(disponible.left());
    if (g.top() < disponible.top())
        g.moveTop(disponible.top());
    if (g.topLeft() != frameGeometry().topLeft())
        move(g.topLeft());
}

void TDockableForm::EmpezarAFlotar()
{
    if (!isFloating() || !isWindow())
        return;
    // The remembered size is used once per floating spell. Setting the flag afterwards also lets
    // resizeEvent start recording.
    if (tamanoFlotante_.isValid() && !flotanteAjustado_)
        resize(tamanoFlotante_);
    flotanteAjustado_ = true;
    AjustarAPantalla();
}

void TDockableForm::AjustarTrasMover()
{
    if (!isFloating() || !isWindow() || !isVisible())
        return;
    // Still being dragged: wait until the button is let go.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        ajusteTrasMover_->start();
        return;
    }
    AjustarAPantalla();
}

void TDockableForm::moveEvent(QMoveEvent* e)
{
    QDockWidget::moveEvent(e);
    // Moves the framework makes itself, docked forms and embedded forms start no timer.
    if (!isFloating() || !isWindow() || moviendo_)
        return;
    if (!ajusteTrasMover_) {
        ajusteTrasMover_ = new QTimer(this);
        ajusteTrasMover_->setSingleShot(true);
        ajusteTrasMover_->setInterval(300);
        connect(ajusteTrasMover_, &QTimer::timeout, this, &TDockableForm::AjustarTrasMover);
    }
    // Restarting the timer on each move means the fit runs 300 ms after the last move.
    ajusteTrasMover_->start();
}

void TDockableForm::resizeEvent(QResizeEvent* e)
{
    QDockWidget::resizeEvent(e);
    // Sizes from before EmpezarAFlotar, such as the docked size it floats out with, are not
    // recorded.
    if (flotanteAjustado_ && isFloating() && isWindow())
        tamanoFlotante_ = size();
}

void TDockableForm::showEvent(QShowEvent* e)
{
    QDockWidget::showEvent(e);
    // Shows from the window system, such as restoring a minimized window, and repeat shows change
    // nothing.
    if (e->spontaneous() || mostrado_)
        return;
    mostrado_ = true;
    RecordarSitio();
    // The only visible form of a panel brings the panel back at its
    // remembered size (for a top or bottom panel as for a left or right one).
    if (panel_ && VisibleDockClientCount(panel_) == 1)
        panel_->SetSize(panel_->iWidth);
    TDockHandler::GetDockHandler()->RefreshLayout();
}

void TDockableForm::hideEvent(QHideEvent* e)
{
    QDockWidget::hideEvent(e);
    // Spontaneous hides, such as minimizing, and forms already marked hidden are ignored.
    if (e->spontaneous() || !mostrado_)
        return;
    // Hidden because the main window is going away: nothing to remember.
    if (panel_ && !panel_->VentanaViva())
        return;
    // A form on an inactive tab is hidden by Qt but is still shown as far as
    // the framework is concerned.
    if (!isHidden() && host_)
        return;
    // The panel's size while the form was still shown: what the user last
    // gave it.
    const int tamanoPanel = panel_ ? panel_->Size() : 0;
    mostrado_ = false;
    RecordarSitio();
    // The panel remembers the size, so that the form comes back at it.
    if (panel_ && panel_->Ventana()->dockWidgetArea(this) != Qt::NoDockWidgetArea) {
        // A left or right panel remembers the form's width. A top or bottom panel remembers its
        // last non-zero size, raised to at least MinSize.
        if (!panel_->Vertical())
            panel_->iWidth = width();
        else if (tamanoPanel > 0)
            panel_->iWidth = std::max(tamanoPanel, panel_->MinSize);
    }
    TDockHandler::GetDockHandler()->RefreshLayout();
}
