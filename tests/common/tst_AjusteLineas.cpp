// The shared word-wrap rule: breaks only after " ", ",", "-" or ".", long
// runs stay whole, existing line breaks count.

#include "UAjusteLineas.h"

#include <QtTest>

// Data-driven rows for the three functions of the wrap rule: AjustarTexto, NumeroLineas and
// CaracteresPorAncho.
class tst_AjusteLineas : public QObject {
    Q_OBJECT
private slots:
    void ajuste_data();
    void ajuste();
    void lineas_data();
    void lineas();
    void caracteresPorAncho_data();
    void caracteresPorAncho();
};

void tst_AjusteLineas::ajuste_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("fits") << "hola" << 4 << "hola";
    // Each break is a CR LF inserted after the break character: "uno," is 4 characters and fits a
    // limit of 4.
    QTest::newRow("after comma") << "uno,dos,tres" << 4 << "uno,\r\ndos,\r\ntres";
    QTest::newRow("after hyphen and stop") << "ab-cd.ef" << 3 << "ab-\r\ncd.\r\nef";
    // The space stays at the end of the first line, not at the start of the next.
    QTest::newRow("space stays at the end") << "hola mundo" << 6 << "hola \r\nmundo";
    // All the spaces after a break point go with the first line, however many there are.
    QTest::newRow("spaces after a break stay behind") << "ab   cd" << 3 << "ab   \r\ncd";
    QTest::newRow("word of exactly the limit") << "hello world" << 5 << "hello \r\nworld";
    // A run longer than the limit is not cut; it takes a line of its own.
    QTest::newRow("long run stays whole") << "abcdefghij klm" << 5 << "abcdefghij \r\nklm";
    QTest::newRow("long run without breaks") << QString(30, QLatin1Char('x')) << 11 << QString(30, QLatin1Char('x'));
    // "aa bb ccc" is 9 characters, over 8, so the break goes after "bb ", the last one that fits.
    QTest::newRow("last break that fits") << "aa bb ccc dd" << 8 << "aa bb \r\nccc dd";
    // "aa bb cc" is exactly 8 characters; the space after it does not count, so it still fits a
    // limit of 8.
    QTest::newRow("trailing space takes no room") << "aa bb cc dd" << 8 << "aa bb cc \r\ndd";
    QTest::newRow("quotes mean nothing") << "'ab cd ef'" << 4 << "'ab \r\ncd \r\nef'";
    // A lone LF or CR is written back as CR LF.
    QTest::newRow("existing breaks kept") << "a\r\nb\nc\rd" << 10 << "a\r\nb\r\nc\r\nd";
    QTest::newRow("existing line wrapped on its own") << "uno dos\r\ntres cuatro" << 5
                                                      << "uno \r\ndos\r\ntres \r\ncuatro";
    // A limit of 0 does not fail: the text breaks at every break point.
    QTest::newRow("limit below one") << "a b" << 0 << "a \r\nb";
    QTest::newRow("empty") << "" << 5 << "";
}

void tst_AjusteLineas::ajuste()
{
    QFETCH(QString, texto);
    QFETCH(int, max);
    QFETCH(QString, esperado);
    QCOMPARE(AjustarTexto(texto, max), esperado);
}

void tst_AjusteLineas::lineas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("lineas");

    // A 72-pixel column: 10 characters + 1.
    const int col72 = CaracteresPorAncho(72) + 1;
    // col72 is 10 + 1 = 11, the limit for a 72-pixel column.
    QTest::newRow("30 chars, no breaks, one line") << QString(30, QLatin1Char('a')) << col72 << 1;
    // Trace: "aa bb cc dd" is 11 characters, and its trailing space takes no room, so each line
    // holds four words: "aa bb cc dd ", "ee ff gg hh ", "ii jj " gives 3.
    QTest::newRow("30 chars of short words") << "aa bb cc dd ee ff gg hh ii jj " << col72 << 3;
    QTest::newRow("three lines by CR LF, any width") << "a\r\nb\r\nc" << 1000 << 3;
    // The empty line after a final CR LF counts, giving 2.
    QTest::newRow("trailing break counts") << "a\r\n" << 10 << 2;
    // An empty cell is one line, not zero.
    QTest::newRow("empty cell") << "" << col72 << 1;
}

void tst_AjusteLineas::lineas()
{
    QFETCH(QString, texto);
    QFETCH(int, max);
    QFETCH(int, lineas);
    QCOMPARE(NumeroLineas(texto, max), lineas);
}

void tst_AjusteLineas::caracteresPorAncho_data()
{
    QTest::addColumn<int>("pixeles");
    QTest::addColumn<int>("caracteres");
    // 72 pixels give 10 characters and one pixel less gives 9, so a partial character is dropped,
    // not rounded up.
    QTest::newRow("72") << 72 << 10;
    QTest::newRow("71") << 71 << 9;
    QTest::newRow("446 (error list 471 - 25)") << 446 << 61;
    QTest::newRow("zero") << 0 << 0;
    // Truncated towards zero: -3, not -4.
    QTest::newRow("negative truncates towards zero") << -25 << -3;
}

void tst_AjusteLineas::caracteresPorAncho()
{
    QFETCH(int, pixeles);
    QFETCH(int, caracteres);
    QCOMPARE(CaracteresPorAncho(pixeles), caracteres);
}

// No QApplication is created; none of these functions needs one.
QTEST_APPLESS_MAIN(tst_AjusteLineas)
#include "tst_AjusteLineas.moc"
