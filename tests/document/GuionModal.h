#pragma once
// A modal runner for tests: each dialog the program shows is recorded, shown
// offscreen as the active window and handed to the next script, which
// types and clicks in it. A dialog the script leaves open is closed as by
// its close box. Help windows are recorded and closed at once.

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UFAyuda00.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QtTest>
#include <functional>

class TGuionModal : public TEjecutorModal {
public:
    using Guion = std::function<void(QDialog&)>;
    QList<Guion> guiones;
    // The class of every window shown, in order, and the window titles.
    QStringList clases;
    QStringList titulos;
    QStringList ayudas; // the help windows' titles

    int Ejecutar(QDialog& d) override
    {
        if (qobject_cast<TFAyuda00*>(&d)) {
            ayudas << d.windowTitle();
            return QDialog::Accepted;
        }
        clases << QString::fromLatin1(d.metaObject()->className());
        titulos << d.windowTitle();
        d.show();
        QApplication::setActiveWindow(&d);
        if (!guiones.isEmpty())
            guiones.takeFirst()(d);
        if (d.isVisible())
            d.close();
        return d.result();
    }
};

// Types into a field as the user does: the field takes the focus, then each
// character is a key press.
inline void Teclear(QWidget* campo, const QString& texto)
{
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(campo, texto);
}

// Leaves the field with the Tab key.
inline void Tabular(QWidget* campo)
{
    QTest::keyClick(campo, Qt::Key_Tab);
}

// Types into a field and leaves it.
inline void Rellenar(QWidget* campo, const QString& texto)
{
    Teclear(campo, texto);
    Tabular(campo);
}
