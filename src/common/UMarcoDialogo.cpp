/*
 * Builds the window flags for the program's dialogs and attaches to each prepared dialog a filter
 * that brings it back when minimised. PrepararDialogo sets the flags, then creates a
 * TVueltaDeMinimizado once per dialog; the dialog owns it. The filter watches for a minimised
 * state change and, on the next turn of the event loop, restores the windows the dialog belongs
 * to, nearest first, and then the dialog, raising and activating it.
 */
#include "UMarcoDialogo.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

// Puts a minimised dialog back, with the window it belongs to.
class TVueltaDeMinimizado : public QObject {
public:
    explicit TVueltaDeMinimizado(QWidget* dialogo) : QObject(dialogo), dialogo_(dialogo)
    {
        dialogo->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // pendiente_ stops further state changes that arrive before the queued restore from
        // queuing a second one.
        if (o == dialogo_ && e->type() == QEvent::WindowStateChange && dialogo_->isMinimized() && !pendiente_) {
            // Once the window system has finished minimising.
            pendiente_ = true;
            QTimer::singleShot(0, this, [this] { Restaurar(); });
        }
        // Returning false lets the dialog still receive every event, this one included.
        return false;
    }

private:
    static void Normal(QWidget* w)
    {
        if (w && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }

    void Restaurar()
    {
        pendiente_ = false;
        // The QPointer is null if the dialog was destroyed before the timer fired; a dialog hidden
        // meanwhile is left alone.
        if (!dialogo_ || !dialogo_->isVisible())
            return;
        // The window it belongs to first, so that the dialog stays above it.
        for (QWidget* p = dialogo_->parentWidget(); p; p = p->parentWidget()) {
            QWidget* ventana = p->window();
            Normal(ventana);
            // Moving p to the top-level window makes the next step go to that window's parent, so
            // each window in the chain is restored once rather than each widget inside it.
            p = ventana;
        }
        Normal(dialogo_);
        dialogo_->raise();
        dialogo_->activateWindow();
    }

    QPointer<QWidget> dialogo_;
    bool pendiente_ = false;
};

} // namespace

Qt::WindowFlags MarcoDialogo(bool cierre)
{
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (cierre)
        f |= Qt::WindowCloseButtonHint;
    return f;
}

void PrepararDialogo(QWidget* dialogo, bool cierre)
{
    if (!dialogo)
        return;
    const Qt::WindowFlags antes = dialogo->windowFlags();
    // Of the old flags only the fixed-size hint survives; every other hint comes from the frame.
    Qt::WindowFlags f = MarcoDialogo(cierre) | (antes & Qt::MSWindowsFixedSizeDialogHint);
    // A dialog whose type is plain Qt::Window keeps that type instead of becoming Qt::Dialog.
    if ((antes & Qt::WindowType_Mask) == Qt::Window)
        f = (f & ~Qt::WindowType_Mask) | Qt::Window;
    if (f != antes)
        dialogo->setWindowFlags(f);
    static const char* const marca = "zovanVueltaDeMinimizado";
    // The property marks a dialog that already has its filter, so preparing it twice installs only
    // one.
    if (!dialogo->property(marca).toBool()) {
        dialogo->setProperty(marca, true);
        new TVueltaDeMinimizado(dialogo);
    }
}
