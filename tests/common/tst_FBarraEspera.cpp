// The wait window: the segment's phases and the gradient bands as plain
// tables, the drawing rectangle of the real bar, frames that move while
// events run, and show, hide and delete at once (also run under valgrind).

#include "UFBarraEspera.h"

#include <QLabel>
#include <QMainWindow>
#include <QtTest>

using Banda = TAnimacionBarra::Banda;

class tst_FBarraEspera : public QObject {
    Q_OBJECT
private slots:
    void fases_data();
    void fases();
    void bandas_data();
    void bandas();
    void fotogramas();
    void rectanguloDelPanel();
    void mostrarOcultarBorrar();
};

void tst_FBarraEspera::fases_data()
{
    // The bar of the window: W = 331, L = 111, step 6. The checkpoints were
    // worked out by hand from the phase rules.
    QTest::addColumn<int>("pasos");
    QTest::addColumn<int>("izquierda");
    QTest::addColumn<int>("derecha");
    QTest::addColumn<int>("fase");
    QTest::newRow("start") << 0 << 0 << 0 << 0;
    QTest::newRow("growing, left still") << 18 << 0 << 108 << 0;
    QTest::newRow("longer than L: left moves") << 19 << 6 << 114 << 0;
    QTest::newRow("right end reached") << 56 << 228 << 331 << 1;
    QTest::newRow("closing at the right") << 73 << 330 << 331 << 1;
    QTest::newRow("closed: width 0") << 74 << 331 << 331 << 2;
    QTest::newRow("growing left, right still") << 92 << 223 << 331 << 2;
    QTest::newRow("left below W - L: right moves") << 93 << 217 << 325 << 2;
    QTest::newRow("left end reached") << 130 << 0 << 103 << 3;
    QTest::newRow("closed at the left") << 148 << 0 << 0 << 0;
    QTest::newRow("second round") << 148 + 19 << 6 << 114 << 0;
}

void tst_FBarraEspera::fases()
{
    QFETCH(int, pasos);
    QFETCH(int, izquierda);
    QFETCH(int, derecha);
    QFETCH(int, fase);
    TAnimacionBarra a(331, 16, 111);
    QCOMPARE(a.Paso(), 6);
    for (int i = 0; i < pasos; ++i)
        a.Avanzar();
    QCOMPARE(a.Izquierda(), izquierda);
    QCOMPARE(a.Derecha(), derecha);
    QCOMPARE(a.Fase(), fase);
}

void tst_FBarraEspera::bandas_data()
{
    const QColor azul(0, 0, 255);
    const QColor cielo(0xA6, 0xCA, 0xF0);
    QTest::addColumn<int>("extension");
    QTest::addColumn<int>("numBandas");
    QTest::addColumn<int>("indice");
    QTest::addColumn<QColor>("desde");
    QTest::addColumn<QColor>("hasta");
    QTest::addColumn<Banda>("banda");
    // 256 pixels: w = 2, bands 3 wide, the last one clipped.
    QTest::newRow("256 first") << 256 << 128 << 0 << azul << cielo << Banda{0, 3, azul};
    QTest::newRow("256 middle") << 256 << 128 << 64 << azul << cielo << Banda{128, 3, QColor(83, 101, 247)};
    QTest::newRow("256 half rounds to even") << 256 << 128 << 96 << azul << cielo << Banda{192, 3, QColor(124, 152, 244)};
    QTest::newRow("256 last clipped") << 256 << 128 << 127 << azul << cielo << Banda{254, 2, QColor(165, 200, 240)};
    // 55 pixels: w = 0.43, bands 1 wide; band 64 starts at round(27.5) = 28.
    QTest::newRow("55 band 64") << 55 << 128 << 64 << cielo << azul << Banda{28, 1, QColor(83, 101, 248)};
    // Dark centre: from sky blue back to blue.
    QTest::newRow("reverse first") << 100 << 128 << 0 << cielo << azul << Banda{0, 1, cielo};
    // A band count of 0 is one band over everything.
    QTest::newRow("zero bands") << 40 << 0 << 0 << azul << cielo << Banda{0, 40, azul};
}

void tst_FBarraEspera::bandas()
{
    QFETCH(int, extension);
    QFETCH(int, numBandas);
    QFETCH(int, indice);
    QFETCH(QColor, desde);
    QFETCH(QColor, hasta);
    QFETCH(Banda, banda);
    const QList<Banda> b = TAnimacionBarra::BandasDegradado(extension, desde, hasta, numBandas);
    // Bands that would start past the end are dropped; here none is.
    const Banda* encontrada = nullptr;
    for (const Banda& x : b) {
        if (&x - b.constData() == indice)
            encontrada = &x;
    }
    QVERIFY(encontrada);
    QCOMPARE(encontrada->inicio, banda.inicio);
    QCOMPARE(encontrada->ancho, banda.ancho);
    QCOMPARE(encontrada->color, banda.color);
}

void tst_FBarraEspera::fotogramas()
{
    TAnimacionBarra a(331, 16, 111);
    const QColor fondo(0x12, 0x34, 0x56);
    a.Fondo = fondo;
    for (int i = 0; i < 19; ++i)
        a.Avanzar();
    // Segment [6, 114], split at 60: light centre.
    QImage img = a.Fotograma();
    QCOMPARE(img.size(), QSize(331, 16));
    QCOMPARE(img.pixelColor(5, 8), fondo);
    // Narrow bands that start on the same pixel paint over each other: the
    // segment's first pixel is the last band that starts there.
    QCOMPARE(img.pixelColor(6, 8), QColor(1, 2, 255));
    QCOMPARE(img.pixelColor(114, 8), fondo);
    QVERIFY(img.pixelColor(59, 8).red() > 150);   // near sky blue
    QVERIFY(img.pixelColor(113, 8).red() < 10);   // near blue again
    // Width 0 at a phase change: nothing but the background.
    for (int i = 19; i < 74; ++i)
        a.Avanzar();
    QCOMPARE(a.Izquierda(), a.Derecha());
    img = a.Fotograma();
    for (int x = 0; x < img.width(); ++x)
        QCOMPARE(img.pixelColor(x, 8), fondo);
    // Moving left: dark centre.
    for (int i = 74; i < 93; ++i)
        a.Avanzar();
    img = a.Fotograma();
    QVERIFY(img.pixelColor(a.Izquierda(), 8).red() > 150);
    QVERIFY(img.pixelColor(a.Izquierda() + (a.Derecha() - a.Izquierda()) / 2, 8).red() < 10);
}

void tst_FBarraEspera::rectanguloDelPanel()
{
    TFBarraEspera w;
    QCOMPARE(w.size(), QSize(350, 66));
    QCOMPARE(w.Panel1()->geometry(), QRect(8, 37, 335, 20));
    QCOMPARE(w.Panel1()->RectanguloDibujo().width(), 331);
    w.MostrarEspera(QStringLiteral("Generant el document..."));
    QVERIFY(w.Animando());
    QCOMPARE(w.Animacion()->Ancho(), 331);
    QCOMPARE(w.Animacion()->Paso(), 6);
    QCOMPARE(w.Animacion()->SegmentoMax(), 111);
    QCOMPARE(w.LabelEspera()->text(), QStringLiteral("Generant el document..."));
    QVERIFY(w.LabelEspera()->font().bold());
    w.OcultarEspera();
    QVERIFY(!w.Animando());
    QVERIFY(w.Panel1()->isHidden());
    QVERIFY(!w.isVisible());
}

void tst_FBarraEspera::mostrarOcultarBorrar()
{
    // As the questionnaire does it: the main window disabled, the wait
    // window owned by it, shown, hidden and deleted at once.
    QMainWindow principal;
    principal.show();
    principal.setEnabled(false);
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        auto* w = new TFBarraEspera(&principal);
        w->MostrarEspera(QStringLiteral("Un moment..."));
        QVERIFY(w->isEnabled());
        // The frames move while events are let through.
        QTRY_VERIFY_WITH_TIMEOUT(w->Animacion() && w->Animacion()->Derecha() >= 18, 30000);
        QVERIFY(!w->Panel1()->Fotograma().isNull());
        w->OcultarEspera();
        delete w;
        QTest::qWait(2 * TFBarraEspera::IntervaloMs);
    }
    // And deleted while still running.
    auto* w = new TFBarraEspera(&principal);
    w->MostrarEspera(QStringLiteral("x"));
    delete w;
    QTest::qWait(2 * TFBarraEspera::IntervaloMs);
    principal.setEnabled(true);
}

QTEST_MAIN(tst_FBarraEspera)
#include "tst_FBarraEspera.moc"
