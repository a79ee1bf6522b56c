// Every way of pasting into a questionnaire field keeps the field's rules,
// with the same result as typing the same text: the main window's command
// from its tool bar and its menu, the paste keys, the field's context menu,
// the middle button (where the window system has a selection) and a drop.
// Through the real main window, the real questionnaire and its fields.

#include "FakePrompter.h"
#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFPrincipal.h"
#include "UQTRVCoop.h"
#include "common/Oraculo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

class TestPegarCampos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pegar_data();
    void pegar();

private:
    TPBEditEx* Enfocar(const QString& nombre);
    QAction* Accion(const char* nombre) { return principal_->Accion(QString::fromLatin1(nombre)); }
    // Runs `accion` while the context menu of the field is open, then
    // closes the menu.
    void ConMenuContextual(TPBEditEx* campo, const std::function<void(QMenu*)>& accion);

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFQTRVCoop* f_ = nullptr;
    TFakePrompter prompter_;
};

void TestPegarCampos::initTestCase()
{
    FijarPrompter(&prompter_);
}

void TestPegarCampos::init()
{
    prompter_.Reiniciar();
    // Wide enough for every tool bar to show its buttons.
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) { p.resize(1600, 900); }));
    TAlmacenSolicitudes::Crear(QStringLiteral("prova"));
    f_ = CrearFormularioSolicitud();
    QVERIFY(f_->AbrirSolicitud(QStringLiteral("prova")));
    MostrarEnAreaMdi(principal_->AreaMdi(), f_);
}

void TestPegarCampos::cleanup()
{
    f_ = nullptr;
    CerrarPrincipalPrueba(principal_);
}

TPBEditEx* TestPegarCampos::Enfocar(const QString& nombre)
{
    auto* campo = f_->findChild<TPBEditEx*>(nombre);
    if (!campo)
        return nullptr;
    f_->IrAControlPorNombre(nombre);
    if (!QTest::qWaitFor([campo] { return campo->hasFocus(); }, 10000))
        return nullptr;
    // Entering selects the whole text, also a moment later.
    QCoreApplication::processEvents();
    return campo;
}

void TestPegarCampos::ConMenuContextual(TPBEditEx* campo, const std::function<void(QMenu*)>& accion)
{
    bool hecho = false;
    auto* temporizador = new QTimer(this);
    connect(temporizador, &QTimer::timeout, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || hecho)
            return;
        hecho = true;
        accion(menu);
        menu->close();
    });
    temporizador->start(20);
    const QPoint dentro(campo->width() / 2, campo->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, dentro, campo->mapToGlobal(dentro));
    QApplication::sendEvent(campo, &e);
    delete temporizador;
    QVERIFY(hecho);
}

void TestPegarCampos::pegar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("camino");

    const QString texto = QString::fromUtf8("càrrec de l'empresa ").repeated(5); // 100 characters
    const struct {
        const char* nombre;
        const char* campo;
        bool soloLectura;
        QString inicial;
        QString pegado;
        QString queda;
    } clases[] = {
        // Digits and one ",": letters, blanks and a second "," stay out.
        {"import", "dadesfac", false, "12", "3a,4 ,5b", "123,45"},
        // Upper case, at most 80 characters.
        {"majuscules 80", "solemp", false, "", texto, texto.toUpper().left(80)},
        // Digits only, at most 5.
        {"digits", "dadescp", false, "", "08a0-1 9 7", "08019"},
        {"sols lectura", "dadesweb", true, "WEB", "www.exemple.cat", "WEB"},
    };
    for (const char* camino : {"teclejat", "barra d'eines", "menu", "Ctrl+V", "Maj+Inser", "menu contextual",
                               "boto del mig", "deixar anar"}) {
        for (const auto& c : clases)
            QTest::addRow("%s, %s", c.nombre, camino)
                << c.campo << c.soloLectura << c.inicial << c.pegado << c.queda << camino;
    }
}

// Whatever the road, the field ends as if the text had been typed.
void TestPegarCampos::pegar()
{
    QFETCH(QString, campo);
    QFETCH(bool, soloLectura);
    QFETCH(QString, inicial);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, camino);

    TPBEditEx* e = Enfocar(campo);
    QVERIFY(e);
    e->setText(inicial);
    e->setReadOnly(soloLectura);
    e->end(false);
    QClipboard* portapapeles = QApplication::clipboard();
    portapapeles->setText(pegado);

    if (camino == "teclejat") {
        // One key press per character, accented letters included.
        for (QChar c : pegado)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    } else if (camino == "barra d'eines") {
        auto* barra = principal_->findChild<QToolBar*>(QStringLiteral("ActionToolBar1"));
        QVERIFY(barra);
        QWidget* boton = barra->widgetForAction(Accion("EditPaste1"));
        QVERIFY(boton);
        QTRY_COMPARE(boton->isEnabled(), !soloLectura);
        QTest::mouseClick(boton, Qt::LeftButton);
    } else if (camino == "menu") {
        QAction* entrada = nullptr;
        for (QAction* m : principal_->menuBar()->actions())
            if (m->menu())
                for (QAction* a : m->menu()->actions())
                    if (a == Accion("EditPaste1") || a->objectName() == "menu_EditPaste1")
                        entrada = a;
        QVERIFY2(entrada, "Enganxar is on a menu");
        QTRY_COMPARE(entrada->isEnabled(), !soloLectura);
        entrada->trigger();
    } else if (camino == "Ctrl+V") {
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == "Maj+Inser") {
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (camino == "menu contextual") {
        ConMenuContextual(e, [&](QMenu* menu) {
            QAction* enganxa = nullptr;
            for (QAction* a : menu->actions()) {
                const QString t = a->text().remove('&');
                if (t.startsWith("Enganxa") || t.startsWith("Paste"))
                    enganxa = a;
            }
            // A read-only field offers no paste, or a disabled one.
            QVERIFY(enganxa || soloLectura);
            if (!enganxa)
                return;
            QCOMPARE(enganxa->isEnabled(), !soloLectura);
            if (enganxa->isEnabled())
                enganxa->trigger();
        });
    } else if (camino == "boto del mig") {
        // CTest runs this test on X11; elsewhere (offscreen) there is no
        // selection, which fails under continuous integration.
        ZOVAN_REQUIERE_ORACULO(portapapeles->supportsSelection() ? QString()
                                                                  : QStringLiteral("a window system with a selection (X11)"));
        portapapeles->setText(pegado, QClipboard::Selection);
        QTest::mouseClick(e, Qt::MiddleButton, {}, e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    } else if (camino == "deixar anar") {
        QMimeData datos;
        datos.setText(pegado);
        // Dropped where the caret is, at the end of the text.
        const QPointF fin(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        QDragEnterEvent entra(fin.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &entra);
        QDragMoveEvent mueve(fin.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &mueve);
        QDropEvent suelta(fin, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &suelta);
    }
    QCOMPARE(e->text(), queda);
    // Still in the field, which keeps taking what it takes.
    QVERIFY(e->hasFocus());
}

QTEST_MAIN(TestPegarCampos)
#include "tst_PegarCampos.moc"
