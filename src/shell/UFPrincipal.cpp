#include "UFPrincipal.h"

#include "DockPanel.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UControlesEx.h"
#include "UGraphicHint.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>

namespace {
TFPrincipal* instancia = nullptr;

// The edit actions have no standard picture in Qt: cut and copy are drawn
// from their symbols, paste as a clipboard.
QIcon IconoEdicion(const char* accion)
{
    QPixmap p(44, 44);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    if (qstrcmp(accion, "paste") == 0) {
        pintor.setPen(QPen(QColor(0x6b, 0x4a, 0x2b), 2));
        pintor.setBrush(QColor(0xb9, 0x8a, 0x55));
        pintor.drawRoundedRect(QRectF(8, 6, 28, 34), 3, 3);
        pintor.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
        pintor.setBrush(Qt::white);
        pintor.drawRect(QRectF(13, 13, 18, 22));
        pintor.setBrush(QColor(0x90, 0x90, 0x90));
        pintor.drawRoundedRect(QRectF(15, 2, 14, 8), 2, 2);
        pintor.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
        for (int y = 19; y <= 29; y += 5)
            pintor.drawLine(QPointF(16, y), QPointF(28, y));
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(34);
        pintor.setFont(f);
        pintor.setPen(QColor(0x30, 0x30, 0x30));
        pintor.drawText(QRect(0, 0, 44, 44), Qt::AlignCenter,
                        qstrcmp(accion, "cut") == 0 ? QString::fromUtf8("\u2702") : QString::fromUtf8("\u2750"));
    }
    pintor.end();
    return QIcon(p);
}
}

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
        barraEstado->addWidget(panelesBarra_[i], i == 2 ? 1 : 0);
    }
    setStatusBar(barraEstado);

    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { ActualizarAccionesVentana(); });
    ActualizarAccionesVentana();

    FormCreate(enganches);
}

TFPrincipal::~TFPrincipal()
{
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
    QStyle* s = style();
    auto icono = [s](QStyle::StandardPixmap p) { return s->standardIcon(p); };

    NuevaAccion("Nueva", "Nova")->setIcon(icono(QStyle::SP_FileIcon));
    NuevaAccion("Panel", "Panell de control")->setIcon(icono(QStyle::SP_FileDialogListView));
    NuevaAccion("Guardar", "Desa")->setIcon(icono(QStyle::SP_DialogSaveButton));
    NuevaAccion("Salir", "Surt")->setIcon(icono(QStyle::SP_DialogCloseButton));

    // The edit actions pass the command to the focused edit control.
    auto editar = [this](const char* nombre, const QString& caption, QKeySequence::StandardKey tecla,
                         const char* metodo, QStyle::StandardPixmap p) {
        QAction* a = NuevaAccion(QString::fromLatin1(nombre), caption);
        a->setShortcut(QKeySequence(tecla));
        a->setShortcutContext(Qt::ApplicationShortcut);
        Q_UNUSED(p);
        a->setIcon(IconoEdicion(metodo));
        FijarManejador(QString::fromLatin1(nombre), [metodo] {
            if (QWidget* w = QApplication::focusWidget())
                QMetaObject::invokeMethod(w, metodo);
        });
    };
    editar("EditCut1", "Retallar", QKeySequence::Cut, "cut", QStyle::SP_DialogDiscardButton);
    editar("EditCopy1", "Copiar", QKeySequence::Copy, "copy", QStyle::SP_FileDialogContentsView);
    editar("EditPaste1", "Enganxar", QKeySequence::Paste, "paste", QStyle::SP_DialogApplyButton);

    NuevaAccion("Borrador", "Generar esborrany")->setIcon(icono(QStyle::SP_FileDialogDetailedView));
    NuevaAccion("Validar", "Validar document")->setIcon(icono(QStyle::SP_DialogApplyButton));
    NuevaAccion("Imprimir", QString::fromUtf8("Validar i generar annex sol·licitud"))->setIcon(icono(QStyle::SP_DialogOkButton));
    QAction* editarAccion = NuevaAccion("Editar", "Editar", QStringLiteral(""));
    editarAccion->setIcon(icono(QStyle::SP_FileDialogNewFolder));
    NuevaAccion("Action1", "Imprimir Errors")->setIcon(icono(QStyle::SP_MessageBoxWarning));
    QAction* contenidos = NuevaAccion("Contenidos", QString::fromUtf8("Ajuda per complimentar la sol·licitud"));
    contenidos->setVisible(false);
    NuevaAccion("Funcajuda", QString::fromUtf8("Funcionamet de l'aplicació"));
    NuevaAccion("Web", "Web d'KALDE", QStringLiteral(""));
    QAction* config = NuevaAccion("ConfigCentral", QString::fromUtf8("Confi&guració"), QString::fromUtf8("Configuració"));
    config->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    config->setIcon(icono(QStyle::SP_ComputerIcon));
    NuevaAccion("Acercade", QString::fromUtf8("Quant a l'aplicació ..."));

    NuevaAccion("WindowCascade1", "Trencada")->setIcon(icono(QStyle::SP_TitleBarNormalButton));
    NuevaAccion("WindowTileHorizontal1", "Mosaic horitzontal")->setIcon(icono(QStyle::SP_ToolBarHorizontalExtensionButton));
    NuevaAccion("WindowTileVertical1", "Mosaic vertical")->setIcon(icono(QStyle::SP_ToolBarVerticalExtensionButton));
    FijarManejador("WindowCascade1", [this] { mdi_->cascadeSubWindows(); });
    FijarManejador("WindowTileHorizontal1", [this] { mdi_->tileSubWindows(); });
    FijarManejador("WindowTileVertical1", [this] { mdi_->tileSubWindows(); });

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

void TFPrincipal::HabilitarEditar(bool habilitar)
{
    if (QAction* a = Accion(QStringLiteral("Editar")))
        a->setEnabled(habilitar);
}

void TFPrincipal::MostrarListaErrores()
{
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
    if (e->type() == QEvent::ToolTip && objeto != this)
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
    for (QMdiSubWindow* v : ventanas) {
        if (v)
            v->close();
    }
}

bool TFPrincipal::FormCloseQuery()
{
    if (!Prompter().PreguntarSiNo(QStringLiteral("Desitja sortir?")))
        return false;
    CerrarSolicitudes();
    const bool rechazado = CierreRechazado;
    CierreRechazado = false;
    return !rechazado;
}

void TFPrincipal::closeEvent(QCloseEvent* e)
{
    bool cerrar = false;
    Protegido([&] { cerrar = FormCloseQuery(); });
    if (cerrar)
        e->accept();
    else
        e->ignore();
}
