// Every kind of dialog the program opens, and its message boxes, has a
// title and a close button (none where the dialog is left only by its own
// buttons) and never a minimise or maximise button; minimised all the same
// (a window manager that offers it on every dialog), it comes back at once
// with the window it belongs to. Run on X11 (CTest does); with a window
// manager (openbox) at hand, through it: what the window asks of it, and a
// message box minimised by it over the main window.

#include "FakePrompter.h"
#include "UConUsuario.h"
#include "UFAyuda00.h"
#include "UFCnae.h"
#include "UFConfcentral.h"
#include "UFConfiguracion.h"
#include "UFGridAssistent.h"
#include "UFGridColaboracion.h"
#include "UFCapital.h"
#include "UFGridInstrumental.h"
#include "UFJava.h"
#include "UFQuant.h"
#include "UFRenombre.h"
#include "UFSalir.h"
#include "UFSocket.h"
#include "UFimprimir.h"
#include "UFmem2_5.h"
#include "UFmem2_6.h"
#include "UFpobl.h"
#include "UFseleccion.h"
#include "UFsensecodi.h"
#include "UForm4.h"
#include "UNsolicitud.h"
#include "UPanel.h"
#include "UPresentar.h"
#include "UQTRVCoop.h"
#include "UPrompter.h"
#include "USelDir.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <memory>

namespace {

using Fabrica = std::function<QDialog*(QWidget* padre)>;

// The dialogs made by their class: each kind, with whether it has the close
// button.
struct Clase {
    const char* nombre;
    Fabrica crear;
    bool cierre;
};

QList<Clase> Clases()
{
    return {
        {"TFseleccion", [](QWidget* p) { return new TFseleccion(p); }, true},
        {"TFGridInstrumental", [](QWidget* p) { return new TFGridInstrumental(p); }, true},
        {"TFCapital (fila)", [](QWidget* p) { return new TFCapital(p); }, true},
        {"TFGridColaboracion (fila)", [](QWidget* p) { return new TFGridColaboracion(p); }, true},
        {"TFGridAssistent (fila)", [](QWidget* p) { return new TFGridAssistent(p); }, true},
        {"TFmem2_5 (fila)", [](QWidget* p) { return new TFmem2_5(p); }, true},
        {"TFmem2_6 (fila)", [](QWidget* p) { return new TFmem2_6(p); }, true},
        {"TFpobl", [](QWidget* p) { return new TFpobl(p); }, true},
        {"TFCnae", [](QWidget* p) { return new TFCnae(p); }, true},
        {"TFAyuda00", [](QWidget* p) { return new TFAyuda00(p); }, true},
        {"TFJava", [](QWidget* p) { return new TFJava(p); }, true},
        {"TFAcrobat", [](QWidget* p) { return new TFAcrobat(p); }, false},
        {"TNsolicitud", [](QWidget* p) { return new TNsolicitud(p); }, true},
        {"TForm4", [](QWidget* p) { return new TForm4(p); }, false},
        {"TFRenombre", [](QWidget* p) { return new TFRenombre(p); }, false},
        {"TSelDir", [](QWidget* p) { return new TSelDir(p); }, true},
        {"TUPanel", [](QWidget* p) { return new TUPanel(p); }, true},
        {"TFQuant", [](QWidget* p) { return new TFQuant(p); }, true},
        {"TFimprimir", [](QWidget* p) { return new TFimprimir(p); }, false},
        {"TFSalir", [](QWidget* p) { return new TFSalir(p); }, false},
        {"TFSocket", [](QWidget* p) { return new TFSocket(p); }, true},
        {"TFConexionInternet", [](QWidget* p) { return new TFConexionInternet(p); }, true},
        {"TFConfcentral", [](QWidget* p) { return new TFConfcentral(p); }, true},
        {"TFPresentar", [](QWidget* p) { return new TFPresentar(nullptr, p); }, true},
        {"TFConfirmacion", [](QWidget* p) { return new TFConfirmacion(p); }, true},
        {"TFsensecodi", [](QWidget* p) { return new TFsensecodi(p); }, false},
    };
}

// The dialogs the program makes and runs in one call (a message box, a file
// dialog): the call, which returns once the dialog is closed.
struct Llamada {
    const char* nombre;
    std::function<void(QWidget* padre)> ejecutar;
    bool cierre;
};

QList<Llamada> Llamadas()
{
    return {
        {"caixa d'informacio", [](QWidget*) { TPrompterQt().Informar(QStringLiteral("Desat.")); }, true},
        {"caixa Desitja guardar",
         [](QWidget*) {
             TPrompterQt().Mensaje(TPrompter::Confirmacion, QStringLiteral("Desitja guardar les dades de Acme?"),
                                   TPrompter::Si | TPrompter::No | TPrompter::EscapeVuelve, TPrompter::Si);
         },
         true},
        {"caixa amb Cancel·la",
         [](QWidget*) {
             TPrompterQt().Mensaje(TPrompter::Confirmacion, QStringLiteral("Continuar?"),
                                   TPrompter::Si | TPrompter::No | TPrompter::Cancelar, TPrompter::No);
         },
         true},
        {"Importar (fitxers)",
         [](QWidget* p) { TDialogosPanelQt().ElegirFicheros(p, QDir::tempPath()); }, true},
        {"Exportar (desti)",
         [](QWidget* p) { TDialogosPanelQt().ElegirDestino(p, QDir::tempPath() + QStringLiteral("/a.dlv")); }, true},
    };
}

// What the window flags must say.
QString Defecto(const QWidget* w, bool cierre)
{
    const Qt::WindowFlags f = w->windowFlags();
    QStringList r;
    if ((f & Qt::WindowType_Mask) != Qt::Dialog)
        r << QStringLiteral("not a dialog window");
    if (!(f & Qt::CustomizeWindowHint))
        r << QStringLiteral("no CustomizeWindowHint (the window system would add its own buttons)");
    if (!(f & Qt::WindowTitleHint))
        r << QStringLiteral("no title");
    if (f & Qt::WindowMinimizeButtonHint)
        r << QStringLiteral("minimise button");
    if (f & Qt::WindowMaximizeButtonHint)
        r << QStringLiteral("maximise button");
    if (bool(f & Qt::WindowCloseButtonHint) != cierre)
        r << (cierre ? QStringLiteral("no close button") : QStringLiteral("a close button"));
    return r.join(QStringLiteral(", "));
}

// Waits (wall clock) for the condition; false when the time ran out.
bool Esperar(const std::function<bool()>& condicion, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condicion()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(10);
    }
    return true;
}

// Minimises the dialog and checks it comes back, shown and not minimised,
// its window too. Empty when it did.
QString MinimizarYVolver(QDialog* d, QWidget* principal)
{
    d->showMinimized();
    principal->showMinimized();
    if (!Esperar([&] { return !d->isMinimized() && !principal->isMinimized() && d->isVisible(); }, 20000))
        return QStringLiteral("still minimised after 20 s (dialog %1, main window %2)")
            .arg(d->isMinimized())
            .arg(principal->isMinimized());
    return QString();
}

// The X server, read and written as a window manager and a pager see it.
class TServidorX {
public:
    TServidorX() : d_(XOpenDisplay(nullptr)) {}
    ~TServidorX()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    bool Abierto() const { return d_; }
    Atom Atomo(const char* nombre) { return XInternAtom(d_, nombre, False); }

    // A property of 32-bit items (empty when absent).
    QList<unsigned long> Propiedad(Window w, const char* nombre, Atom tipo)
    {
        QList<unsigned long> r;
        Atom real = None;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* datos = nullptr;
        if (XGetWindowProperty(d_, w, Atomo(nombre), 0, 1024, False, tipo, &real, &formato, &n, &resto, &datos)
                == Success
            && datos) {
            if (formato == 32)
                for (unsigned long i = 0; i < n; ++i)
                    r << reinterpret_cast<unsigned long*>(datos)[i];
            XFree(datos);
        }
        return r;
    }
    Window Raiz() const { return DefaultRootWindow(d_); }

    // The window's ICCCM state: 1 normal, 3 iconic, 0 none.
    unsigned long Estado(Window w)
    {
        const QList<unsigned long> e = Propiedad(w, "WM_STATE", AnyPropertyType);
        return e.isEmpty() ? 0 : e.first();
    }

    // Asks the window manager to minimise the window, as a pager or a
    // task bar does (and as the manager's own button does within it).
    void Minimizar(Window w)
    {
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = Atomo("WM_CHANGE_STATE");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 3; // IconicState
        XSendEvent(d_, Raiz(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(d_);
    }

private:
    Display* d_;
};

} // namespace

class TestMarcosDialogo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clases_data();
    void clases();
    void llamadas_data();
    void llamadas();
    void gestorDeVentanas();
    void cajaBajoGestor();

private:
    QTemporaryDir dir_;
    QProcess gestor_;
    // What a dialog tells while it is made (a setting it cannot read).
    TFakePrompter prompter_;
};

void TestMarcosDialogo::initTestCase()
{
    QVERIFY(dir_.isValid());
    FijarPrompter(&prompter_);
}

void TestMarcosDialogo::cleanupTestCase()
{
    if (gestor_.state() != QProcess::NotRunning) {
        gestor_.terminate();
        if (!gestor_.waitForFinished(10000))
            gestor_.kill();
        gestor_.waitForFinished(10000);
    }
}

void TestMarcosDialogo::clases_data()
{
    QTest::addColumn<int>("indice");
    const QList<Clase> c = Clases();
    for (int i = 0; i < c.size(); ++i)
        QTest::newRow(c.at(i).nombre) << i;
}

void TestMarcosDialogo::clases()
{
    QFETCH(int, indice);
    const Clase c = Clases().at(indice);
    QMainWindow principal;
    principal.resize(400, 300);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal, 30000));
    std::unique_ptr<QDialog> d(c.crear(&principal));
    QVERIFY2(Defecto(d.get(), c.cierre).isEmpty(), qPrintable(Defecto(d.get(), c.cierre)));
    d->setModal(false);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get(), 30000));
    const QString vuelta = MinimizarYVolver(d.get(), &principal);
    QVERIFY2(vuelta.isEmpty(), qPrintable(vuelta));
}

void TestMarcosDialogo::llamadas_data()
{
    QTest::addColumn<int>("indice");
    const QList<Llamada> l = Llamadas();
    for (int i = 0; i < l.size(); ++i)
        QTest::newRow(l.at(i).nombre) << i;
}

void TestMarcosDialogo::llamadas()
{
    QFETCH(int, indice);
    const Llamada l = Llamadas().at(indice);
    QMainWindow principal;
    principal.resize(400, 300);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal, 30000));
    QApplication::setActiveWindow(&principal);
    // Looked at while it runs, then closed.
    QString defecto = QStringLiteral("no dialog seen in 30 s");
    QString vuelta;
    QElapsedTimer reloj;
    reloj.start();
    QTimer mirar;
    mirar.setInterval(20);
    connect(&mirar, &QTimer::timeout, this, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (reloj.elapsed() > 30000)
                QApplication::closeAllWindows();
            return;
        }
        mirar.stop();
        defecto = Defecto(d, l.cierre);
        vuelta = MinimizarYVolver(d, &principal);
        if (auto* caja = qobject_cast<QMessageBox*>(d); caja && caja->escapeButton())
            caja->escapeButton()->click();
        else
            d->reject();
    });
    mirar.start();
    l.ejecutar(&principal);
    QVERIFY2(defecto.isEmpty(), qPrintable(defecto));
    QVERIFY2(vuelta.isEmpty(), qPrintable(vuelta));
}

// Through a window manager: what the message box asks of it (its Motif
// hints: no minimise or maximise, the close button), and the box minimised
// by it over the main window (the manager takes the main window with it):
// both come back. The test starts the manager, then itself again, so that
// the program meets the manager as it does on a desktop: there at its start.
void TestMarcosDialogo::gestorDeVentanas()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs X11");
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        QSKIP("openbox is not installed (scripts/setup installs it)");
    TServidorX x;
    QVERIFY(x.Abierto());
    gestor_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gestor_.setStandardOutputFile(QProcess::nullDevice());
    gestor_.start(openbox, {QStringLiteral("--sm-disable")});
    QVERIFY2(gestor_.waitForStarted(30000), qPrintable(gestor_.errorString()));
    QVERIFY2(Esperar([&] { return !x.Propiedad(x.Raiz(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty(); }, 30000),
             "openbox did not take the screen in 30 s");
    QProcess hijo;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("ZOVAN_BAJO_GESTOR"), QStringLiteral("1"));
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("cajaBajoGestor")});
    QVERIFY2(hijo.waitForStarted(30000), qPrintable(hijo.errorString()));
    const bool acabado = hijo.waitForFinished(120000);
    if (!acabado) {
        hijo.kill();
        hijo.waitForFinished(10000);
    }
    const QString salida = QString::fromLocal8Bit(hijo.readAll());
    QVERIFY2(acabado, qPrintable(QStringLiteral("the run under openbox did not end in 120 s:\n") + salida));
    QVERIFY2(hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0, qPrintable(salida));
    QVERIFY2(salida.contains(QStringLiteral("PASS   : TestMarcosDialogo::cajaBajoGestor()")), qPrintable(salida));
}

void TestMarcosDialogo::cajaBajoGestor()
{
    if (!qEnvironmentVariableIsSet("ZOVAN_BAJO_GESTOR"))
        QSKIP("run by gestorDeVentanas, under the window manager it starts");
    TServidorX x;
    QVERIFY(x.Abierto());
    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("principal"));
    principal.resize(500, 400);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal, 30000));
    const Window vPrincipal = static_cast<Window>(principal.winId());
    QVERIFY2(Esperar([&] { return x.Estado(vPrincipal) == 1; }, 30000), "the main window was not managed in 30 s");
    QApplication::setActiveWindow(&principal);

    QList<unsigned long> motif;
    unsigned long estadoPrincipal = 0, estadoCaja = 0;
    QString visto = QStringLiteral("no box seen in 30 s");
    QElapsedTimer reloj;
    reloj.start();
    QTimer mirar;
    mirar.setInterval(20);
    connect(&mirar, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || x.Estado(static_cast<Window>(caja->winId())) != 1) {
            if (reloj.elapsed() > 30000)
                QApplication::closeAllWindows();
            return;
        }
        mirar.stop();
        const Window vCaja = static_cast<Window>(caja->winId());
        motif = x.Propiedad(vCaja, "_MOTIF_WM_HINTS", AnyPropertyType);
        // Minimised by the window manager, which takes the main window
        // with it; seen minimised, then back.
        x.Minimizar(vCaja);
        const bool bajo = Esperar([&] { return x.Estado(vCaja) == 3 || caja->isMinimized(); }, 10000);
        const bool vuelve = Esperar(
            [&] {
                return x.Estado(vCaja) == 1 && x.Estado(vPrincipal) == 1 && !caja->isMinimized()
                    && !principal.isMinimized();
            },
            20000);
        estadoPrincipal = x.Estado(vPrincipal);
        estadoCaja = x.Estado(vCaja);
        visto = !bajo ? QStringLiteral("the window manager did not minimise the box in 10 s")
            : !vuelve ? QStringLiteral("still minimised after 20 s")
                      : QString();
        caja->reject();
    });
    mirar.start();
    const TPrompter::Boton b = TPrompterQt().Mensaje(
        TPrompter::Confirmacion, QStringLiteral("Desitja guardar les dades de Acme?"),
        TPrompter::Si | TPrompter::No | TPrompter::EscapeVuelve, TPrompter::Si);
    QVERIFY2(visto.isEmpty(), qPrintable(visto + QStringLiteral(" (main window state %1, box %2; 1 normal, 3 "
                                                                "minimised)")
                                                     .arg(estadoPrincipal)
                                                     .arg(estadoCaja)));
    QCOMPARE(b, TPrompter::Cancelar);
    // flags, functions, decorations: the functions are given, and name
    // neither minimise (8) nor maximise (16); close (32) is there; the
    // decorations have no minimise (32) or maximise (64) button.
    QVERIFY2(motif.size() >= 3, "no _MOTIF_WM_HINTS on the box");
    QVERIFY(motif.at(0) & 1);
    QVERIFY(!(motif.at(1) & 1));
    QVERIFY(!(motif.at(1) & 8));
    QVERIFY(!(motif.at(1) & 16));
    QVERIFY(motif.at(1) & 32);
    QVERIFY(!(motif.at(2) & 1));
    QVERIFY(!(motif.at(2) & (32 | 64)));
    QCOMPARE(x.Estado(vPrincipal), 1UL);
}

QTEST_MAIN(TestMarcosDialogo)
#include "tst_MarcosDialogo.moc"
