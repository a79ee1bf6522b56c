// The connection dialog and the system proxy: what it shows from the
// settings and from the system, what it stores, what it refuses, the
// first-run marker, the port fields and the help button.
#include "FakePrompter.h"
#include "ServidorPrueba.h"
#include "UConfProxy.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFConfiguracion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds plain settings XML for the dialog tests. The first argument fills proxy/activo, the
// second proxy/autentificacion, and the third servlet/modo. The password keeps its leading and
// trailing spaces so the tests can check they survive unchanged. The acrobat, java and extra
// servlet paths are values the dialog never shows, so the tests can check that accepting keeps
// them.
QByteArray Ajustes(const QString& activo, const QString& autentificacion, const QString& modo)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>%1</activo><server>proxy.intern</server>"
               "<pport>3128</pport><autentificacion>%2</autentificacion><user>usu</user><pwd> s3cret </pwd></proxy>"
               "<servlet><servidor>agencia.invalid</servidor><puerto>8443</puerto><obtener>/o</obtener>"
               "<procesar>/p</procesar><registrar>/r</registrar><datosempresa>/d</datosempresa><modo>%3</modo>"
               "</servlet><acrobat><valor>acro</valor></acrobat><java><valor>/opt/java</valor></java></ini>\n")
        .arg(activo, autentificacion, modo)
        .toUtf8();
}

} // namespace

// Every test shares one temporary program folder, the fake prompter and a fixed system proxy. init
// reinstalls the settings before each test, so no test depends on another's file, marker or help
// page.
class tst_FConfiguracion : public QObject {
    Q_OBJECT
private:
    // Registered as the program folder; it holds conf.bd and Llistats/primera.bd, and the Ajuda
    // page when a test writes one.
    QTemporaryDir dir_;
    TFakePrompter prompter_;
    // Tests set its lista text to stand for the system's proxy list, which ProxyHttp and the
    // dialog read.
    TProxySistemaFijo sistema_;

    QString Bd() const { return dir_.filePath(QStringLiteral("conf.bd")); }
    // The first-run marker: while it exists, the dialog's next opening shows the system proxy and
    // deletes it.
    QString Marca() const { return dir_.filePath(QStringLiteral("Llistats/primera.bd")); }
    // Enciphers the given XML into conf.bd, replacing whatever settings were there.
    void Instalar(const QByteArray& xml) { TCrypto().CifrarAFichero(xml, Bd()); }
    // Returns an empty array when conf.bd cannot be opened, so before/after comparisons still work
    // when the file is missing; otherwise it returns the deciphered XML.
    QByteArray Leer() const { return QFile(Bd()).open(QIODevice::ReadOnly) ? TCrypto().DescifrarDeFichero(Bd()) : QByteArray(); }

private slots:
    // The fakes are registered once for the whole run; cleanupTestCase unregisters them.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        FijarCarpetaPrograma(dir_.path());
        FijarPrompter(&prompter_);
        FijarProxySistema(&sistema_);
    }
    void cleanupTestCase()
    {
        FijarCarpetaPrograma(QString());
        FijarPrompter(nullptr);
        FijarProxySistema(nullptr);
    }
    // Each test starts clean. The folder is removed with everything in it and recreated with an
    // empty Llistats, the system list goes back to an http entry of sistema.intern:8080, and the
    // settings have the proxy active, authentication on and modo "False".
    void init()
    {
        prompter_.Reiniciar();
        sistema_.lista = QStringLiteral("http=sistema.intern:8080;https=sistema.intern:8443");
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.filePath(QStringLiteral("Llistats")));
        Instalar(Ajustes("si", "si", "False"));
    }

    // How ProxyHttp reads the system list. An http= entry wins, and it is found even when it is
    // not the first. A bare host:port applies to every scheme. A host with no port gives an empty
    // host and port 0, a port that is not a number gives the host with port 0, and a list with
    // only https gives nothing.
    void ProxyDeProtocolo_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::newRow("per scheme") << "http=gateway:8080;https=gateway:8443" << "gateway" << 8080;
        QTest::newRow("one for all") << "gateway:3128" << "gateway" << 3128;
        QTest::newRow("no port") << "gateway" << "" << 0;
        QTest::newRow("port not a number") << "http=gateway:abc" << "gateway" << 0;
        QTest::newRow("entry not first") << "ftp=f:21;http=h:81" << "h" << 81;
        QTest::newRow("no http entry") << "https=securegw:8443" << "" << 0;
        QTest::newRow("none") << "" << "" << 0;
    }
    void ProxyDeProtocolo()
    {
        QFETCH(QString, lista);
        QFETCH(QString, host);
        QFETCH(int, puerto);
        sistema_.lista = lista;
        // ProxyHttp reads the list through the object registered with FijarProxySistema.
        const TProxyProtocolo p = ProxyHttp();
        QCOMPARE(p.host, host);
        QCOMPARE(p.puerto, puerto);
    }

    // The stored proxy wins over the system's; the password is masked; the
    // server group is hidden; accepting keeps what the dialog does not show.
    void AbreConLoGuardado()
    {
        // The system list names sistema.intern, yet the dialog shows proxy.intern from the
        // settings.
        TFConexionInternet d;
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Assistent de configuració del servidor"));
        QVERIFY(d.RadioButton2->isChecked());
        QVERIFY(d.GroupBox2->isEnabled());
        QCOMPARE(d.Edit1->text(), QStringLiteral("proxy.intern"));
        QCOMPARE(d.Edit2->text(), QStringLiteral("3128"));
        QVERIFY(d.CheckBox1->isChecked());
        QCOMPARE(d.usuario->text(), QStringLiteral("usu"));
        QCOMPARE(d.password->text(), QStringLiteral(" s3cret "));
        QCOMPARE(d.password->echoMode(), QLineEdit::Password);
        QVERIFY(d.segur->isChecked());
        QVERIFY(!d.estandard->isChecked());
        // isVisibleTo checks the group against the dialog, so it works even though the dialog is
        // never shown.
        QVERIFY(!d.GroupBox1->isVisibleTo(&d));
        QVERIFY(prompter_.mensajes.isEmpty());

        // Action1 accepts the dialog. TConfiguracion then reads the saved file back, to check that
        // modo, procesar, obtener, the java path and the spaced password are kept.
        d.Action1->trigger();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        TConfiguracion c;
        QCOMPARE(c.ini().servlet().modo(), QStringLiteral("False"));
        QCOMPARE(c.ini().servlet().procesar(), QStringLiteral("/p"));
        QCOMPARE(c.ini().servlet().obtener(), QStringLiteral("/o"));
        QCOMPARE(c.ini().java().valor(), QStringLiteral("/opt/java"));
        QCOMPARE(c.ini().proxy().pwd(), QStringLiteral(" s3cret "));
        // Only the enciphered file: no plain copy of the settings, and the
        // password is not in the file's bytes.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"conf.bd"});
        // The raw enciphered bytes are read here, not Leer's deciphered text.
        QFile f(Bd());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("s3cret"));
    }

    // Any text but exactly "no" shows the proxy; "no" the direct option.
    void Activo_data()
    {
        // The comparison is with exactly "no". "SI" and an empty value both count as proxy.
        QTest::addColumn<QString>("activo");
        QTest::addColumn<bool>("proxy");
        QTest::newRow("no") << "no" << false;
        QTest::newRow("SI") << "SI" << true;
        QTest::newRow("empty") << "" << true;
    }
    void Activo()
    {
        QFETCH(QString, activo);
        QFETCH(bool, proxy);
        // With authentication "no", the credential fields stay disabled and empty. Lowercase
        // "false" selects the standard option, while "False" selects the secure one.
        Instalar(Ajustes(activo, "no", "false"));
        TFConexionInternet d;
        QCOMPARE(d.RadioButton2->isChecked(), proxy);
        QCOMPARE(d.Edit1->text(), proxy ? QStringLiteral("proxy.intern") : QString());
        QCOMPARE(d.Edit1->isEnabled(), proxy);
        QCOMPARE(d.CheckBox1->isEnabled(), proxy);
        QVERIFY(!d.CheckBox1->isChecked());
        QVERIFY(!d.usuario->isEnabled());
        QCOMPARE(d.usuario->text(), QString());
        QVERIFY(d.estandard->isChecked()); // "false" is not HTTPS
    }

    // Choosing the proxy option takes the system's proxy over what was
    // typed; the direct option stores empty proxy values.
    void OpcionesDeConexion()
    {
        // The direct option clears the proxy fields and disables their group. The proxy option
        // fills them from the system's http entry, sistema.intern:8080, each time it is chosen,
        // overwriting typed text.
        TFConexionInternet d;
        QTest::mouseClick(d.RadioButton1, Qt::LeftButton);
        QVERIFY(!d.GroupBox2->isEnabled());
        QCOMPARE(d.Edit1->text(), QString());
        QCOMPARE(d.password->text(), QString());
        QTest::mouseClick(d.RadioButton2, Qt::LeftButton);
        QCOMPARE(d.Edit1->text(), QStringLiteral("sistema.intern"));
        QCOMPARE(d.Edit2->text(), QStringLiteral("8080"));
        d.Edit1->setText(QStringLiteral("tecleado"));
        QTest::mouseClick(d.RadioButton1, Qt::LeftButton);
        QTest::mouseClick(d.RadioButton2, Qt::LeftButton);
        QCOMPARE(d.Edit1->text(), QStringLiteral("sistema.intern"));

        // The six stored proxy values, in order activo, server, pport, autentificacion, user, pwd,
        // become no, empty, empty, no, empty, empty.
        QTest::mouseClick(d.RadioButton1, Qt::LeftButton);
        d.Action1->trigger();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        TConfiguracion c;
        const TXMLProxyType p = c.ini().proxy();
        QCOMPARE(QStringList({p.activo(), p.server(), p.pport(), p.autentificacion(), p.user(), p.pwd()}),
                 QStringList({"no", "", "", "no", "", ""}));
    }

    // "Obtenir Configuració Internet": a named proxy selects the proxy
    // option, none the direct one.
    void ObtenerDelSistema()
    {
        // A bare "gateway" gives an empty host, as in ProxyDeProtocolo's no-port row, so the
        // button selects direct. "gateway:3128" selects proxy with both fields filled.
        TFConexionInternet d;
        sistema_.lista = QStringLiteral("gateway");
        QTest::mouseClick(d.Btobtenir, Qt::LeftButton);
        QVERIFY(d.RadioButton1->isChecked());
        QCOMPARE(d.Edit1->text(), QString());
        sistema_.lista = QStringLiteral("gateway:3128");
        QTest::mouseClick(d.Btobtenir, Qt::LeftButton);
        QVERIFY(d.RadioButton2->isChecked());
        QCOMPARE(d.Edit1->text(), QStringLiteral("gateway"));
        QCOMPARE(d.Edit2->text(), QStringLiteral("3128"));
    }

    // Empty proxy fields or credentials, and a proxy port no connection can
    // use, are refused and nothing is saved.
    void Rechazos_data()
    {
        // campo is the object name of the line edit changed from the full settings, so that field
        // alone causes the refusal. foco is the edit that must then hold focus.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("mensaje");
        const QString proxy = QString::fromUtf8("Los campos servidor y puerto en la configuración del PROXY no pueden estar vacíos.");
        const QString cred = QString::fromUtf8("Los campos usuario y contraseña en la configuración del PROXY no pueden estar vacíos.");
        QTest::newRow("host") << "Edit1" << "" << "Edit1" << proxy;
        QTest::newRow("port") << "Edit2" << "" << "Edit2" << proxy;
        QTest::newRow("user") << "usuario" << "" << "usuario" << cred;
        QTest::newRow("password") << "password" << "" << "password" << cred;
        // Ports 0 and anything above 65535 are refused with their own message; 65535 itself is
        // accepted in AjustesPrivados.
        QTest::newRow("port 0") << "Edit2" << "0" << "Edit2" << MensajePuertoProxyNoValido();
        QTest::newRow("port 65536") << "Edit2" << "65536" << "Edit2" << MensajePuertoProxyNoValido();
        QTest::newRow("port 99999") << "Edit2" << "99999" << "Edit2" << MensajePuertoProxyNoValido();
    }
    void Rechazos()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, foco);
        QFETCH(QString, mensaje);
        // Snapshot of the settings, so the final comparison shows that a refusal saves nothing.
        const QByteArray antes = QFile(Bd()).open(QIODevice::ReadOnly) ? Leer() : QByteArray();
        TFConexionInternet d;
        d.show();
        // The dialog must be the active window for QApplication::focusWidget to report where the
        // refusal put focus.
        QApplication::setActiveWindow(&d);
        d.findChild<QLineEdit*>(campo)->setText(valor);
        d.Action1->trigger();
        QCOMPARE(prompter_.Textos(), QStringList{mensaje});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), d.findChild<QLineEdit*>(foco));
        QCOMPARE(Leer(), antes);
    }

    // The settings hold the proxy password: saving leaves them readable and
    // writable by their owner only, whatever mode the file had before. The
    // highest port is a port.
    void AjustesPrivados()
    {
        // Group and others get read access first, so the test shows saving narrows the mode rather
        // than finding it narrow already.
        QFile(Bd()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther);
        TFConexionInternet d;
        d.Edit2->setText(QStringLiteral("65535"));
        d.Action1->trigger();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(prompter_.mensajes.isEmpty());
        QVERIFY(Leer().contains("<pport>65535</pport>"));
        // The User flags describe the current user's access and are masked out. What remains must
        // be exactly the owner's read and write, with no group or other bits.
        QCOMPARE(QFile(Bd()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // First opening after installation: the system's proxy is shown, the
    // marker is deleted, nothing is saved; also when the settings cannot be
    // read.
    void PrimeraVez()
    {
        // An empty marker file is enough to mark a first opening.
        QFile(Marca()).open(QIODevice::WriteOnly);
        const QByteArray antes = Leer();
        sistema_.lista = QStringLiteral("gateway:3128");
        {
            TFConexionInternet d;
            QVERIFY(d.RadioButton2->isChecked());
            QCOMPARE(d.Edit1->text(), QStringLiteral("gateway"));
            QCOMPARE(d.Edit2->text(), QStringLiteral("3128"));
            // On the first opening the system proxy is shown without credentials, even though the
            // settings have authentication on.
            QVERIFY(!d.CheckBox1->isChecked());
            QVERIFY(d.segur->isChecked());
            QVERIFY(!QFile::exists(Marca()));
        }
        QCOMPARE(Leer(), antes);
        {
            // The marker is gone, so this second opening shows the stored proxy again.
            TFConexionInternet d;
            QCOMPARE(d.Edit1->text(), QStringLiteral("proxy.intern"));
        }

        // Marker present but the settings unreadable: one read error is shown, and the marker is
        // still deleted.
        QFile(Marca()).open(QIODevice::WriteOnly);
        QFile::remove(Bd());
        TFConexionInternet d;
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(prompter_.mensajes[0].texto.startsWith(QString::fromUtf8("ERROR al leer el fichero de configuración:\n")));
        QVERIFY(!QFile::exists(Marca()));
    }

    // Missing settings: a message when opening and when accepting; the
    // window stays open with the user's entries.
    void SinAjustes()
    {
        // With no settings file the dialog falls back to the direct option. Accepting reports the
        // same read error, keeps the window open and creates no file.
        QFile::remove(Bd());
        TFConexionInternet d;
        d.show();
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(d.RadioButton1->isChecked());
        prompter_.Reiniciar();
        d.Action1->trigger();
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(prompter_.mensajes[0].texto.startsWith(QString::fromUtf8("ERROR al leer el fichero de configuración:\n")));
        QVERIFY(d.isVisible());
        QVERIFY(!QFile::exists(Bd()));
    }

    // The port fields take digits only, five at most, typed or pasted;
    // Enter in them accepts.
    void CampoPuerto()
    {
        TFConexionInternet d;
        d.show();
        QApplication::setActiveWindow(&d);
        d.Edit2->clear();
        d.Edit2->setFocus();
        // Only the digits 8,0,8,0,8,0,1 get through, and the limit of five leaves "80808".
        QTest::keyClicks(d.Edit2, QStringLiteral("8a0 b8-0801"));
        QCOMPARE(d.Edit2->text(), QStringLiteral("80808"));
        d.Edit2->clear();
        // Pasted text is filtered the same way: "port 44:3x3" becomes "4433".
        QGuiApplication::clipboard()->setText(QStringLiteral("port 44:3x3"));
        QTest::keySequence(d.Edit2, QKeySequence::Paste);
        QCOMPARE(d.Edit2->text(), QStringLiteral("4433"));
        // Return in a port field accepts, and the filtered port is what gets stored.
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        TConfiguracion c;
        QCOMPARE(c.ini().proxy().pport(), QStringLiteral("4433"));
    }

    // A zero-delay timer records and closes whatever modal window is active. With no help page,
    // the click opens nothing. Once Ajuda/ajuda_sensecodi.html exists, the click opens a modal
    // window titled "Ajuda", and the timer fires inside its event loop.
    void Ayuda()
    {
        TFConexionInternet d;
        QString titulo;
        QTimer::singleShot(0, [&titulo] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                w->close();
            }
        });
        d.BitBtn3->click(); // no help page: nothing opens
        // Runs the first timer now, while no modal window is open, so it cannot fire later and
        // close the help window in place of the second timer.
        QCoreApplication::processEvents();
        QCOMPARE(titulo, QString());
        QDir().mkpath(dir_.filePath(QStringLiteral("Ajuda")));
        QFile pagina(dir_.filePath(QStringLiteral("Ajuda/ajuda_sensecodi.html")));
        QVERIFY(pagina.open(QIODevice::WriteOnly));
        pagina.write("<p>Ajuda</p>");
        pagina.close();
        QTimer::singleShot(0, [&titulo] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                w->close();
            }
        });
        d.BitBtn3->click();
        QCOMPARE(titulo, QStringLiteral("Ajuda"));
    }
};

// QTEST_MAIN creates the QApplication that the widgets, clipboard and focus checks need.
QTEST_MAIN(tst_FConfiguracion)
#include "tst_FConfiguracion.moc"
