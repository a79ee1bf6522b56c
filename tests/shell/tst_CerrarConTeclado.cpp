// A document window closes by the keyboard on the desktop: Ctrl+F4, and the
// desktop's own close key (Ctrl+W), as keys the X server delivers to the
// program (synthetic key events sent through the X server, which the
// program takes as it takes typed ones), in the desktop's key scheme. Run
// on X11 (CTest does), whose scheme has no Ctrl+F4 of its own. With
// changes, the key asks the save question (a real box), and Escape there,
// again a key through the X server, keeps the window and its file as they
// were.

#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UControlesEx.h"
#include "UPrompter.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Presses and releases `tecla` with `estado` (ControlMask...) in the X
// window of `ventana`, through the X server.
bool PulsarEnX(QWidget* ventana, KeySym tecla, unsigned estado)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const Window w = static_cast<Window>(ventana->window()->winId());
    XKeyEvent ev = {};
    ev.display = d;
    ev.window = w;
    ev.root = DefaultRootWindow(d);
    ev.subwindow = None;
    ev.time = CurrentTime;
    ev.x = ev.y = ev.x_root = ev.y_root = 1;
    ev.same_screen = True;
    ev.keycode = XKeysymToKeycode(d, tecla);
    ev.state = estado;
    ev.type = KeyPress;
    bool ok = ev.keycode != 0 && XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&ev)) != 0;
    ev.type = KeyRelease;
    ok = ok && XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&ev)) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return ok;
}

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCerrarConTeclado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cerrar_data();
    void cerrar();

private:
    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TPrompterQt prompter_;
};

void TestCerrarConTeclado::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The desktop's scheme here has no Ctrl+F4 for closing: the program's
    // own binding is what the rows test.
    QVERIFY(!QKeySequence::keyBindings(QKeySequence::Close).contains(QKeySequence(Qt::ControlModifier | Qt::Key_F4)));
    FijarPrompter(&prompter_);
}

void TestCerrarConTeclado::init()
{
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) { p.resize(1000, 700); }));
    TAlmacenSolicitudes::Crear(QStringLiteral("prova"));
}

void TestCerrarConTeclado::cleanup()
{
    CerrarPrincipalPrueba(principal_);
}

void TestCerrarConTeclado::cerrar_data()
{
    QTest::addColumn<QString>("tecla");
    QTest::addColumn<bool>("maximitzada");
    QTest::addColumn<bool>("canvis");
    for (const char* tecla : {"Ctrl+F4", "Ctrl+W"})
        for (bool maximitzada : {true, false})
            for (bool canvis : {false, true})
                QTest::addRow("%s, %s, %s", tecla, maximitzada ? "maximitzada" : "en cascada",
                              canvis ? "amb canvis i Escape" : "sense canvis")
                    << tecla << maximitzada << canvis;
}

void TestCerrarConTeclado::cerrar()
{
    QFETCH(QString, tecla);
    QFETCH(bool, maximitzada);
    QFETCH(bool, canvis);

    TFQTRVCoop* f = AbrirEnPrincipalPrueba(*principal_, QStringLiteral("prova"));
    QVERIFY(f);
    // A saved application: unchanged until the user types.
    f->GuardarSolicitud();
    QPointer<QMdiSubWindow> sub = f->SubVentana();
    if (!maximitzada)
        principal_->Cascada();
    QTRY_COMPARE_WITH_TIMEOUT(sub->isMaximized(), maximitzada, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(principal_->isActiveWindow(), 30000);
    auto* e = f->Control<TPBEditEx>(QStringLiteral("soldni"));
    QVERIFY(e);
    f->IrAControlPorNombre(QStringLiteral("soldni"));
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    if (canvis)
        e->setText(QStringLiteral("12345678Z"));
    const QByteArray antes = LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("prova")));

    // The user leaves the save question by Escape, once it is up.
    QString pregunta;
    QTimer usuario;
    connect(&usuario, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || !caja->isActiveWindow() || !pregunta.isEmpty())
            return;
        pregunta = caja->text();
        QVERIFY(PulsarEnX(caja, XK_Escape, 0));
        // A box the key left up is answered Sí: the row ends, and shows it.
        QTimer::singleShot(10000, caja, [caja] { caja->buttons().constFirst()->click(); });
    });
    usuario.start(20);

    QVERIFY(PulsarEnX(principal_.get(), tecla == "Ctrl+F4" ? XK_F4 : XK_w, ControlMask));
    if (!canvis) {
        QTRY_VERIFY_WITH_TIMEOUT(!sub, 30000);
        QVERIFY(pregunta.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(pregunta, QStringLiteral("Desitja guardar les dades de prova?"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
    usuario.stop();
    QVERIFY(sub && sub->isVisible() && !sub->isMinimized());
    QCOMPARE(e->text(), QStringLiteral("12345678Z"));
    QCOMPARE(LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("prova"))), antes);
}

QTEST_MAIN(TestCerrarConTeclado)
#include "tst_CerrarConTeclado.moc"
