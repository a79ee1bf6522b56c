// The main window as a desktop program: the edit commands act on the focused
// field as its keys do, the window commands arrange the document windows,
// the status bar keeps its panels, the error list comes back at the height
// the user gave it and fits the screen when it floats, every action has a
// picture of its own, and start-up loads Qt's Catalan texts without adding
// anything to the window titles.

#include "ColaEventos.h"
#include "DockPanel.h"
#include "FakePrompter.h"
#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UAplicacion.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UCrypto.h"
#include "UFErrores.h"
#include "UFPrincipal.h"
#include "UListados.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

class TestPrincipalEscritorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enganxarSegueixLesReglesDelCamp();
    void campSolsLectura();
    void accionsSegueixenElFocus();
    void mosaics_data();
    void mosaics();
    void panellsPermanents();
    void llistaErrorsTornaAmbLaSevaAlcada_data();
    void llistaErrorsTornaAmbLaSevaAlcada();
    void llistaErrorsFlotantCapALaPantalla();
    void iconesPropies();
    void arrencadaEnCatala();
    void errorsDeFitxerEnCatala();

private:
    TFQTRVCoop* AbrirCuestionario(const QString& nombre);
    TPBEditEx* Enfocar(TFQTRVCoop* f, const char* nombre);
    QAction* Accion(const char* nombre) { return principal_->Accion(QString::fromLatin1(nombre)); }

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFakePrompter prompter_;
};

void TestPrincipalEscritorio::initTestCase()
{
    FijarPrompter(&prompter_);
}

void TestPrincipalEscritorio::init()
{
    prompter_.Reiniciar();
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_));
}

void TestPrincipalEscritorio::cleanup()
{
    CerrarPrincipalPrueba(principal_);
}

TFQTRVCoop* TestPrincipalEscritorio::AbrirCuestionario(const QString& nombre)
{
    TAlmacenSolicitudes::Crear(nombre);
    return AbrirEnPrincipalPrueba(*principal_, nombre);
}

TPBEditEx* TestPrincipalEscritorio::Enfocar(TFQTRVCoop* f, const char* nombre)
{
    auto* campo = f->findChild<TPBEditEx*>(QString::fromLatin1(nombre));
    if (!campo)
        return nullptr;
    f->IrAControlPorNombre(campo->objectName());
    if (!QTest::qWaitFor([campo] { return campo->hasFocus(); }, 30000))
        return nullptr;
    return campo;
}

// "Enganxar" twice into the company name (80 characters, upper case) keeps
// it within 80 upper-case characters, as typing would, and that is what is
// saved; "Copiar" and "Retallar" follow the selection.
void TestPrincipalEscritorio::enganxarSegueixLesReglesDelCamp()
{
    TFQTRVCoop* f = AbrirCuestionario("prova");
    QVERIFY(f);
    TPBEditEx* campo = Enfocar(f, "solemp");
    QVERIFY(campo);
    QCOMPARE(campo->MaxLength(), 80);

    const QString trozo = QString("empresa de prova ").repeated(3); // 51 characters
    QApplication::clipboard()->setText(trozo);
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditPaste1")->isEnabled(), 30000);
    campo->selectAll();
    Accion("EditPaste1")->trigger();
    QCOMPARE(campo->text(), trozo.toUpper());
    Accion("EditPaste1")->trigger();
    QCOMPARE(campo->text(), (trozo + trozo).toUpper().left(80));

    f->GuardarSolicitud();
    const QString guardado = TFicheroSolicitud::Leer(RutaSolicitudes() + "prova.dlv")
                                 .Getsolicitud().datos().campos().ValorDe("solemp");
    QCOMPARE(guardado, (trozo + trozo).toUpper().left(80));

    // A postal code takes digits only, from the keyboard and from the
    // command alike.
    TPBEditEx* cp = Enfocar(f, "dadescp");
    QVERIFY(cp);
    QApplication::clipboard()->setText("08a01");
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditPaste1")->isEnabled(), 30000);
    Accion("EditPaste1")->trigger();
    QVERIFY2(!cp->text().contains('a'), qPrintable(cp->text()));
    campo = Enfocar(f, "solemp");
    QVERIFY(campo);

    // Copy and cut need a selection; cut takes it away.
    campo->deselect();
    QTRY_VERIFY_WITH_TIMEOUT(!Accion("EditCopy1")->isEnabled(), 30000);
    QVERIFY(!Accion("EditCut1")->isEnabled());
    campo->setSelection(0, 7);
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditCopy1")->isEnabled(), 30000);
    QVERIFY(Accion("EditCut1")->isEnabled());
    Accion("EditCopy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("EMPRESA"));
    Accion("EditCut1")->trigger();
    QVERIFY(campo->text().startsWith(" DE PROVA"));
}

// A read-only field or memo may be copied from but never cut or pasted
// into, even when the command is run.
void TestPrincipalEscritorio::campSolsLectura()
{
    auto* hoja = new QWidget;
    auto* campo = new TPBEditEx(hoja);
    campo->setText("NOM COMPOST");
    campo->setReadOnly(true);
    auto* memo = new TMemoEx(hoja);
    memo->move(0, 40);
    memo->setPlainText("nota fixa");
    memo->setReadOnly(true);
    principal_->AreaMdi()->addSubWindow(hoja)->show();
    QApplication::clipboard()->setText("enganxat");
    const QList<QWidget*> controles = {campo, memo};
    for (QWidget* control : controles) {
        control->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(control->hasFocus(), 30000);
        if (control == campo)
            campo->selectAll();
        else
            memo->selectAll();
        QTRY_VERIFY_WITH_TIMEOUT(Accion("EditCopy1")->isEnabled(), 30000);
        QVERIFY(!Accion("EditCut1")->isEnabled());
        QVERIFY(!Accion("EditPaste1")->isEnabled());
        for (const char* a : {"EditCut1", "EditPaste1"}) {
            Accion(a)->setEnabled(true);
            Accion(a)->trigger();
        }
        QCOMPARE(campo->text(), QString("NOM COMPOST"));
        QCOMPARE(memo->toPlainText(), QString("nota fixa"));
    }
    Accion("EditCopy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("nota fixa"));
}

// The edit commands are enabled for what the focused control can do, and
// for nothing when the focus is not on a text.
void TestPrincipalEscritorio::accionsSegueixenElFocus()
{
    TFQTRVCoop* f = AbrirCuestionario("prova");
    QVERIFY(f);
    QApplication::clipboard()->clear();
    TPBEditEx* campo = Enfocar(f, "solemp");
    QVERIFY(campo);
    campo->setText("ABC");
    campo->deselect();
    QTRY_VERIFY_WITH_TIMEOUT(!Accion("EditPaste1")->isEnabled(), 30000);
    QVERIFY(!Accion("EditCopy1")->isEnabled());
    QApplication::clipboard()->setText("x");
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditPaste1")->isEnabled(), 30000);

    // A check box takes none of them.
    auto* casilla = f->findChild<TCheckBoxEx*>("sol3");
    QVERIFY(casilla);
    f->IrAControlPorNombre(casilla->objectName());
    QTRY_VERIFY_WITH_TIMEOUT(casilla->hasFocus(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!Accion("EditPaste1")->isEnabled(), 30000);
    QVERIFY(!Accion("EditCopy1")->isEnabled());
    QVERIFY(!Accion("EditCut1")->isEnabled());

    // A memo takes paste, within its own maximum length.
    auto* memo = new TMemoEx;
    memo->SetMaxLength(10);
    principal_->AreaMdi()->addSubWindow(memo)->show();
    memo->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(memo->hasFocus(), 30000);
    QApplication::clipboard()->setText("abcdefghijklmnop");
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditPaste1")->isEnabled(), 30000);
    QVERIFY(!Accion("EditCut1")->isEnabled());
    Accion("EditPaste1")->trigger();
    QCOMPARE(memo->toPlainText(), QString("abcdefghij"));
    memo->selectAll();
    QTRY_VERIFY_WITH_TIMEOUT(Accion("EditCut1")->isEnabled(), 30000);
}

void TestPrincipalEscritorio::mosaics_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("ventanas");
    for (int n : {1, 3})
        for (const char* a : {"WindowTileHorizontal1", "WindowTileVertical1", "WindowCascade1"})
            QTest::addRow("%s %d", a, n) << QString(a) << n;
}

// Horizontal: one above the other, each across the whole width; vertical:
// side by side, each across the whole height; cascade: overlapping, each two
// thirds of the area, all inside it.
void TestPrincipalEscritorio::mosaics()
{
    QFETCH(QString, accion);
    QFETCH(int, ventanas);
    QMdiArea* mdi = principal_->AreaMdi();
    QList<QMdiSubWindow*> subs;
    for (int i = 0; i < ventanas; ++i) {
        auto* w = new QWidget;
        w->setWindowTitle(QString("finestra %1").arg(i));
        QMdiSubWindow* s = mdi->addSubWindow(w);
        s->resize(150, 100);
        s->show();
        subs << s;
    }
    subs.first()->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(principal_->Accion(accion)->isEnabled(), 30000);
    principal_->Accion(accion)->trigger();

    const QRect area = mdi->viewport()->rect();
    QList<QRect> g;
    for (QMdiSubWindow* s : subs) {
        QVERIFY(!s->isMaximized());
        g << s->geometry();
        QVERIFY2(area.contains(s->geometry()), qPrintable(accion));
    }
    if (accion == "WindowTileHorizontal1") {
        int alto = 0;
        for (const QRect& r : g) {
            QCOMPARE(r.x(), 0);
            QCOMPARE(r.width(), area.width());
            alto += r.height();
        }
        QCOMPARE(alto, area.height());
        for (int i = 0; i < g.size(); ++i)
            for (int j = i + 1; j < g.size(); ++j)
                QVERIFY(!g[i].intersects(g[j]));
    } else if (accion == "WindowTileVertical1") {
        int ancho = 0;
        for (const QRect& r : g) {
            QCOMPARE(r.y(), 0);
            QCOMPARE(r.height(), area.height());
            ancho += r.width();
        }
        QCOMPARE(ancho, area.width());
        for (int i = 0; i < g.size(); ++i)
            for (int j = i + 1; j < g.size(); ++j)
                QVERIFY(!g[i].intersects(g[j]));
    } else {
        QSet<int> esquinas;
        for (const QRect& r : g) {
            QVERIFY(r.width() >= area.width() * 2 / 3 - 1);
            QVERIFY(r.height() >= area.height() * 2 / 3 - 1);
            esquinas << r.x() * 10000 + r.y();
        }
        QCOMPARE(esquinas.size(), int(g.size()));
    }
}

// A hint in the status bar leaves the three panels where they are.
void TestPrincipalEscritorio::panellsPermanents()
{
    QStatusBar* barra = principal_->barra();
    QList<QLabel*> paneles;
    for (int i = 0; i < 3; ++i)
        paneles << barra->findChild<QLabel*>(QString("panel%1").arg(i));
    for (QLabel* p : paneles)
        QTRY_VERIFY_WITH_TIMEOUT(p && p->isVisible(), 30000);
    barra->showMessage(Accion("Validar")->statusTip());
    QCOMPARE(barra->currentMessage(), QString("Validar document"));
    for (QLabel* p : paneles)
        QVERIFY(p->isVisible());
    QCOMPARE(paneles[0]->text(), QString("ZOVAN 2019"));
}

void TestPrincipalEscritorio::llistaErrorsTornaAmbLaSevaAlcada_data()
{
    QTest::addColumn<int>("alturaUsuari");
    QTest::addColumn<int>("esperada");
    QTest::newRow("higher") << 260 << 260;
    QTest::newRow("lower") << 120 << 120;
}

// Shown, resized by the user, hidden (an application window closed): the
// next validation shows it at that height, higher or lower than the first.
void TestPrincipalEscritorio::llistaErrorsTornaAmbLaSevaAlcada()
{
    QFETCH(int, alturaUsuari);
    QFETCH(int, esperada);
    principal_->resize(1000, 700);
    TFErrores* lista = principal_->ListaErrores();
    lista->AnadirError("prova", "un error", nullptr);
    principal_->MostrarListaErrores();
    QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible() && lista->height() >= 150, 30000);

    // The user drags the separator above the list and lets go.
    principal_->resizeDocks({lista}, {alturaUsuari}, Qt::Vertical);
    principal_->layout()->activate();
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(5, 5), principal_->mapToGlobal(QPointF(5, 5)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(principal_.get(), &suelta);
    QTRY_COMPARE_WITH_TIMEOUT(lista->height(), alturaUsuari, 30000);
    principal_->OcultarListaErrores();
    QTRY_VERIFY_WITH_TIMEOUT(!lista->isVisible(), 30000);

    principal_->MostrarListaErrores();
    QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lista->height(), esperada, 30000);
    // It stays there once the pending layout has run.
    QVERIFY(EsperarColaVacia());
    QCOMPARE(lista->height(), esperada);
}

// Dragged out of its panel, the list fits the screen even when its docked
// width does not.
void TestPrincipalEscritorio::llistaErrorsFlotantCapALaPantalla()
{
    const QRect pantalla = principal_->screen()->availableGeometry();
    principal_->resize(pantalla.width() + 300, 700);
    TFErrores* lista = principal_->ListaErrores();
    lista->AnadirError("prova", "un error", nullptr);
    principal_->MostrarListaErrores();
    QTRY_VERIFY_WITH_TIMEOUT(lista->isVisible() && lista->width() > pantalla.width(), 30000);

    lista->setFloating(true);
    QTRY_VERIFY_WITH_TIMEOUT(pantalla.contains(lista->frameGeometry()), 30000);
    QVERIFY(lista->isVisible());
    QVERIFY(lista->width() > 100 && lista->height() > 50);
}

// Every action has a picture of its own from the program's resources, not
// one of Qt's standard pictures; the program has its own icon.
void TestPrincipalEscritorio::iconesPropies()
{
    QList<QImage> deQt;
    for (int sp = QStyle::SP_TitleBarMenuButton; sp <= int(QStyle::SP_LineEditClearButton); ++sp) {
        const QIcon i = principal_->style()->standardIcon(QStyle::StandardPixmap(sp));
        if (!i.isNull())
            deQt << i.pixmap(22, 22).toImage();
    }
    for (QAction* a : principal_->Acciones()) {
        const QString fichero = a->property("Icono").toString();
        QVERIFY2(fichero.startsWith(":/iconos/") && QFile::exists(fichero), qPrintable(a->objectName()));
        const QImage imagen = a->icon().pixmap(22, 22).toImage();
        QVERIFY2(!imagen.isNull(), qPrintable(a->objectName()));
        QVERIFY2(!deQt.contains(imagen), qPrintable(a->objectName()));
        // The picture drawn is the action's own SVG at the tool bars' size,
        // and a disabled action shows it greyed.
        QImageReader svg(fichero);
        svg.setScaledSize(QSize(22, 22));
        QVERIFY2(imagen.convertToFormat(QImage::Format_ARGB32) == svg.read().convertToFormat(QImage::Format_ARGB32),
                 qPrintable(a->objectName()));
        QVERIFY2(a->icon().pixmap(22, 22, QIcon::Disabled).toImage() != imagen, qPrintable(a->objectName()));
    }
    // The window commands no longer share a picture.
    QVERIFY(Accion("WindowTileHorizontal1")->icon().pixmap(22, 22).toImage()
            != Accion("WindowTileVertical1")->icon().pixmap(22, 22).toImage());

    const QIcon programa = QApplication::windowIcon();
    QVERIFY(!programa.isNull());
    QCOMPARE(programa.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             QIcon(":/iconos/zovan2019.svg").pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
    QMdiSubWindow* s = principal_->AreaMdi()->addSubWindow(new QWidget);
    s->show();
    QCOMPARE(s->windowIcon().pixmap(32, 32).toImage(), programa.pixmap(32, 32).toImage());
}

// The start-up step loads Qt's Catalan texts (file dialog, buttons, the
// context menu of fields) and sets no display name, which Qt would append to
// every window title.
void TestPrincipalEscritorio::arrencadaEnCatala()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
    PrepararAplicacion();
    QCOMPARE(QApplication::applicationName(), QString("zovan2019"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QApplication::applicationName());

    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Cancel·la"));
    QFileDialog dialogo(nullptr, QString(), dir_->path());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    QStringList etiquetas;
    for (QLabel* l : dialogo.findChildren<QLabel*>())
        etiquetas << l->text();
    QVERIFY2(!etiquetas.contains("File &name:") && !etiquetas.contains("Look in:"), qPrintable(etiquetas.join('|')));

    TPBEditEx campo;
    QScopedPointer<QMenu> menu(campo.createStandardContextMenu());
    QStringList textos;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            textos << a->text();
    // Entries read "&Paste<Tab>Ctrl+V" and the like.
    QVERIFY2(textos.filter(QRegularExpression("^(&Undo|Cu&t|&Copy|&Paste|Select All)")).isEmpty(),
             qPrintable(textos.join('|')));
    QVERIFY2(!textos.filter(QRegularExpression("^&Enganxa")).isEmpty(), qPrintable(textos.join('|')));

    // Titles are exactly the captions.
    QCOMPARE(principal_->windowTitle(), QString::fromUtf8("Sol·licitud al programa d'ajuts ZOVAN 2019"));
}

// The errors of start-up and saving name the file in the program's own
// Catalan words, without the system's English text.
void TestPrincipalEscritorio::errorsDeFitxerEnCatala()
{
    auto error = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const QString carpeta = dir_->path();

    // A list file missing at start-up.
    QCOMPARE(error([] { CargarListados(); }),
             QString::fromUtf8("No s'ha pogut llegir el fitxer «%1/Llistats/IAE98.bd»: la carpeta %1/Llistats no existeix.")
                 .arg(carpeta));

    // Settings that cannot be written where they belong.
    QCOMPARE(error([&] { TCrypto().CifrarAFichero("<ini/>", carpeta + "/falta/conf.bd"); }),
             QString::fromUtf8("No s'ha pogut escriure el fitxer «%1/falta/conf.bd»: la carpeta %1/falta no existeix.")
                 .arg(carpeta));

    // A data file whose name is taken by a folder.
    QVERIFY(QDir().mkpath(RutaSolicitudes() + "prova.dlv"));
    const QString desar = error([] { TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), RutaSolicitudes() + "prova.dlv"); });
    QVERIFY2(desar.startsWith("No s'ha pogut desar el fitxer ") && desar.endsWith(QString::fromUtf8(": és una carpeta, no un fitxer.")),
             qPrintable(desar));
    QVERIFY(desar.contains("prova.dlv"));
}

QTEST_MAIN(TestPrincipalEscritorio)
#include "tst_PrincipalEscritorio.moc"
