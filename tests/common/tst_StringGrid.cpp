// The string grid: the widget-free model (hidden cells, row attributes that
// travel with their row, effective colours, HTML export) and the widget
// (hit testing with a fixed heading row, selection, double click, owner
// drawing).

#include "UStringGrid.h"
#include "Oraculo.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Each slot builds its own model or grid, so no state passes between tests; the hit-testing and
// clicking tests show the grid and wait until it is exposed, so geometry comes from a laid-out
// viewport.
class tst_StringGrid : public QObject {
    Q_OBJECT
private slots:
    void celdasOcultasSeConservan();
    void filasConSusAtributos();
    void atributosEfectivos();
    void filaActualRecortada();
    void exportarHtml();
    void vistaCeldaEnConFilaFija();
    void vistaSeleccionYDobleClick();
    void vistaDibujoPropio();
};

void tst_StringGrid::celdasOcultasSeConservan()
{
    TModeloRejilla m;
    m.SetColCount(4);
    m.SetRowCount(2);
    // Five values go into four columns: the fifth, past ColCount, is stored and read back by
    // Cells(4, 1), so a row can carry a value no column shows.
    m.SetFila(1, {"a", "b", "c", "d", "ID7"});
    QCOMPARE(m.Cells(4, 1), QStringLiteral("ID7"));
    // Fewer columns shown: the cells stay.
    m.SetColCount(1);
    QCOMPARE(m.Cells(3, 1), QStringLiteral("d"));
    QCOMPARE(m.Fila(1).size(), 5);
    // Reading beyond anything written is empty, not an error.
    QCOMPARE(m.Cells(9, 1), QString());
    QCOMPARE(m.Cells(0, 9), QString());
    // Shrinking drops rows with their cells; growing brings empty ones.
    m.SetRowCount(1);
    // Cutting to one row and growing back shows row 1's old cells are gone: Fila(1) is empty, not
    // a, b, c, d, ID7.
    m.SetRowCount(2);
    QCOMPARE(m.Fila(1), QStringList());
}

void tst_StringGrid::filasConSusAtributos()
{
    TModeloRejilla m;
    m.SetColCount(2);
    m.SetRowCount(4);
    for (int f = 0; f < 4; ++f) {
        m.SetCells(0, f, QString::number(f));
        // Row f gets text f and height 10·(f+1), so rows 0 to 3 are 10, 20, 30 and 40 pixels tall
        // and each row can be recognised after a move.
        m.SetRowHeights(f, 10 * (f + 1));
    }
    m.SetColorRow(2, Qt::red);
    m.SetWordWrapRow(2, true);
    // Deleting row 1 moves old row 2 up with all its attributes: index 1 now has text "2", height
    // 30, red and word wrap, while index 2, the old row 3, has no wrap.
    m.BorrarFila(1);
    QCOMPARE(m.RowCount(), 3);
    QCOMPARE(m.Cells(0, 1), QStringLiteral("2"));
    QCOMPARE(m.RowHeights(1), 30);
    QCOMPARE(m.ColorRow(1), std::optional<QColor>(QColor(Qt::red)));
    QVERIFY(m.WordWrapRow(1));
    QVERIFY(!m.WordWrapRow(2));
    // Inserting at 0 gives an empty row of the default height and pushes the old row 0 down to
    // index 1.
    m.InsertarFila(0);
    QCOMPARE(m.Cells(0, 0), QString());
    QCOMPARE(m.RowHeights(0), m.DefaultRowHeight());
    QCOMPARE(m.Cells(0, 1), QStringLiteral("0"));
}

void tst_StringGrid::atributosEfectivos()
{
    TModeloRejilla m;
    m.SetColCount(3);
    m.SetRowCount(3);
    m.SetColor(Qt::white);
    m.SetColorRow(1, Qt::yellow);
    m.SetColorCell(2, 1, Qt::green);
    // Colour goes cell over row over grid: (0,0) has only the grid's white, (0,1) takes its row's
    // yellow, (2,1) its own green.
    QCOMPARE(m.ColorEfectivo(0, 0), QColor(Qt::white));
    QCOMPARE(m.ColorEfectivo(0, 1), QColor(Qt::yellow));
    QCOMPARE(m.ColorEfectivo(2, 1), QColor(Qt::green));

    m.SetAlignCol(1, Qt::AlignRight);
    m.SetAlignCell(1, 2, Qt::AlignHCenter);
    // Alignment likewise: left with nothing set, the column's right for (1,1), and the cell's
    // centre winning over the column for (1,2).
    QCOMPARE(m.AlineacionEfectiva(0, 1), Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(m.AlineacionEfectiva(1, 1), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(m.AlineacionEfectiva(1, 2), Qt::Alignment(Qt::AlignHCenter));

    QVERIFY(!m.AjusteEfectivo(0, 2));
    m.SetWordWrapCell(0, 2, true);
    QVERIFY(m.AjusteEfectivo(0, 2));
    QVERIFY(!m.AjusteEfectivo(1, 2));
    // Wrapping is on if either the cell or the whole grid asks for it: (1,2) has no cell setting
    // and turns true only with the grid-wide flag.
    m.SetWordWrap(true);
    QVERIFY(m.AjusteEfectivo(1, 2));
}

void tst_StringGrid::filaActualRecortada()
{
    TModeloRejilla m;
    m.SetRowCount(3);
    m.SetFixedRows(1);
    m.SetRow(0);
    // With one fixed row, asking for row 0 lands on row 1.
    QCOMPARE(m.Row(), 1);  // never the heading while data rows exist
    m.SetRow(2);
    // Shrinking to two rows pulls current row 2 back to the last row, 1.
    m.SetRowCount(2);
    QCOMPARE(m.Row(), 1);
    // The error list: no fixed rows, one row.
    m.SetFixedRows(0);
    m.SetRowCount(1);
    m.SetRow(0);
    QCOMPARE(m.Row(), 0);
}

void tst_StringGrid::exportarHtml()
{
    TModeloRejilla m;
    m.SetColCount(3);
    m.SetFixedCols(0);
    m.SetRowCount(2);
    // Width 0 hides column 1, and the export skips it in both rows.
    m.SetColWidths(1, 0);  // hidden column: not exported
    m.SetFila(0, {"Nom", "oculta", "Import"});
    m.SetFila(1, {"A & B <S.L.>", "secret", "1.234,50\r\nsegona \"línia\""});
    const QString html = m.ExportarHtml(QStringLiteral("Errors & <avisos>"));
    QVERIFY(html.contains(QStringLiteral("A &amp; B &lt;S.L.&gt;")));
    // The carriage return and line feed inside a cell become one <br>.
    QVERIFY(html.contains(QStringLiteral("1.234,50<br>segona &quot;línia&quot;")));
    QVERIFY(!html.contains(QStringLiteral("secret")));
    QVERIFY(!html.contains(QStringLiteral("oculta")));

    // The string checks above need nothing external; what follows runs xmllint on the written
    // file.
    ZOVAN_REQUIERE_ORACULOS("xmllint");
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("t.html"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(html.toUtf8());
    f.close();
    bool ok = false;
    Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), ruta}, {}, &ok);
    QVERIFY(ok);
    // The texts read back through a real parser are the cell texts.
    const QByteArray texto = Oraculo::Ejecutar(QStringLiteral("xmllint"),
        {QStringLiteral("--html"), QStringLiteral("--xpath"), QStringLiteral("string(//tr[2]/td[1])"), ruta});
    QCOMPARE(QString::fromUtf8(texto).trimmed(), QStringLiteral("A & B <S.L.>"));
}

void tst_StringGrid::vistaCeldaEnConFilaFija()
{
    TStringAlignGrid g;
    TModeloRejilla& m = g.Modelo();
    m.SetColCount(2);
    m.SetFixedCols(0);
    m.SetFixedRows(1);
    m.SetRowCount(30);
    m.SetDefaultRowHeight(18);
    m.SetColWidths(0, 100);
    m.SetColWidths(1, 50);
    g.resize(200, 120);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g, 30000));
    QCoreApplication::processEvents();

    int c = -1, f = -1;
    // With 18-pixel rows and columns spanning 0–99 and 100–149, the point (120, 20) falls in
    // column 1 and row 1 (pixels 18 to 35).
    QVERIFY(g.CeldaEn(QPoint(120, 20), c, f));
    QCOMPARE(c, 1);
    QCOMPARE(f, 1);
    // Scrolled down: the heading stays on top, the rows below it move.
    g.MostrarFila(20);
    // After scrolling to row 20 the heading stays on top, so (5, 5) still hits row 0.
    QVERIFY(g.CeldaEn(QPoint(5, 5), c, f));
    QCOMPARE(f, 0);
    QVERIFY(g.CeldaEn(g.RectCelda(0, 20).center(), c, f));
    QCOMPARE(f, 20);
    QVERIFY(g.RectCelda(0, 20).bottom() < g.viewport()->height());
    // x = 170 is past the 150 pixels both columns take.
    QVERIFY(!g.CeldaEn(QPoint(170, 20), c, f));  // right of the last column
}

void tst_StringGrid::vistaSeleccionYDobleClick()
{
    TStringAlignGrid g;
    g.RowSelect = true;
    TModeloRejilla& m = g.Modelo();
    m.SetColCount(1);
    m.SetFixedCols(0);
    m.SetFixedRows(0);
    m.SetRowCount(3);
    m.SetColWidths(0, 150);
    m.SetDefaultRowHeight(20);
    g.resize(200, 100);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g, 30000));

    QSignalSpy dobles(&g, &TStringAlignGrid::DobleClick);
    QSignalSpy cambios(&g, &TStringAlignGrid::CeldaCambiada);
    // A double click on row 2 makes it current, firing CeldaCambiada, and fires DobleClick once.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.RectCelda(0, 2).center());
    QCOMPARE(g.Row(), 2);
    QCOMPARE(dobles.count(), 1);
    QVERIFY(!cambios.isEmpty());
    QTest::keyClick(&g, Qt::Key_Up);
    QCOMPARE(g.Row(), 1);
    QTest::keyClick(&g, Qt::Key_Up);
    // Up from row 0 stays at row 0, the first row when there are no fixed rows.
    QTest::keyClick(&g, Qt::Key_Up);
    QCOMPARE(g.Row(), 0);
}

void tst_StringGrid::vistaDibujoPropio()
{
    TStringAlignGrid g;
    TModeloRejilla& m = g.Modelo();
    m.SetColCount(2);
    m.SetRowCount(2);
    m.SetFixedCols(0);
    m.SetColWidths(0, 40);
    m.SetColWidths(1, 40);
    g.resize(120, 80);
    QList<QPair<int, int>> dibujadas;
    g.DefaultDrawing = false;
    g.OnDrawCell = [&](QPainter& p, int c, int f, const QRect& r, TStringAlignGrid::Estado e) {
        dibujadas.append({c, f});
        p.fillRect(r, (e & TStringAlignGrid::Fija) ? Qt::blue : Qt::red);
    };
    // grab() paints the grid without showing it; the callback runs during that paint.
    const QImage img = g.grab().toImage();
    QVERIFY(dibujadas.contains(qMakePair(1, 1)));
    QVERIFY(dibujadas.contains(qMakePair(0, 0)));
    // The owner's colours are on screen: the heading blue, the data red.
    const int fw = g.frameWidth();
    // The image includes the frame, so pixels are offset by frameWidth: (5, 5) lies in heading
    // cell (0,0), and 45 across, one row height down, in data cell (1,1).
    QCOMPARE(img.pixelColor(fw + 5, fw + 5), QColor(Qt::blue));
    QCOMPARE(img.pixelColor(fw + 45, fw + m.RowHeights(0) + 5), QColor(Qt::red));
}

QTEST_MAIN(tst_StringGrid)
#include "tst_StringGrid.moc"
