// The table helpers on the grid model.

#include "UStringGrid.h"
#include "UUtilGrids.h"
#include "UUtilidades.h"

#include <QtTest>

namespace {

// A table: heading row plus the given data rows, columns of the given widths.
TModeloRejilla Tabla(const QList<int>& anchos, const QList<QStringList>& filas)
{
    // Row 0 holds the headings "H0", "H1" and so on, so tests can check it is never changed; data
    // rows start at row 1.
    TModeloRejilla m;
    m.SetColCount(int(anchos.size()));
    for (int c = 0; c < anchos.size(); ++c)
        m.SetColWidths(c, anchos[c]);
    // One heading row plus at least one data row. An empty list still gives 2 rows, since the
    // tables always keep one data row; two rows give 3.
    m.SetRowCount(1 + qMax(1, int(filas.size())));
    for (int c = 0; c < anchos.size(); ++c)
        m.SetCells(c, 0, QStringLiteral("H%1").arg(c));
    // A row may carry more values than there are columns. The extra ones, such as a hidden ID in
    // column 2 of a two-column table, are stored and read back by Datos.
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].size(); ++c)
            m.SetCells(c, f + 1, filas[f][c]);
    return m;
}

// Reads every data row, skipping the heading row, over the given number of columns. Asking for
// more than the visible count also returns the hidden values.
QList<QStringList> Datos(const TModeloRejilla& m, int columnas)
{
    QList<QStringList> r;
    for (int f = 1; f < m.RowCount(); ++f) {
        QStringList fila;
        for (int c = 0; c < columnas; ++c)
            fila << m.Cells(c, f);
        r << fila;
    }
    return r;
}

} // namespace

class TestUtilGrids : public QObject {
    Q_OBJECT
private slots:
    void lineas_data();
    void lineas();
    void altos();
    void anadir();
    void modificar();
    void eliminar_data();
    void eliminar();
    void vacio_data();
    void vacio();
    void total_data();
    void total();
};

void TestUtilGrids::lineas_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("fila");
    QTest::addColumn<int>("lineas");
    // A 30-character run with no space cannot be broken, so it counts as one line even though it
    // is longer than 11 characters.
    const QString sinCortes(30, QLatin1Char('x'));
    const QString palabras = "aa bb cc dd ee ff gg hh ii jj"; // 29 characters
    // An empty row still counts as one line.
    QTest::newRow("vacia") << "t" << QStringList{} << 1;
    QTest::newRow("sin cortes") << "t" << QStringList{sinCortes} << 1;
    // At 11 characters a line, "aa bb cc dd" (11), "ee ff gg hh" (11) and "ii jj" give 3 lines.
    QTest::newRow("palabras") << "t" << QStringList{palabras} << 3;
    QTest::newRow("saltos") << "t" << QStringList{"a\r\nb\r\nc"} << 3;
    // A row takes the line count of its tallest column: 1 for "a" and 3 for the words.
    QTest::newRow("max de columnas") << "t" << QStringList{"a", palabras} << 3;
    // With grid "as2", column 2 is left out of the count, so long text there gives 1 line; in
    // column 1 the same text still gives 3.
    QTest::newRow("as2 ignora col 2") << "as2" << QStringList{"a", "b", palabras} << 1;
    QTest::newRow("as2 cuenta col 1") << "as2" << QStringList{"a", palabras} << 3;
}

// 72 pixels give 11 characters a line.
void TestUtilGrids::lineas()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, fila);
    QFETCH(int, lineas);
    TModeloRejilla m = Tabla({72, 72, 72}, {fila});
    // Row 1 is the first data row, where Tabla put the case's values.
    QCOMPARE(NumeroLineasFila(1, m, grid), lineas);
}

void TestUtilGrids::altos()
{
    TModeloRejilla m = Tabla({72, 72}, {{"a\r\nb"}, {"c"}});
    m.SetFontColor(Qt::red);
    // Every row is resized. One-line rows, the heading included, get 18 pixels, and the two-line
    // row gets 36, which is 18 a line. The multi-line row gets word wrap, and the font colour is
    // set back to black.
    AjustarAltoFilas(m, "t");
    QCOMPARE(m.RowHeights(0), 18);
    QCOMPARE(m.RowHeights(1), 36);
    QCOMPARE(m.RowHeights(2), 18);
    QVERIFY(m.WordWrapRow(1));
    QCOMPARE(m.FontColor(), QColor(Qt::black));
}

// The first row fills the empty data row; the next ones are appended; the
// values beyond the visible columns are kept.
void TestUtilGrids::anadir()
{
    TModeloRejilla m = Tabla({72, 72}, {});
    QCOMPARE(m.RowCount(), 2);
    // A normal add is expected to return false. The row count stays 2 because the blank data row
    // is filled instead of a new one being appended.
    QVERIFY(!AnadirFila(m, "t", {"a", "b", "ID1"}));
    QCOMPARE(m.RowCount(), 2);
    QVERIFY(!AnadirFila(m, "t", {"c", "d"}));
    QCOMPARE(m.RowCount(), 3);
    // The second row had no third value, so its hidden column reads empty.
    QCOMPARE(Datos(m, 3), (QList<QStringList>{{"a", "b", "ID1"}, {"c", "d", ""}}));
    QCOMPARE(m.Cells(0, 0), QString("H0"));
}

void TestUtilGrids::modificar()
{
    TModeloRejilla m = Tabla({72, 72}, {{"a", "b"}});
    // Row 0 is the heading row, and the call leaves it unchanged.
    QVERIFY(!ModificarFila(m, "t", 0, {"X", "Y"}));
    QCOMPARE(m.Cells(0, 0), QString("H0"));
    QVERIFY(!ModificarFila(m, "t", 1, {"p", "q\r\nr"}));
    QCOMPARE(m.Cells(1, 1), QString("q\r\nr"));
    // Changing a row refits its height: the two-line value makes it 36.
    QCOMPARE(m.RowHeights(1), 36);
}

void TestUtilGrids::eliminar_data()
{
    QTest::addColumn<QList<QStringList>>("filas");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QList<QStringList>>("quedan");
    QTest::newRow("unica se vacia") << QList<QStringList>{{"a", "b", "ID1"}} << 1
                                   << QList<QStringList>{{"", "", ""}};
    QTest::newRow("primera de dos") << QList<QStringList>{{"a", "b", "ID1"}, {"c", "d", "ID2"}} << 1
                                   << QList<QStringList>{{"c", "d", "ID2"}};
    QTest::newRow("central") << QList<QStringList>{{"a", "", "1"}, {"b", "", "2"}, {"c", "", "3"}} << 2
                            << QList<QStringList>{{"a", "", "1"}, {"c", "", "3"}};
    QTest::newRow("ultima") << QList<QStringList>{{"a", "", "1"}, {"b", "", "2"}} << 2
                           << QList<QStringList>{{"a", "", "1"}};
}

// Removing a row moves its hidden ID with it; the last data row is emptied,
// never removed.
void TestUtilGrids::eliminar()
{
    QFETCH(QList<QStringList>, filas);
    QFETCH(int, fila);
    QFETCH(QList<QStringList>, quedan);
    TModeloRejilla m = Tabla({72, 72}, filas);
    EliminarFila(m, "t", fila);
    QCOMPARE(Datos(m, 3), quedan);
    // However many rows are removed, the heading row and one data row remain.
    QVERIFY(m.RowCount() >= 2);
}

void TestUtilGrids::vacio_data()
{
    QTest::addColumn<QList<QStringList>>("filas");
    QTest::addColumn<bool>("vacio");
    QTest::newRow("fila vacia") << QList<QStringList>{} << true;
    // Only the hidden column 2 holds a value, beyond the two visible columns, so the table still
    // counts as empty.
    QTest::newRow("solo id oculto") << QList<QStringList>{{"", "", "ID"}} << true;
    QTest::newRow("una celda") << QList<QStringList>{{"", "x"}} << false;
    // Two blank data rows do not count as empty; only a single blank data row does.
    QTest::newRow("dos filas vacias") << QList<QStringList>{{}, {}} << false;
}

void TestUtilGrids::vacio()
{
    QFETCH(QList<QStringList>, filas);
    QFETCH(bool, vacio);
    TModeloRejilla m = Tabla({72, 72}, filas);
    QCOMPARE(GridVacio(&m), vacio);
    // A null table counts as empty.
    QVERIFY(GridVacio(static_cast<const TModeloRejilla*>(nullptr)));
}

void TestUtilGrids::total_data()
{
    QTest::addColumn<QStringList>("celdas");
    QTest::addColumn<QString>("total");
    // Cells use '.' for thousands and ',' for decimals: 1.234,50 + 0 + 10 = 1.244,50. An empty
    // cell counts as zero, and the total is written with two decimals.
    QTest::newRow("mezcla") << QStringList{"1.234,50", "", "10"} << "1.244,50";
    QTest::newRow("vacias") << QStringList{"", ""} << "0,00";
    QTest::newRow("negativos") << QStringList{"-5,25", "5,25"} << "0,00";
}

void TestUtilGrids::total()
{
    QFETCH(QStringList, celdas);
    QFETCH(QString, total);
    QList<QStringList> filas;
    for (const QString& c : celdas)
        filas << QStringList{"x", c};
    TModeloRejilla m = Tabla({72, 72}, filas);
    QCOMPARE(TotalColumna(m, 1), total);
    m.SetCells(1, 1, "abc");
    // A cell that is not a number makes the total throw EConversion instead of being skipped.
    QVERIFY_THROWS_EXCEPTION(EConversion, TotalColumna(m, 1));
}

QTEST_MAIN(TestUtilGrids)
#include "tst_UtilGrids.moc"
