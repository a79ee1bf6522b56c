#include "UFPrincipal.h"

#include "DockPanel.h"
#include "UAplicacion.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UControlesEx.h"
#include "UEjecutar.h"
#include "UFBarraEspera.h"
#include "UGraphicHint.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QTextEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
TFPrincipal* instancia = nullptr;

// The height of the bottom dock panel as designed.
constexpr int AltoDisenoDockPanel3 = 85;

// The picture of each action, from the program's resources (data/iconos,
// where LICENCIAS says where each comes from).
QString FicheroIconoAccion(const QString& accion)
{
    static const QHash<QString, QString> iconos = {
        {"Nueva", "document-new"},
        {"Panel", "system-file-manager"},
        {"Guardar", "document-save"},
        {"Salir", "system-log-out"},
        {"EditCut1", "edit-cut"},
        {"EditCopy1", "edit-copy"},
        {"EditPaste1", "edit-paste"},
        {"Borrador", "document-print-preview"},
        {"Validar", "validar-document"},
        {"Imprimir", "generar-annex"},
        {"Editar", "accessories-text-editor"},
        {"Action1", "document-print"},
        {"Contenidos", "help-browser"},
        {"Funcajuda", "help-browser"},
        {"Web", "internet-web-browser"},
        {"ConfigCentral", "preferences-system"},
        {"Acercade", "dialog-information"},
        {"WindowCascade1", "cascada"},
        {"WindowTileHorizontal1", "mosaic-horitzontal"},
        {"WindowTileVertical1", "mosaic-vertical"},
        {"Enviar", "network-transmit-receive"},
        {"ConfInt", "preferences-system-network-proxy"},
        {"Action3", "printer"},
        {"CheckConfig", "utilities-system-monitor"},
        {"Configuracio", "preferences-system"},
        {"Vista", "x-office-document"},
        {"Asistente", "document-properties"},
        {"Zmas", "video-display"},
        {"Zmenos", "video-display"},
    };
    const QString f = iconos.value(accion);
    return f.isEmpty() ? QString() : QStringLiteral(":/iconos/%1.svg").arg(f);
}
} // namespace

TFPrincipal* TFPrincipal::Instancia()
{
    return instancia;
}

TFPrincipal::TFPrincipal(const TEnganchesPrincipal& enganches, QWidget* parent) : QMainWindow(parent)
{
    if (!instancia) {
        instancia = this;
        FijarPrincipalSolicitud(this);
    }
    setObjectName(QStringLiteral("FPrincipal"));
    // The document windows show the program's own icon too.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(IconoPrograma(QStringLiteral("zovan2019")));
    setWindowTitle(QString::fromUtf8("Sol·licitud al programa d'ajuts ZOVAN 2019"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1024, 740);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("AreaMdi"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    dockPanel3_ = new TDockPanel(this, Qt::BottomDockWidgetArea, QStringLiteral("DockPanel3"));
    dockPanel3_->TabPosition = QTabWidget::South;

    CrearAcciones();
    CrearMenus();
    CrearBarras();

    auto* barraEstado = new TAceptStatusBar(this);
    barraEstado->setObjectName(QStringLiteral("barra"));
    const int anchos[3] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        panelesBarra_[i] = new QLabel(barraEstado);
        panelesBarra_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        panelesBarra_[i]->setMinimumWidth(anchos[i]);
        panelesBarra_[i]->setFrameShape(QFrame::StyledPanel);
        // Permanent: the hints of the actions use the rest of the bar and
        // never hide the panels.
        barraEstado->addPermanentWidget(panelesBarra_[i]);
    }
    setStatusBar(barraEstado);

    // However a document window becomes the active one (a click, the
    // keyboard, a window closed or minimised, a command), "Editar" follows
    // it; with none open it is off.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        ActualizarAccionesVentana();
        ActualizarEditar();
    });
    ActualizarAccionesVentana();
    ActualizarEditar();

    // The edit actions follow the focused control, its selection and the
    // clipboard.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { SeguirFoco(ahora); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ActualizarAccionesEdicion(); });
    if (QMenu* m = menuBar()->findChild<QMenu*>(QStringLiteral("MenuModificacio")))
        connect(m, &QMenu::aboutToShow, this, [this] { ActualizarAccionesEdicion(); });
    SeguirFoco(QApplication::focusWidget());

    // The end of the desktop session goes the way of closing the program.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TFPrincipal::FinSesion, Qt::DirectConnection);

    FormCreate(enganches);
}

TFPrincipal::~TFPrincipal()
{
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (const QMetaObject::Connection& c : std::as_const(conexionesFoco_))
        disconnect(c);
    // Children outlive this body: the MDI area, the dock handler and the dock
    // forms are destroyed by the base classes, and a dock form hidden then
    // re-lays the panels out. Nothing they raise may reach this window any more.
    if (mdi_)
        mdi_->disconnect(this);
    if (auto* handler = findChild<TDockHandler*>(QString(), Qt::FindDirectChildrenOnly)) {
        handler->OnLayoutChanged = nullptr;
        handler->OnRestoreHost = nullptr;
        handler->disconnect(this);
    }
    for (TFErrores* lista : findChildren<TFErrores*>())
        lista->VentanasSolicitud = nullptr;
    if (instancia == this) {
        instancia = nullptr;
        FijarPrincipalSolicitud(nullptr);
    }
}

QString TFPrincipal::DirAyuda() const { return ::DirAyuda(); }
QString TFPrincipal::DirListados() const { return ::DirListados(); }
QString TFPrincipal::DirSolicitudes() const { return ::DirSolicitudes(); }
QString TFPrincipal::RutaSolicitudes() const { return ::RutaSolicitudes(); }
bool TFPrincipal::Cifrado() const { return ::Cifrado(); }
QString TFPrincipal::ExtensionDatos() const { return ::ExtensionDatos(); }
QString TFPrincipal::IdFormato() const { return ::IdFormato(); }
QString TFPrincipal::CodPrograma() const { return ::CodPrograma(); }
QString TFPrincipal::FechaVersion() const { return ::FechaVersion(); }
QString TFPrincipal::VersionAplicacion() const { return ::VersionAplicacion(); }

QStatusBar* TFPrincipal::barra() const
{
    return statusBar();
}

QAction* TFPrincipal::NuevaAccion(const QString& nombre, const QString& caption, const QString& hint)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(nombre);
    QString pista = hint.isNull() ? caption : hint;
    pista.remove(QLatin1Char('&'));
    a->setToolTip(pista);
    a->setStatusTip(pista);
    a->setProperty("Hint", pista);
    acciones_.insert(nombre, a);
    connect(a, &QAction::triggered, this, [this, nombre] {
        auto it = manejadores_.constFind(nombre);
        if (it != manejadores_.constEnd() && *it)
            Protegido(*it);
    });
    return a;
}

void TFPrincipal::FijarManejador(const QString& accion, std::function<void()> manejador)
{
    manejadores_.insert(accion, std::move(manejador));
}

void TFPrincipal::CrearAcciones()
{
    NuevaAccion("Nueva", "Nova");
    NuevaAccion("Panel", "Panell de control");
    NuevaAccion("Guardar", "Desa");
    NuevaAccion("Salir", "Surt");

    // The edit actions pass their key to the focused control.
    auto editar = [this](const char* nombre, const QString& caption, Qt::Key tecla) {
        QAction* a = NuevaAccion(QString::fromLatin1(nombre), caption);
        a->setShortcut(QKeySequence(Qt::ControlModifier | tecla));
        a->setShortcutContext(Qt::ApplicationShortcut);
        FijarManejador(QString::fromLatin1(nombre), [this, tecla] { EnviarTeclaEdicion(tecla); });
    };
    editar("EditCut1", "Retallar", Qt::Key_X);
    editar("EditCopy1", "Copiar", Qt::Key_C);
    editar("EditPaste1", "Enganxar", Qt::Key_V);

    NuevaAccion("Borrador", "Generar esborrany");
    NuevaAccion("Validar", "Validar document");
    NuevaAccion("Imprimir", QString::fromUtf8("Validar i generar annex sol·licitud"));
    NuevaAccion("Editar", "Editar", QStringLiteral(""));
    NuevaAccion("Action1", "Imprimir Errors");
    QAction* contenidos = NuevaAccion("Contenidos", QString::fromUtf8("Ajuda per complimentar la sol·licitud"));
    contenidos->setVisible(false);
    NuevaAccion("Funcajuda", QString::fromUtf8("Funcionamet de l'aplicació"));
    NuevaAccion("Web", "Web d'KALDE", QStringLiteral(""));
    QAction* config = NuevaAccion("ConfigCentral", QString::fromUtf8("Confi&guració"), QString::fromUtf8("Configuració"));
    config->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    NuevaAccion("Acercade", QString::fromUtf8("Quant a l'aplicació ..."));

    NuevaAccion("WindowCascade1", "Trencada");
    NuevaAccion("WindowTileHorizontal1", "Mosaic horitzontal");
    NuevaAccion("WindowTileVertical1", "Mosaic vertical");
    FijarManejador("WindowCascade1", [this] { Cascada(); });
    FijarManejador("WindowTileHorizontal1", [this] { MosaicoHorizontal(); });
    FijarManejador("WindowTileVertical1", [this] { MosaicoVertical(); });

    // Actions placed on no menu and no tool bar: they run only when other
    // code triggers them.
    NuevaAccion("Enviar", "Obtenir Codi KALDE");
    NuevaAccion("ConfInt", "Conf. Internet");
    NuevaAccion("Action3", QString::fromUtf8("Configurar Impressió"));
    NuevaAccion("CheckConfig", QString::fromUtf8("Comprovar Configuració"));
    NuevaAccion("Configuracio", QString::fromUtf8("Configuració"));
    NuevaAccion("Vista", QString::fromUtf8("Apartados de la declaración"));
    NuevaAccion("Asistente", "Asistente", "Asistente datos iniciales");
    NuevaAccion("Zmas", QString(), QStringLiteral("Resolución 1024"));
    NuevaAccion("Zmenos", QString(), QStringLiteral("Resolución 800"));

    for (QAction* a : std::as_const(acciones_)) {
        const QString icono = FicheroIconoAccion(a->objectName());
        a->setIcon(IconoPrograma(QFileInfo(icono).completeBaseName()));
        a->setProperty("Icono", icono);
    }

    FijarManejador("Salir", [this] { close(); });
}

void TFPrincipal::CrearMenus()
{
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("Menu"));
    auto entrada = [this](QMenu* m, const char* accion, const QString& caption) {
        QAction* a = acciones_.value(QString::fromLatin1(accion));
        // The menu entry may carry its own accelerator; it runs the action.
        if (caption.isEmpty() || caption == a->text()) {
            m->addAction(a);
            return;
        }
        QAction* e = m->addAction(a->icon(), caption);
        e->setObjectName(QStringLiteral("menu_") + a->objectName());
        e->setShortcut(a->shortcut());
        e->setShortcutContext(Qt::WidgetShortcut);
        e->setVisible(a->isVisible());
        e->setEnabled(a->isEnabled());
        connect(e, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::changed, e, [a, e] {
            e->setEnabled(a->isEnabled());
            e->setVisible(a->isVisible());
        });
    };

    QMenu* fitxer = menu->addMenu(QStringLiteral("&Fitxer"));
    fitxer->setObjectName(QStringLiteral("MenuFitxer"));
    entrada(fitxer, "Nueva", "&Nova");
    entrada(fitxer, "Panel", "&Panell de control");
    entrada(fitxer, "Guardar", "&Desa");
    entrada(fitxer, "Salir", "&Surt");

    QMenu* modificacio = menu->addMenu(QString::fromUtf8("&Modificació"));
    modificacio->setObjectName(QStringLiteral("MenuModificacio"));
    entrada(modificacio, "EditCut1", "&Retallar");
    entrada(modificacio, "EditCopy1", "C&opiar");
    entrada(modificacio, "EditPaste1", "&Enganxar");

    QMenu* sollicitud = menu->addMenu(QString::fromUtf8("&Sol·licitud"));
    sollicitud->setObjectName(QStringLiteral("MenuSollicitud"));
    entrada(sollicitud, "Borrador", "&Generar esborrany");
    entrada(sollicitud, "Validar", "&Validar document");
    entrada(sollicitud, "Imprimir", QString());
    entrada(sollicitud, "Editar", "&Editar");
    sollicitud->addSeparator();
    entrada(sollicitud, "Action1", "I&mprimir Errors");

    QMenu* ajuda = menu->addMenu(QStringLiteral("&Ajuda"));
    ajuda->setObjectName(QStringLiteral("MenuAjuda"));
    entrada(ajuda, "Contenidos", QString::fromUtf8("&Ajuda per complimentar la sol·licitud"));
    entrada(ajuda, "Funcajuda", QString::fromUtf8("&Funcionamet de l'aplicació"));
    entrada(ajuda, "Web", QString());
    entrada(ajuda, "ConfigCentral", QString());
    ajuda->addSeparator();
    entrada(ajuda, "Acercade", QString::fromUtf8("&Quant a l'aplicació ..."));

    QMenu* finestra = menu->addMenu(QStringLiteral("F&inestra"));
    finestra->setObjectName(QStringLiteral("MenuFinestra"));
    entrada(finestra, "WindowCascade1", "&Trencada");
    entrada(finestra, "WindowTileHorizontal1", "&Mosaic horitzontal");
    entrada(finestra, "WindowTileVertical1", "M&osaic vertical");
}

void TFPrincipal::CrearBarras()
{
    struct Def {
        const char* nombre;
        QStringList botones;
        bool conTexto;
        bool visible;
        const char* hint;
    };
    const Def defs[] = {
        {"MArchivo", {"Salir", "Nueva", "Panel", "Guardar"}, false, true, nullptr},
        {"ActionToolBar1", {"EditPaste1", "EditCopy1", "EditCut1"}, false, true, nullptr},
        {"MValidar", {"Validar", "Borrador"}, false, true, nullptr},
        {"MImprimir", {"Imprimir", "Action1", "Editar"}, true, true, nullptr},
        {"Merrores", {"ConfigCentral"}, false, true, "Imprimir Errors"},
        {"MVentana", {"WindowTileVertical1", "WindowTileHorizontal1", "WindowCascade1"}, false, true, nullptr},
        {"MAyuda", {"Contenidos"}, false, false, nullptr},
    };
    for (const Def& d : defs) {
        auto* barra = new QToolBar(QString::fromLatin1(d.nombre), this);
        barra->setObjectName(QString::fromLatin1(d.nombre));
        barra->setToolButtonStyle(d.conTexto ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        barra->setIconSize(QSize(22, 22));
        if (d.hint)
            barra->setToolTip(QString::fromLatin1(d.hint));
        for (const QString& b : d.botones) {
            QAction* a = acciones_.value(b);
            barra->addAction(a);
            // An action without hint shows no tooltip on its button.
            if (a->property("Hint").toString().isEmpty())
                if (QWidget* boton = barra->widgetForAction(a)) {
                    boton->setProperty("SinHint", true);
                    boton->installEventFilter(this);
                }
        }
        addToolBar(Qt::TopToolBarArea, barra);
        barra->setVisible(d.visible);
        barras_.insert(barra->objectName(), barra);
    }
}

void TFPrincipal::FormCreate(const TEnganchesPrincipal& enganches)
{
    PrimeraActivacion = true;

    InstalarHintGrafico();

    TDockHandler* handler = TDockHandler::GetDockHandler(this);
    handler->OnLayoutChanged = [this] { ColocarBarraEstado(); };
    handler->ShowGrips = true;
    handler->SetTabStyle(1);

    if (enganches.CrearListaErrores)
        listaErrores_ = enganches.CrearListaErrores(this);
    if (!listaErrores_)
        listaErrores_ = new TFErrores(this);
    listaErrores_->VentanasSolicitud = [this] { return VentanasSolicitudDe(mdi_); };
    listaErrores_->show();
    listaErrores_->hide();
    ColocarBarraEstado();

    IdiomaCatalan = true;

    panelesBarra_[0]->setText(QStringLiteral("ZOVAN 2019"));
    panelesBarra_[1]->setText(QString::fromUtf8("Versió: ") + ::VersionAplicacion());

    if (enganches.BuscarJava) {
        const QString java = enganches.BuscarJava();
        if (!java.isEmpty()) {
            if (enganches.GuardarJava)
                enganches.GuardarJava(java);
        } else {
            Prompter().Informar(IdiomaCatalan
                ? QString::fromUtf8("No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests formularis;sense aquest producte l'aplicació no pot generar els formularis. Vostè ha d'anar en Configuració y polsar en Instal·lar Java.")
                : QString::fromUtf8("No dispone de la aplicación Java, que es necesario para poder visualizar estos formularios;sin este producto la aplicación no puede generar los formularios. Usted debe ir a Configuración y pulsar en Instalar Java."));
        }
    }
}

// A document window shows or clears its code, or is activated. The window
// that asks need not be the active one (one being opened behind a dialog,
// one of several that a main-window activation reaches), so the state is
// worked out again from the active window rather than taken from the caller.
void TFPrincipal::HabilitarEditar(bool)
{
    ActualizarEditar();
}

void TFPrincipal::ActualizarEditar()
{
    const TFSolicitud* v = VentanaSolicitudActiva();
    if (QAction* a = Accion(QStringLiteral("Editar")))
        a->setEnabled(v && v->TieneCodigo());
}

TFSolicitud* TFPrincipal::VentanaSolicitudActiva() const
{
    if (!mdi_)
        return nullptr;
    QMdiSubWindow* s = mdi_->currentSubWindow();
    if (!s) {
        const QList<QMdiSubWindow*> ventanas = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!ventanas.isEmpty())
            s = ventanas.last();
    }
    return s ? qobject_cast<TFSolicitud*>(s->widget()) : nullptr;
}

void TFPrincipal::MostrarListaErrores()
{
    // It comes back at the height the user last gave it, never lower than
    // the panel's designed height.
    dockPanel3_->iWidth = std::max(dockPanel3_->iWidth, AltoDisenoDockPanel3);
    dockPanel3_->ManualDock(listaErrores_);
    listaErrores_->ShowDockable(true);
    TDockHandler::GetDockHandler()->RefreshLayout();
}

void TFPrincipal::OcultarListaErrores()
{
    listaErrores_->ShowDockable(false);
}

// Qt keeps the status bar below the dock areas by itself; the refresh only
// makes sure it is shown.
void TFPrincipal::ColocarBarraEstado()
{
    if (QStatusBar* b = findChild<QStatusBar*>(QStringLiteral("barra"), Qt::FindDirectChildrenOnly))
        b->setVisible(true);
}

namespace {

// The line edit that takes the edit commands for a focused widget: the
// widget itself, or the edit of an editable list.
QLineEdit* EditDe(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->isEditable() ? c->lineEdit() : nullptr;
    return nullptr;
}

bool HayTextoEnPortapapeles()
{
    const QMimeData* d = QApplication::clipboard()->mimeData();
    return d && d->hasText() && !d->text().isEmpty();
}

// A menu bar, a menu, or one of the main window's own tool bars (or one of
// its buttons); the bars inside a document window are its controls.
bool EsBarraDeOrdenes(const QWidget* w, const QWidget* principal)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w))
            return true;
        if (qobject_cast<const QToolBar*>(w) && w->parentWidget() == principal)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

void TFPrincipal::SeguirFoco(QWidget* w)
{
    // Opening the menus from the keyboard moves the focus to the menu bar,
    // and keyboard navigation can take it to a tool bar: the commands still
    // act on the control the user was in.
    if (EsBarraDeOrdenes(w, this))
        return;
    if (objetivoEdicion_ != w) {
        if (objetivoEdicion_)
            objetivoEdicion_->removeEventFilter(this);
        if (w && w != this)
            w->installEventFilter(this);
    }
    for (const QMetaObject::Connection& c : std::as_const(conexionesFoco_))
        disconnect(c);
    conexionesFoco_.clear();
    objetivoEdicion_ = w;
    auto actualizar = [this] { ActualizarAccionesEdicion(); };
    if (QLineEdit* e = EditDe(w)) {
        conexionesFoco_ << connect(e, &QLineEdit::selectionChanged, this, actualizar)
                        << connect(e, &QLineEdit::textChanged, this, actualizar);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        conexionesFoco_ << connect(p, &QPlainTextEdit::selectionChanged, this, actualizar)
                        << connect(p, &QPlainTextEdit::textChanged, this, actualizar);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        conexionesFoco_ << connect(t, &QTextEdit::selectionChanged, this, actualizar)
                        << connect(t, &QTextEdit::textChanged, this, actualizar);
    }
    ActualizarAccionesEdicion();

    // From a menu or a tool bar back to the control left for it: it was
    // never left. On to another control: the first one is left now, with its
    // usual exit (checks, colour, selection).
    if (w && campoEnPausa_ && campoEnPausa_ != w) {
        QPointer<QWidget> dejado = campoEnPausa_;
        campoEnPausa_ = nullptr;
        QFocusEvent salida(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(dejado.data(), &salida);
    } else if (w && campoEnPausa_ == w) {
        campoEnPausa_ = nullptr;
    }
}

// The focus leaves the control for the menu bar, a menu or a tool bar: for
// the control it is as when its own list opens (a pop-up), so that it keeps
// its selection and runs no exit check while the user picks a command.
bool TFPrincipal::RetenerFoco(QWidget* control, QFocusEvent* e)
{
    if (reenviandoFoco_ || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason
        || !EsBarraDeOrdenes(QApplication::focusWidget(), this))
        return false;
    campoEnPausa_ = control;
    reenviandoFoco_ = true;
    TAlSalir fin([this] { reenviandoFoco_ = false; });
    QFocusEvent sustituto(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(control, &sustituto);
    return true;
}

// The edit commands act as their keys do on the focused control: the key
// event goes through the control's key filters and its own typing rules
// (maximum length, forced case, read-only), exactly as if the user had
// pressed Ctrl+X, Ctrl+C or Ctrl+V. The event carries the control character
// the keyboard gives for that chord. Meanwhile the three actions are off, so
// that the chord reaches the control and not their own shortcuts again.
void TFPrincipal::EnviarTeclaEdicion(Qt::Key tecla)
{
    QPointer<QWidget> w = objetivoEdicion_;
    if (!w || enviandoTecla_)
        return;
    // Run from a tool bar that holds the focus: the focus goes back to the
    // control the command acts on, as it does when a menu closes (its button
    // is about to be disabled, and Qt would pass the focus on to the next
    // control, leaving the field).
    if (campoEnPausa_ == w) {
        QWidget* foco = QApplication::focusWidget();
        if (foco && !qobject_cast<QMenuBar*>(foco) && !qobject_cast<QMenu*>(foco) && EsBarraDeOrdenes(foco, this))
            w->setFocus(Qt::OtherFocusReason);
        if (!w)
            return;
    }
    enviandoTecla_ = true;
    const QPointer<TFPrincipal> yo(this);
    for (const char* n : {"EditCut1", "EditCopy1", "EditPaste1"})
        acciones_.value(QString::fromLatin1(n))->setEnabled(false);
    const QString texto(QChar(char16_t(tecla - Qt::Key_A + 1)));
    QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::ControlModifier, texto);
    QApplication::sendEvent(w.data(), &pulsa);
    if (w) {
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::ControlModifier, texto);
        QApplication::sendEvent(w.data(), &suelta);
    }
    if (!yo)
        return;
    enviandoTecla_ = false;
    ActualizarAccionesEdicion();
}

void TFPrincipal::ActualizarAccionesEdicion()
{
    if (enviandoTecla_)
        return;
    bool cortar = false, copiar = false, pegar = false;
    QWidget* w = objetivoEdicion_;
    if (w && w->isEnabled()) {
        if (QLineEdit* e = EditDe(w)) {
            // A password never leaves its field.
            copiar = e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
            cortar = copiar && !e->isReadOnly();
            pegar = !e->isReadOnly() && HayTextoEnPortapapeles();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            copiar = p->textCursor().hasSelection();
            cortar = copiar && !p->isReadOnly();
            pegar = !p->isReadOnly() && p->canPaste();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            copiar = t->textCursor().hasSelection();
            cortar = copiar && !t->isReadOnly();
            pegar = !t->isReadOnly() && t->canPaste();
        }
    }
    acciones_.value(QStringLiteral("EditCut1"))->setEnabled(cortar);
    acciones_.value(QStringLiteral("EditCopy1"))->setEnabled(copiar);
    acciones_.value(QStringLiteral("EditPaste1"))->setEnabled(pegar);
}

namespace {

// The document windows the arrangement commands place: those shown and not
// minimised, the active one last so that it ends on top.
QList<QMdiSubWindow*> VentanasAColocar(QMdiArea* mdi)
{
    QList<QMdiSubWindow*> r;
    for (QMdiSubWindow* v : mdi->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (v->isVisible() && !v->isMinimized())
            r << v;
    return r;
}

} // namespace

namespace {

// The windows in equal bands of the MDI area: one above the other across the
// whole width (horizontal), or side by side across the whole height. The
// active window stays active.
void Mosaico(QMdiArea* mdi, bool horizontal)
{
    QList<QMdiSubWindow*> ventanas = VentanasAColocar(mdi);
    if (ventanas.isEmpty())
        return;
    QMdiSubWindow* activa = mdi->activeSubWindow();
    const QRect area = mdi->viewport()->rect();
    const int n = int(ventanas.size());
    const int largo = horizontal ? area.height() : area.width();
    for (int i = 0; i < n; ++i) {
        const int desde = largo * i / n;
        const int hasta = largo * (i + 1) / n;
        ventanas[i]->showNormal();
        if (horizontal)
            ventanas[i]->setGeometry(0, desde, area.width(), hasta - desde);
        else
            ventanas[i]->setGeometry(desde, 0, hasta - desde, area.height());
    }
    if (activa)
        mdi->setActiveSubWindow(activa);
}

} // namespace

// "Mosaic horitzontal": the windows one above the other, each across the
// whole width of the area.
void TFPrincipal::MosaicoHorizontal() { Mosaico(mdi_, true); }

// "Mosaic vertical": the windows side by side, each across the whole height
// of the area.
void TFPrincipal::MosaicoVertical() { Mosaico(mdi_, false); }

// "Trencada": the windows overlapping down and to the right, one title bar
// apart, each two thirds of the area so that its fields stay usable; the
// active one ends on top.
void TFPrincipal::Cascada()
{
    QList<QMdiSubWindow*> ventanas = VentanasAColocar(mdi_);
    if (ventanas.isEmpty())
        return;
    QMdiSubWindow* activa = mdi_->activeSubWindow();
    const QRect area = mdi_->viewport()->rect();
    const QSize tamano(std::max(1, area.width() * 2 / 3), std::max(1, area.height() * 2 / 3));
    const int paso = std::max(16, ventanas.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, ventanas.first()));
    // After as many steps as fit, the cascade starts again at the corner.
    const int caben = std::max(1, std::min((area.width() - tamano.width()) / paso, (area.height() - tamano.height()) / paso) + 1);
    for (int i = 0; i < ventanas.size(); ++i) {
        const int desplazamiento = (i % caben) * paso;
        ventanas[i]->showNormal();
        ventanas[i]->setGeometry(QRect(QPoint(desplazamiento, desplazamiento), tamano));
        ventanas[i]->raise();
    }
    if (activa)
        mdi_->setActiveSubWindow(activa);
}

void TFPrincipal::ActualizarAccionesVentana()
{
    const bool hay = !mdi_->subWindowList().isEmpty();
    for (const char* n : {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1"})
        acciones_.value(QString::fromLatin1(n))->setEnabled(hay);
}

bool TFPrincipal::event(QEvent* e)
{
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved || e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { ActualizarAccionesVentana(); });
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

bool TFPrincipal::eventFilter(QObject* objeto, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && objeto == objetivoEdicion_)
        return RetenerFoco(objetivoEdicion_, static_cast<QFocusEvent*>(e));
    if (e->type() == QEvent::ToolTip && objeto != this && objeto->property("SinHint").toBool())
        return true;
    return QMainWindow::eventFilter(objeto, e);
}

// The applications manager opens by itself once, on the first activation.
void TFPrincipal::FormActivate()
{
    if (!PrimeraActivacion)
        return;
    PrimeraActivacion = false;
    QTimer::singleShot(0, this, [this] {
        if (QAction* panel = Accion(QStringLiteral("Panel")))
            panel->trigger();
    });
}

void TFPrincipal::CerrarSolicitudes()
{
    const QList<QMdiSubWindow*> ventanas = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Each window says whether it refused; a window that closes after one
    // that refused must not clear that refusal, or the program would end
    // with the refusing window and what it holds.
    bool rechazado = false;
    for (QMdiSubWindow* v : ventanas) {
        CierreRechazado = false;
        const bool cerrada = !v || v->close();
        rechazado = rechazado || CierreRechazado;
        if (cerrada)
            continue;
        // The user went back at a window's save question: the exit ends
        // there, and the windows after it are not asked.
        if (auto* s = qobject_cast<TFSolicitud*>(v->widget()); s && s->CierreVuelto())
            break;
    }
    CierreRechazado = rechazado;
}

void TFPrincipal::FinSesion(QSessionManager& sesion)
{
    if (!sesion.allowsInteraction())
        return;
    bool cerrado = false;
    Protegido([&] { cerrado = CerrarPorFinSesion(); });
    if (!cerrado) {
        sesion.cancel();
        return;
    }
    sesion.release();
}

bool TFPrincipal::CerrarPorFinSesion()
{
    if (QApplication::activeModalWidget())
        return false;
    return !isVisible() || close();
}

bool TFPrincipal::FormCloseQuery()
{
    const bool confirmada = std::exchange(salidaConfirmada_, false);
    if (!confirmada && !Prompter().PreguntarSiNo(QStringLiteral("Desitja sortir?")))
        return false;
    // Only what the windows answer now counts, not a refusal left from a
    // window closed by itself before.
    CierreRechazado = false;
    CerrarSolicitudes();
    const bool rechazado = CierreRechazado;
    CierreRechazado = false;
    return !rechazado;
}

// A long operation is under way: its wait window shows, or an outside
// program is waited for; window messages are dispatched from inside it.
bool TFPrincipal::OperacionEnCurso() const
{
    if (EjecucionEnCurso())
        return true;
    const QList<TFBarraEspera*> esperas = findChildren<TFBarraEspera*>();
    return std::any_of(esperas.begin(), esperas.end(), [](const TFBarraEspera* w) { return w->isVisible(); });
}

// Closed from inside a long operation's wait (the close box, the desktop's
// session end): the windows can't go while the operation still uses them.
// Once the user confirms, the outside program is ended at once and the
// operation gives up; the close itself follows as soon as the operation
// has returned.
void TFPrincipal::CerrarTrasOperacion(QCloseEvent* e)
{
    e->ignore();
    if (EjecucionesInterrumpidas())
        return;
    bool salir = false;
    Protegido([&] { salir = Prompter().PreguntarSiNo(QStringLiteral("Desitja sortir?")); });
    if (!salir)
        return;
    InterrumpirEjecuciones();
    auto* espera = new QTimer(this);
    espera->setInterval(10);
    connect(espera, &QTimer::timeout, this, [this, espera] {
        if (OperacionEnCurso() || QApplication::activeModalWidget())
            return;
        espera->deleteLater();
        ReanudarEjecuciones();
        salidaConfirmada_ = true;
        close();
        salidaConfirmada_ = false;
    });
    espera->start();
}

void TFPrincipal::closeEvent(QCloseEvent* e)
{
    if (OperacionEnCurso() || EjecucionesInterrumpidas()) {
        CerrarTrasOperacion(e);
        return;
    }
    bool cerrar = false;
    Protegido([&] { cerrar = FormCloseQuery(); });
    if (cerrar)
        e->accept();
    else
        e->ignore();
}
