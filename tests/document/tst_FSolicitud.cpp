// The base document window on a small form: open, save, changes, the
// mandatory rule, going to a control, and the close question.

#include "FakePrompter.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UCrypto.h"
#include "UFErrores.h"
#include "UFSolicitud.h"
#include "UStringGrid.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Stands in for the main window. It records the calls the form makes: the edit flag, the
// refused-close flag, and how many times the error list was hidden.
class TPrincipalFalso : public IPrincipalSolicitud {
public:
    // Created in init and deleted in cleanup, so each test sees a new, empty error list.
    TFErrores* lista = nullptr;
    bool editar = false;
    bool rechazado = false;
    int ocultaciones = 0;
    bool EsIdiomaCatalan() const override { return true; }
    void HabilitarEditar(bool h) override { editar = h; }
    bool EstaCierreRechazado() const override { return rechazado; }
    void FijarCierreRechazado(bool r) override { rechazado = r; }
    TFErrores* ListaErrores() override { return lista; }
    void MostrarListaErrores() override {}
    void OcultarListaErrores() override { ++ocultaciones; }
};

// A form with a few fields of each kind on two pages, and two grids.
class TFormaPrueba : public TFSolicitud {
public:
    TPBEditEx* nif;
    TPBEditEx* nombre;
    TPBEditEx* gris;
    TPBEditEx* projambit;
    TPBEditEx* siMarcado;
    TMemoEx* memo;
    TComboBoxExt* combo;
    TCheckBoxEx* casilla;
    TCheckBoxEx* s1;
    TCheckBoxEx* s2;
    TGrupoEx* grupo;
    TStringAlignGrid* as1;
    TStringAlignGrid* as3;
    QTabWidget* paginas;
    // Records which field handlers ran, so a test can tell which signals loading fires.
    QStringList cambios;

    // Builds two tab pages in a tab control named "AdvPageControl1" and registers each field with
    // its kind. Only registered fields are saved, loaded and checked.
    TFormaPrueba()
    {
        auto* l = new QVBoxLayout(this);
        paginas = new QTabWidget(this);
        paginas->setObjectName("AdvPageControl1");
        l->addWidget(paginas);
        auto* p1 = new QWidget;
        auto* p2 = new QWidget;
        p1->setObjectName("Pagina1");
        p2->setObjectName("Pagina2");
        paginas->addTab(p1, "U");
        paginas->addTab(p2, "Dos");
        auto* l1 = new QVBoxLayout(p1);
        auto* l2 = new QVBoxLayout(p2);
        // Each edit is named and marked mandatory or not. Its field name is the upper-cased object
        // name ("nif" becomes "NIF"), which is what the error messages quote.
        auto edit = [&](QVBoxLayout* lay, const char* n, bool obligado) {
            auto* e = new TPBEditEx;
            e->setObjectName(n);
            e->Obligado = obligado;
            e->NombreCampo = QString::fromLatin1(n).toUpper();
            lay->addWidget(e);
            RegistrarCampo(e, TTipoCampo::Edit);
            return e;
        };
        nif = edit(l1, "nif", true);
        nombre = edit(l1, "nombre", false);
        gris = edit(l1, "gris", true);
        projambit = edit(l1, "projambit", true);
        memo = new TMemoEx;
        memo->setObjectName("memo");
        l1->addWidget(memo);
        RegistrarCampo(memo, TTipoCampo::Memo);
        combo = new TComboBoxExt;
        combo->setObjectName("combo");
        combo->addItems({"A", "B", "C"});
        l1->addWidget(combo);
        RegistrarCampo(combo, TTipoCampo::Combo);
        casilla = new TCheckBoxEx;
        casilla->setObjectName("casilla");
        casilla->setText("Casella");
        l2->addWidget(casilla);
        RegistrarCampo(casilla, TTipoCampo::Check);
        siMarcado = edit(l2, "siMarcado", true);
        // siMarcado is required only while casilla is checked.
        siMarcado->SetObligadoSi(casilla);
        // s1 and s2 form one mandatory group. An unanswered group gives one error row named
        // "Pregunta", not one row per box.
        grupo = new TGrupoEx(this);
        grupo->setObjectName("GSiNo");
        grupo->Nombre = "Pregunta";
        grupo->Obligado = true;
        for (TCheckBoxEx** c : {&s1, &s2}) {
            *c = new TCheckBoxEx;
            (*c)->setObjectName(c == &s1 ? "s1" : "s2");
            l2->addWidget(*c);
            (*c)->SetGrupo(grupo);
            RegistrarCampo(*c, TTipoCampo::Check);
        }
        // Row 0 holds the header "Cap", and a row count of 2 leaves one data row.
        auto grid = [&](const char* n, int cols) {
            auto* g = new TStringAlignGrid;
            g->setObjectName(n);
            g->Modelo().SetColCount(cols);
            g->Modelo().SetRowCount(2);
            g->Modelo().SetCells(0, 0, "Cap");
            l2->addWidget(g);
            RegistrarCampo(g, TTipoCampo::Grid);
            return g;
        };
        as1 = grid("as1", 2);
        as3 = grid("as3", 3);
        connect(nombre, &QLineEdit::textChanged, [this] { cambios << "nombre"; });
        connect(casilla, &QCheckBox::toggled, [this] { cambios << "casilla"; });
        connect(combo, &QComboBox::currentIndexChanged, [this] { cambios << "combo"; });
        // Disabled and grey: not checked; "projambit" is checked all the same.
        gris->setEnabled(false);
        // Grey and disabled, so the mandatory check skips gris.
        gris->SetColor(QColor(0xEF, 0xEF, 0xEF));
        // Also grey and disabled, yet the expected errors always include PROJAMBIT.
        projambit->setEnabled(false);
        projambit->SetColor(QColor(0xEF, 0xEF, 0xEF));
    }
    // Gathers the form's controls and runs the mandatory check. Errors land in the fake main
    // window's list.
    void ValidarSolicitud() override
    {
        VectorControles v;
        ObtenerControles(this, v);
        ComprobarObligatorios(v);
    }
    bool ConfirmarEdicion() override { return true; }
};

// Full path of a stored application. The damaged-file test expects the ".dlv" extension in the
// message.
QString Ruta(const QString& nombre)
{
    return RutaSolicitudes() + nombre + ExtensionDatos();
}

// Gives an empty array when the file cannot be opened.
QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFSolicitud : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void guardarYAbrir();
    void sinCambios();
    void obligatorios_data();
    void obligatorios();
    void irAControlPorNombre();
    void ficheroDanado_data();
    void ficheroDanado();
    void cerrar_data();
    void cerrar();
    void tablaQueNoEsGrid();

private:
    // One temporary folder serves the whole class. initTestCase points the program folder at it.
    QTemporaryDir dir_;
    TFakePrompter prompter_;
    TPrincipalFalso principal_;
};

void TestFSolicitud::initTestCase()
{
    FijarCarpetaPrograma(dir_.path());
    // The applications folder is created up front, so that writing "prova" in init has a place to
    // go.
    QDir().mkpath(RutaSolicitudes());
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestFSolicitud::init()
{
    prompter_.Reiniciar();
    principal_.lista = new TFErrores;
    principal_.rechazado = false;
    // Every test starts from a freshly written, empty "prova".
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), Ruta("prova"));
}

void TestFSolicitud::cleanup()
{
    delete principal_.lista;
    principal_.lista = nullptr;
}

// Every kind of value survives a save and an open; a new file opens with the
// design-time values; loading runs the change and check handlers, not the
// combo box's.
void TestFSolicitud::guardarYAbrir()
{
    {
        // Scoped, so the saving window is destroyed before a second one opens the same file.
        TFormaPrueba f;
        QVERIFY(f.AbrirSolicitud("prova"));
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Sol·licitud: prova"));
        QVERIFY(f.nif->text().isEmpty());
        QCOMPARE(f.combo->currentIndex(), 0);
        // Two blanks must survive the round trip as they are.
        f.nif->setText("  ");
        // Characters that are special in XML must come back unchanged.
        f.nombre->setText(QString::fromUtf8("Jòrdi & <Cia>"));
        f.memo->setPlainText("una\ndues");
        f.combo->setCurrentIndex(2);
        f.casilla->setChecked(true);
        f.as1->Modelo().SetRowCount(3);
        // Three values in a two-column grid. The stored rows hold ColCount + 1 columns, so the
        // "ID7" column is kept too.
        f.as1->Modelo().SetFila(1, {"a", "b", "ID7"});
        f.as1->Modelo().SetFila(2, {"c", "d"});
        f.GuardarSolicitud();
    }
    // The stored file does not start with an XML declaration.
    QVERIFY(!Bytes(Ruta("prova")).startsWith("<?xml"));
    TFormaPrueba g;
    QVERIFY(g.AbrirSolicitud("prova"));
    QCOMPARE(g.nif->text(), QString("  "));
    QCOMPARE(g.nombre->text(), QString::fromUtf8("Jòrdi & <Cia>"));
    QCOMPARE(g.memo->toPlainText(), QString("una\ndues"));
    QCOMPARE(g.combo->currentIndex(), 2);
    QVERIFY(g.casilla->isChecked());
    QCOMPARE(g.as1->Modelo().RowCount(), 3);
    QCOMPARE(g.as1->Modelo().Fila(1), (QStringList{"a", "b", "ID7"}));
    QCOMPARE(g.as1->Modelo().Cells(1, 2), QString("d"));
    QCOMPARE(g.as1->Modelo().Cells(0, 0), QString("Cap"));
    QCOMPARE(g.as3->Modelo().RowCount(), 2);
    // Loading fires the edit and check-box handlers. The combo box's index change is not seen by
    // its handler.
    QVERIFY(g.cambios.contains("nombre"));
    QVERIFY(g.cambios.contains("casilla"));
    QVERIFY(!g.cambios.contains("combo"));

    // The stored counts: RowCount "fila" of ColCount + 1 "columna", the memo
    // with CR LF.
    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
    // Tables are stored in registration order, so the first one is as1.
    const TXMLTablaType t = d.Getsolicitud().datos().tablas().Get(0);
    QCOMPARE(t.id(), QString("as1"));
    QCOMPARE(t.filas().Count(), 3);
    QCOMPARE(t.filas().Get(0).Count(), 3);
    QCOMPARE(t.filas().Get(2).Columnas(), (QStringList{"", "", ""}));
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("memo"), QString("una\r\ndues"));
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("casilla"), QString("S"));
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("combo"), QString("2"));
    // Ten fields: four plain edits, the memo, the combo box, casilla, siMarcado, s1 and s2. The
    // two grids are stored as tables instead.
    QCOMPARE(d.Getsolicitud().datos().campos().Count(), 10);
    QCOMPARE(d.Getsolicitud().datos().tablas().Count(), 2);
}

// Unchanged right after a save and after an open; changed after one edit; a
// new application is always offered for saving; a printed one never.
void TestFSolicitud::sinCambios()
{
    TFormaPrueba f;
    f.AbrirSolicitud("prova");
    // A newly created application counts as changed, so it is offered for saving.
    QVERIFY(!f.SinCambios());
    f.nombre->setText("x");
    f.GuardarSolicitud();
    QVERIFY(f.SinCambios());
    f.as3->Modelo().SetCells(1, 1, "y");
    QVERIFY(!f.SinCambios());
    f.GuardarSolicitud();
    QVERIFY(f.SinCambios());
    {
        TFormaPrueba g;
        g.AbrirSolicitud("prova");
        QVERIFY(g.SinCambios());
        g.memo->setPlainText("z");
        QVERIFY(!g.SinCambios());
        // Once the status is "PresentadaM", the window reports no changes even after an edit.
        g.Raiz().cabecera().Setestado("PresentadaM");
        QVERIFY(g.SinCambios());
    }
}

void TestFSolicitud::obligatorios_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("errores");
    const QString nif = "El camp \"NIF\" no pot estar buit.";
    const QString amb = "El camp \"PROJAMBIT\" no pot estar buit.";
    const QString grup = "El camp \"Pregunta\" no pot estar buit.";
    // Empty: gris is grey and disabled so it is skipped, while projambit and the group are still
    // reported.
    QTest::newRow("tot buit") << "buit" << QStringList{nif, amb, grup};
    // Blanks count as filled, so NIF drops out.
    QTest::newRow("nomes blancs") << "blancs" << QStringList{amb, grup};
    // A white field is checked even though it is disabled.
    QTest::newRow("gris habilitat") << "blanc" << QStringList{nif, "El camp \"GRIS\" no pot estar buit.", amb, grup};
    QTest::newRow("casella marcada") << "casella" << QStringList{nif, amb, "El camp \"SIMARCADO\" no pot estar buit.", grup};
    QTest::newRow("grup respost") << "grup" << QStringList{nif, amb};
}

// The mandatory rule: blanks fill a field, grey disabled fields are skipped
// but for the two named exceptions, a white disabled one is checked, a check
// box condition is met when it is checked, a group gives one row.
void TestFSolicitud::obligatorios()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, errores);
    TFormaPrueba f;
    f.AbrirSolicitud("prova");
    if (caso == "blancs")
        f.nif->setText("   ");
    else if (caso == "blanc")
        f.gris->SetColor(Qt::white);
    else if (caso == "casella")
        f.casilla->setChecked(true);
    else if (caso == "grup")
        f.s2->setChecked(true);
    // Cleared just before validating, so only this validation's rows are compared.
    principal_.lista->LimpiarErrores();
    f.ValidarSolicitud();
    QStringList reales;
    TModeloRejilla& m = principal_.lista->grid()->Modelo();
    // The message is the part of column 0 between "[Error] " and "-Sol·licitud: ". Empty rows are
    // skipped.
    for (int i = 0; i < m.RowCount(); ++i)
        if (!m.Cells(0, i).isEmpty())
            reales << m.Cells(0, i).section("[Error] ", 1).section(QString::fromUtf8("-Sol·licitud: "), 0, 0);
    QCOMPARE(reales, errores);
    // Column 1 holds the control's name. The group's row, the third one, names its first member,
    // s1.
    if (caso == "buit") {
        QCOMPARE(m.Cells(1, 0), QString("nif"));
        QCOMPARE(m.Cells(1, 2), QString("s1"));
    }
}

void TestFSolicitud::irAControlPorNombre()
{
    QMdiArea area;
    auto* f = new TFormaPrueba;
    f->AbrirSolicitud("prova");
    area.addSubWindow(f)->show();
    area.show();
    // Focus can only be checked once the area is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&area, 30000));
    QCOMPARE(f->paginas->currentIndex(), 0);
    // Switches to the page that holds the control, then gives it focus.
    f->IrAControlPorNombre("siMarcado");
    QCOMPARE(f->paginas->currentIndex(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), f->siMarcado, 30000);
    // An unknown name leaves the current page as it is.
    f->IrAControlPorNombre("noExiste");
    QCOMPARE(f->paginas->currentIndex(), 1);
    f->IrAControlPorNombre("SIMARCADO"); // exact comparison
    f->IrAControlPorNombre("nif");
    QCOMPARE(f->paginas->currentIndex(), 0);
}

void TestFSolicitud::ficheroDanado_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::newRow("truncat") << QByteArray(10, 'x');
    QTest::newRow("bytes") << QByteArray(300, '\x11');
}

// A damaged file opens with a message naming it and leaves the window and
// the file as they were.
void TestFSolicitud::ficheroDanado()
{
    QFETCH(QByteArray, contenido);
    QFile f(Ruta("danyat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    f.close();
    TFormaPrueba w;
    w.AbrirSolicitud("prova");
    w.nombre->setText("abans");
    // Opening must throw ESolicitudInvalida, and its message must name the damaged file.
    try {
        w.AbrirSolicitud("danyat");
        QFAIL("opened");
    } catch (const ESolicitudInvalida& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains("danyat.dlv"));
    }
    // The window keeps the earlier application and its unsaved edit, and the damaged file is not
    // rewritten.
    QCOMPARE(w.NombreSolicitud(), QString("prova"));
    QCOMPARE(w.nombre->text(), QString("abans"));
    QCOMPARE(Bytes(Ruta("danyat")), contenido);
}

void TestFSolicitud::cerrar_data()
{
    QTest::addColumn<bool>("cambiar");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("preguntado");
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<bool>("tanca");
    // Columns: whether to edit, the status to set, the queued answer, whether a question is
    // expected, whether the file should change, and whether the window should close.
    QTest::newRow("sense canvis") << false << "" << int(TPrompter::No) << false << false << true;
    QTest::newRow("canvis, si") << true << "" << int(TPrompter::Si) << true << true << true;
    QTest::newRow("canvis, no") << true << "" << int(TPrompter::No) << true << false << true;
    QTest::newRow("canvis, torna") << true << "" << int(TPrompter::Cancelar) << true << false << false;
    QTest::newRow("presentada") << true << "PresentadaM" << int(TPrompter::No) << false << false << true;
}

// The close question: asked only with changes; Yes saves; the error list is
// hidden in every case; the window closes, unless the user went back
// (Cancelar: Escape or the box closed), which keeps it as it was, not
// minimised, and stops the program's exit.
void TestFSolicitud::cerrar()
{
    QFETCH(bool, cambiar);
    QFETCH(QString, estado);
    QFETCH(int, respuesta);
    QFETCH(bool, preguntado);
    QFETCH(bool, guardado);
    QFETCH(bool, tanca);
    QMdiArea area;
    auto* f = new TFormaPrueba;
    f->AbrirSolicitud("prova");
    // Saves a known baseline, "base", so the file shows afterwards whether the close saved "nou".
    f->nombre->setText("base");
    f->GuardarSolicitud();
    QMdiSubWindow* sub = area.addSubWindow(f);
    sub->show();
    area.show();
    if (!estado.isEmpty())
        f->Raiz().cabecera().Setestado(estado);
    if (cambiar)
        f->nombre->setText("nou");
    // The answer is queued before the close. It is used only when the window actually asks.
    prompter_.respuestas << TPrompter::Boton(respuesta);
    const int antes = principal_.ocultaciones;
    // close() returns false when the user goes back and the window stays open.
    QCOMPARE(sub->close(), tanca);
    QCOMPARE(prompter_.mensajes.size(), preguntado ? 1 : 0);
    if (preguntado) {
        QCOMPARE(prompter_.mensajes[0].texto, QString("Desitja guardar les dades de prova?"));
        // Escape and the box's close go back, never answer No.
        QVERIFY(prompter_.mensajes[0].botones.testFlag(TPrompter::EscapeVuelve));
    }
    // The error list is hidden exactly once per close, whatever the answer.
    QCOMPARE(principal_.ocultaciones, antes + 1);
    // A refused close is reported to the main window, which is how the program's exit is stopped.
    QCOMPARE(principal_.rechazado, !tanca);
    QCOMPARE(f->CierreVuelto(), !tanca);
    if (!tanca) {
        QVERIFY(sub->isVisible() && !sub->isMinimized());
        QCOMPARE(f->nombre->text(), QString("nou"));
    }
    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(Ruta("prova"));
    // The file holds "nou" only when Yes was answered; otherwise it still holds the saved
    // baseline.
    QCOMPARE(d.Getsolicitud().datos().campos().ValorDe("nombre"), QString(guardado ? "nou" : "base"));
}

// A stored table whose id names a control that is not a grid is skipped; a
// combo value that is not a number leaves the combo box unselected.
void TestFSolicitud::tablaQueNoEsGrid()
{
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    // The stored table's id names an edit rather than a grid, so loading must skip it.
    TXMLTablaType t = d.Getsolicitud().datos().tablas().Add();
    t.Setid("nif");
    t.filas().Add().Add("x");
    TXMLCampoType c = d.Getsolicitud().datos().campos().Add();
    c.Setnombre("combo");
    // "dos" is not a number, so the combo box ends up with no selection (-1).
    c.Setvalor("dos");
    TFicheroSolicitud::Escribir(d, Ruta("rara"));
    TFormaPrueba f;
    QVERIFY(f.AbrirSolicitud("rara"));
    QCOMPARE(f.nif->text(), QString());
    QCOMPARE(f.combo->currentIndex(), -1);
}

QTEST_MAIN(TestFSolicitud)
#include "tst_FSolicitud.moc"
