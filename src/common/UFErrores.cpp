/*
 * Shows the list of validation errors as a dockable form whose grid has one visible column. Each
 * row holds the message, a marker and the request name; the control's name is kept as a second
 * cell of the same row. Adding or clearing rows, and resizing the grid, recompute every row's
 * height from its wrapped lines and restripe the colours. A double click reads the request back
 * from the marker and asks the matching request window to go to the control. A yellow hint invites
 * the double click while the mouse is over a filled row. TApartarDeBarras moves the list, when it
 * floats, off the main window's menu bar and tool bars. Printing writes the messages to an HTML
 * file, then prints that file.
 */
#include "UFErrores.h"

#include "UAjusteLineas.h"
#include "UConstantes.h"
#include "UEscrituraAtomica.h"
#include "UGuarda.h"
#include "UPlataforma.h"
#include "UTextoPantalla.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace {

// The marker separates a row's message from its request name. SolicitudDeFila looks for the marker
// of the current IdiomaErrores.
const QString kMarcaCat = QString::fromUtf8("-Sol\u00B7licitud: ");
const QString kMarcaEs = QStringLiteral("-Solicitud: ");
// A row's height is this many pixels per wrapped line: a message of 3 lines gets a 45-pixel row.
constexpr int kAltoLinea = 15;
// The hint stays up for 150 seconds, unless the mouse leaves its row, clicks or scrolls first.
constexpr int kHintMs = 150 * 1000;

// Keeps the floating list off its main window's menu bar and tool bars:
// it stays above the main window, so there it would take the clicks meant
// for them. Once the list has stopped moving (or the main window, or a bar),
// a list that covers one of the bar bands is moved just past it, into the
// window's working area, and made shorter when the screen ends first.
class TApartarDeBarras : public QObject {
public:
    explicit TApartarDeBarras(TFErrores* lista) : QObject(lista), lista_(lista)
    {
        // The helper is a child of the list, so it is deleted with it. The single-shot timer
        // restarts on every watched event, so Apartar runs once, 300 ms after the last move or
        // resize.
        espera_ = new QTimer(this);
        espera_->setSingleShot(true);
        espera_->setInterval(300);
        connect(espera_, &QTimer::timeout, this, &TApartarDeBarras::Apartar);
        lista_->installEventFilter(this);
        Vigilar();
    }

    bool eventFilter(QObject*, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            espera_->start();
            break;
        default:
            break;
        }
        // The filter only watches; every event goes on to its receiver unchanged.
        return false;
    }

private:
    // The main window is the list's parent widget. With any other parent this is null, and Vigilar
    // and Apartar do nothing.
    QMainWindow* Ventana() const { return qobject_cast<QMainWindow*>(lista_->parentWidget()); }

    // Watches the main window and each of its bars (bars added later are
    // found at the next look).
    void Vigilar()
    {
        // vigilados_ keeps guarded pointers, so a bar that is deleted becomes null instead of
        // dangling. The contains check means each widget gets the filter once.
        QMainWindow* v = Ventana();
        if (!v)
            return;
        QList<QWidget*> todos{v};
        if (QWidget* m = v->menuWidget())
            todos << m;
        for (QToolBar* b : v->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            todos << b;
        for (QWidget* w : std::as_const(todos)) {
            if (vigilados_.contains(w))
                continue;
            vigilados_ << w;
            w->installEventFilter(this);
        }
    }

    // The bands of the main window taken by its menu bar and its docked tool
    // bars (global coordinates), each with the side it lies along.
    QList<std::pair<QRect, Qt::ToolBarArea>> Bandas(QMainWindow& v) const
    {
        // Sides are indexed 0 top, 1 bottom, 2 left and 3 right; any other area counts as top.
        // Rectangles of the same side are united, and a side without visible bars stays null and
        // is skipped.
        QRect banda[4];
        const auto anadir = [&](QWidget* w, Qt::ToolBarArea area) {
            if (!w || !w->isVisible())
                return;
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            const int i = area == Qt::BottomToolBarArea ? 1
                : area == Qt::LeftToolBarArea           ? 2
                : area == Qt::RightToolBarArea          ? 3
                                                        : 0;
            banda[i] = banda[i].united(r);
        };
        anadir(v.menuWidget(), Qt::TopToolBarArea);
        // Floating bars are left out: they are windows of their own, not bands of the main window.
        for (QToolBar* b : v.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (!b->isFloating() && !b->isWindow())
                anadir(b, v.toolBarArea(b));
        // A band runs across the whole window, gaps between bars included.
        const QRect ventana = v.frameGeometry();
        QList<std::pair<QRect, Qt::ToolBarArea>> r;
        const Qt::ToolBarArea areas[4] = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                          Qt::RightToolBarArea};
        for (int i = 0; i < 4; ++i) {
            if (banda[i].isNull())
                continue;
            QRect b = banda[i];
            if (i < 2) {
                // Example: a menu bar at global y 100–120 and a top tool bar at 121–150 give one
                // top band from y 100 to 150, stretched across the window's frame from left to
                // right.
                b.setLeft(ventana.left());
                b.setRight(ventana.right());
            } else {
                b.setTop(ventana.top());
                b.setBottom(ventana.bottom());
            }
            r.append({b, areas[i]});
        }
        return r;
    }

    void Apartar()
    {
        Vigilar();
        if (!lista_->isFloating() || !lista_->isWindow() || !lista_->isVisible())
            return;
        // Still being dragged: wait until the button is let go.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            espera_->start();
            return;
        }
        QMainWindow* v = Ventana();
        if (!v || !v->isVisible() || v->isMinimized())
            return;
        const QRect antes = lista_->frameGeometry();
        QRect g = antes;
        const QList<std::pair<QRect, Qt::ToolBarArea>> bandas = Bandas(*v);
        // Moving off one band can push the list into another, for example below the top band and
        // onto a left bar. Each pass applies every band that still overlaps, and at most 4 passes
        // are made.
        for (int vuelta = 0; vuelta < 4; ++vuelta) {
            bool movida = false;
            for (const auto& [banda, lado] : bandas) {
                if (!banda.intersects(g))
                    continue;
                movida = true;
                switch (lado) {
                case Qt::BottomToolBarArea:
                    // Example: a list with its top at y 110, under a top band ending at 150, is
                    // moved to y 151, keeping its height.
                    g.moveBottom(banda.top() - 1);
                    break;
                case Qt::LeftToolBarArea:
                    g.moveLeft(banda.right() + 1);
                    break;
                case Qt::RightToolBarArea:
                    g.moveRight(banda.left() - 1);
                    break;
                default:
                    g.moveTop(banda.bottom() + 1);
                    break;
                }
            }
            if (!movida)
                break;
        }
        // No band overlapped the list, so it is left where it is.
        if (g == antes)
            return;
        // Where the screen ends before the list, the list is made shorter;
        // when even its smallest height does not fit, it is left where it is.
        const QSize marco = antes.size() - lista_->geometry().size();
        if (const QScreen* pantalla = lista_->screen()) {
            const QRect disponible = pantalla->availableGeometry();
            if (g.bottom() > disponible.bottom()) {
                const int alto = disponible.bottom() - g.top() + 1 - marco.height();
                if (alto < lista_->minimumSizeHint().height())
                    return;
                lista_->resize(lista_->width(), alto);
                g.setHeight(alto + marco.height());
            }
        }
        // For a window, move places the top-left corner of its frame, which matches g's frame
        // coordinates.
        lista_->move(g.topLeft());
    }

    TFErrores* lista_;
    QTimer* espera_;
    QList<QPointer<QWidget>> vigilados_;
};

} // namespace

// ---------------------------------------------------------------------------

THintConFont::THintConFont(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The hint lets the mouse through, so hovering over it neither takes the mouse from the grid's
    // viewport nor sends it a Leave event.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f(QStringLiteral("Arial"), 10);
    f.setItalic(true);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(Qt::yellow));
    p.setColor(QPalette::WindowText, QColor(Qt::black));
    setPalette(p);
    setFrameShape(QFrame::Box);
    setMargin(2);
    ocultar_ = new QTimer(this);
    ocultar_->setSingleShot(true);
    // Mostrar restarts the timer, so each new hint gets its full time.
    connect(ocultar_, &QTimer::timeout, this, &QWidget::hide);
}

void THintConFont::Mostrar(const QString& texto, const QPoint& global, int milisegundos)
{
    setText(texto);
    // The label is sized to the text before it is moved, so the box fits the new text.
    adjustSize();
    move(global);
    show();
    raise();
    ocultar_->start(milisegundos);
}

// ---------------------------------------------------------------------------

TFErrores::TFErrores(QWidget* parent) : TDockableForm(QStringLiteral("Errors"), parent)
{
    setObjectName(QStringLiteral("FErrores"));
    // The dock can be closed from its title bar.
    setFeatures(features() | QDockWidget::DockWidgetClosable);
    resize(487, 228);
    // Docked, it spans the main window; floating, it is a window of its own
    // size again.
    SetTamanoFlotante(QSize(487, 228));

    grid_ = new TStringAlignGrid(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->viewport()->setCursor(Qt::PointingHandCursor);
    grid_->viewport()->setMouseTracking(true);
    grid_->RowSelect = true;
    QFont f(QStringLiteral("Courier New"), 8);
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    grid_->setFont(f);
    TModeloRejilla& m = grid_->Modelo();
    // Row 0 always exists. An empty first cell in it means the list holds no errors (see
    // HayErrores).
    m.SetColCount(1);
    m.SetFixedRows(0);
    m.SetFixedCols(0);
    m.SetRowCount(1);
    m.SetDefaultRowHeight(20);
    m.SetColWidths(0, 471);
    m.SetWordWrap(true);
    setWidget(grid_);

    hint_ = new THintConFont(this);

    // The double click runs through Protegido.
    connect(grid_, &TStringAlignGrid::DobleClick, this, [this] { Protegido([this] { gridDblClick(); }); });
    grid_->installEventFilter(this);
    // The grid itself is filtered for resizes; its viewport is filtered for tooltips and mouse
    // events.
    grid_->viewport()->installEventFilter(this);

    new TApartarDeBarras(this);
}

QString TFErrores::MarcaSolicitud() const
{
    // Spanish when IdiomaErrores is "es"; any other value gives Catalan.
    return IdiomaErrores == QLatin1String("es") ? kMarcaEs : kMarcaCat;
}

QString TFErrores::TextoHint() const
{
    return IdiomaErrores == QLatin1String("es") ? QStringLiteral("Haga doble click para ir al error.")
                                                : QStringLiteral("Faci doble click per anar a l'error.");
}

QColor TFErrores::ColorFilaPar()
{
    return QColor(0xFF, 0xFB, 0xF0);
}

QColor TFErrores::ColorFilaImpar()
{
    return QColor(Qt::white);
}

QString TFErrores::RutaInforme()
{
    return UnirRuta(CarpetaPrograma(), QStringLiteral("errores.html"));
}

bool TFErrores::HayErrores() const
{
    return !grid_->Cells(0, 0).isEmpty();
}

void TFErrores::AnadirError(const QString& solicitud, const QString& mensaje, const QObject* control)
{
    AnadirErrorNombre(solicitud, mensaje, control ? control->objectName() : QString());
}

void TFErrores::AnadirErrorNombre(const QString& solicitud, const QString& mensaje, const QString& nombreControl)
{
    TModeloRejilla& m = grid_->Modelo();
    int fila;
    // The first error reuses the single empty row left by the constructor or LimpiarErrores; later
    // ones are appended.
    if (m.RowCount() == 1 && m.Cells(0, 0).isEmpty()) {
        fila = 0;
    } else {
        fila = m.RowCount();
        m.SetRowCount(fila + 1);
    }
    // Example row text: "[Error] " + message + marker + request name; the control's name goes into
    // the second cell.
    m.SetFila(fila, {QStringLiteral("[Error] ") + mensaje + MarcaSolicitud() + solicitud, nombreControl});
    // The row heights and stripes of every row are recomputed, not only the new row's.
    AjustarFilas();
}

void TFErrores::LimpiarErrores()
{
    TModeloRejilla& m = grid_->Modelo();
    // The list goes back to one empty row, with the current row set to 0.
    m.SetRowCount(1);
    m.SetFila(0, {});
    m.SetRow(0);
    hint_->hide();
}

int TFErrores::LineasFila(int fila) const
{
    // Counts the characters that fit in the column, which FormResize keeps 25 pixels narrower than
    // the grid.
    const int caracteres = CaracteresPorAncho(grid_->width() - 25);
    // The lines of what the grid draws of the row (TextoVisible).
    QString texto = TextoVisible(grid_->Cells(0, fila));
    texto.replace(QLatin1Char('\''), QLatin1Char('#'));
    texto.replace(QLatin1Char('"'), QLatin1Char('#'));
    return NumeroLineas(texto, caracteres + 1);
}

void TFErrores::AjustarFilas()
{
    TModeloRejilla& m = grid_->Modelo();
    // Rows alternate: even rows are cream and odd rows are white. A row's height is kAltoLinea
    // times its counted lines.
    for (int f = 0; f < m.RowCount(); ++f) {
        m.SetWordWrapRow(f, true);
        m.SetRowHeights(f, kAltoLinea * LineasFila(f));
        m.SetColorRow(f, f % 2 == 0 ? ColorFilaPar() : ColorFilaImpar());
    }
}

QString TFErrores::SolicitudDeFila(int fila) const
{
    const QString texto = grid_->Cells(0, fila);
    const QString marca = MarcaSolicitud();
    const qsizetype i = texto.indexOf(marca);
    // Everything after the first marker is the request name, so "[Error] m-Solicitud: Alta" gives
    // "Alta". It is empty when the marker is not found.
    return i < 0 ? QString() : texto.mid(i + marca.size());
}

void TFErrores::gridDblClick()
{
    if (!HayErrores())
        return;
    // The row acted on is the grid's current row. The request window is told the control's name
    // from the row's second cell.
    const int fila = grid_->Row();
    const QString solicitud = SolicitudDeFila(fila);
    if (solicitud.isEmpty() || !VentanasSolicitud)
        return;
    const QString control = grid_->Cells(1, fila);
    // The first open window whose request name matches is sent to the control; other matches are
    // not looked at.
    for (IVentanaSolicitud* v : VentanasSolicitud()) {
        if (v && v->NombreSolicitud() == solicitud) {
            v->IrAControlPorNombre(control);
            return;
        }
    }
    // The application's window was closed after the validation: nothing to
    // go to.
}

void TFErrores::FormResize()
{
    // At 300 pixels or less the column keeps its last width, but the row heights are still
    // recomputed for the grid's width.
    if (width() > 300)
        grid_->Modelo().SetColWidths(0, grid_->width() - 25);
    AjustarFilas();
    grid_->viewport()->update();
}

void TFErrores::gridShowHintCell(const QPoint& local, const QPoint& global)
{
    int col = -1, fila = -1;
    // Over no cell, or over the empty row of an empty list, the hint is hidden and no row is
    // remembered.
    if (!grid_->CeldaEn(local, col, fila) || grid_->Cells(0, fila).isEmpty()) {
        hint_->hide();
        filaHint_ = -1;
        return;
    }
    // The row is remembered so that moving the mouse to another row hides the hint.
    filaHint_ = fila;
    hint_->Mostrar(TextoHint(), global + QPoint(10, 20), kHintMs);
}

bool TFErrores::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grid_ && evento->type() == QEvent::Resize) {
        FormResize();
        return false;
    }
    if (objeto == grid_->viewport()) {
        switch (evento->type()) {
        case QEvent::ToolTip: {
            auto* h = static_cast<QHelpEvent*>(evento);
            try {
                gridShowHintCell(h->pos(), h->globalPos());
            } catch (...) {
                hint_->hide();
            }
            // Returning true stops Qt's own tooltip for the viewport. An exception thrown while
            // finding the cell only hides the hint.
            return true;
        }
        case QEvent::MouseMove: {
            if (hint_->isVisible()) {
                int c = -1, f = -1;
                grid_->CeldaEn(static_cast<QMouseEvent*>(evento)->position().toPoint(), c, f);
                if (f != filaHint_)
                    hint_->hide();
            }
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            hint_->hide();
            break;
        default:
            break;
        }
    }
    // Events not taken above go on to the base class's filter.
    return TDockableForm::eventFilter(objeto, evento);
}

void TFErrores::Imprimir1Click()
{
    try {
        // Only the messages: one column, no hidden cells.
        TModeloRejilla copia = grid_->Modelo();
        copia.AlCambiar = nullptr;
        copia.SetColCount(1);
        copia.SetFixedRows(0);
        copia.SetFixedCols(0);
        for (int f = 0; f < copia.RowCount(); ++f)
            copia.SetFila(f, {copia.Cells(0, f)});

        // The report is written to the program's folder first. If the write fails, nothing is
        // printed.
        if (!EscribirFicheroAtomico(RutaInforme(), copia.ExportarHtml(windowTitle()).toUtf8()))
            return;
        ServicioImpresion().ImprimirHtml(RutaInforme());
    } catch (...) {
        // Printing never reports an error.
    }
}
