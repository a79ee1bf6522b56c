// The selection window, its document and the shipped selection lists.

#include "EjecutorFuncion.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UFseleccion.h"
#include "UListados.h"
#include "UStringGrid.h"
#include "../common/Oraculo.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Describes one column of the selection document: width 100 by default and every flag "N".
struct TCol {
    QString nombre;
    QString tamanyo = QStringLiteral("100");
    QString exportacion = QStringLiteral("N");
    QString busqueda = QStringLiteral("N");
    QString oculto = QStringLiteral("N");
};

// Builds a UTF-8 selection document with caption "Llista", the given language and duplicate flag,
// one columna element per TCol, and one fila per row, each holding col values in order.
QByteArray Documento(const QList<TCol>& columnas, const QList<QStringList>& filas,
                     const QString& duplicados = QStringLiteral("S"), const QString& idioma = QStringLiteral("cat"))
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<form><config><caption>Llista</caption>");
    x += QStringLiteral("<idioma>%1</idioma><duplicados>%2</duplicados><columnas>").arg(idioma, duplicados);
    for (const TCol& c : columnas)
        x += QStringLiteral("<columna><nombre>%1</nombre><tamanyo>%2</tamanyo><exportacion>%3</exportacion>"
                            "<busqueda>%4</busqueda><oculto>%5</oculto></columna>")
                 .arg(c.nombre, c.tamanyo, c.exportacion, c.busqueda, c.oculto);
    x += QStringLiteral("</columnas></config><datos>");
    for (const QStringList& f : filas) {
        x += QStringLiteral("<fila>");
        for (const QString& v : f)
            x += QStringLiteral("<col>%1</col>").arg(v.toHtmlEscaped());
        x += QStringLiteral("</fila>");
    }
    x += QStringLiteral("</datos></form>\n");
    return x.toUtf8();
}

QColor ColorFila(const TFseleccion& d, int fila)
{
    // Column 0's effective colour stands for the whole row's background.
    return d.Grid()->Modelo().ColorEfectivo(0, fila);
}

// Whether the cell shows any dark pixel (text).
bool CeldaConTexto(TFseleccion& d, int col, int fila)
{
    // Renders the grid's viewport onto white, so only what the grid paints can turn pixels dark.
    QImage img(d.Grid()->viewport()->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    d.Grid()->viewport()->render(&img);
    // Shrinks the cell by 1 pixel at top and left and 2 at right and bottom, so pixels on the
    // cell's edges are not counted.
    const QRect r = d.Grid()->RectCelda(col, fila).adjusted(1, 1, -2, -2);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

class TestFseleccion : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        FijarPrompter(&prompter_);
        // Cleared so each test counts only its own messages.
        prompter_.Reiniciar();
    }
    void cleanup()
    {
        // Tests that install a callback or switch the program folder leave neither behind for the
        // next test.
        ejecutor_.Fijar({});
        FijarCarpetaPrograma(QString());
    }

    // Shown columns add their width; hidden ones are 0 wide and add nothing.
    void ColumnasOcultas()
    {
        TFseleccion d;
        // The expected widths are 100, 0, 0 and 60; the two zero-width columns add nothing, so the
        // window is 100 + 60 + 25 = 185 wide, and only columns 0 and 3 are export columns.
        QVERIFY(d.CargarSeleccionXml(Documento({{"A", "100", "S", "N", "n"},
                                                 {"B", "150", "N", "N", ""},
                                                 {"C", "70", "N", "N", "S"},
                                                 {"D", "60", "S", "N", "N"}},
                                                {{"1", "2", "3", "4"}})));
        QCOMPARE(d.windowTitle(), QStringLiteral("Llista"));
        const TModeloRejilla& m = d.Grid()->Modelo();
        QCOMPARE(m.ColCount(), 4);
        QCOMPARE(m.ColWidths(0), 100);
        QCOMPARE(m.ColWidths(1), 0);
        QCOMPARE(m.ColWidths(2), 0);
        QCOMPARE(m.ColWidths(3), 60);
        QCOMPARE(d.width(), 100 + 60 + 25);
        QCOMPARE(d.ColumnasExportacion, (QList<int>{0, 3}));
        // Headings sit on row 0 even for a zero-width column, and data start on row 1.
        QCOMPARE(m.Cells(2, 0), QStringLiteral("C"));
        QCOMPARE(m.Cells(3, 1), QStringLiteral("4"));
        // No searchable column: no search line.
        QVERIFY(!d.PanelBusqueda()->isVisibleTo(&d));
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    void ColoresYClavesRepetidas()
    {
        TFseleccion d;
        // With duplicados "N" the rows are expected cream, white, cream and white from row 1.
        QVERIFY(d.CargarSeleccionXml(Documento({{"Clau"}, {"Valor"}},
                                                {{"A", "1"}, {"A", "2"}, {"B", "3"}, {"B", "4"}}, "N")));
        const QColor crema = TFseleccion::ColorCrema();
        QCOMPARE(ColorFila(d, 1), crema);
        QCOMPARE(ColorFila(d, 2), QColor(Qt::white));
        QCOMPARE(ColorFila(d, 3), crema);
        QCOMPARE(ColorFila(d, 4), QColor(Qt::white));
        // The height is set before showing so the grid gets a known viewport to render.
        d.FijarAlto(200);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // Moving the selection to row 4 keeps rows 1 to 3, whose text is checked, in normal
        // drawing.
        d.Grid()->Modelo().SetRow(4);   // the selected row draws its text in another colour
        // The key A is written on its first row only.
        QVERIFY(CeldaConTexto(d, 0, 1));
        // The repeated key A is left blank on row 2, while that row's value column is still drawn.
        QVERIFY(!CeldaConTexto(d, 0, 2));
        QVERIFY(CeldaConTexto(d, 1, 2));
        QVERIFY(CeldaConTexto(d, 0, 3));

        TFseleccion a;
        // Lower-case "s" is not read as "N": the pattern now starts white on row 1.
        QVERIFY(a.CargarSeleccionXml(Documento({{"Clau"}}, {{"A"}, {"A"}, {"B"}, {"C"}}, "s")));
        QCOMPARE(ColorFila(a, 1), QColor(Qt::white));
        QCOMPARE(ColorFila(a, 2), crema);
        QCOMPARE(ColorFila(a, 3), QColor(Qt::white));
        QCOMPARE(ColorFila(a, 4), crema);
    }

    void Aceptar_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QStringList>("valores");
        QTest::newRow("both values") << 1 << QStringList{"C1", "Nom u"};
        // A cell holding "(vacio)" comes back as an empty string in Valores.
        QTest::newRow("(vacio) hands back an empty value") << 2 << QStringList{"", "Nom dos"};
    }
    void Aceptar()
    {
        QFETCH(int, fila);
        QFETCH(QStringList, valores);
        TFseleccion d;
        // Codi and Nom are export columns (the lower-case "s" counts), while Ocult is not, so
        // Valores holds two entries.
        QVERIFY(d.CargarSeleccionXml(Documento({{"Codi", "50", "S"}, {"Ocult", "50", "N", "N", "S"}, {"Nom", "100", "s"}},
                                                {{"C1", "x", "Nom u"}, {"(vacio)", "y", "Nom dos"}})));
        d.Grid()->Modelo().SetRow(fila);
        d.AccionAccepta()->trigger();
        QVERIFY(d.Aceptado);
        QCOMPARE(d.Valores, valores);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Cancelling after an accept clears Aceptado again.
        d.AccionCancela()->trigger();
        QVERIFY(!d.Aceptado);
    }

    void AceptarConTeclaYDobleClic()
    {
        TFseleccion d;
        QVERIFY(d.CargarSeleccionXml(Documento({{"Nom", "100", "S", "S"}}, {{"u"}, {"dos"}, {"tres"}})));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        QVERIFY(!d.Aceptado);
        // The search box gets focus when shown; the test then moves focus to the grid so the arrow
        // and Enter keys reach it.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), d.Buscar(), 30000);
        d.Grid()->setFocus();
        // Down moves from row 1 to row 2, and Enter accepts its value "dos".
        QTest::keyClick(d.Grid(), Qt::Key_Down);
        QTest::keyClick(d.Grid(), Qt::Key_Enter);
        QCOMPARE(d.Valores, QStringList{"dos"});
        // Accepting hid the dialog, so it is shown again before the double click.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // Double-clicking the centre of row 3 accepts "tres".
        QTest::mouseDClick(d.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, d.Grid()->RectCelda(0, 3).center());
        QVERIFY(d.Aceptado);
        QCOMPARE(d.Valores, QStringList{"tres"});
    }

    // One search column: its heading labels the box; typing positions.
    void BuscarUnaColumna()
    {
        QList<QStringList> filas;
        // Rows "Fila 00" to "Fila 59" fill grid rows 1 to 60, and "Àrea" lands on row 61.
        for (int i = 0; i < 60; ++i)
            filas << QStringList{QStringLiteral("Fila %1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i)};
        filas << QStringList{QString::fromUtf8("Àrea"), "x"};
        TFseleccion d;
        QVERIFY(d.CargarSeleccionXml(Documento({{"Nom", "200", "S", "S"}, {"Num", "50"}}, filas)));
        d.FijarAlto(200);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        QVERIFY(d.PanelBusqueda()->isVisible());
        // With one search column there is no choice of column, so the first option stays hidden.
        QVERIFY(!d.Opcion1()->isVisible());
        QCOMPARE(d.Etiqueta()->text(), QStringLiteral("Nom:"));
        // Label and box centred together, the box 4 pixels after the label.
        const QRect l = d.Etiqueta()->geometry();
        const QRect b = d.Buscar()->geometry();
        // right() + 1 is the first pixel past the label, so the box starts 4 pixels later.
        QCOMPARE(b.left(), l.right() + 1 + 4);
        // The midpoint between the label's left edge and the box's right edge must lie within 1
        // pixel of the panel's centre.
        QVERIFY(std::abs((l.left() + b.right()) / 2 - d.PanelBusqueda()->width() / 2) <= 1);

        // "fila 4" matches "Fila 40" regardless of case; that is i = 40, shown on grid row 41.
        QTest::keyClicks(d.Buscar(), QStringLiteral("fila 4"));
        QCOMPARE(d.Grid()->Row(), 41);
        // The scroll position is expected to be 40 * 20 pixels once the found row is brought into
        // view.
        QCOMPARE(d.Grid()->verticalScrollBar()->value(), 40 * 20);
        // "àR" matches "Àrea" on row 61, so this search ignores case for the accented letter too.
        d.Buscar()->setText(QString::fromUtf8("àR"));
        QCOMPARE(d.Grid()->Row(), 61);
        // A text with no match leaves the selection where it was.
        d.Buscar()->setText(QStringLiteral("no hi és"));
        QCOMPARE(d.Grid()->Row(), 61);
    }

    // Two search columns: two choices; the second one searches the second
    // column and recolours the rows by alternation.
    void BuscarDosColumnas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("accepta");
        QTest::addColumn<QString>("cancela");
        QTest::newRow("cat") << "cat" << "Per " << "&Accepta" << QString::fromUtf8("&Cancel·la");
        QTest::newRow("es") << "es" << "Por " << "&Aceptar" << "&Cancelar";
        QTest::newRow("other") << "en" << "" << "&Accepta" << QString::fromUtf8("&Cancel·la");
    }
    void BuscarDosColumnas()
    {
        QFETCH(QString, idioma);
        QFETCH(QString, prefijo);
        QFETCH(QString, accepta);
        QFETCH(QString, cancela);
        TFseleccion d;
        QVERIFY(d.CargarSeleccionXml(Documento({{"Codi", "60", "S", "S"}, {"Nom", "200", "S", "S"}},
                                                {{"A", "Zeta"}, {"A", "Beta"}, {"B", "Alfa"}}, "N", idioma)));
        QCOMPARE(d.AccionAccepta()->text(), accepta);
        QCOMPARE(d.AccionCancela()->text(), cancela);
        // Each choice reads the prefix plus the column heading; any language other than cat or es
        // gets no prefix and the cat button texts.
        QCOMPARE(d.Opcion1()->text(), prefijo + QStringLiteral("Codi"));
        QCOMPARE(d.Opcion2()->text(), prefijo + QStringLiteral("Nom"));
        QVERIFY(d.Opcion1()->isVisibleTo(&d));
        // The first column is searched by default, so "b" selects row 3, the only B.
        QCOMPARE(d.ColumnaBuscada(), 0);
        d.Buscar()->setText(QStringLiteral("b"));
        QCOMPARE(d.Grid()->Row(), 3);
        // After switching to Nom, the label follows the column, the selection is expected back on
        // row 1, and the rows are recoloured white, cream.
        d.Opcion2()->setChecked(true);
        QCOMPARE(d.Etiqueta()->text(), QStringLiteral("Nom:"));
        QCOMPARE(d.ColumnaBuscada(), 1);
        QCOMPARE(d.Grid()->Row(), 1);
        QCOMPARE(ColorFila(d, 1), QColor(Qt::white));
        QCOMPARE(ColorFila(d, 2), TFseleccion::ColorCrema());
        // "BE" matches Beta on row 2 regardless of case.
        d.Buscar()->setText(QStringLiteral("BE"));
        QCOMPARE(d.Grid()->Row(), 2);
        // Each choice as wide as its text plus 25 pixels, after the box.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        const QRect b = d.Buscar()->geometry();
        const QRect r1 = d.Opcion1()->geometry();
        const QRect r2 = d.Opcion2()->geometry();
        // The first choice starts 8 pixels after the box, and the second 4 pixels after the first.
        QCOMPARE(r1.left(), b.right() + 1 + 8);
        QCOMPARE(r2.left(), r1.right() + 1 + 4);
        // Each choice is as wide as its text's advance in its own font, plus 25 pixels.
        QCOMPARE(r1.width(), d.Opcion1()->fontMetrics().horizontalAdvance(d.Opcion1()->text()) + 25);
    }

    // The two tool bars sit either side of the middle, further apart in a
    // wide window.
    void BotonesCentrados_data()
    {
        QTest::addColumn<int>("suma");
        QTest::addColumn<int>("k");
        // Narrow: width 175 and middle 87, so the accept bar ends at 88 and the cancel bar starts
        // at 86. Wide: width 600 and middle 300, so they end at 281 and start at 319.
        QTest::newRow("narrow") << 150 << -5;
        QTest::newRow("wide") << 575 << 15;
    }
    void BotonesCentrados()
    {
        QFETCH(int, suma);
        QFETCH(int, k);
        TFseleccion d;
        QVERIFY(d.CargarSeleccionXml(Documento({{"Nom", QString::number(suma), "S"}}, {{"u"}})));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        QCOMPARE(d.width(), suma + 25);
        const int medio = d.width() / 2;
        // right() + 1 is the first pixel past the accept bar.
        QCOMPARE(d.BarraAccepta()->geometry().right() + 1, medio - (k + 4));
        QCOMPARE(d.BarraCancela()->geometry().left(), medio + (k + 4));
    }

    void Errores_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("columnas");   // what was loaded before the error
        // The width contains a letter O; the first column was already loaded when the error came,
        // so the grid has 2 columns.
        QTest::newRow("width not an integer") << Documento({{"A", "100"}, {"B", "1O0"}}, {{"a", "b"}})
                                              << QString::fromUtf8("'1O0' no és un valor enter vàlid") << 2;
        // For both non-document cases the grid is left with 1 column.
        QTest::newRow("not XML") << QByteArray("<form><config>") << QStringLiteral("Document XML incorrecte") << 1;
        QTest::newRow("another document") << QByteArray("<solicitud/>")
                                          << QString::fromUtf8("El document no és una llista de selecció.") << 1;
    }
    void Errores()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, mensaje);
        QFETCH(int, columnas);
        TFseleccion d;
        // A failed load returns false and shows exactly one message, compared by its start since
        // the text may go on.
        QVERIFY(!d.CargarSeleccionXml(xml));
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY2(prompter_.mensajes.first().texto.startsWith(mensaje), qPrintable(prompter_.mensajes.first().texto));
        QCOMPARE(d.Grid()->ColCount(), columnas);
    }

    void FicheroQueNoSePuedeLeer()
    {
        TFseleccion d;
        // The path that could not be read is quoted in the message.
        QVERIFY(!d.CargarSeleccion(QStringLiteral("/no/existeix.xml")));
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(prompter_.mensajes.first().texto.contains(QStringLiteral("/no/existeix.xml")));
    }

    // The document's declared encoding is used.
    void CodificacionDeclarada()
    {
        // The bytes follow the declared windows-1252 encoding; caption and cell must come back as
        // that encoding gives them, not as UTF-8.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><form><config><caption>Entitat jur\xED" "dica</caption>"
                               "<columnas><columna><nombre>Nom</nombre><tamanyo>90</tamanyo><exportacion>S</exportacion>"
                               "<oculto>N</oculto></columna></columnas></config><datos><fila><col>Societat an\xF2nima \x80</col>"
                               "</fila></datos></form>";
        TFseleccion d;
        QVERIFY(d.CargarSeleccionXml(xml));
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Entitat jurídica"));
        QCOMPARE(d.Grid()->Cells(0, 1), QString::fromUtf8("Societat anònima €"));
    }

    // The questionnaire's use, over a list of the program folder: the
    // field's text positions the list (ignoring case), the first handed-back
    // value replaces it, the list is deciphered in memory only.
    void BuscarEnListaDePrograma()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Llistats"));
        // The third row's code is "(vacio)", so accepting it hands back an empty code and the
        // field takes the row's first value.
        TCrypto().CifrarAFichero(Documento({{"Tipus", "300", "S", "N"}, {"Codi", "50", "S"}},
                                           {{"empresa micro", "MI"}, {"empresa petita", "PE"}, {"organisme intermedi", "(vacio)"}}),
                                 dir.filePath("Llistats/TipusSol.bd"));
        FijarCarpetaPrograma(dir.path());
        int filaInicial = -1;
        QSize tamano;
        int anchoCol0 = -1;
        int aceptar = 3;
        // Records the opening row, window size and column 0 width, then cancels when aceptar is
        // negative or else accepts row aceptar.
        ejecutor_.Fijar([&](QDialog& dlg) {
            auto& d = static_cast<TFseleccion&>(dlg);
            filaInicial = d.Grid()->Row();
            tamano = d.size();
            anchoCol0 = d.Grid()->Modelo().ColWidths(0);
            if (aceptar < 0) {
                d.Cancelar();
            } else {
                d.Grid()->Modelo().SetRow(aceptar);
                d.Aceptar();
            }
            return d.result();
        });
        QLineEdit campo;
        campo.setText(QStringLiteral("EMPRESA PETITA"));
        // The expected size 500 by 300 and column width 480 show the order as height, width,
        // first-column width. Initial row 2 shows that "EMPRESA PETITA" matched regardless of
        // case.
        QVERIFY(BuscarEnLista(nullptr, QStringLiteral("TipusSol"), &campo, 300, 500, 480));
        QCOMPARE(filaInicial, 2);
        QCOMPARE(tamano, QSize(500, 300));
        QCOMPARE(anchoCol0, 480);
        // Accepting row 3 writes its first value, "organisme intermedi", into the field.
        QCOMPARE(campo.text(), QStringLiteral("organisme intermedi"));
        // Width left as the document gives it when the caller sets none.
        aceptar = -1;
        // A cancel yields nullopt; with no width given the window is 300 + 50 + 25 = 375 wide and
        // 450 high, and with an empty text row 1 stays selected.
        QCOMPARE(ElegirDeLista(nullptr, QStringLiteral("TipusSol"), QString(), 450), std::nullopt);
        QCOMPARE(tamano, QSize(300 + 50 + 25, 450));
        QCOMPARE(filaInicial, 1);
        QCOMPARE(campo.text(), QStringLiteral("organisme intermedi"));
        // A missing list shows nothing and says nothing.
        aceptar = 1;
        filaInicial = -1;
        // A missing list returns false without opening the dialog or showing a message.
        QVERIFY(!BuscarEnLista(nullptr, QStringLiteral("AmbitSectorial"), &campo, 500));
        QCOMPARE(filaInicial, -1);
        QVERIFY(prompter_.mensajes.isEmpty());
        // Only the enciphered file remains, so the list was deciphered in memory.
        QCOMPARE(QDir(dir.filePath("Llistats")).entryList(QDir::Files | QDir::Hidden), QStringList{"TipusSol.bd"});
    }

    // A list that can't be read as a document is reported once and no
    // empty window follows.
    void ListaDanada()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Llistats"));
        TCrypto().CifrarAFichero("no es XML", dir.filePath("Llistats/projtipus.bd"));
        FijarCarpetaPrograma(dir.path());
        int mostrado = 0;
        // Counts any showing; the comma expression still returns Rejected.
        ejecutor_.Fijar([&](QDialog&) { return ++mostrado, int(QDialog::Rejected); });
        QCOMPARE(ElegirDeLista(nullptr, QStringLiteral("projtipus"), QString(), 300), std::nullopt);
        // The load failure is reported once and the dialog is never shown.
        QCOMPARE(mostrado, 0);
        QCOMPARE(prompter_.mensajes.size(), 1);
    }

    // The shipped lists, against the independent reader.
    void ListasEnviadas_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::newRow("TipoEmpresa") << "TipoEmpresa";
        QTest::newRow("TipoEmpresaOI") << "TipoEmpresaOI";
        QTest::newRow("projtipus") << "projtipus";
        QTest::newRow("TipusSol") << "TipusSol";
    }
    void ListasEnviadas()
    {
        QFETCH(QString, lista);
        ZOVAN_REQUIERE_ORACULOS("python3");
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        bool ok = false;
        // The "seleccion" mode returns the list's caption and its rows, each row an array whose
        // entry 0 is the value shown in column 0.
        const QJsonObject o = QJsonDocument::fromJson(Oraculo::Python(QStringLiteral("listados.py"),
            {QStringLiteral("seleccion"), QStringLiteral(ZOVAN_FRASE_HEX), RutaListado(lista + QStringLiteral(".bd"))}, {}, &ok)).object();
        QVERIFY(ok);
        const QJsonArray filas = o.value("filas").toArray();
        QVERIFY(!filas.isEmpty());
        QStringList vistas;
        QString titulo;
        ejecutor_.Fijar([&](QDialog& dlg) {
            auto& d = static_cast<TFseleccion&>(dlg);
            titulo = d.windowTitle();
            for (int f = 1; f < d.Grid()->RowCount(); ++f)
                vistas << d.Grid()->Cells(0, f);
            // Accepts the last row, so the handed-back value must be the reader's last entry.
            d.Grid()->Modelo().SetRow(d.Grid()->RowCount() - 1);
            d.Aceptar();
            return d.result();
        });
        const std::optional<QString> valor = ElegirDeLista(nullptr, lista, QString(), 300);
        QCOMPARE(titulo, o.value("caption").toString());
        QStringList esperadas;
        for (const QJsonValue& f : filas)
            esperadas << f.toArray().at(0).toString();
        QCOMPARE(vistas, esperadas);
        QCOMPARE(valor, std::optional<QString>(esperadas.last()));
        for (const QString& v : esperadas)
            QVERIFY2(v.size() <= 50, qPrintable(v));   // the fields take at most 50 characters
        if (lista == QLatin1String("TipusSol"))
            QCOMPARE(esperadas, (QStringList{"empresa micro", "empresa petita", "empresa mitjana", "organisme intermedi"}));
        if (lista == QLatin1String("projtipus")) {
            // One collective type (with "col·lectiva"), one individual, one other.
            int col = 0, ind = 0;
            for (const QString& v : esperadas) {
                // Each bool adds 0 or 1, so both counts must come out at exactly 1.
                col += v.contains(QString::fromUtf8("col·lectiva"), Qt::CaseInsensitive);
                ind += v.contains(QStringLiteral("individuals"), Qt::CaseInsensitive);
            }
            QCOMPARE(col, 1);
            QCOMPARE(ind, 1);
        }
    }

private:
    TFakePrompter prompter_;
    TEjecutorFuncion ejecutor_;
};

QTEST_MAIN(TestFseleccion)
#include "tst_Fseleccion.moc"
