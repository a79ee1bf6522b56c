/*
 * Shows the program's message boxes with Catalan captions and buttons, and keeps the prompter
 * every message goes through. Mensaje builds a TCajaMensaje, adds the requested buttons in a fixed
 * order, picks the default and what Escape does, runs the box modally and maps the pressed button
 * back to a Boton, with a fallback answer when none was pressed. Prompter and FijarPrompter share
 * one static pointer that starts at a built-in TPrompterQt.
 */
#include "UPrompter.h"
#include "UMarcoDialogo.h"

#include "UTextoPantalla.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box that, when asked, goes back on Escape and on being closed
// (its close button, the window system's close) without pressing any of
// its buttons, where a plain box would press its No.
class TCajaMensaje : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Set by Mensaje only when closing should press no button; false keeps QMessageBox's own
    // Escape and close handling.
    bool escapeVuelve = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // reject() ends exec with no clicked button, which Mensaje then answers as Cancelar.
        if (escapeVuelve && e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (escapeVuelve) {
            // Going straight to QDialog skips QMessageBox's handler, which would pick a button for
            // the close.
            QDialog::closeEvent(e);
            return;
        }
        QMessageBox::closeEvent(e);
    }
};

} // namespace

QString TPrompter::Titulo(Tipo tipo)
{
    switch (tipo) {
    case Informacion: return QString::fromUtf8("Informació");
    case Aviso: return QStringLiteral("Avis");
    case Confirmacion: return QString::fromUtf8("Confirmació");
    case Error: return QStringLiteral("Error");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString TPrompter::TextoBoton(Boton boton)
{
    switch (boton) {
    case Aceptar: return QStringLiteral("Accepta");
    case Si: return QString::fromUtf8("&Sí");
    case No: return QStringLiteral("&No");
    case Cancelar: return QString::fromUtf8("Cancel·la");
    case Ninguno:
    case EscapeVuelve: break;
    }
    return QString();
}

TPrompter::Boton TPrompterQt::Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto)
{
    TCajaMensaje caja(QApplication::activeWindow());
    PrepararDialogo(&caja);
    caja.setWindowTitle(Titulo(tipo));
    // Names of files and applications come from outside: shown as they are,
    // never read as markup, and cut to what a box can show.
    caja.setTextFormat(Qt::PlainText);
    caja.setText(TextoVisibleEnLineas(texto));
    switch (tipo) {
    case Informacion: caja.setIcon(QMessageBox::Information); break;
    case Aviso: caja.setIcon(QMessageBox::Warning); break;
    case Confirmacion: caja.setIcon(QMessageBox::Question); break;
    case Error: caja.setIcon(QMessageBox::Critical); break;
    }
    // A box offering no real button (Ninguno or only EscapeVuelve) gets Aceptar, so it always has
    // a button to press.
    if (!(botones & (Aceptar | Si | No | Cancelar)))
        botones |= Aceptar;
    QAbstractButton* porBoton[4] = {};
    // The three arrays run in parallel, indexes 0 to 3 being Si, No, Aceptar, Cancelar; so
    // porBoton[1] is No and porBoton[3] is Cancelar below, and buttons are added in this order.
    const Boton orden[4] = {Si, No, Aceptar, Cancelar};
    const QMessageBox::ButtonRole papel[4] = {QMessageBox::YesRole, QMessageBox::NoRole,
                                              QMessageBox::AcceptRole, QMessageBox::RejectRole};
    for (int i = 0; i < 4; ++i)
        if (botones.testFlag(orden[i]))
            porBoton[i] = caja.addButton(TextoBoton(orden[i]), papel[i]);
    // A default that was not offered is ignored, leaving the box's usual one.
    for (int i = 0; i < 4; ++i)
        if (orden[i] == defecto && porBoton[i])
            caja.setDefaultButton(qobject_cast<QPushButton*>(porBoton[i]));
    // Escape goes to Cancelar when offered; else, with EscapeVuelve, the flag makes Escape and
    // closing reject with no button; else to No. For Si|No|EscapeVuelve: vuelve is true and only
    // the flag is set.
    const bool vuelve = botones.testFlag(Cancelar) || botones.testFlag(EscapeVuelve);
    if (botones.testFlag(Cancelar))
        caja.setEscapeButton(porBoton[3]);
    else if (vuelve)
        caja.escapeVuelve = true;
    else if (botones.testFlag(No))
        caja.setEscapeButton(porBoton[1]);
    caja.exec();
    for (int i = 0; i < 4; ++i)
        if (porBoton[i] && caja.clickedButton() == porBoton[i])
            return orden[i];
    // No button was pressed. Si|No|EscapeVuelve closed by Escape answers Cancelar; Si|No answers
    // No; Aceptar alone answers Aceptar.
    return vuelve ? Cancelar : (botones.testFlag(No) ? No : Aceptar);
}

namespace {
// Function-local statics are built on first call, so the default prompter exists before any
// message, whatever the order of static initialisation.
TPrompter*& PrompterActual()
{
    static TPrompterQt predeterminado;
    static TPrompter* actual = &predeterminado;
    return actual;
}
} // namespace

TPrompter& Prompter() { return *PrompterActual(); }

void FijarPrompter(TPrompter* prompter)
{
    // Passing null falls back to this TPrompterQt, a separate instance from the one PrompterActual
    // starts with; both behave alike.
    static TPrompterQt predeterminado;
    PrompterActual() = prompter ? prompter : &predeterminado;
}
