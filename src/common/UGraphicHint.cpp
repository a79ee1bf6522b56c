/*
 * Shows hints in a frameless, always-on-top window and sends every widget's tool tip to one shared
 * instance of it. InstalarHintGrafico creates, once, an application-wide event filter owned by the
 * application object. The filter catches each ToolTip event, sizes the window from the text,
 * places it 20 pixels below the cursor and starts a single-shot timer. Leaving that widget, a
 * click, a key, the wheel or a window deactivation hides the window sooner.
 */
#include "UGraphicHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

TGraphicHintWindow::TGraphicHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("GraphicHintWindow"));
    // The hint never takes focus and lets the mouse through, so the widget under the cursor keeps
    // getting its events, including the Leave that hides the hint.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Arial"), 8);
    f.setBold(true);
    setFont(f);
}

QRect TGraphicHintWindow::CalcularRectHint(const QString& texto) const
{
    const QFontMetrics fm(font());
    // A width of 100000 keeps lines from wrapping, so only the text's own line breaks split it.
    QRect r = fm.boundingRect(QRect(0, 0, 100000, 0), Qt::AlignLeft | Qt::TextExpandTabs, texto);
    r.moveTopLeft(QPoint(0, 0));
    r.setWidth(r.width() + 6);
    r.setHeight(r.height() + 2);
    return r;
}

QRect TGraphicHintWindow::AjustarAlEscritorio(QRect r, const QRect& escritorio)
{
    if (r.bottom() > escritorio.bottom())
        r.moveBottom(escritorio.bottom());
    if (r.right() > escritorio.right())
        r.moveRight(escritorio.right());
    // Left and top are checked last, so a hint larger than the desktop ends pinned at the top
    // left. For example, on a desktop 1920 wide, a hint 2000 wide first has its right edge moved
    // to 1919 (left becomes -81), then its left edge moved to 0.
    if (r.left() < escritorio.left())
        r.moveLeft(escritorio.left());
    if (r.top() < escritorio.top())
        r.moveTop(escritorio.top());
    return r;
}

void TGraphicHintWindow::ActivarHint(const QRect& rect, const QString& texto)
{
    texto_ = texto;
    QRect r = rect.adjusted(0, 0, 20, 14);
    // The screen is taken from the top left corner. With no screen there, the primary one is used;
    // with none at all, the rectangle is not clamped.
    QScreen* pantalla = QGuiApplication::screenAt(rect.topLeft());
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (pantalla)
        r = AjustarAlEscritorio(r, pantalla->availableGeometry());
    setGeometry(r);
    show();
    raise();
    repaint();
}

void TGraphicHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const QColor cara = palette().color(QPalette::Active, QPalette::Button);
    const QRect banda(0, 0, AnchoBanda, r.height());
    p.fillRect(banda, cara);
    p.setPen(cara);
    p.drawRect(banda.adjusted(0, 0, -1, -1));
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    const QString texto = QLatin1Char(' ') + texto_;
    const QRect caja = fm.boundingRect(QRect(0, 0, 100000, 0), Qt::AlignLeft | Qt::TextExpandTabs, texto);
    // The text is centred vertically: a 28-pixel window and a 13-pixel box give y = 14 - 6 = 8.
    const int y = r.height() / 2 - caja.height() / 2;
    p.drawText(QRect(XTexto, y, r.width() - XTexto, caja.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
               texto);
}

// ---------------------------------------------------------------------------

namespace {

class TFiltroHints : public QObject {
public:
    // Its parent is the application, so the filter dies with it. The window has no parent and is
    // deleted in the destructor.
    TFiltroHints(int ocultarMs) : QObject(qApp), ocultarMs_(ocultarMs)
    {
        ventana_ = new TGraphicHintWindow;
        ocultar_ = new QTimer(this);
        ocultar_->setSingleShot(true);
        connect(ocultar_, &QTimer::timeout, this, &TFiltroHints::Ocultar);
    }
    ~TFiltroHints() override { delete ventana_; }

    TGraphicHintWindow* Ventana() const { return ventana_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::ToolTip: {
            auto* w = qobject_cast<QWidget*>(objeto);
            // A widget marked "SinHint" shows none (a button whose action has
            // no hint; Qt would fall back on the action's caption).
            if (w && w->property("SinHint").toBool())
                return true;
            if (!w || w->toolTip().isEmpty())
                return false;  // the widget's own hint, or its parent's
            auto* h = static_cast<QHelpEvent*>(evento);
            QRect r = ventana_->CalcularRectHint(w->toolTip());
            r.moveTopLeft(h->globalPos() + QPoint(0, 20));
            QToolTip::hideText();
            ventana_->ActivarHint(r, w->toolTip());
            // A QPointer, so a destroyed source becomes null and no later Leave can match it.
            origen_ = w;
            ocultar_->start(ocultarMs_);
            return true;
        }
        case QEvent::Leave:
            if (objeto == origen_)
                Ocultar();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            if (ventana_->isVisible())
                Ocultar();
            break;
        default:
            break;
        }
        // Mouse, key and leave events are never consumed; they still reach their widgets.
        return false;
    }

private:
    void Ocultar()
    {
        ocultar_->stop();
        ventana_->hide();
        origen_ = nullptr;
    }
    int ocultarMs_;
    TGraphicHintWindow* ventana_;
    QTimer* ocultar_;
    QPointer<QWidget> origen_;
};

TFiltroHints* filtro = nullptr;

} // namespace

void InstalarHintGrafico(int ocultarMs)
{
    if (filtro || !qApp)
        return;
    filtro = new TFiltroHints(ocultarMs);
    // Resetting the pointer when the filter is destroyed makes HintGrafico return null and lets a
    // later call install the filter again.
    QObject::connect(filtro, &QObject::destroyed, [] { filtro = nullptr; });
    qApp->installEventFilter(filtro);
}

TGraphicHintWindow* HintGrafico()
{
    return filtro ? filtro->Ventana() : nullptr;
}
