#include "UPrompter.h"

#include "UTextoPantalla.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString TPrompter::Titulo(Tipo tipo)
{
    switch (tipo) {
    case Informacion: return QString::fromUtf8("Informació");
    case Aviso: return QStringLiteral("Avis");
    case Confirmacion: return QString::fromUtf8("Confirmació");
    case Error: return QStringLiteral("Error");
    }
    return QString();
}

QString TPrompter::TextoBoton(Boton boton)
{
    switch (boton) {
    case Aceptar: return QStringLiteral("Accepta");
    case Si: return QString::fromUtf8("&Sí");
    case No: return QStringLiteral("&No");
    case Cancelar: return QString::fromUtf8("Cancel·la");
    case Ninguno: break;
    }
    return QString();
}

TPrompter::Boton TPrompterQt::Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto)
{
    QMessageBox caja(QApplication::activeWindow());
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
    if (botones == Ninguno)
        botones = Aceptar;
    QAbstractButton* porBoton[4] = {};
    const Boton orden[4] = {Si, No, Aceptar, Cancelar};
    const QMessageBox::ButtonRole papel[4] = {QMessageBox::YesRole, QMessageBox::NoRole,
                                              QMessageBox::AcceptRole, QMessageBox::RejectRole};
    for (int i = 0; i < 4; ++i)
        if (botones.testFlag(orden[i]))
            porBoton[i] = caja.addButton(TextoBoton(orden[i]), papel[i]);
    for (int i = 0; i < 4; ++i)
        if (orden[i] == defecto && porBoton[i])
            caja.setDefaultButton(qobject_cast<QPushButton*>(porBoton[i]));
    if (botones.testFlag(Cancelar))
        caja.setEscapeButton(porBoton[3]);
    else if (botones.testFlag(No))
        caja.setEscapeButton(porBoton[1]);
    caja.exec();
    for (int i = 0; i < 4; ++i)
        if (porBoton[i] && caja.clickedButton() == porBoton[i])
            return orden[i];
    return botones.testFlag(Cancelar) ? Cancelar : (botones.testFlag(No) ? No : Aceptar);
}

namespace {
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
    static TPrompterQt predeterminado;
    PrompterActual() = prompter ? prompter : &predeterminado;
}
