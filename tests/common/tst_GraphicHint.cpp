// The application's hint window: its placement on the desktop, its size and
// painting, and its installation for every widget's tool tip.

#include "UGraphicHint.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

class tst_GraphicHint : public QObject {
    Q_OBJECT
private slots:
    void ajustarAlEscritorio_data();
    void ajustarAlEscritorio();
    void activarYPintar();
    void instalado();
};

void tst_GraphicHint::ajustarAlEscritorio_data()
{
    const QRect escritorio(0, 0, 1024, 768);
    QTest::addColumn<QRect>("escritorio");
    QTest::addColumn<QRect>("hint");
    QTest::addColumn<QRect>("esperado");
    QTest::newRow("inside") << escritorio << QRect(100, 100, 80, 30) << QRect(100, 100, 80, 30);
    // The hint is pushed back inside by its own size: 1024 − 80 = 944 and 768 − 30 = 738, with
    // width and height kept.
    QTest::newRow("bottom right corner") << escritorio << QRect(1000, 750, 80, 30) << QRect(944, 738, 80, 30);
    QTest::newRow("above the top") << escritorio << QRect(10, -20, 80, 30) << QRect(10, 0, 80, 30);
    QTest::newRow("left of the left edge") << escritorio << QRect(-5, 10, 80, 30) << QRect(0, 10, 80, 30);
    // Desktop 50 wide and hint 80: pushing it left gives 50 − 80 = −30, but the row expects x = 0,
    // so the left edge is applied after the right edge.
    QTest::newRow("wider than the desktop: left edge wins") << QRect(0, 0, 50, 768) << QRect(10, 10, 80, 30)
                                                           << QRect(0, 10, 80, 30);
    // The desktop's origin counts: the right edge 1024 + 800 = 1824 gives x = 1824 − 40 = 1784,
    // and the bottom 600 gives y = 600 − 20 = 580.
    QTest::newRow("desktop not at 0") << QRect(1024, 0, 800, 600) << QRect(1800, 590, 40, 20)
                                      << QRect(1784, 580, 40, 20);
}

void tst_GraphicHint::ajustarAlEscritorio()
{
    QFETCH(QRect, escritorio);
    QFETCH(QRect, hint);
    QFETCH(QRect, esperado);
    QCOMPARE(TGraphicHintWindow::AjustarAlEscritorio(hint, escritorio), esperado);
}

void tst_GraphicHint::activarYPintar()
{
    TGraphicHintWindow h;
    QVERIFY(h.font().bold());
    // CalcularRectHint measures with the window's own bold font, and its width is the text's
    // bounding width plus 6.
    const QRect texto = h.CalcularRectHint(QStringLiteral("Desa"));
    const QFontMetrics fm(h.font());
    QCOMPARE(texto.width(), fm.boundingRect(QStringLiteral("Desa")).width() + 6);
    const QRect r(QPoint(100, 100), texto.size());
    h.ActivarHint(r, QStringLiteral("Desa"));
    QVERIFY(h.isVisible());
    // ActivarHint shows the window over the given rect, grown by 20 pixels to the right and 14
    // down.
    QCOMPARE(h.geometry(), r.adjusted(0, 0, 20, 14));

    // Near the bottom right corner of the screen: moved up and left.
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    h.ActivarHint(QRect(pantalla.bottomRight() - QPoint(5, 5), texto.size()), QStringLiteral("Desa"));
    QVERIFY(pantalla.contains(h.geometry()));

    const QImage img = h.grab().toImage();
    const QColor cara = h.palette().color(QPalette::Button);
    // The image comes from the last activation: a Button-coloured band on the left reaching x 17
    // on the top row, and white from (18, 1) to the far corner.
    QCOMPARE(img.pixelColor(5, img.height() / 2), cara);
    QCOMPARE(img.pixelColor(17, 0), cara);
    QCOMPARE(img.pixelColor(18, 1), QColor(Qt::white));
    QCOMPARE(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::white));
    // Black text right of the band, vertically around the middle.
    int oscuros = 0;
    for (int x = TGraphicHintWindow::XTexto; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() < 80)
                ++oscuros;
    // Dark means lightness under 80; more than 10 dark pixels from XTexto on shows that text was
    // drawn, and the next loop finds none left of XTexto on the middle row.
    QVERIFY(oscuros > 10);
    for (int x = 0; x < TGraphicHintWindow::XTexto; ++x)
        QVERIFY(img.pixelColor(x, img.height() / 2).lightness() >= 80);
    h.hide();
}

void tst_GraphicHint::instalado()
{
    // No hint exists before the first install in this process, and a second InstalarHintGrafico
    // keeps the same window.
    QVERIFY(!HintGrafico());
    InstalarHintGrafico(60000);
    TGraphicHintWindow* h = HintGrafico();
    QVERIFY(h);
    InstalarHintGrafico();
    QCOMPARE(HintGrafico(), h);

    QWidget w;
    auto* conHint = new QPushButton(QStringLiteral("Desa"), &w);
    conHint->setToolTip(QStringLiteral("Desa la sol\u00B7licitud"));
    conHint->setGeometry(0, 0, 80, 30);
    auto* sinHint = new QPushButton(QStringLiteral("Res"), &w);
    sinHint->setGeometry(0, 40, 80, 30);
    w.resize(100, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));

    // A ToolTip help event, as Qt sends on hover, is delivered directly; the installed hint must
    // take it, and QToolTip must stay hidden.
    QHelpEvent e1(QEvent::ToolTip, QPoint(5, 5), conHint->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(conHint, &e1);
    QVERIFY(h->isVisible());
    QCOMPARE(h->Texto(), QStringLiteral("Desa la sol\u00B7licitud"));
    QVERIFY(!QToolTip::isVisible());
    // The hint's top-left is the event's global position moved 20 pixels down.
    QCOMPARE(h->pos(), conHint->mapToGlobal(QPoint(5, 5)) + QPoint(0, 20));

    // A click hides it; a widget without a tool tip shows none.
    QTest::mouseClick(conHint, Qt::LeftButton);
    QVERIFY(!h->isVisible());
    QHelpEvent e2(QEvent::ToolTip, QPoint(5, 5), sinHint->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(sinHint, &e2);
    QVERIFY(!h->isVisible());
}

QTEST_MAIN(tst_GraphicHint)
#include "tst_GraphicHint.moc"
