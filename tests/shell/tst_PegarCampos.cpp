// Every way of pasting into a questionnaire field keeps the field's rules,
// with the same result as typing the same text: the main window's command
// from its tool bar and its menu, the paste keys, the field's context menu,
// the middle button (where the window system has a selection) and a drop.
// A one-line field takes no line break or control character, a memo keeps
// its lines; a field that takes one value (an amount, digits) takes a pasted
// value whole or refuses it with its own message, leaving the field as it
// was. Through the real main window, the real questionnaire and its fields.
// A field's maximum length never cuts a character in two: a text whose last
// character (beyond U+FFFF) straddles the limit leaves that character out
// whole, in every kind of field with a maximum, and what the file holds
// after saving is what the screen showed.

#include "FakePrompter.h"
#include "PrincipalPrueba.h"
#include "UAlmacenSolicitudes.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UErrores.h"
#include "UFGridColaboracion.h"
#include "UFPrincipal.h"
#include "UFormaNombre.h"
#include "UNsolicitud.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "common/Oraculo.h"
#include "common/VigilanteModal.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDomDocument>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextCursor>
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
    void corte_data();
    void corte();

private:
    QWidget* Enfocar(const QString& nombre);
    QAction* Accion(const char* nombre) { return principal_->Accion(QString::fromLatin1(nombre)); }
    // Runs `accion` while the context menu of the field is open, then
    // closes the menu.
    void ConMenuContextual(QWidget* campo, const std::function<void(QMenu*)>& accion);

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFQTRVCoop* f_ = nullptr;
    TFakePrompter prompter_;
    // The context menus are the only windows the drivers answer.
    TVigilanteModal vigilante_{[](const QWidget* w) {
        return qobject_cast<const QMenu*>(w) ? TVigilanteModal::Contestada : TVigilanteModal::Ajena;
    }};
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
    // The fields' messages come from the program's message library.
    QVERIFY(QFile::copy(UnirRuta(qEnvironmentVariable("ZOVAN_APP_DIR"), FicheroErroresCatalan()),
                        UnirRuta(dir_->path(), FicheroErroresCatalan())));
    TAlmacenSolicitudes::Crear(QStringLiteral("prova"));
    f_ = CrearFormularioSolicitud();
    QVERIFY(f_->AbrirSolicitud(QStringLiteral("prova")));
    MostrarEnAreaMdi(principal_->AreaMdi(), f_);
    vigilante_.Iniciar();
}

void TestPegarCampos::cleanup()
{
    vigilante_.Parar();
    TVigilanteModal::CerrarAbiertas();
    f_ = nullptr;
    CerrarPrincipalPrueba(principal_);
}

QWidget* TestPegarCampos::Enfocar(const QString& nombre)
{
    auto* campo = f_->findChild<QWidget*>(nombre);
    if (!campo)
        return nullptr;
    // A memo that only takes text once a box is ticked takes it here.
    campo->setEnabled(true);
    f_->IrAControlPorNombre(nombre);
    if (!QTest::qWaitFor([campo] { return campo->hasFocus(); }, 10000))
        return nullptr;
    // Entering selects the whole text, also a moment later.
    QCoreApplication::processEvents();
    return campo;
}

void TestPegarCampos::ConMenuContextual(QWidget* campo, const std::function<void(QMenu*)>& accion)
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
    // A memo takes the mouse on its viewport.
    QWidget* destino = campo;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(campo))
        destino = area->viewport();
    const QPoint dentro(destino->width() / 2, destino->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, dentro, destino->mapToGlobal(dentro));
    QApplication::sendEvent(destino, &e);
    // A memo's menu does not wait for its answer.
    QTRY_VERIFY_WITH_TIMEOUT(hecho, 30000);
    delete temporizador;
}

void TestPegarCampos::pegar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("camino");

    const QString texto = QString::fromUtf8("càrrec de l'empresa ").repeated(5); // 100 characters
    // Messages by their codes: the message library is not there yet.
    const QString importe = "#2013";
    const QString postal = "#2010";
    const QString telefono = "#2003";
    const QString anyEnter = "#2019";
    const struct {
        const char* nombre;
        const char* campo;
        bool soloLectura;
        QString inicial;
        QString pegado;
        QString queda;   // after any paste
        QString mensaje; // the field's message for a refused paste
        QString tecleado; // after typing the same characters (null: not typed)
    } clases[] = {
        // Upper case, at most 80 characters.
        {"majuscules 80", "solemp", false, "", texto, texto.toUpper().left(80), "", texto.toUpper().left(80)},
        {"sols lectura", "dadesweb", true, "WEB", "www.exemple.cat", "WEB", "", "WEB"},
        // One line: a line break or a tab is a blank, the end of a copied
        // line nothing, other control characters nothing; joiners stay.
        {"salt de linia", "solemp", false, "", QString::fromUtf8("línia1\nlínia2"),
         QString::fromUtf8("LÍNIA1 LÍNIA2"), "", QString::fromUtf8("LÍNIA1LÍNIA2")},
        {"controls", "solemp", false, "", QString::fromUtf8("a\tb\r\nc\x01" "d\u2028e\u2029f\x0bg\u0085h\u200di\r\n"),
         QString::fromUtf8("A B CD E F G H\u200dI"), "", QString()},
        {"separador tecleat", "solemp", false, "", QString::fromUtf8("a\u2028b"), "A B", "", "A B"},
        {"pagina web", "dadesweb", false, "", "www.exemple.cat\n", "www.exemple.cat", "", QString()},
        // A memo keeps its lines, each one "\n"; a tab moves the focus
        // there, so a pasted one is a blank.
        {"memo", "altres_mesures", false, "", QString::fromUtf8("l1\r\nl2\x01\tl3\u2028l4\rl5\n"),
         "l1\nl2 l3\nl4\nl5\n", "", QString()},
        // An amount: the whole text when it is one in the field's format,
        // thousands points in place; otherwise nothing, and the field's own
        // message. Never another amount made of the characters that pass.
        {"import", "dadesfac", false, "12", "3a,4 ,5b", "12", importe, "123,45"},
        {"import negatiu", "dadesfac", false, "", "-123", "", importe, "123"},
        {"import amb punt decimal", "dadesfac", false, "", "12.5", "", importe, "125"},
        {"import angles", "dadesfac", false, "", "1,234.56", "", importe, "1,23456"},
        {"import amb espais", "dadesfac", false, "", "1 234,56", "", importe, QString()},
        // Thousands points in groups of other than three digits make no
        // amount: refused, never read as 1234 or 123,4.
        {"import en grups de dos", "dadesfac", false, "", "12.34", "", importe, "1234"},
        {"import amb grup de dos i decimals", "dadesfac", false, "", "1.23,4", "", importe, "123,4"},
        {"import amb grup de quatre", "dadesfac", false, "", "1.2345,6", "", importe, "12345,6"},
        {"import en format", "dadesfac", false, "", "1.234.567,89", "1234567,89", "", QString()},
        {"import de full de calcul", "dadesfac", false, "", " 1.234,5\r\n", "1234,5", "", QString()},
        {"import sense format", "dadesfac", false, "", "1234,56", "1234,56", "", "1234,56"},
        {"import afegit", "dadesfac", false, "12", "3", "123", "", "123"},
        {"segona coma", "dadesfac", false, "12,5", "3,4", "12,5", importe, "12,534"},
        {"import massa llarg", "dadesfac", false, "", "12345678901234567", "", importe, "123456789012345"},
        // Digits: digits only, whole or refused.
        {"digits", "dadescp", false, "", "08a0-1 9 7", "", postal, "08019"},
        {"codi postal", "dadescp", false, "", "08019\n", "08019", "", QString()},
        {"telefon amb punts", "dadestel", false, "", "1.234,56", "", telefono, "123456"},
        {"telefon amb espais", "dadestel", false, "", "93 412 34 56", "", telefono, "934123456"},
        {"any", "anyf", false, "", "2.018", "", anyEnter, "2018"},
    };
    for (const char* camino : {"teclejat", "barra d'eines", "menu", "Ctrl+V", "Maj+Inser", "menu contextual",
                               "boto del mig", "deixar anar"}) {
        const bool tecleado = QByteArray(camino) == "teclejat";
        for (const auto& c : clases) {
            if (tecleado && c.tecleado.isNull())
                continue;
            QTest::addRow("%s, %s", c.nombre, camino)
                << c.campo << c.soloLectura << c.inicial << c.pegado << (tecleado ? c.tecleado : c.queda)
                << (tecleado ? QString() : c.mensaje) << camino;
        }
    }
}

// Whatever the road, the field ends as if the text had been typed, or as it
// was, with its message, when it takes values and the text is none.
void TestPegarCampos::pegar()
{
    QFETCH(QString, campo);
    QFETCH(bool, soloLectura);
    QFETCH(QString, inicial);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    QFETCH(QString, camino);
    if (mensaje.startsWith('#'))
        mensaje = TextoDeError(mensaje.mid(1), "cat");

    QWidget* e = Enfocar(campo);
    QVERIFY(e);
    auto* edit = qobject_cast<TPBEditEx*>(e);
    auto* memo = qobject_cast<TMemoEx*>(e);
    QVERIFY(edit || memo);
    FijarTextoControl(e, inicial);
    if (edit) {
        edit->setReadOnly(soloLectura);
        edit->end(false);
    } else {
        memo->setReadOnly(soloLectura);
        memo->moveCursor(QTextCursor::End);
    }
    prompter_.Reiniciar();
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
        QTRY_COMPARE_WITH_TIMEOUT(boton->isEnabled(), !soloLectura, 30000);
        QTest::mouseClick(boton, Qt::LeftButton);
    } else if (camino == "menu") {
        QAction* entrada = nullptr;
        for (QAction* m : principal_->menuBar()->actions())
            if (m->menu())
                for (QAction* a : m->menu()->actions())
                    if (a == Accion("EditPaste1") || a->objectName() == "menu_EditPaste1")
                        entrada = a;
        QVERIFY2(entrada, "Enganxar is on a menu");
        QTRY_COMPARE_WITH_TIMEOUT(entrada->isEnabled(), !soloLectura, 30000);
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
        QWidget* destino = memo ? memo->viewport() : e;
        QTest::mouseClick(destino, Qt::MiddleButton, {}, e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    } else if (camino == "deixar anar") {
        QMimeData datos;
        datos.setText(pegado);
        // Dropped where the caret is, at the end of the text.
        QWidget* destino = memo ? memo->viewport() : e;
        const QPointF fin(e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        QDragEnterEvent entra(fin.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &entra);
        QDragMoveEvent mueve(fin.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &mueve);
        QDropEvent suelta(fin, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &suelta);
    }
    // The refusal is told once (after a drop, once the drop is over).
    if (!mensaje.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(prompter_.Textos(), QStringList{mensaje}, 30000);
    QCOMPARE(TextoControl(e), queda);
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
    // Still in the field, which keeps taking what it takes: the window's
    // focus stays there, and the keyboard comes back to it once the window
    // system has given the window back its activation (a pop-up took it).
    QCOMPARE(e->window()->focusWidget(), e);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
}

namespace {

// A text with half a character in it: a surrogate without its pair.
bool TieneMitad(const QString& t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i).isHighSurrogate() && (i + 1 >= t.size() || !t.at(i + 1).isLowSurrogate()))
            return true;
        if (t.at(i).isLowSurrogate() && (i == 0 || !t.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

// The plain document of an application's data file, read by the
// independent reader.
QDomDocument Almacenado(const QString& nombre)
{
    bool ok = false;
    const QByteArray salida = Oraculo::Python(
        "solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), RutaSolicitudes() + nombre + ExtensionDatos()}, {}, &ok);
    QDomDocument d;
    if (ok)
        d.setContent(QJsonDocument::fromJson(salida).object().value("xml").toString());
    return d;
}

QString ValorAlmacenado(const QDomDocument& d, const QString& campo)
{
    const QDomNodeList campos = d.elementsByTagName("campo");
    for (int i = 0; i < campos.size(); ++i) {
        const QDomElement c = campos.at(i).toElement();
        if (c.firstChildElement("nombre").text() == campo)
            return c.firstChildElement("valor").text();
    }
    return QStringLiteral("<none>");
}

QStringList CeldasAlmacenadas(const QDomDocument& d, const QString& tabla)
{
    QStringList celdas;
    const QDomNodeList tablas = d.elementsByTagName("tabla");
    for (int i = 0; i < tablas.size(); ++i) {
        const QDomElement t = tablas.at(i).toElement();
        if (t.firstChildElement("id").text() != tabla)
            continue;
        const QDomNodeList columnas = t.elementsByTagName("columna");
        for (int c = 0; c < columnas.size(); ++c)
            celdas << columnas.at(c).toElement().text();
    }
    return celdas;
}

} // namespace

// Each kind of field with a maximum length (the questionnaire's one-line
// edit and memo, a row dialog's text, a name dialog) and each road a text
// takes into it (paste, the input method's commit, a typed key): the
// maximum counts characters (code points), and what the reader sees as one
// character (an emoji beyond U+FFFF, a letter and its combining accent, an
// emoji sequence joined by U+200D, a flag of two regional indicators) goes
// in whole when it ends exactly at the limit and is left out whole when it
// would end one past it. The screen never shows part of one, and the file
// holds what the screen shows.
void TestPegarCampos::corte_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("grafema");
    QTest::addColumn<int>("letras");   // letters before it
    QTest::addColumn<bool>("entra");
    const struct {
        const char* clase;
        const char* campo;
        int maximo;
    } campos[] = {
        {"edit", "solemp", 80},
        {"memo", "altres_mesures", 4000},
        {"fila", "Entidad", 50},
        {"nom", "Edit1", 50},
    };
    const struct {
        const char* nombre;
        QString texto;
        int caracteres;
    } grafemas[] = {
        {"emoji", QString::fromUcs4(U"\U0001F600"), 1},
        {"e i accent", QString::fromUtf8("e\u0301"), 2},
        {"familia", QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 5},
        {"bandera", QString::fromUcs4(U"\U0001F1EA\U0001F1F8"), 2},
    };
    for (const auto& c : campos)
        for (const char* camino : {"Ctrl+V", "metode d'entrada", "tecla"})
            for (const auto& g : grafemas) {
                QTest::addRow("%s %s, %s, %s al limit", c.clase, c.campo, camino, g.nombre)
                    << c.clase << c.campo << c.maximo << camino << g.texto << c.maximo - g.caracteres << true;
                // A name drops the joiners (the family becomes three
                // emoji, three characters) and composes a letter and its
                // accent (one character), and is counted as it is shown:
                // one past the limit as pasted, it fits in that form.
                const bool entra = QByteArray(c.clase) == "nom" && FormaNombre(g.texto).toUcs4().size() < g.caracteres;
                QTest::addRow("%s %s, %s, %s un de mes", c.clase, c.campo, camino, g.nombre)
                    << c.clase << c.campo << c.maximo << camino << g.texto << c.maximo - g.caracteres + 1 << entra;
            }
    // A key that types a character that shows nothing (a joiner, a soft
    // hyphen, a tag, a variation selector) into the memo: one character,
    // in at the limit, refused when the memo is full.
    const struct {
        const char* nombre;
        QString texto;
    } invisibles[] = {
        {"U+200D", QString(QChar(0x200D))},
        {"U+00AD", QString(QChar(0x00AD))},
        {"etiqueta U+E0041", QString::fromUcs4(U"\U000E0041")},
        {"U+FE0F", QString(QChar(0xFE0F))},
    };
    for (const auto& g : invisibles) {
        QTest::addRow("memo altres_mesures, tecla, %s al limit", g.nombre)
            << "memo" << "altres_mesures" << 4000 << "tecla" << g.texto << 3999 << true;
        QTest::addRow("memo altres_mesures, tecla, %s un de mes", g.nombre)
            << "memo" << "altres_mesures" << 4000 << "tecla" << g.texto << 4000 << false;
    }
}

void TestPegarCampos::corte()
{
    QFETCH(QString, clase);
    QFETCH(QString, campo);
    QFETCH(int, maximo);
    QFETCH(QString, camino);
    QFETCH(QString, grafema);
    QFETCH(int, letras);
    QFETCH(bool, entra);
    ZOVAN_REQUIERE_ORACULOS("python3");
    // Upper case: the company's name is forced to it.
    const QString previo = QString(letras, QLatin1Char('A'));
    // What the field shows of the character: the company's name in upper
    // case, a name in its form (without its joiners, composed).
    QString mostrado = clase == "edit" ? grafema.toUpper() : grafema;
    if (clase == "nom")
        mostrado = FormaNombre(mostrado);
    const QString esperado = entra ? previo + mostrado : previo;
    QVERIFY(LongitudEnCaracteres(esperado) <= maximo);

    std::unique_ptr<TFGridColaboracion> fila;
    std::unique_ptr<TNsolicitud> nueva;
    QWidget* e = nullptr;
    if (clase == "edit" || clase == "memo") {
        e = Enfocar(campo);
        QVERIFY(e);
        if (auto* memo = qobject_cast<TMemoEx*>(e))
            memo->setReadOnly(false);
    } else if (clase == "fila") {
        fila = std::make_unique<TFGridColaboracion>(f_);
        fila->AsignarFormulario(f_);
        fila->AsignarGrid(f_->Control<TStringAlignGrid>(QStringLiteral("dcd2")));
        fila->AsignarModo(0);
        fila->show();
        QApplication::setActiveWindow(fila.get());
        e = fila->findChild<TPBEditEx*>(campo);
    } else {
        nueva = std::make_unique<TNsolicitud>();
        nueva->show();
        QApplication::setActiveWindow(nueva.get());
        e = nueva->findChild<QLineEdit*>(campo);
    }
    QVERIFY(e);
    e->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    prompter_.Reiniciar();

    if (camino == "Ctrl+V") {
        QApplication::clipboard()->setText(previo + grafema);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == "metode d'entrada") {
        QInputMethodEvent entrada;
        entrada.setCommitString(previo + grafema);
        QApplication::sendEvent(e, &entrada);
    } else {
        // The text is there already (set as the program sets it), the caret
        // at its end; the last key (an emoji picker, a compose sequence)
        // brings the whole character.
        FijarTextoControl(e, previo);
        if (auto* l = qobject_cast<QLineEdit*>(e))
            l->end(false);
        else
            qobject_cast<QPlainTextEdit*>(e)->moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, grafema, Qt::NoModifier);
    }
    const QString visto = TextoControl(e);
    QVERIFY2(!TieneMitad(visto), qPrintable(QStringLiteral("half a character at %1").arg(visto.size())));
    QCOMPARE(visto, esperado);
    QCOMPARE(prompter_.Textos(), QStringList{});

    // Saved and read back: what the screen showed.
    if (clase == "edit" || clase == "memo") {
        f_->GuardarSolicitud();
        QCOMPARE(ValorAlmacenado(Almacenado("prova"), campo), visto);
    } else if (clase == "fila") {
        fila->Actividad->setText(QStringLiteral("Assessorament"));
        fila->Horas->setText(QStringLiteral("1"));
        fila->Importe->setText(QStringLiteral("100"));
        fila->Aceptar->trigger();
        QCOMPARE(prompter_.Textos(), QStringList{});
        QCOMPARE(f_->Control<TStringAlignGrid>(QStringLiteral("dcd2"))->Cells(0, 1), visto);
        f_->GuardarSolicitud();
        QVERIFY(CeldasAlmacenadas(Almacenado("prova"), "dcd2").contains(visto));
    } else {
        nueva->Accepta->trigger();
        QCOMPARE(prompter_.Textos(), QStringList{});
        QCOMPARE(nueva->NombreCreado(), visto);
        // The data file is under the name shown, and it reads.
        QVERIFY(QFileInfo(RutaSolicitudes() + visto + ExtensionDatos()).isFile());
        QCOMPARE(Almacenado(visto).documentElement().tagName(), QStringLiteral("solicitud"));
    }
}

QTEST_MAIN(TestPegarCampos)
#include "tst_PegarCampos.moc"
