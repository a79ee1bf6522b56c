// The company-and-project export of a questionnaire: every leaf of a filled
// questionnaire and of an empty one, in document order, as xmllint and an
// independent python3 reader see the saved file; the contact rules, the
// project type and company size, the declared aids, the cost details, the
// "-" filling, blanks kept, CR LF in the summary, dates whatever the locale,
// the active questionnaire, and a save that fails.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UExportacionQTRVCoop.h"
#include "UFErrores.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "common/Oraculo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using THojas = QList<QPair<QString, QString>>;

// The edits the export copies, each filled with "v_" and its name.
const QStringList Edits = {
    "prestotproj", "solemp", "solnif", "dadesdirecc", "dadescp", "dadesmunici", "dadescomarca", "dadessigla",
    "entitat_jur", "dadestelfmobil", "dadescorreo", "dadesweb", "dadestel", "dadesfax", "anyf", "dadescnae",
    "dadesact1", "dadesiae", "dadesexertanc", "dadesfac", "dadesplantilla", "dadesact", "dadesdespesard",
    "dadesfactinter", "dadesreplegal", "dadesreplegalnom", "dadesreplegalcognom1", "dadesreplegalcognom2", "soldni",
    "dadescorreoreplegal", "dadescarrec", "dadespersocontnom", "dadespersocontcognom1", "dadespersocontcognom2",
    "dadesEmailTecnic",
};

// Looks up the line edit through the form's typed control lookup. On a missing name QVERIFY2
// records the failure with that name and returns from this helper only, so the calling test
// carries on.
void Texto(TFQTRVCoop& f, const QString& nombre, const QString& valor)
{
    auto* e = f.Control<QLineEdit>(nombre);
    QVERIFY2(e, qPrintable(nombre));
    e->setText(valor);
}

// Same lookup as Texto, for a check box: a missing name is reported and the helper returns without
// touching anything.
void Casilla(TFQTRVCoop& f, const QString& nombre, bool marcada)
{
    auto* c = f.Control<QCheckBox>(nombre);
    QVERIFY2(c, qPrintable(nombre));
    c->setChecked(marcada);
}

// Row 0 of the grid is its header, so the row count is the data rows plus one, and data row r goes
// to grid row r + 1. For example, two rows give a row count of 3, written to rows 1 and 2.
// SetCells takes the column first.
void Tabla(TFQTRVCoop& f, const QString& nombre, const QList<QStringList>& filas)
{
    auto* t = f.Control<TStringAlignGrid>(nombre);
    QVERIFY2(t, qPrintable(nombre));
    t->Modelo().SetRowCount(int(filas.size()) + 1);
    for (int r = 0; r < filas.size(); ++r)
        for (int c = 0; c < filas[r].size(); ++c)
            t->SetCells(c, r + 1, filas[r][c]);
}

// Reads the saved file with xmllint and the python reader: its leaves, in
// document order.
THojas LeerHojas(const QString& ruta)
{
    // Two readers must agree before any leaf is returned. Each failure returns a single marker
    // pair instead of leaves, so the test's comparison fails and shows the reason.
    bool ok = false;
    // With --noout, xmllint only parses the file, so ok reports whether the saved text is
    // well-formed XML.
    Oraculo::Ejecutar("xmllint", {"--noout", ruta}, {}, &ok);
    if (!ok)
        return {{"xmllint", "failed"}};
    // The python reader prints one JSON object. The file is accepted only when its declared
    // encoding is utf-8, it has zero attributes and its "sin_texto" list is empty; otherwise the
    // reader's raw output becomes the marker.
    const QByteArray salida = Oraculo::Python("dades.py", {ruta}, {}, &ok);
    const QJsonObject o = QJsonDocument::fromJson(salida).object();
    if (!ok || o.value("declaracion").toString() != "utf-8" || o.value("atributos").toInt() != 0
        || !o.value("sin_texto").toArray().isEmpty())
        return {{"python", QString::fromUtf8(salida)}};
    // Each entry of "hojas" is a two-item array of path and text, kept in the order the reader
    // gives them.
    THojas r;
    for (const QJsonValue& h : o.value("hojas").toArray())
        r.append({h.toArray().at(0).toString(), h.toArray().at(1).toString()});
    return r;
}

// The leaves under a prefix, with the prefix removed.
THojas Debajo(const THojas& hojas, const QString& prefijo)
{
    // Order is kept, and the prefix comes off the front. For example, with prefix
    // "dades/projecte/", the leaf "dades/projecte/nemp" becomes "nemp".
    THojas r;
    for (const auto& h : hojas)
        if (h.first.startsWith(prefijo))
            r.append({h.first.mid(prefijo.size()), h.second});
    return r;
}

// Returns the text of the first leaf with exactly this path. The "<absent>" marker lets tests tell
// a missing leaf from an empty one.
QString Valor(const THojas& hojas, const QString& ruta)
{
    for (const auto& h : hojas)
        if (h.first == ruta)
            return h.second;
    return QStringLiteral("<absent>");
}

// The contacts as "tipuscont | contnomcomplet | contemail | representant".
QStringList Contactes(const THojas& hojas)
{
    // A lone contact element is read without an index ("contacte/"), and repeated ones as
    // "contacte[0]/", "contacte[1]/" and so on. Both forms are gathered, and indexes stop at the
    // first missing one.
    const THojas c = Debajo(hojas, "dades/projecte/empreses/empresa/contactes/");
    QStringList prefijos;
    // "tipuscont" is present on every contact in the expected trees, so its presence marks that a
    // contact exists at this prefix.
    if (Valor(c, "contacte/tipuscont") != "<absent>")
        prefijos << "contacte/";
    for (int i = 0; Valor(c, QString("contacte[%1]/tipuscont").arg(i)) != "<absent>"; ++i)
        prefijos << QString("contacte[%1]/").arg(i);
    // Each contact becomes one line. For example, "Contacte tècnic | Joan | tec@x | N" means type,
    // full name, email, then the representative flag.
    QStringList r;
    for (const QString& p : prefijos)
        r << QStringList{Valor(c, p + "tipuscont"), Valor(c, p + "contnomcomplet"), Valor(c, p + "contemail"),
                         Valor(c, p + "representant")}.join(" | ");
    return r;
}

} // namespace

// Each test gets a fresh form and program folder from init. The prompter and main-window fakes are
// registered once for the whole class.
class TestExportacion : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> dir_;
    // The prompter fake is cleared in init so that no prompts carry over between tests.
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    // Rebuilt in init and destroyed in cleanup. The activo test releases it to a window that takes
    // ownership.
    std::unique_ptr<TFQTRVCoop> f_;

    // The export is expected to save here, inside the program folder that init points at a new
    // temporary directory.
    QString Fichero() const { return CarpetaPrograma() + "xml_envio.xml"; }

    // Runs the export on the test's form and checks three things in order: the file exists, its
    // UTF-8 text equals the returned text, and both readers accept it. Each failure gives its own
    // marker pair.
    THojas Exportar()
    {
        const QString texto = GenerarXMLDades(*f_);
        QFile fichero(Fichero());
        if (!fichero.open(QIODevice::ReadOnly))
            return {{"file", "missing"}};
        // The text returned is the file saved.
        if (QString::fromUtf8(fichero.readAll()) != texto)
            return {{"text", "differs from the file"}};
        return LeerHojas(Fichero());
    }

    // Each copied edit gets "v_" plus its own name, so any expected leaf can be traced back to the
    // field it comes from.
    void Rellenar()
    {
        TFQTRVCoop& f = *f_;
        for (const QString& n : Edits)
            Texto(f, n, "v_" + n);
        Texto(f, "dginiral", "01/02/2019");
        Texto(f, "dgfinral", "31/12/2019");
        Texto(f, "projtipus", QString("Diagnosi col·lectiva"));
        // The memo's LF line break is expected back as CR LF in "breudesc".
        f.Control<QPlainTextEdit>("dadgmem")->setPlainText(QString("línia 1\nlínia 2"));
        f.Control<QComboBox>("soltip")->setCurrentIndex(1);
        Texto(f, "ruta", "Memoria.pdf");
        Texto(f, "solnombre", "Anna");
        Texto(f, "dadespersocont", "Pere");
        // The technical contact's names are padded with blanks. The expected contact 2, "Joan Puig
        // Soler" with contnom "Joan", shows that they are written trimmed.
        Texto(f, "dadesConTecnic", "  Joan  ");
        Texto(f, "dadesConTecnicnom", " Joan ");
        Texto(f, "dadesConTecniccognom1", " Puig");
        Texto(f, "dadesConTecniccognom2", "Soler ");
        // sol4 checked makes the declared aids appear. innovacio_si and ep_si give
        // departamentinnovacio "S" and empresapublica "N".
        Casilla(f, "sol4", true);
        Casilla(f, "sol7", true);
        Casilla(f, "lopd", false);
        Casilla(f, "innovacio_si", true);
        Casilla(f, "ep_si", false);
        Tabla(f, "GridCapital", {{"Soci A", "10", "1.000,00", "60,00"}, {"Soci B", "5", "500,00", "40,00"}});
        // The third column decides which cost leaf gets the amount. "x" puts 100,00 in
        // costsubvenaj and "-" in costprevistaj, while "y" puts 200,00 in costprevistaj. The empty
        // grant date of row 2 comes out as "-".
        Tabla(f, "mem2_6", {{"E1", "T1", "x", "100,00", "10,00", "20,00", "30,00", "01/01/2018", "02/02/2018", "Org1", "Obs1"},
                            {"E2", "T2", "y", "200,00", "11,00", "21,00", "31,00", "03/03/2018", "", "Org2", ""}});
        // Columns are name, description, hours and amount. The 12 and 3 land in "hores", and the
        // amounts in "detallimport".
        Tabla(f, "dcd2", {{"Assessor", "Disseny", "12", "1.200,00"}, {"Consultor", "Proves", "3", "300,00"}});
        // Imp3 becomes the category's "costsubvenprevist", 1.500,00.
        Texto(f, "Imp3", "1.500,00");
    }

private slots:
    void initTestCase()
    {
        // The fakes are installed before any form is created, so the forms pick up the fake
        // prompter and main window.
        FijarPrompter(&prompter_);
        FijarPrincipalSolicitud(&principal_);
        // Declares that xmllint and python3 are needed by these tests.
        ZOVAN_REQUIERE_ORACULOS("xmllint", "python3");
    }
    void init()
    {
        // A new temporary folder for each test, so no test reads a file left by an earlier one.
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        FijarCarpetaPrograma(dir_->path());
        prompter_.Reiniciar();
        // A new, empty questionnaire for each test. The vacio test relies on it having never been
        // filled.
        f_.reset(CrearFormularioSolicitud());
    }
    void cleanup()
    {
        // The form goes first, while the temporary folder still exists. The default locale is set
        // back because fechasSinLocale changes it.
        f_.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Every leaf of a filled questionnaire, in the order written.
    void rellenado()
    {
        Rellenar();
        const QString e = "dades/projecte/empreses/empresa/";
        THojas esperado = {
            {"codipls", "ZOVAN"}, {"titolproj", "Zervans a la Indústria 4.0"}, {"datasol", "-"}, {"nemp", "0"},
            {"iniciproj", "01/02/2019"}, {"fiproj", "31/12/2019"}, {"tipusproj", "Diagonosi col·lectiva"},
            {"subtipusproj", "-"}, {"tipussol", "-"}, {"modalitat", "S"}, {"codisic", "-"}, {"ambitestrat", "-"},
            {"tecnologia", "-"}, {"importsol", "-"}, {"costprevist", "v_prestotproj"}, {"sap", "-"}, {"cdti", "-"},
            {"inicontract", "-"}, {"entcol", "-"}, {"breudesc", "línia 1\r\nlínia 2"},
            {"docs/doc[0]/tipdoc", "Imprès Sol·licitud"}, {"docs/doc[0]/refdoc", "-"},
            {"docs/doc[1]/tipdoc", "Annex sol·licitud"}, {"docs/doc[1]/refdoc", "-"},
        };
        // All top-level expected paths share "dades/projecte/", added here rather than written out
        // on each pair.
        for (auto& h : esperado)
            h.first.prepend("dades/projecte/");
        const THojas empresa = {
            {"tipusparticip", "Sol·licitant"}, {"nom", "v_solemp"}, {"nif", "v_solnif"}, {"adreca", "v_dadesdirecc"},
            {"cp", "v_dadescp"}, {"municipi", "v_dadesmunici"}, {"comarca", "v_dadescomarca"},
            {"adrecaproj", "v_dadesdirecc"}, {"cpproj", "v_dadescp"}, {"municipiproj", "v_dadesmunici"},
            {"comarcaproj", "v_dadescomarca"}, {"sigla", "v_dadessigla"}, {"tipusempresa", "v_entitat_jur"},
            {"midaempresa", "PE"}, {"telfmobil", "v_dadestelfmobil"}, {"email", "v_dadescorreo"}, {"web", "v_dadesweb"},
            {"telefon", "v_dadestel"}, {"fax", "v_dadesfax"}, {"anyfund", "v_anyf"}, {"cnae", "v_dadescnae"},
            {"activitat", "v_dadesact1"}, {"iae", "v_dadesiae"}, {"altresajutssol", "-"}, {"ajutsminimis", "S"},
            {"autoritzacio", "S"}, {"lopd", "N"}, {"notificacions", "N"}, {"darrerextancat", "v_dadesexertanc"},
            {"facturacio", "v_dadesfac"}, {"pressupost", "-"}, {"exportacio", "-"}, {"plantilla", "v_dadesplantilla"},
            {"valoractiu", "v_dadesact"}, {"despesard", "v_dadesdespesard"},
            {"facturaciointernacional", "v_dadesfactinter"}, {"departamentinnovacio", "S"}, {"empresapublica", "N"},
            {"distribcapital/accionista[0]/dcnom", "Soci A"}, {"distribcapital/accionista[0]/dcplantilla", "10"},
            {"distribcapital/accionista[0]/dcfacturacio", "1.000,00"}, {"distribcapital/accionista[0]/dcpercent", "60,00"},
            {"distribcapital/accionista[1]/dcnom", "Soci B"}, {"distribcapital/accionista[1]/dcplantilla", "5"},
            {"distribcapital/accionista[1]/dcfacturacio", "500,00"}, {"distribcapital/accionista[1]/dcpercent", "40,00"},
            {"contactes/contacte[0]/contnomcomplet", "v_dadesreplegal"},
            {"contactes/contacte[0]/contnom", "v_dadesreplegalnom"},
            {"contactes/contacte[0]/contcognom1", "v_dadesreplegalcognom1"},
            {"contactes/contacte[0]/contcognom2", "v_dadesreplegalcognom2"},
            {"contactes/contacte[0]/contnif", "v_soldni"},
            {"contactes/contacte[0]/contemail", "v_dadescorreoreplegal"},
            {"contactes/contacte[0]/tipuscont", "-"}, {"contactes/contacte[0]/representant", "S"},
            {"contactes/contacte[0]/carrec", "v_dadescarrec"},
            {"contactes/contacte[1]/contnomcomplet", "Pere"}, {"contactes/contacte[1]/contnom", "v_dadespersocontnom"},
            {"contactes/contacte[1]/contcognom1", "v_dadespersocontcognom1"},
            {"contactes/contacte[1]/contcognom2", "v_dadespersocontcognom2"}, {"contactes/contacte[1]/contnif", "-"},
            {"contactes/contacte[1]/contemail", "-"}, {"contactes/contacte[1]/tipuscont", "Contacte administratiu"},
            {"contactes/contacte[1]/representant", "N"},
            {"contactes/contacte[2]/contnomcomplet", "Joan Puig Soler"}, {"contactes/contacte[2]/contnom", "Joan"},
            {"contactes/contacte[2]/contcognom1", "Puig"}, {"contactes/contacte[2]/contcognom2", "Soler"},
            {"contactes/contacte[2]/contnif", "-"}, {"contactes/contacte[2]/contemail", "v_dadesEmailTecnic"},
            {"contactes/contacte[2]/tipuscont", "Contacte tècnic"}, {"contactes/contacte[2]/representant", "N"},
            {"altresajuts/altreajut[0]/mateixprojaj", "N"}, {"altresajuts/altreajut[0]/tipusregimaj", "Minimis"},
            {"altresajuts/altreajut[0]/codiexpaj", "E1"}, {"altresajuts/altreajut[0]/titolprojaj", "T1"},
            {"altresajuts/altreajut[0]/costprevistaj", "-"}, {"altresajuts/altreajut[0]/costsubvenaj", "100,00"},
            {"altresajuts/altreajut[0]/importajutaj", "10,00"}, {"altresajuts/altreajut[0]/costcreditaj", "-"},
            {"altresajuts/altreajut[0]/importcreditaj", "20,00"}, {"altresajuts/altreajut[0]/ajutequiv", "30,00"},
            {"altresajuts/altreajut[0]/datasolaj", "01/01/2018"}, {"altresajuts/altreajut[0]/dataconcessioaj", "02/02/2018"},
            {"altresajuts/altreajut[0]/orgatorgantaj", "Org1"}, {"altresajuts/altreajut[0]/observacionsaj", "Obs1"},
            {"altresajuts/altreajut[1]/mateixprojaj", "N"}, {"altresajuts/altreajut[1]/tipusregimaj", "Minimis"},
            {"altresajuts/altreajut[1]/codiexpaj", "E2"}, {"altresajuts/altreajut[1]/titolprojaj", "T2"},
            {"altresajuts/altreajut[1]/costprevistaj", "200,00"}, {"altresajuts/altreajut[1]/costsubvenaj", "-"},
            {"altresajuts/altreajut[1]/importajutaj", "11,00"}, {"altresajuts/altreajut[1]/costcreditaj", "-"},
            {"altresajuts/altreajut[1]/importcreditaj", "21,00"}, {"altresajuts/altreajut[1]/ajutequiv", "31,00"},
            {"altresajuts/altreajut[1]/datasolaj", "03/03/2018"}, {"altresajuts/altreajut[1]/dataconcessioaj", "-"},
            {"altresajuts/altreajut[1]/orgatorgantaj", "Org2"}, {"altresajuts/altreajut[1]/observacionsaj", "-"},
            {"fases/fase/nomfase", "2019"}, {"fases/fase/numfase", "1"}, {"fases/fase/anyfase", "2019"},
            {"fases/fase/incocupacio", "-"}, {"fases/fase/pressupost/catcon/categoria", "-"},
            {"fases/fase/pressupost/catcon/concepte", "Despeses d'assessorament"},
            {"fases/fase/pressupost/catcon/costsubvenprevist", "1.500,00"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/detallnom", "Assessor"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/descdetall", "Disseny"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/detallimport", "1.200,00"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/carrec", "-"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/costhora", "-"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/hores", "12"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[0]/detallact", "-"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/detallnom", "Consultor"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/descdetall", "Proves"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/detallimport", "300,00"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/carrec", "-"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/costhora", "-"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/hores", "3"},
            {"fases/fase/pressupost/catcon/detallscostos/detallcost[1]/detallact", "-"},
        };
        // Company leaves are appended after the project leaves. Order matters, because QCOMPARE on
        // the lists checks positions as well as values.
        for (const auto& h : empresa)
            esperado.append({e + h.first, h.second});
        // Fields of forced case hold the value as they show it.
        for (auto& h : esperado)
            if (h.second.startsWith("v_"))
                h.second = f_->Control<QLineEdit>(h.second.mid(2))->text();

        const THojas hojas = Exportar();
        // Logs every position that differs, not only the first, before the comparison reports the
        // failure.
        if (hojas != esperado) {
            for (int i = 0; i < qMax(hojas.size(), esperado.size()); ++i) {
                const auto a = hojas.value(i), b = esperado.value(i);
                if (a != b)
                    qWarning() << i << a << "expected" << b;
            }
        }
        QCOMPARE(hojas, esperado);
    }

    // All fields empty, check boxes cleared: "-" in every copied leaf, the
    // fixed values, one document, the representative alone, a zero cost.
    void vacio()
    {
        // Nothing is filled, so every copied field should come out as "-" and only the fixed or
        // derived values differ.
        const THojas hojas = Exportar();
        const THojas p = Debajo(hojas, "dades/projecte/");
        QCOMPARE(Valor(p, "tipusproj"), QString("Implementació"));
        QCOMPARE(Valor(p, "iniciproj"), QString("-"));
        QCOMPARE(Valor(p, "breudesc"), QString("-"));
        QCOMPARE(Valor(p, "codipls"), QString("ZOVAN"));
        QCOMPARE(Valor(p, "nemp"), QString("0"));
        // Two leaves, tipdoc and refdoc, make a single document.
        QCOMPARE(Debajo(p, "docs/").size(), 2);
        const THojas e = Debajo(p, "empreses/empresa/");
        for (const char* n : {"nom", "nif", "adreca", "cpproj", "midaempresa", "iae", "telfmobil", "plantilla"})
            QCOMPARE(Valor(e, n), QString("-"));
        // Every unchecked box is written as "N", never as "-".
        for (const char* n : {"ajutsminimis", "autoritzacio", "lopd", "notificacions", "departamentinnovacio",
                                 "empresapublica"})
            QCOMPARE(Valor(e, n), QString("N"));
        // The capital table's one empty row.
        QCOMPARE(Debajo(e, "distribcapital/accionista/"),
                 (THojas{{"dcnom", "-"}, {"dcplantilla", "-"}, {"dcfacturacio", "-"}, {"dcpercent", "-"}}));
        // The applicant, contact person and technical names are all empty and therefore equal.
        // This gives one combined contact, which is the representative ("S").
        QCOMPARE(Contactes(hojas), QStringList{"Contacte tècnic i administratiu | - | - | S"});
        QVERIFY(Debajo(e, "altresajuts/").isEmpty());
        // An empty Imp3 is written as "0,00", and with a zero cost no cost details are written.
        QCOMPARE(Valor(e, "fases/fase/pressupost/catcon/costsubvenprevist"), QString("0,00"));
        QVERIFY(Debajo(e, "fases/fase/pressupost/catcon/detallscostos").isEmpty());
        // Never written.
        for (const char* n : {"codiproj", "comunitat", "titolprojcast", "activitats", "paisos"})
            QCOMPARE(Valor(p, n), QString("<absent>"));
        for (const char* n : {"subtippart", "animlucre", "dimensioter", "contractpub", "normambient", "datanormamb"})
            QCOMPARE(Valor(e, n), QString("<absent>"));
    }

    // The three names are applicant, contact person and technical contact. The representative's
    // line always carries REP and rep@x, and its type shows which roles the applicant's name
    // matches. When the applicant matches neither role, the type is "-".
    void contactes_data()
    {
        QTest::addColumn<QStringList>("npt");
        QTest::addColumn<QStringList>("esperado");
        // Names are compared without regard to case, so all three roles merge into the
        // representative's contact.
        QTest::newRow("all equal apart from case") << QStringList{"anna", "ANNA", "Anna"}
            << QStringList{"Contacte tècnic i administratiu | REP | rep@x | S"};
        QTest::newRow("applicant is the contact person") << QStringList{"Anna", "anna", "Joan"}
            << QStringList{"Contacte administratiu | REP | - | S", "Contacte tècnic | Joan | tec@x | N"};
        QTest::newRow("applicant is the technical contact") << QStringList{"Anna", "Pere", "ANNA"}
            << QStringList{"Contacte tècnic | REP | rep@x | S", "Contacte administratiu | Pere | - | N"};
        QTest::newRow("three different") << QStringList{"Anna", "Pere", " Joan "}
            << QStringList{"- | REP | rep@x | S", "Contacte administratiu | Pere | - | N",
                           "Contacte tècnic | Joan | tec@x | N"};
        // When the contact person matches the technical contact, both roles merge into one contact
        // that carries the technical name "pere" and the technical email.
        QTest::newRow("contact person is the technical contact") << QStringList{"Anna", "Pere", "pere"}
            << QStringList{"- | REP | rep@x | S", "Contacte tècnic i administratiu | pere | tec@x | N"};
        // Not trimmed before comparing.
        QTest::newRow("a blank makes names differ") << QStringList{"Anna", "Anna ", "Anna"}
            << QStringList{"Contacte tècnic | REP | rep@x | S", "Contacte administratiu | Anna  | - | N"};
    }
    void contactes()
    {
        QFETCH(QStringList, npt);
        QFETCH(QStringList, esperado);
        // Only the three names change between rows. The representative's name and email and the
        // technical email are fixed, so each line can be told apart.
        Texto(*f_, "solnombre", npt[0]);
        Texto(*f_, "dadespersocont", npt[1]);
        Texto(*f_, "dadesConTecnic", npt[2]);
        Texto(*f_, "dadesreplegal", "REP");
        Texto(*f_, "dadescorreoreplegal", "rep@x");
        Texto(*f_, "dadesEmailTecnic", "tec@x");
        QCOMPARE(Contactes(Exportar()), esperado);
    }

    void reglas()
    {
        // Matching ignores case. "Individuals i col·lectiva" maps to "individual", which shows
        // that individual is checked first.
        QCOMPARE(TipusProjecteExportado("Diagnosi INDIVIDUALS"), QString("Diagonosi individual"));
        QCOMPARE(TipusProjecteExportado("Diagnosi COL·LECTIVA"), QString("Diagonosi col·lectiva"));
        QCOMPARE(TipusProjecteExportado("Individuals i col·lectiva"), QString("Diagonosi individual"));
        QCOMPARE(TipusProjecteExportado("Implementació de solucions"), QString("Implementació"));
        // Anything that matches neither diagnosis, including an empty string, gives
        // "Implementació".
        QCOMPARE(TipusProjecteExportado(""), QString("Implementació"));
        // An empty size gives "-". Otherwise only an exact, case-sensitive match maps to MI, PE or
        // ME, and all other text, even "Empresa micro" or a single blank, gives "OI".
        QCOMPARE(MidaEmpresaExportada(""), QString("-"));
        QCOMPARE(MidaEmpresaExportada("empresa micro"), QString("MI"));
        QCOMPARE(MidaEmpresaExportada("empresa petita"), QString("PE"));
        QCOMPARE(MidaEmpresaExportada("empresa mitjana"), QString("ME"));
        QCOMPARE(MidaEmpresaExportada("organisme intermedi"), QString("OI"));
        QCOMPARE(MidaEmpresaExportada("Empresa micro"), QString("OI"));
        QCOMPARE(MidaEmpresaExportada(" "), QString("OI"));
    }

    // Declared aids only with sol4 checked; an empty row gives "-" leaves.
    void altresAjuts()
    {
        // A second, empty row follows a row whose third column is empty, so the amount 1,00 should
        // go to costprevistaj.
        Tabla(*f_, "mem2_6", {{"E1", "T1", "", "1,00"}, {}});
        const QString a = "dades/projecte/empreses/empresa/altresajuts/";
        // With sol4 unchecked, the grid is ignored and no aid leaf is written.
        QVERIFY(Debajo(Exportar(), a).isEmpty());
        Casilla(*f_, "sol4", true);
        const THojas hojas = Debajo(Exportar(), a);
        QCOMPARE(Valor(hojas, "altreajut[0]/costprevistaj"), QString("1,00"));
        const THojas vacia = Debajo(hojas, "altreajut[1]/");
        // 14 leaves per aid. Every one is "-" except the two fixed values, mateixprojaj "N" and
        // tipusregimaj "Minimis".
        QCOMPARE(vacia.size(), 14);
        for (const auto& h : vacia) {
            const QString fijo = h.first == "mateixprojaj" ? "N" : h.first == "tipusregimaj" ? "Minimis" : "-";
            QCOMPARE(h.second, fijo);
        }
    }

    void costes_data()
    {
        QTest::addColumn<QString>("imp3");
        QTest::addColumn<QString>("coste");
        QTest::addColumn<int>("detalles");
        // An empty Imp3 and "0,00" both count as zero: "0,00" is written and the three detail rows
        // are dropped.
        QTest::newRow("empty") << "" << "0,00" << 0;
        QTest::newRow("zero") << "0,00" << "0,00" << 0;
        // "0" is not the text "0,00", so it is copied as written and the details stay.
        QTest::newRow("zero written otherwise") << "0" << "0" << 3;
        QTest::newRow("an amount") << "75,00" << "75,00" << 3;
    }
    void costes()
    {
        QFETCH(QString, imp3);
        QFETCH(QString, coste);
        QFETCH(int, detalles);
        // Three detail rows. Each gives 7 leaves, hence detalles * 7 in the check below.
        Tabla(*f_, "dcd2", {{"A", "a", "1", "25,00"}, {"B", "b", "2", "25,00"}, {"C", "c", "3", "25,00"}});
        Texto(*f_, "Imp3", imp3);
        const THojas c = Debajo(Exportar(), "dades/projecte/empreses/empresa/fases/fase/pressupost/catcon/");
        QCOMPARE(Valor(c, "costsubvenprevist"), coste);
        QCOMPARE(Debajo(c, "detallscostos/").size(), detalles * 7);
        // No "pais" leaf is ever written in the category.
        QCOMPARE(Valor(c, "pais"), QString("<absent>"));
    }

    // Blanks are text and stay; the filling walks the whole tree.
    void blancosYRelleno()
    {
        // Blank and tab-only values count as text. They are copied as they are and are not turned
        // into "-".
        Texto(*f_, "solemp", "   ");
        Texto(*f_, "dadesiae", " ");
        Texto(*f_, "dadesweb", "\t");
        const THojas e = Debajo(Exportar(), "dades/projecte/empreses/empresa/");
        QCOMPARE(Valor(e, "nom"), QString("   "));
        QCOMPARE(Valor(e, "iae"), QString(" "));
        QCOMPARE(Valor(e, "web"), QString("\t"));

        QDomDocument d;
        // The conversion to bool is what QVERIFY checks, so a parse failure stops the test here.
        QVERIFY(bool(d.setContent(QString("<r><a></a><b></b><c><d/><e>x</e></c></r>"))));
        // An empty written leaf is an element with one empty text node.
        d.documentElement().firstChildElement("a").appendChild(d.createTextNode(QString()));
        d.documentElement().firstChildElement("b").appendChild(d.createTextNode("  "));
        d.documentElement().firstChildElement("c").firstChildElement("d").appendChild(d.createTextNode(QString()));
        // Only elements whose text is empty become "-". The two-blank text of b and the text x
        // stay, and the nested d is reached as well.
        RellenarVacios(d.documentElement());
        QCOMPARE(d.toString(-1), QString("<r><a>-</a><b>  </b><c><d>-</d><e>x</e></c></r>"));
    }

    // Dates and amounts are copied as the fields hold them, whatever the
    // locale.
    void fechasSinLocale()
    {
        // With a US default locale, the day/month dates and comma-decimal amounts must still come
        // out unchanged. cleanup sets the locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Texto(*f_, "dginiral", "05/03/2019");
        Texto(*f_, "dgfinral", "30/11/2019");
        Texto(*f_, "prestotproj", "12.345,67");
        const THojas p = Debajo(Exportar(), "dades/projecte/");
        QCOMPARE(Valor(p, "iniciproj"), QString("05/03/2019"));
        QCOMPARE(Valor(p, "fiproj"), QString("30/11/2019"));
        QCOMPARE(Valor(p, "costprevist"), QString("12.345,67"));
    }

    // Each call writes a new document; the questionnaire is not changed.
    void dosLlamadas()
    {
        Texto(*f_, "solemp", "PRIMERA");
        // The first file is overwritten by the second call. The later value must win, showing that
        // nothing from the first document is reused.
        Exportar();
        Texto(*f_, "solemp", "SEGONA");
        QCOMPARE(Valor(Exportar(), "dades/projecte/empreses/empresa/nom"), QString("SEGONA"));
        QCOMPARE(f_->Control<QLineEdit>("solemp")->text(), QString("SEGONA"));
        // The "-" filling happens in the document only. The empty field in the form stays empty.
        QCOMPARE(f_->Control<QLineEdit>("dadesiae")->text(), QString());
    }

    void activo()
    {
        // With no questionnaire active in the main window, the argument-free export throws
        // std::runtime_error.
        QMainWindow w;
        auto* area = new QMdiArea(&w);
        w.setCentralWidget(area);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GenerarXMLDades());
        // addSubWindow reparents the form, so ownership moves to the window and f_ gives up its
        // pointer. The reset in cleanup is then a no-op.
        TFQTRVCoop* f = f_.release();
        Texto(*f, "solemp", "ACTIVA");
        area->addSubWindow(f);
        f->show();
        w.show();
        // Activating the only sub-window makes this form the one that FormularioActivo returns.
        area->setActiveSubWindow(area->subWindowList().first());
        QCOMPARE(FormularioActivo(), f);
        // The export uses the active form's data, so the "ACTIVA" company name appears in the
        // returned XML.
        QVERIFY(GenerarXMLDades().contains("<nom>ACTIVA</nom>"));
    }

    // A program folder that cannot be written: the exception reaches the
    // caller.
    void guardarFalla()
    {
        // A nested folder that was never created, so saving xml_envio.xml cannot succeed and the
        // exception must not be caught inside the export.
        FijarCarpetaPrograma(dir_->filePath("no/such/folder"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GenerarXMLDades(*f_));
    }
};

QTEST_MAIN(TestExportacion)
#include "tst_ExportacionQTRVCoop.moc"
