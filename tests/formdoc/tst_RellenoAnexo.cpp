// The text operations that fill the annex templates, on small pages that
// show each rule's edges: greying by class (cells without a class, classes
// without a rule), rows of tables with ten or more columns, memos without
// lines, the bar-code slot, and the place holders left.

#include "URellenoAnexo.h"

#include <QtTest>

// Each slot ending in _data fills the rows that QtTest runs through the slot of the same name
// without that suffix.
class TestRellenoAnexo : public QObject {
    Q_OBJECT
private slots:
    void grisearCeldas_data();
    void grisearCeldas();
    void grisearCasilla();
    void repetirFilas_data();
    void repetirFilas();
    void aplicarMemo_data();
    void aplicarMemo();
    void codigoBarras();
    void estilos();
    void marcadores();
    void valoresAjenos_data();
    void valoresAjenos();
};

namespace {

// The style block that opens every grisearCeldas page: the rules a and ab have a white background,
// and sinfondo has none. Rows whose style should stay the same expect this block back unchanged.
const QString Estilo = "<style>.a{color:red;background-color:#FFFFFF;width:1em;}.ab{background-color:#FFFFFF;}"
                       ".sinfondo{color:blue;}</style>";

} // namespace

void TestRellenoAnexo::grisearCeldas_data()
{
    QTest::addColumn<QString>("cuerpo");
    QTest::addColumn<QStringList>("marcadores");
    QTest::addColumn<QString>("estilo");
    // The grey that replaces #FFFFFF in a greyed rule, in the same place, so color and width keep
    // their order.
    const QString gris = "background-color:#EFEFEF;";
    // Both cells share class a, so greying #x# also greys the rule that #y#'s cell uses. The
    // change is made per class, not per cell.
    QTest::newRow("celda con clase") << "<td class=\"a\">#x#</td><td class=\"a\">#y#</td>" << QStringList{"#x#"}
                                     << "<style>.a{color:red;" + gris + "width:1em;}.ab{background-color:#FFFFFF;}.sinfondo{color:blue;}</style>";
    // A cell with no class attribute has no rule to change, so the style stays as it was.
    QTest::newRow("celda sin clase") << "<td >#x#</td>" << QStringList{"#x#"} << Estilo;
    QTest::newRow("clase sin regla") << "<td class=\"zz\">#x#</td>" << QStringList{"#x#"} << Estilo;
    QTest::newRow("regla sin fondo") << "<td class=\"sinfondo\">#x#</td>" << QStringList{"#x#"} << Estilo;
    QTest::newRow("marcador ausente") << "<td class=\"a\">#x#</td>" << QStringList{"#z#"} << Estilo;
    // A td must be followed by a blank to count as a cell, so a tdx tag with class a leaves rule a
    // white.
    QTest::newRow("td sin blanco no es celda") << "<tdx class=\"a\">#x#</tdx>" << QStringList{"#x#"} << Estilo;
    // Two markers in cells of two classes: each class's rule is greyed once.
    QTest::newRow("dos marcadores") << "<td class=\"ab\">#x#</td><td class=\"a\">#y#</td>" << QStringList{"#x#", "#y#"}
                                    << "<style>.a{color:red;" + gris + "width:1em;}.ab{" + gris + "}.sinfondo{color:blue;}</style>";
}

// The rule of the cell's class changes, in the style block only.
void TestRellenoAnexo::grisearCeldas()
{
    QFETCH(QString, cuerpo);
    QFETCH(QStringList, marcadores);
    QFETCH(QString, estilo);
    // The style comes before the table, so the check below can prove that the cells' own text is
    // never rewritten.
    QString pagina = "<korvi>" + Estilo + "<table><tr>" + cuerpo + "</tr></table></korvi>";
    GrisearCeldas(pagina, marcadores);
    QCOMPARE(BloqueEstilo(pagina), estilo);
    QVERIFY(pagina.endsWith("<table><tr>" + cuerpo + "</tr></table></korvi>"));
}

void TestRellenoAnexo::grisearCasilla()
{
    QString p = ".checkacreSi{background-color:#FFFFFF;width:6em;} .checkacreNo{background-color:#FFFFFF;width:7em;}";
    GrisearCasilla(p, "acreSi");
    GrisearCasilla(p, "acreNo");
    // No .checkotra rule exists, so this call finds nothing and leaves the text as it was.
    GrisearCasilla(p, "otra");
    QCOMPARE(p, QString(".checkacreSi{background-color:#EFEFEF;width:6em;} .checkacreNo{background-color:#FFFFFF;width:7em;}"));
}

void TestRellenoAnexo::repetirFilas_data()
{
    QTest::addColumn<QList<QStringList>>("filas");
    QTest::addColumn<QString>("esperado");
    // Eleven values, 1 to 11. The template only has cells for columns 1, 10 and 11, so a bad match
    // of #t_1# inside #t_10# would show up as a wrong value.
    QStringList once;
    for (int i = 1; i <= 11; ++i)
        once << QString::number(i);
    QStringList otra = once;
    // A value with a "<" checks that cell text is HTML-escaped to &lt;.
    otra[0] = "a<b";
    QTest::newRow("dues files") << QList<QStringList>{once, otra}
                                << "<tr><td>1</td><td>10</td><td>11</td></tr><tr><td>a&lt;b</td><td>10</td><td>11</td></tr>";
    // With no rows, both template rows are removed and nothing takes their place.
    QTest::newRow("cap fila") << QList<QStringList>{} << "";
    // A row of one value fills column 1; the missing columns 10 and 11 become empty cells.
    QTest::newRow("fila curta") << QList<QStringList>{{"x"}} << "<tr><td>x</td><td></td><td></td></tr>";
    // A cell is never searched for markers: one pass.
    QStringList marcas = once;
    marcas[0] = "#t_10#";
    marcas[9] = "#t_11#";
    marcas[10] = "#T_1#";
    QTest::newRow("cel·les amb marcadors") << QList<QStringList>{marcas}
                                           << "<tr><td>#t_10#</td><td>#t_11#</td><td>#T_1#</td></tr>";
}

// Column 1 is not mistaken for 10 or 11; a second copy of the row template
// in the page (in another case) is replaced too.
void TestRellenoAnexo::repetirFilas()
{
    QFETCH(QList<QStringList>, filas);
    QFETCH(QString, esperado);
    // The upper-case copy outside the table is replaced by the same lower-case rows as the first
    // one.
    QString pagina = "<table><tr><th>H</th></tr><tr><td>#t_1#</td><td>#t_10#</td><td>#t_11#</td></tr></table>"
                     "<TR><TD>#T_1#</TD><TD>#T_10#</TD><TD>#T_11#</TD></TR>";
    TValoresPagina valores;
    // 11 is the number of columns. The values go into valores, and only Resolver puts them into
    // the page.
    RepetirFilas(pagina, "t", filas, 11, valores);
    QCOMPARE(valores.Resolver(pagina), "<table><tr><th>H</th></tr>" + esperado + "</table>" + esperado);

    // A page with no #t_ row template is left as it was.
    QString sin = "<p>#u_1#</p>";
    RepetirFilas(sin, "t", filas, 11, valores);
    QCOMPARE(valores.Resolver(sin), QString("<p>#u_1#</p>"));
}

void TestRellenoAnexo::aplicarMemo_data()
{
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dues línies") << QStringList{"a", "b & c"}
                                 << "<p class=\"m\"><span> a </span></p><p class=\"m\"><span> b &amp; c </span></p>";
    QTest::newRow("cap línia") << QStringList{} << "<p class=\"m\"><span> </span></p>";
    // Each line is put between two spaces in its own copy of the paragraph, so an empty line gives
    // two spaces and no lines gives one.
    QTest::newRow("una línia buida") << QStringList{""} << "<p class=\"m\"><span>  </span></p>";
    // Lines that hold the marker or closing tags are escaped and never expanded again.
    QTest::newRow("línies amb el marcador") << QStringList{"#memo#", "#memo#</span></p>"}
                                            << "<p class=\"m\"><span> #memo# </span></p>"
                                               "<p class=\"m\"><span> #memo#&lt;/span&gt;&lt;/p&gt; </span></p>";
}

void TestRellenoAnexo::aplicarMemo()
{
    QFETCH(QStringList, lineas);
    QFETCH(QString, esperado);
    // The <pre> before the memo paragraph has to survive, so only the paragraph that holds the
    // marker is copied.
    QString pagina = "<pre>x</pre><p class=\"m\"><span>#memo#</span></p>";
    TValoresPagina valores;
    AplicarMemo(pagina, "memo", lineas, valores);
    QCOMPARE(valores.Resolver(pagina), "<pre>x</pre>" + esperado);
}

void TestRellenoAnexo::codigoBarras()
{
    // Only the content of the resource named codigobarras.jpg changes. The CRLF before it and the
    // later <content> outside the resource are kept.
    QString p = "<resource><name>codigobarras.jpg</name>\r\n<content>viejo</content></resource><content>x</content>";
    ColocarCodigoBarras(p, "QUJD");
    QCOMPARE(p, QString("<resource><name>codigobarras.jpg</name>\r\n<content>QUJD</content></resource><content>x</content>"));
    // A resource with another name is not touched.
    QString sin = "<resource><name>otra.jpg</name><content></content></resource>";
    ColocarCodigoBarras(sin, "QUJD");
    QCOMPARE(sin, QString("<resource><name>otra.jpg</name><content></content></resource>"));
}

void TestRellenoAnexo::estilos()
{
    QString p = ".texto0{white-space:pre;} .buttonimprimir{color:red;}";
    AnadirEstiloTextoMio(p);
    OcultarBotonImprimir(p);
    // AnadirEstiloTextoMio adds a CRLF and a .textomio1 rule after the .texto0 rule.
    // OcultarBotonImprimir puts display:none; at the front of the .buttonimprimir rule.
    QCOMPARE(p, QString(".texto0{white-space:pre;}\r\n.textomio1{white-space:pre;font-family:Arial;font-size:9pt;} "
                        ".buttonimprimir{display:none;color:red;}"));
    // Only the first style block is returned, and an empty QString is returned when there is none.
    QCOMPARE(BloqueEstilo("<style>a</style><style>b</style>"), QString("<style>a</style>"));
    QCOMPARE(BloqueEstilo("<p>sense estil</p>"), QString());
}

void TestRellenoAnexo::marcadores()
{
    // Each marker is listed once, in the order it first appears. Hex colours, a marker with spaces
    // inside and an empty ## are not reported.
    QCOMPARE(MarcadoresSinRellenar("#a# .x{color:#FFFFFF;} #b_1# #a# # c # #EFEFEF; ##"), (QStringList{"#a#", "#b_1#"}));
}

void TestRellenoAnexo::valoresAjenos_data()
{
    // A page holds stand-ins of the values it was given; anything else that
    // looks like one is not the filler's and stays as it stands.
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("esperada");
    // References to reserved values are a number between the private-use characters U+E000 and
    // U+E001.
    const QString abre(QChar(0xE000));
    const QString cierra(QChar(0xE001));
    const QString nuestro = abre + QStringLiteral("1") + cierra;
    // Index 2 was never reserved, so it is left as it stands while index 1 resolves.
    QTest::newRow("numerado tras los valores") << abre + QStringLiteral("2") + cierra + nuestro
                                               << abre + QStringLiteral("2") + cierra + QStringLiteral("b<&");
    QTest::newRow("negativo") << abre + QStringLiteral("-1") + cierra + nuestro
                              << abre + QStringLiteral("-1") + cierra + QStringLiteral("b<&");
    QTest::newRow("sin cifras") << abre + QStringLiteral("x") + cierra + nuestro
                                << abre + QStringLiteral("x") + cierra + QStringLiteral("b<&");
    QTest::newRow("vacio") << abre + cierra + nuestro << abre + cierra + QStringLiteral("b<&");
    // An opener with no closer after it is not a reference and stays.
    QTest::newRow("sin cerrar") << nuestro + abre + QStringLiteral("0") << QStringLiteral("b<&") + abre + QStringLiteral("0");
    QTest::newRow("cierre suelto") << cierra + nuestro + cierra << cierra + QStringLiteral("b<&") + cierra;
    // A second opener before ours still lets the inner, well-formed reference resolve.
    QTest::newRow("abre dentro de otro") << abre + nuestro << abre + QStringLiteral("b<&");
}

void TestRellenoAnexo::valoresAjenos()
{
    QFETCH(QString, pagina);
    QFETCH(QString, esperada);
    TValoresPagina valores;
    // Reservar returns the reference text, and the first value gets index 0. "b<&" then gets index
    // 1, which is the only index the pages refer to.
    QCOMPARE(valores.Reservar(QStringLiteral("a")), QChar(0xE000) + QStringLiteral("0") + QChar(0xE001));
    valores.Reservar(QStringLiteral("b<&"));
    // Resolver puts in the reserved text as given, without escaping "<" and "&".
    QCOMPARE(valores.Resolver(pagina), esperada);
}

QTEST_MAIN(TestRellenoAnexo)
#include "tst_RellenoAnexo.moc"
