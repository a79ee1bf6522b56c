// The questionnaire's field entry checks, driven with real focus changes on
// the shown window: what each exit check keeps, rewrites or refuses (with
// its message, the field emptied and the focus back in it), the project
// dates and their duration, the postal code with its town look-up, what the
// numeric fields let through from the keyboard, the help page on entering
// an empty field and the amounts unformatted for editing.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UFpobl.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// A message given by its code ("#2005") in the data functions, which run
// before the program folder with the message library exists.
QString T(const char* codigo)
{
    return QLatin1Char('#') + QString::fromLatin1(codigo);
}

// Resolves a message string the way the rows give it: a string starting with '#' is looked up
// through TextoDeError with "cat", and any other string is taken as literal text, so rows can mix
// codes and written-out messages.
QString Texto(const QString& mensaje)
{
    // Only a leading '#' marks a code; mid(1) drops it, so TextoDeError gets just the code, for
    // example "2005".
    if (mensaje.startsWith(QLatin1Char('#')))
        return TextoDeError(mensaje.mid(1), QStringLiteral("cat"));
    return mensaje;
}

// Applies Texto to each entry in order, so a whole expected list can be compared with
// prompter_.Textos() in one QCOMPARE.
QStringList Textos(const QStringList& mensajes)
{
    QStringList r;
    for (const QString& m : mensajes)
        r << Texto(m);
    return r;
}

// Builds a QString from UTF-8 source literals; used for expected texts and row values that carry
// accented letters.
QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

// One step of the user: a field and the text it holds when left.
struct TPaso {
    // Object name of the field, as looked up by Campo.
    QString campo;
    // Text set just before Tab; an empty string clears the field, as in the "final esborrat" row.
    QString texto;
};

} // namespace

// Registers the list types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(QList<TPaso>)
Q_DECLARE_METATYPE(QList<TEjecutorRegistro::Ayuda>)

class TestEntradaQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the
    // slot of the same name, and init and cleanup run around every row.
    void initTestCase();
    void init();
    void cleanup();
    void salida_data();
    void salida();
    void salidaPorClic();
    void fechasProyecto_data();
    void fechasProyecto();
    void codigoPostal_data();
    void codigoPostal();
    void camposOcultos_data();
    void camposOcultos();
    void diaYMes_data();
    void diaYMes();
    void confirmarEdicion();
    void ventanaMaximizada();
    void cambioDePagina();
    void teclas_data();
    void teclas();
    void teclasDeEdicion();
    void ayudaAlEntrar_data();
    void ayudaAlEntrar();
    void sinAyudaTrasRechazo();
    void desformatear_data();
    void desformatear();
    void paginasAyudaEnviadas();

private:
    // Looks the field up by object name through the form's Control template; Salir checks the
    // result with QVERIFY, since a name missing from the form gives a null pointer.
    TPBEditEx* Campo(const QString& nombre) const { return f_->Control<TPBEditEx>(nombre); }
    // The field takes the focus, gets the text and is left with Tab.
    void Salir(const QString& campo, const QString& texto);
    // The application-wide focus widget, so a test sees where the focus ended after the exit
    // checks and any message have run.
    QWidget* Foco() const { return QApplication::focusWidget(); }

    // Replaced in every init, which deletes the previous test's folder with its help pages.
    std::unique_ptr<QTemporaryDir> dir_;
    // Collects every message instead of showing a box; Reiniciar in init empties it, so each test
    // counts only its own messages.
    TFakePrompter prompter_;
    TPrincipalRegistro principal_;
    // Records the dialog classes run (clases) and the help pages opened (ayudas), and runs guion
    // on the dialogs it is given; a fresh one per test starts with both lists empty.
    std::unique_ptr<TEjecutorRegistro> ejecutor_;
    // The questionnaire under test; rebuilt per test so no field text, page or focus carries over.
    std::unique_ptr<TFQTRVCoop> f_;
};

void TestEntradaQTRVCoop::initTestCase()
{
    // Set once for the whole run; both objects are members that outlive every test.
    FijarPrompter(&prompter_);
    FijarPrincipalSolicitud(&principal_);
}

void TestEntradaQTRVCoop::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The help pages the tests may open are placed in the new program folder before the form is
    // built.
    PrepararCarpetaPrograma(dir_->path(), {"ajuda12", "ajuda15", "ajuda16", "ajuda19", "ajuda40"});
    prompter_.Reiniciar();
    ejecutor_ = std::make_unique<TEjecutorRegistro>();
    f_ = std::make_unique<TFQTRVCoop>();
    // Showing and activating the window is needed because the checks run on real focus changes;
    // keyboard and mouse events from QTest reach an inactive window without moving the focus.
    f_->show();
    QApplication::setActiveWindow(f_.get());
    QVERIFY(QTest::qWaitForWindowActive(f_.get(), 30000));
}

void TestEntradaQTRVCoop::cleanup()
{
    // The form is destroyed before the recorder, then LiberarFpobl runs after every test, whether
    // or not the postal code look-up was used.
    f_.reset();
    ejecutor_.reset();
    LiberarFpobl();
}

// Order matters: IrAControl first lets the entry handling run on the old text, then setText puts
// the new text in without any key filtering, and Tab runs the exit check. A failing QVERIFY here
// returns only from Salir, so the calling test then fails at its own comparisons.
void TestEntradaQTRVCoop::Salir(const QString& nombre, const QString& texto)
{
    TPBEditEx* campo = Campo(nombre);
    QVERIFY(campo);
    f_->IrAControl(campo);
    QVERIFY2(campo->hasFocus(), qPrintable(nombre));
    campo->setText(texto);
    QTest::keyClick(campo, Qt::Key_Tab);
}

// Each row gives a field, the text it holds when left, the text expected afterwards and the
// expected message, either a code through T or literal text through U.
void TestEntradaQTRVCoop::salida_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");    // the field's text afterwards
    QTest::addColumn<QString>("mensaje");  // empty: accepted

    // An accepted DNI comes back with its letter in upper case.
    QTest::newRow("dni") << "soldni" << "12345678z" << "12345678Z" << "";
    // Seven digits and a letter: the expectation is a leading zero added and the letter raised,
    // "1234567l" becoming "01234567L".
    QTest::newRow("dni curt") << "soldni" << "1234567l" << "01234567L" << "";
    QTest::newRow("nie") << "soldni" << "X1234567L" << "X1234567L" << "";
    QTest::newRow("dni lletra") << "soldni" << "12345678a" << "" << T("2005");
    // Dashes are dropped and the letter raised, "b-1234567-4" becoming "B12345674".
    QTest::newRow("nif separadors") << "solnif" << "b-1234567-4" << "B12345674" << "";
    QTest::newRow("nif control") << "solnif" << "B12345675" << "" << T("2004");
    QTest::newRow("correu") << "dadescorreo" << "info@empresa.cat" << "info@empresa.cat" << "";
    QTest::newRow("correu sense @") << "dadescorreo" << "info.empresa.cat" << "" << T("2009");
    QTest::newRow("correu doble") << "dadescorreo" << "a@b.cat@c.cat" << "" << U("No pot haver més d'un mail al camp mail");
    QTest::newRow("correu repr") << "dadescorreoreplegal" << "x@y" << "" << T("2009");
    QTest::newRow("correu tècnic") << "dadesEmailTecnic" << "tec@empresa.es" << "tec@empresa.es" << "";
    QTest::newRow("telèfon") << "dadestel" << "931234567" << "931234567" << "";
    QTest::newRow("telèfon curt") << "dadestel" << "93123456" << "" << T("2003");
    QTest::newRow("mòbil llarg") << "dadestelfmobil" << "6001234567" << "" << T("2003");
    QTest::newRow("exercici") << "dadesexertanc" << "2018" << "2018" << "";
    QTest::newRow("exercici fora") << "dadesexertanc" << "2016" << "" << U("L'any ha d'estar comprès entre 2017 i 2018.");
    QTest::newRow("exercici curt") << "dadesexertanc" << "17" << "" << T("2017");
    QTest::newRow("fundació") << "anyf" << "1999" << "1999" << "";
    QTest::newRow("fundació futura") << "anyf" << "2020" << "" << U("L'any no pot ser posterior a 2019.");
    // Five digits get the same message as a future year rather than a length message.
    QTest::newRow("fundació 5 xifres") << "anyf" << "19999" << "" << U("L'any no pot ser posterior a 2019.");
    // Amounts are shown with a point per thousand and two decimals after the comma, "1234,5"
    // becoming "1.234,50".
    QTest::newRow("facturació") << "dadesfac" << "1234,5" << "1.234,50" << "";
    QTest::newRow("facturació negativa") << "dadesfac" << "-5" << "" << T("2013");
    // A third decimal is cut to two in the expectation: "12,345" stays "12,34", not "12,35".
    QTest::newRow("actiu arrodonit") << "dadesact" << "12,345" << "12,34" << "";
    QTest::newRow("R+D lletres") << "dadesdespesard" << "abc" << "" << T("2013");
    QTest::newRow("internacional") << "dadesfactinter" << "1000000" << "1.000.000,00" << "";
    QTest::newRow("remuneracions") << "importremuneracio" << "25000,5" << "25.000,50" << "";
    // Spaces and a second comma make the text unreadable as an amount, so it is refused.
    QTest::newRow("remuneracions enganxades") << "importremuneracio" << "1 000,00,1" << "" << T("2013");
    QTest::newRow("remuneracions text") << "importremuneracio" << "molts" << "" << T("2013");
    QTest::newRow("plantilla") << "dadesplantilla" << "12" << "12,00" << "";
    QTest::newRow("plantilla zero") << "dadesplantilla" << "0" << "" << U("El camp plantilla ha de ser més gran que zero.");
    // A value that is above zero but shown as "0,00" is refused with the same message as zero.
    QTest::newRow("plantilla gairebé zero") << "dadesplantilla" << "0,001" << "" << U("El camp plantilla ha de ser més gran que zero.");
    QTest::newRow("plantilla negativa") << "dadesplantilla" << "-1" << "" << T("2024");
    // An empty field is accepted without any message and the focus moves on.
    QTest::newRow("buit") << "dadestel" << "" << "" << "";
}

// Left with Tab: an accepted value stays in its normal form and the focus
// goes on; a refused one is reported once, emptied, and keeps the focus.
void TestEntradaQTRVCoop::salida()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    Salir(campo, texto);
    QCOMPARE(Campo(campo)->text(), queda);
    // An empty message column means the value was accepted.
    if (mensaje.isEmpty()) {
        QVERIFY(prompter_.mensajes.isEmpty());
        QVERIFY(Foco() != Campo(campo));
    } else {
        // Exactly one message, so a refusal is not reported twice while the focus is taken back.
        QCOMPARE(prompter_.Textos(), QStringList{Texto(mensaje)});
        // Refusals are shown as information messages.
        QCOMPARE(prompter_.mensajes.first().tipo, TPrompter::Informacion);
        QCOMPARE(Foco(), Campo(campo));
    }
}

// A click on another field runs the check too; the field clicked does not
// keep the focus.
void TestEntradaQTRVCoop::salidaPorClic()
{
    TPBEditEx* tel = Campo("dadestel");
    TPBEditEx* municipi = Campo("dadesmunici");
    // The phone field takes the focus and gets a text too short to pass its check.
    f_->IrAControl(tel);
    tel->setText("123");
    // The page is laid out once shown.
    QCoreApplication::processEvents();
    // The town field sits in page two's scroll area; without ensureWidgetVisible the click could
    // land outside it.
    f_->ScrollDePagina("pagina2")->ensureWidgetVisible(municipi);
    QTest::mouseClick(municipi, Qt::LeftButton);
    // The refusal wins over the click: the focus is taken back into the phone field.
    QCOMPARE(Foco(), tel);
    QCOMPARE(tel->text(), QString());
    QCOMPARE(prompter_.Textos(), QStringList{Texto(T("2003"))});
    tel->setText("931234567");
    // Scrolled again before the second click, so the click lands on the town field wherever the
    // refusal left the view.
    f_->ScrollDePagina("pagina2")->ensureWidgetVisible(municipi);
    QTest::mouseClick(municipi, Qt::LeftButton);
    QCOMPARE(Foco(), municipi);
    // Still the one message from the first click; the valid phone number adds none.
    QCOMPARE(prompter_.mensajes.size(), 1);
}

void TestEntradaQTRVCoop::fechasProyecto_data()
{
    // Steps run in order, then the three date and duration fields, the messages of all steps and
    // the field expected to hold the focus are checked; an empty foco skips the focus check.
    QTest::addColumn<QList<TPaso>>("pasos");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("durada");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QString>("foco");

    const QString anyInici = U("La data d'inici ha de ser de l'any 2019");
    const QString ordre = U("La data d'acabament ha de ser posterior a la data d'inici.");
    // A start outside the required year is refused with a literal message and emptied.
    QTest::newRow("inici 2018") << QList<TPaso>{{"dginiral", "15/03/2018"}} << "" << "" << "" << QStringList{anyInici}
                                << "dginiral";
    QTest::newRow("final anterior") << QList<TPaso>{{"dginiral", "01/01/2019"}, {"dgfinral", "15/03/2018"}}
                                    << "01/01/2019" << "" << "" << QStringList{ordre} << "dgfinral";
    // A year and a half between start and end gives the duration "1,5".
    QTest::newRow("any i mig") << QList<TPaso>{{"dginiral", "01/01/2019"}, {"dgfinral", "16/06/2020"}} << "01/01/2019"
                               << "16/06/2020" << "1,5" << QStringList{} << "";
    // One day shorter gives "1,42", so the duration is not held to half years.
    QTest::newRow("un dia menys") << QList<TPaso>{{"dginiral", "01/01/2019"}, {"dgfinral", "15/06/2020"}} << "01/01/2019"
                                  << "15/06/2020" << "1,42" << QStringList{} << "";
    // Dashes and single digits are rewritten to the two-digit slash form.
    QTest::newRow("reescrita") << QList<TPaso>{{"dginiral", "1-2-2019"}} << "01/02/2019" << "" << "" << QStringList{} << "";
    // A day the month does not have is refused as unreadable.
    QTest::newRow("il·legible") << QList<TPaso>{{"dginiral", "31/02/2019"}} << "" << "" << "" << QStringList{T("2008")}
                                << "dginiral";
    // An end year earlier than the accepted range gets its own code, with no start date set.
    QTest::newRow("abans de 1900") << QList<TPaso>{{"dgfinral", "5/3/1850"}} << "" << "" << "" << QStringList{T("2007")}
                                   << "dgfinral";
    // Equal dates are accepted with a duration of "0".
    QTest::newRow("iguals") << QList<TPaso>{{"dginiral", "01/03/2019"}, {"dgfinral", "01/03/2019"}} << "01/03/2019"
                            << "01/03/2019" << "0" << QStringList{} << "";
    // A start moved past the end empties the end, not the start.
    QTest::newRow("inici posterior") << QList<TPaso>{{"dgfinral", "01/03/2019"}, {"dginiral", "02/03/2019"}}
                                     << "02/03/2019" << "" << "" << QStringList{ordre} << "dgfinral";
    // Clearing the end after a valid pair also empties the duration.
    QTest::newRow("final esborrat") << QList<TPaso>{{"dginiral", "01/01/2019"}, {"dgfinral", "16/06/2020"}, {"dgfinral", ""}}
                                    << "01/01/2019" << "" << "" << QStringList{} << "";
}

void TestEntradaQTRVCoop::fechasProyecto()
{
    QFETCH(QList<TPaso>, pasos);
    QFETCH(QString, inicio);
    QFETCH(QString, fin);
    QFETCH(QString, durada);
    QFETCH(QStringList, mensajes);
    QFETCH(QString, foco);
    // Each step leaves its field with Tab, so later steps run against what the earlier checks kept
    // or emptied.
    for (const TPaso& p : pasos)
        Salir(p.campo, p.texto);
    QCOMPARE(Campo("dginiral")->text(), inicio);
    QCOMPARE(Campo("dgfinral")->text(), fin);
    QCOMPARE(Campo("projdurada")->text(), durada);
    QCOMPARE(prompter_.Textos(), Textos(mensajes));
    if (!foco.isEmpty())
        QCOMPARE(Foco(), Campo(foco));
}

void TestEntradaQTRVCoop::codigoPostal_data()
{
    QTest::addColumn<QString>("cp");
    QTest::addColumn<int>("fila");          // chooser row accepted; 0 cancels; -1 no chooser expected
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("municipi");
    QTest::addColumn<QString>("comarca");
    QTest::addColumn<QString>("mensaje");

    // A code with one town fills town and county with no chooser, so clases stays empty.
    QTest::newRow("un municipi") << "08001" << -1 << "08001" << "Barcelona" << U("Barcelonès") << "";
    // No match: the code is kept, the message shown and both town fields emptied.
    QTest::newRow("cap") << "08999" << -1 << "08999" << "" << "" << U("No s'ha trobat cap codi amb aquesta numeració");
    // Several towns: the chooser opens and row 2 is accepted, filling both fields from it.
    QTest::newRow("diversos") << "17469" << 2 << "17469" << U("Fortià") << U("Alt Empordà") << "";
    // Cancelling the chooser leaves the town fields as they were.
    QTest::newRow("diversos cancel·lat") << "17469" << 0 << "17469" << "Abans" << "Abans" << "";
    // The province is checked before the length; a short code of a right
    // province gets the validator's message.
    QTest::newRow("província") << "09001" << -1 << "" << "Abans" << "Abans"
                               << U("El codi postal ha de començar per 08, 17, 25 o 43.");
    // A short code from an accepted province gets the validator's coded message and is emptied.
    QTest::newRow("curt") << "0800" << -1 << "" << "Abans" << "Abans" << T("2010");
    // An empty code runs no look-up and changes nothing.
    QTest::newRow("buit") << "" << -1 << "" << "Abans" << "Abans" << "";
}

void TestEntradaQTRVCoop::codigoPostal()
{
    QFETCH(QString, cp);
    QFETCH(int, fila);
    QFETCH(QString, queda);
    QFETCH(QString, municipi);
    QFETCH(QString, comarca);
    QFETCH(QString, mensaje);
    // Both town fields start as "Abans", so each row can tell whether the look-up wrote, emptied
    // or left them.
    Campo("dadesmunici")->setText("Abans");
    Campo("dadescomarca")->setText("Abans");
    // Plays the user in the chooser; the lambda captures fila by reference, so it reads the
    // current row's value.
    ejecutor_->guion = [&](QDialog& d) {
        auto& p = static_cast<TFpobl&>(d);
        // A row of 0 cancels; rows of -1 expect no chooser at all, so this branch should not run
        // for them.
        if (fila <= 0) {
            p.Cancelar();
        } else {
            // The row is selected in the grid's model before Aceptar, so the chooser takes its
            // values from that row.
            p.Grid()->Modelo().SetRow(fila);
            p.Aceptar();
        }
        return p.result();
    };
    Salir("dadescp", cp);
    QCOMPARE(Campo("dadescp")->text(), queda);
    QCOMPARE(Campo("dadesmunici")->text(), municipi);
    QCOMPARE(Campo("dadescomarca")->text(), comarca);
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{Texto(mensaje)});
    // The chooser is expected to have run only when fila is 0 or more.
    QCOMPARE(ejecutor_->clases, fila >= 0 ? QStringList{"TFpobl"} : QStringList{});
}

void TestEntradaQTRVCoop::camposOcultos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");

    QTest::newRow("import") << "solimport" << "1234,5" << "1.234,50" << "";
    // Eleven digits go past the limit named in the message.
    QTest::newRow("import no cap") << "solimport" << "99999999999" << ""
                                   << U("El valor introduït ha de ser menor o igual que 9.999.999.999,99.");
    // Exactly the limit is accepted and formatted.
    QTest::newRow("import al límit") << "solimport" << "9999999999,99" << "9.999.999.999,99" << "";
    QTest::newRow("import lletres") << "solimport" << "x" << "" << T("2013");
    QTest::newRow("percentatge") << "dadesporccapital" << "12,5" << "12,50" << "";
    QTest::newRow("percentatge alt") << "dadesporccapital" << "101" << "" << T("2011");
    // A point as the decimal separator is refused; only the comma is read as one.
    QTest::newRow("percentatge punt") << "dadesporccapital" << "5.5" << "" << T("2011");
    // The check is given this field and accepts zero, though in salida the same check refuses zero
    // in dadesplantilla, so its result depends on the field passed.
    QTest::newRow("exportació zero") << "dadesexporta" << "0" << "0,00" << "";
    QTest::newRow("fax") << "dadesfax" << "123" << "" << T("2016");
    QTest::newRow("dia") << "soldiaf" << "32" << "" << T("2020");
}

// The hidden fields no user reaches: their checks, called as on leaving.
void TestEntradaQTRVCoop::camposOcultos()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    // No focus is involved: the exit method is called directly with the field, so only the text
    // and the messages are checked.
    TPBEditEx* e = Campo(campo);
    e->setText(texto);
    if (campo == QLatin1String("solimport"))
        f_->solimportExit(e);
    else if (campo == QLatin1String("dadesporccapital"))
        f_->dadesporccapitalExit(e);
    else if (campo == QLatin1String("dadesexporta"))
        f_->dadesplantillaExit(e);
    else if (campo == QLatin1String("dadesfax"))
        f_->dadesfaxExit(e);
    else
        f_->soldiafExit(e);
    QCOMPARE(e->text(), queda);
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{Texto(mensaje)});
}

void TestEntradaQTRVCoop::diaYMes_data()
{
    QTest::addColumn<QString>("dia");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<bool>("diaPrimer"); // the day is left after the month was set
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("mensaje");

    // The month change checks against 2019, the day's exit against 2017.
    QTest::newRow("mes, 28") << "28" << "Febrer " << false << "28" << "";
    QTest::newRow("mes, 29") << "29" << "Febrer " << false << "" << T("1002");
    QTest::newRow("mes, 31 d'abril") << "31" << "Abril " << false << "" << T("1002");
    QTest::newRow("dia, 29") << "29" << "Febrer " << true << "" << T("1002");
    // Thirty is accepted when the month has thirty days.
    QTest::newRow("dia, 30 de març") << "30" << U("Març ") << true << "30" << "";
}

void TestEntradaQTRVCoop::diaYMes()
{
    QFETCH(QString, dia);
    QFETCH(QString, mes);
    QFETCH(bool, diaPrimer);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    TPBEditEx* d = Campo("soldiaf");
    // Day-first rows set the month, then call the day's exit check directly.
    if (diaPrimer) {
        Campo("solmesf")->setText(mes);
        d->setText(dia);
        f_->soldiafExit(d);
    } else {
        // The month's setText alone, with no focus change, brings the day check that the rows
        // expect.
        d->setText(dia);
        Campo("solmesf")->setText(mes);
    }
    QCOMPARE(d->text(), queda);
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{Texto(mensaje)});
}

// The commands commit the field being edited: a refused value keeps the
// focus in its field and the commit fails; an accepted one lets it pass.
void TestEntradaQTRVCoop::confirmarEdicion()
{
    TPBEditEx* tel = Campo("dadestel");
    f_->IrAControl(tel);
    tel->setText("123");
    // The commit runs the exit check of the focused field and fails on the refused value.
    QVERIFY(!f_->ConfirmarEdicion());
    QCOMPARE(Foco(), tel);
    QCOMPARE(tel->text(), QString());
    QCOMPARE(prompter_.Textos(), QStringList{Texto(T("2003"))});

    tel->setText("931234567");
    // With a valid value the commit succeeds and the focus moves to the page control.
    QVERIFY(f_->ConfirmarEdicion());
    QVERIFY(f_->ControlPaginas()->hasFocus());
    QCOMPARE(tel->text(), QString("931234567"));

    // A start moved past the end: the focus goes to the end date.
    Campo("dgfinral")->setText("01/03/2019");
    f_->IrAControl(Campo("dginiral"));
    Campo("dginiral")->setText("02/03/2019");
    // The start check empties the end date and sends the focus there, so the commit fails.
    QVERIFY(!f_->ConfirmarEdicion());
    QCOMPARE(Foco(), Campo("dgfinral"));
    QCOMPARE(Campo("dgfinral")->text(), QString());
}

// A refused value brings the focus back without restoring the maximized
// window the user works in.
void TestEntradaQTRVCoop::ventanaMaximizada()
{
    // The fixture window is removed so the only questionnaire is the one in the MDI area.
    f_.reset();
    QMainWindow principal;
    auto* area = new QMdiArea(&principal);
    principal.setCentralWidget(area);
    principal.resize(1000, 700);
    principal.show();
    QVERIFY(QTest::qWaitForWindowActive(&principal, 30000));
    auto* f = new TFQTRVCoop;
    QMdiSubWindow* sub = MostrarEnAreaMdi(area, f);
    // MostrarEnAreaMdi is expected to show the subwindow maximized.
    QVERIFY(sub->isMaximized());
    auto* tel = f->Control<TPBEditEx>("dadestel");
    // Page two is brought to the front first so the phone field is visible before setFocus.
    f->ControlPaginas()->setCurrentWidget(f->Pagina("pagina2"));
    tel->setFocus();
    QVERIFY(tel->hasFocus());
    // Taking the focus must not restore the maximized subwindow either.
    QVERIFY(sub->isMaximized());
    tel->setText("123");
    QTest::keyClick(tel, Qt::Key_Tab);
    QVERIFY(tel->hasFocus());
    QCOMPARE(prompter_.mensajes.size(), 1);
    QVERIFY(sub->isMaximized());
}

// Another page brought to the front: a refused value takes the user back
// to its field; a field that takes the focus with the new page shows no
// help page (the user did not enter it).
void TestEntradaQTRVCoop::cambioDePagina()
{
    QTabWidget* paginas = f_->ControlPaginas();
    QTabBar* barra = paginas->tabBar();
    // Clicks the centre of the page's tab; the events before it let the tab bar lay out, the
    // events after it let any queued focus handling run.
    auto pulsar = [&](const QString& pagina) {
        QCoreApplication::processEvents();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(paginas->indexOf(f_->Pagina(pagina))).center());
        QCoreApplication::processEvents();
    };
    f_->IrAControl(Campo("soldni"));
    pulsar("pagina2");
    QCOMPARE(paginas->currentWidget(), f_->Pagina("pagina2"));
    // Switching pages sends the focus to page two's address field.
    QCOMPARE(Foco(), Campo("dadesdirecc"));
    // A field that gets the focus through a page change shows no help page.
    QVERIFY(ejecutor_->ayudas.isEmpty());

    TPBEditEx* tel = Campo("dadestel");
    f_->IrAControl(tel);
    tel->setText("123");
    pulsar("pagina1");
    QCOMPARE(prompter_.Textos(), QStringList{Texto(T("2003"))});
    // The refused value cancels the switch: the page widget stays on page two.
    QCOMPARE(paginas->currentWidget(), f_->Pagina("pagina2"));
    // The tab bar's index is checked on its own, so the bar cannot show another tab than the page
    // widget.
    QCOMPARE(barra->currentIndex(), paginas->indexOf(f_->Pagina("pagina2")));
    QCOMPARE(Foco(), tel);
    QVERIFY(tel->isVisible());

    tel->setText("931234567");
    // With a valid value the switch goes through and no further message is shown.
    pulsar("pagina1");
    QCOMPARE(paginas->currentWidget(), f_->Pagina("pagina1"));
    QCOMPARE(prompter_.mensajes.size(), 1);
    QVERIFY(ejecutor_->ayudas.isEmpty());
}

void TestEntradaQTRVCoop::teclas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("queda");

    // A second comma typed is dropped.
    QTest::newRow("una coma") << "dadesfac" << "12,5,3" << "12,53";
    // Points typed into an amount are dropped.
    QTest::newRow("punts fora") << "importremuneracio" << "1.000,5" << "1000,5";
    QTest::newRow("plantilla") << "dadesplantilla" << "1a2,5" << "12,5";
    // Only digits reach the phone field.
    QTest::newRow("telèfon sense lletres") << "dadestel" << "9a3b-1 2" << "9312";
    QTest::newRow("cp sense coma") << "dadescp" << "08,001" << "08001";
    QTest::newRow("any") << "anyf" << "20 19" << "2019";
    QTest::newRow("mòbil") << "dadestelfmobil" << "+34600" << "34600";
    // A free-text field lowers the capital letter and keeps the comma, space and digit.
    QTest::newRow("text lliure") << "dadesact1" << "Abc, 1" << "abc, 1";
}

void TestEntradaQTRVCoop::teclas()
{
    QFETCH(QString, campo);
    QFETCH(QString, teclas);
    QFETCH(QString, queda);
    TPBEditEx* e = Campo(campo);
    f_->IrAControl(e);
    // keyClicks sends each character as a key event, so the field's key filtering applies, which
    // setText would bypass.
    QTest::keyClicks(e, teclas);
    QCOMPARE(e->text(), queda);
}

// Backspace, Delete and the arrows still edit; Tab still leaves; the Enter
// key types nothing.
void TestEntradaQTRVCoop::teclasDeEdicion()
{
    TPBEditEx* e = Campo("importremuneracio");
    f_->IrAControl(e);
    // Trace: "1234", Backspace gives "123", two Left moves put the cursor after the "1", Delete
    // removes the "2" leaving "13", and Return adds nothing.
    QTest::keyClicks(e, "1234");
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Left);
    QTest::keyClick(e, Qt::Key_Left);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(e->text(), QString("13"));
    QTest::keyClick(e, Qt::Key_Tab);
    QVERIFY(Foco() != e);
}

void TestEntradaQTRVCoop::ayudaAlEntrar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<TEjecutorRegistro::Ayuda>>("ayudas");

    using A = TEjecutorRegistro::Ayuda;
    // Entering the amount field empty opens help page "ajuda16" at the size the row gives.
    QTest::newRow("buit") << "dadesfac" << "" << QList<A>{{"ajuda16", QSize(328, 205)}};
    // A filled field opens no help page on entry.
    QTest::newRow("ple") << "dadesfac" << "12" << QList<A>{};
    QTest::newRow("correu") << "dadescorreo" << "" << QList<A>{{"ajuda15", QSize(450, 350)}};
    QTest::newRow("data final") << "dgfinral" << "" << QList<A>{{"ajuda19", QSize(350, 300)}};
    QTest::newRow("adreça") << "dadesdirecc" << "" << QList<A>{{"ajuda40", QSize(328, 205)}};
    // These three rows expect that entering the field opens no help page at all.
    QTest::newRow("sense pàgina") << "dadesreplegalnom" << "" << QList<A>{};
    QTest::newRow("sense número") << "dadesweb" << "" << QList<A>{};
    QTest::newRow("sense ajuda") << "dadestel" << "" << QList<A>{};
}

void TestEntradaQTRVCoop::ayudaAlEntrar()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QList<TEjecutorRegistro::Ayuda>, ayudas);
    TPBEditEx* e = Campo(campo);
    // The text is set before entering, so emptiness is judged at the moment of entry.
    e->setText(texto);
    f_->IrAControl(e);
    // Help openings are compared only after pending events have run.
    QCoreApplication::processEvents();
    QCOMPARE(ejecutor_->ayudas, ayudas);
    // Once per entry: the focus coming back from the help window is no new
    // entry.
    QCoreApplication::processEvents();
    // A second round of events must open nothing more.
    QCOMPARE(ejecutor_->ayudas.size(), ayudas.size());
}

// A refused value brings the focus back without the field's help page, and
// the field the user was heading for shows none either.
void TestEntradaQTRVCoop::sinAyudaTrasRechazo()
{
    TPBEditEx* inicio = Campo("dginiral");
    f_->IrAControl(inicio);
    QCoreApplication::processEvents();
    // Entering the empty start field opens one help page; the list is then cleared so only later
    // openings count.
    QCOMPARE(ejecutor_->ayudas.size(), 1);
    ejecutor_->ayudas.clear();
    inicio->setText("15/03/2018");
    // A start outside the required year is refused on Tab, which returns the focus to this field.
    QTest::keyClick(inicio, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(Foco(), inicio);
    QCOMPARE(prompter_.mensajes.size(), 1);
    QVERIFY(ejecutor_->ayudas.isEmpty());
}

void TestEntradaQTRVCoop::desformatear_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("despres"); // once left

    // Entering drops the point separators and, when the decimals are zero, the ",00" too.
    QTest::newRow("sense decimals") << "dadesfac" << "1.234,00" << "1234" << "1.234,00";
    // Decimals other than zero are kept, with only the separators dropped.
    QTest::newRow("amb decimals") << "dadesfac" << "1.234,50" << "1234,50" << "1.234,50";
    QTest::newRow("remuneracions") << "importremuneracio" << "1.000,00" << "1000" << "1.000,00";
    QTest::newRow("actiu") << "dadesact" << "2.000,10" << "2000,10" << "2.000,10";
    QTest::newRow("plantilla") << "dadesplantilla" << "25,00" << "25" << "25,00";
    // A free-text field is left untouched even when its text looks like an amount.
    QTest::newRow("adreça intacta") << "dadesdirecc" << "C. Major, 1.000,00" << "C. Major, 1.000,00" << "C. Major, 1.000,00";
}

// Entering an amount field takes its formatting away for editing; leaving
// it puts it back.
void TestEntradaQTRVCoop::desformatear()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(QString, despres);
    TPBEditEx* e = Campo(campo);
    e->setText(texto);
    f_->IrAControl(e);
    QCOMPARE(e->text(), queda);
    // The whole unformatted text is selected on entry, so typing replaces it.
    QCOMPARE(e->selectedText(), queda);
    QTest::keyClick(e, Qt::Key_Tab);
    // Leaving with Tab puts the formatting back.
    QCOMPARE(e->text(), despres);
}

// Every help page a user can reach from the questionnaire is shipped: the
// fields one can enter, the yes-boxes one can check and the help buttons
// one can press, on the pages that can be shown.
void TestEntradaQTRVCoop::paginasAyudaEnviadas()
{
    using namespace Catalogo;
    // The program folder is taken from the ZOVAN_APP_DIR environment variable, not from the
    // temporary folder init prepared.
    FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
    QStringList faltan;
    int vistas = 0;
    for (const TDefControl& c : Controles()) {
        const TDefPagina* p = BuscarPagina(c.Pagina);
        // Controls on pages that do not exist, pages never shown and hidden controls are skipped.
        if (!p || p->Visible == TVisibilidad::Nunca || c.Oculto)
            continue;
        QString fichero;
        // Edit and memo fields need a help number and must not be read-only; check boxes need only
        // the number; buttons name their file themselves.
        if ((c.Tipo == TTipoControl::Edit || c.Tipo == TTipoControl::Memo) && c.Ayuda && !c.SoloLectura)
            fichero = TFQTRVCoop::FicheroAyuda(c.Ayuda);
        else if (c.Tipo == TTipoControl::Casilla && c.Ayuda)
            fichero = TFQTRVCoop::FicheroAyuda(c.Ayuda);
        else if (c.Tipo == TTipoControl::Boton && !c.FicheroAyuda.isEmpty())
            fichero = c.FicheroAyuda.toString();
        if (fichero.isEmpty())
            continue;
        // Counts each control whose help page was looked for.
        ++vistas;
        if (!ExisteAyuda(fichero))
            faltan << c.Nombre.toString() + QLatin1Char(':') + fichero;
    }
    QCOMPARE(faltan, QStringList{});
    // At least twenty lookups are required, so an empty or unread catalogue cannot pass.
    QVERIFY(vistas >= 20);
}

QTEST_MAIN(TestEntradaQTRVCoop)
#include "tst_EntradaQTRVCoop.moc"
