// The notice before printing, the data-protection notice, the about box and
// the web help window: their texts, how each one closes, and the help page.

#include "FakePrompter.h"
#include "UConstantes.h"
#include "UDireccionesWeb.h"
#include "UFAjudaWeb.h"
#include "UFQuant.h"
#include "UFSalir.h"
#include "UFimprimir.h"
#include "UPlataforma.h"
#include "URegistro.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Stands in for the desktop shell: AbrirUrl records each URL it is given, in order, and reports
// success; AbrirDocumento reports success without opening anything.
class TShellFalso : public TShell {
public:
    QStringList urls;
    bool AbrirDocumento(const QString&) override { return true; }
    bool AbrirUrl(const QString& url) override { urls << url; return true; }
};

// Creates the parent folders first. A failed open fails the test through QVERIFY, which only
// returns from this helper, so the caller goes on.
void Escribir(const QString& ruta, const QByteArray& contenido)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

} // namespace

class TestAvisos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void imprimirTexto();
    void imprimirCierre_data();
    void imprimirCierre();
    void salir();
    void quant();
    void ayudaWeb();
    void ayudaWebSinPagina();
    void ayudaWebEnlaces();
    void paginaAyudaInstalada();

private:
    // Both fakes are members, so they outlive every test function; their recorded texts and URLs
    // are never cleared here and build up across tests.
    TFakePrompter prompter_;
    TShellFalso shell_;
};

// Installs the fakes once, before any window is built, so every message box and opened link in the
// tests below goes to them.
void TestAvisos::initTestCase()
{
    FijarPrompter(&prompter_);
    FijarShell(&shell_);
}

// An empty line, then six paragraphs each followed by an empty line; the
// pane is filled again on every showing.
void TestAvisos::imprimirTexto()
{
    // The filing service's address comes from the shipped registry file.
    FijarFicheroRegistro(qEnvironmentVariable("ZOVAN_APP_DIR") + "/registre.ini");
    // Puts the registry path back when the function returns, even after a failed check, so later
    // tests do not read the shipped file.
    auto restaurar = qScopeGuard([] { FijarFicheroRegistro(QString()); });
    TFimprimir f;
    QCOMPARE(f.windowTitle(), QString::fromUtf8("Informació Important"));
    // Shown twice: if the text were appended rather than refilled, the second pass would find 26
    // paragraphs, not 13.
    for (int vez = 0; vez < 2; ++vez) {
        f.show();
        const QStringList p = f.Parrafos();
        // 13 = the leading empty line plus six paragraphs, each with its empty line after it;
        // indexes 0, 2, …, 12 are empty and the texts sit at 1, 3, …, 11.
        QCOMPARE(p.size(), 13);
        for (int i = 0; i < 13; i += 2)
            QCOMPARE(p[i], QString());
        QCOMPARE(p[1], QString::fromUtf8("La validació i generació de l'annex específic del formulari de sol·licitud "
                                         "no implica la presentació de la sol·licitud."));
        QCOMPARE(p[3], QString::fromUtf8("Cal generar el pdf i adjuntar-ho a la sol·licitud genèrica. "));
        QVERIFY(DireccionTramitacion().startsWith("https://"));
        // The filing address must appear enclosed as " (address) " within the third text
        // paragraph.
        QVERIFY(p[5].contains(" (" + DireccionTramitacion() + ") "));
        QVERIFY(!p[7].isEmpty());
        QCOMPARE(p[9], QString::fromUtf8(
            "Un cop validat el formulari quedarà bloquejat. En el cas de voler fer modificacions posteriors, caldrà "
            "prémer el botó \"Editar\" i es desbloquejarà. Un cop que s'hagin fet els canvis oportuns, caldrà tornar "
            "a validar i generar l'annex específic."));
        QCOMPARE(p[11], QString::fromUtf8(
            "En el moment de generar la sol·licitud és necessari que tinguin instal·lat el programa Acrobat i Java. "
            "En cas de no disposar o que la versió que tenen instal·lada doni errors cal que premin el botó "
            "\"Configuració impressió\" que trobaran a l'aplicació per tal de descarregar-se els esmentats programes."));
        // begin() is the leading empty block, so next() is the first text paragraph; the mask
        // drops any vertical flags before comparing with the justified alignment.
        QCOMPARE(f.Memo()->document()->begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignJustify);
        QVERIFY(f.Memo()->isReadOnly());
        f.Action1()->trigger();
        QVERIFY(!f.isVisible());
    }
}

void TestAvisos::imprimirCierre_data()
{
    QTest::addColumn<int>("tecla");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // Both Return and the keypad's Enter must close it; these two keys are the only rows.
    QTest::newRow("Intro del teclado numerico") << int(Qt::Key_Enter);
}

// Only its button or Enter closes it: no close button, Esc and the window
// system's close request are refused.
void TestAvisos::imprimirCierre()
{
    QFETCH(int, tecla);
    TFimprimir f;
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f, 30000));
    QTest::keyClick(f.Memo(), Qt::Key_Escape);
    QVERIFY(f.isVisible());
    // close() returns false because the dialog ignores the close request, and the window stays up.
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QTest::keyClick(f.Memo(), Qt::Key(tecla));
    QVERIFY(!f.isVisible());
    // The key that closed it also accepted it.
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Shown again, it refuses again.
    f.show();
    QVERIFY(!f.close());
    f.Action1()->trigger();
    QVERIFY(!f.isVisible());
}

void TestAvisos::salir()
{
    TFSalir f;
    QCOMPARE(f.windowTitle(), QString::fromUtf8("Sobre la privacitat de les seves dades"));
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    f.show();
    QVERIFY(f.Parrafos().join(' ').contains(QString::fromUtf8("rectificació")));
    QTest::keyClick(f.Memo(), Qt::Key_Escape);
    QVERIFY(f.isVisible());
    // The '&' marks the button's keyboard mnemonic.
    QCOMPARE(f.Action1()->text(), QString("&Accepta"));
    f.Action1()->trigger();
    QVERIFY(!f.isVisible());
}

void TestAvisos::quant()
{
    TFQuant f;
    QCOMPARE(f.windowTitle(), QString::fromUtf8("Quant a l'aplicació..."));
    // Unlike the two notices, the about box keeps its close button, and close() succeeds at the
    // end.
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!f.Image1()->pixmap().isNull());
    f.show();
    QCOMPARE(f.Parrafos(), QStringList{QString::fromUtf8(
        "Aplicació per complimentar l'annex específic de l'imprès de sol·licitud als Ajuts dels Zervans a la "
        "Indústria 4.0")});
    QTest::keyClick(f.Memo(), Qt::Key_Return);
    QVERIFY(!f.isVisible());
    f.show();
    QVERIFY(f.close());
}

// The page of the help folder, found ignoring case; the captions are set
// only for the value 1.
void TestAvisos::ayudaWeb()
{
    QTemporaryDir dir;
    FijarCarpetaPrograma(dir.path());
    Escribir(CarpetaPrograma() + DirAyuda() + "AYUDA.HTM",
             "<html><body><h1>Funcionament</h1><p>Text d'ajuda.</p></body></html>");
    TFAjudaWeb f;
    QVERIFY(!f.parentWidget());
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Any value but 1 loads nothing and leaves the title alone.
    f.Cargar(2);
    QVERIFY(f.web()->toPlainText().isEmpty());
    QVERIFY(f.windowTitle() != QString("Ajuda KALDE 2019"));
    f.Cargar(1);
    QCOMPARE(f.windowTitle(), QString("Ajuda KALDE 2019"));
    QCOMPARE(f.Label5()->text(), QString("AJUDA KALDE 2019"));
    // The caption is set but hidden within the window.
    QVERIFY(!f.Label5()->isVisibleTo(&f));
    QVERIFY(f.web()->toPlainText().contains(QString::fromUtf8("Text d'ajuda.")));
    // The page found is reported under its on-disk name in upper case, which shows the lookup
    // ignores case.
    QCOMPARE(QFileInfo(f.web()->source().toLocalFile()).fileName(), QString("AYUDA.HTM"));
    QVERIFY(f.findChild<QLabel*>("Label1")->text() == QString::fromUtf8("Versión: 1.0"));
    f.show();
    f.Action1()->trigger();
    QVERIFY(!f.isVisible());
}

void TestAvisos::ayudaWebSinPagina()
{
    QTemporaryDir dir;
    FijarCarpetaPrograma(dir.path());
    TFAjudaWeb f;
    f.Cargar(1);
    QCOMPARE(f.windowTitle(), QString("Ajuda KALDE 2019"));
    QVERIFY(f.web()->toPlainText().contains(QString::fromUtf8("No s'ha trobat")));
    // A missing page is reported inside the pane, not through a message box.
    QVERIFY(prompter_.mensajes.isEmpty());
}

// Links to the help folder's pages open in the window; others go to the
// desktop's browser.
void TestAvisos::ayudaWebEnlaces()
{
    QTemporaryDir dir;
    FijarCarpetaPrograma(dir.path());
    Escribir(CarpetaPrograma() + DirAyuda() + "Ayuda.htm",
             "<html><body><a href=\"altra.html\">altra</a> <a href=\"https://exemple.org/x\">web</a></body></html>");
    Escribir(CarpetaPrograma() + DirAyuda() + "altra.html", "<html><body><p>Segona pàgina</p></body></html>");
    TFAjudaWeb f;
    f.Cargar(1);
    // Emitting the signal stands in for a click on the link. The external address goes to the
    // shell and the pane keeps the first page.
    emit f.web()->anchorClicked(QUrl("https://exemple.org/x"));
    QCOMPARE(shell_.urls, QStringList{"https://exemple.org/x"});
    QVERIFY(f.web()->toPlainText().contains("altra"));
    // A link to a page in the help folder loads that page in the pane, and the shell's count stays
    // at one.
    emit f.web()->anchorClicked(QUrl("altra.html"));
    QVERIFY(f.web()->toPlainText().contains(QString::fromUtf8("Segona pàgina")));
    QCOMPARE(shell_.urls.size(), 1);
}

// The program folder the build assembles carries the help page.
void TestAvisos::paginaAyudaInstalada()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    // Skipped when the build gives no program folder, since the installed page cannot be found
    // then.
    if (app.isEmpty())
        QSKIP("no program folder");
    FijarCarpetaPrograma(app);
    const QString ruta = TFAjudaWeb::RutaPagina();
    QVERIFY(!ruta.isEmpty());
    TFAjudaWeb f;
    f.Cargar(1);
    // More than 200 characters shows the real installed page was loaded, not the short not-found
    // text.
    QVERIFY(f.web()->toPlainText().size() > 200);
}

QTEST_MAIN(TestAvisos)
#include "tst_Avisos.moc"
