// The Java runtime and PDF reader look-ups over registry fixtures, the
// print-configuration dialog (stored path, accept rules, messages), the
// start-up probe, and the reader warning and its results.

#include "FakePrompter.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFJava.h"
#include "UPlataforma.h"
#include "URegistro.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

namespace {

// Registry fixture section with the version key as %1 and its JavaHome value as %2; for example
// kJre.arg("1.8", "/j8") gives a "...\Java Runtime Environment\1.8" section with "JavaHome = /j8",
// which buscarJava expects to turn into "/j8/bin/java". Fixtures with several versions are built
// by joining several of these sections.
const QString kJre = QStringLiteral("[\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\%1]\nJavaHome = %2\n");

class TShellFalso : public TShell {
public:
    QStringList urls, documentos;
    bool AbrirDocumento(const QString& r) override { documentos << r; return true; }
    bool AbrirUrl(const QString& u) override { urls << u; return true; }
};

// Runs `f` on the modal window of class W once it is shown. A window that
// the script leaves open is closed after a while so that a failing test
// cannot hang.
template <class W, class F>
void AlMostrarse(F f)
{
    // A zero-delay timer fires only once the event loop runs again, which happens inside the modal
    // window's own loop. So this must be called before the call that shows and blocks on the
    // window.
    QTimer::singleShot(0, qApp, [f] {
        // Only the active modal window is examined. If it is missing or of another class, a
        // warning is printed and the script does not run.
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            qWarning("no modal window");
            return;
        }
        f(w);
        // The two-second close timer is owned by the window, so it is dropped if the window is
        // destroyed first. done(-1) gives a result that no button in these tests produces.
        QTimer::singleShot(2000, w, [w] { w->done(-1); });
    });
}

} // namespace

// Before each test, a fresh temporary folder is made the program folder. The registry fixture
// "registre.ini" and the encrypted settings "conf.bd" are written there, and the prompter and
// shell are replaced by recording fakes.
class TestFJava : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> dir_;
    // Records the messages shown instead of showing boxes; tests read them through mensajes and
    // Textos().
    TFakePrompter prompter_;
    TShellFalso shell_;

    // Ends with a separator so that file names can be appended directly.
    QString Carpeta() const { return dir_->path() + QLatin1Char('/'); }

    // Truncate replaces any earlier fixture, so a test can write the registry again between
    // look-ups, as buscar does.
    void Registro(const QString& texto)
    {
        QFile f(Carpeta() + "registre.ini");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

    // Encrypts a full settings document into conf.bd. The proxy password "secreta" is there so
    // that aceptar can check that storing the Java path keeps the other settings.
    void Configuracion(const QString& java)
    {
        const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>no</activo>"
                                           "<pwd>secreta</pwd></proxy><java><valor>%1</valor></java></ini>").arg(java);
        TCrypto().CifrarAFichero(xml.toUtf8(), Carpeta() + "conf.bd");
    }

    // Reads conf.bd back through the real settings class, so that tests check what was stored
    // rather than what the dialog shows.
    QString JavaGuardada() const
    {
        TConfiguracion c(Carpeta() + "conf.bd");
        return c.ini().java().valor();
    }

private slots:
    // A new temporary folder per test keeps fixtures and settings from leaking between tests.
    // Reiniciar clears the messages recorded by the previous test.
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        FijarCarpetaPrograma(dir_->path());
        FijarFicheroRegistro(QString());
        FijarPrompter(&prompter_);
        FijarShell(&shell_);
        prompter_.Reiniciar();
        shell_.urls.clear();
        FijarConfigurarImpresion(nullptr);
    }
    // The print-configuration hook is reset here as well, so that a counter lambda from
    // avisoLector cannot outlive the locals it captures.
    void cleanup()
    {
        FijarShell(nullptr);
        FijarConfigurarImpresion(nullptr);
        // No plain settings file is ever left.
        QVERIFY(!QFile::exists(Carpeta() + "conf.xml"));
    }

    // Expected paths use "@" for the program folder, which buscarJava substitutes. The rows show
    // that the greatest version wins whatever the section order, and that a "{PROGRAMA}" prefix
    // maps to the program folder. They also show that a trailing separator is not doubled and that
    // the development-kit key is used only when no runtime key exists.
    void buscarJava_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("1.6 and 1.8") << kJre.arg("1.6", "/j6") + kJre.arg("1.8", "/j8") << "/j8/bin/java";
        QTest::newRow("1.8 and 1.6") << kJre.arg("1.8", "/j8") + kJre.arg("1.6", "/j6") << "/j8/bin/java";
        // Versions compare as text: "1.10" and "1.8" first differ at the third character, and '1'
        // is below '8', so 1.8 stays the greatest.
        QTest::newRow("1.10 compares below 1.8") << kJre.arg("1.8", "/j8") + kJre.arg("1.10", "/j10") << "/j8/bin/java";
        QTest::newRow("1.8.0_201 above 1.8") << kJre.arg("1.8", "/j8") + kJre.arg("1.8.0_201", "/j201") << "/j201/bin/java";
        QTest::newRow("program folder") << kJre.arg("1.8", "{PROGRAMA}/runtime") << "@/runtime/bin/java";
        QTest::newRow("trailing separator") << kJre.arg("1.8", "/opt/jre/") << "/opt/jre/bin/java";
        // The greatest version, 1.8, has no JavaHome, and the result is empty. There is no fall
        // back to 1.6.
        QTest::newRow("greatest version without JavaHome")
            << kJre.arg("1.6", "/j6") + "[\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8]\nOtro = x\n" << "";
        QTest::newRow("JavaHome not text") << kJre.arg("1.8", "dword:5") << "";
        QTest::newRow("runtime key without versions")
            << "[\\SOFTWARE\\JavaSoft\\Java Runtime Environment]\nJavaHome = /x\n" << "";
        QTest::newRow("development kit only")
            << "[\\SOFTWARE\\JavaSoft\\Java Development Kit\\11]\nJavaHome = /jdk11\n" << "/jdk11/bin/java";
        QTest::newRow("runtime key wins over the kit")
            << "[\\SOFTWARE\\JavaSoft\\Java Development Kit\\11]\nJavaHome = /jdk11\n" + kJre.arg("1.8", "/j8")
            << "/j8/bin/java";
        QTest::newRow("JavaSoft without either key") << "[\\SOFTWARE\\JavaSoft\\Otro\\1]\nJavaHome = /x\n" << "";
        QTest::newRow("no JavaSoft") << "[\\SOFTWARE\\Otro\\Java Runtime Environment\\1.8]\nJavaHome = /x\n" << "";
        QTest::newRow("empty registry") << "" << "";
    }
    // Both the dialog's method and the free look-up function must agree, and a look-up never shows
    // a message, even when it finds nothing.
    void buscarJava()
    {
        QFETCH(QString, registro);
        QFETCH(QString, esperado);
        Registro(registro);
        esperado.replace(QLatin1String("@"), dir_->path());
        TFJava f;
        QCOMPARE(f.BuscarJava(), esperado);
        QCOMPARE(BuscarJavaInstalada(), esperado);
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    // An empty list gives an empty string. "1.9" beats "1.10" by text comparison, as in
    // buscarJava.
    void versionMayor()
    {
        QCOMPARE(TFJava::VersionMayor({}), QString());
        QCOMPARE(TFJava::VersionMayor({"1.5", "1.9", "1.10"}), QString("1.9"));
        // Case is ignored; a tie keeps the earlier name.
        QCOMPARE(TFJava::VersionMayor({"b", "A", "B"}), QString("b"));
    }

    // The shipped registry names the program's own runtime.
    void registroInstalado()
    {
        // Copies the registry that ships with the sources, found through the ZOVAN_SOURCE_DIR
        // environment variable. With it, ComprobarAcrobat returns 0 and shows no warning window,
        // because the reader version is "0.0".
        QFile::copy(qEnvironmentVariable("ZOVAN_SOURCE_DIR") + "/data/registre.ini", Carpeta() + "registre.ini");
        QCOMPARE(TFJava().BuscarJava(), Carpeta() + "runtime/bin/java");
        QString lector, version;
        QCOMPARE(ComprobarAcrobat(lector, version), 0);
        QCOMPARE(lector, QString("/usr/bin/xdg-open"));
        QCOMPARE(version, QString("0.0"));
    }

    // Each row lists the expected texts in the order reales reads them: title, label, accept,
    // cancel, reader download, Java download, search button, then the help text.
    void textos_data()
    {
        QTest::addColumn<bool>("catalan");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("ca") << true
            << QStringList{"Configuració", "Ruta de la màquina virtual Java (comando java.exe). Versió 1.4 mínim.",
                           "&Acceptar", "&Cancel·lar", "&Instal·lar Acrobat", "Instal·lar &Java",
                           "Cercar &ruta de la màquina virtual Java",
                           "Per a un correcte funcionament de l'aplicació, és necessari tenir instal·lat un visor PDF i l'aplicació Java, a continuació estan els enllaços a les pàgines oficials per a descarregar-se les aplicacions."};
        QTest::newRow("es") << false
            << QStringList{"Configuración", "Ruta de la máquina virtual Java (comando java.exe). Versión 1.4 mínimo.",
                           "&Aceptar", "&Cancelar", "&Instalar Acrobat", "Instalar &Java",
                           "Buscar &ruta de la máquina virtual Java",
                           "Para un correcto funcionamiento de la aplicación, es necesario tener instalado un visor PDF y la aplicación Java, a continuación están los enlaces a las páginas oficiales para descargarse las aplicaciones."};
    }
    void textos()
    {
        QFETCH(bool, catalan);
        QFETCH(QStringList, textos);
        // The second constructor argument selects Catalan when true and Spanish when false.
        TFJava f(nullptr, catalan);
        const QStringList reales{f.windowTitle(), f.Label1->text(), f.BitBtn1->text(), f.BitBtn2->text(),
                                 f.Badobe->text(), f.BJava->text(), f.Bbuscar->text(), f.MemoEx1->toPlainText()};
        QCOMPARE(reales, textos);
        QVERIFY(f.MemoEx1->isReadOnly());
    }

    // The dialog shows the stored path; settings it cannot read leave the
    // field empty without a message.
    void rutaGuardada()
    {
        // With no conf.bd at all, the field starts empty.
        QVERIFY(TFJava().Edit1->text().isEmpty());
        Configuracion("/opt/java/bin/java");
        QCOMPARE(TFJava().Edit1->text(), QString("/opt/java/bin/java"));
        QFile f(Carpeta() + "conf.bd");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Five bytes cannot be decrypted into settings. The dialog must then show an empty field
        // and no message box.
        f.write("short");
        f.close();
        QVERIFY(TFJava().Edit1->text().isEmpty());
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    void aceptar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        // "@" becomes the temporary folder, where aceptar creates an empty "java" file. The bare
        // names "java" and "java.exe" are accepted without any check that a file exists. A
        // trailing blank, a folder, or an empty text is rejected.
        QTest::newRow("existing file") << "@/java" << true;
        QTest::newRow("bare java.exe") << "java.exe" << true;
        QTest::newRow("bare java") << "java" << true;
        QTest::newRow("missing file") << "@/no/java" << false;
        QTest::newRow("a folder") << "@" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("java.exe with a blank") << "java.exe " << false;
    }
    void aceptar()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        texto.replace(QLatin1String("@"), dir_->path());
        QFile java(Carpeta() + "java");
        QVERIFY(java.open(QIODevice::WriteOnly));
        java.close();
        Configuracion("antes");
        // A byte snapshot of conf.bd, so that a rejected path can be shown to leave the file
        // untouched, not merely holding an equal value.
        const QByteArray bytes = [&] { QFile c(Carpeta() + "conf.bd"); c.open(QIODevice::ReadOnly); return c.readAll(); }();

        TFJava f;
        // The dialog is shown so that isVisible tells whether accepting closed it.
        f.show();
        f.Edit1->setText(texto);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        if (valida) {
            QVERIFY(prompter_.mensajes.isEmpty());
            QCOMPARE(JavaGuardada(), texto);
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QVERIFY(!f.isVisible());
            // The other settings are kept.
            TConfiguracion c(Carpeta() + "conf.bd");
            QCOMPARE(c.ini().proxy().pwd(), QString("secreta"));
        } else {
            // A rejected path gives exactly one information message, and the dialog stays open for
            // correction.
            QCOMPARE(prompter_.Textos(), QStringList{"Introduce una ruta completa correcta."});
            QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
            QVERIFY(f.isVisible());
            QFile c(Carpeta() + "conf.bd");
            QVERIFY(c.open(QIODevice::ReadOnly));
            QCOMPARE(c.readAll(), bytes);
        }
    }

    // Without settings nothing is stored and the dialog stays open.
    void aceptarSinConfiguracion()
    {
        TFJava f;
        f.show();
        f.Edit1->setText("java.exe");
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QVERIFY(f.isVisible());
        QVERIFY(prompter_.mensajes.isEmpty());
        // Accepting must not create a settings file where none existed.
        QVERIFY(!QFile::exists(Carpeta() + "conf.bd"));
        // BitBtn2 is cancel: it closes the dialog with Rejected.
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void buscar()
    {
        TFJava f;
        f.Edit1->setText("antes");
        // The registry is still empty here, so searching leaves the field as it was and shows the
        // Catalan "no Java" message; the default dialog is Catalan.
        QTest::mouseClick(f.Bbuscar, Qt::LeftButton);
        QCOMPARE(f.Edit1->text(), QString("antes"));
        QCOMPARE(prompter_.Textos(), QStringList{MensajeSinJava(true)});
        QVERIFY(MensajeSinJava(true).startsWith("No disposa de l'aplicació Java"));
        QVERIFY(MensajeSinJava(false).startsWith("No dispone de la aplicación Java"));
        prompter_.Reiniciar();
        // The registry is written after the dialog was built, and the second click finds it. So
        // the search reads the registry on every click rather than once at construction.
        Registro(kJre.arg("1.8", "/j8"));
        QTest::mouseClick(f.Bbuscar, Qt::LeftButton);
        QCOMPARE(f.Edit1->text(), QString("/j8/bin/java"));
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    void descargas()
    {
        TFJava f;
        QTest::mouseClick(f.BJava, Qt::LeftButton);
        QTest::mouseClick(f.Badobe, Qt::LeftButton);
        // The order matches the clicks: Java first, then the reader.
        QCOMPARE(shell_.urls, (QStringList{TFJava::DireccionDescargaJava(), TFJava::DireccionDescargaLector()}));
        for (const QString& u : shell_.urls)
            QVERIFY(u.startsWith("https://"));
    }

    // The start-up probe stores a launcher that exists; one the registry
    // names but that is gone gets the dialog's message and stores nothing.
    void sondaInicio()
    {
        // The registry names a runtime under the program folder that does not exist yet. Storing
        // it must fail with the dialog's message and leave the stored path empty.
        Configuracion("");
        Registro(kJre.arg("1.8", "{PROGRAMA}/runtime"));
        const QString java = BuscarJavaInstalada();
        QCOMPARE(java, Carpeta() + "runtime/bin/java");
        GuardarJavaInstalada(java);
        QCOMPARE(prompter_.Textos(), QStringList{"Introduce una ruta completa correcta."});
        QCOMPARE(JavaGuardada(), QString());

        prompter_.Reiniciar();
        QVERIFY(QDir().mkpath(Carpeta() + "runtime/bin"));
        QFile f(java);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        GuardarJavaInstalada(java);
        QVERIFY(prompter_.mensajes.isEmpty());
        QCOMPARE(JavaGuardada(), java);

        // Settings that cannot be written: an error box, and start-up goes on.
        prompter_.Reiniciar();
        // A folder in place of conf.bd makes writing the settings fail. The test expects a single
        // Error message, with no exception leaving GuardarJavaInstalada.
        QFile::remove(Carpeta() + "conf.bd");
        QVERIFY(QDir().mkpath(Carpeta() + "conf.bd"));
        GuardarJavaInstalada(java);
        QCOMPARE(prompter_.mensajes.size(), 1);
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Error);
        QDir(Carpeta() + "conf.bd").removeRecursively();
    }

    // In App Paths, Path is joined with "AcroRd32.exe" unless "@" names the program. A bare name
    // is joined to Path, while a name with a folder is used as it is. An empty Path gives no
    // reader, and App Paths always reports version "0.0" and wins over Reader keys. Reader
    // versions compare as numbers, so 10.1 beats 9.0, unlike Java versions.
    void buscarAcrobat_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("lector");
        QTest::addColumn<QString>("version");
        const QString app = "[\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe]\n";
        const QString reader = "[\\SOFTWARE\\Adobe\\Acrobat Reader\\%1\\Installer]\nPath = %2\n";
        QTest::newRow("App Paths") << app + "Path = C:\\Reader\\\n" << "C:\\Reader\\AcroRd32.exe" << "0.0";
        QTest::newRow("App Paths, program named") << app + "@ = xdg-open\nPath = /usr/bin/\n" << "/usr/bin/xdg-open" << "0.0";
        QTest::newRow("App Paths, program with folder")
            << app + "@ = C:\\Lector\\Lector.exe\nPath = C:\\Lector\\\n" << "C:\\Lector\\Lector.exe" << "0.0";
        QTest::newRow("App Paths, empty Path") << app + "@ = xdg-open\n" << "" << "0.0";
        QTest::newRow("App Paths wins") << app + "Path = /a/\n" + reader.arg("6.0", "/r/") << "/a/AcroRd32.exe" << "0.0";
        QTest::newRow("Reader 6.0") << reader.arg("6.0", "/r6/") << "/r6/Reader/AcroRd32.exe" << "6.0";
        QTest::newRow("Reader versions as numbers")
            << reader.arg("9.0", "/r9/") + reader.arg("10.1", "/r10/") + reader.arg("6.0", "/r6/")
            << "/r10/Reader/AcroRd32.exe" << "10.1";
        QTest::newRow("Reader without Path") << "[\\SOFTWARE\\Adobe\\Acrobat Reader\\7.0]\n" << "" << "7.0";
        QTest::newRow("full Acrobat")
            << "[\\SOFTWARE\\Adobe\\Acrobat\\8.0]\n[\\SOFTWARE\\Adobe\\Acrobat\\6.0]\n"
               "[\\SOFTWARE\\Adobe\\Adobe Acrobat\\8.0\\InstallPath]\n@ = C:\\Acrobat\n"
            << "acrobat" << "8.0";
        // The greatest Acrobat key, 8.0, still sets the version, but InstallPath exists only under
        // 7.0, so no reader is found.
        QTest::newRow("full Acrobat without install path")
            << "[\\SOFTWARE\\Adobe\\Acrobat\\8.0]\n[\\SOFTWARE\\Adobe\\Adobe Acrobat\\7.0\\InstallPath]\n@ = C:\\A\n"
            << "" << "8.0";
        QTest::newRow("only one Acrobat key") << "[\\SOFTWARE\\Adobe\\Acrobat\\8.0]\n" << "" << "0.0";
        QTest::newRow("nothing") << "" << "" << "0.0";
    }
    void buscarAcrobat()
    {
        QFETCH(QString, registro);
        QFETCH(QString, lector);
        QFETCH(QString, version);
        Registro(registro);
        TFAcrobat f;
        // The reader starts as "antes" to prove that BuscarAcrobat overwrites it, even with an
        // empty string when nothing is found.
        QString v, l = "antes";
        f.BuscarAcrobat(v, l);
        QCOMPARE(l, lector);
        QCOMPARE(v, version);
    }

    void avisoLector_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("boton");
        // ComprobarAcrobat returns 1 for Seguir (BitBtn1), 3 for the update button (BitBtn2, which
        // also runs the print configuration once), and 2 when Escape closes the warning.
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("configura");
        const QString sin =
            "\nVostè no disposa de l'Adobe Acrobat Reader ©, que és necessari per poder visualitzar aquests formularis;"
            "sense aquest producte l'aplicació no pot generar els formularis. Cal prémer el botó \"Actualitzar Acrobat\" "
            "que trobaran a l'aplicació\n\nPremi \"Seguir\" per a tornar al formulari.\n"
            "Premi \"Actualitzar Acrobat\", per actualitzar-se a l'última versió.\n";
        const QString seis =
            "\nVostè disposa de la versió 6.0.1 de l'Adobe Acrobat Reader ©, Seria recomanable que l'actualitzés a "
            "l'última versió de l'Adobe Acrobat Reader ©, doncs pot ser que apareguin camps en blanc en el PDF. "
            "Cal prémer el botó \"Actualitzar Acrobat\" que trobaran a l'aplicació\n\n"
            "Premi \"Seguir\" per a imprimir el formulari.\n"
            "Premi \"Actualitzar Acrobat\", per a instal·lar-se l'última versió.\n";
        // The full Acrobat text differs from the Reader 6.0.1 text only in the version and product
        // name. It is derived by replacing that phrase.
        const QString seisAcrobat = QString(seis).replace("6.0.1 de l'Adobe Acrobat Reader ©, Seria",
                                                         "6.0 de l'Adobe Acrobat ©, Seria");
        const QString reader6 = "[\\SOFTWARE\\Adobe\\Acrobat Reader\\6.0.1\\Installer]\nPath = /r/\n";
        const QString acrobat6 = "[\\SOFTWARE\\Adobe\\Acrobat\\6.0]\n[\\SOFTWARE\\Adobe\\Adobe Acrobat\\6.0\\InstallPath]\n@ = /a\n";
        QTest::newRow("none, Seguir") << "" << "BitBtn1" << 1 << sin << false;
        QTest::newRow("none, update") << "" << "BitBtn2" << 3 << sin << true;
        QTest::newRow("none, Escape") << "" << "Escape" << 2 << sin << false;
        QTest::newRow("reader 6, Seguir") << reader6 << "BitBtn1" << 1 << seis << false;
        QTest::newRow("acrobat 6, update") << acrobat6 << "BitBtn2" << 3 << seisAcrobat << true;
    }
    void avisoLector()
    {
        QFETCH(QString, registro);
        QFETCH(QString, boton);
        QFETCH(int, resultado);
        QFETCH(QString, texto);
        QFETCH(bool, configura);
        Registro(registro);
        int configuraciones = 0;
        // The hook counts calls instead of opening the configuration dialog, so the update button
        // can be checked without a second modal window.
        FijarConfigurarImpresion([&] { ++configuraciones; });
        QString visto, titulo;
        bool sinCierre = false;
        // Must be set up before ComprobarAcrobat, which blocks while the modal warning is open.
        AlMostrarse<TFAcrobat>([&](TFAcrobat* w) {
            visto = w->ayuda->toPlainText();
            titulo = w->windowTitle();
            // The warning offers no close button in its title bar, so only its buttons or Escape
            // end it.
            sinCierre = !(w->windowFlags() & Qt::WindowCloseButtonHint);
            if (boton == "Escape")
                QTest::keyClick(w, Qt::Key_Escape);
            else
                QTest::mouseClick(w->findChild<QPushButton*>(boton), Qt::LeftButton);
        });
        QString lector, version;
        QCOMPARE(ComprobarAcrobat(lector, version), resultado);
        QCOMPARE(visto, texto);
        QCOMPARE(titulo, QString("Avís: Acrobat "));
        QVERIFY(sinCierre);
        QCOMPARE(configuraciones, configura ? 1 : 0);
    }

    // A reader of another version, or the first choice's "0.0": no window.
    void lectorSinAviso()
    {
        // A Reader 11.0 key gives no warning and result 0, and the reader path is the Installer
        // Path joined with "Reader/AcroRd32.exe".
        Registro("[\\SOFTWARE\\Adobe\\Acrobat Reader\\11.0\\Installer]\nPath = /r/\n");
        QString lector, version;
        QCOMPARE(ComprobarAcrobat(lector, version), 0);
        QCOMPARE(lector, QString("/r/Reader/AcroRd32.exe"));
        QCOMPARE(version, QString("11.0"));
    }

    // The update button with no main window shows the dialog itself.
    void actualizarSinPrincipal()
    {
        QString titulo;
        AlMostrarse<TFJava>([&](TFJava* w) {
            titulo = w->windowTitle();
            QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        });
        // With the hook cleared in init, this shows the Catalan configuration dialog modally. The
        // script cancels it, so the call returns.
        EjecutarConfigurarImpresion();
        QCOMPARE(titulo, QString("Configuració"));
    }
};

// Creates the application object and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(TestFJava)
#include "tst_FJava.moc"
