// The questionnaire's validation: the order of the rows page by page, each
// form rule with a failing and a passing application, a locked application
// validated like an editable one, and the commit of the field being edited.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFErrores.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// A row of the error list as the tests compare it: the message, and the name of the control it
// sends the focus to.
struct TFila {
    QString mensaje;
    QString control;
};

// The rows of the list: the message without "[Error] " and the application
// marker, and the control to focus.
QList<TFila> Filas(TFErrores* lista, const QString& solicitud)
{
    QList<TFila> r;
    const TModeloRejilla& m = lista->grid()->Modelo();
    // Each message ends with the list's application marker followed by the application name.
    // Stripping this suffix lets the same text be compared across applications.
    const QString marca = lista->MarcaSolicitud() + solicitud;
    for (int i = 0; i < m.RowCount(); ++i) {
        QString t = m.Cells(0, i);
        // Blank rows of the list grid carry no message and are skipped.
        if (t.isEmpty())
            continue;
        // 8 is the length of "[Error] ".
        if (t.startsWith("[Error] "))
            t.remove(0, 8);
        if (t.endsWith(marca))
            t.chop(marca.size());
        // Column 1 of the list holds the control's name.
        r.append({t, m.Cells(1, i)});
    }
    return r;
}

void Escribir(const QString& nombre, const QString& estado = {}, const QString& codigo = {})
{
    // Writes a new application to the applications folder under the given name. An empty state and
    // code leave it editable; bloqueadaComoEditable passes a state and code that lock it.
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    d.Getsolicitud().cabecera().Setestado(estado);
    d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
    TFicheroSolicitud::Escribir(d, RutaSolicitudes() + nombre + ExtensionDatos());
}

// Fills a table's data rows (row 0 keeps its headings) and leaves the empty
// last row the tables always keep.
void Tabla(TFQTRVCoop& f, const QString& nombre, const QList<QStringList>& filas)
{
    TModeloRejilla& m = f.Control<TStringAlignGrid>(nombre)->Modelo();
    // Heading row, then the data rows, then one trailing empty row: one data row gives 3 rows.
    m.SetRowCount(filas.size() + 2);
    for (int i = 0; i < filas.size(); ++i)
        for (int c = 0; c < filas[i].size(); ++c)
            m.SetCells(c, i + 1, filas[i][c]);
}

void Capital(TFQTRVCoop& f, const QStringList& participaciones)
{
    // Enabled first because validation skips the capital table when it is disabled, as the
    // "capital deshabilitado" case shows.
    f.Control("GridCapital")->setEnabled(true);
    QList<QStringList> filas;
    for (const QString& p : participaciones)
        filas << QStringList{"Soci", "10", "1.000,00", p};
    TModeloRejilla& m = f.Control<TStringAlignGrid>("GridCapital")->Modelo();
    if (filas.isEmpty()) {
        // An empty capital is a heading row plus one blank data row.
        m.SetRowCount(2);
        return;
    }
    // A table with its rows and no trailing empty row, as the row dialog
    // leaves it.
    m.SetRowCount(filas.size() + 1);
    for (int i = 0; i < filas.size(); ++i)
        for (int c = 0; c < 4; ++c)
            m.SetCells(c, i + 1, filas[i][c]);
}

void Texto(TFQTRVCoop& f, const QString& nombre, const QString& valor)
{
    FijarTextoControl(f.Control(nombre), valor);
}

using TPreparar = std::function<void(TFQTRVCoop&)>;

// These are the expected messages, compared whole by reglas. The three annex messages differ only
// in the table they name.
const QString Coste = QString::fromUtf8("El cost subvencionable previst ha de ser més gran de zero.\"");
const QString CapitalBuit = QString::fromUtf8("El camp \"distribució de capital\" no pot estar buit.");
const QString Capital100 = QString::fromUtf8(
    "Ha de reomplir el quadre de la distribució del capital fins que s'especifiqui el 100% de participació.");
const QString Mateixes = QString::fromUtf8(
    "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de "
    "les ajudes rebudes/sol·licitades per a les mateixes despeses\"");
const QString Minimis = QString::fromUtf8(
    "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de "
    "les ajudes rebudes/sol·licitades en concepte de minimis\"");
const QString Pesca = QString::fromUtf8(
    "Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració de "
    "les ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer\"");

} // namespace

// Registered so the set-up steps can be a column of test data.
Q_DECLARE_METATYPE(TPreparar)

class TestValidacionQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ordenPorPaginas();
    void reglas_data();
    void reglas();
    void sumaParticipacion_data();
    void sumaParticipacion();
    void bloqueadaComoEditable();
    void confirmarEdicion();

private:
    // A new temporary folder per test serves as the program folder, so no application file carries
    // over between tests.
    QScopedPointer<QTemporaryDir> dir_;
    // Captures the dialogs the code would show; reglas requires that validation shows none.
    TFakePrompter prompter_;
    // Holds the error list that the form fills when it validates.
    TPrincipalRegistro principal_;
};

void TestValidacionQTRVCoop::initTestCase()
{
    // Installed once for the whole run; both objects live as long as the test object.
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestValidacionQTRVCoop::init()
{
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    // The applications folder is derived from the program folder, so the program folder is set
    // first and the applications folder is then created.
    FijarCarpetaPrograma(dir_->path());
    QDir().mkpath(RutaSolicitudes());
    prompter_.Reiniciar();
    // A fresh list per test, deleted in cleanup. The pointer is reset there, so no later test sees
    // a deleted list.
    principal_.lista = new TFErrores;
}

void TestValidacionQTRVCoop::cleanup()
{
    delete principal_.lista;
    principal_.lista = nullptr;
}

// A new application: the first page's mandatory fields, then the foreseen
// cost, then the second page's; no capital row while no project type is
// chosen (the table is disabled). Validation changes nothing it reads.
void TestValidacionQTRVCoop::ordenPorPaginas()
{
    Escribir("nova");
    TFQTRVCoop f;
    f.AbrirSolicitud("nova");
    principal_.lista->LimpiarErrores();
    f.ValidarSolicitud();
    const QList<TFila> filas = Filas(principal_.lista, "nova");

    // Returns the first of the three pages that contains the control, or an empty string when the
    // control is not found or lies on none of them.
    auto pagina = [&f](const QString& control) -> QString {
        QWidget* w = f.Control(control);
        for (QString p : {"pagina1", "pagina2", "pagina2b"})
            if (w && f.Pagina(p)->isAncestorOf(w))
                return p;
        return QString();
    };
    // Keeps the index of the last cost row; the count check further down makes it the only one.
    int coste = -1;
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].mensaje == Coste)
            coste = i;
    // A value above 0 means at least one first-page row comes before the cost row.
    QVERIFY(coste > 0);
    QCOMPARE(filas[coste].control, QString("solinvpre"));
    for (int i = 0; i < coste; ++i)
        QCOMPARE(pagina(filas[i].control), QString("pagina1"));
    QVERIFY(coste + 1 < filas.size());
    // The row right after the cost row belongs to the second page.
    QCOMPARE(pagina(filas[coste + 1].control), QString("pagina2"));

    QStringList mensajes;
    for (const TFila& r : filas)
        mensajes << r.mensaje;
    // Within a page the rows keep a fixed order: the applicant's ID number comes before the
    // company name.
    QVERIFY(mensajes.indexOf(QString::fromUtf8("El camp \"DNI del sol·licitant\" no pot estar buit."))
            < mensajes.indexOf(QString::fromUtf8("El camp \"nom de l'empresa\" no pot estar buit.")));
    // A new application has no project type, so the disabled capital table yields neither capital
    // message.
    QVERIFY(!mensajes.contains(CapitalBuit));
    QVERIFY(!mensajes.contains(Capital100));
    QCOMPARE(mensajes.count(Coste), 1);

    // Validating again after clearing gives the same rows.
    principal_.lista->LimpiarErrores();
    f.ValidarSolicitud();
    // Only the row count is compared.
    QCOMPARE(Filas(principal_.lista, "nova").size(), filas.size());
}

void TestValidacionQTRVCoop::reglas_data()
{
    QTest::addColumn<TPreparar>("preparar");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("control"); // empty: the message must not be listed

    // Each case builds a step that writes its value into the foreseen cost field before
    // validating. Empty, zero, negative and unreadable values are flagged; a positive one is not.
    auto coste = [](const QString& v) { return TPreparar([v](TFQTRVCoop& f) { Texto(f, "solinvpre", v); }); };
    QTest::newRow("coste vacio") << coste("") << Coste << "solinvpre";
    QTest::newRow("coste cero") << coste("0,00") << Coste << "solinvpre";
    QTest::newRow("coste negativo") << coste("-5,00") << Coste << "solinvpre";
    QTest::newRow("coste ilegible") << coste("mil") << Coste << "solinvpre";
    QTest::newRow("coste positivo") << coste("12.500,00") << Coste << "";

    auto capital = [](const QStringList& p) { return TPreparar([p](TFQTRVCoop& f) { Capital(f, p); }); };
    // An empty table gives the empty-capital message on the capital table, but not the 100%
    // message as well.
    QTest::newRow("capital vacio") << capital({}) << CapitalBuit << "GridCapital";
    QTest::newRow("capital vacio sin 100") << capital({}) << Capital100 << "";
    QTest::newRow("capital 60 40") << capital({"60", "40"}) << Capital100 << "";
    QTest::newRow("capital 60 40 sin vacio") << capital({"60", "40"}) << CapitalBuit << "";
    QTest::newRow("capital 100") << capital({"100"}) << Capital100 << "";
    // Three shares of 33,33 add up to 99,99, short of 100, so the message is listed. 33,3 + 33,3 +
    // 33,4 and eight shares of 12,5 both make exactly 100.
    QTest::newRow("capital 3 x 33,33") << capital({"33,33", "33,33", "33,33"}) << Capital100 << "GridCapital";
    QTest::newRow("capital 33,3 33,3 33,4") << capital({"33,3", "33,3", "33,4"}) << Capital100 << "";
    QTest::newRow("capital 8 x 12,5") << capital({"12,5", "12,5", "12,5", "12,5", "12,5", "12,5", "12,5", "12,5"})
                                      << Capital100 << "";
    QTest::newRow("capital 50") << capital({"50"}) << Capital100 << "GridCapital";
    // Shares above 100, such as 60 + 60, are flagged too, as is a share that cannot be read.
    QTest::newRow("capital 120") << capital({"60", "60"}) << Capital100 << "GridCapital";
    QTest::newRow("capital ilegible") << capital({"60", "cuarenta"}) << Capital100 << "GridCapital";
    QTest::newRow("capital deshabilitado")
        << TPreparar([](TFQTRVCoop& f) { Capital(f, {}); f.Control("GridCapital")->setEnabled(false); })
        << CapitalBuit << "";

    // Ticks or unticks the box. If asked, it then gives the table one row of 11 cells with a value
    // only in column col.
    auto anexo = [](const QString& casilla, const QString& tabla, int col, bool marcada, bool fila) {
        return TPreparar([=](TFQTRVCoop& f) {
            f.Control<QCheckBox>(casilla)->setChecked(marcada);
            if (fila) {
                QStringList celdas(11);
                celdas[col] = "dada";
                Tabla(f, tabla, {celdas});
            }
        });
    };
    QTest::newRow("mateixes vacia") << anexo("sol2", "mem2_5", 2, true, false) << Mateixes << "mem2_5";
    QTest::newRow("mateixes con ajut") << anexo("sol2", "mem2_5", 2, true, true) << Mateixes << "";
    // mem2_5 counts a row only by its column 2, so a value in column 1 alone still leaves the
    // table flagged.
    QTest::newRow("mateixes otra celda") << anexo("sol2", "mem2_5", 1, true, true) << Mateixes << "mem2_5";
    // An unticked box requires no row, even when the table is empty.
    QTest::newRow("mateixes sin marcar") << anexo("sol2", "mem2_5", 2, false, false) << Mateixes << "";
    QTest::newRow("minimis vacia") << anexo("sol4", "mem2_6", 1, true, false) << Minimis << "mem2_6";
    QTest::newRow("minimis con ajut") << anexo("sol4", "mem2_6", 1, true, true) << Minimis << "";
    QTest::newRow("minimis sin marcar") << anexo("sol4", "mem2_6", 1, false, false) << Minimis << "";
    QTest::newRow("pesca vacia") << anexo("sol4_1", "mem2_7", 1, true, false) << Pesca << "mem2_7";
    QTest::newRow("pesca con ajut") << anexo("sol4_1", "mem2_7", 1, true, true) << Pesca << "";

    auto adjunto = [](const QString& ruta, const QString& fichero) {
        return TPreparar([=](TFQTRVCoop& f) {
            Texto(f, "ruta", ruta);
            if (!fichero.isEmpty()) {
                // The file is made in a folder named after the application, inside the
                // applications folder. A name with a slash also creates its parent folder.
                QDir().mkpath(QFileInfo(RutaSolicitudes() + "prova/" + fichero).absolutePath());
                QFile a(RutaSolicitudes() + "prova/" + fichero);
                QVERIFY(a.open(QIODevice::WriteOnly));
                // Writes a minimal PDF header so the file is not empty.
                a.write("%PDF-1.4\n");
            }
        });
    };
    const QString falta = "El arxiu informe.pdf no es troba al directori de treball.";
    QTest::newRow("adjunto ausente") << adjunto("informe.pdf", "") << falta << "ruta";
    QTest::newRow("adjunto presente") << adjunto("informe.pdf", "informe.pdf") << falta << "";
    // Only the file name is looked up in the working folder; the folder part of the path is
    // ignored, though the message quotes the whole path.
    QTest::newRow("adjunto con carpeta") << adjunto("C:\\docs\\informe.pdf", "informe.pdf")
                                         << "El arxiu C:\\docs\\informe.pdf no es troba al directori de treball." << "";
    QTest::newRow("adjunto con carpeta ausente")
        << adjunto("C:\\docs\\informe.pdf", "") << "El arxiu C:\\docs\\informe.pdf no es troba al directori de treball."
        << "ruta";
    // A folder with the expected name does not count as the file.
    QTest::newRow("adjunto es carpeta") << adjunto("informe.pdf", "informe.pdf/x") << falta << "ruta";
    // An empty path gives no message at all starting with "El arxiu ".
    QTest::newRow("sin adjunto") << adjunto("", "") << "El arxiu " << "";
}

void TestValidacionQTRVCoop::reglas()
{
    QFETCH(TPreparar, preparar);
    QFETCH(QString, mensaje);
    QFETCH(QString, control);
    Escribir("prova");
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    // The step runs after the application is opened, so it overrides the values just loaded.
    preparar(f);
    principal_.lista->LimpiarErrores();
    f.ValidarSolicitud();
    QList<TFila> encontradas;
    for (const TFila& r : Filas(principal_.lista, "prova"))
        if (r.mensaje.startsWith(mensaje) && (mensaje.endsWith(' ') || r.mensaje == mensaje))
            encontradas << r;
    if (control.isEmpty()) {
        QVERIFY2(encontradas.isEmpty(), qPrintable(encontradas.value(0).mensaje));
    } else {
        // There must be exactly one row, and it must point to the expected control.
        QCOMPARE(encontradas.size(), 1);
        QCOMPARE(encontradas[0].control, control);
    }
    // Validation reports only through the list, with no dialog.
    QVERIFY(prompter_.mensajes.isEmpty());
}

void TestValidacionQTRVCoop::sumaParticipacion_data()
{
    QTest::addColumn<QStringList>("participaciones");
    QTest::addColumn<double>("suma");
    QTest::newRow("ninguna") << QStringList{} << 0.0;
    QTest::newRow("vacias") << QStringList{"", ""} << 0.0;
    QTest::newRow("60 40") << QStringList{"60", "40"} << 100.0;
    QTest::newRow("decimales") << QStringList{"33,3", "33,3", "33,4"} << 100.0;
    // '.' is read as the thousands separator: 1.000 + 0,5 = 1000,5.
    QTest::newRow("con miles") << QStringList{"1.000", "0,5"} << 1000.5;
    // -10 and 5 are expected to give 0, not -5.
    QTest::newRow("negativa") << QStringList{"-10", "5"} << 0.0;
}

// The sum is rounded to 15 significant digits, so shares that a user adds
// up to 100 compare equal to 100.
void TestValidacionQTRVCoop::sumaParticipacion()
{
    QFETCH(QStringList, participaciones);
    QFETCH(double, suma);
    TFQTRVCoop f;
    // The form is not given an application; Capital fills the table directly.
    Capital(f, participaciones);
    QCOMPARE(f.SumaParticipacion(), suma);
}

// A locked application: its fields are disabled and white, and the
// mandatory rule still tests them: it gets the rows an editable one gets.
void TestValidacionQTRVCoop::bloqueadaComoEditable()
{
    Escribir("editable");
    // The state and code written here make the application locked.
    Escribir("bloqueada", "PresentadaM", "123456789012345");
    QMap<QString, QStringList> filas;
    for (QString nombre : {"editable", "bloqueada"}) {
        TFQTRVCoop f;
        f.AbrirSolicitud(nombre);
        // The ID field is disabled only in the locked application.
        QCOMPARE(f.Control("soldni")->isEnabled(), nombre == QLatin1String("editable"));
        principal_.lista->LimpiarErrores();
        f.ValidarSolicitud();
        for (const TFila& r : Filas(principal_.lista, nombre))
            filas[nombre] << r.mensaje + "|" + r.control;
    }
    QVERIFY(filas["bloqueada"].contains(QString::fromUtf8("El camp \"DNI del sol·licitant\" no pot estar buit.|soldni")));
    QCOMPARE(filas["bloqueada"], filas["editable"]);
}

namespace {
// An exit check that refuses "MAL": the field keeps the focus, as the
// questionnaire's field checks do.
class TRechazo : public QObject {
public:
    // The filter is installed on the edit itself; the edit is not owned.
    explicit TRechazo(TPBEditEx* e) : e_(e) { e->installEventFilter(this); }
    int salidas = 0;
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::FocusOut) {
            ++salidas;
            // Refuses by taking the focus back, which leaves the edit focused after the focus-out.
            if (e_->text() == QLatin1String("MAL"))
                e_->setFocus(Qt::OtherFocusReason);
        }
        // Returns false so the edit still handles the event.
        return false;
    }

private:
    TPBEditEx* e_;
};
} // namespace

// Moving the focus away runs the field's exit check; a refused value keeps
// the focus in its field and the commit fails. With the focus in another
// window there is nothing pending here.
void TestValidacionQTRVCoop::confirmarEdicion()
{
    Escribir("prova");
    TFQTRVCoop f;
    f.AbrirSolicitud("prova");
    f.show();
    f.activateWindow();
    // The window must be active for focus changes to take effect; the wait allows up to 30
    // seconds.
    QVERIFY(QTest::qWaitForWindowActive(&f, 30000));
    auto* dni = f.Control<TPBEditEx>("soldni");
    TRechazo rechazo(dni);
    dni->setFocus();
    // Focus changes arrive through events, so the check is retried until it holds.
    QTRY_VERIFY_WITH_TIMEOUT(dni->hasFocus(), 30000);
    dni->setText("MAL");
    QVERIFY(!f.ConfirmarEdicion());
    QVERIFY(dni->hasFocus());
    // The exit check ran exactly once for the commit.
    QCOMPARE(rechazo.salidas, 1);

    // Validation commits first too; the field keeps the focus. (The refused
    // value was emptied by the check, so it is typed again.)
    dni->setText("MAL");
    principal_.lista->LimpiarErrores();
    f.ValidarSolicitud();
    QVERIFY(dni->hasFocus());
    // The refused commit does not stop validation, which still lists errors.
    QVERIFY(principal_.lista->HayErrores());

    dni->setText("12345678Z");
    QVERIFY(f.ConfirmarEdicion());
    // After an accepted commit, the focus rests on the page control.
    QVERIFY(f.ControlPaginas()->hasFocus());

    // A separate top-level window; activating it takes the focus out of the form.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otra, 30000));
    QVERIFY(f.ConfirmarEdicion());
}

QTEST_MAIN(TestValidacionQTRVCoop)
#include "tst_ValidacionQTRVCoop.moc"
