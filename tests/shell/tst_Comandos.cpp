// The main window's commands: with no application window they do nothing
// and say nothing; with one they commit, validate, dock the error list, ask
// and report as described, open the notice before printing, print the error
// list, return to editing and open the help, web and about windows.

#include "FakePrompter.h"
#include "UArranque.h"
#include "UComandos.h"
#include "UConstantes.h"
#include "UDireccionesWeb.h"
#include "UFErrores.h"
#include "UFPrincipal.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts each request for the print notice, the help web page and the about window, and opens
// nothing. A test can read the counters after triggering an action.
class TVentanasFalsas : public TVentanasComandos {
public:
    int avisos = 0;
    int ayudas = 0;
    int quant = 0;
    // Runs inside AvisoImprimir, after the count goes up. imprimir sets it to add "aviso" to the
    // spy's call list, so the notice's place among the other calls can be checked.
    std::function<void()> alAvisar;
    void AvisoImprimir(QWidget*) override
    {
        ++avisos;
        if (alAvisar)
            alAvisar();
    }
    void AjudaWeb() override { ++ayudas; }
    void QuantA(QWidget*) override { ++quant; }
};

// Records the paths and URLs the commands ask to open, and reports success without opening
// anything.
class TShellFalso : public TShell {
public:
    QStringList urls, documentos;
    bool AbrirDocumento(const QString& ruta) override { documentos << ruta; return true; }
    bool AbrirUrl(const QString& url) override { urls << url; return true; }
};

// Records each printed path and reads that file as UTF-8 into contenido, so a test can check the
// HTML text that would be printed. contenido holds only the last readable file. ImprimirHtml
// returns true even when the file cannot be opened.
class TImpresionFalsa : public TServicioImpresion {
public:
    QStringList impresos;
    QString contenido;
    bool ImprimirHtml(const QString& ruta) override
    {
        impresos << ruta;
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            contenido = QString::fromUtf8(f.readAll());
        return true;
    }
};

// A questionnaire whose operations record what the commands ask of them.
class TCuestionarioEspia : public TFQTRVCoop {
public:
    // Value that ConfirmarEdicion returns. The rows that set it to false are named "campo
    // pendiente" and expect the command to stop right after ConfirmarEdicion.
    bool confirmar = true;
    QStringList errores;          // rows ValidarSolicitud adds
    QStringList llamadas;         // operations called, in order
    // Stores the error list's IdiomaErrores at the moment of validation. This shows which language
    // the command set before it called ValidarSolicitud: "cat" or "es".
    QString idiomaAlValidar;
    // Set inside GenerarPDF to whether the Borrador action was enabled during generation. The
    // borrador test expects false, meaning the action was disabled while the PDF was being made.
    bool borradorHabilitado = true;
    QAction* borrador = nullptr;

    bool ConfirmarEdicion() override
    {
        llamadas << "ConfirmarEdicion";
        return confirmar;
    }
    void ValidarSolicitud() override
    {
        llamadas << "ValidarSolicitud";
        // Adds each configured error to the main window's list, under this application's name and
        // tied to the "solemp" control. An empty errores list means the validation passes.
        TFErrores* l = PrincipalSolicitud().ListaErrores();
        idiomaAlValidar = l->IdiomaErrores;
        for (const QString& e : errores)
            l->AnadirError(NombreSolicitud(), e, Control("solemp"));
    }
    void GuardarSolicitud() override { llamadas << "GuardarSolicitud"; }
    void GenerarPDF(bool borradorPdf, TXMLKORVIS* documento) override
    {
        // The draft flag prints as 1 or 0, so a draft with no document is recorded as
        // "GenerarPDF(1,null)".
        llamadas << QString("GenerarPDF(%1,%2)").arg(borradorPdf).arg(documento ? "doc" : "null");
        // If borrador is null this records false, the same as a disabled action.
        borradorHabilitado = borrador && borrador->isEnabled();
    }
    void ImprimirSinCodigo() override { llamadas << "ImprimirSinCodigo"; }
    void BteditarClick() override { llamadas << "BteditarClick"; }
};

} // namespace

class TestComandos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sinVentana_data();
    void sinVentana();
    void guardar_data();
    void guardar();
    void borrador();
    void validar_data();
    void validar();
    void imprimir_data();
    void imprimir();
    void imprimirErrores_data();
    void imprimirErrores();
    void editar_data();
    void editar();
    void ayudaWebYQuant();
    void direccionesInstaladas();
    void ventanaActiva();
    void arranqueInstalaComandos();

private:
    // Builds a spy named "prova" with the given state and links it to the main window's Borrador
    // action. It adds the spy as an MDI subwindow and activates it, so the commands find it as the
    // active application.
    TCuestionarioEspia* AbrirEspia(const QString& estado = QString());
    // Triggers a main-window action by name. The name must be one the main window registers,
    // because the result of Accion is used directly.
    void Disparar(const QString& accion) { principal_->Accion(accion)->trigger(); }

    // A fresh temporary program folder for each test, set in init.
    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFakePrompter prompter_;
    TVentanasFalsas ventanas_;
    TShellFalso shell_;
    TImpresionFalsa impresion_;
};

// The fakes are installed once by address. init later resets them by assignment, so the stored
// pointers stay valid while every test starts with empty records.
void TestComandos::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarVentanasComandos(&ventanas_);
    FijarShell(&shell_);
    FijarServicioImpresion(&impresion_);
}

// Each test gets a new program folder with its applications folder and a new main window with the
// commands installed. The window is shown and the test waits up to 30 s for it to appear. Only
// then are the prompter and fakes cleared, so nothing done during setup counts toward a test's
// checks.
void TestComandos::init()
{
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    FijarCarpetaPrograma(dir_->path());
    QDir().mkpath(RutaSolicitudes());
    principal_.reset(new TFPrincipal);
    principal_->PrimeraActivacion = false;
    InstalarComandos(*principal_);
    principal_->show();
    QVERIFY(QTest::qWaitForWindowExposed(principal_.get(), 30000));
    prompter_.Reiniciar();
    // Assignment, not replacement: the fakes keep the addresses that initTestCase gave to the
    // Fijar calls.
    ventanas_ = TVentanasFalsas();
    shell_ = TShellFalso();
    impresion_ = TImpresionFalsa();
}

void TestComandos::cleanup()
{
    // The document windows go first, as on the program's exit.
    qDeleteAll(principal_->AreaMdi()->subWindowList());
    // Deleting the main window last matches the order described above.
    principal_.reset();
}

TCuestionarioEspia* TestComandos::AbrirEspia(const QString& estado)
{
    auto* f = new TCuestionarioEspia;
    f->SetNombreSolicitud("prova");
    f->EstadoSolicitud = estado;
    f->borrador = principal_->Accion("Borrador");
    QMdiSubWindow* s = principal_->AreaMdi()->addSubWindow(f);
    // Closing a subwindow deletes it. ventanaActiva relies on this so that the active application
    // moves to the remaining window.
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->show();
    principal_->AreaMdi()->setActiveSubWindow(s);
    return f;
}

// One row for each command that works on an application window. Help, web and about are tested in
// ayudaWebYQuant, since they need no application window.
void TestComandos::sinVentana_data()
{
    QTest::addColumn<QString>("accion");
    for (const char* a : {"Guardar", "Borrador", "Validar", "Imprimir", "Action1", "Editar", "Contenidos"})
        QTest::newRow(a) << QString(a);
}

// A shown error from another application is the state that must survive. With no document window,
// none of these commands may clear the list, ask, open a window, print, open a URL or leave
// Borrador disabled.
void TestComandos::sinVentana()
{
    QFETCH(QString, accion);
    principal_->ListaErrores()->AnadirError("altra", "antic", nullptr);
    Disparar(accion);
    QVERIFY(prompter_.mensajes.isEmpty());
    QCOMPARE(ventanas_.avisos + ventanas_.ayudas + ventanas_.quant, 0);
    QVERIFY(impresion_.impresos.isEmpty());
    QVERIFY(shell_.urls.isEmpty());
    QVERIFY(principal_->ListaErrores()->HayErrores());
    QVERIFY(principal_->Accion("Borrador")->isEnabled());
}

void TestComandos::guardar_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QStringList>("llamadas");
    // Saving runs only after ConfirmarEdicion returns true. When it returns false, the save is
    // skipped without a message.
    QTest::newRow("confirmada") << true << QStringList{"ConfirmarEdicion", "GuardarSolicitud"};
    QTest::newRow("campo pendiente") << false << QStringList{"ConfirmarEdicion"};
}

void TestComandos::guardar()
{
    QFETCH(bool, confirmar);
    QFETCH(QStringList, llamadas);
    TCuestionarioEspia* f = AbrirEspia();
    f->confirmar = confirmar;
    Disparar("Guardar");
    QCOMPARE(f->llamadas, llamadas);
    QVERIFY(prompter_.mensajes.isEmpty());
}

// The draft: no commit, no validation; the action is disabled meanwhile.
void TestComandos::borrador()
{
    // A submitted application with a failing commit still gets its draft. The call list then shows
    // GenerarPDF alone, with no commit or validation.
    TCuestionarioEspia* f = AbrirEspia("PresentadaM");
    f->confirmar = false;
    Disparar("Borrador");
    QCOMPARE(f->llamadas, QStringList{"GenerarPDF(1,null)"});
    QVERIFY(!f->borradorHabilitado);
    // Enabled again once the draft is done, even though GenerarPDF saw it disabled.
    QVERIFY(principal_->Accion("Borrador")->isEnabled());
    QVERIFY(prompter_.mensajes.isEmpty());
}

// respuesta 0 means no answer is queued. For "PresentadaM" rows the command first asks whether to
// print. "No" runs nothing. "Sí" validates, then shows one notice and prints only if validation
// added no error.
void TestComandos::validar_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<bool>("catalan");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("listaVisible");
    QTest::addColumn<int>("avisos");

    const QString ok = QString::fromUtf8("Les dades han estat validades amb èxit.");
    const QString pregunta = QString::fromUtf8("La sol·licitud ja ha estat validada amb èxit, desitja imprimir-la?");
    const QStringList validar{"ConfirmarEdicion", "ValidarSolicitud"};
    // A passing validation shows the success message and hides the list that was shown before it.
    QTest::newRow("sin errores") << "" << true << QStringList{} << true << 0 << validar << QStringList{ok} << false << 0;
    QTest::newRow("con errores") << "" << true << QStringList{"falta"} << true << 0 << validar << QStringList{}
                                 << true << 0;
    QTest::newRow("castellano") << "" << true << QStringList{"falta"} << false << 0 << validar << QStringList{}
                                << true << 0;
    // A failing commit stops the command before validation: no message, and the old list stays as
    // it was.
    QTest::newRow("campo pendiente") << "" << false << QStringList{"falta"} << true << 0
                                     << QStringList{"ConfirmarEdicion"} << QStringList{} << false << 0;
    QTest::newRow("presentada, no") << "PresentadaM" << true << QStringList{} << true << int(TPrompter::No)
                                    << QStringList{} << QStringList{pregunta} << false << 0;
    QTest::newRow("presentada, si") << "PresentadaM" << true << QStringList{} << true << int(TPrompter::Si)
                                    << (validar + QStringList{"ImprimirSinCodigo"}) << QStringList{pregunta} << true
                                    << 1;
    QTest::newRow("presentada, si, con errores")
        << "PresentadaM" << true << QStringList{"falta"} << true << int(TPrompter::Si) << validar
        << QStringList{pregunta} << true << 0;
}

void TestComandos::validar()
{
    QFETCH(QString, estado);
    QFETCH(bool, confirmar);
    QFETCH(QStringList, errores);
    QFETCH(bool, catalan);
    QFETCH(int, respuesta);
    QFETCH(QStringList, llamadas);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, listaVisible);
    QFETCH(int, avisos);
    TCuestionarioEspia* f = AbrirEspia(estado);
    f->confirmar = confirmar;
    f->errores = errores;
    principal_->IdiomaCatalan = catalan;
    // Rows with no expected question queue nothing, so an unexpected question gets no scripted
    // answer.
    if (respuesta)
        prompter_.respuestas << TPrompter::Boton(respuesta);
    TFErrores* lista = principal_->ListaErrores();
    // A list shown by an earlier validation.
    lista->AnadirError("prova", "antic", nullptr);
    // The list starts shown with an "antic" row. This makes it clear whether the command cleared,
    // kept, hid or showed it.
    principal_->MostrarListaErrores();
    QVERIFY(lista->DockableVisible());
    // Derived from the expected calls. For example, the "campo pendiente" and "presentada, no"
    // rows expect no ValidarSolicitud, so they check that the list is untouched.
    const bool validada = llamadas.contains("ValidarSolicitud");

    Disparar("Validar");

    QCOMPARE(f->llamadas, llamadas);
    QCOMPARE(prompter_.Textos(), mensajes);
    QCOMPARE(ventanas_.avisos, avisos);
    if (validada) {
        // IdiomaCatalan true gives "cat" and false gives "es". The "castellano" row covers the
        // "es" case.
        QCOMPARE(f->idiomaAlValidar, catalan ? QString("cat") : QString("es"));
        QCOMPARE(lista->HayErrores(), !errores.isEmpty());
        QCOMPARE(lista->DockableVisible(), listaVisible);
        if (!errores.isEmpty())
            QVERIFY(lista->grid()->Cells(0, 0).contains("falta"));
    } else {
        // Nothing touched the list.
        QVERIFY(lista->grid()->Cells(0, 0).contains("antic"));
        QVERIFY(lista->DockableVisible());
    }
    // The success text must come as an information message, not as a question or a warning.
    if (!mensajes.isEmpty() && mensajes.first().startsWith("Les dades"))
        QCOMPARE(prompter_.mensajes.first().tipo, TPrompter::Informacion);
}

// listaAntes sets whether the list is shown before the command and listaDespues is its expected
// visibility after. avisos is 1 only for rows that reach printing.
void TestComandos::imprimir_data()
{
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<bool>("listaAntes");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<bool>("listaDespues");
    QTest::addColumn<int>("avisos");
    const QStringList validar{"ConfirmarEdicion", "ValidarSolicitud"};
    QTest::newRow("sin errores, lista oculta") << true << QStringList{} << false
                                               << (validar + QStringList{"ImprimirSinCodigo"}) << false << 1;
    QTest::newRow("sin errores, lista visible") << true << QStringList{} << true
                                                << (validar + QStringList{"ImprimirSinCodigo"}) << true << 1;
    // Validation errors dock the list with its two rows, and nothing is printed.
    QTest::newRow("con errores") << true << QStringList{"falta", "altra"} << false << validar << true << 0;
    QTest::newRow("campo pendiente") << false << QStringList{} << false << QStringList{"ConfirmarEdicion"} << false
                                     << 0;
}

// "Validar i generar annex sol·licitud": the notice, then the print, only
// after a validation without errors; a list shown before stays as visible
// as it was, emptied.
void TestComandos::imprimir()
{
    QFETCH(bool, confirmar);
    QFETCH(QStringList, errores);
    QFETCH(bool, listaAntes);
    QFETCH(QStringList, llamadas);
    QFETCH(bool, listaDespues);
    QFETCH(int, avisos);
    TCuestionarioEspia* f = AbrirEspia("PresentadaM");
    f->confirmar = confirmar;
    f->errores = errores;
    TFErrores* lista = principal_->ListaErrores();
    if (listaAntes) {
        lista->AnadirError("prova", "antic", nullptr);
        principal_->MostrarListaErrores();
    }
    // The print comes after the notice has closed.
    ventanas_.alAvisar = [f] { f->llamadas << "aviso"; };
    Disparar("Imprimir");
    // The notice must come right before the print. For example, {ConfirmarEdicion,
    // ValidarSolicitud, ImprimirSinCodigo} becomes {ConfirmarEdicion, ValidarSolicitud, aviso,
    // ImprimirSinCodigo}.
    QStringList esperadas = llamadas;
    if (avisos)
        esperadas.insert(esperadas.indexOf("ImprimirSinCodigo"), "aviso");
    QCOMPARE(f->llamadas, esperadas);
    QCOMPARE(ventanas_.avisos, avisos);
    QCOMPARE(lista->DockableVisible(), listaDespues);
    if (!errores.isEmpty())
        QCOMPARE(lista->grid()->Modelo().RowCount(), errores.size());
    QVERIFY(prompter_.mensajes.isEmpty());
}

// "entregada": a submitted application gets a message and no calls or print. With the list hidden,
// the command commits and validates, then prints only on errors. With the list shown, it commits
// and prints the shown rows, even when the commit fails; the validation's "nova" row is never
// used.
void TestComandos::imprimirErrores_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("confirmar");
    QTest::addColumn<bool>("listaVisible");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<QStringList>("llamadas");
    QTest::addColumn<bool>("imprime");
    QTest::addColumn<QString>("mensaje");
    const QString ok = QString::fromUtf8("Les dades han estat validades amb èxit.");
    const QStringList validar{"ConfirmarEdicion", "ValidarSolicitud"};
    QTest::newRow("entregada") << "PresentadaM" << true << false << QStringList{"falta"} << QStringList{} << false
                               << QString::fromUtf8("La sol·licitud ja ha estat entregada i validada.");
    QTest::newRow("oculta, con errores") << "" << true << false << QStringList{"falta"} << validar << true << "";
    QTest::newRow("oculta, sin errores") << "" << true << false << QStringList{} << validar << false << ok;
    QTest::newRow("oculta, campo pendiente") << "" << false << false << QStringList{"falta"}
                                             << QStringList{"ConfirmarEdicion"} << false << "";
    QTest::newRow("visible") << "" << true << true << QStringList{"nova"} << QStringList{"ConfirmarEdicion"} << true
                             << "";
    QTest::newRow("visible, campo pendiente") << "" << false << true << QStringList{"nova"}
                                              << QStringList{"ConfirmarEdicion"} << true << "";
}

// "Imprimir Errors": prints the rows the list shows; with the list hidden it
// validates first, always with Catalan rows, and prints only when there are
// errors.
void TestComandos::imprimirErrores()
{
    QFETCH(QString, estado);
    QFETCH(bool, confirmar);
    QFETCH(bool, listaVisible);
    QFETCH(QStringList, errores);
    QFETCH(QStringList, llamadas);
    QFETCH(bool, imprime);
    QFETCH(QString, mensaje);
    TCuestionarioEspia* f = AbrirEspia(estado);
    f->confirmar = confirmar;
    f->errores = errores;
    // Spanish is set here so that "cat" at validation shows the command switches to Catalan
    // itself.
    principal_->IdiomaCatalan = false;
    TFErrores* lista = principal_->ListaErrores();
    // Starts from an empty list, so only the rows this test adds can be printed.
    lista->LimpiarErrores();
    if (listaVisible) {
        lista->AnadirError("prova", "mostrada", nullptr);
        principal_->MostrarListaErrores();
    }
    Disparar("Action1");
    QCOMPARE(f->llamadas, llamadas);
    if (llamadas.contains("ValidarSolicitud"))
        QCOMPARE(f->idiomaAlValidar, QString("cat"));
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
    QCOMPARE(impresion_.impresos.size(), imprime ? 1 : 0);
    if (imprime)
        QVERIFY(impresion_.contenido.contains(listaVisible ? "mostrada" : "falta"));
    // This command never shows the list itself.
    QCOMPARE(lista->DockableVisible(), listaVisible);
}

void TestComandos::editar_data()
{
    QTest::addColumn<bool>("conCodigo");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QStringList>("llamadas");
    // Only a "Sí" answer on an application that shows a code returns to editing.
    QTest::newRow("si") << true << int(TPrompter::Si) << QStringList{"BteditarClick"};
    QTest::newRow("no") << true << int(TPrompter::No) << QStringList{};
    QTest::newRow("sense codi") << false << int(TPrompter::Si) << QStringList{};
}

// Only an application that shows its code returns to editing; on one
// without, the command, even forced on, asks nothing and does nothing.
void TestComandos::editar()
{
    QFETCH(bool, conCodigo);
    QFETCH(int, respuesta);
    QFETCH(QStringList, llamadas);
    TCuestionarioEspia* f = AbrirEspia("PresentadaM");
    // The Editar action's enabled state follows whether the application shows a code, as checked
    // on the next line.
    if (conCodigo)
        f->MostrarCodigoManual("123");
    QCOMPARE(principal_->Accion("Editar")->isEnabled(), conCodigo);
    prompter_.respuestas << TPrompter::Boton(respuesta);
    // Forced on, so the "sense codi" row shows the command itself refuses, not just a disabled
    // action.
    principal_->Accion("Editar")->setEnabled(true);
    Disparar("Editar");
    QCOMPARE(f->llamadas, llamadas);
    if (!conCodigo) {
        QVERIFY(prompter_.mensajes.isEmpty());
        return;
    }
    QCOMPARE(prompter_.mensajes.size(), 1);
    // The question offers exactly Sí and No.
    QCOMPARE(prompter_.mensajes[0].botones, TPrompter::Botones(TPrompter::Si) | TPrompter::No);
    QCOMPARE(prompter_.mensajes[0].texto,
             QString::fromUtf8("Modificar les dades implica que perdrà el codi de control del peu de pàgina, i haurà "
                               "de tornar a Validar i generar l'annex específic un cop fets els canvis oportuns. "
                               "Desitja modificar les dades?"));
}

// The help, web and about commands need no application window.
void TestComandos::ayudaWebYQuant()
{
    Disparar("Funcajuda");
    QCOMPARE(ventanas_.ayudas, 1);
    Disparar("Acercade");
    QCOMPARE(ventanas_.quant, 1);
    QVERIFY(prompter_.mensajes.isEmpty());

    // The web site is a setting of the installation, in registre.ini.
    QFile registro(dir_->filePath("registre.ini"));
    QVERIFY(registro.open(QIODevice::WriteOnly));
    // Writes only the WebAgencia setting, under the section the program reads.
    registro.write("[\\SOFTWARE\\KALDE\\ZOVAN2019]\nWebAgencia = https://web.prova.example/kalde/\n");
    registro.close();
    Disparar("Web");
    QCOMPARE(shell_.urls, QStringList{"https://web.prova.example/kalde/"});
    QVERIFY(prompter_.mensajes.isEmpty());

    // Without the setting the user is told where it belongs; nothing opens.
    QVERIFY(registro.remove());
    Disparar("Web");
    QCOMPARE(shell_.urls.size(), 1);
    QCOMPARE(prompter_.mensajes.size(), 1);
    QVERIFY(prompter_.mensajes[0].texto.contains("WebAgencia"));
    QVERIFY(prompter_.mensajes[0].texto.contains(dir_->filePath("registre.ini")));
}

// The shipped registry file gives the three addresses, read through the
// program's one reader of them.
void TestComandos::direccionesInstaladas()
{
    // The installed registry file is read from the folder in ZOVAN_APP_DIR. The temporary folder
    // is restored before any check, because a failing QVERIFY returns at once and would leave the
    // program folder pointing at the installation.
    FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
    const QStringList direcciones = {DireccionWebAgencia(), DireccionWebPrograma(), DireccionTramitacion()};
    FijarCarpetaPrograma(dir_->path());
    for (const QString& d : direcciones)
        QVERIFY2(QUrl(d, QUrl::StrictMode).isValid() && d.startsWith("https://"), qPrintable(d));
    // Three distinct addresses: no two settings give the same URL.
    QCOMPARE(QSet<QString>(direcciones.begin(), direcciones.end()).size(), 3);
}

// The commands act on the active window among several.
void TestComandos::ventanaActiva()
{
    // b, opened last, starts as the active window. a is activated explicitly so the command must
    // follow the MDI area's active window.
    TCuestionarioEspia* a = AbrirEspia();
    TCuestionarioEspia* b = AbrirEspia();
    principal_->AreaMdi()->setActiveSubWindow(a->SubVentana());
    Disparar("Guardar");
    QCOMPARE(a->llamadas.count("GuardarSolicitud"), 1);
    QVERIFY(b->llamadas.isEmpty());
    QCOMPARE(SolicitudActiva(*principal_), a);
    a->SubVentana()->close();
    // a is deleted on close, so SolicitudActiva falls back to b.
    QCOMPARE(SolicitudActiva(*principal_), b);
}

// Start-up installs the commands with the manager.
void TestComandos::arranqueInstalaComandos()
{
    // The installed folder is used so that DireccionWebAgencia finds a real address. That address
    // is read before the temporary folder is restored.
    FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
    TFPrincipal p;
    p.PrimeraActivacion = false;
    InstalarGestorSolicitudes(p);
    // Reaching the fake shell proves the start-up path installed the commands on this separate
    // main window.
    p.Accion("Web")->trigger();
    const QString web = DireccionWebAgencia();
    FijarCarpetaPrograma(dir_->path());
    QVERIFY(web.startsWith("https://"));
    QCOMPARE(shell_.urls, QStringList{web});
}

// The test class is declared in this file, so its meta-object code comes from the moc file
// included below.
QTEST_MAIN(TestComandos)
#include "tst_Comandos.moc"
