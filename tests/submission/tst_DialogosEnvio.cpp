// The dialogs of the on-line road: the confirmation before asking for the
// code (texts, Enter, Esc, the buttons), the confirmation before printing
// without the code, and the failed request's window: its text, its buttons,
// printing without the code from a fixed clock (data file checked by the
// independent reader), printing twice, a cancelled and a failed print.

#include "EntornoEnvio.h"
#include "UConUsuario.h"
#include "UEnvioDatos.h"
#include "UEnvioQTRVCoop.h"
#include "UEstadosQTRVCoop.h"
#include "UFsensecodi.h"
#include "UPresentar.h"
#include "document/GuionModal.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextBrowser>
#include <QToolBar>

using namespace Envio;

namespace {

// The local code of 5/11/2019 10:30 (see the local-code tests).
const QString CodigoMedioDia = QStringLiteral("437500000087501");

// Returns the button the toolbar made for the action, so a click goes through that widget as a
// user's would; QToolBar::widgetForAction gives null for an action that is not in that toolbar.
QWidget* BotonDe(QToolBar* barra, QAction* accion)
{
    return barra->widgetForAction(accion);
}

} // namespace

// Each test gets a fresh folder, request and questionnaire from init; the fakes installed once in
// initTestCase stand in for messages, the main window, the clock and modal runs.
class tst_DialogosEnvio : public QObject {
    Q_OBJECT
private:
    // Replaced in init, so each test starts from an empty folder; resetting deletes the previous
    // test's folder.
    QScopedPointer<QTemporaryDir> dir_;
    // Collects the messages the code would show, so tests can check which errors appeared and that
    // no others did.
    TFakePrompter prompter_;
    TPrincipalFalso principal_;
    // The clock the local code is computed from; init sets the same moment each time, which gives
    // CodigoMedioDia.
    TRelojFijo reloj_;
    // Runs each modal dialog by taking the next script from guiones, in order, and records the
    // class, title and help page of every run for the tests to read back.
    TGuionModal guion_;
    // Built in init after the request file exists, and destroyed in cleanup before the next init
    // replaces its folder.
    std::unique_ptr<TCuestionario> f_;

private slots:
    // The fakes are installed once, before any dialog runs; a test's own state is reset in init.
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        FijarPrincipalSolicitud(&principal_);
        FijarReloj(&reloj_);
        FijarEjecutorModal(&guion_);
    }
    void cleanupTestCase()
    {
        // FijarDialogoErrorCodigo({}) removes any error window a test left installed, so later
        // code finds none.
        FijarEjecutorModal(nullptr);
        FijarReloj(nullptr);
        FijarDialogoErrorCodigo({});
    }
    // Scripts, records and messages from the previous test are cleared here, so a script left
    // unused cannot drive the next test's dialogs.
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        PrepararCarpeta(dir_->path());
        // The help page is copied in each time, because tornarYAjuda deletes it to test the case
        // where it is missing.
        QVERIFY(QFile::copy(App() + "/Ajuda/ajuda_sensecodi.html", dir_->filePath("Ajuda/ajuda_sensecodi.html")));
        prompter_.Reiniciar();
        principal_ = TPrincipalFalso();
        reloj_.momento = QDateTime(QDate(2019, 11, 5), QTime(10, 30));
        guion_ = TGuionModal();
        EscribirSolicitud("Acme", CamposAcme());
        // The request must already be written, or AbrirSolicitud would find no "Acme" to open.
        f_ = std::make_unique<TCuestionario>();
        QVERIFY(f_->AbrirSolicitud("Acme"));
    }
    void cleanup() { f_.reset(); }

    void confirmacionTextos()
    {
        TFConfirmacion c;
        QCOMPARE(c.windowTitle(), QString::fromUtf8("Confirmació d'obtenció del codi KALDE."));
        // Empty strings are the blank lines between paragraphs.
        QCOMPARE(c.Parrafos(),
                 QStringList({"", QString::fromUtf8("Cal que s'asseguri de que les informacions i dades emplenades són "
                                                    "correctes."),
                              "",
                              QString::fromUtf8("Si desitja connectar-se i obtenir l'identificador premi \"Acceptar\". "
                                                "En el cas que en aquest moment no desitgi obtenir el codi, premi "
                                                "\"Cancel·lar\". "),
                              "",
                              QString::fromUtf8("Una vegada que hagi obtingut el codi KALDE el formulari quedarà "
                                                "bloquejat. Si desitja fer alguna modificació, caldrà prémer el botó "
                                                "\"Editar\" i s'esborrarà el codi assignat. Un cop fets els canvis "
                                                "oportuns premi el botó \"Obtenir codi KALDE\"")}));
        QCOMPARE(c.Aceptar->text(), QString("Acceptar"));
        QCOMPARE(c.Cancelar->text(), QString::fromUtf8("Cancel·lar"));
        QVERIFY(!c.Aceptado);
        // Justified paragraphs; a fixed window that shows the whole text.
        QCOMPARE(c.ayuda->document()->lastBlock().blockFormat().alignment(), Qt::AlignJustify);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(c.minimumSize(), c.maximumSize());
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c, 30000));
        QVERIFY(!c.ayuda->verticalScrollBar()->isVisible());
        // ... and no more than its text.
        QVERIFY(c.ayuda->viewport()->height() - c.ayuda->document()->size().height() < 40);
    }

    // Enter in the pane accepts; Esc and "Cancel·lar" do not.
    void confirmacionRespuesta_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Intro") << "return" << true;
        QTest::newRow("Acceptar") << "aceptar" << true;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("Cancel·lar") << "cancelar" << false;
        QTest::newRow("cerrar") << "cerrar" << false;
    }
    // The script runs while c is shown as a modal; "cerrar" matches no branch, so that row checks
    // that a dialog ending without any choice counts as not accepted.
    void confirmacionRespuesta()
    {
        QFETCH(QString, como);
        QFETCH(bool, aceptado);
        TFConfirmacion c;
        // Captures c and como by reference; c outlives the script because EjecutarModal returns
        // before the test does.
        guion_.guiones << [&](QDialog&) {
            if (como == "enter")
                QTest::keyClick(c.ayuda, Qt::Key_Enter);
            else if (como == "return")
                QTest::keyClick(c.ayuda, Qt::Key_Return);
            else if (como == "esc")
                QTest::keyClick(c.ayuda, Qt::Key_Escape);
            else if (como == "aceptar")
                QTest::mouseClick(BotonDe(c.BarraAceptar, c.Aceptar), Qt::LeftButton);
            else if (como == "cancelar")
                QTest::mouseClick(BotonDe(c.BarraCancelar, c.Cancelar), Qt::LeftButton);
        };
        EjecutarModal(c);
        QCOMPARE(c.Aceptado, aceptado);
        QVERIFY(!c.isVisible());
    }

    void sensecodi_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("resultado");
        QTest::newRow("Acceptar") << "aceptar" << int(QDialog::Accepted);
        QTest::newRow("Cancel·lar") << "cancelar" << int(QDialog::Rejected);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
    }
    void sensecodi()
    {
        QFETCH(QString, como);
        QFETCH(int, resultado);
        TFsensecodi s;
        QCOMPARE(s.windowTitle(), QString::fromUtf8("Informació"));
        // No close box: the dialog can be left only by its buttons or by Esc.
        QVERIFY(!(s.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(s.Image1->size(), QSize(40, 41));
        QCOMPARE(s.mensaje->toPlainText(), TFsensecodi::LineasMensaje().join('\n'));
        QVERIFY(s.mensaje->isReadOnly());
        QVERIFY(!s.mensaje->Obligado);
        QCOMPARE(s.Btaceptar->text(), QString("Acceptar"));
        QCOMPARE(s.BtCancelar->text(), QString::fromUtf8("Cancel·lar"));
        // The line check runs inside the script because text layout is computed only once the
        // dialog is shown at its real size.
        guion_.guiones << [&](QDialog& d) {
            // Each line of the message on one line of the window.
            for (QTextBlock b = s.mensaje->document()->begin(); b.isValid(); b = b.next())
                QCOMPARE(b.layout()->lineCount(), 1);
            if (como == "aceptar")
                QTest::mouseClick(s.Btaceptar, Qt::LeftButton);
            else if (como == "cancelar")
                QTest::mouseClick(s.BtCancelar, Qt::LeftButton);
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        };
        // EjecutarModal returns the dialog's result code, compared with QDialog::Accepted or
        // Rejected.
        QCOMPARE(EjecutarModal(s), resultado);
    }

    // The pane: the error (or "Error de connexió" for none) among the
    // instructions, in bold headings.
    void presentarTexto_data()
    {
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("vacio") << "" << QString::fromUtf8("Error de connexió");
        QTest::newRow("error") << "Error intern al servidor (500)" << "Error intern al servidor (500)";
    }
    void presentarTexto()
    {
        QFETCH(QString, mensaje);
        QFETCH(QString, mostrado);
        // Paragraph 2 holds the error; an empty message is shown as "Error de connexió".
        TFPresentar p(f_.get());
        p.PonerMensaje(mensaje);
        QCOMPARE(p.windowTitle(), QString::fromUtf8("Avís: Error a l'obtenir el codi "));
        QCOMPARE(p.BitBtn1->text(), QString::fromUtf8("&Imprimir sol·licitud sense codi"));
        QCOMPARE(p.BitBtn2->text(), QString("&Torna al formulari"));
        QCOMPARE(p.BitBtn3->text(), QString("&Ajuda"));
        p.show();
        QCOMPARE(p.Parrafos(),
                 QStringList({QString::fromUtf8("Ha passat el següent error a l'hora d'obtenir el codi:"), "", mostrado,
                              "",
                              QString::fromUtf8("Si vostè es connecta a internet mitjançant un servidor Proxy cal que "
                                                "torni al formulari, marqui la casella \"Conf.internet\" i indiqui els "
                                                "valors de connexió."),
                              "",
                              QString::fromUtf8("Si vostè decideix intentar-ho més tard, cal que premi el botó "
                                                "\"Tornar al formulari\"."),
                              "",
                              QString::fromUtf8("Si de totes maneres vostè desitja imprimir la sol·licitud, premi "
                                                "\"Imprimir sol·licitud sense codi\".")}));
        // MensajePresentar gives back the text actually shown, after the empty case has been
        // replaced.
        QCOMPARE(MensajePresentar(), mostrado);
        QTextCursor c(p.ayuda->document()->findBlockByNumber(2));
        // QTextCursor::charFormat reads the character before the cursor, so the cursor moves one
        // step into block 2 to read its first character.
        c.movePosition(QTextCursor::NextCharacter);
        QVERIFY(c.charFormat().font().bold());
        // Shown again, the pane is rebuilt, not appended to.
        p.hide();
        p.show();
        QCOMPARE(p.Parrafos().size(), 9);
        QVERIFY(QTest::qWaitForWindowExposed(&p, 30000));
        QVERIFY(!p.ayuda->verticalScrollBar()->isVisible());
    }

    // The questionnaire's operation shows the window with the last error,
    // once a window is installed; none before.
    void mostrarErrorCodigo()
    {
        // With no window installed the operation shows nothing, so the modal runner records no
        // class.
        FijarDialogoErrorCodigo({});
        f_->MostrarErrorCodigo();
        QVERIFY(guion_.clases.isEmpty());

        FijarDialogoErrorCodigo([](TFQTRVCoop& f) { MostrarErrorEnvio(f); });
        QStringList parrafos;
        guion_.guiones << [&](QDialog& d) { parrafos = qobject_cast<TFPresentar*>(&d)->Parrafos(); };
        f_->MostrarErrorCodigo();
        QCOMPARE(guion_.clases, QStringList{"TFPresentar"});
        QCOMPARE(guion_.titulos, QStringList{QString::fromUtf8("Avís: Error a l'obtenir el codi ")});
        const QString ultimo = ObtenerUltimoError();
        // The expected text follows the last error recorded globally; when that is empty it falls
        // back to the same text as the "vacio" row of presentarTexto.
        QCOMPARE(parrafos.value(2), ultimo.isEmpty() ? QString::fromUtf8("Error de connexió") : ultimo);
        FijarDialogoErrorCodigo({});
    }

    // "Torna al formulari" closes; "Ajuda" shows its page.
    void tornarYAjuda()
    {
        // The data file's bytes are kept, to show that neither help nor returning writes it.
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        TFPresentar p(f_.get());
        bool abierta = true;
        guion_.guiones << [&](QDialog&) {
            // Ajuda must leave the window open; only Torna al formulari closes it.
            QTest::mouseClick(p.BitBtn3, Qt::LeftButton);
            QVERIFY(p.isVisible());
            QTest::mouseClick(p.BitBtn2, Qt::LeftButton);
            abierta = p.isVisible();
        };
        EjecutarModal(p);
        QVERIFY(!abierta);
        QCOMPARE(guion_.ayudas, QStringList{"Ajuda"});
        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        QVERIFY(prompter_.mensajes.isEmpty());

        // Without the page, nothing.
        QVERIFY(QFile::remove(UnirRuta(CarpetaPrograma(), "Ajuda/ajuda_sensecodi.html")));
        guion_.ayudas.clear();
        // p is no longer running as a modal here; with the page gone the click must not reach the
        // help viewer.
        QTest::mouseClick(p.BitBtn3, Qt::LeftButton);
        QVERIFY(guion_.ayudas.isEmpty());
    }

    // Printing without the code: cancelled, nothing changes; accepted, a
    // local code, "PresentadaM", saved (valid hash), locked, the final annex.
    void imprimirSinCodigo_data()
    {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("Cancel·lar") << false;
        QTest::newRow("Acceptar") << true;
    }
    void imprimirSinCodigo()
    {
        QFETCH(bool, aceptar);
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        TFPresentar p(f_.get());
        bool abierta = true;
        // Clicking print opens TFsensecodi as a nested modal, run by the second script; abierta is
        // read only after that nested run returns.
        guion_.guiones << [&](QDialog&) {
            QTest::mouseClick(p.BitBtn1, Qt::LeftButton);
            abierta = p.isVisible();
        };
        guion_.guiones << [&](QDialog& d) {
            QCOMPARE(d.metaObject()->className(), "TFsensecodi");
            // The cast relies on the class-name check just above.
            QTest::mouseClick(aceptar ? static_cast<TFsensecodi&>(d).Btaceptar : static_cast<TFsensecodi&>(d).BtCancelar,
                              Qt::LeftButton);
        };
        EjecutarModal(p);
        QVERIFY(!abierta);
        QCOMPARE(guion_.clases, QStringList({"TFPresentar", "TFsensecodi"}));
        // Cancelled: the file, state, lock, code field and annex count stay as they were.
        if (!aceptar) {
            QCOMPARE(Bytes(RutaDatos("Acme")), antes);
            QCOMPARE(f_->finales, 0);
            QCOMPARE(f_->EstadoSolicitud, QString());
            QVERIFY(f_->Control("solemp")->isEnabled());
            QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), QString());
            QVERIFY(prompter_.mensajes.isEmpty());
            return;
        }
        QCOMPARE(f_->EstadoSolicitud, QString("PresentadaM"));
        // Both code fields show the local code for the clock's moment, prefixed with "ZOVAN ".
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), "ZOVAN " + CodigoMedioDia);
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_11")->text(), "ZOVAN " + CodigoMedioDia);
        QVERIFY(!f_->Control("solemp")->isEnabled());
        QCOMPARE(f_->finales, 1);
        QVERIFY(f_->bloqueadaAlGenerar);
        QCOMPARE(prompter_.Textos(),
                 QStringList{QString::fromUtf8("Codi obtingut amb èxit, ara pot imprimir la sol·licitud.")});
        // The independent reader must find the same state and code, and a stored hash equal to the
        // one the questionnaire kept.
        const TLectura l = LeerConOraculo(RutaDatos("Acme"));
        QVERIFY(l.ok);
        QCOMPARE(l.estado, QString("PresentadaM"));
        QCOMPARE(l.codigo, CodigoMedioDia);
        QVERIFY(!l.almacenado.isEmpty());
        QCOMPARE(f_->HashGuardado, l.almacenado);
        // Only the request's own file matches "Sol", so printing made no extra copies.
        QCOMPARE(Ficheros(CarpetaPrograma()).filter("Sol"), QStringList{QString::fromUtf8("Sol·licituds/Acme.dlv")});
    }

    // Twice in a row: a new code and a new final annex each time.
    void imprimirDosVeces()
    {
        // Each run needs two scripts, one for the error window and one for the confirmation,
        // queued again on every pass.
        for (int vez = 0; vez < 2; ++vez) {
            TFPresentar p(f_.get());
            guion_.guiones << [&](QDialog&) { QTest::mouseClick(p.BitBtn1, Qt::LeftButton); };
            guion_.guiones << [&](QDialog& d) { QTest::mouseClick(static_cast<TFsensecodi&>(d).Btaceptar, Qt::LeftButton); };
            EjecutarModal(p);
            // The clock moves between the two prints, so the second code must differ from the
            // first.
            if (vez == 0)
                reloj_.momento = QDateTime(QDate(2019, 11, 5), QTime(11, 45, 7));
        }
        QCOMPARE(f_->finales, 2);
        // reloj_.momento now holds the later moment, so CodigoLocal gives the code the second
        // print must have written.
        const QString segundo = CodigoLocal(reloj_.momento);
        QVERIFY(segundo != CodigoMedioDia);
        QCOMPARE(LeerConOraculo(RutaDatos("Acme")).codigo, segundo);
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), "ZOVAN " + segundo);
    }

    // A data file that cannot be read: the error is shown, the window stays
    // open, and the application shows no code and stays editable.
    void imprimirFallido()
    {
        QVERIFY(QFile::remove(RutaDatos("Acme")));
        // A folder with the file's name makes both reading and writing the data file fail.
        QDir().mkpath(RutaDatos("Acme")); // a folder where the file was: no write either
        TFPresentar p(f_.get());
        bool abierta = false;
        guion_.guiones << [&](QDialog&) {
            QTest::mouseClick(p.BitBtn1, Qt::LeftButton);
            abierta = p.isVisible();
        };
        guion_.guiones << [&](QDialog& d) { QTest::mouseClick(static_cast<TFsensecodi&>(d).Btaceptar, Qt::LeftButton); };
        EjecutarModal(p);
        // On failure the error window stays open, so the user can still go back or retry.
        QVERIFY(abierta);
        QCOMPARE(prompter_.mensajes.size(), 1);
        // Exactly one message, an error; the state, code and lock remain those of an unprinted
        // request.
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Error);
        QCOMPARE(f_->EstadoSolicitud, QString());
        QCOMPARE(f_->Raiz().cabecera().codigoDOLVA(), QString());
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), QString());
        QVERIFY(f_->Control("solemp")->isEnabled());
        QCOMPARE(f_->finales, 0);
    }
};

QTEST_MAIN(tst_DialogosEnvio)
#include "tst_DialogosEnvio.moc"
