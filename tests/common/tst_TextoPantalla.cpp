// Text from a data file or from outside drawn in bounded time: the shared
// routines that cut it for display, and every control that shows such a
// text (locked and open fields, memo, list, grid cell, error row, message
// box) drawing a value of 100,000 characters quickly, its value unchanged.

#include "RelojProcesador.h"
#include "common/Sanitizador.h"
#include "UControlesEx.h"
#include "UFErrores.h"
#include "UPrompter.h"
#include "UStringGrid.h"
#include "UTextoPantalla.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

namespace {

// A value as a data file may carry it: words and figures, `n` characters.
QString ValorLargo(qsizetype n, bool conEspacios = true)
{
    const QString frase = conEspacios ? QStringLiteral("Memòria del projecte 2019, partida 12.345,67 - ")
                                      : QStringLiteral("Memòria_del_projecte_2019_partida_12.345,67_");
    QString t;
    t.reserve(n);
    while (t.size() < n)
        t += frase;
    t.truncate(n);
    return t;
}

// The longest beginning that fits, found as the field once found it:
// dropping one character at a time from the end.
QString PrincipioLineal(QString t, const QFontMetrics& fm, int ancho)
{
    while (!t.isEmpty() && fm.horizontalAdvance(t) > ancho)
        t.chop(1);
    return t;
}

// Milliseconds of processor time to draw the widget once, as the screen
// would.
qint64 TiempoDePintar(QWidget& w)
{
    TRelojProcesador reloj;
    reloj.start();
    const QPixmap p = w.grab();
    const qint64 ms = reloj.elapsed();
    return p.isNull() ? -1 : ms;
}

// Processor time, far below the seconds, then minutes, a long value took;
// the clock would count the waits of a loaded machine too.
constexpr qint64 LimiteMs = 1000 * kFactorLentitud;

} // namespace

class tst_TextoPantalla : public QObject {
    Q_OBJECT
private slots:
    void textoVisible_data();
    void textoVisible();
    void textoVisibleEnLineas();
    void principioQueCabe_data();
    void principioQueCabe();
    void campoBloqueadoLargo_data();
    void campoBloqueadoLargo();
    void controles_data();
    void controles();
    void memoSinBlancos();
    void cajaDeMensaje();
};

void tst_TextoPantalla::textoVisible_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("short, as it is") << "Acme" << 10 << "Acme";
    QTest::newRow("exactly the limit") << "0123456789" << 10 << "0123456789";
    // Two thirds of the room for the beginning, the rest for the end.
    QTest::newRow("longer: beginning, ellipsis, end") << "0123456789AB" << 10 << QString::fromUtf8("012345…9AB");
    // A character of two UTF-16 units is never cut in two.
    QTest::newRow("surrogate pair at the cut") << QString::fromUtf8("01234\xF0\x9F\x98\x80" "6789AB") << 10
                                               << QString::fromUtf8("01234…9AB");
    QTest::newRow("surrogate pair at the end's start") << QString::fromUtf8("0123456789A\xF0\x9F\x98\x80" "BC") << 10
                                                       << QString::fromUtf8("012345…BC");
}

void tst_TextoPantalla::textoVisible()
{
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    QFETCH(QString, esperado);
    QCOMPARE(TextoVisible(texto, maximo), esperado);
    QVERIFY(TextoVisible(texto, maximo).size() <= maximo);
    // The error list's rows end with the application's name: still seen.
    const QString fila = "[Error] " + ValorLargo(100000) + QString::fromUtf8("-Sol·licitud: Acme");
    const QString visible = TextoVisible(fila);
    QCOMPARE(visible.size(), LongitudVisible);
    QVERIFY(visible.startsWith("[Error] Memòria"));
    QVERIFY(visible.endsWith(QString::fromUtf8("-Sol·licitud: Acme")));
}

void tst_TextoPantalla::textoVisibleEnLineas()
{
    QStringList lineas;
    for (int i = 1; i <= 100000; ++i)
        lineas << QString::number(i);
    const QString visible = TextoVisibleEnLineas(lineas.join('\n'));
    const QStringList mostradas = visible.split('\n');
    QVERIFY(mostradas.size() <= LineasVisibles);
    QCOMPARE(mostradas.first(), QString("1"));
    QCOMPARE(mostradas.last(), QString("100000"));
    QVERIFY(mostradas.contains(QString::fromUtf8("…")));
    // A message of a few lines is shown whole.
    const QString corto = QString::fromUtf8("El fitxer PDF seleccionat no és vàlid\nmotiu");
    QCOMPARE(TextoVisibleEnLineas(corto), corto);
}

void tst_TextoPantalla::principioQueCabe_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    for (int ancho : {0, 1, 7, 50, 120, 333, 1000}) {
        QTest::addRow("letters, %d px", ancho) << QString(300, QLatin1Char('W')) << ancho;
        QTest::addRow("words, %d px", ancho) << ValorLargo(300) << ancho;
        QTest::addRow("fits, %d px", ancho) << QString("12,50") << ancho;
    }
    QTest::newRow("empty") << QString() << 100;
}

// The same text as dropping characters one by one would leave, found by
// halves.
void tst_TextoPantalla::principioQueCabe()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    TPBEditEx e;
    const QFontMetrics fm(e.font());
    QCOMPARE(PrincipioQueCabe(texto, fm, ancho), PrincipioLineal(texto, fm, ancho));
}

void tst_TextoPantalla::campoBloqueadoLargo_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("alineacion");
    QTest::newRow("3,000 characters, left") << ValorLargo(3000) << int(Qt::AlignLeft);
    QTest::newRow("100,000 characters, left") << ValorLargo(100000) << int(Qt::AlignLeft);
    QTest::newRow("100,000 characters, right") << ValorLargo(100000) << int(Qt::AlignRight);
    QTest::newRow("100,000 characters, centred") << ValorLargo(100000) << int(Qt::AlignHCenter);
    QTest::newRow("100,000 characters, no blanks") << ValorLargo(100000, false) << int(Qt::AlignLeft);
}

// A locked field with a long value is painted in well under a second, and
// shows as much of the value's beginning as fits, cut at its end, as a
// short value too long for the field is; the value stays whole.
void tst_TextoPantalla::campoBloqueadoLargo()
{
    QFETCH(QString, valor);
    QFETCH(int, alineacion);
    TPBEditEx e;
    e.resize(300, 22);
    e.setAlignment(Qt::Alignment(alineacion));
    e.setText(valor);
    e.setEnabled(false);
    const qint64 ms = TiempoDePintar(e);
    QVERIFY2(ms >= 0 && ms < LimiteMs, qPrintable(QString("%1 ms").arg(ms)));

    const QFontMetrics fm(e.font());
    const TPBEditEx::TextoDeshabilitado t = e.CalcularTextoDeshabilitado();
    QVERIFY(valor.startsWith(t.texto));
    QVERIFY(fm.horizontalAdvance(t.texto) <= 300);
    QVERIFY(fm.horizontalAdvance(valor.left(t.texto.size() + 1)) > 300);
    QVERIFY(t.conFondo);
    if (alineacion == Qt::AlignRight)
        QCOMPARE(t.x, 300 - fm.horizontalAdvance(t.texto) - 1);
    QCOMPARE(e.text(), valor);
    QCOMPARE(TextoControl(&e), valor);
}

void tst_TextoPantalla::controles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("valor");
    for (const char* control : {"locked field", "open field", "memo", "list", "grid cell", "grid cell, wrapped",
                                "error row"}) {
        QTest::addRow("%s, words", control) << QString(control) << ValorLargo(100000);
        QTest::addRow("%s, no blanks", control) << QString(control) << ValorLargo(100000, false);
    }
}

// Each control that shows a text from a data file draws a value of 100,000
// characters in bounded time, and reads it back unchanged.
void tst_TextoPantalla::controles()
{
    QFETCH(QString, control);
    QFETCH(QString, valor);
    QWidget ventana;
    ventana.resize(500, 300);
    QWidget* dibujado = nullptr;
    std::function<QString()> leer;

    TPBEditEx* edit = nullptr;
    TMemoEx* memo = nullptr;
    TComboBoxExt* lista = nullptr;
    TStringAlignGrid* grid = nullptr;
    TFErrores* errores = nullptr;
    if (control == "locked field" || control == "open field") {
        edit = new TPBEditEx(&ventana);
        edit->resize(300, 22);
        edit->setEnabled(control == "open field");
        dibujado = edit;
        leer = [edit] { return TextoControl(edit); };
    } else if (control == "memo") {
        memo = new TMemoEx(&ventana);
        memo->resize(300, 100);
        dibujado = memo;
        leer = [memo] { return TextoControl(memo); };
    } else if (control == "list") {
        lista = new TComboBoxExt(&ventana);
        lista->resize(300, 22);
        dibujado = lista;
        leer = [lista] { return TextoControl(lista); };
    } else if (control.startsWith("grid cell")) {
        grid = new TStringAlignGrid(&ventana);
        grid->resize(400, 200);
        grid->Modelo().SetColWidths(1, 200);
        grid->Modelo().SetRowHeights(1, 150);
        grid->Modelo().SetWordWrap(control.endsWith("wrapped"));
        dibujado = grid;
        leer = [grid] { return grid->Cells(1, 1); };
    } else {
        errores = new TFErrores(&ventana);
        errores->resize(487, 228);
        dibujado = errores;
        leer = [errores] { return errores->grid()->Cells(0, 0); };
    }
    ventana.show();
    // Drawn once with a short value first: fonts and styles load then, not
    // in the time measured.
    const auto poner = [&](const QString& v) {
        if (edit)
            FijarTextoControl(edit, v);
        else if (memo)
            FijarTextoControl(memo, v);
        else if (lista) {
            lista->clear();
            lista->addItem(v);
            lista->setCurrentIndex(0);
        } else if (grid)
            grid->SetCells(1, 1, v);
        else {
            errores->LimpiarErrores();
            errores->AnadirErrorNombre(QStringLiteral("Acme"), v, QStringLiteral("ruta"));
        }
    };
    poner(QStringLiteral("12,50"));
    QVERIFY(TiempoDePintar(*dibujado) >= 0);

    TRelojProcesador reloj;
    reloj.start();
    poner(valor);
    const qint64 ms = reloj.elapsed() + TiempoDePintar(*dibujado);
    QVERIFY2(ms < LimiteMs, qPrintable(QString("%1 ms").arg(ms)));
    // A second paint, as when the window is uncovered.
    const qint64 otra = TiempoDePintar(*dibujado);
    QVERIFY2(otra >= 0 && otra < LimiteMs, qPrintable(QString("%1 ms").arg(otra)));

    const QString esperado = errores ? "[Error] " + valor + QString::fromUtf8("-Sol·licitud: Acme") : valor;
    QCOMPARE(leer(), esperado);
    if (errores) {
        QCOMPARE(errores->SolicitudDeFila(0), QString("Acme"));
        QCOMPARE(errores->grid()->Cells(1, 0), QString("ruta"));
    }
}

// A memo wraps a long run without blanks anywhere, so that setting it,
// typing at its end and undoing take bounded time; once the run is gone it
// wraps at word boundaries again, and a wrapping the program chose stays.
void tst_TextoPantalla::memoSinBlancos()
{
    TMemoEx m;
    m.resize(300, 100);
    m.show();
    FijarTextoControl(&m, QStringLiteral("Memòria tècnica"));
    QVERIFY(TiempoDePintar(m) >= 0);
    const QString largo = ValorLargo(100000, false);
    TRelojProcesador reloj;
    reloj.start();
    FijarTextoControl(&m, largo);
    QCOMPARE(m.document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    m.moveCursor(QTextCursor::End);
    QTest::keyClicks(&m, QStringLiteral("xyz"));
    m.undo();
    QVERIFY(TiempoDePintar(m) >= 0);
    QVERIFY2(reloj.elapsed() < 2 * LimiteMs, qPrintable(QString("%1 ms").arg(reloj.elapsed())));
    QVERIFY(TextoControl(&m).startsWith(largo));

    FijarTextoControl(&m, QStringLiteral("Memòria tècnica"));
    QCOMPARE(m.document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    m.setWordWrapMode(QTextOption::WordWrap);
    FijarTextoControl(&m, largo);
    QCOMPARE(m.document()->defaultTextOption().wrapMode(), QTextOption::WordWrap);
    QCOMPARE(TextoControl(&m), largo);
}

// A message box with a text of 100,000 characters in many lines opens and
// is drawn quickly, showing the text's beginning and its end.
void tst_TextoPantalla::cajaDeMensaje()
{
    QStringList lineas;
    for (int i = 0; i < 2000; ++i)
        lineas << ValorLargo(50);
    const QString texto = lineas.join('\n');
    QVERIFY(texto.size() > 100000);

    QString mostrado;
    qint64 pintar = -1;
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !mostrado.isNull())
            return;
        if (auto* l = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            mostrado = l->text();
        pintar = TiempoDePintar(*caja);
        caja->accept();
    });
    t.start(10);
    // Once with a short text: the box's fonts and style load then.
    TPrompterQt prompter;
    prompter.Mensaje(TPrompter::Informacion, QStringLiteral("Acme"), TPrompter::Aceptar);
    mostrado = QString();
    TRelojProcesador reloj;
    reloj.start();
    prompter.Mensaje(TPrompter::Error, texto, TPrompter::Aceptar);
    const qint64 ms = reloj.elapsed();
    t.stop();
    QVERIFY(!mostrado.isNull());
    QVERIFY2(pintar >= 0 && pintar < LimiteMs, qPrintable(QString("%1 ms to paint").arg(pintar)));
    // Opening, painting and closing it; the wait for the timer that closes
    // it takes no processor time.
    QVERIFY2(ms < 2 * LimiteMs, qPrintable(QString("%1 ms").arg(ms)));
    QVERIFY(mostrado.split('\n').size() <= LineasVisibles);
    QVERIFY(mostrado.startsWith(lineas.first()));
    QVERIFY(mostrado.endsWith(lineas.last()));
}

QTEST_MAIN(tst_TextoPantalla)
#include "tst_TextoPantalla.moc"
