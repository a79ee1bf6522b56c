// The main window's commands with a field still being edited whose exit
// check refuses its value: the check runs once, its message is shown, the
// field is emptied and keeps the focus, and the command goes no further
// (nothing saved, validated, printed or sent). The same commands with a
// value the check accepts do their work, so each row shows the command did
// run. Every road that ends a document window or the program (Surt, the
// main window's close, the window system's close, the end of the desktop
// session, the document window's close, Ctrl+F4, the manager opened over
// the windows) runs the field's check, and shows its message, before
// anything is saved, whatever window is active then: answered Sí to every
// question, the file holds no refused value. So is a field the focus left
// for another window of the program while its own window's focus moved on
// (the floating list of errors going to another field, another application
// opened behind a dialog). Through the real main window,
// its real actions (tool bar, menu keys, the action itself), the real
// questionnaire and manager and real message boxes, which a user closes as
// they come.

#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UArranque.h"
#include "UComandos.h"
#include "UControlesEx.h"
#include "UErrores.h"
#include "UFErrores.h"
#include "UPanel.h"
#include "UPlataforma.h"
#include "UPrompter.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"
#include "common/VigilanteModal.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPointer>
#include <QDialog>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

// Real message boxes; once a box is up, the user presses its button: the
// one scripted for a question (Yes when the script has run out), the only
// one of a message.
class TPrompterEnPantalla : public TPrompter {
public:
    QStringList textos;
    QList<Boton> respuestas;
    // Questions, by their text, that the user leaves without a button,
    // once each, before the scripted answers: "Escape", "boto de tancar"
    // (the box's close button) or "Alt+F4" (the window system's close).
    QMap<QString, QString> gestos;
    // What each box answered.
    QList<Boton> devueltas;

    Boton Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto = Ninguno) override
    {
        textos << texto;
        // The script answers questions; a message is acknowledged.
        const QString gesto = botones.testFlag(Si) ? gestos.take(texto) : QString();
        const Boton respuesta = !botones.testFlag(Si) ? Aceptar
            : !gesto.isEmpty()                        ? Ninguno
            : !respuestas.isEmpty()                   ? respuestas.takeFirst()
                                                      : Si;
        QTimer usuario;
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* caja = qobject_cast<QMessageBox*>(w);
                if (!caja || !caja->isVisible() || caja->text() != texto)
                    continue;
                if (!gesto.isEmpty()) {
                    usuario.stop();
                    if (gesto == "Escape")
                        QTest::keyClick(caja, Qt::Key_Escape);
                    else if (gesto == "boto de tancar")
                        caja->close();
                    else
                        // Alt+F4 on a desktop: the window manager asks the
                        // box, through the window system, to close.
                        caja->windowHandle()->close();
                    // A box the gesture left up is answered Sí: the row
                    // ends, and shows it.
                    QTimer::singleShot(0, caja, [caja] {
                        if (caja->isVisible())
                            caja->buttons().constFirst()->click();
                    });
                    return;
                }
                for (QAbstractButton* b : caja->buttons()) {
                    if (b->text() == TextoBoton(respuesta)) {
                        usuario.stop();
                        b->click();
                        return;
                    }
                }
            }
        });
        usuario.start(20);
        const Boton r = real_.Mensaje(tipo, texto, botones, defecto);
        devueltas << r;
        return r;
    }

private:
    TPrompterQt real_;
};

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TVentanasFalsas : public TVentanasComandos {
public:
    int avisos = 0;
    void AvisoImprimir(QWidget*) override { ++avisos; }
    void AjudaWeb() override {}
    void QuantA(QWidget*) override {}
};

class TImpresionFalsa : public TServicioImpresion {
public:
    int impresos = 0;
    bool ImprimirHtml(const QString&) override
    {
        ++impresos;
        return true;
    }
};

} // namespace

class TestCampoPendiente : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comandos_data();
    void comandos();
    void volverAlGuardar_data();
    void volverAlGuardar();
    void salirConVentanaQueQueda_data();
    void salirConVentanaQueQueda();

private:
    QAction* Accion(const QString& nombre) { return principal_->Accion(nombre); }
    // Runs the command as the road says.
    void Ejecutar(const QString& accion, const QString& camino, QWidget* foco);
    // Opens the applications manager over the windows and, in it, the
    // application `otra`, which becomes the active window.
    void AbrirDesdeGestor(const QString& otra);
    QString Guardado(const QString& campo, const QString& solicitud = QStringLiteral("prova")) const;

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFQTRVCoop* f_ = nullptr;
    TPrompterEnPantalla prompter_;
    TVentanasFalsas ventanas_;
    TImpresionFalsa impresion_;
    // The drivers answer message boxes (the prompter), the manager and the
    // menus the keys open.
    TVigilanteModal vigilante_{[](const QWidget* w) {
        return qobject_cast<const QMessageBox*>(w) || qobject_cast<const TUPanel*>(w) || qobject_cast<const QMenu*>(w)
            ? TVigilanteModal::Contestada
            : TVigilanteModal::Ajena;
    }};
    // The session's end made the application leave its event loops.
    bool salioDelBucle_ = false;
};

void TestCampoPendiente::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarVentanasComandos(&ventanas_);
    FijarServicioImpresion(&impresion_);
}

void TestCampoPendiente::init()
{
    prompter_ = TPrompterEnPantalla();
    ventanas_ = TVentanasFalsas();
    impresion_ = TImpresionFalsa();
    // The program's own wiring: commands, manager, documents.
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) {
        InstalarGestorSolicitudes(p);
        p.resize(1600, 900);
    }));
    // The checks' messages come from the program's message library.
    QVERIFY(QFile::copy(UnirRuta(qEnvironmentVariable("ZOVAN_APP_DIR"), FicheroErroresCatalan()),
                        UnirRuta(dir_->path(), FicheroErroresCatalan())));
    TAlmacenSolicitudes::Crear(QStringLiteral("prova"));
    TAlmacenSolicitudes::Crear(QStringLiteral("altra"));
    f_ = AbrirEnPrincipalPrueba(*principal_, QStringLiteral("prova"));
    QVERIFY(f_);
    vigilante_.Iniciar();
}

void TestCampoPendiente::cleanup()
{
    vigilante_.Parar();
    TVigilanteModal::CerrarAbiertas();
    f_ = nullptr;
    CerrarPrincipalPrueba(principal_);
    if (salioDelBucle_) {
        // As a program that ends would: the next rows' loops start afresh
        // once one turn of the application's loop has ended.
        salioDelBucle_ = false;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

QString TestCampoPendiente::Guardado(const QString& campo, const QString& solicitud) const
{
    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(TAlmacenSolicitudes::RutaFichero(solicitud));
    return d.Getsolicitud().datos().campos().ValorDe(campo);
}

void TestCampoPendiente::AbrirDesdeGestor(const QString& otra)
{
    // The user, in the manager, chooses the other application and opens it.
    bool abierta = false;
    QTimer usuario;
    connect(&usuario, &QTimer::timeout, this, [&] {
        auto* panel = qobject_cast<TUPanel*>(QApplication::activeModalWidget());
        if (!panel || abierta)
            return;
        abierta = true;
        QVERIFY(panel->Seleccionar(otra));
        panel->Obrir->trigger();
    });
    usuario.start(20);
    Accion(QStringLiteral("Panel"))->trigger();
    QVERIFY(abierta);
    QCOMPARE(principal_->AreaMdi()->subWindowList().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva()->NombreSolicitud(), otra, 30000);
}

void TestCampoPendiente::Ejecutar(const QString& accion, const QString& camino, QWidget* foco)
{
    if (camino == "accio") {
        Accion(accion)->trigger();
        return;
    }
    if (camino == "barra d'eines") {
        QWidget* boton = nullptr;
        for (QToolBar* b : principal_->findChildren<QToolBar*>())
            if (QWidget* w = b->widgetForAction(Accion(accion)); w && w->isVisible())
                boton = w;
        QVERIFY2(boton, qPrintable(accion + " has a tool bar button"));
        QVERIFY(boton->isEnabled());
        QTest::mouseClick(boton, Qt::LeftButton);
        return;
    }
    if (camino == "tancar finestra") {
        f_->SubVentana()->close();
        return;
    }
    if (camino == "Ctrl+F4") {
        QTest::keyClick(foco, Qt::Key_F4, Qt::ControlModifier);
        return;
    }
    if (camino == "tancar principal") {
        principal_->close();
        return;
    }
    if (camino == "Alt+F4") {
        // What the window manager does for Alt+F4 or the title bar's close
        // button: the window system asks the window to close.
        principal_->windowHandle()->close();
        return;
    }
    if (camino == "fi de sessio") {
        // The session manager first asks the program to keep its data; on
        // this platform it gives no leave to ask, so nothing is asked and
        // nothing saved then.
        auto* sesion = qApp->findChild<QSessionManager*>();
        QVERIFY2(sesion, "the application has its session manager");
        emit qApp->commitDataRequest(*sesion);
        QCOMPARE(prompter_.textos, QStringList{});
        QVERIFY(principal_->isVisible());
        // Then it ends the program: Qt turns the session's end into a quit
        // event, which closes the windows.
        QEvent fin(QEvent::Quit);
        salioDelBucle_ = true;
        QCoreApplication::sendEvent(qApp, &fin);
        return;
    }
    if (camino == "fi de sessio amb permis") {
        // What the session's request does when the session lets the
        // program ask.
        QVERIFY(principal_->CerrarPorFinSesion());
        return;
    }
    if (camino == "altra darrere un dialeg") {
        // Another window of the program has the activation (which does not
        // leave the field) while the other application opens in the
        // document area, which hides this window behind it. The user comes
        // back and runs the command.
        QDialog dialogo(principal_.get());
        dialogo.show();
        dialogo.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &dialogo, 30000);
        QVERIFY(AbrirEnPrincipalPrueba(*principal_, QStringLiteral("altra")));
        QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva()->NombreSolicitud(), QStringLiteral("altra"), 30000);
        QVERIFY(!f_->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(prompter_.textos, QStringList{});
        dialogo.close();
        principal_->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), principal_.get(), 30000);
        if (accion != "Salir") {
            // Back in this application, by its window.
            principal_->AreaMdi()->setActiveSubWindow(f_->SubVentana());
            QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva(), f_, 30000);
        }
        Accion(accion)->trigger();
        return;
    }
    if (camino == "llista d'errors flotant") {
        // The user goes to the floating list of errors (the field is not
        // left by that) and double-clicks a row of another field, which
        // takes this window's focus there without telling the field; then
        // closes the list, comes back to the main window and runs the
        // command.
        TFErrores* lista = principal_->ListaErrores();
        lista->AnadirErrorNombre(QStringLiteral("prova"), QStringLiteral("un error"), QStringLiteral("solemp"));
        principal_->MostrarListaErrores();
        QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible(), 30000);
        lista->setFloating(true);
        QTRY_VERIFY_WITH_TIMEOUT(lista->isFloating() && lista->isWindow() && lista->isVisible(), 30000);
        lista->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), lista, 30000);
        TStringAlignGrid* grid = lista->grid();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->RectCelda(0, 0).center());
        QTRY_COMPARE_WITH_TIMEOUT(f_->focusWidget(), f_->Control(QStringLiteral("solemp")), 30000);
        QCOMPARE(prompter_.textos, QStringList{});
        lista->hide();
        lista->LimpiarErrores();
        principal_->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), principal_.get(), 30000);
        Accion(accion)->trigger();
        return;
    }
    if (camino == "gestor") {
        AbrirDesdeGestor(QStringLiteral("altra"));
        if (QTest::currentTestFailed())
            return;
        Accion(QStringLiteral("Salir"))->trigger();
        return;
    }
    // The menu by its keys, from the field: the menu's mnemonic, then the
    // entry's (Enter on an entry without one).
    const struct {
        const char* accion;
        Qt::Key menu;
        Qt::Key entrada;
    } menus[] = {
        {"Guardar", Qt::Key_F, Qt::Key_D},
        {"Salir", Qt::Key_F, Qt::Key_S},
        {"Validar", Qt::Key_S, Qt::Key_V},
        {"Imprimir", Qt::Key_S, Qt::Key_Return},
        {"Action1", Qt::Key_S, Qt::Key_M},
    };
    for (const auto& m : menus) {
        if (accion != QLatin1String(m.accion))
            continue;
        QTest::keyClick(foco, m.menu, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu*>(QApplication::activePopupWidget()), 30000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (m.entrada == Qt::Key_Return) {
            for (QAction* a : menu->actions())
                if (a == Accion(accion))
                    menu->setActiveAction(a);
            QCOMPARE(menu->activeAction(), Accion(accion));
        }
        QTest::keyClick(menu, m.entrada);
        return;
    }
    QFAIL(qPrintable("no keys for " + accion));
}

void TestCampoPendiente::comandos_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensaje");   // the exit check's, by code; empty: accepted

    const struct {
        const char* accion;
        std::initializer_list<const char*> caminos;
    } comandos[] = {
        {"Guardar", {"barra d'eines", "menu", "accio", "altra darrere un dialeg", "llista d'errors flotant"}},
        {"Validar", {"barra d'eines", "menu", "accio", "altra darrere un dialeg", "llista d'errors flotant"}},
        {"Imprimir", {"barra d'eines", "menu", "accio"}},
        {"Action1", {"barra d'eines", "menu", "accio"}},
        {"Enviar", {"accio"}},
        {"Editar", {"accio"}},
        // The roads that end a document window.
        {"Tancar", {"tancar finestra", "Ctrl+F4"}},
        // The roads that end the program.
        {"Salir",
         {"barra d'eines", "menu", "accio", "tancar principal", "Alt+F4", "fi de sessio", "fi de sessio amb permis",
          "gestor", "altra darrere un dialeg", "llista d'errors flotant"}},
    };
    QTest::addColumn<QString>("guardado"); // what the file holds before

    const struct {
        const char* nombre;
        const char* campo;
        const char* guardado;
        const char* valor;
        const char* mensaje;
    } valores[] = {
        {"DNI refusat", "soldni", "X1234567L", "123", "2005"},
        {"telefon refusat", "dadestel", "934123456", "9341", "2003"},
        {"DNI acceptat", "soldni", "X1234567L", "12345678Z", ""},
    };
    for (const auto& c : comandos)
        for (const char* camino : c.caminos)
            for (const auto& v : valores)
                QTest::addRow("%s, %s, %s", c.accion, camino, v.nombre)
                    << c.accion << camino << v.campo << v.valor << v.mensaje << v.guardado;
}

// A command finds a field whose exit check refuses the value being typed:
// the check's message once, the field emptied and focused, and nothing else.
// With an accepted value the command does its work.
void TestCampoPendiente::comandos()
{
    QFETCH(QString, accion);
    QFETCH(QString, camino);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    QFETCH(QString, guardado);
    const bool rechazado = !mensaje.isEmpty();
    if (rechazado)
        mensaje = TextoDeError(mensaje, "cat");

    TFErrores* lista = principal_->ListaErrores();
    QVERIFY(!lista->DockableVisible());
    auto* e = f_->Control<TPBEditEx>(campo);
    QVERIFY(e);
    // A good value is saved; the user then types over it.
    e->setText(guardado);
    f_->GuardarSolicitud();
    QCOMPARE(Guardado(campo), guardado);
    const QString antes = guardado;
    f_->IrAControlPorNombre(campo);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    QTest::keyClicks(e, valor);
    QCOMPARE(e->text(), valor);
    // The close question: saved, whatever the field ends up holding.
    prompter_.respuestas << TPrompter::Si;

    Ejecutar(accion, camino, e);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(0);

    const QString pregunta = QStringLiteral("Desitja guardar les dades de prova?");
    if (accion == "Editar") {
        // Only an application that shows its code returns to editing: the
        // field is not touched and nothing is said.
        QCOMPARE(prompter_.textos, QStringList{});
        QCOMPARE(e->text(), valor);
        return;
    }
    if (accion == "Tancar" || accion == "Salir") {
        // The window closes as closing says, the program ends as ending
        // says, each question answered Sí: the check told its refusal before
        // the save question, and the refused value never reaches the file.
        QStringList esperados;
        if (accion == "Salir")
            esperados << QStringLiteral("Desitja sortir?");
        if (rechazado)
            esperados << mensaje;
        esperados << pregunta;
        if (camino == "gestor" || camino == "altra darrere un dialeg")
            esperados << QStringLiteral("Desitja guardar les dades de altra?");
        QTRY_VERIFY_WITH_TIMEOUT(principal_->AreaMdi()->subWindowList().isEmpty(), 30000);
        QCOMPARE(prompter_.textos, esperados);
        QCOMPARE(principal_->isVisible(), accion != "Salir");
        QCOMPARE(Guardado(campo), rechazado ? QString() : valor);
        return;
    }

    if (rechazado) {
        QCOMPARE(prompter_.textos, QStringList{mensaje});
        QVERIFY(e->text().isEmpty());
        // Once the window manager gives the main window back its activation,
        // the user is in the field.
        principal_->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        // Nothing saved, validated, printed or sent.
        QCOMPARE(Guardado(campo), antes);
        QVERIFY(!lista->HayErrores());
        QVERIFY(!lista->DockableVisible());
        QCOMPARE(impresion_.impresos, 0);
        QCOMPARE(ventanas_.avisos, 0);
        return;
    }
    // The command ran: the new application lacks its mandatory fields.
    QVERIFY(prompter_.textos.isEmpty());
    if (accion == "Guardar") {
        QCOMPARE(Guardado(campo), valor);
    } else {
        QVERIFY(lista->HayErrores());
        QCOMPARE(lista->DockableVisible(), accion != "Action1");
        QCOMPARE(impresion_.impresos, accion == "Action1" ? 1 : 0);
    }
}

void TestCampoPendiente::volverAlGuardar_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("gesto");
    const struct {
        const char* accion;
        std::initializer_list<const char*> caminos;
    } comandos[] = {
        {"Tancar", {"tancar finestra", "Ctrl+F4", "Ctrl+W"}},
        {"Salir", {"barra d'eines", "menu", "tancar principal", "Alt+F4", "fi de sessio amb permis"}},
    };
    for (const auto& c : comandos)
        for (const char* camino : c.caminos)
            for (const char* gesto : {"Escape", "boto de tancar", "Alt+F4"})
                QTest::addRow("%s, %s, %s a la pregunta", c.accion, camino, gesto) << c.accion << camino << gesto;
}

// At "Desitja guardar les dades de ...?" the user neither saves nor
// discards: Escape, the box's close button or Alt+F4 on the box go back.
// The window stays open with what was typed, the file is not touched, the
// program goes on (and asks no other window), and a later "Desa" stores the
// changes. Through the real boxes.
void TestCampoPendiente::volverAlGuardar()
{
    QFETCH(QString, accion);
    QFETCH(QString, camino);
    QFETCH(QString, gesto);

    auto* e = f_->Control<TPBEditEx>(QStringLiteral("soldni"));
    QVERIFY(e);
    e->setText(QStringLiteral("X1234567L"));
    f_->GuardarSolicitud();
    // Another application with changes of its own, after this one in the
    // exit's order.
    TFQTRVCoop* altra = nullptr;
    if (accion == "Salir") {
        altra = AbrirEnPrincipalPrueba(*principal_, QStringLiteral("altra"));
        QVERIFY(altra);
        altra->Control<TPBEditEx>(QStringLiteral("soldni"))->setText(QStringLiteral("B12345674"));
        principal_->AreaMdi()->setActiveSubWindow(f_->SubVentana());
        QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva(), f_, 30000);
    }
    const QByteArray antes = LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("prova")));
    const QByteArray antesAltra = LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("altra")));
    QVERIFY(!antes.isEmpty());
    f_->IrAControlPorNombre(QStringLiteral("soldni"));
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("12345678Z"));
    QCOMPARE(e->text(), QStringLiteral("12345678Z"));
    prompter_.gestos.insert(QStringLiteral("Desitja guardar les dades de prova?"), gesto);

    QPointer<QMdiSubWindow> sub = f_->SubVentana();
    if (camino == "Ctrl+W")
        QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
    else if (camino == "fi de sessio amb permis")
        // The program stays: the session's end is cancelled.
        QVERIFY(!principal_->CerrarPorFinSesion());
    else
        Ejecutar(accion, camino, e);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(0);

    QStringList esperados;
    if (accion == "Salir")
        esperados << QStringLiteral("Desitja sortir?");
    esperados << QStringLiteral("Desitja guardar les dades de prova?");
    QCOMPARE(prompter_.textos, esperados);
    QCOMPARE(prompter_.devueltas.constLast(), TPrompter::Cancelar);
    // Everything stays as it was: the window, not minimised, with the
    // value typed; the other application, not asked; the program; the
    // files, byte for byte.
    QVERIFY(sub && sub->isVisible() && !sub->isMinimized());
    QCOMPARE(principal_->AreaMdi()->subWindowList().size(), accion == "Salir" ? 2 : 1);
    QCOMPARE(e->text(), QStringLiteral("12345678Z"));
    QVERIFY(principal_->isVisible());
    if (accion == "Salir")
        QVERIFY(!principal_->CierreRechazado);
    QCOMPARE(LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("prova"))), antes);
    QCOMPARE(LeerBytes(TAlmacenSolicitudes::RutaFichero(QStringLiteral("altra"))), antesAltra);

    // "Desa" then stores what was typed; the file read again holds it.
    principal_->AreaMdi()->setActiveSubWindow(sub);
    QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva(), f_, 30000);
    Accion(QStringLiteral("Guardar"))->trigger();
    QCOMPARE(Guardado(QStringLiteral("soldni")), QStringLiteral("12345678Z"));
    QVERIFY(f_->SinCambios());
}

// A document window that refuses to close keeps the program open, whatever
// the windows after it answer: a later window that closes does not clear the
// earlier refusal, so the refusing window (and what it holds) is not ended
// with the program.
namespace {
class TVentanaQueResponde : public QWidget {
public:
    // The count lives with the row: a window that accepts is deleted with
    // its sub-window when it closes.
    TVentanaQueResponde(TFPrincipal& p, bool rechaza, int& cierres) : principal_(p), rechaza_(rechaza), cierres_(cierres) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++cierres_;
        principal_.FijarCierreRechazado(rechaza_);
        if (rechaza_)
            e->ignore();
        else
            e->accept();
    }

private:
    TFPrincipal& principal_;
    bool rechaza_;
    int& cierres_;
};
} // namespace

void TestCampoPendiente::salirConVentanaQueQueda_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<bool>("rechazaPrimera");
    for (const char* camino : {"accio", "tancar principal", "Alt+F4", "fi de sessio amb permis"}) {
        QTest::addRow("%s, la primera es queda", camino) << camino << true;
        QTest::addRow("%s, la darrera es queda", camino) << camino << false;
    }
}

void TestCampoPendiente::salirConVentanaQueQueda()
{
    QFETCH(QString, camino);
    QFETCH(bool, rechazaPrimera);
    f_->GuardarSolicitud();
    int cierresPrimera = 0;
    int cierresDarrera = 0;
    QPointer<QWidget> primera = new TVentanaQueResponde(*principal_, rechazaPrimera, cierresPrimera);
    QPointer<QWidget> darrera = new TVentanaQueResponde(*principal_, !rechazaPrimera, cierresDarrera);
    principal_->AreaMdi()->addSubWindow(primera)->show();
    principal_->AreaMdi()->addSubWindow(darrera)->show();
    const QPointer<QWidget> queda = rechazaPrimera ? primera : darrera;
    const QPointer<QWidget> marxa = rechazaPrimera ? darrera : primera;

    if (camino == "fi de sessio amb permis")
        QVERIFY(!principal_->CerrarPorFinSesion());
    else
        Ejecutar(QStringLiteral("Salir"), camino, f_);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(0);

    QVERIFY2(prompter_.textos == QStringList{QStringLiteral("Desitja sortir?")},
             qPrintable(prompter_.textos.join(QStringLiteral(" | "))));
    // Both windows were asked once; the refusing one is there, the other
    // gone, and the program stays.
    QCOMPARE(cierresPrimera, 1);
    QCOMPARE(cierresDarrera, 1);
    QVERIFY(queda && queda->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!marxa || !marxa->isVisible(), 30000);
    QVERIFY(principal_->isVisible());
    QVERIFY(!principal_->CierreRechazado);
}

QTEST_MAIN(TestCampoPendiente)
#include "tst_CampoPendiente.moc"
