// The main window: its commands, start-up behaviour and the exit question.

#include "ColaEventos.h"
#include "DockPanel.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UFPrincipal.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// A document window that may refuse to close, as an application window does
// when the user cancels its save question.
class TVentanaFalsa : public QWidget {
public:
    TVentanaFalsa(TFPrincipal* principal, bool rechaza) : principal_(principal), rechaza_(rechaza) {}
    int preguntas = 0;

protected:
    // Every close request counts as one question; a refusing window sets the main window's
    // CierreRechazado flag and ignores the event, so its sub-window stays open, while an accepting
    // one lets it close.
    void closeEvent(QCloseEvent* e) override
    {
        ++preguntas;
        if (rechaza_) {
            principal_->CierreRechazado = true;
            e->ignore();
        } else {
            e->accept();
        }
    }

private:
    // Not owned here; the fake window lives inside the main window's MDI area, so the main window
    // outlives it in every test that builds one.
    TFPrincipal* principal_;
    // Fixed at construction, so a window refuses every close request or none of them.
    bool rechaza_;
};

} // namespace

// Each slot builds its own TFPrincipal, so no state carries over between tests apart from the
// prompter and the dock handler.
class TestPrincipal : public QObject {
    Q_OBJECT
private slots:
    // The fake prompter records the messages the window raises in mensajes and answers them from
    // respuestas; resetting it makes counts such as mensajes.size() start at zero for each test.
    void init() { FijarPrompter(&prompter_); prompter_.Reiniciar(); }
    // Unset before prompter_ can outlive its use, so a window built after the test cannot reach
    // it.
    void cleanup() { FijarPrompter(nullptr); }

    // First: the dock handler is made by the first main window of the run.
    void destruccionSinAvisos();
    void acciones_data();
    void acciones();
    void menus_data();
    void menus();
    void barras_data();
    void barras();
    void estadoInicial();
    void sondaJava();
    void primeraActivacion();
    void salir_data();
    void salir();
    void carpetaDelEjecutable();

private:
    TFakePrompter prompter_;
};

void TestPrincipal::acciones_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("atajo");
    QTest::addColumn<bool>("visible");
    // Shortcut defaults to empty and visibility to true, so most rows give only name, caption and
    // hint; the row tag is the action's object name.
    auto fila = [](const char* n, const QString& c, const QString& h, const char* a = "", bool v = true) {
        QTest::newRow(n) << QString::fromLatin1(n) << c << h << QString::fromLatin1(a) << v;
    };
    fila("Nueva", "Nova", "Nova");
    fila("Panel", "Panell de control", "Panell de control");
    fila("Guardar", "Desa", "Desa");
    fila("Salir", "Surt", "Surt");
    fila("EditCut1", "Retallar", "Retallar", "Ctrl+X");
    fila("EditCopy1", "Copiar", "Copiar", "Ctrl+C");
    fila("EditPaste1", "Enganxar", "Enganxar", "Ctrl+V");
    fila("Borrador", "Generar esborrany", "Generar esborrany");
    fila("Validar", "Validar document", "Validar document");
    fila("Imprimir", QString::fromUtf8("Validar i generar annex sol·licitud"), QString::fromUtf8("Validar i generar annex sol·licitud"));
    fila("Editar", "Editar", "");
    fila("Action1", "Imprimir Errors", "Imprimir Errors");
    // The only row whose action is expected to be hidden.
    fila("Contenidos", QString::fromUtf8("Ajuda per complimentar la sol·licitud"), QString::fromUtf8("Ajuda per complimentar la sol·licitud"), "", false);
    fila("Funcajuda", QString::fromUtf8("Funcionamet de l'aplicació"), QString::fromUtf8("Funcionamet de l'aplicació"));
    fila("Web", "Web d'KALDE", "");
    fila("ConfigCentral", QString::fromUtf8("Confi&guració"), QString::fromUtf8("Configuració"), "Ctrl+G");
    fila("Acercade", QString::fromUtf8("Quant a l'aplicació ..."), QString::fromUtf8("Quant a l'aplicació ..."));
    fila("WindowCascade1", "Trencada", "Trencada");
    fila("WindowTileHorizontal1", "Mosaic horitzontal", "Mosaic horitzontal");
    fila("WindowTileVertical1", "Mosaic vertical", "Mosaic vertical");
    fila("Enviar", "Obtenir Codi KALDE", "Obtenir Codi KALDE");
    fila("ConfInt", "Conf. Internet", "Conf. Internet");
    fila("Action3", QString::fromUtf8("Configurar Impressió"), QString::fromUtf8("Configurar Impressió"));
    fila("CheckConfig", QString::fromUtf8("Comprovar Configuració"), QString::fromUtf8("Comprovar Configuració"));
    fila("Configuracio", QString::fromUtf8("Configuració"), QString::fromUtf8("Configuració"));
    fila("Vista", QString::fromUtf8("Apartados de la declaración"), QString::fromUtf8("Apartados de la declaración"));
    fila("Asistente", "Asistente", "Asistente datos iniciales");
    // Caption empty and only the hint set, unlike every other row.
    fila("Zmas", "", QString::fromUtf8("Resolución 1024"));
    fila("Zmenos", "", QString::fromUtf8("Resolución 800"));
}

void TestPrincipal::acciones()
{
    QFETCH(QString, nombre);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, atajo);
    QFETCH(bool, visible);
    TFPrincipal w;
    // Looked up by object name; a null result fails the row and prints the name.
    QAction* a = w.Accion(nombre);
    QVERIFY2(a, qPrintable(nombre));
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->property("Hint").toString(), hint);
    // The shortcut is compared in its portable text form, so an action without one gives an empty
    // string.
    QCOMPARE(a->shortcut().toString(), atajo);
    QCOMPARE(a->isVisible(), visible);
}

void TestPrincipal::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entradas");
    QTest::newRow("Fitxer") << "&Fitxer" << QStringList{"&Nova", "&Panell de control", "&Desa", "&Surt"};
    QTest::newRow("Modificacio") << QString::fromUtf8("&Modificació") << QStringList{"&Retallar", "C&opiar", "&Enganxar"};
    QTest::newRow("Sollicitud") << QString::fromUtf8("&Sol·licitud")
                                << QStringList{"&Generar esborrany", "&Validar document",
                                               QString::fromUtf8("Validar i generar annex sol·licitud"), "&Editar", "-",
                                               "I&mprimir Errors"};
    QTest::newRow("Ajuda") << "&Ajuda"
                           << QStringList{QString::fromUtf8("(&Ajuda per complimentar la sol·licitud)"),
                                          QString::fromUtf8("&Funcionamet de l'aplicació"), "Web d'KALDE",
                                          QString::fromUtf8("Confi&guració"), "-", QString::fromUtf8("&Quant a l'aplicació ...")};
    QTest::newRow("Finestra") << "F&inestra" << QStringList{"&Trencada", "&Mosaic horitzontal", "M&osaic vertical"};
}

// Each menu's entries in order; "-" is a separator, brackets mark an
// invisible entry.
void TestPrincipal::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entradas);
    TFPrincipal w;
    QMenu* m = nullptr;
    // The menu is found by its exact title, mnemonic ampersand included; if two titles matched,
    // the later one would win.
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == menu)
            m = a->menu();
    QVERIFY2(m, qPrintable(menu));
    QStringList reales;
    for (QAction* a : m->actions()) {
        if (a->isSeparator())
            reales << "-";
        else
            reales << (a->isVisible() ? a->text() : "(" + a->text() + ")");
    }
    QCOMPARE(reales, entradas);
}

void TestPrincipal::barras_data()
{
    QTest::addColumn<QString>("barra");
    QTest::addColumn<QStringList>("botones");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("conTexto");
    QTest::newRow("MArchivo") << "MArchivo" << QStringList{"Salir", "Nueva", "Panel", "Guardar"} << true << false;
    QTest::newRow("ActionToolBar1") << "ActionToolBar1" << QStringList{"EditPaste1", "EditCopy1", "EditCut1"} << true << false;
    QTest::newRow("MValidar") << "MValidar" << QStringList{"Validar", "Borrador"} << true << false;
    QTest::newRow("MImprimir") << "MImprimir" << QStringList{"Imprimir", "Action1", "Editar"} << true << true;
    QTest::newRow("Merrores") << "Merrores" << QStringList{"ConfigCentral"} << true << false;
    QTest::newRow("MVentana") << "MVentana" << QStringList{"WindowTileVertical1", "WindowTileHorizontal1", "WindowCascade1"} << true << false;
    // MAyuda is the only tool bar expected to be hidden, and MImprimir the only one showing text
    // beside its icons.
    QTest::newRow("MAyuda") << "MAyuda" << QStringList{"Contenidos"} << false << false;
}

void TestPrincipal::barras()
{
    QFETCH(QString, barra);
    QFETCH(QStringList, botones);
    QFETCH(bool, visible);
    QFETCH(bool, conTexto);
    TFPrincipal w;
    // A tool bar only reports isVisible() once its window is shown, so the visibility column would
    // fail without this.
    w.show();
    QToolBar* b = w.BarraHerramientas(barra);
    QVERIFY(b);
    QStringList reales;
    for (QAction* a : b->actions())
        reales << a->objectName();
    QCOMPARE(reales, botones);
    QCOMPARE(b->isVisible(), visible);
    // conTexto is true only when the buttons use text beside the icon; any other style counts as
    // false.
    QCOMPARE(b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon, conTexto);
}

// Caption, status bar, window actions disabled without document windows,
// hidden error list and collapsed dock panel.
void TestPrincipal::estadoInicial()
{
    TFPrincipal w;
    QCOMPARE(w.windowTitle(), QString::fromUtf8("Sol·licitud al programa d'ajuts ZOVAN 2019"));
    QVERIFY(w.IdiomaCatalan);
    QVERIFY(!w.CierreRechazado);
    // Only labels whose object name starts with "panel" count, so other children of the status bar
    // are ignored; the expected list has three entries, the last with empty text.
    QList<QLabel*> paneles = w.barra()->findChildren<QLabel*>();
    QStringList textos;
    for (QLabel* l : paneles)
        if (l->objectName().startsWith("panel"))
            textos << l->text();
    QCOMPARE(textos, (QStringList{"ZOVAN 2019", QString::fromUtf8("Versió: 1.0"), ""}));
    QVERIFY(!w.Accion("WindowCascade1")->isEnabled());
    QVERIFY(w.ListaErrores());
    QVERIFY(!w.ListaErrores()->DockableVisible());
    // The third dock panel starts with size 0.
    QCOMPARE(w.DockPanel3()->Size(), 0);
    QCOMPARE(w.DirSolicitudes(), QString::fromUtf8("Sol·licituds/"));
    // The request path is the program folder followed by DirSolicitudes.
    QCOMPARE(w.RutaSolicitudes(), CarpetaPrograma() + QString::fromUtf8("Sol·licituds/"));
    QCOMPARE(w.CodPrograma(), QString("ZVN19"));
    QCOMPARE(w.FechaVersion(), QString("29/10/2019"));
    QCOMPARE(w.IdFormato(), QString("DOLVA_2010"));
    QCOMPARE(w.ExtensionDatos(), QString(".dlv"));
    QVERIFY(w.Cifrado());
}

// Without Java the user is told once, at creation; with Java the path is
// stored and nothing is said.
void TestPrincipal::sondaJava()
{
    QString guardado;
    TEnganchesPrincipal sin;
    // The hooks replace the Java search and the storing of its path; an empty string stands for no
    // Java found.
    sin.BuscarJava = [] { return QString(); };
    // Captures guardado by reference, so any later copy of the hooks still writes into this local.
    sin.GuardarJava = [&](const QString& p) { guardado = p; };
    {
        // Built in an inner scope so this window is destroyed before the second one is made.
        TFPrincipal w(sin);
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(prompter_.mensajes[0].texto.startsWith(QString::fromUtf8("No disposa de l'aplicació Java")));
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
        QVERIFY(guardado.isEmpty());
    }
    // Clears the first window's message so the emptiness check below sees only the second window.
    prompter_.Reiniciar();
    // The copy keeps GuardarJava, so the stored path still lands in guardado.
    TEnganchesPrincipal con = sin;
    con.BuscarJava = [] { return QStringLiteral("/opt/java/bin/java"); };
    TFPrincipal w(con);
    QVERIFY(prompter_.mensajes.isEmpty());
    QCOMPARE(guardado, QString("/opt/java/bin/java"));
}

// The applications manager opens by itself on the first activation only.
void TestPrincipal::primeraActivacion()
{
    TFPrincipal w;
    int paneles = 0;
    // Replaces the Panel action's handler with a counter, so the test can see how often the
    // manager would open.
    w.FijarManejador("Panel", [&] { ++paneles; });
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, 30000));
    // Polled because the manager opens after the activation is handled, not inside
    // activateWindow().
    QTRY_COMPARE_WITH_TIMEOUT(paneles, 1, 30000);
    QVERIFY(!w.PrimeraActivacion);
    // A second window takes the focus so that w's next activation is a second one, which must not
    // open the panel again.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra, 30000));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, 30000));
    // Whatever the second activation set going has run.
    QVERIFY(EsperarColaVacia());
    QCOMPARE(paneles, 1);
}

void TestPrincipal::salir_data()
{
    QTest::addColumn<bool>("respuestaSi");
    QTest::addColumn<QList<bool>>("rechazan");
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<int>("quedan");
    QTest::newRow("No") << false << QList<bool>{false, false} << false << 2;
    QTest::newRow("Si sin ventanas") << true << QList<bool>{} << true << 0;
    QTest::newRow("Si todas aceptan") << true << QList<bool>{false, false} << true << 0;
    // Three windows with the middle one refusing: the other two close, one stays, and the program
    // keeps running.
    QTest::newRow("Si una rechaza") << true << QList<bool>{false, true, false} << false << 1;
}

// "Desitja sortir?": No keeps everything; Yes asks every document window, a
// refusal keeps the program and the others close; the flag is reset.
void TestPrincipal::salir()
{
    QFETCH(bool, respuestaSi);
    QFETCH(QList<bool>, rechazan);
    QFETCH(bool, cierra);
    QFETCH(int, quedan);
    TFPrincipal w;
    w.show();
    QList<TVentanaFalsa*> ventanas;
    for (bool r : rechazan) {
        auto* v = new TVentanaFalsa(&w, r);
        QMdiSubWindow* sub = w.AreaMdi()->addSubWindow(v);
        // Closed sub-windows delete themselves later, which is what lets the count of remaining
        // windows drop.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        ventanas << v;
    }
    // The answer is queued before close() because the exit question is asked during the close
    // itself.
    prompter_.respuestas << (respuestaSi ? TPrompter::Si : TPrompter::No);
    // True only if the main window accepted its close event.
    const bool cerrada = w.close();
    QCOMPARE(prompter_.mensajes.size(), 1);
    QCOMPARE(prompter_.mensajes[0].texto, QString("Desitja sortir?"));
    // The question offers exactly the Yes and No buttons.
    QCOMPARE(prompter_.mensajes[0].botones, TPrompter::Botones(TPrompter::Si) | TPrompter::No);
    QCOMPARE(cerrada, cierra);
    QVERIFY(!w.CierreRechazado);
    // Runs the pending deferred deletions so closed sub-windows leave subWindowList() before it is
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.AreaMdi()->subWindowList().size(), quedan);
}

// The program folder is the executable's folder, whatever the current
// directory is when it starts.
void TestPrincipal::carpetaDelEjecutable()
{
    // A helper program is expected next to the test executable and prints the program folder.
    const QString sonda = QCoreApplication::applicationDirPath() + "/sonda_carpeta";
    QVERIFY(QFile::exists(sonda));
    QTemporaryDir otra;
    QProcess p;
    // Started from an unrelated temporary folder, so a result taken from the current directory
    // would show up.
    p.setWorkingDirectory(otra.path());
    p.start(sonda, {});
    QVERIFY(p.waitForFinished(120000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // The folder is printed with a trailing slash.
    QCOMPARE(salida, QCoreApplication::applicationDirPath() + "/");
    QVERIFY(!salida.startsWith(otra.path()));
}

// While the window is destroyed, its dock forms are hidden and the panels
// re-laid out; the layout callback must not reach a window that is no longer
// a main window (it used to place the status bar of a half-destroyed one).
void TestPrincipal::destruccionSinAvisos()
{
    // Made on the heap so its destruction happens at a chosen point, while the replaced callback
    // can still reach the counters below.
    auto* w = new TFPrincipal;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, 30000));
    w->ListaErrores()->ShowDockable(true);
    // Showing the error list docks a form, so the destructor later has a form to hide and panels
    // to lay out again.
    QTRY_VERIFY_WITH_TIMEOUT(w->ListaErrores()->DockableVisible(), 30000);
    TDockHandler* handler = TDockHandler::GetDockHandler();
    QCOMPARE(handler->Owner(), w);
    int llamadas = 0;
    int tardias = 0;
    // Kept so the wrapper can forward calls made while the window is still whole.
    std::function<void()> original = handler->OnLayoutChanged;
    QVERIFY(original);
    // Held as a plain QObject pointer so qobject_cast checks the object's dynamic type while it is
    // being destroyed.
    QObject* dueno = w;
    // Counters are captured by reference and the original callback by value, so the wrapper keeps
    // working after the handler's field is changed.
    handler->OnLayoutChanged = [&, original] {
        ++llamadas;
        // Once the window's own destructor has run, its meta-object is no
        // longer the main window's.
        if (!qobject_cast<TFPrincipal*>(dueno)) {
            ++tardias;
            return;
        }
        original();
    };
    // A single refresh calls the callback exactly once, which shows the wrapper is in place before
    // the window is deleted.
    handler->RefreshLayout();
    QCOMPARE(llamadas, 1);
    delete w;
    // Any layout call made after the main window's destructor has run would have raised tardias.
    QCOMPARE(tardias, 0);
}

// Creates the application object and runs every private slot in declaration order, which puts
// destruccionSinAvisos first.
QTEST_MAIN(TestPrincipal)
#include "tst_Principal.moc"
