// The questionnaire's rules between fields: copies and composed names, the
// collaboration total carried to the first page, the project summary's line
// limit, dependent fields, questions answered by one box, the annex pages
// with their confirmation (Yes discards the page's table, No keeps it), the
// project-type rules and the change of type, the look-up buttons through
// scripted windows, and the help buttons.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UFCnae.h"
#include "UFseleccion.h"
#include "UListados.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// Builds a QString from a UTF-8 literal, so the Catalan texts with accents and "·" keep their
// characters when compared against control texts.
QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Passes a catalogue colour constant through Catalogo::ColorRGB and QColor::fromRgba, so the
// expected colour is a QColor that compares directly with a control's Color().
QColor Color(quint32 bgr)
{
    return QColor::fromRgba(Catalogo::ColorRGB(bgr));
}

// Creates a new application document and adds one field per map entry, with its name and value. It
// writes the document under RutaSolicitudes() as nombre plus ExtensionDatos(), which gives
// AbrirSolicitud a stored file to open. QMap iterates in key order, so the fields are written
// sorted by name.
void Escribir(const QString& nombre, const QMap<QString, QString>& campos)
{
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TXMLCamposType c = d.Getsolicitud().datos().campos();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        TXMLCampoType campo = c.Add();
        campo.Setnombre(it.key());
        campo.Setvalor(it.value());
    }
    TFicheroSolicitud::Escribir(d, RutaSolicitudes() + nombre + ExtensionDatos());
}

// A selection window's script: the row whose column 0 is `texto` is
// accepted; an empty text cancels. The row count seen is kept.
std::function<int(QDialog&)> Elegir(const QString& texto, int* filas = nullptr)
{
    // The lambda captures filas as a raw pointer, so the int it points to must outlive the
    // window's run. In entidadJuridica it is a local that stays alive until the click returns.
    return [texto, filas](QDialog& dlg) {
        auto& d = static_cast<TFseleccion&>(dlg);
        // Row 0 is the grid's header, so the count seen excludes it: a grid of 13 rows reports 12.
        if (filas)
            *filas = d.Grid()->RowCount() - 1;
        for (int f = 1; f < d.Grid()->RowCount(); ++f) {
            // The first row whose column 0 matches wins. An empty text never matches, so the loop
            // ends in Cancelar.
            if (!texto.isEmpty() && d.Grid()->Cells(0, f) == texto) {
                // The current row is moved to the match before Aceptar, so the window accepts that
                // row and not whatever row was current.
                d.Grid()->Modelo().SetRow(f);
                d.Aceptar();
                // The window's own result is returned as the script's value, both on accept and on
                // cancel.
                return d.result();
            }
        }
        d.Cancelar();
        return d.result();
    };
}

// These three texts are the project types as they appear in column 0 of the type list. Only
// Colectiva contains "col·lectiva", which is the mark tipoProyecto checks for a collective
// project.
const QString Colectiva = U("Zervans de diagnosi col·lectiva");
const QString Implementacio = U("Zervans d'implementació");
const QString Individual = U("Zervans de diagnosi individuals");

} // namespace

// Registers the list of help records as a metatype, so botonesAyuda_data can declare it as a
// column and botonesAyuda can QFETCH it.
Q_DECLARE_METATYPE(QList<TEjecutorRegistro::Ayuda>)

class TestReglasQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copias_data();
    void copias();
    void totalColaboracion();
    void resumen();
    void dependientes_data();
    void dependientes();
    void altresMesures();
    void unaRespuesta_data();
    void unaRespuesta();
    void anexos_data();
    void anexos();
    void retirarElSi();
    void marcadorCompartido();
    void anexosAlAbrir();
    void tipoProyecto_data();
    void tipoProyecto();
    void cambioTipo();
    void actividades();
    void entidadJuridica_data();
    void entidadJuridica();
    void tipoSolicitante_data();
    void tipoSolicitante();
    void botonesAyuda_data();
    void botonesAyuda();
    void validacionPorTipo_data();
    void validacionPorTipo();

private:
    // Looks a control up by name as type T, QWidget by default. A missing or mistyped name stops
    // the whole run through qFatal, so a wrong name never surfaces later as a null dereference.
    template <class T = QWidget>
    T* C(const QString& nombre) const
    {
        T* w = f_->Control<T>(nombre);
        if (!w)
            qFatal("no control %s", qPrintable(nombre));
        return w;
    }
    // Reads the text of any kind of control through TextoControl, so edits, memos and combos
    // compare the same way.
    QString Texto(const QString& nombre) const { return TextoControl(f_->Control(nombre)); }
    // Lists the files in the program folder's Llistats subfolder, hidden ones included. cambioTipo
    // compares this list before and after opening the type list.
    QStringList FicherosListas() const
    {
        return QDir(UnirRuta(CarpetaPrograma(), QStringLiteral("Llistats"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Replaced in each init; the previous folder is destroyed when the pointer is reassigned, or
    // at the end of the run.
    std::unique_ptr<QTemporaryDir> dir_;
    // Records each message shown in mensajes and answers from the queued respuestas. It lives for
    // the whole run because initTestCase registers its address once.
    TFakePrompter prompter_;
    // Registered once as the application's main window; its error list is replaced per test.
    TPrincipalRegistro principal_;
    // Runs the modal windows through the guion script, and records each window's class in clases
    // and each help page with its size in ayudas.
    std::unique_ptr<TEjecutorRegistro> ejecutor_;
    // The questionnaire window under test, rebuilt for each test so no state carries over.
    std::unique_ptr<TFQTRVCoop> f_;
};

void TestReglasQTRVCoop::initTestCase()
{
    // Both objects are members, so the registered pointers stay valid across every test function.
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestReglasQTRVCoop::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The help page names listed here are the ones the anexos and botonesAyuda rows expect to see
    // opened.
    PrepararCarpetaPrograma(dir_->path(), {"ajuda37", "ajuda70", "ajuda56", "ajuda68", "ajuda35", "Ajuda28",
                                           "ajuda57", "Ajuda116"});
    // Clears the answers and messages left by the previous test, so each test starts with an empty
    // queue.
    prompter_.Reiniciar();
    // The executor and the error list are created before the form, so the form is built with both
    // already in place.
    ejecutor_ = std::make_unique<TEjecutorRegistro>();
    principal_.lista = new TFErrores;
    f_ = std::make_unique<TFQTRVCoop>();
}

void TestReglasQTRVCoop::cleanup()
{
    // The form goes first, before the executor and the error list it may still refer to: the
    // reverse of the order in init.
    f_.reset();
    ejecutor_.reset();
    delete principal_.lista;
    // Nulled after delete so nothing between tests sees a dangling error list.
    principal_.lista = nullptr;
}

void TestReglasQTRVCoop::copias_data()
{
    // Each entry is split at its first '=': section(0,0) is the control name and section(1) is the
    // rest, even if the rest holds another '='.
    QTest::addColumn<QStringList>("origen");   // name=value
    QTest::addColumn<QStringList>("destino");  // name=value

    QTest::newRow("empresa") << QStringList{"solemp=ACME SL"} << QStringList{"dadesnom=ACME SL"};
    QTest::newRow("nif") << QStringList{"solnif=B12345674"} << QStringList{"dadesdni=B12345674"};
    // The name carries surrounding spaces and the first surname is empty, yet the composed name is
    // "Anna Puig", with no extra spaces.
    QTest::newRow("representant") << QStringList{"dadesreplegalnom= Anna ", "dadesreplegalcognom2=Puig"}
                                  << QStringList{"solnombre=Anna Puig", "dadesreplegal=Anna Puig"};
    QTest::newRow("representant complet")
        << QStringList{"dadesreplegalnom=Joan", "dadesreplegalcognom1=Riba", "dadesreplegalcognom2=Soler"}
        << QStringList{"solnombre=Joan Riba Soler", "dadesreplegal=Joan Riba Soler"};
    QTest::newRow("contacte") << QStringList{"dadespersocontcognom1=Vila", "dadespersocontnom=Marta"}
                              << QStringList{"dadespersocont=Marta Vila"};
    QTest::newRow("tècnic") << QStringList{"dadesConTecnicnom=Pere", "dadesConTecniccognom2=Mas"}
                            << QStringList{"dadesConTecnic=Pere Mas"};
    // One cost field feeds two copies, the project total and the foreseen investment.
    QTest::newRow("cost") << QStringList{"Imp3=1.234,00"} << QStringList{"prestotproj=1.234,00", "solinvpre=1.234,00"};
}

void TestReglasQTRVCoop::copias()
{
    QFETCH(QStringList, origen);
    QFETCH(QStringList, destino);
    // All origin fields are set, in the order listed, before any destination is read, so composed
    // names see every part.
    for (const QString& o : origen)
        FijarTextoControl(f_->Control(o.section('=', 0, 0)), o.section('=', 1));
    for (const QString& d : destino)
        QCOMPARE(Texto(d.section('=', 0, 0)), d.section('=', 1));
}

// The total of the collaboration costs reaches the foreseen cost of the
// first page, which the validation tests.
void TestReglasQTRVCoop::totalColaboracion()
{
    // Row 0 is the header and rows 1–2 hold data, with the name in column 0 and the amount in
    // column 3. Worked example: 1.000,50 + 250,25 = 1.250,75, with a dot for thousands and a comma
    // for decimals.
    auto* dcd2 = C<TStringAlignGrid>("dcd2");
    TModeloRejilla& m = dcd2->Modelo();
    m.SetRowCount(3);
    m.SetCells(0, 1, "Consultora");
    m.SetCells(3, 1, "1.000,50");
    m.SetCells(0, 2, "Assessoria");
    m.SetCells(3, 2, "250,25");
    // The total is recalculated by an explicit call once the model is filled.
    f_->RecalcularTotales(dcd2);
    QCOMPARE(Texto("Imp3"), QString("1.250,75"));
    QCOMPARE(Texto("solinvpre"), QString("1.250,75"));
    f_->ComprobarCostePrevisto();
    // An empty first cell in the error list is taken to mean that the check reported nothing.
    QCOMPARE(principal_.lista->grid()->Cells(0, 0), QString());
}

// The summary keeps 15 lines: more are cut, and Enter adds none at 15.
void TestReglasQTRVCoop::resumen()
{
    auto* memo = C<TMemoEx>("dadgmem");
    QStringList lineas;
    for (int i = 1; i <= 20; ++i)
        lineas << QString("línia %1").arg(i);
    memo->setPlainText(lineas.join('\n'));
    QCOMPARE(memo->toPlainText(), lineas.mid(0, 15).join('\n'));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->document()->blockCount(), 15);
    // With 14 lines and the cursor at the end, Enter may still add the 15th line, so the count
    // reaches 15 but not 16.
    memo->setPlainText(lineas.mid(0, 14).join('\n'));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->document()->blockCount(), 15);
}

void TestReglasQTRVCoop::dependientes_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("carrec");
    // Each row pairs a name field with the position field that depends on it.
    QTest::newRow("as1") << "as1_nom" << "as1_carrec";
    QTest::newRow("as3") << "as3_nom" << "as3_carrec";
    QTest::newRow("as4") << "as4_nom" << "as4_carrec";
}

// A position is filled only while there is a name: emptying the name
// empties and greys the position.
void TestReglasQTRVCoop::dependientes()
{
    QFETCH(QString, nom);
    QFETCH(QString, carrec);
    auto* n = C<TPBEditEx>(nom);
    auto* c = C<TPBEditEx>(carrec);
    // The position starts disabled, because the name starts empty.
    QVERIFY(!c->isEnabled());
    n->setText("Laia Font");
    QVERIFY(c->isEnabled());
    QCOMPARE(c->Color(), Color(Catalogo::ColorAmarillo));
    // The position is filled before the name is emptied, so the check below shows that the
    // position's own text is cleared too.
    c->setText("Gerent");
    n->setText("");
    QVERIFY(!c->isEnabled());
    QCOMPARE(c->Color(), Color(Catalogo::ColorGris));
    QCOMPARE(c->text(), QString());
}

void TestReglasQTRVCoop::altresMesures()
{
    auto* altres = C<TMemoEx>("altres_mesures");
    // Checking box 10 opens the free-text field and makes it mandatory, in yellow.
    C<QCheckBox>("mesures10")->click();
    QVERIFY(altres->isEnabled());
    QVERIFY(altres->Obligado);
    QCOMPARE(altres->Color(), Color(Catalogo::ColorAmarillo));
    altres->setPlainText("Protocol propi");
    // Another measure leaves it as it is.
    C<QCheckBox>("mesures3")->click();
    QCOMPARE(altres->toPlainText(), QString("Protocol propi"));
    QVERIFY(altres->isEnabled());
    // Unchecking box 10 empties the field, greys it and drops the requirement, while box 3 stays
    // checked.
    C<QCheckBox>("mesures10")->click();
    QVERIFY(!altres->isEnabled());
    QVERIFY(!altres->Obligado);
    QCOMPARE(altres->toPlainText(), QString());
    QCOMPARE(altres->Color(), Color(Catalogo::ColorGris));
    QVERIFY(C<QCheckBox>("mesures3")->isChecked());
}

void TestReglasQTRVCoop::unaRespuesta_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // When excluyentes is true, checking b clears a. When it is false, both boxes stay checked.
    QTest::addColumn<bool>("excluyentes");
    QTest::newRow("autoritza") << "sol7" << "sol8" << true;
    QTest::newRow("innovació") << "innovacio_si" << "innovacio_no" << true;
    QTest::newRow("empresa pública") << "ep_si" << "ep_no" << true;
    QTest::newRow("correu") << "sol5" << "sol6" << true;
    QTest::newRow("acreditat") << "acreSi" << "acreNo" << true;
    QTest::newRow("jornades") << "as1_vendes" << "as1_oper" << false;
    QTest::newRow("mesures") << "mesures1" << "mesures2" << false;
}

void TestReglasQTRVCoop::unaRespuesta()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, excluyentes);
    auto* ca = C<QCheckBox>(a);
    auto* cb = C<QCheckBox>(b);
    // setChecked is used instead of click, so the rule must react to changes made in code as well
    // as to clicks.
    ca->setChecked(true);
    cb->setChecked(true);
    QCOMPARE(ca->isChecked(), !excluyentes);
    QVERIFY(cb->isChecked());
    // Unchecking changes nothing else.
    cb->setChecked(false);
    QCOMPARE(ca->isChecked(), !excluyentes);
    // None of these boxes shows a message.
    QVERIFY(prompter_.mensajes.isEmpty());
}

void TestReglasQTRVCoop::anexos_data()
{
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("si");
    QTest::addColumn<QString>("marcador");
    QTest::addColumn<QString>("ayuda");
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QString>("pregunta");

    // Each annex names its page, its No and Yes boxes, its marker field, the help page opened with
    // it, and the question shown before discarding. pagina6, pagina6b and pagina8 all use C_153.
    const struct {
        const char* pagina;
        const char* no;
        const char* si;
        const char* marcador;
        const char* ayuda;
        const char* pregunta;
    } anexos[] = {
        {"pagina5", "sol1", "sol2", "C_152", "ajuda56",
         "Ha modificat la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses, això pot afectar a les dades descrites al full adjunt, desitja continuar?"},
        {"pagina6", "sol3", "sol4", "C_153", "ajuda37",
         "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis, això pot afectar a les dades descrites al full adjunt, desitja continuar?"},
        {"pagina6b", "sol3_1", "sol4_1", "C_153", "ajuda68",
         "Ha modificat la declaració de les ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer, això pot afectar a les dades descrites al full adjunt, desitja continuar?"},
        {"pagina8", "sol3_2", "sol4_2", "C_153", "ajuda70",
         "Ha modificat la declaració dels mitjans adoptats per prevenir i detectar casos d'assetjament sexual i d'assetjament per raó de sexe, això pot afectar a les dades descrites al full adjunt, desitja continuar?"},
    };
    for (const auto& a : anexos) {
        // Each annex yields two rows, one answering Yes and one answering No, named like "pagina5
        // si".
        for (bool confirmar : {true, false}) {
            QTest::addRow("%s %s", a.pagina, confirmar ? "si" : "no")
                << a.pagina << a.no << a.si << a.marcador << a.ayuda << confirmar << U(a.pregunta);
        }
    }
}

// The yes shows the page with its help page once; the no asks first: Yes
// hides the page and discards what it holds, No puts the yes back.
void TestReglasQTRVCoop::anexos()
{
    QFETCH(QString, pagina);
    QFETCH(QString, no);
    QFETCH(QString, si);
    QFETCH(QString, marcador);
    QFETCH(QString, ayuda);
    QFETCH(bool, confirmar);
    QFETCH(QString, pregunta);
    auto* casillaNo = C<QCheckBox>(no);
    auto* casillaSi = C<QCheckBox>(si);

    // Showing the page sets its marker to "1" and opens its help page once, at 350×200, without
    // any question.
    casillaSi->click();
    QVERIFY(f_->PaginaVisible(pagina));
    QCOMPARE(Texto(marcador), QString("1"));
    QCOMPARE(ejecutor_->ayudas, (QList<TEjecutorRegistro::Ayuda>{{ayuda, QSize(350, 200)}}));
    QVERIFY(prompter_.mensajes.isEmpty());

    // Something on the page to lose.
    const Catalogo::TDefPagina* def = Catalogo::BuscarPagina(pagina);
    // The page definition's TablaVaciada names the table emptied on discard. A page without one is
    // given measure boxes and free text instead.
    TStringAlignGrid* tabla = def->TablaVaciada.isEmpty() ? nullptr : C<TStringAlignGrid>(def->TablaVaciada.toString());
    if (tabla) {
        // Three rows are the header plus two data rows. Columns 0–2 get "x0" to "x2" and the rest
        // get "100,00".
        tabla->Modelo().SetRowCount(3);
        for (int fila = 1; fila <= 2; ++fila)
            for (int col = 0; col < tabla->ColCount(); ++col)
                tabla->Modelo().SetCells(col, fila, col <= 2 ? QString("x%1").arg(col) : QString("100,00"));
        f_->RecalcularTotales(tabla);
    } else {
        C<QCheckBox>("mesures2")->click();
        C<QCheckBox>("mesures10")->click();
        C<TMemoEx>("altres_mesures")->setPlainText("Formació");
        QVERIFY(f_->findChild<TGrupoEx*>("mesures")->Obligado);
    }

    // The queued answer is the one the question raised by clicking No consumes.
    prompter_.respuestas << (confirmar ? TPrompter::Si : TPrompter::No);
    casillaNo->click();
    QCOMPARE(prompter_.Textos(), QStringList{pregunta});
    QCOMPARE(prompter_.mensajes.first().tipo, TPrompter::Informacion);
    // The question is an information message with Yes and No buttons.
    QCOMPARE(prompter_.mensajes.first().botones, TPrompter::Botones(TPrompter::Si) | TPrompter::No);
    QCOMPARE(f_->PaginaVisible(pagina), !confirmar);
    QCOMPARE(casillaSi->isChecked(), !confirmar);
    QCOMPARE(casillaNo->isChecked(), confirmar);
    QCOMPARE(Texto(marcador), confirmar ? QString() : QString("1"));
    if (tabla) {
        // After a Yes the table drops to two rows, the header plus one emptied row. After a No all
        // three rows remain.
        QCOMPARE(tabla->RowCount(), confirmar ? 2 : 3);
        QCOMPARE(tabla->Cells(1, 1).isEmpty(), confirmar);
    } else {
        QCOMPARE(C<QCheckBox>("mesures2")->isChecked(), !confirmar);
        QCOMPARE(C<QCheckBox>("mesures10")->isChecked(), !confirmar);
        QCOMPARE(C<TMemoEx>("altres_mesures")->toPlainText().isEmpty(), confirmar);
        QCOMPARE(f_->findChild<TGrupoEx*>("mesures")->Obligado, !confirmar);
    }
    // No help page comes back with the restored yes.
    QCOMPARE(ejecutor_->ayudas.size(), 1);
    QCOMPARE(prompter_.mensajes.size(), 1);
}

// Unchecking the yes itself asks the same; a no checked while the page is
// hidden asks nothing.
void TestReglasQTRVCoop::retirarElSi()
{
    // sol4 is the Yes box of pagina6, as in the anexos rows.
    auto* si = C<QCheckBox>("sol4");
    si->click();
    prompter_.respuestas << TPrompter::No;
    // Unchecking Yes asks the same question; the queued No keeps the box checked and the page
    // shown.
    si->click();
    QVERIFY(si->isChecked());
    QVERIFY(f_->PaginaVisible("pagina6"));
    QCOMPARE(prompter_.mensajes.size(), 1);
    // With no answer queued, this click still ends with the box unchecked and the page hidden.
    si->click();
    QVERIFY(!si->isChecked());
    QVERIFY(!f_->PaginaVisible("pagina6"));
    C<QCheckBox>("sol3")->click();
    QCOMPARE(prompter_.mensajes.size(), 2);
    // The help page shows again when the page is shown again.
    si->click();
    // Two entries: one from the first showing and one from showing the page again.
    QCOMPARE(ejecutor_->ayudas.size(), 2);
}

// The three annex pages share one marker: hiding one empties it while
// another is still shown.
void TestReglasQTRVCoop::marcadorCompartido()
{
    C<QCheckBox>("sol4")->click();
    C<QCheckBox>("sol4_2")->click();
    // sol4 and sol4_2 each showed a page and set C_153; sol3 hides only pagina6, yet the shared
    // marker is emptied.
    C<QCheckBox>("sol3")->click();
    QVERIFY(!f_->PaginaVisible("pagina6"));
    QVERIFY(f_->PaginaVisible("pagina8"));
    QCOMPARE(Texto("C_153"), QString());
}

// Opening shows the pages of the stored answers without help pages or
// questions, also over an application with other answers in the same
// window.
void TestReglasQTRVCoop::anexosAlAbrir()
{
    // "amb" stores Yes on both annexes with the marker set; "sense" stores No on both and no
    // marker.
    Escribir("amb", {{"sol4", "S"}, {"sol3", "N"}, {"sol4_2", "S"}, {"sol3_2", "N"}, {"C_153", "1"}});
    Escribir("sense", {{"sol4", "N"}, {"sol3", "S"}, {"sol4_2", "N"}, {"sol3_2", "S"}});
    f_->AbrirSolicitud("amb");
    QVERIFY(f_->PaginaVisible("pagina6"));
    QVERIFY(f_->PaginaVisible("pagina8"));
    QVERIFY(f_->findChild<TGrupoEx*>("mesures")->Obligado);
    QCOMPARE(Texto("C_153"), QString("1"));
    // The second file is opened in the same window, over the answers of the first, so this checks
    // that pages are hidden and not only shown.
    f_->AbrirSolicitud("sense");
    QVERIFY(!f_->PaginaVisible("pagina6"));
    QVERIFY(!f_->PaginaVisible("pagina8"));
    QVERIFY(!f_->findChild<TGrupoEx*>("mesures")->Obligado);
    QVERIFY(prompter_.mensajes.isEmpty());
    QVERIFY(ejecutor_->ayudas.isEmpty());
}

void TestReglasQTRVCoop::tipoProyecto_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("col·lectiva") << Colectiva;
    // The upper-case spelling checks that the type is matched regardless of case.
    QTest::newRow("majúscules") << U("ZERVANS DE DIAGNOSI COL·LECTIVA");
    QTest::newRow("individual") << Individual;
    QTest::newRow("implementació") << Implementacio;
    QTest::newRow("cap") << QString();
}

// What the project type enables and requires.
void TestReglasQTRVCoop::tipoProyecto()
{
    QFETCH(QString, tipo);
    auto* capital = C<TStringAlignGrid>("GridCapital");
    // The capital grid gets a header and two partners (60 and 40), and the IAE code and the
    // public-company Yes are filled before the type is applied, so any clearing shows in the
    // checks.
    capital->Modelo().SetRowCount(3);
    capital->Modelo().SetCells(0, 1, "Soci A");
    capital->Modelo().SetCells(3, 1, "60");
    capital->Modelo().SetCells(0, 2, "Soci B");
    capital->Modelo().SetCells(3, 2, "40");
    C<TPBEditEx>("dadesiae")->setText("1659");
    C<QCheckBox>("ep_si")->setChecked(true);
    C<TPBEditEx>("projtipus")->setText(tipo);
    f_->AplicarTipoProyecto();

    auto* iae = C<TPBEditEx>("dadesiae");
    auto* gep = f_->findChild<TGrupoEx*>("Gep");
    if (tipo.isEmpty()) {
        // Nothing changes: as designed.
        QCOMPARE(capital->RowCount(), 3);
        QVERIFY(!capital->isEnabled());
        QVERIFY(!C("BitBtndadestipussol")->isEnabled());
        QCOMPARE(iae->text(), QString("1659"));
        QVERIFY(!gep->Obligado);
        QVERIFY(C<QCheckBox>("ep_si")->isChecked());
        return;
    }
    // A type counts as collective when it contains "col·lectiva" in any case, so both the
    // mixed-case and upper-case rows take this branch.
    const bool colectivo = tipo.contains(U("col·lectiva"), Qt::CaseInsensitive);
    // Each of these controls is enabled exactly when the type is not collective; its name is
    // reported if the check fails.
    for (const char* n : {"BitBtndadestipussol", "BitBtn2", "btnCapitalAfegir", "btnCapitalEditar", "btnCapitalEliminar",
                          "GridCapital", "BitBtn1"})
        QVERIFY2(C(n)->isEnabled() == !colectivo, n);
    QVERIFY(C("Bentitat_jur")->isEnabled());
    // A collective type empties the capital grid down to the header and one empty row.
    QCOMPARE(capital->RowCount(), colectivo ? 2 : 3);
    QCOMPARE(capital->Cells(0, 1).isEmpty(), colectivo);
    // The IAE code is emptied, not mandatory and grey for a collective type; otherwise it is kept,
    // mandatory and white.
    QCOMPARE(iae->text().isEmpty(), colectivo);
    QCOMPARE(iae->Obligado, !colectivo);
    QCOMPARE(iae->Color(), Color(colectivo ? Catalogo::ColorGris : Catalogo::ColorBlanco));
    // The public-company question opens, and its group becomes mandatory, only for a collective
    // type. Otherwise ep_si, checked above, ends up unchecked.
    QCOMPARE(C("ep_si")->isEnabled(), colectivo);
    QCOMPARE(C("ep_no")->isEnabled(), colectivo);
    QCOMPARE(C<QCheckBox>("ep_si")->isChecked(), colectivo);
    QCOMPARE(gep->Obligado, colectivo);
    auto* soltip = C<TComboBoxExt>("soltip");
    // The applicant-type combo stays disabled and grey for every non-empty type.
    QVERIFY(!soltip->isEnabled());
    QCOMPARE(soltip->Color(), Color(Catalogo::ColorGris));
}

// The project type from its list: the first choice is taken as it is; a
// change asks, and No restores the previous type; the list never leaves a
// plain file behind.
void TestReglasQTRVCoop::cambioTipo()
{
    // The file list is taken before any list is opened and compared at the end, so the look-ups
    // leave no extra file in Llistats.
    const QStringList listas = FicherosListas();
    QVERIFY(listas.contains("projtipus.bd"));
    auto* capital = C<TStringAlignGrid>("GridCapital");
    auto* soltip = C<TComboBoxExt>("soltip");

    // This is the first choice, with no previous type, so no question is asked and
    // TipoProyectoAnterior takes the chosen type.
    ejecutor_->guion = Elegir(Individual);
    C<QPushButton>("BitBtn11")->click();
    QCOMPARE(Texto("projtipus"), Individual);
    QVERIFY(prompter_.mensajes.isEmpty());
    QCOMPARE(f_->TipoProyectoAnterior, Individual);
    QVERIFY(capital->isEnabled());
    QVERIFY(C("BitBtndadestipussol")->isEnabled());

    // The applicant fills in what the type asks for.
    capital->Modelo().SetCells(0, 1, "Soci A");
    capital->Modelo().SetCells(3, 1, "100");
    C<TPBEditEx>("dadestipussol")->setText("empresa petita");
    soltip->setCurrentIndex(1);
    C<TPBEditEx>("entitat_jur")->setText(U("Societat limitada"));
    C<TPBEditEx>("dadesiae")->setText("1659");

    // Refused: everything stays.
    const QString pregunta =
        U("Aquest canvi de tipologia de projecte suposa esborrar les dades del tipus de sol·licitant, desitja continuar?\"");
    // The queued No refuses the change: the type, the previous type and every filled field stay as
    // they were.
    prompter_.respuestas << TPrompter::No;
    ejecutor_->guion = Elegir(Colectiva);
    C<QPushButton>("BitBtn11")->click();
    QCOMPARE(prompter_.Textos(), QStringList{pregunta});
    QCOMPARE(prompter_.mensajes.first().tipo, TPrompter::Confirmacion);
    QCOMPARE(Texto("projtipus"), Individual);
    QCOMPARE(f_->TipoProyectoAnterior, Individual);
    QCOMPARE(Texto("dadestipussol"), QString("empresa petita"));
    QCOMPARE(capital->Cells(0, 1), QString("Soci A"));
    QVERIFY(capital->isEnabled());

    // Accepted: a collective project.
    prompter_.Reiniciar();
    // The script still picks the collective type; the question is asked again, and this time the
    // change is applied.
    C<QPushButton>("BitBtn11")->click();
    QCOMPARE(prompter_.Textos(), QStringList{pregunta});
    QCOMPARE(Texto("projtipus"), Colectiva);
    QCOMPARE(f_->TipoProyectoAnterior, Colectiva);
    // A collective type sets the applicant type to "organisme intermedi" and the combo to index 3,
    // the same pairing tipoSolicitante expects.
    QCOMPARE(Texto("dadestipussol"), QString("organisme intermedi"));
    QCOMPARE(soltip->currentIndex(), 3);
    QCOMPARE(Texto("entitat_jur"), QString());
    QCOMPARE(Texto("dadesiae"), QString());
    QVERIFY(!capital->isEnabled());
    QCOMPARE(capital->RowCount(), 2);
    QCOMPARE(capital->Cells(0, 1), QString());
    QVERIFY(f_->findChild<TGrupoEx*>("Gep")->Obligado);

    // The same type again asks nothing; a cancelled list changes nothing.
    prompter_.Reiniciar();
    // Choosing the current type again asks nothing. The empty script that follows cancels the
    // window.
    C<QPushButton>("BitBtn11")->click();
    ejecutor_->guion = Elegir(QString());
    C<QPushButton>("BitBtn11")->click();
    QVERIFY(prompter_.mensajes.isEmpty());
    QCOMPARE(Texto("projtipus"), Colectiva);

    // Back to a type that is not collective.
    ejecutor_->guion = Elegir(Implementacio);
    C<QPushButton>("BitBtn11")->click();
    QCOMPARE(Texto("projtipus"), Implementacio);
    // Leaving the collective type clears the applicant type and unselects the combo (index -1).
    QCOMPARE(Texto("dadestipussol"), QString());
    QCOMPARE(soltip->currentIndex(), -1);
    QVERIFY(capital->isEnabled());
    QVERIFY(!C("ep_si")->isEnabled());
    QVERIFY(!f_->findChild<TGrupoEx*>("Gep")->Obligado);

    // Six windows match the six clicks on BitBtn11: every click opens the list, including the
    // refused, repeated and cancelled ones.
    QCOMPARE(ejecutor_->clases, QStringList(6, "TFseleccion"));
    QCOMPARE(FicherosListas(), listas);
}

// The activity codes: the field's code positions the list, the chosen code
// replaces it.
void TestReglasQTRVCoop::actividades()
{
    // The entries end in spaces, but the code written back to the field has none ("7112", "2751").
    ListadoCNAE = {{"0111 ", "Conreu de cereals "}, {"6201 ", "Programació informàtica "}, {"7112 ", "Enginyeria "}};
    ListadoIAE = {{"1 ", "ACTIVITATS EMPRESARIALS "}, {"1659 ", "Comerç al detall "}, {"2 ", "PROFESSIONALS "},
                  {"2751 ", "Enginyers "}};
    struct Visto {
        bool iae = false;
        QString buscado;
        int fila = -1;
    } visto;
    // The script captures visto by reference and records the mode, the search text and the current
    // row when the window opens. It then accepts the last row.
    ejecutor_->guion = [&](QDialog& dlg) {
        auto& d = static_cast<TFCnae&>(dlg);
        visto = {d.EsModoIAE(), d.abuscar->text(), d.Grid()->Row()};
        d.Grid()->Modelo().SetRow(d.Grid()->RowCount() - 1);
        d.Aceptar();
        return d.result();
    };
    C<TPBEditEx>("dadescnae")->setText("6201");
    C<QPushButton>("BitBtncnae")->click();
    QVERIFY(!visto.iae);
    QCOMPARE(visto.buscado, QString("6201"));
    // Row 2 is the one for 6201: row 0 is the header, 0111 is at row 1 and 6201 at row 2.
    QCOMPARE(visto.fila, 2);
    QCOMPARE(Texto("dadescnae"), QString("7112"));

    // Enabled by hand, so the click reaches the IAE look-up whatever the project-type rule has
    // left it at.
    C<QPushButton>("BitBtn1")->setEnabled(true);
    C<QPushButton>("BitBtn1")->click();
    QVERIFY(visto.iae);
    // dadesiae was never filled here, so the search text is empty.
    QCOMPARE(visto.buscado, QString());
    QCOMPARE(Texto("dadesiae"), QString("2751"));
    // Both lists are emptied so later tests do not see these entries.
    ListadoCNAE.clear();
    ListadoIAE.clear();
}

void TestReglasQTRVCoop::entidadJuridica_data()
{
    // tipus is the combo index set before opening the list. filas is the number of rows offered,
    // header excluded.
    QTest::addColumn<int>("tipus");
    QTest::addColumn<int>("filas");
    // The two lists as shipped: 12 legal forms, 10 for an intermediary.
    QTest::newRow("empresa") << 0 << 12;
    // With no applicant type selected (-1), the same 12-row list as for a company is offered.
    QTest::newRow("cap") << -1 << 12;
    QTest::newRow("organisme intermedi") << 3 << 10;
}

// The legal form is mandatory once its list was opened, chosen or not; an
// intermediary chooses from its own list.
void TestReglasQTRVCoop::entidadJuridica()
{
    QFETCH(int, tipus);
    QFETCH(int, filas);
    C<TComboBoxExt>("soltip")->setCurrentIndex(tipus);
    auto* entidad = C<TPBEditEx>("entitat_jur");
    // Cleared first, so the check below shows that opening the list sets the requirement, even
    // when the window is cancelled.
    entidad->Obligado = false;
    int vistas = -1;
    ejecutor_->guion = Elegir(QString(), &vistas);
    C<QPushButton>("Bentitat_jur")->click();
    QCOMPARE(vistas, filas);
    QVERIFY(entidad->Obligado);
    QCOMPARE(entidad->text(), QString());
    QCOMPARE(ejecutor_->clases, QStringList{"TFseleccion"});
}

void TestReglasQTRVCoop::tipoSolicitante_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("indice");
    QTest::newRow("micro") << "empresa micro" << 0;
    QTest::newRow("petita") << "empresa petita" << 1;
    QTest::newRow("mitjana") << "empresa mitjana" << 2;
    QTest::newRow("intermedi") << "organisme intermedi" << 3;
    // A cancelled window keeps the previous text and combo index 2.
    QTest::newRow("cancel·lat") << "" << 2;
}

void TestReglasQTRVCoop::tipoSolicitante()
{
    QFETCH(QString, tipo);
    QFETCH(int, indice);
    // The combo and the text start as a matching pair at index 2, and the button is enabled by
    // hand, since the type rules may leave it disabled.
    C<TComboBoxExt>("soltip")->setCurrentIndex(2);
    C<TPBEditEx>("dadestipussol")->setText("empresa mitjana");
    C("BitBtndadestipussol")->setEnabled(true);
    ejecutor_->guion = Elegir(tipo);
    C<QPushButton>("BitBtndadestipussol")->click();
    QCOMPARE(Texto("dadestipussol"), tipo.isEmpty() ? QString("empresa mitjana") : tipo);
    QCOMPARE(C<TComboBoxExt>("soltip")->currentIndex(), indice);
}

void TestReglasQTRVCoop::botonesAyuda_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QList<TEjecutorRegistro::Ayuda>>("ayudas");
    using A = TEjecutorRegistro::Ayuda;
    // Each button opens exactly one help page at the size given; btnBtnMinimis opens none.
    QTest::newRow("BitBtn2") << "BitBtn2" << QList<A>{{"ajuda35", QSize(450, 410)}};
    QTest::newRow("BtnMateixes") << "BtnMateixes" << QList<A>{{"Ajuda28", QSize(450, 410)}};
    QTest::newRow("btnMinimsPesca") << "btnMinimsPesca" << QList<A>{{"ajuda57", QSize(350, 250)}};
    QTest::newRow("BitBtn10") << "BitBtn10" << QList<A>{{"Ajuda116", QSize(350, 250)}};
    QTest::newRow("sense pàgina") << "btnBtnMinimis" << QList<A>{};
}

void TestReglasQTRVCoop::botonesAyuda()
{
    QFETCH(QString, boton);
    QFETCH(QList<TEjecutorRegistro::Ayuda>, ayudas);
    C<QPushButton>(boton)->click();
    QCOMPARE(ejecutor_->ayudas, ayudas);
}

void TestReglasQTRVCoop::validacionPorTipo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("colectivo");
    QTest::newRow("col·lectiva") << Colectiva << true;
    QTest::newRow("individual") << Individual << false;
}

// The mandatory rule follows the type: the IAE heading is asked only when
// not collective, the public-company question only when collective.
void TestReglasQTRVCoop::validacionPorTipo()
{
    QFETCH(QString, tipo);
    QFETCH(bool, colectivo);
    // The type is applied before validating, so the mandatory flags match the type.
    C<TPBEditEx>("projtipus")->setText(tipo);
    f_->AplicarTipoProyecto();
    f_->ValidarSolicitud();
    QStringList controles;
    // Column 1 of each error row holds the name of the control it reports; every row is read, from
    // row 0 on.
    const TModeloRejilla& m = principal_.lista->grid()->Modelo();
    for (int i = 0; i < m.RowCount(); ++i)
        controles << m.Cells(1, i);
    QCOMPARE(controles.contains("BitBtn1"), !colectivo);   // dadesiae, reported on its look-up button
    QCOMPARE(controles.contains("ep_si"), colectivo);
}

// QTEST_MAIN builds the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestReglasQTRVCoop)
#include "tst_ReglasQTRVCoop.moc"
