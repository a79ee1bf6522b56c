// The questionnaire's tables driven as the user drives them: their buttons,
// double clicks and Enter open the real row dialogs (shown offscreen
// through a scripted modal runner), whose accepted rows land in the grids
// with their totals; deleting and emptying; row heights; how the cells are
// drawn; a locked table; and a save and reopen that keeps every row with
// its hidden identifier.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "GuionModal.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UErrores.h"
#include "UFCapital.h"
#include "UFErrores.h"
#include "UFGridColaboracion.h"
#include "UFmem2_5.h"
#include "UFmem2_6.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The data rows of a table, each cut to `columnas` cells.
QList<QStringList> Datos(const TStringAlignGrid* g, int columnas)
{
    QList<QStringList> r;
    for (int f = 1; f < g->RowCount(); ++f) {
        QStringList fila;
        for (int c = 0; c < columnas; ++c)
            fila << g->Cells(c, f);
        r << fila;
    }
    return r;
}

void Filas(TStringAlignGrid* g, const QList<QStringList>& filas)
{
    g->Modelo().SetRowCount(1 + qMax(1, int(filas.size())));
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].size(); ++c)
            g->SetCells(c, f + 1, filas[f][c]);
}

template <class T>
T* Como(QDialog& d)
{
    auto* r = qobject_cast<T*>(&d);
    if (!r)
        qWarning("unexpected dialog %s", d.metaObject()->className());
    return r;
}

// One shareholder typed into the dialog and accepted.
void Accionista(TFCapital* d, const QString& nom, const QString& plantilla, const QString& facturacio,
                const QString& participacio)
{
    Rellenar(d->nom, nom);
    Rellenar(d->plantilla, plantilla);
    Rellenar(d->facturacio, facturacio);
    Teclear(d->participacio, participacio);
    d->Aceptar->trigger();
}

void Colaboracion(TFGridColaboracion* d, const QString& entidad, const QString& actividad, const QString& horas,
                  const QString& importe)
{
    Rellenar(d->Entidad, entidad);
    Rellenar(d->Actividad, actividad);
    Rellenar(d->Horas, horas);
    Teclear(d->Importe, importe);
    QTest::keyClick(d->Importe, Qt::Key_Return);
}

void Ajuda(TFmem2_5* d, const QString& organisme, const QString& titol, const QString& costprev,
           const QString& import)
{
    d->organisme->setText(organisme);
    d->titol->setText(titol);
    d->datasol->setText(QStringLiteral("01/02/2019"));
    Rellenar(d->costprev, costprev);
    if (!import.isEmpty()) {
        d->datacon->setText(QStringLiteral("01/03/2019"));
        d->costatorgat->setText(QStringLiteral("1,00"));
        d->import->setText(import);
        d->costcredit->setText(QStringLiteral("0,00"));
        d->importcredit->setText(QStringLiteral("0,00"));
    }
    d->Aceptar->trigger();
}

void Minimis(TFmem2_6* d, const QString& titol, const QString& cost, const QString& credit)
{
    d->titol->setText(titol);
    d->datasol->setText(QStringLiteral("01/02/2019"));
    d->organisme->setText(QStringLiteral("Org"));
    Rellenar(d->cost, cost);
    Rellenar(d->import_credit, credit);
    Teclear(d->observacions, QStringLiteral("obs"));
    QTest::keyClick(d->observacions, Qt::Key_Return);
}

} // namespace

class TestTablasQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void capital();
    void colaboracion();
    void enterYDobleClic();
    void mateixes();
    void minimis();
    void vaciar();
    void altoFila_data();
    void altoFila();
    void bloqueada();
    void dibujo();
    void guardarYAbrir();
    void modalReal();
    void importeDanado_data();
    void importeDanado();

private:
    TStringAlignGrid* Grid(const QString& nombre) { return f_->Control<TStringAlignGrid>(nombre); }
    QString Texto(const QString& campo) { return TextoControl(f_->Control(campo)); }

    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    TGuionModal guion_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TFQTRVCoop> f_;
};

void TestTablasQTRVCoop::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestTablasQTRVCoop::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    FijarCarpetaPrograma(dir_->path());
    QDir().mkpath(RutaSolicitudes());
    prompter_.Reiniciar();
    guion_ = TGuionModal();
    FijarEjecutorModal(&guion_);
    f_ = std::make_unique<TFQTRVCoop>();
}

void TestTablasQTRVCoop::cleanup()
{
    f_.reset();
    FijarEjecutorModal(nullptr);
    QVERIFY2(guion_.guiones.isEmpty(), "a script was not used");
}

// Shareholders: several in one opening and no empty row left behind; a
// cancelled add leaves the table as it was; edit and delete.
void TestTablasQTRVCoop::capital()
{
    TStringAlignGrid* g = Grid("GridCapital");
    // The project type enables the table.
    g->setEnabled(true);

    guion_.guiones << [](QDialog& d) { QVERIFY(Como<TFCapital>(d)); };
    f_->Accion("CapitalAfegir")->trigger();
    QCOMPARE(g->RowCount(), 2);
    QCOMPARE(Datos(g, 4), (QList<QStringList>{{"", "", "", ""}}));

    guion_.guiones << [](QDialog& d) {
        auto* c = Como<TFCapital>(d);
        QCOMPARE(c->Aceptar->text(), QStringLiteral("Afegir"));
        Accionista(c, "ACME SL", "12", "1234567,5", "60");
        QVERIFY(c->isVisible());
        QCOMPARE(QApplication::focusWidget(), c->nom);
        Accionista(c, "Pere", "3", "0", "40");
        // A third share would pass 100 %.
        Accionista(c, "Joan", "1", "1", "1");
        QCOMPARE(c->participacio->text(), QString());
    };
    f_->Accion("CapitalAfegir")->trigger();
    QCOMPARE(prompter_.Textos(), QStringList{TFCapital::MensajeExceso()});
    QCOMPARE(Datos(g, 4), (QList<QStringList>{{"ACME SL", "12,00", "1.234.567,50", "60,00"},
                                              {"Pere", "3,00", "0,00", "40,00"}}));

    // Opening and cancelling adds nothing.
    guion_.guiones << [](QDialog& d) { Como<TFCapital>(d)->Cancelar->trigger(); };
    f_->Accion("CapitalAfegir")->trigger();
    QCOMPARE(g->RowCount(), 3);

    // A double click edits the current row.
    g->Modelo().SetRow(2);
    guion_.guiones << [](QDialog& d) {
        auto* c = Como<TFCapital>(d);
        QCOMPARE(c->nom->text(), QStringLiteral("Pere"));
        QCOMPARE(c->Aceptar->text(), QStringLiteral("Modificar"));
        Rellenar(c->nom, "Pere Puig");
        c->Aceptar->trigger();
    };
    emit g->DobleClick();
    QCOMPARE(g->Cells(0, 2), QStringLiteral("Pere Puig"));
    QCOMPARE(g->RowCount(), 3);

    // Delete: the current row goes; the last one is emptied, not removed.
    g->Modelo().SetRow(1);
    f_->Accion("CapitalEliminar")->trigger();
    QCOMPARE(Datos(g, 4), (QList<QStringList>{{"Pere Puig", "3,00", "0,00", "40,00"}}));
    f_->Accion("CapitalEliminar")->trigger();
    QCOMPARE(g->RowCount(), 2);
    QCOMPARE(Datos(g, 4), (QList<QStringList>{{"", "", "", ""}}));
    // Editing an empty table opens nothing.
    f_->Accion("CapitalEditar")->trigger();
    QCOMPARE(guion_.clases.size(), 4);
}

// Collaboration costs: rows added one after the other, Imp3 their total;
// editing keeps the row's hidden identifier; deleting updates the total.
void TestTablasQTRVCoop::colaboracion()
{
    TStringAlignGrid* g = Grid("dcd2");
    guion_.guiones << [](QDialog& d) {
        auto* c = Como<TFGridColaboracion>(d);
        Colaboracion(c, "Entitat A", "Disseny", "12", "1000");
        Colaboracion(c, "Entitat B", "Proves", "3,5", "250,5");
        QVERIFY(c->isVisible());
    };
    f_->Accion("dcd2_nuevo")->trigger();
    QCOMPARE(guion_.titulos.last(), TextoControl(f_->Control("Label9")));
    QCOMPARE(guion_.titulos.last(), QStringLiteral("Desglossament de les despeses d'assessorament extern"));
    QCOMPARE(Datos(g, 5), (QList<QStringList>{{"Entitat A", "Disseny", "12,00", "1.000,00", ""},
                                              {"Entitat B", "Proves", "3,50", "250,50", ""}}));
    QCOMPARE(Texto("Imp3"), QStringLiteral("1.250,50"));

    // A row as stored by an earlier version, with its identifier.
    g->SetCells(4, 2, QStringLiteral("ID42"));
    g->Modelo().SetRow(2);
    guion_.guiones << [](QDialog& d) {
        auto* c = Como<TFGridColaboracion>(d);
        QCOMPARE(c->ID->text(), QStringLiteral("ID42"));
        QVERIFY(!c->ID->isVisible());
        Colaboracion(c, "Entitat B", "Proves", "4", "1.250");
        QVERIFY(!c->isVisible());
    };
    f_->Accion("dcd2_editar")->trigger();
    QCOMPARE(Datos(g, 5).last(), (QStringList{"Entitat B", "Proves", "4,00", "1.250,00", "ID42"}));
    QCOMPARE(Texto("Imp3"), QStringLiteral("2.250,00"));

    g->Modelo().SetRow(1);
    f_->Accion("dcd2_eliminar")->trigger();
    QCOMPARE(Datos(g, 5), (QList<QStringList>{{"Entitat B", "Proves", "4,00", "1.250,00", "ID42"}}));
    QCOMPARE(Texto("Imp3"), QStringLiteral("1.250,00"));
    f_->Accion("dcd2_eliminar")->trigger();
    QCOMPARE(Datos(g, 5), (QList<QStringList>{{"", "", "", "", ""}}));
    QCOMPARE(Texto("Imp3"), QStringLiteral("0,00"));
    QVERIFY(prompter_.mensajes.isEmpty());
}

// Enter and a double click on dcd2 and as2 add to an empty table and edit
// one that has rows.
void TestTablasQTRVCoop::enterYDobleClic()
{
    TStringAlignGrid* g = Grid("dcd2");
    int modo = -1;
    guion_.guiones << [&](QDialog& d) { modo = Como<TFGridColaboracion>(d)->Modo(); };
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(modo, 0);

    Filas(g, {{"E", "A", "1,00", "2,00"}});
    guion_.guiones << [&](QDialog& d) { modo = Como<TFGridColaboracion>(d)->Modo(); };
    emit g->DobleClick();
    QCOMPARE(modo, 1);

    TStringAlignGrid* as2 = Grid("as2");
    QTest::keyClick(as2, Qt::Key_Enter);
    QCOMPARE(guion_.clases.last(), QStringLiteral("TFGridAssistent"));
    QCOMPARE(guion_.titulos.last(), QStringLiteral("Dades altres assistents"));
    QCOMPARE(guion_.clases.size(), 3);
}

// Other aid for the same costs: the first add uses the empty row; rows
// added through the tool bar's hidden buttons; totals; edit; delete.
void TestTablasQTRVCoop::mateixes()
{
    TStringAlignGrid* g = Grid("mem2_5");
    // Cancelled on an empty table: still its one empty row.
    f_->Accion("nuevomateixes")->trigger();
    QCOMPARE(guion_.clases, QStringList{"TFmem2_5"});
    QCOMPARE(g->RowCount(), 2);

    guion_.guiones << [](QDialog& d) {
        auto* m = Como<TFmem2_5>(d);
        QCOMPARE(m->Aceptar->text(), QStringLiteral("&Afegir"));
        Ajuda(m, "Org A", "Projecte A", "1000", "");
        Ajuda(m, "Org B", "Projecte B", "2.000,5", "300");
    };
    f_->Accion("nuevomateixes")->trigger();
    QCOMPARE(g->RowCount(), 3);
    QCOMPARE(Datos(g, 5), (QList<QStringList>{{"Org A", "", "Projecte A", "01/02/2019", "1.000,00"},
                                              {"Org B", "", "Projecte B", "01/02/2019", "2.000,50"}}));
    QCOMPARE(Texto("mem2_5_11_4"), QStringLiteral("3.000,50"));
    QCOMPARE(Texto("mem2_5_11_7"), QStringLiteral("300,00"));
    QCOMPARE(Texto("mem2_5_11_9"), QStringLiteral("0,00"));

    // A third through Action1 on the page's own button.
    guion_.guiones << [](QDialog& d) { Ajuda(Como<TFmem2_5>(d), "Org C", "Projecte C", "1", ""); };
    f_->Control<QAbstractButton>("SpeedButton1")->click();
    QCOMPARE(g->RowCount(), 4);
    QCOMPARE(Texto("mem2_5_11_4"), QStringLiteral("3.001,50"));

    // A double click edits the current row.
    g->Modelo().SetRow(1);
    guion_.guiones << [](QDialog& d) {
        auto* m = Como<TFmem2_5>(d);
        QCOMPARE(m->titol->text(), QStringLiteral("Projecte A"));
        Rellenar(m->costprev, "10");
        Teclear(m->observacions, "nota");
        QTest::keyClick(m->observacions, Qt::Key_Return);
    };
    emit g->DobleClick();
    QCOMPARE(g->Cells(4, 1), QStringLiteral("10,00"));
    QCOMPARE(g->Cells(10, 1), QStringLiteral("nota"));
    QCOMPARE(g->RowCount(), 4);
    QCOMPARE(Texto("mem2_5_11_4"), QStringLiteral("2.011,50"));

    // Delete asks nothing.
    g->Modelo().SetRow(2);
    f_->Accion("eliminarmateixes")->trigger();
    QCOMPARE(g->RowCount(), 3);
    QCOMPARE(g->Cells(2, 2), QStringLiteral("Projecte C"));
    QCOMPARE(Texto("mem2_5_11_4"), QStringLiteral("11,00"));
    QCOMPARE(Texto("mem2_5_11_7"), QStringLiteral("0,00"));
    QVERIFY(prompter_.mensajes.isEmpty());
}

// De minimis aid: each page's buttons serve their own table; the totals of
// the requested cost and the aid change at once, those of the credit and
// the gross equivalent when the dialog closes.
void TestTablasQTRVCoop::minimis()
{
    struct Caso {
        QString boton;
        QString tabla;
        QString sufijo;
    };
    for (const Caso& c : {Caso{"btnAction1", "mem2_6", ""}, Caso{"SpeedButton4", "mem2_7", " en el sector pesquer"}}) {
        TStringAlignGrid* g = Grid(c.tabla);
        const QString t = c.tabla + "_11_";
        guion_.guiones << [&](QDialog& d) {
            auto* m = Como<TFmem2_6>(d);
            QCOMPARE(m->Grid, g);
            QCOMPARE(m->windowTitle(), TFmem2_6::Titulo() + c.sufijo);
            Minimis(m, "Títol 1", "100", "7");
            QCOMPARE(Texto(t + "2"), QStringLiteral("100,00"));
            QCOMPARE(Texto(t + "4"), QStringLiteral("0,00"));
            Minimis(m, "Títol 2", "50", "1");
            QCOMPARE(Texto(t + "2"), QStringLiteral("150,00"));
        };
        f_->Control<QAbstractButton>(c.boton)->click();
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(g->Cells(1, 2), QStringLiteral("Títol 2"));
        QCOMPARE(Texto(t + "2"), QStringLiteral("150,00"));
        QCOMPARE(Texto(t + "4"), QStringLiteral("8,00"));
    }
    // The other table was left alone.
    QCOMPARE(Grid("mem2_5")->Cells(2, 1), QString());
    QVERIFY(prompter_.mensajes.isEmpty());
}

// Withdrawing a declaration empties its table and its totals.
void TestTablasQTRVCoop::vaciar()
{
    TStringAlignGrid* g = Grid("mem2_6");
    Filas(g, {{"E1", "T1", "x", "1,00", "2,00", "3,00", "4,00"}, {"E2", "T2", "", "10,00", "20,00", "30,00", "40,00"}});
    f_->RecalcularTotales(g);
    QCOMPARE(Texto("mem2_6_11_5"), QStringLiteral("44,00"));
    g->Modelo().SetRow(2);
    f_->VaciarTablaDeclaracion(g);
    QCOMPARE(g->RowCount(), 2);
    for (int c = 0; c <= g->ColCount(); ++c)
        QCOMPARE(g->Cells(c, 1), QString());
    for (const char* n : {"mem2_6_11_2", "mem2_6_11_3", "mem2_6_11_4", "mem2_6_11_5"})
        QCOMPARE(Texto(n), QStringLiteral("0,00"));
    QCOMPARE(g->Row(), 1);
}

// Rows are as tall as their wrapped text, 18 pixels a line, measured over
// the shown columns but the last.
void TestTablasQTRVCoop::altoFila_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("lineas");
    const QString largo = QStringLiteral("una observació molt llarga, amb moltes paraules que no hi caben en una línia");
    QTest::newRow("mem2_5 títol llarg") << "mem2_5" << 2 << largo << 5;
    QTest::newRow("mem2_5 observacions") << "mem2_5" << 10 << largo << 1;
    QTest::newRow("mem2_6 títol") << "mem2_6" << 1 << largo << 3;
    QTest::newRow("mem2_6 tipus ajut amagat") << "mem2_6" << 2 << largo << 1;
    QTest::newRow("mem2_6 paraula sense talls") << "mem2_6" << 1 << QString(60, QLatin1Char('x')) << 1;
    QTest::newRow("capital salts de línia") << "GridCapital" << 0 << "a\r\nb\r\nc" << 3;
    QTest::newRow("as2 càrrec") << "as2" << 1 << largo << 1;
    QTest::newRow("dcd2 descripció") << "dcd2" << 1 << largo << 3;
}

void TestTablasQTRVCoop::altoFila()
{
    QFETCH(QString, tabla);
    QFETCH(int, columna);
    QFETCH(QString, texto);
    QFETCH(int, lineas);
    TStringAlignGrid* g = Grid(tabla);
    Filas(g, {{}, {}});
    g->SetCells(columna, 2, texto);
    f_->AjustarAltoTabla(g);
    QCOMPARE(f_->AltoFila(g, 2), lineas);
    QCOMPARE(g->Modelo().RowHeights(2), 18 * lineas);
    QCOMPARE(g->Modelo().RowHeights(1), 18);
    // The heading row shows every heading whole.
    QVERIFY(g->Modelo().RowHeights(0) >= 18);
}

// A locked table (or one the project type excludes) changes through none
// of its ways in.
void TestTablasQTRVCoop::bloqueada()
{
    for (const char* n : {"GridCapital", "dcd2", "mem2_5", "mem2_6"}) {
        TStringAlignGrid* g = Grid(n);
        g->setEnabled(false);
        Filas(g, {{"a", "b", "c", "d", "e"}});
        g->Modelo().SetRow(1);
    }
    for (const char* a : {"CapitalAfegir", "CapitalEditar", "CapitalEliminar", "dcd2_nuevo", "dcd2_editar",
                          "dcd2_eliminar", "nuevomateixes", "editarmateixes", "eliminarmateixes"})
        f_->Accion(a)->trigger();
    f_->AnadirDeclaracion(Grid("mem2_6"));
    f_->EliminarDeclaracion(Grid("mem2_6"));
    f_->aepDblClick(Grid("dcd2"));
    QCOMPARE(guion_.clases, QStringList());
    for (const char* n : {"GridCapital", "dcd2", "mem2_5", "mem2_6"})
        QCOMPARE(Grid(n)->Cells(0, 1), QStringLiteral("a"));
}

// The form draws every cell: black lines, grey headings, the current row
// in the table's colour (dcd2's white while disabled), amounts against the
// right edge of their cells.
void TestTablasQTRVCoop::dibujo()
{
    TStringAlignGrid* g = Grid("mem2_5");
    Filas(g, {{"Org", "E", "Titol", "01/01/2019", "1.000,00"}, {"Org2", "E", "T2", "", "5,00"}});
    g->Modelo().SetRow(2);
    g->resize(900, 200);
    f_->AjustarAltoTabla(g);
    // Rendering the grid itself lays it out first, shown or not.
    QImage im(g->size(), QImage::Format_RGB32);
    im.fill(Qt::red);
    g->render(&im);
    const int marco = g->frameWidth();
    im = im.copy(marco, marco, g->viewport()->width(), g->viewport()->height());
    const TModeloRejilla& m = g->Modelo();
    const int y0 = m.RowHeights(0);
    const int y1 = y0 + m.RowHeights(1);
    QVERIFY(y1 + m.RowHeights(2) < im.height());
    auto color = [&](int x, int y) { return QColor(im.pixel(x, y)); };
    QCOMPARE(color(1, 1).name(), QStringLiteral("#f0f0f0"));
    QCOMPARE(color(0, 0).name(), QStringLiteral("#000000"));
    QCOMPARE(color(0, y0 + 5).name(), QStringLiteral("#000000"));
    QCOMPARE(color(m.ColWidths(0) - 1, y0 + 5).name(), QStringLiteral("#000000"));
    QCOMPARE(color(m.ColWidths(0) - 3, y0 + 5).name(), QStringLiteral("#ffffff"));
    // Row 2 is current: $F9D5D8 (blue-green-red) is #D8D5F9.
    QCOMPARE(color(m.ColWidths(0) - 3, y1 + 3).name(), QStringLiteral("#d8d5f9"));
    // Column 4 (an amount): ink near its right edge, none in its left third.
    int x4 = 0;
    for (int c = 0; c < 4; ++c)
        x4 += m.ColWidths(c);
    const int w4 = m.ColWidths(4);
    auto tinta = [&](int desde, int hasta) {
        for (int x = desde; x < hasta; ++x)
            for (int y = y0 + 1; y < y1 - 1; ++y)
                if (qGray(im.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    QVERIFY(!tinta(x4 + 2, x4 + w4 / 3));
    QVERIFY(tinta(x4 + w4 - 15, x4 + w4 - 2));

    // dcd2 disabled: its current row white.
    TStringAlignGrid* d = Grid("dcd2");
    Filas(d, {{"A", "B", "1,00", "2,00"}});
    d->Modelo().SetRow(1);
    d->resize(800, 120);
    f_->AjustarAltoTabla(d);
    const int yd = d->Modelo().RowHeights(0) + 4;
    QImage a(d->size(), QImage::Format_RGB32);
    const int xd = d->frameWidth() + d->Modelo().ColWidths(0) - 3;
    d->render(&a);
    QCOMPARE(QColor(a.pixel(xd, d->frameWidth() + yd)).name(), QStringLiteral("#e6e3fb"));
    d->setEnabled(false);
    d->render(&a);
    QCOMPARE(QColor(a.pixel(xd, d->frameWidth() + yd)).name(), QStringLiteral("#ffffff"));
}

// A save and a reopen keep every table's rows, the hidden identifier of
// dcd2 included, and the reopened tables work on.
void TestTablasQTRVCoop::guardarYAbrir()
{
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), RutaSolicitudes() + "prova" + ExtensionDatos());
    QVERIFY(f_->AbrirSolicitud("prova"));
    Filas(Grid("dcd2"), {{"E1", "A1", "1,00", "10,00", "ID1"}, {"E2", "A2", "2,00", "20,00", "ID2"}});
    Filas(Grid("GridCapital"), {{"Soci", "5,00", "100,00", "100,00"}});
    Filas(Grid("mem2_7"), {{"X", "T", "tipus", "1,00", "2,00", "", "", "01/01/2019", "", "O", "obs"}});
    f_->GuardarSolicitud();

    const TDocumentoSolicitud doc = TFicheroSolicitud::Leer(RutaSolicitudes() + "prova" + ExtensionDatos());
    const TXMLTablasType tablas = doc.Getsolicitud().datos().tablas();
    QStringList ids;
    for (int i = 0; i < tablas.Count(); ++i) {
        ids << tablas.Get(i).id();
        if (tablas.Get(i).id() == QLatin1String("dcd2"))
            QCOMPARE(tablas.Get(i).filas().Get(1).Columnas().value(4), QStringLiteral("ID2"));
    }
    QCOMPARE(ids.size(), 6);

    TFQTRVCoop otro;
    QVERIFY(otro.AbrirSolicitud("prova"));
    auto* dcd2 = otro.Control<TStringAlignGrid>("dcd2");
    QCOMPARE(Datos(dcd2, 5), Datos(Grid("dcd2"), 5));
    QCOMPARE(Datos(otro.Control<TStringAlignGrid>("GridCapital"), 4), Datos(Grid("GridCapital"), 4));
    QCOMPARE(Datos(otro.Control<TStringAlignGrid>("mem2_7"), 11), Datos(Grid("mem2_7"), 11));
    QCOMPARE(dcd2->Cells(3, 0), QStringLiteral("Import (€)"));
    QCOMPARE(dcd2->Modelo().ColWidths(1), 254);

    // Deleting the first row moves the identifier with its row.
    dcd2->Modelo().SetRow(1);
    otro.dcd2_eliminarExecute();
    QCOMPARE(Datos(dcd2, 5), (QList<QStringList>{{"E2", "A2", "2,00", "20,00", "ID2"}}));
    QCOMPARE(TextoControl(otro.Control("Imp3")), QStringLiteral("20,00"));
}

// With the program's own runner the dialog runs its modal loop: rows typed
// into it from a timer land in the table and the dialog ends. The timer
// acts on conditions only: it types once the dialog is the active window
// (the platform activates it some time after it is shown), and cancels once
// the row has landed; should neither happen within a generous limit, it
// cancels anyway so that the checks below report the fault instead of the
// loop never ending.
void TestTablasQTRVCoop::modalReal()
{
    FijarEjecutorModal(nullptr);
    TStringAlignGrid* g = Grid("dcd2");
    bool tecleado = false;
    bool activo = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        auto* d = qobject_cast<TFGridColaboracion*>(QApplication::activeModalWidget());
        if (!d)
            return;
        const bool agotado = reloj.elapsed() > 60000;
        if (!tecleado) {
            if (QApplication::activeWindow() != d && !agotado)
                return;
            activo = QApplication::activeWindow() == d;
            tecleado = true;
            Colaboracion(d, "Real", "Modal", "1", "99");
        } else if (!g->Cells(0, 1).isEmpty() || agotado) {
            d->Cancelar->trigger();
            t.stop();
        }
    });
    t.start(5);
    f_->dcd2_nuevoExecute();
    t.stop();
    QVERIFY2(activo, "the dialog never became the active window");
    QCOMPARE(Datos(g, 4), (QList<QStringList>{{"Real", "Modal", "1,00", "99,00"}}));
    QCOMPARE(Texto("Imp3"), QStringLiteral("99,00"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestTablasQTRVCoop::importeDanado_data()
{
    QTest::addColumn<QString>("accion");
    QTest::newRow("afegir col·laboració") << "dcd2_nuevo";
    QTest::newRow("editar col·laboració") << "dcd2_editar";
    QTest::newRow("suprimir col·laboració") << "dcd2_eliminar";
    QTest::newRow("afegir ajuda") << "nuevomateixes";
    QTest::newRow("suprimir ajuda") << "eliminarmateixes";
}

// A stored amount that is not a number (a damaged file) makes the table's
// add, edit and delete tell the number rule's own message, never a bare
// code.
void TestTablasQTRVCoop::importeDanado()
{
    QFETCH(QString, accion);
    QVERIFY(QFile::copy(UnirRuta(qEnvironmentVariable("ZOVAN_APP_DIR"), FicheroErroresCatalan()),
                        UnirRuta(CarpetaPrograma(), FicheroErroresCatalan())));
    const QString ruta = RutaSolicitudes() + "danyada" + ExtensionDatos();
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), ruta);
    QVERIFY(f_->AbrirSolicitud("danyada"));
    Filas(Grid("dcd2"), {{"E1", "A1", "1,00", "1.000,00,1"}, {"E2", "A2", "2,00", "20,00"}});
    Filas(Grid("mem2_5"), {{"Org A", "", "Projecte A", "01/02/2019", "deu"}, {"Org B", "", "Projecte B", "01/02/2019", "5,00"}});
    f_->GuardarSolicitud();
    // The damaged cells as stored, read back by a new window.
    f_ = std::make_unique<TFQTRVCoop>();
    QVERIFY(f_->AbrirSolicitud("danyada"));
    QCOMPARE(Grid("dcd2")->Cells(3, 1), QString("1.000,00,1"));
    QCOMPARE(Grid("mem2_5")->Cells(4, 1), QString("deu"));

    if (accion == "dcd2_nuevo")
        guion_.guiones << [](QDialog& d) { Colaboracion(Como<TFGridColaboracion>(d), "E3", "A3", "1", "5"); };
    else if (accion == "dcd2_editar")
        guion_.guiones << [](QDialog& d) { Colaboracion(Como<TFGridColaboracion>(d), "E2", "A2", "2", "30"); };
    else if (accion == "nuevomateixes")
        guion_.guiones << [](QDialog& d) { Ajuda(Como<TFmem2_5>(d), "Org C", "Projecte C", "1", ""); };
    Grid("dcd2")->Modelo().SetRow(2);
    Grid("mem2_5")->Modelo().SetRow(2);
    prompter_.Reiniciar();
    f_->Accion(accion)->trigger();

    QVERIFY(!prompter_.mensajes.isEmpty());
    for (const TFakePrompter::Registro& m : prompter_.mensajes)
        QCOMPARE(m.texto, QString::fromUtf8("El valor introduït no és un número vàlid."));
}

QTEST_MAIN(TestTablasQTRVCoop)
#include "tst_TablasQTRVCoop.moc"
