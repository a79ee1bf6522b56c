// The questionnaire's field controls: focus colour, forced case with the
// caret kept, maximum lengths that limit typing only, Enter and Escape kept
// from the dialog, disabled painting, the by-name fix-up of references with
// groups in form order, and the sum rule. A maximum length counts
// characters (code points) and never leaves part of what the reader sees as
// one character (a letter and its accent, a joined emoji sequence, a flag);
// nor does a cut made for the screen.

#include "UControlesEx.h"
#include "UTextoPantalla.h"
#include "UUtilidades.h"

#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

class tst_ControlesEx : public QObject {
    Q_OBJECT
private slots:
    void colorFoco_data();
    void colorFoco();
    void colorEnPantalla();
    void seleccionaAlEntrar();
    void mayusculasConservanCursor_data();
    void mayusculasConservanCursor();
    void longitudMaximaSoloAlTeclear();
    void memoLongitudMaxima();
    void longitudEnGrafemas_data();
    void longitudEnGrafemas();
    void acentoTecleadoEnElLimite();
    void teclasEnMemoLleno_data();
    void teclasEnMemoLleno();
    void cortesDePantalla_data();
    void cortesDePantalla();
    void enterYEscapeNoLleganAlDialogo();
    void pinturaDeshabilitada();
    void textoDeshabilitadoCentrado_data();
    void textoDeshabilitadoCentrado();
    void referenciasPorNombre();
    void calcular();
    void calcularTextoNoNumerico();
};

namespace {

// A window with the control under test and a plain edit to move the focus to.
struct Ventana {
    QWidget w;
    QLineEdit* otro;
    explicit Ventana(QWidget* control)
    {
        auto* l = new QVBoxLayout(&w);
        control->setParent(&w);
        l->addWidget(control);
        otro = new QLineEdit(&w);
        l->addWidget(otro);
        w.show();
        w.activateWindow();
    }
};

// Types the text one key press per character (accented letters included).
void Teclear(QWidget* w, const QString& texto)
{
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

void tst_ControlesEx::colorFoco_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<bool>("activo");
    for (const char* c : {"TPBEditEx", "TMemoEx", "TComboBoxExt", "TCheckBoxEx"}) {
        QTest::addRow("%s on", c) << QString::fromLatin1(c) << true;
        QTest::addRow("%s off", c) << QString::fromLatin1(c) << false;
    }
}

void tst_ControlesEx::colorFoco()
{
    QFETCH(QString, clase);
    QFETCH(bool, activo);
    QWidget* control = nullptr;
    if (clase == QLatin1String("TPBEditEx"))
        control = new TPBEditEx;
    else if (clase == QLatin1String("TMemoEx"))
        control = new TMemoEx;
    else if (clase == QLatin1String("TComboBoxExt"))
        control = new TComboBoxExt;
    else
        control = new TCheckBoxEx(QStringLiteral("sí"));
    control->setFocusPolicy(Qt::StrongFocus);
    control->setProperty("ColorActivo", activo);
    Ventana v(control);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    v.otro->setFocus();
    QCOMPARE(ColorFondoControl(control), ColorCampo());

    QSignalSpy entradas(control, SIGNAL(Entrada()));
    QSignalSpy salidas(control, SIGNAL(Salida()));
    control->setFocus(Qt::TabFocusReason);
    QVERIFY(control->hasFocus());
    QCOMPARE(ColorFondoControl(control), activo ? ColorFocoPorDefecto() : ColorCampo());
    QCOMPARE(entradas.count(), 1);

    v.otro->setFocus(Qt::TabFocusReason);
    QCOMPARE(ColorFondoControl(control), ColorCampo());
    QCOMPARE(salidas.count(), 1);
}

void tst_ControlesEx::colorEnPantalla()
{
    // Styles paint lists and check boxes with colours of their own: the
    // field colour must still be what the user sees.
    TComboBoxExt combo;
    combo.addItem(QStringLiteral("a"));
    combo.resize(150, 24);
    QImage img = combo.grab().toImage();
    QCOMPARE(img.pixelColor(90, 12), ColorCampo());
    TCheckBoxEx check(QStringLiteral("s"));
    check.resize(150, 22);
    img = check.grab().toImage();
    QCOMPARE(img.pixelColor(140, 11), ColorCampo());
    check.SetColor(Qt::white);
    QCOMPARE(check.grab().toImage().pixelColor(140, 11), QColor(Qt::white));
}

void tst_ControlesEx::seleccionaAlEntrar()
{
    auto* e = new TPBEditEx;
    e->setText(QStringLiteral("B12345678"));
    e->AutoSelect = false;  // selected on entry whatever it says
    Ventana v(e);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    v.otro->setFocus();
    // A click that places the caret still leaves the whole text selected.
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(5, e->height() / 2));
    QTRY_COMPARE_WITH_TIMEOUT(e->selectedText(), QStringLiteral("B12345678"), 30000);
    v.otro->setFocus();
    e->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(e->selectedText(), QStringLiteral("B12345678"), 30000);
}

void tst_ControlesEx::mayusculasConservanCursor_data()
{
    QTest::addColumn<int>("caracteres");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("final");
    QTest::addColumn<int>("cursorFinal");
    const int may = TPBEditEx::tcMayusculas;
    const int min = TPBEditEx::tcMinusculas;
    QTest::newRow("accented word into an empty field") << may << "" << 0 << QString::fromUtf8("àlex") << QString::fromUtf8("ÀLEX") << 4;
    QTest::newRow("in the middle") << may << "ABCD" << 2 << QString::fromUtf8("xé") << QString::fromUtf8("ABXÉCD") << 4;
    QTest::newRow("lower case") << min << "abc" << 1 << QString::fromUtf8("ÇD") << QString::fromUtf8("açdbc") << 3;
}

void tst_ControlesEx::mayusculasConservanCursor()
{
    QFETCH(int, caracteres);
    QFETCH(QString, inicial);
    QFETCH(int, cursor);
    QFETCH(QString, tecleado);
    QFETCH(QString, final);
    QFETCH(int, cursorFinal);
    auto* e = new TPBEditEx;
    e->SetCaracteres(TPBEditEx::TTipoCaracter(caracteres));
    Ventana v(e);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    e->setFocus();
    e->setText(inicial);
    e->setCursorPosition(cursor);
    Teclear(e, tecleado);
    QCOMPARE(e->text(), final);
    QCOMPARE(e->cursorPosition(), cursorFinal);
    // Text the program sets is forced too.
    e->setText(QString::fromUtf8("mixed Çase"));
    QCOMPARE(e->text(), e->AplicarCaracteres(QString::fromUtf8("mixed Çase")));
    QVERIFY(e->text() != QString::fromUtf8("mixed Çase"));
}

void tst_ControlesEx::longitudMaximaSoloAlTeclear()
{
    auto* e = new TPBEditEx;
    e->SetMaxLength(5);
    Ventana v(e);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    e->setFocus();

    // Set by the program: kept whole, and the user cannot make it longer.
    e->setText(QStringLiteral("1234567890"));
    QCOMPARE(e->text(), QStringLiteral("1234567890"));
    e->setCursorPosition(10);
    QTest::keyClick(e, Qt::Key_X);
    QCOMPARE(e->text(), QStringLiteral("1234567890"));
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QStringLiteral("123456789"));

    // Typed: stops at the limit.
    e->clear();
    QTest::keyClicks(e, QStringLiteral("abcdefg"));
    QCOMPARE(e->text(), QStringLiteral("abcde"));
    // Qt's own limit is never used: not even its default of 32,767
    // characters cuts a longer value the program sets.
    QCOMPARE(e->maxLength(), std::numeric_limits<int>::max());
    const QString largo(40000, QLatin1Char('z'));
    e->setText(largo);
    QCOMPARE(e->text(), largo);

    // Pasted: cut to what fits, at the caret.
    e->setText(QStringLiteral("ab"));
    e->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZW"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QStringLiteral("aXYZb"));
    QCOMPARE(e->cursorPosition(), 4);
}

void tst_ControlesEx::memoLongitudMaxima()
{
    auto* m = new TMemoEx;
    m->SetMaxLength(4);
    Ventana v(m);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    m->setFocus();
    m->SetText(QStringLiteral("123456"));
    QCOMPARE(m->Text(), QStringLiteral("123456"));
    m->clear();
    QTest::keyClicks(m, QStringLiteral("abcdef"));
    QCOMPARE(m->Text(), QStringLiteral("abcd"));
    m->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("xy\r\nzw"));
    m->paste();
    QCOMPARE(m->Text(), QStringLiteral("xy\nz"));
}

namespace {

// What the reader sees as one character, in its code points.
struct Grafema {
    const char* nombre;
    QString texto;
    int caracteres;
};

QList<Grafema> Grafemas()
{
    return {
        {"emoji", QString::fromUcs4(U"\U0001F600"), 1},
        {"e i accent", QString::fromUtf8("e\u0301"), 2},
        {"familia", QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 5},
        {"bandera", QString::fromUcs4(U"\U0001F1EA\U0001F1F8"), 2},
    };
}

// Characters typed on their own that show nothing, or nothing by
// themselves: each is one code point (one character) that a key can type.
QList<Grafema> Invisibles()
{
    return {
        {"U+200D", QString(QChar(0x200D)), 1},
        {"U+00AD", QString(QChar(0x00AD)), 1},
        {"etiqueta U+E0041", QString::fromUcs4(U"\U000E0041"), 1},
        {"U+FE0F", QString(QChar(0xFE0F)), 1},
    };
}

} // namespace

// Each road into an edit and a memo with a maximum of 6: a character made
// of several code points that ends exactly at the limit goes in whole; one
// that would end one past it is left out whole (nothing of it stays: no
// bare letter without its accent, no joiner, no half flag).
void tst_ControlesEx::longitudEnGrafemas_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("queda");
    const int maximo = 6;
    for (const char* control : {"edit", "memo"})
        for (const char* camino : {"Ctrl+V", "metode d'entrada", "tecla"})
            for (const Grafema& g : Grafemas()) {
                const QString justo(maximo - g.caracteres, QLatin1Char('a'));
                const QString pasa(maximo - g.caracteres + 1, QLatin1Char('a'));
                QTest::addRow("%s, %s, %s al limit", control, camino, g.nombre)
                    << control << camino << justo << g.texto << justo + g.texto;
                QTest::addRow("%s, %s, %s un de mes", control, camino, g.nombre)
                    << control << camino << pasa << g.texto << pasa;
                // Pasted with text before it: what fits goes in, the
                // character that straddles the limit does not.
                if (QByteArray(camino) != "tecla")
                    QTest::addRow("%s, %s, %s darrere de text", control, camino, g.nombre)
                        << control << camino << QString() << pasa + g.texto + QStringLiteral("zz") << pasa;
            }
    // A key that types a character that shows nothing (a joiner, a soft
    // hyphen, a tag, a variation selector) is measured like any other: it
    // goes in when it ends at the limit, not when the field is full.
    for (const char* control : {"edit", "memo"})
        for (const Grafema& g : Invisibles()) {
            const QString justo(maximo - g.caracteres, QLatin1Char('a'));
            const QString lleno(maximo, QLatin1Char('a'));
            QTest::addRow("%s, tecla, %s al limit", control, g.nombre)
                << control << "tecla" << justo << g.texto << justo + g.texto;
            QTest::addRow("%s, tecla, %s un de mes", control, g.nombre)
                << control << "tecla" << lleno << g.texto << lleno;
        }
}

void tst_ControlesEx::longitudEnGrafemas()
{
    QFETCH(QString, control);
    QFETCH(QString, camino);
    QFETCH(QString, previo);
    QFETCH(QString, entrada);
    QFETCH(QString, queda);
    QWidget* w = nullptr;
    if (control == QLatin1String("edit")) {
        auto* e = new TPBEditEx;
        e->SetMaxLength(6);
        w = e;
    } else {
        auto* m = new TMemoEx;
        m->SetMaxLength(6);
        w = m;
    }
    Ventana v(w);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    w->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(w->hasFocus(), 30000);
    // The text there already, set as the program sets it, the caret at its
    // end.
    FijarTextoControl(w, previo);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->end(false);
    else
        qobject_cast<QPlainTextEdit*>(w)->moveCursor(QTextCursor::End);
    QCOMPARE(TextoControl(w), previo);

    if (camino == QLatin1String("Ctrl+V")) {
        QGuiApplication::clipboard()->setText(entrada);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == QLatin1String("metode d'entrada")) {
        QInputMethodEvent e;
        e.setCommitString(entrada);
        QApplication::sendEvent(w, &e);
    } else {
        // One key that types the whole character (an emoji picker, a
        // compose sequence).
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, entrada, Qt::NoModifier);
    }
    QCOMPARE(TextoControl(w), queda);
    QVERIFY(LongitudEnCaracteres(TextoControl(w)) <= 6);
}

// Every key the memo types goes in while there is room and is refused once
// the memo is full, whatever it types and whatever modifier comes with it;
// a key that types nothing (a command) does what it does either way.
void tst_ControlesEx::teclasEnMemoLleno_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("modificadores");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escribe");   // what it types with room
    const auto fila = [](const char* nombre, Qt::Key k, Qt::KeyboardModifiers m, const QString& t, const QString& e) {
        QTest::newRow(nombre) << int(k) << int(m.toInt()) << t << e;
    };
    const QString zwj(QChar(0x200D));
    fila("letra", Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), QStringLiteral("x"));
    fila("Alt+letra", Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), QStringLiteral("x"));
    fila("AltGr (Control+Alt)", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\u20AC"),
         QStringLiteral("\u20AC"));
    fila("teclat numeric", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), QStringLiteral("5"));
    fila("U+200D", Qt::Key_unknown, Qt::NoModifier, zwj, zwj);
    fila("U+200D amb Control+Maj", Qt::Key_unknown, Qt::ControlModifier | Qt::ShiftModifier, zwj, zwj);
    fila("U+00AD", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x00AD)), QString(QChar(0x00AD)));
    fila("etiqueta", Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(U"\U000E0041"),
         QString::fromUcs4(U"\U000E0041"));
    fila("us privat", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE000)), QString(QChar(0xE000)));
    fila("Intro", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("\n"));
    fila("Maj+Intro", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), QStringLiteral("\n"));
    fila("Intro del teclat numeric", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), QStringLiteral("\n"));
    fila("tabulador", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), QStringLiteral("\t"));
    // Commands: nothing is typed, full or not.
    fila("Control+lletra", Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"), QString());
    fila("Control+Intro", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"), QString());
    fila("Alt+Intro", Qt::Key_Return, Qt::AltModifier, QStringLiteral("\r"), QString());
}

void tst_ControlesEx::teclasEnMemoLleno()
{
    QFETCH(int, tecla);
    QFETCH(int, modificadores);
    QFETCH(QString, texto);
    QFETCH(QString, escribe);
    auto* m = new TMemoEx;
    m->SetMaxLength(6);
    m->setTabChangesFocus(false);
    Ventana v(m);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    m->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m->hasFocus(), 30000);
    const auto pulsar = [&] {
        QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::KeyboardModifiers::fromInt(modificadores), texto);
        QApplication::sendEvent(m, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::KeyboardModifiers::fromInt(modificadores), texto);
        QApplication::sendEvent(m, &soltada);
    };
    // With room: what the editor types.
    m->SetText(QStringLiteral("abcd"));
    m->moveCursor(QTextCursor::End);
    pulsar();
    QCOMPARE(m->Text(), QStringLiteral("abcd") + escribe);
    // Full: nothing more.
    m->SetText(QStringLiteral("abcdef"));
    m->moveCursor(QTextCursor::End);
    pulsar();
    QCOMPARE(m->Text(), QStringLiteral("abcdef"));
    QCOMPARE(LongitudEnCaracteres(m->Text()), 6);
    // A command still acts on a full memo.
    QTest::keyClick(m, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m->textCursor().selectedText(), QStringLiteral("abcdef"));
}

// An accent typed on its own after a letter that already reached the limit
// is refused: the letter the user typed before stays as it was.
void tst_ControlesEx::acentoTecleadoEnElLimite()
{
    auto* e = new TPBEditEx;
    e->SetMaxLength(4);
    Ventana v(e);
    QVERIFY(QTest::qWaitForWindowActive(&v.w, 30000));
    e->setFocus();
    Teclear(e, QStringLiteral("abce"));
    QCOMPARE(e->text(), QStringLiteral("abce"));
    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(QChar(0x0301)), Qt::NoModifier);
    QCOMPARE(e->text(), QStringLiteral("abce"));
    // With room, the accent joins its letter.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    Teclear(e, QString::fromUtf8("e\u0301"));
    QCOMPARE(e->text(), QString::fromUtf8("abe\u0301"));
}

// A text cut for the screen (a grid cell, a list, a message, a disabled
// edit) keeps whole characters on both sides of the cut.
void tst_ControlesEx::cortesDePantalla_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("visible");
    for (const Grafema& g : Grafemas()) {
        // With 31 units shown: the first 20 units, "…", the last 10; both
        // cuts fall inside the character.
        const qsizetype cola = 11 - g.texto.size();
        const QString texto = QString(19, QLatin1Char('a')) + g.texto + QString(30, QLatin1Char('c')) + g.texto
            + QString(cola, QLatin1Char('b'));
        QTest::addRow("%s", g.nombre) << texto << QString(19, QLatin1Char('a')) + QChar(0x2026) + QString(cola, QLatin1Char('b'));
    }
}

void tst_ControlesEx::cortesDePantalla()
{
    QFETCH(QString, texto);
    QFETCH(QString, visible);
    QCOMPARE(TextoVisible(texto, 31), visible);
    // The disabled edit's beginning that fits: one pixel wider than the
    // letters before the character.
    const TPBEditEx e;
    const QFontMetrics fm(e.font());
    const QString cabe = PrincipioQueCabe(texto, fm, fm.horizontalAdvance(QString(19, QLatin1Char('a'))) + 1);
    QCOMPARE(cabe, QString(19, QLatin1Char('a')));
}

void tst_ControlesEx::enterYEscapeNoLleganAlDialogo()
{
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    auto* e = new TPBEditEx(&d);
    auto* b = new QPushButton(QStringLiteral("Accepta"), &d);
    b->setDefault(true);
    l->addWidget(e);
    l->addWidget(b);
    QSignalSpy clics(b, &QPushButton::clicked);
    QSignalSpy rechazos(&d, &QDialog::rejected);
    QSignalSpy enters(e, &QLineEdit::returnPressed);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d, 30000));
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Enter);
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(enters.count(), 2);  // the field's own handler runs
    QCOMPARE(clics.count(), 0);
    QCOMPARE(rechazos.count(), 0);
    QVERIFY(d.isVisible());
}

void tst_ControlesEx::pinturaDeshabilitada()
{
    TPBEditEx e;
    e.resize(120, 22);
    e.setAlignment(Qt::AlignRight);
    e.setText(QStringLiteral("12,50"));
    e.setEnabled(false);
    const QFontMetrics fm(e.font());
    TPBEditEx::TextoDeshabilitado t = e.CalcularTextoDeshabilitado();
    QCOMPARE(t.texto, QStringLiteral("12,50"));
    QCOMPARE(t.x, 120 - fm.horizontalAdvance(QStringLiteral("12,50")) - 5);
    QVERIFY(!t.conFondo);

    e.setText(QString(60, QLatin1Char('W')));
    t = e.CalcularTextoDeshabilitado();
    QVERIFY(t.texto.size() < 60);
    QVERIFY(fm.horizontalAdvance(t.texto) <= 120);
    QVERIFY(fm.horizontalAdvance(t.texto + QLatin1Char('W')) > 120);
    QCOMPARE(t.x, 120 - fm.horizontalAdvance(t.texto) - 1);
    QVERIFY(t.conFondo);

    e.setAlignment(Qt::AlignHCenter);
    e.setText(QStringLiteral("ab"));
    QCOMPARE(e.CalcularTextoDeshabilitado().x, 60 - fm.horizontalAdvance(QStringLiteral("ab")) / 2);
    e.setAlignment(Qt::AlignLeft);
    QCOMPARE(e.CalcularTextoDeshabilitado().x, 1);

    // On screen: a one-pixel black frame around the field colour, and the
    // text in TextDisabled.
    e.SetTextDisabled(QColor(0x80, 0, 0));
    e.setText(QStringLiteral("MMMM"));
    const QImage img = e.grab().toImage();
    QCOMPARE(img.pixelColor(0, 10), QColor(Qt::black));
    QCOMPARE(img.pixelColor(119, 10), QColor(Qt::black));
    QCOMPARE(img.pixelColor(100, 10), ColorCampo());
    bool hayTexto = false;
    for (int x = 1; x < 40 && !hayTexto; ++x)
        for (int y = 1; y < 21 && !hayTexto; ++y)
            hayTexto = img.pixelColor(x, y).red() > 0x40 && img.pixelColor(x, y).green() < 0x40;
    QVERIFY(hayTexto);
}

void tst_ControlesEx::textoDeshabilitadoCentrado_data()
{
    QTest::addColumn<int>("alto");
    QTest::addColumn<int>("alineacion");
    for (int alto : {20, 24, 32}) {
        QTest::addRow("%d izquierda", alto) << alto << int(Qt::AlignLeft);
        QTest::addRow("%d derecha", alto) << alto << int(Qt::AlignRight);
    }
}

namespace {

// The first and last rows with dark pixels inside the frame.
QPair<int, int> FilasConTinta(const QImage& img)
{
    int primera = -1, ultima = -1;
    for (int y = 2; y < img.height() - 2; ++y) {
        for (int x = 3; x < img.width() - 3; ++x) {
            if (img.pixelColor(x, y).lightness() < 110) {
                if (primera < 0)
                    primera = y;
                ultima = y;
                break;
            }
        }
    }
    return {primera, ultima};
}

} // namespace

// A disabled field draws its text at the height an enabled one does: in the
// middle, not against the top border.
void tst_ControlesEx::textoDeshabilitadoCentrado()
{
    QFETCH(int, alto);
    QFETCH(int, alineacion);
    TPBEditEx e;
    e.resize(140, alto);
    e.setAlignment(Qt::Alignment(alineacion));
    e.setText(QStringLiteral("MJgq 12,50"));
    const QPair<int, int> habilitado = FilasConTinta(e.grab().toImage());
    QVERIFY(habilitado.first > 0);
    e.setEnabled(false);
    const QPair<int, int> deshabilitado = FilasConTinta(e.grab().toImage());
    QVERIFY(deshabilitado.first > 0);
    QVERIFY2(qAbs(deshabilitado.first - habilitado.first) <= 1 && qAbs(deshabilitado.second - habilitado.second) <= 1,
             qPrintable(QStringLiteral("enabled rows %1-%2, disabled %3-%4")
                            .arg(habilitado.first).arg(habilitado.second)
                            .arg(deshabilitado.first).arg(deshabilitado.second)));
}

void tst_ControlesEx::referenciasPorNombre()
{
    QWidget form;
    auto* panel = new QWidget(&form);
    // Check boxes name their group before it exists, as a form description
    // does; the fix-up links them in form order.
    auto* c1 = new TCheckBoxEx(QStringLiteral("sí"), panel);
    c1->setObjectName(QStringLiteral("sol3"));
    c1->FijarReferencia(QStringLiteral("Grupo"), QStringLiteral("Manifesta_2"));
    auto* c2 = new TCheckBoxEx(QStringLiteral("no"), &form);
    c2->setObjectName(QStringLiteral("sol4"));
    c2->FijarReferencia(QStringLiteral("Grupo"), QStringLiteral("Manifesta_2"));
    auto* e = new TPBEditEx(&form);
    e->setObjectName(QStringLiteral("dadescnae"));
    e->FijarReferencia(QStringLiteral("CompoFoco"), QStringLiteral("BitBtncnae"));
    e->FijarReferencia(QStringLiteral("ObligadoSi"), QStringLiteral("sol4"));
    e->FijarReferencia(QStringLiteral("CodPuntos"), QStringLiteral("cod1"));
    auto* m = new TMemoEx(&form);
    m->FijarReferencia(QStringLiteral("ObligadoSi"), QStringLiteral("noexiste"));
    auto* boton = new QPushButton(&form);
    boton->setObjectName(QStringLiteral("BitBtncnae"));
    auto* g = new TGrupoEx(&form);
    g->setObjectName(QStringLiteral("Manifesta_2"));
    g->FijarReferencia(QStringLiteral("CodPuntos"), QStringLiteral("cod1"));
    auto* cod = new TCodPuntos(&form);
    cod->setObjectName(QStringLiteral("cod1"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noexiste")));
    QCOMPARE(ResolverReferencias(&form), 1);
    QCOMPARE(g->Miembros(), (QList<TCheckBoxEx*>{c1, c2}));
    QCOMPARE(c1->Grupo(), g);
    QCOMPARE(e->CompoFoco(), boton);
    QCOMPARE(e->ObligadoSi(), c2);
    QCOMPARE(e->CodPuntos(), cod);
    QCOMPARE(g->CodPuntos(), cod);
    QCOMPARE(cod->Miembros(), (QList<QObject*>{e, g}));
    QCOMPARE(m->ObligadoSi(), nullptr);
    QVERIFY(e->Pendientes().isEmpty());

    // Moving a check box to another group takes it out of the first one;
    // a member that is destroyed leaves the list.
    TGrupoEx otro;
    c1->SetGrupo(&otro);
    QCOMPARE(g->Miembros(), (QList<TCheckBoxEx*>{c2}));
    delete c2;
    QVERIFY(g->Miembros().isEmpty());
    // A reference of the wrong kind is refused.
    QVERIFY(!e->AsignarReferencia(QStringLiteral("CodPuntos"), boton));
}

void tst_ControlesEx::calcular()
{
    QWidget form;
    auto campo = [&form](const char* nombre, const QString& texto) {
        auto* e = new TPBEditEx(&form);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setText(texto);
        return e;
    };
    campo("a", QStringLiteral("1.000,00"));
    campo("b", QStringLiteral("250,50"));
    campo("c", QStringLiteral("50"));
    campo("buit", QString());
    auto* r = campo("total", QStringLiteral("x"));
    auto* r2 = campo("total2", QString());

    auto* f = new TFuncion(&form);
    QCOMPARE(f->FormActua(), &form);
    f->Campos = {
        {QStringLiteral("total"), true, false, TCamposItem::sgPositivo},
        {QStringLiteral("a"), false, false, TCamposItem::sgPositivo},
        {QStringLiteral("b"), false, false, TCamposItem::sgPositivo},
        {QStringLiteral("buit"), false, false, TCamposItem::sgNegativo},
        {QStringLiteral("noexiste"), false, false, TCamposItem::sgPositivo},
        {QStringLiteral("c"), false, false, TCamposItem::sgNegativo},
        {QStringLiteral("total2"), true, false, TCamposItem::sgPositivo},
        {QStringLiteral("noexiste2"), true, false, TCamposItem::sgPositivo},
    };
    f->Calcular();
    QCOMPARE(r->text(), QStringLiteral("1.200,50"));
    QCOMPARE(r2->text(), QStringLiteral("1.200,50"));
}

void tst_ControlesEx::calcularTextoNoNumerico()
{
    QWidget form;
    auto* a = new TPBEditEx(&form);
    a->setObjectName(QStringLiteral("a"));
    a->setText(QStringLiteral("12abc"));
    auto* r = new TPBEditEx(&form);
    r->setObjectName(QStringLiteral("r"));
    r->setText(QStringLiteral("sense canvis"));
    TFuncion f(&form);
    f.Campos = {{QStringLiteral("a"), false, false, TCamposItem::sgPositivo},
                {QStringLiteral("r"), true, false, TCamposItem::sgPositivo}};
    try {
        f.Calcular();
        QFAIL("no error");
    } catch (const EConversion& e) {
        QCOMPARE(e.Codigo(), QStringLiteral("1001"));
    }
    QCOMPARE(r->text(), QStringLiteral("sense canvis"));
}

QTEST_MAIN(tst_ControlesEx)
#include "tst_ControlesEx.moc"
