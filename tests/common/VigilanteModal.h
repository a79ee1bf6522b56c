#pragma once
// A watch over the modal windows and pop-up menus that a test answers from
// inside their own event loops (message boxes answered by a timer, a dialog
// driven by a script). A window nobody answers leaves the test idle until
// its time-out, which names nothing. The watch makes such a row end at once,
// named:
// - once a check of the row has failed (a QVERIFY in a driver returns from
//   the driver only, inside the window's loop), every modal window and
//   pop-up still open is closed, so that the loops unwind and the test
//   function reaches its end;
// - a modal window or pop-up the row neither answers nor holds open itself
//   (the test says which ones are which) fails the row at once, naming it
//   (its class, title and text), and is closed;
// - one the row's drivers answer that stays open, the same one, over many
//   turns of the event loop, in which the drivers had as many chances to
//   answer it, fails the row the same way.
// Turns of the event loop, not seconds: a loaded machine gives the drivers
// as many turns as an idle one.

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

class TVigilanteModal : public QObject {
public:
    // What the row does with a window: nothing (a window the program should
    // not have opened), answers it (a box, a menu), or holds it open itself
    // (the dialog under test).
    enum TTrato { Ajena, Contestada, Propia };
    using Esperada = std::function<TTrato(const QWidget*)>;

    // `vueltas`: how many turns (of at least 50 ms each) a window the
    // drivers answer may stay open.
    explicit TVigilanteModal(Esperada esperada = {}, int vueltas = 200, QObject* parent = nullptr)
        : QObject(parent), esperada_(std::move(esperada)), limite_(vueltas)
    {
        reloj_.setInterval(50);
        QObject::connect(&reloj_, &QTimer::timeout, this, [this] { Vuelta(); });
    }

    // From the start of each row to its end.
    void Iniciar()
    {
        visto_ = nullptr;
        vueltas_ = 0;
        reloj_.start();
    }
    void Parar() { reloj_.stop(); }

    // The window a test is waiting on, as the watch names it.
    static QString Describir(const QWidget* w)
    {
        QString d = QString::fromLatin1(w->metaObject()->className());
        if (!w->windowTitle().isEmpty())
            d += QStringLiteral(" \"%1\"").arg(w->windowTitle());
        if (auto* caja = qobject_cast<const QMessageBox*>(w))
            d += QStringLiteral(": \"%1\"").arg(caja->text());
        return d;
    }

    // Closes every modal window and pop-up still open, the innermost first.
    static void CerrarAbiertas()
    {
        for (int i = 0; i < 100; ++i) {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            if (!w)
                return;
            Cerrar(w);
        }
    }

private:
    static void Cerrar(QWidget* w)
    {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
        // One that refuses to close is hidden: its loop ends with it.
        if (w->isVisible())
            w->hide();
    }

    void Vuelta()
    {
        QWidget* abierta = QApplication::activePopupWidget();
        if (!abierta)
            abierta = QApplication::activeModalWidget();
        if (!abierta) {
            visto_ = nullptr;
            vueltas_ = 0;
            return;
        }
        if (QTest::currentTestFailed()) {
            CerrarAbiertas();
            return;
        }
        const TTrato trato = esperada_ ? esperada_(abierta) : Contestada;
        if (trato == Ajena) {
            Fallar(QStringLiteral("a window the row does not answer opened: %1"), abierta);
            return;
        }
        if (trato == Propia) {
            visto_ = nullptr;
            vueltas_ = 0;
            return;
        }
        if (abierta != visto_) {
            visto_ = abierta;
            vueltas_ = 0;
            return;
        }
        if (++vueltas_ >= limite_)
            Fallar(QStringLiteral("nobody answered %1"), abierta);
    }

    void Fallar(const QString& motivo, const QWidget* abierta)
    {
        QTest::qFail(qPrintable(motivo.arg(Describir(abierta))), __FILE__, __LINE__);
        visto_ = nullptr;
        vueltas_ = 0;
        CerrarAbiertas();
    }

    Esperada esperada_;
    QTimer reloj_;
    QPointer<QWidget> visto_;
    int vueltas_ = 0;
    const int limite_;
};
