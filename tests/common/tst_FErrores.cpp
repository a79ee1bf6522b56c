// The shared error list: rows and their markers, row heights by the wrap
// rule, row colours, the double click that reaches the application's window,
// the hint, the printed report (checked with xmllint), and the list as a
// window of its own: its size and its place on the screen.

#include "DockPanel.h"
#include "UAjusteLineas.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UPlataforma.h"
#include "Oraculo.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A request window that only reports a fixed name and records, in order, every control name it is
// asked to go to.
struct VentanaFalsa : IVentanaSolicitud {
    QString nombre;
    QStringList visitas;
    explicit VentanaFalsa(const QString& n) : nombre(n) {}
    QString NombreSolicitud() const override { return nombre; }
    void IrAControlPorNombre(const QString& c) override { visitas.append(c); }
};

// A print service that prints nothing: it records each path it receives and reads that file's
// bytes at once, and it always reports success.
struct ImpresionFalsa : TServicioImpresion {
    QStringList rutas;
    QByteArray contenido;
    bool ImprimirHtml(const QString& ruta) override
    {
        rutas.append(ruta);
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            contenido = f.readAll();
        return true;
    }
};

} // namespace

class tst_FErrores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filasYMarcas_data();
    void filasYMarcas();
    void primeraFilaTrasLimpiar();
    void altoPorLineas();
    void coloresAlternos();
    void dobleClick();
    void hint();
    void imprimir();
    void flotante();

private:
    // One main window for the whole run, created in initTestCase; every list made in init() is its
    // child.
    QMainWindow* principal_ = nullptr;
    TFErrores* lista_ = nullptr;
};

void tst_FErrores::initTestCase()
{
    principal_ = new QMainWindow;
    // Sets up the dock handler on the main window once, before init() builds any list.
    TDockHandler::GetDockHandler(principal_);
}

void tst_FErrores::init()
{
    // A new list for each test, deleted in cleanup(), so rows never carry over between tests.
    lista_ = new TFErrores(principal_);
}

void tst_FErrores::cleanup()
{
    delete lista_;
    lista_ = nullptr;
}

void tst_FErrores::filasYMarcas_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("fila");
    // The text after the message that marks the request name depends on the list's language.
    QTest::newRow("cat") << "cat" << QString::fromUtf8("[Error] Falta el NIF-Sol\u00B7licitud: Empresa 1");
    QTest::newRow("es") << "es" << QStringLiteral("[Error] Falta el NIF-Solicitud: Empresa 1");
}

void tst_FErrores::filasYMarcas()
{
    QFETCH(QString, idioma);
    QFETCH(QString, fila);
    lista_->IdiomaErrores = idioma;
    QVERIFY(!lista_->HayErrores());
    QLineEdit control;
    control.setObjectName(QStringLiteral("solnif"));
    // The control's objectName is kept in column 1 of the row, next to the visible text in column
    // 0.
    lista_->AnadirError(QStringLiteral("Empresa 1"), QStringLiteral("Falta el NIF"), &control);
    QVERIFY(lista_->HayErrores());
    // Cells takes the column first and then the row.
    QCOMPARE(lista_->grid()->Cells(0, 0), fila);
    QCOMPARE(lista_->grid()->Cells(1, 0), QStringLiteral("solnif"));
    // Only column 0 is counted, so the column with the control name stays hidden.
    QCOMPARE(lista_->grid()->ColCount(), 1);  // the control's name is not shown
    QCOMPARE(lista_->SolicitudDeFila(0), QStringLiteral("Empresa 1"));
    // Read back in the other language, the marker is not found.
    lista_->IdiomaErrores = idioma == QLatin1String("es") ? QStringLiteral("cat") : QStringLiteral("es");
    // SolicitudDeFila finds the request name by the marker of the current language, so the Spanish
    // marker is not found when the language is Catalan, and the other way round.
    QCOMPARE(lista_->SolicitudDeFila(0), QString());
}

void tst_FErrores::primeraFilaTrasLimpiar()
{
    lista_->AnadirErrorNombre(QStringLiteral("A"), QStringLiteral("u"), QStringLiteral("c1"));
    lista_->AnadirErrorNombre(QStringLiteral("A"), QStringLiteral("dos"), QStringLiteral("c2"));
    QCOMPARE(lista_->grid()->RowCount(), 2);
    lista_->LimpiarErrores();
    // Clearing leaves one empty row rather than none, and HayErrores must still report no errors.
    QCOMPARE(lista_->grid()->RowCount(), 1);
    QVERIFY(!lista_->HayErrores());
    lista_->AnadirErrorNombre(QStringLiteral("B"), QStringLiteral("tres"), QStringLiteral("c3"));
    // The first error after a clear fills that empty row instead of adding a second one.
    QCOMPARE(lista_->grid()->RowCount(), 1);
    QVERIFY(lista_->grid()->Cells(0, 0).contains(QStringLiteral("tres")));
    QCOMPARE(lista_->grid()->Cells(1, 0), QStringLiteral("c3"));
    lista_->AnadirErrorNombre(QStringLiteral("B"), QStringLiteral("quatre"), QStringLiteral("c4"));
    QCOMPARE(lista_->grid()->RowCount(), 2);
}

void tst_FErrores::altoPorLineas()
{
    // 240 pixels: (240 - 25) / 7.2 = 29 characters, wrapped at 30.
    lista_->grid()->resize(240, 200);
    // 215 pixels give 29 characters, and the wrap width is one more: 30.
    QCOMPARE(CaracteresPorAncho(240 - 25) + 1, 30);
    const QString mensaje = QStringLiteral("El camp de l'adreça és obligatori, cal omplir-lo");
    lista_->AnadirErrorNombre(QStringLiteral("Prova"), mensaje, QStringLiteral("dadesdirecc"));
    const QString fila = lista_->grid()->Cells(0, 0);
    // "[Error] El camp de l'adreça " / "és obligatori, cal omplir-" /
    // "lo-Sol·licitud: Prova"
    QCOMPARE(NumeroLineas(fila, 30), 3);
    // Three lines at 15 pixels each give the 45-pixel row height.
    QCOMPARE(lista_->LineasFila(0), 3);
    QCOMPARE(lista_->grid()->Modelo().RowHeights(0), 45);
    QVERIFY(lista_->grid()->Modelo().WordWrapRow(0));

    // Line breaks in the message count whatever the width.
    lista_->grid()->resize(2000, 200);
    // "\r\n" twice gives three lines even at 2000 pixels, where the text would otherwise fit on
    // one.
    lista_->AnadirErrorNombre(QStringLiteral("Prova"), QStringLiteral("u\r\ndos\r\ntres"), QString());
    QCOMPARE(lista_->grid()->Modelo().RowHeights(1), 45);
    // Adding a row recomputes the heights of all rows: at the new width the first message fits on
    // one line.
    QCOMPARE(lista_->grid()->Modelo().RowHeights(0), 15);  // every row recomputed
}

void tst_FErrores::coloresAlternos()
{
    for (int i = 0; i < 5; ++i)
        lista_->AnadirErrorNombre(QStringLiteral("A"), QString::number(i), QString());
    const TModeloRejilla& m = lista_->grid()->Modelo();
    for (int f = 0; f < 5; ++f)
        QCOMPARE(m.ColorEfectivo(0, f), f % 2 == 0 ? QColor(0xFF, 0xFB, 0xF0) : QColor(Qt::white));
}

void tst_FErrores::dobleClick()
{
    VentanaFalsa v1(QStringLiteral("Empresa"));
    VentanaFalsa v2(QStringLiteral("Empresa 2"));
    // The list asks this callback for the open request windows each time and picks the one whose
    // name matches the row's request exactly.
    lista_->VentanasSolicitud = [&] { return QList<IVentanaSolicitud*>{&v1, &v2}; };
    principal_->show();
    // Floating and shown, so the viewport gets real mouse events and has a size.
    lista_->setFloating(true);
    lista_->show();
    QVERIFY(QTest::qWaitForWindowExposed(lista_, 30000));

    // Empty list: nothing happens.
    QTest::mouseDClick(lista_->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(v1.visitas.isEmpty() && v2.visitas.isEmpty());

    // The language is set before the rows are added, so the markers written into them are the ones
    // read back.
    lista_->IdiomaErrores = QStringLiteral("es");
    lista_->AnadirErrorNombre(QStringLiteral("Empresa"), QStringLiteral("Falta"), QStringLiteral("soldni"));
    lista_->AnadirErrorNombre(QStringLiteral("Empresa 2"), QStringLiteral("Falta"), QStringLiteral("dadescp"));
    // No window has this name, as when a request's window has been closed.
    lista_->AnadirErrorNombre(QStringLiteral("Tancada"), QStringLiteral("Falta"), QStringLiteral("x"));
    // Lets the layout settle so RectCelda gives the row's real place.
    QCoreApplication::processEvents();
    const QRect r1 = lista_->grid()->RectCelda(0, 1);
    QTest::mouseDClick(lista_->grid()->viewport(), Qt::LeftButton, {}, r1.center());
    // The row that was clicked also becomes the current row.
    QCOMPARE(lista_->grid()->Row(), 1);
    QCOMPARE(v2.visitas, QStringList{QStringLiteral("dadescp")});
    QVERIFY(v1.visitas.isEmpty());  // "Empresa" is not "Empresa 2"
    // A row whose window was closed: ignored.
    QTest::mouseDClick(lista_->grid()->viewport(), Qt::LeftButton, {}, lista_->grid()->RectCelda(0, 2).center());
    // Still a single visit in total after the click on the row without a window.
    QCOMPARE(v1.visitas.size() + v2.visitas.size(), 1);
    lista_->hide();
    principal_->hide();
}

void tst_FErrores::hint()
{
    principal_->show();
    lista_->setFloating(true);
    lista_->show();
    QVERIFY(QTest::qWaitForWindowExposed(lista_, 30000));
    lista_->AnadirErrorNombre(QStringLiteral("A"), QStringLiteral("u"), QString());
    QCoreApplication::processEvents();
    QWidget* vp = lista_->grid()->viewport();
    // The hint is a child widget of the list, not Qt's own tooltip.
    auto* hint = lista_->findChild<THintConFont*>();
    QVERIFY(hint);

    const QPoint p = lista_->grid()->RectCelda(0, 0).center();
    // A tooltip event sent straight to the viewport stands for the mouse resting over the row.
    QHelpEvent sobreFila(QEvent::ToolTip, p, vp->mapToGlobal(p));
    QCoreApplication::sendEvent(vp, &sobreFila);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Faci doble click per anar a l'error."));
    // Shown 10 pixels right of and 20 below the global point of the event.
    QCOMPARE(hint->pos(), vp->mapToGlobal(p) + QPoint(10, 20));

    // Below the last row: no hint.
    const QPoint fuera(p.x(), lista_->grid()->RectCelda(0, 0).bottom() + 30);
    QHelpEvent fueraFila(QEvent::ToolTip, fuera, vp->mapToGlobal(fuera));
    QCoreApplication::sendEvent(vp, &fueraFila);
    QVERIFY(!hint->isVisible());

    lista_->IdiomaErrores = QStringLiteral("es");
    // The same event after the language changed: the hint text follows the current language
    // without rebuilding the rows.
    QCoreApplication::sendEvent(vp, &sobreFila);
    QCOMPARE(hint->text(), QStringLiteral("Haga doble click para ir al error."));
    lista_->hide();
    principal_->hide();
}

void tst_FErrores::imprimir()
{
    QTemporaryDir dir;
    // The report is written into the program folder as "errores.html".
    FijarCarpetaPrograma(dir.path());
    ImpresionFalsa impresion;
    // Put back right after the print, so later tests get the normal service.
    FijarServicioImpresion(&impresion);

    // A request name and a message with every character that HTML must escape.
    lista_->AnadirErrorNombre(QStringLiteral("R&D <nova>"), QStringLiteral("Import < 0 & \"negatiu\""),
                              QStringLiteral("controlOcult"));
    lista_->AnadirErrorNombre(QString::fromUtf8("Sol·licitud"), QString::fromUtf8("línia"), QStringLiteral("c2"));
    lista_->Imprimir1Click();
    FijarServicioImpresion(nullptr);

    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("errores.html"));
    QCOMPARE(impresion.rutas, QStringList{ruta});
    QVERIFY(QFile::exists(ruta));
    // Printing must leave no "Int.err" file in the folder.
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Int.err"))));
    const QString html = QString::fromUtf8(impresion.contenido);
    // Escaped, and joined to the request marker with "-", as in the list's own row text.
    QVERIFY(html.contains(QStringLiteral("Import &lt; 0 &amp; &quot;negatiu&quot;-Sol")));
    QVERIFY(html.contains(QStringLiteral("R&amp;D &lt;nova&gt;")));
    // The hidden column with the control names is not printed.
    QVERIFY(!html.contains(QStringLiteral("controlOcult")));
    // The list itself is untouched.
    QCOMPARE(lista_->grid()->Cells(1, 0), QStringLiteral("controlOcult"));

    ZOVAN_REQUIERE_ORACULOS("xmllint");
    bool ok = false;
    Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), ruta}, {}, &ok);
    QVERIFY(ok);
    const QByteArray filas = Oraculo::Ejecutar(QStringLiteral("xmllint"),
        {QStringLiteral("--html"), QStringLiteral("--xpath"), QStringLiteral("string(//tr[1]/td[1])"), ruta});
    QCOMPARE(QString::fromUtf8(filas).trimmed(),
             QString::fromUtf8("[Error] Import < 0 & \"negatiu\"-Sol\u00B7licitud: R&D <nova>"));
    FijarCarpetaPrograma(QString());
}

// Docked at the bottom of a window wider than the screen, the list is as
// wide as the window; taken out, it is a window of its own size (487 × 228)
// inside the screen, and it comes back onto the screen when it is moved
// partly off it. A size the user gives it is kept for the next time.
void tst_FErrores::flotante()
{
    QMainWindow ventana;
    ventana.setCentralWidget(new QTextEdit);
    auto* panel = new TDockPanel(&ventana, Qt::BottomDockWidgetArea, QStringLiteral("DockPanel3"));
    const QRect pantalla = ventana.screen()->availableGeometry();
    // 300 pixels wider than the available screen, so a docked list that follows the window's width
    // is wider than the screen.
    ventana.resize(pantalla.width() + 300, 700);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana, 30000));
    // The double clicks of the tests above leave a button down as far as
    // the application knows; a list being dragged is not moved.
    QTest::mouseRelease(&ventana, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::mouseButtons(), Qt::NoButton, 30000);
    auto* lista = new TFErrores(&ventana);
    panel->ManualDock(lista);
    lista->ShowDockable(true);
    // Without the refresh, the docked list would not yet have the width of the window.
    TDockHandler::GetDockHandler()->RefreshLayout();
    QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible() && lista->width() > pantalla.width(), 30000);

    // As when the user drags it out of its panel.
    lista->setFloating(true);
    // Once undocked it takes its own size, not the docked width, which is more than the screen.
    QTRY_COMPARE_WITH_TIMEOUT(lista->size(), QSize(487, 228), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pantalla.contains(lista->frameGeometry()), 30000);

    const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
    if (!capturas.isEmpty()) {
        QDir().mkpath(capturas);
        ventana.resize(pantalla.size() - QSize(40, 60));
        QApplication::processEvents();
        // Only when the variable names a folder: a screenshot of the whole screen, after shrinking
        // the window to fit it.
        ventana.screen()->grabWindow(0).save(capturas + "/llista_errors_flotant.png");
    }

    // Leaves only about 100 × 60 pixels on the screen; the list must be pulled back so its whole
    // frame is on the screen.
    lista->move(pantalla.right() - 100, pantalla.bottom() - 60);
    QTRY_VERIFY2_WITH_TIMEOUT(pantalla.contains(lista->frameGeometry()),
                              qPrintable(QStringLiteral("%1,%2 %3x%4 floating %5 window %6").arg(lista->frameGeometry().x()).arg(lista->frameGeometry().y()).arg(lista->width()).arg(lista->height()).arg(lista->isFloating()).arg(lista->isWindow())), 30000);
    // Moving it back changes its place, never its size.
    QCOMPARE(lista->size(), QSize(487, 228));
    lista->move(pantalla.left() - 200, pantalla.top() - 100);
    QTRY_VERIFY_WITH_TIMEOUT(pantalla.contains(lista->frameGeometry()), 30000);

    // A size set by the user while floating must survive docking and floating again.
    lista->resize(560, 300);
    lista->setFloating(false);
    QTRY_VERIFY_WITH_TIMEOUT(!lista->isFloating() && lista->Panel() == panel, 30000);
    lista->setFloating(true);
    QTRY_COMPARE_WITH_TIMEOUT(lista->size(), QSize(560, 300), 30000);
    delete lista;
}

QTEST_MAIN(tst_FErrores)
#include "tst_FErrores.moc"
