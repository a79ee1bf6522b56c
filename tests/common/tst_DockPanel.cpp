// The docking framework: the bottom panel's size rules and tabbed hosts.

#include "DockPanel.h"

#include <QLabel>
#include <QMainWindow>
#include <QTextEdit>
#include <QtTest>

namespace {

struct TVentana {
    QMainWindow ventana;
    TDockPanel* panel;
    int cambios = 0;
    TVentana()
    {
        ventana.setCentralWidget(new QTextEdit);
        ventana.resize(900, 700);
        panel = new TDockPanel(&ventana, Qt::BottomDockWidgetArea, "DockPanel3");
        TDockHandler::GetDockHandler(&ventana)->OnLayoutChanged = [this] { ++cambios; };
        ventana.show();
    }
    ~TVentana() { TDockHandler::GetDockHandler()->OnLayoutChanged = nullptr; }
};

TDockableForm* Forma(const QString& nombre)
{
    auto* f = new TDockableForm(nombre);
    f->setObjectName(nombre);
    f->setWidget(new QLabel(nombre));
    return f;
}

// Shows a form docked the way the program shows the error list.
void MostrarDocked(TDockPanel* panel, TDockableForm* f)
{
    panel->ManualDock(f);
    f->ShowDockable(true);
    TDockHandler::GetDockHandler()->RefreshLayout();
}

} // namespace

class TestDockPanel : public QObject {
    Q_OBJECT
private slots:
    void reglasDeTamano();
    void dosFormasEnPestanas();
    void rectanguloCentral_data();
    void rectanguloCentral();
    void actualizacionBloqueada();
    void anchoPestana_data();
    void anchoPestana();
};

// One sequence through the size rules of a bottom panel.
void TestDockPanel::reglasDeTamano()
{
    TVentana v;
    TDockableForm* f = Forma("FErrores");
    QCOMPARE(v.panel->Size(), 0);
    QVERIFY(!v.panel->TieneSplitter());

    // First docking: the remembered 200, a splitter, and the layout event.
    v.cambios = 0;
    MostrarDocked(v.panel, f);
    QCOMPARE(v.panel->Size(), 200);
    QVERIFY(v.panel->TieneSplitter());
    QVERIFY(v.cambios > 0);
    QVERIFY(f->DockableVisible());
    QTRY_COMPARE_WITH_TIMEOUT(f->height(), 200, 30000);

    // The user drags the splitter too low: back to the minimum.
    v.panel->SplitterArrastrado(30);
    QCOMPARE(v.panel->Size(), 50);
    v.panel->SplitterArrastrado(150);
    QCOMPARE(v.panel->Size(), 150);

    // Re-docking while shown keeps the current size.
    MostrarDocked(v.panel, f);
    QCOMPARE(v.panel->Size(), 150);

    // Floating the only form: the panel remembers, collapses and loses its
    // splitter; docking it back restores the remembered size.
    v.panel->ManualFloat(f);
    QCOMPARE(v.panel->iWidth, 150);
    QCOMPARE(v.panel->Size(), 0);
    QVERIFY(!v.panel->TieneSplitter());
    QVERIFY(f->isFloating());
    MostrarDocked(v.panel, f);
    QCOMPARE(v.panel->Size(), 150);
    QVERIFY(v.panel->TieneSplitter());

    // Hiding the only form collapses the panel; docking it again brings it
    // back at the size it had, not at the minimum.
    QTRY_COMPARE_WITH_TIMEOUT(f->height(), 150, 30000);
    f->ShowDockable(false);
    QCOMPARE(v.panel->Size(), 0);
    QVERIFY(!v.panel->TieneSplitter());
    QVERIFY(!f->DockableVisible());
    MostrarDocked(v.panel, f);
    QCOMPARE(v.panel->Size(), 150);
    QVERIFY(f->DockableVisible());
}

// Two forms dropped onto each other share one tabbed host; a form on the
// inactive tab still counts as visible; dragging one out dissolves the host.
void TestDockPanel::dosFormasEnPestanas()
{
    TVentana v;
    TDockableForm* a = Forma("A");
    TDockableForm* b = Forma("B");
    MostrarDocked(v.panel, a);
    v.panel->DockComoPestana(b, a);
    b->ShowDockable(true);
    QVERIFY(a->Host());
    QCOMPARE(a->Host(), b->Host());
    QCOMPARE(TDockHandler::GetDockHandler()->Hosts().size(), 1);
    QVERIFY(v.ventana.tabifiedDockWidgets(a).contains(b));
    QTRY_VERIFY_WITH_TIMEOUT(a->DockableVisible(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(b->DockableVisible(), 30000);
    QCOMPARE(v.panel->DockClients().size(), 2);
    QVERIFY(v.panel->Size() >= 50);

    QPointer<TPageControlHost> host = a->Host();
    v.panel->ManualFloat(b);
    QTRY_VERIFY_WITH_TIMEOUT(host.isNull(), 30000);
    QVERIFY(!a->Host());
    QVERIFY(TDockHandler::GetDockHandler()->Hosts().isEmpty());
    QVERIFY(a->DockableVisible());
    QCOMPARE(v.panel->DockClients(), QList<TDockableForm*>{a});
}

void TestDockPanel::rectanguloCentral_data()
{
    QTest::addColumn<QRect>("limites");
    QTest::addColumn<QPoint>("puntero");
    QTest::addColumn<bool>("comoPestana");
    const QRect r(0, 0, 100, 50); // fifths: 20 across, 10 down
    QTest::newRow("centro") << r << QPoint(50, 25) << true;
    QTest::newRow("justo dentro") << r << QPoint(20, 10) << true;
    QTest::newRow("borde izquierdo") << r << QPoint(19, 25) << false;
    QTest::newRow("borde superior") << r << QPoint(50, 9) << false;
    QTest::newRow("borde derecho") << r << QPoint(81, 25) << false;
    QTest::newRow("borde inferior") << r << QPoint(50, 41) << false;
    QTest::newRow("quintos truncados") << QRect(10, 10, 14, 14) << QPoint(12, 12) << true;
}

void TestDockPanel::rectanguloCentral()
{
    QFETCH(QRect, limites);
    QFETCH(QPoint, puntero);
    QFETCH(bool, comoPestana);
    QCOMPARE(TDockPanel::EsDropComoPestana(limites, puntero), comoPestana);
}

// While updates are locked no refresh runs; the last EndUpdate runs one.
void TestDockPanel::actualizacionBloqueada()
{
    TVentana v;
    TDockHandler* h = TDockHandler::GetDockHandler();
    v.cambios = 0;
    h->BeginUpdate();
    h->BeginUpdate();
    h->RefreshLayout();
    h->EndUpdate();
    QCOMPARE(v.cambios, 0);
    h->EndUpdate();
    QCOMPARE(v.cambios, 1);
    h->EndUpdate(); // never below zero
    QCOMPARE(h->UpdateCount, 0);
    QCOMPARE(v.cambios, 2);
}

void TestDockPanel::anchoPestana_data()
{
    QTest::addColumn<int>("estilo");
    QTest::addColumn<bool>("grips");
    QTest::addColumn<bool>("laterales");
    QTest::addColumn<int>("ancho");
    QTest::newRow("estilo 1 con grips") << 1 << true << false << 120;
    QTest::newRow("estilo 0 sin grips") << 0 << false << false << 106;
    QTest::newRow("estilo 2") << 2 << true << false << 40;
    QTest::newRow("laterales") << 1 << false << true << 42;
}

void TestDockPanel::anchoPestana()
{
    QFETCH(int, estilo);
    QFETCH(bool, grips);
    QFETCH(bool, laterales);
    QFETCH(int, ancho);
    TVentana v;
    TDockHandler* h = TDockHandler::GetDockHandler();
    h->SetTabStyle(estilo);
    h->ShowGrips = grips;
    QCOMPARE(h->AnchoPestana(laterales), ancho);
}

QTEST_MAIN(TestDockPanel)
#include "tst_DockPanel.moc"
