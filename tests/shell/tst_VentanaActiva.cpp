// The main window's commands follow the active document window and the
// field the user is in, whichever road brought them there, and the window
// comes back at the page and place the user left it: "Editar" is on
// only for a locked application (one that shows its code) and never reads
// an editable one again from its file; the edit commands keep acting on the
// field while a menu or the tool bar is in use.
//
// Real questionnaires in the real main window, offscreen.

#include "FakePrompter.h"
#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UComandos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFPrincipal.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

const QString Codigo = QStringLiteral("201911051030001");
const QString PreguntaEditar = QString::fromUtf8(
    "Modificar les dades implica que perdrà el codi de control del peu de pàgina, i haurà de tornar a Validar i "
    "generar l'annex específic un cop fets els canvis oportuns. Desitja modificar les dades?");

QString Ruta(const QString& nombre)
{
    return RutaSolicitudes() + nombre + ExtensionDatos();
}

// An application locked with a code, as the final annex leaves it.
void CrearBloqueada(const QString& nombre)
{
    TAlmacenSolicitudes::Crear(nombre);
    TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta(nombre));
    d.Getsolicitud().cabecera().SetcodigoDOLVA(Codigo);
    d.Getsolicitud().cabecera().Setestado(QStringLiteral("PresentadaM"));
    const TXMLCamposType campos = d.Getsolicitud().datos().campos();
    for (int n = 1; n <= 11; ++n) {
        const TXMLCampoType c = campos.Add();
        c.Setnombre(QStringLiteral("codDOLVA_S_%1").arg(n));
        c.Setvalor(QStringLiteral("ZOVAN ") + Codigo);
    }
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, Ruta(nombre));
}

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestVentanaActiva : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editarSigueLaVentanaActiva_data();
    void editarSigueLaVentanaActiva();
    void edicionConMenuOBarra_data();
    void edicionConMenuOBarra();

private:
    TFQTRVCoop* Abrir(const QString& nombre);
    QAction* Accion(const char* nombre) { return principal_->Accion(QString::fromLatin1(nombre)); }

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFakePrompter prompter_;
};

void TestVentanaActiva::initTestCase()
{
    FijarPrompter(&prompter_);
}

void TestVentanaActiva::init()
{
    prompter_.Reiniciar();
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) { InstalarComandos(p); }));
}

void TestVentanaActiva::cleanup()
{
    CerrarPrincipalPrueba(principal_);
    FijarPrompter(&prompter_);
}

// As the applications manager opens one: read, then shown in the area.
TFQTRVCoop* TestVentanaActiva::Abrir(const QString& nombre)
{
    return AbrirEnPrincipalPrueba(*principal_, nombre);
}

void TestVentanaActiva::editarSigueLaVentanaActiva_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<bool>("aBloqueada");
    const char* caminos[] = {"setActiveSubWindow", "clic", "seguent", "Ctrl+Tab", "llista d'errors",
                             "minimitzar l'activa", "tancar l'activa", "reactivar el programa"};
    for (const char* c : caminos)
        for (bool b : {true, false})
            QTest::addRow("%s a la %s", c, b ? "bloquejada" : "editable") << QString(c) << b;
    QTest::newRow("arrencada sense finestres") << "cap" << false;
    QTest::newRow("tancar l'ultima") << "tancar l'ultima" << false;
}

// Two applications open, one locked with its code and one being edited with
// changes not yet saved. Whatever road makes one of them the active window,
// "Editar" is on exactly when that one shows its code, and running it (even
// forced on) never reads the editable one again from its file.
void TestVentanaActiva::editarSigueLaVentanaActiva()
{
    QFETCH(QString, camino);
    QFETCH(bool, aBloqueada);
    QMdiArea* area = principal_->AreaMdi();
    QAction* editar = Accion("Editar");

    if (camino == "cap") {
        // Start-up: nothing is open.
        QVERIFY(!editar->isEnabled());
        editar->setEnabled(true);
        editar->trigger();
        QVERIFY(prompter_.mensajes.isEmpty());
        return;
    }

    CrearBloqueada("bloquejada");
    TAlmacenSolicitudes::Crear("editable");
    // The destination is opened first, so that the other one is the active
    // window when the road starts.
    // The user leaves it on a later page, scrolled down, before opening the
    // other one.
    TFQTRVCoop* bloqueada = nullptr;
    TFQTRVCoop* editable = nullptr;
    TFQTRVCoop*& primera = aBloqueada ? bloqueada : editable;
    QVERIFY(primera = Abrir(aBloqueada ? "bloquejada" : "editable"));
    principal_->resize(1024, 600);
    QTabWidget* paginas = primera->ControlPaginas();
    QWidget* pagina = primera->Pagina(QStringLiteral("pagina2"));
    paginas->setCurrentWidget(pagina);
    QScrollBar* barra = primera->ScrollDePagina(QStringLiteral("pagina2"))->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(barra->maximum() > 0, 30000);
    barra->setValue(barra->maximum() / 2);
    const int posicion = barra->value();
    QVERIFY(posicion > 0);
    if (aBloqueada)
        QVERIFY(editable = Abrir("editable"));
    else
        QVERIFY(bloqueada = Abrir("bloquejada"));
    QVERIFY(bloqueada->TieneCodigo());
    QVERIFY(!editable->TieneCodigo());
    auto* campo = editable->Control<TPBEditEx>(QStringLiteral("solemp"));
    QVERIFY(campo);
    campo->setText("CANVI NO DESAT");
    const QByteArray ficheroEditable = Bytes(Ruta("editable"));

    TFQTRVCoop* destino = aBloqueada ? bloqueada : editable;
    TFQTRVCoop* origen = aBloqueada ? editable : bloqueada;
    QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva(), origen, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(editar->isEnabled(), origen->TieneCodigo(), 30000);

    if (camino == "setActiveSubWindow") {
        area->setActiveSubWindow(destino->SubVentana());
    } else if (camino == "clic") {
        // Side by side, then a click on the other one's title bar.
        principal_->MosaicoVertical();
        QMdiSubWindow* s = destino->SubVentana();
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() / 2, 6));
    } else if (camino == "seguent") {
        area->activateNextSubWindow();
    } else if (camino == "Ctrl+Tab") {
        // The MDI area's own key for the next window, released to choose.
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco);
        QTest::keyPress(foco, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(foco, Qt::Key_Control, Qt::NoModifier);
    } else if (camino == "llista d'errors") {
        // A double click on an error row takes the user to its field.
        destino->IrAControlPorNombre(QStringLiteral("solnif"));
    } else if (camino == "minimitzar l'activa") {
        origen->SubVentana()->showMinimized();
        area->activateNextSubWindow();
    } else if (camino == "tancar l'activa") {
        // Asked, the editable one saves its changes and closes.
        prompter_.respuestas << TPrompter::Si;
        QVERIFY(origen->SubVentana()->close());
    } else if (camino == "reactivar el programa") {
        area->setActiveSubWindow(destino->SubVentana());
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&altra, 30000));
        principal_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(principal_.get(), 30000));
    } else if (camino == "tancar l'ultima") {
        prompter_.respuestas << TPrompter::Si;
        QVERIFY(origen->SubVentana()->close());
        QVERIFY(destino->SubVentana()->close());
        QTRY_VERIFY_WITH_TIMEOUT(area->subWindowList().isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!editar->isEnabled(), 30000);
        editar->setEnabled(true);
        prompter_.Reiniciar();
        editar->trigger();
        QVERIFY(prompter_.mensajes.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(principal_->VentanaSolicitudActiva(), destino, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(editar->isEnabled(), aBloqueada, 30000);
    // It is found as it was left, unless the road itself goes to a field.
    if (camino != "llista d'errors") {
        QCOMPARE(paginas->currentWidget(), pagina);
        QCOMPARE(barra->value(), posicion);
    }

    // Run even when forced on: the editable window keeps what was typed
    // and its file is untouched; the locked one asks and is unlocked.
    prompter_.Reiniciar();
    prompter_.respuestas << TPrompter::Si;
    editar->setEnabled(true);
    editar->trigger();
    if (aBloqueada) {
        QCOMPARE(prompter_.Textos(), QStringList{PreguntaEditar});
        QVERIFY(!bloqueada->TieneCodigo());
        QVERIFY(bloqueada->Control("solemp")->isEnabled());
        QVERIFY(!editar->isEnabled());
    } else {
        QVERIFY(prompter_.mensajes.isEmpty());
        QCOMPARE(campo->text(), QString("CANVI NO DESAT"));
        QCOMPARE(Bytes(Ruta("editable")), ficheroEditable);
    }
    // The locked one, when it is still open and not the one run on, keeps
    // its code.
    if (!aBloqueada && camino != "tancar l'activa")
        QVERIFY(bloqueada->TieneCodigo());
}

void TestVentanaActiva::edicionConMenuOBarra_data()
{
    QTest::addColumn<QString>("camino");
    QTest::newRow("Alt+M") << "Alt+M";
    QTest::newRow("clic al menu") << "clic al menu";
    QTest::newRow("barra d'eines amb el focus") << "barra d'eines";
    QTest::newRow("clic a la barra d'eines") << "clic a la barra";
}

// A selection in a questionnaire field; the "Modificació" menu opened from
// the keyboard or with the mouse, or the tool bar taking the focus: the
// field keeps its selection, "Copiar" and "Retallar" stay on and act on it.
void TestVentanaActiva::edicionConMenuOBarra()
{
    QFETCH(QString, camino);
    TAlmacenSolicitudes::Crear("prova");
    TFQTRVCoop* f = Abrir("prova");
    QVERIFY(f);
    auto* campo = f->Control<TPBEditEx>(QStringLiteral("solemp"));
    QVERIFY(campo);
    f->IrAControlPorNombre(campo->objectName());
    QTRY_VERIFY_WITH_TIMEOUT(campo->hasFocus(), 30000);
    // The field selects its text once the focus has arrived.
    QApplication::processEvents();
    QTest::keyClicks(campo, "EMPRESA DE PROVA");
    campo->setSelection(0, 7);
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditCopy1")->isEnabled(), 30000);
    QVERIFY(Accion("EditCut1")->isEnabled());

    QMenu* menu = principal_->menuBar()->findChild<QMenu*>(QStringLiteral("MenuModificacio"));
    QVERIFY(menu);
    auto usar = [&](const char* accion) {
        if (camino == "barra d'eines" || camino == "clic a la barra") {
            QToolBar* barra = principal_->BarraHerramientas(QStringLiteral("ActionToolBar1"));
            auto* boton = qobject_cast<QToolButton*>(barra->widgetForAction(Accion(accion)));
            QVERIFY(boton);
            if (camino == "barra d'eines") {
                // The tool bar takes the focus (keyboard navigation).
                boton->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY_WITH_TIMEOUT(boton->hasFocus(), 30000);
                QCOMPARE(campo->selectedText(), QString("EMPRESA"));
            }
            QVERIFY(Accion(accion)->isEnabled());
            QTest::mouseClick(boton, Qt::LeftButton);
            return;
        }
        if (camino == "Alt+M")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        else
            QTest::mouseClick(principal_->menuBar(), Qt::LeftButton, {},
                              principal_->menuBar()->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
        QCOMPARE(campo->selectedText(), QString("EMPRESA"));
        QAction* entrada = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("menu_") + QString::fromLatin1(accion))
                entrada = a;
        QVERIFY(entrada);
        QVERIFY(Accion("EditCopy1")->isEnabled());
        QVERIFY(Accion("EditCut1")->isEnabled());
        QVERIFY(entrada->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entrada).center());
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
    };

    usar("EditCopy1");
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QString("EMPRESA"), 30000);
    QCOMPARE(campo->text(), QString("EMPRESA DE PROVA"));
    campo->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(campo->hasFocus(), 30000);
    campo->setSelection(0, 7);
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditCut1")->isEnabled(), 30000);
    usar("EditCut1");
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(campo->text(), QString(" DE PROVA"), 30000);
    QCOMPARE(QApplication::clipboard()->text(), QString("EMPRESA"));
}

QTEST_MAIN(TestVentanaActiva)
#include "tst_VentanaActiva.moc"
