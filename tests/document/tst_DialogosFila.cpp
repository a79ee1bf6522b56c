// The row dialogs of the questionnaire's tables on their own: what their
// fields let through as keys and as pastes (text on one line; a value whole
// or refused with the field's message), how they rewrite an amount for editing, the
// checks run on leaving a field (amounts, shares, dates), the mandatory
// fields on accepting, keys that move, accept and cancel, the fisheries
// captions and the help shown on entering the first row; the maximum length
// of a text field, counted in characters and cut between whole graphemes,
// with the table's cell, saved and read back, what the field showed.

#include "FakePrompter.h"
#include "UAlmacenSolicitudes.h"
#include "GuionModal.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UErrores.h"
#include "UFCapital.h"
#include "UFGridAssistent.h"
#include "UFGridColaboracion.h"
#include "UFmem2_5.h"
#include "UFmem2_6.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "common/VigilanteModal.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

const QString Maximo9999 = QString::fromUtf8("El valor introduït ha de ser menor o igual que 9.999,99.");

// Fills a table's data rows (the heading row stays).
void Filas(TStringAlignGrid* g, const QList<QStringList>& filas)
{
    g->Modelo().SetRowCount(1 + qMax(1, int(filas.size())));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].size(); ++c)
            g->SetCells(c, f + 1, filas[f][c]);
}

} // namespace

class TestDialogosFila : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void teclas_data();
    void teclas();
    void pegar_data();
    void pegar();
    void filaDeUnaLinea();
    void longitud_data();
    void longitud();
    void entrada();
    void salida_data();
    void salida();
    void participacio_data();
    void participacio();
    void obligatorios_data();
    void obligatorios();
    void teclasDialogo();
    void pesca();
    void ayuda();

private:
    // A dialog of the kind named, shown and active, on the questionnaire's
    // table (mem2_6 for "mem2_6", mem2_7 for "mem2_7").
    TFDialogoFila* Dialogo(const QString& clase);
    TPBEditEx* Campo(const QString& nombre) { return dialogo_->findChild<TPBEditEx*>(nombre); }

    TFakePrompter prompter_;
    // The context menus are answered; the row dialogs are the rows' own.
    TVigilanteModal vigilante_{[](const QWidget* w) {
        return qobject_cast<const QMenu*>(w)           ? TVigilanteModal::Contestada
            : qobject_cast<const TFDialogoFila*>(w) ? TVigilanteModal::Propia
                                                    : TVigilanteModal::Ajena;
    }};
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TFQTRVCoop> formulario_;
    std::unique_ptr<TFDialogoFila> dialogo_;
};

void TestDialogosFila::initTestCase()
{
    FijarPrompter(&prompter_);
}

void TestDialogosFila::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    FijarCarpetaPrograma(dir_->path());
    prompter_.Reiniciar();
    formulario_ = std::make_unique<TFQTRVCoop>();
    vigilante_.Iniciar();
}

void TestDialogosFila::cleanup()
{
    vigilante_.Parar();
    TVigilanteModal::CerrarAbiertas();
    dialogo_.reset();
    formulario_.reset();
    FijarEjecutorModal(nullptr);
}

TFDialogoFila* TestDialogosFila::Dialogo(const QString& clase)
{
    TFQTRVCoop* f = formulario_.get();
    if (clase == QLatin1String("capital")) {
        auto* d = new TFCapital(f);
        d->Grid = f->Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
        dialogo_.reset(d);
    } else if (clase == QLatin1String("colaboracion")) {
        auto* d = new TFGridColaboracion(f);
        d->AsignarFormulario(f);
        d->AsignarGrid(f->Control<TStringAlignGrid>(QStringLiteral("dcd2")));
        d->AsignarModo(0);
        dialogo_.reset(d);
    } else if (clase == QLatin1String("assistents")) {
        auto* d = new TFGridAssistent(f);
        d->AsignarGrid(f->Control<TStringAlignGrid>(QStringLiteral("as2")));
        d->AsignarModo(0);
        dialogo_.reset(d);
    } else if (clase == QLatin1String("mem2_5")) {
        dialogo_.reset(new TFmem2_5(f));
    } else {
        auto* d = new TFmem2_6(f);
        d->Grid = f->Control<TStringAlignGrid>(clase);
        dialogo_.reset(d);
    }
    dialogo_->show();
    QApplication::setActiveWindow(dialogo_.get());
    // What the window system does with a new window is over before the row
    // moves the focus in it: focus changes in a window that is not the
    // active one reach no field.
    if (!QTest::qWaitForWindowActive(dialogo_.get()))
        qWarning("the row dialog never became the active window");
    return dialogo_.get();
}

// Amount and date fields drop the keys that cannot make a value; text
// fields take everything.
void TestDialogosFila::teclas_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::newRow("import: lletres fora, una sola coma") << "colaboracion" << "Importe" << "12a,5,3e" << "12,53";
    QTest::newRow("hores: ni punt ni signe") << "colaboracion" << "Horas" << "-1.5" << "15";
    QTest::newRow("percentatge") << "capital" << "participacio" << "5x0,2%5" << "50,25";
    QTest::newRow("data: barres i guions") << "mem2_5" << "datasol" << "3/4-2019x,." << "3/4-2019";
    QTest::newRow("data des de 2000") << "mem2_6" << "datacon" << "01 02 2003" << "01022003";
    QTest::newRow("text: tot") << "colaboracion" << "Entidad" << "Ab, c-1/%" << "Ab, c-1/%";
}

void TestDialogosFila::teclas()
{
    QFETCH(QString, clase);
    QFETCH(QString, campo);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    Dialogo(clase);
    TPBEditEx* e = Campo(campo);
    QVERIFY(e);
    Teclear(e, teclas);
    QCOMPARE(e->text(), texto);
    // Backspace always passes, also after the comma.
    if (texto.contains(QLatin1Char(','))) {
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), texto.chopped(1));
    }
}

// Every road a paste takes into a row dialog's field (the paste keys, the
// field's context menu, a drop; the main window's commands do not reach a
// modal dialog): a text field takes one line, an amount, percentage or date
// field takes the value whole or refuses it with its own message, the field
// staying as it was.
void TestDialogosFila::pegar_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje"); // "#code", "2000" for the date message of mem2_6, or empty
    QTest::addColumn<QString>("camino");
    const struct {
        const char* nombre;
        const char* clase;
        const char* campo;
        QString pegado;
        QString queda;
        QString mensaje;
    } casos[] = {
        {"text en dues linies", "colaboracion", "Entidad", QString::fromUtf8("línia1\r\nlínia2\n"),
         QString::fromUtf8("línia1 línia2"), ""},
        {"text amb controls", "mem2_5", "observacions", QString::fromUtf8("a\tb\x01" "c\u2028d"), "a bc d", ""},
        {"import en format", "colaboracion", "Importe", "1.234,56", "1234,56", ""},
        {"import negatiu", "colaboracion", "Importe", "-123", "", "#2013"},
        {"import amb punt decimal", "colaboracion", "Horas", "12.5", "", "#2013"},
        {"import angles", "mem2_5", "costprev", "1,234.56", "", "#2013"},
        // Thousands points in groups of other than three digits make no
        // amount.
        {"import en grups de dos", "colaboracion", "Importe", "12.34", "", "#2013"},
        {"import amb grup de dos i decimals", "mem2_5", "costprev", "1.23,4", "", "#2013"},
        {"import amb grup de quatre", "capital", "facturacio", "1.2345,6", "", "#2013"},
        {"percentatge", "capital", "participacio", "12,5", "12,5", ""},
        {"percentatge amb signe", "capital", "participacio", "12,5%", "", "#2011"},
        {"data", "mem2_5", "datasol", " 01/02/2019\n", "01/02/2019", ""},
        {"data amb punts", "mem2_5", "datasol", "01.02.2019", "", "#2008"},
        {"data des de 2000 amb punts", "mem2_6", "datacon", "1.2.2003", "", "2000"},
    };
    for (const char* camino : {"Ctrl+V", "Maj+Inser", "menu contextual", "deixar anar"})
        for (const auto& c : casos)
            QTest::addRow("%s, %s", c.nombre, camino)
                << QString(c.clase) << QString(c.campo) << c.pegado << c.queda << c.mensaje << QString(camino);
}

void TestDialogosFila::pegar()
{
    QFETCH(QString, clase);
    QFETCH(QString, campo);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    QFETCH(QString, camino);
    // The fields' messages come from the program's message library.
    QVERIFY(QFile::copy(UnirRuta(qEnvironmentVariable("ZOVAN_APP_DIR"), FicheroErroresCatalan()),
                        UnirRuta(dir_->path(), FicheroErroresCatalan())));
    if (mensaje == QLatin1String("2000"))
        mensaje = TFDialogoFila::MensajeFecha2000();
    else if (mensaje.startsWith(QLatin1Char('#')))
        mensaje = TextoDeError(mensaje.mid(1), QStringLiteral("cat"));
    Dialogo(clase);
    TPBEditEx* e = Campo(campo);
    QVERIFY(e);
    e->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    QApplication::clipboard()->setText(pegado);
    if (camino == QLatin1String("Ctrl+V")) {
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == QLatin1String("Maj+Inser")) {
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (camino == QLatin1String("menu contextual")) {
        bool hecho = false;
        QTimer usuario;
        connect(&usuario, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || hecho)
                return;
            hecho = true;
            for (QAction* a : menu->actions()) {
                const QString t = a->text().remove(QLatin1Char('&'));
                if (t.startsWith(QLatin1String("Enganxa")) || t.startsWith(QLatin1String("Paste")))
                    a->trigger();
            }
            menu->close();
        });
        usuario.start(20);
        const QPoint dentro(e->width() / 2, e->height() / 2);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, dentro, e->mapToGlobal(dentro));
        QApplication::sendEvent(e, &menu);
        QVERIFY(hecho);
    } else {
        QMimeData datos;
        datos.setText(pegado);
        const QPoint punto(e->width() / 2, e->height() / 2);
        QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &entra);
        QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &mueve);
        QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &suelta);
    }
    if (!mensaje.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(prompter_.Textos(), QStringList{mensaje}, 30000);
    QCOMPARE(e->text(), queda);
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
    // Still the dialog's field; the keyboard comes back to it once the
    // window system has given the dialog back its activation (a pop-up
    // took it).
    QCOMPARE(dialogo_->focusWidget(), e);
    // The window system gives the dialog its activation back as a window
    // manager would once the pop-up is gone; under load the offscreen
    // platform can deliver the pop-up's own activation after its close and
    // leave no window active, where a user would click the dialog.
    if (!QApplication::activePopupWidget() && QApplication::activeWindow() != dialogo_.get())
        dialogo_->activateWindow();
    QTRY_VERIFY2_WITH_TIMEOUT(e->hasFocus(),
                              qPrintable(QStringLiteral("active window: %1, pop-up: %2")
                                             .arg(QApplication::activeWindow()
                                                      ? QString::fromLatin1(QApplication::activeWindow()->metaObject()->className())
                                                      : QStringLiteral("none"),
                                                  QApplication::activePopupWidget() ? QStringLiteral("open") : QStringLiteral("none"))),
                              30000);
}

// A row accepted after pasting two lines into a text field is one line in
// its table cell.
void TestDialogosFila::filaDeUnaLinea()
{
    Dialogo(QStringLiteral("colaboracion"));
    TPBEditEx* entidad = Campo(QStringLiteral("Entidad"));
    entidad->setFocus();
    QApplication::clipboard()->setText(QString::fromUtf8("Entitat\nSegona línia\r\n"));
    QTest::keyClick(entidad, Qt::Key_V, Qt::ControlModifier);
    Campo(QStringLiteral("Actividad"))->setText(QStringLiteral("Assessorament"));
    Campo(QStringLiteral("Horas"))->setText(QStringLiteral("1"));
    Campo(QStringLiteral("Importe"))->setText(QStringLiteral("100"));
    dialogo_->Aceptar->trigger();
    QVERIFY(prompter_.mensajes.isEmpty());
    auto* g = formulario_->Control<TStringAlignGrid>(QStringLiteral("dcd2"));
    QCOMPARE(g->Cells(0, 1), QString::fromUtf8("Entitat Segona línia"));
}

// A text field of the collaborations dialog (Entidad: 50 characters,
// Actividad: 80) on each road a text takes into it: a character made of
// several code points (an emoji beyond U+FFFF, a letter and its combining
// accent, an emoji sequence joined by U+200D, a flag) goes in whole when it
// ends exactly at the limit and is left out whole one past it. The row's
// cell holds what the field showed, and so does the file once saved and
// opened again.
void TestDialogosFila::longitud_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("queda");
    const struct {
        const char* nombre;
        int maximo;
    } campos[] = {{"Entidad", 50}, {"Actividad", 80}};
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
        for (const char* camino : {"Ctrl+V", "deixar anar", "metode d'entrada"})
            for (const auto& g : grafemas) {
                const QString justo(c.maximo - g.caracteres, QLatin1Char('x'));
                const QString pasa(c.maximo - g.caracteres + 1, QLatin1Char('x'));
                QTest::addRow("%s, %s, %s al limit", c.nombre, camino, g.nombre)
                    << c.nombre << camino << justo + g.texto << justo + g.texto;
                QTest::addRow("%s, %s, %s un de mes", c.nombre, camino, g.nombre)
                    << c.nombre << camino << pasa + g.texto << pasa;
            }
}

void TestDialogosFila::longitud()
{
    QFETCH(QString, campo);
    QFETCH(QString, camino);
    QFETCH(QString, entrada);
    QFETCH(QString, queda);
    TAlmacenSolicitudes::Crear(QStringLiteral("prova"));
    QVERIFY(formulario_->AbrirSolicitud(QStringLiteral("prova")));
    Dialogo(QStringLiteral("colaboracion"));
    TPBEditEx* e = Campo(campo);
    QVERIFY(e);
    e->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    if (camino == QLatin1String("Ctrl+V")) {
        QApplication::clipboard()->setText(entrada);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    } else if (camino == QLatin1String("metode d'entrada")) {
        QInputMethodEvent im;
        im.setCommitString(entrada);
        QApplication::sendEvent(e, &im);
    } else {
        QMimeData datos;
        datos.setText(entrada);
        const QPoint punto(e->width() / 2, e->height() / 2);
        QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &entra);
        QDragMoveEvent mueve(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &mueve);
        QDropEvent suelta(QPointF(punto), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &suelta);
    }
    QCOMPARE(e->text(), queda);
    QCOMPARE(prompter_.Textos(), QStringList());

    // The row accepted, saved, and the application opened again.
    const QString otro = campo == QLatin1String("Entidad") ? QStringLiteral("Actividad") : QStringLiteral("Entidad");
    Campo(otro)->setText(QStringLiteral("Assessorament"));
    Campo(QStringLiteral("Horas"))->setText(QStringLiteral("1"));
    Campo(QStringLiteral("Importe"))->setText(QStringLiteral("100"));
    dialogo_->Aceptar->trigger();
    QCOMPARE(prompter_.Textos(), QStringList());
    const int columna = campo == QLatin1String("Entidad") ? 0 : 1;
    QCOMPARE(formulario_->Control<TStringAlignGrid>(QStringLiteral("dcd2"))->Cells(columna, 1), queda);
    formulario_->GuardarSolicitud();
    TFQTRVCoop leido;
    QVERIFY(leido.AbrirSolicitud(QStringLiteral("prova")));
    QCOMPARE(leido.Control<TStringAlignGrid>(QStringLiteral("dcd2"))->Cells(columna, 1), queda);
}

// On entering an amount its thousands marks and a ",00" go, for editing.
void TestDialogosFila::entrada()
{
    Dialogo(QStringLiteral("mem2_5"));
    TPBEditEx* a = Campo(QStringLiteral("costprev"));
    TPBEditEx* b = Campo(QStringLiteral("import"));
    a->setText(QStringLiteral("1.234,00"));
    b->setText(QStringLiteral("1.234,50"));
    a->setFocus();
    QCOMPARE(a->text(), QStringLiteral("1234"));
    b->setFocus();
    QCOMPARE(b->text(), QStringLiteral("1234,50"));
    // Left again, both are shown as amounts.
    Campo(QStringLiteral("organisme"))->setFocus();
    QCOMPARE(a->text(), QStringLiteral("1.234,00"));
    QCOMPARE(b->text(), QStringLiteral("1.234,50"));
    QVERIFY(prompter_.mensajes.isEmpty());
}

// The check on leaving a field: the value is shown in its normal form, or
// refused with one message, emptied and focused again.
void TestDialogosFila::salida_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QStringList>("mensajes");
    const QStringList cap;
    QTest::newRow("hores 12") << "colaboracion" << "Horas" << "12" << "12,00" << cap;
    QTest::newRow("hores 9999,99") << "colaboracion" << "Horas" << "9999,99" << "9.999,99" << cap;
    QTest::newRow("hores 10000") << "colaboracion" << "Horas" << "10000" << "" << QStringList{Maximo9999};
    QTest::newRow("import 1234,5") << "colaboracion" << "Importe" << "1234,5" << "1.234,50" << cap;
    QTest::newRow("import buit") << "colaboracion" << "Importe" << "" << "" << cap;
    QTest::newRow("plantilla enganxada il·legible") << "capital" << "plantilla" << "1a" << ""
                                           << QStringList{TextoDeError(QStringLiteral("2013"), QStringLiteral("cat"))};
    QTest::newRow("facturació al límit") << "capital" << "facturacio" << "999999999999,99" << "999.999.999.999,99" << cap;
    QTest::newRow("facturació massa gran")
        << "capital" << "facturacio" << "1000000000000" << ""
        << QStringList{QString::fromUtf8("El valor introduït ha de ser menor o igual que 999.999.999.999,99.")};
    QTest::newRow("minimis import massa gran")
        << "mem2_6" << "import" << "10000000000" << ""
        << QStringList{QString::fromUtf8("El valor introduït ha de ser menor o igual que 9.999.999.999,99.")};
    QTest::newRow("percentatge 50") << "capital" << "participacio" << "50" << "50,00" << cap;
    QTest::newRow("percentatge 100,5") << "capital" << "participacio" << "100,5" << ""
                                        << QStringList{TextoDeError(QStringLiteral("2011"), QStringLiteral("cat"))};
    QTest::newRow("data 1999 a mem2_5") << "mem2_5" << "datasol" << "31/12/1999" << "31/12/1999" << cap;
    QTest::newRow("data curta a mem2_5") << "mem2_5" << "datacon" << "1/2/2003" << "01/02/2003" << cap;
    QTest::newRow("data inexistent a mem2_5") << "mem2_5" << "datasol" << "32/01/2019" << ""
                                               << QStringList{TextoDeError(QStringLiteral("2008"), QStringLiteral("cat"))};
    QTest::newRow("data 1899 a mem2_5") << "mem2_5" << "datasol" << "31/12/1899" << ""
                                         << QStringList{TextoDeError(QStringLiteral("2007"), QStringLiteral("cat"))};
    QTest::newRow("data 1999 a mem2_6") << "mem2_6" << "datasol" << "31/12/1999" << ""
                                         << QStringList{TFDialogoFila::MensajeFecha2000()};
    QTest::newRow("data inexistent a mem2_7") << "mem2_7" << "datacon" << "30/02/2010" << ""
                                               << QStringList{TFDialogoFila::MensajeFecha2000()};
    QTest::newRow("data 2000 a mem2_7") << "mem2_7" << "datacon" << "1/1/2000" << "01/01/2000" << cap;
}

void TestDialogosFila::salida()
{
    QFETCH(QString, clase);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, queda);
    QFETCH(QStringList, mensajes);
    Dialogo(clase);
    TPBEditEx* e = Campo(campo);
    QVERIFY(e);
    e->setFocus();
    e->setText(valor);
    Tabular(e);
    QCOMPARE(e->text(), queda);
    QCOMPARE(prompter_.Textos(), mensajes);
    // A refused value keeps the user in the field.
    QCOMPARE(QApplication::focusWidget() == e, !mensajes.isEmpty());
}

// The shares of all shareholders may reach 100 % and no more; the row being
// modified counts with its new value only.
void TestDialogosFila::participacio_data()
{
    QTest::addColumn<QList<QStringList>>("filas");
    QTest::addColumn<int>("modificada"); // 0: adding
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("acceptat");
    const QStringList a{"A", "1,00", "1,00", "60,00"};
    const QStringList b{"B", "1,00", "1,00", "40,00"};
    QTest::newRow("60+40+1") << QList<QStringList>{a, b, {}} << 0 << "1" << false;
    QTest::newRow("60 i 40 tornat a 40") << QList<QStringList>{a, b} << 2 << "40" << true;
    QTest::newRow("60 i 40 canviat a 41") << QList<QStringList>{a, b} << 2 << "41" << false;
    QTest::newRow("47,59+35,95+16,46")
        << QList<QStringList>{{"A", "1,00", "1,00", "47,59"}, {"B", "1,00", "1,00", "35,95"}, {}} << 0 << "16,46" << true;
    QTest::newRow("sol 100") << QList<QStringList>{{}} << 0 << "100" << true;
}

void TestDialogosFila::participacio()
{
    QFETCH(QList<QStringList>, filas);
    QFETCH(int, modificada);
    QFETCH(QString, valor);
    QFETCH(bool, acceptat);
    auto* d = static_cast<TFCapital*>(Dialogo(QStringLiteral("capital")));
    Filas(d->Grid, filas);
    d->Grid->Modelo().SetRow(modificada ? modificada : d->Grid->RowCount() - 1);
    TGuionModal guion;
    FijarEjecutorModal(&guion);
    QString queda;
    guion.guiones << [&](QDialog&) {
        Rellenar(d->participacio, valor);
        queda = d->participacio->text();
    };
    if (modificada)
        d->AbrirModificar();
    else
        d->AbrirAnadir();
    QCOMPARE(queda.isEmpty(), !acceptat);
    QCOMPARE(prompter_.Textos(), acceptat ? QStringList() : QStringList{TFCapital::MensajeExceso()});
}

// Accepting with a mandatory field empty names it, focuses it and writes
// nothing.
void TestDialogosFila::obligatorios_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QStringList>("valores"); // name=value
    QTest::addColumn<QString>("mensaje");     // empty: accepted
    QTest::addColumn<QString>("foco");
    const QString m25 = QString::fromUtf8(" del full adjunt de la declaració d'ajuts per a les mateixes despeses");
    const QString m26 = QString::fromUtf8(" del full adjunt de la declaració d'ajuts en concepte de minimis");
    QTest::newRow("accionista sense nom") << "capital" << QStringList{"plantilla=2", "facturacio=3", "participacio=4"}
                                          << "El camp \"Nom de l'accionista\" no pot estar buit" << "nom";
    QTest::newRow("accionista sense percentatge")
        << "capital" << QStringList{"nom=A", "plantilla=2", "facturacio=3"}
        << QString::fromUtf8("El camp \"% Participació\" no pot estar buit") << "participacio";
    QTest::newRow("col·laboració sense activitat")
        << "colaboracion" << QStringList{"Entidad=E", "Horas=1", "Importe=2"}
        << "El camp \"Activitat subcontratada\" no pot estar buit." << "Actividad";
    QTest::newRow("col·laboració completa")
        << "colaboracion" << QStringList{"Entidad=E", "Actividad=A", "Horas=1", "Importe=2"} << "" << "";
    QTest::newRow("assistent sense jornada") << "assistents" << QStringList{"as2_1=N", "as2_2=C"}
                                             << QString::fromUtf8("El camp \"A quina jornada col·lectiva assistirà?\" no pot estar buit.")
                                             << "as2_3";
    QTest::newRow("assistent amb jornada") << "assistents" << QStringList{"as2_1=N", "as2_2=C", "as2_6"} << "" << "";
    QTest::newRow("mem2_5 sense concessió")
        << "mem2_5" << QStringList{"organisme=O", "titol=T", "datasol=01/01/2019", "costprev=10"} << "" << "";
    QTest::newRow("mem2_5 sense data")
        << "mem2_5" << QStringList{"organisme=O", "titol=T", "costprev=10"}
        << QString::fromUtf8("El camp \"data sol·licitud") + m25 + "\" no pot estar buit" << "datasol";
    QTest::newRow("mem2_5 concedit sense cost crèdit")
        << "mem2_5"
        << QStringList{"organisme=O", "titol=T", "datasol=01/01/2019", "costprev=10", "datacon=02/02/2019",
                       "costatorgat=5", "import=4", "importcredit=1"}
        << QString::fromUtf8("El camp \"cost crèdit atorgat") + m25 + "\" no pot estar buit" << "costcredit";
    QTest::newRow("mem2_6 sense organisme")
        << "mem2_6" << QStringList{"titol=T", "datasol=01/01/2019"}
        << "El camp \"Organisme atorgant" + m26 + "\" no pot estar buit" << "organisme";
    QTest::newRow("mem2_6 concedit sense import")
        << "mem2_6" << QStringList{"titol=T", "datasol=01/01/2019", "organisme=O", "datacon=01/02/2019", "cost=3"}
        << "El camp \"Import d'ajut atorgat" + m26 + "\" no pot estar buit" << "import";
    QTest::newRow("mem2_7 sense títol")
        << "mem2_7" << QStringList{"expedient=E"}
        << QString::fromUtf8("El camp \"Títol projecte") + m26 + " en el sector pesquer\" no pot estar buit" << "titol";
    QTest::newRow("mem2_7 complet") << "mem2_7" << QStringList{"titol=T", "datasol=01/01/2019", "organisme=O"} << ""
                                    << "";
}

void TestDialogosFila::obligatorios()
{
    QFETCH(QString, clase);
    QFETCH(QStringList, valores);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    TFDialogoFila* d = Dialogo(clase);
    QString grid = clase == QLatin1String("capital")        ? QStringLiteral("GridCapital")
        : clase == QLatin1String("colaboracion")            ? QStringLiteral("dcd2")
        : clase == QLatin1String("assistents")              ? QStringLiteral("as2")
                                                            : clase;
    auto* g = formulario_->Control<TStringAlignGrid>(grid);
    g->Modelo().SetRow(1);
    for (const QString& v : valores) {
        const QString nombre = v.section(QLatin1Char('='), 0, 0);
        if (auto* c = d->findChild<QCheckBox*>(nombre))
            c->setChecked(true);
        else
            d->findChild<TPBEditEx*>(nombre)->setText(v.section(QLatin1Char('='), 1));
    }
    d->Aceptar->trigger();
    bool escrita = false;
    for (int c = 0; c <= g->ColCount(); ++c)
        escrita = escrita || !g->Cells(c, 1).isEmpty();
    QCOMPARE(escrita, mensaje.isEmpty());
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    if (!mensaje.isEmpty()) {
        QWidget* enfocado = d->focusWidget();
        QCOMPARE(enfocado ? enfocado->objectName() : QString(), foco);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), enfocado, 30000);
    }
}

// Enter goes from field to field and accepts in the last one; Escape
// cancels from any field.
void TestDialogosFila::teclasDialogo()
{
    auto* g = formulario_->Control<TStringAlignGrid>(QStringLiteral("dcd2"));
    Filas(g, {{"E", "A", "1,00", "2,00", "ID9"}});
    g->Modelo().SetRow(1);
    TGuionModal guion;
    FijarEjecutorModal(&guion);
    {
        TFGridColaboracion d(formulario_.get());
        d.AsignarGrid(g);
        d.AsignarModo(1);
        guion.guiones << [&](QDialog&) {
            d.Entidad->setFocus();
            QTest::keyClick(d.Entidad, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), d.Actividad);
            QTest::keyClick(d.Actividad, Qt::Key_Enter);
            QCOMPARE(QApplication::focusWidget(), d.Horas);
            QTest::keyClick(d.Horas, Qt::Key_Return);
            QTest::keyClicks(d.Importe, "35");
            QTest::keyClick(d.Importe, Qt::Key_Return);
            QVERIFY(!d.isVisible());
        };
        QCOMPARE(EjecutarModal(d), int(QDialog::Accepted));
    }
    QCOMPARE(g->Modelo().Fila(1).mid(0, 5), (QStringList{"E", "A", "1,00", "35,00", "ID9"}));
    {
        TFmem2_5 d(formulario_.get());
        guion.guiones << [&](QDialog&) {
            Teclear(d.titol, "T");
            QTest::keyClick(d.titol, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        };
        QVERIFY(!d.AbrirAnadir());
        QCOMPARE(guion.clases.last(), QStringLiteral("TFmem2_5"));
    }
    QVERIFY(prompter_.mensajes.isEmpty());
}

// The de minimis dialog says when it serves the fisheries sector.
void TestDialogosFila::pesca()
{
    TGuionModal guion;
    FijarEjecutorModal(&guion);
    for (const QString& tabla : {QStringLiteral("mem2_6"), QStringLiteral("mem2_7")}) {
        TFmem2_6 d(formulario_.get());
        d.Grid = formulario_->Control<TStringAlignGrid>(tabla);
        QString grupo;
        guion.guiones << [&](QDialog&) { grupo = d.GroupBox1->title(); };
        d.AbrirAnadir();
        const QString sufijo = tabla == QLatin1String("mem2_7") ? TFmem2_6::SufijoPesca() : QString();
        QCOMPARE(guion.titulos.last(), TFmem2_6::Titulo() + sufijo);
        QCOMPARE(grupo, TFmem2_6::TituloGrupo() + sufijo);
        QCOMPARE(d.Aceptar->text(), QStringLiteral("&Afegir"));
    }
    QVERIFY(TFmem2_6::Titulo().contains(QStringLiteral("solicitades  en concepte")));
    QVERIFY(TFmem2_5::Titulo().contains(QStringLiteral("solicitades  per a")));
}

// The first row of an empty table brings its help page when the help
// folder has it; once the table holds a row, no more help.
void TestDialogosFila::ayuda()
{
    QDir().mkpath(UnirRuta(CarpetaPrograma(), DirAyuda()));
    for (const char* n : {"ajuda13.html", "ajuda18.html", "ajuda73.html"}) {
        QFile f(UnirRuta(UnirRuta(CarpetaPrograma(), DirAyuda()), QString::fromLatin1(n)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>Ajuda</p></body></html>");
    }
    TGuionModal guion;
    FijarEjecutorModal(&guion);
    auto* d = static_cast<TFCapital*>(Dialogo(QStringLiteral("capital")));
    d->Grid->Modelo().SetRow(1);
    d->plantilla->setFocus();
    d->facturacio->setFocus();
    QCOMPARE(guion.ayudas, (QStringList{"Ajuda", "Ajuda"}));
    // With a value, entering brings no help.
    d->facturacio->setText(QStringLiteral("5"));
    d->nom->setFocus();
    d->facturacio->setFocus();
    QCOMPARE(guion.ayudas.size(), 2);
    // A shareholder in the table: no help.
    d->Grid->SetCells(1, 1, QStringLiteral("3,00"));
    d->plantilla->clear();
    d->plantilla->setFocus();
    QCOMPARE(guion.ayudas.size(), 2);

    // The collaboration dialog opens in its first field, the entity.
    auto* c = static_cast<TFGridColaboracion*>(Dialogo(QStringLiteral("colaboracion")));
    QCOMPARE(guion.ayudas.size(), 3);
    c->Actividad->setFocus();
    c->Entidad->setFocus();
    QCOMPARE(guion.ayudas.size(), 4);
    c->Entidad->setText(QStringLiteral("E"));
    c->Aceptar->trigger();
    c->Actividad->setFocus();
    c->Entidad->setFocus();
    QCOMPARE(guion.ayudas.size(), 4);
}

QTEST_MAIN(TestDialogosFila)
#include "tst_DialogosFila.moc"
