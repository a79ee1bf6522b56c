// The error list taken out of its panel floats above the main window; it is
// kept off the main window's menu bar and tool bars, however it came to
// cover them (moved there, or the main window moved or grown under it), so
// that their clicks reach them. Run on X11 (CTest does), where the window
// system itself says which window a point belongs to.
//
// With ZOVAN_CAPTURAS set to a folder, the screen after each case is saved
// there.

#include "FakePrompter.h"
#include "PrincipalPrueba.h"
#include "UFErrores.h"
#include "UFPrincipal.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

enum Camino { SobreElMenu, SobreLesBarres, FinestraMoguda, FinestraEngrandida };

} // namespace

class TestErroresFlotantes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lejosDeLasBarras_data();
    void lejosDeLasBarras();

private:
    // The menu bar and the visible tool bars docked in the main window, in
    // global coordinates.
    QList<QPair<QString, QRect>> Barras() const;
    QString Tapadas() const;

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFakePrompter prompter_;
};

void TestErroresFlotantes::initTestCase()
{
    FijarPrompter(&prompter_);
}

void TestErroresFlotantes::init()
{
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) {
        p.resize(1000, 700);
        p.move(100, 100);
    }));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::mouseButtons(), Qt::NoButton, 30000);
}

void TestErroresFlotantes::cleanup()
{
    CerrarPrincipalPrueba(principal_);
}

QList<QPair<QString, QRect>> TestErroresFlotantes::Barras() const
{
    QList<QPair<QString, QRect>> r;
    QWidget* menu = principal_->menuWidget();
    if (menu && menu->isVisible())
        r.append({QStringLiteral("menu"), QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size())});
    for (QToolBar* b : principal_->findChildren<QToolBar*>())
        if (b->isVisible() && !b->isWindow())
            r.append({b->objectName(), QRect(b->mapToGlobal(QPoint(0, 0)), b->size())});
    return r;
}

// The bars the floating list covers, by name.
QString TestErroresFlotantes::Tapadas() const
{
    const QRect lista = principal_->ListaErrores()->frameGeometry();
    QStringList r;
    for (const auto& [nombre, zona] : Barras())
        if (zona.intersects(lista))
            r << nombre;
    return r.join(QLatin1Char(' '));
}

void TestErroresFlotantes::lejosDeLasBarras_data()
{
    QTest::addColumn<int>("camino");
    QTest::newRow("moguda sobre el menú") << int(SobreElMenu);
    QTest::newRow("moguda sobre les barres d'eines") << int(SobreLesBarres);
    QTest::newRow("la finestra principal moguda a sota") << int(FinestraMoguda);
    QTest::newRow("la finestra principal engrandida a sota") << int(FinestraEngrandida);
}

void TestErroresFlotantes::lejosDeLasBarras()
{
    QFETCH(int, camino);
    TFErrores* lista = principal_->ListaErrores();
    lista->AnadirError("prova", "un error", nullptr);
    principal_->MostrarListaErrores();
    QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible(), 30000);
    lista->setFloating(true);
    QTRY_VERIFY_WITH_TIMEOUT(lista->isFloating() && lista->isWindow() && lista->isVisible(), 30000);
    QVERIFY(QTest::qWaitForWindowExposed(lista, 30000));

    // Somewhere below the bars first, then brought over them.
    QTRY_COMPARE_WITH_TIMEOUT(principal_->frameGeometry().topLeft(), QPoint(100, 100), 30000);
    const QPoint abajo = principal_->mapToGlobal(QPoint(200, 300));
    lista->move(abajo);
    QTRY_COMPARE_WITH_TIMEOUT(lista->frameGeometry().topLeft(), abajo, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(Tapadas().isEmpty(), 30000);

    const QList<QPair<QString, QRect>> barras = Barras();
    QVERIFY(barras.size() >= 2);
    const QRect menu = barras.first().second;
    QRect eines;
    for (const auto& b : barras)
        if (b.first == QLatin1String("MArchivo"))
            eines = b.second;
    QVERIFY(!eines.isNull());
    switch (camino) {
    case SobreElMenu:
        lista->move(menu.left() + 150, menu.top() + 2);
        break;
    case SobreLesBarres:
        lista->move(eines.left() + 10, eines.top() + 4);
        break;
    case FinestraMoguda: {
        // The main window is moved so that its tool bars come under the list.
        const QPoint p = lista->frameGeometry().topLeft() - (eines.topLeft() - principal_->frameGeometry().topLeft())
            - QPoint(20, 0);
        principal_->move(p);
        QTRY_COMPARE_WITH_TIMEOUT(principal_->frameGeometry().topLeft(), p, 30000);
        break;
    }
    case FinestraEngrandida:
        // The list rests above the window; the window grows upwards to it.
        principal_->move(principal_->x(), 400);
        QTRY_COMPARE_WITH_TIMEOUT(principal_->frameGeometry().top(), 400, 30000);
        lista->move(principal_->frameGeometry().left() + 200, 20);
        QTRY_VERIFY_WITH_TIMEOUT(lista->frameGeometry().top() == 20, 30000);
        principal_->setGeometry(principal_->geometry().adjusted(0, -principal_->frameGeometry().top(), 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(principal_->frameGeometry().top(), 0, 30000);
        break;
    }
    // The list has left where it rested before (moved there, or away).
    if (camino == SobreElMenu || camino == SobreLesBarres)
        QTRY_VERIFY_WITH_TIMEOUT(lista->frameGeometry().topLeft() != abajo, 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(Tapadas().isEmpty() && lista->pos() != QPoint(), qPrintable(Tapadas()), 30000);
    // It stays afloat, and the bars get their clicks: the window system
    // finds each bar's first button there.
    QVERIFY(lista->isFloating() && lista->isVisible());
    for (QToolBar* b : principal_->findChildren<QToolBar*>()) {
        if (!b->isVisible() || b->actions().isEmpty())
            continue;
        QWidget* boton = b->widgetForAction(b->actions().first());
        const QPoint centro = boton->mapToGlobal(boton->rect().center());
        QWidget* alli = QApplication::widgetAt(centro);
        QVERIFY2(alli && (alli == boton || boton->isAncestorOf(alli)), qPrintable(b->objectName()));
    }
    QWidget* menuBarra = principal_->menuWidget();
    QWidget* alli = QApplication::widgetAt(menuBarra->mapToGlobal(QPoint(20, menuBarra->height() / 2)));
    QVERIFY(alli == menuBarra);

    const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
    if (!capturas.isEmpty()) {
        QDir().mkpath(capturas);
        const char* nombres[] = {"sobre_el_menu", "sobre_les_barres", "finestra_moguda", "finestra_engrandida"};
        principal_->screen()->grabWindow(0).save(
            QStringLiteral("%1/33-6_llista_errors_%2.png").arg(capturas, QLatin1String(nombres[camino])));
    }
}

QTEST_MAIN(TestErroresFlotantes)
#include "tst_ErroresFlotantes.moc"
