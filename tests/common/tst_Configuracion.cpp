// The configuration document: bindings, load and save of conf.bd, and the
// settings shipped in the program folder.
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "common/Oraculo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the action and returns the what() text of any std::exception it throws, or an empty string
// when it throws none.
QString ErrorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Tag names of the direct child elements in document order, so the rows can check where elements
// were created.
QStringList NombresHijos(const QDomElement& e)
{
    QStringList n;
    for (QDomElement h = e.firstChildElement(); !h.isNull(); h = h.nextSiblingElement())
        n << h.tagName();
    return n;
}

// A full document; `sinObtener` leaves `servlet`/`obtener` out.
QByteArray Documento(const QString& activo, const QString& modo, bool sinObtener = false)
{
    // %1 fills proxy/activo and %2 servlet/modo; %3 is the obtener element or nothing. The user is
    // empty and the password is "secret".
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini>\n"
        " <proxy><activo>%1</activo><server>proxy.local</server><pport>3128</pport>"
        "<autentificacion>si</autentificacion><user></user><pwd>secret</pwd></proxy>\n"
        " <servlet><servidor>srv</servidor><puerto>8443</puerto>%3<procesar>/p</procesar>"
        "<registrar>/r</registrar><datosempresa>/d</datosempresa><modo>%2</modo></servlet>\n"
        " <acrobat><valor>acro</valor></acrobat>\n <java><valor>/opt/java</valor></java>\n</ini>\n")
                      .arg(activo, modo, sinObtener ? QString() : QStringLiteral("<obtener>/o</obtener>"));
    return xml.toUtf8();
}

QStringList Ficheros(const QString& carpeta)
{
    // Hidden and system files are listed too, so a leftover temporary file or plain copy would
    // show.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

bool XmlValido(const QByteArray& xml)
{
    // With --noout and "-", xmllint only parses the XML given on standard input, so this checks
    // that it is well formed; the answer is what Ejecutar reports in ok.
    bool ok = false;
    Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, xml, &ok);
    return ok;
}

} // namespace

class tst_Configuracion : public QObject {
    Q_OBJECT
private:
    // One folder for the whole test, emptied before each row by init.
    QTemporaryDir dir_;
    QString Bd() const { return dir_.filePath(QStringLiteral("conf.bd")); }
    // Enciphers the XML into conf.bd in the program's container format.
    void Instalar(const QByteArray& xml) { TCrypto().CifrarAFichero(xml, Bd()); }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // Removes every file a previous row left, so each row sees only what it installs.
        for (const QString& f : Ficheros(dir_.path()))
            QFile::remove(dir_.filePath(f));
        // Points the program folder at the temporary folder, so a TConfiguracion built without a
        // path reads its conf.bd there, as the Ruta() check shows.
        FijarCarpetaPrograma(dir_.path());
    }
    // Clears the program folder after the last row.
    void cleanupTestCase() { FijarCarpetaPrograma(QString()); }

    void ValoresExactos_data()
    {
        QTest::addColumn<QString>("activo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<bool>("https");
        QTest::newRow("si / False") << "si" << "False" << true << true;
        // The comparison is case-sensitive: "SI" leaves the proxy off.
        QTest::newRow("SI is direct") << "SI" << "False" << false << true;
        QTest::newRow("no / True") << "no" << "True" << false << false;
        // Only the exact text "False" gives HTTPS; "false", "True" and an empty mode give plain
        // HTTP.
        QTest::newRow("false is plain HTTP") << "si" << "false" << true << false;
        QTest::newRow("empty mode is plain HTTP") << "" << "" << false << false;
        // Blanks are not trimmed: "si " does not turn the proxy on, and " False" is not HTTPS.
        QTest::newRow("blank around False is plain HTTP") << "si " << " False" << false << false;
    }

    void ValoresExactos()
    {
        QFETCH(QString, activo);
        QFETCH(QString, modo);
        QFETCH(bool, proxy);
        QFETCH(bool, https);
        Instalar(Documento(activo, modo));
        TConfiguracion c;
        QCOMPARE(c.Ruta(), Bd());
        // Both values are read back exactly as stored.
        QCOMPARE(c.ini().proxy().activo(), activo);
        QCOMPARE(c.ini().servlet().modo(), modo);
        QCOMPARE(ProxyActivo(c.ini().proxy()), proxy);
        QCOMPARE(ModoHttps(c.ini().servlet()), https);
        // The exchanges pass credentials only with a user name; the stored ones are read as they are.
        QCOMPARE(c.ini().proxy().user(), QString());
        QCOMPARE(c.ini().proxy().autentificacion(), QStringLiteral("si"));
    }

    void GuardarConservaLoNoTocado()
    {
        Instalar(Documento(QStringLiteral("no"), QStringLiteral("False"), true));
        {
            TConfiguracion c;
            // A missing element reads empty and is created at the end of its parent.
            QCOMPARE(c.ini().servlet().obtener(), QString());
            c.ini().proxy().Setactivo(QStringLiteral("si"));
            c.ini().proxy().Setpwd(QStringLiteral("  "));                    // blanks only
            c.ini().proxy().Setuser(QString::fromUtf8("usuari\u00B7\u20AC<&>")); // outside ASCII, markup
            // Saving rewrites conf.bd; the check below shows that no temporary file or plain copy
            // is left next to it.
            c.Guardar();
        }
        QCOMPARE(Ficheros(dir_.path()), QStringList{QStringLiteral("conf.bd")});

        TConfiguracion c;
        const QDomElement servlet = c.ini().servlet().Elemento();
        // obtener, created by the read above, comes after modo, at the end of servlet.
        QCOMPARE(NombresHijos(servlet), (QStringList{"servidor", "puerto", "procesar", "registrar", "datosempresa", "modo", "obtener"}));
        QCOMPARE(NombresHijos(c.ini().Elemento()), (QStringList{"proxy", "servlet", "acrobat", "java"}));
        QCOMPARE(c.ini().proxy().activo(), QStringLiteral("si"));
        // A password of blanks only is stored and read back unchanged.
        QCOMPARE(c.ini().proxy().pwd(), QStringLiteral("  "));
        // Characters outside ASCII and the markup characters < & > come back unchanged.
        QCOMPARE(c.ini().proxy().user(), QString::fromUtf8("usuari\u00B7\u20AC<&>"));
        QCOMPARE(c.ini().proxy().server(), QStringLiteral("proxy.local"));
        QCOMPARE(c.ini().proxy().pport(), QStringLiteral("3128"));
        QCOMPARE(c.ini().servlet().procesar(), QStringLiteral("/p"));
        QCOMPARE(c.ini().servlet().registrar(), QStringLiteral("/r"));
        QCOMPARE(c.ini().servlet().datosempresa(), QStringLiteral("/d"));
        QCOMPARE(c.ini().servlet().modo(), QStringLiteral("False"));
        QCOMPARE(c.ini().acrobat().valor(), QStringLiteral("acro"));
        QCOMPARE(c.ini().java().valor(), QStringLiteral("/opt/java"));
        // The well-formedness check runs only when xmllint is available.
        if (ZOVAN_HAY_ORACULOS("xmllint"))
            QVERIFY(XmlValido(c.AXml()));
    }

    void ElementosCreadosAlFinal()
    {
        // A minimal document with a different declared encoding and no proxy, acrobat or java.
        Instalar("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ini><servlet><modo>True</modo></servlet></ini>");
        TConfiguracion c;
        c.ini().java().Setvalor(QString::fromUtf8("/opt/j\u00E0va"));
        // Reading activo creates proxy after java, which the setter above had already created, so
        // the order becomes servlet, java, proxy.
        QCOMPARE(c.ini().proxy().activo(), QString());
        c.Guardar();
        const QByteArray xml = TCrypto().DescifrarDeFichero(Bd());
        // Saved as UTF-8, and the declaration says so.
        QVERIFY2(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), xml.constData());
        QVERIFY(xml.contains(QString::fromUtf8("/opt/j\u00E0va").toUtf8()));
        TConfiguracion otra;
        QCOMPARE(NombresHijos(otra.ini().Elemento()), (QStringList{"servlet", "java", "proxy"}));
        QCOMPARE(NombresHijos(otra.ini().proxy().Elemento()), QStringList{"activo"});
        QCOMPARE(otra.ini().java().valor(), QString::fromUtf8("/opt/j\u00E0va"));
    }

    void NuncaQuedaEnClaro()
    {
        Instalar(Documento(QStringLiteral("si"), QStringLiteral("False")));
        {
            TConfiguracion c;
            c.ini().proxy().Setpwd(QStringLiteral("Pa55word-in-the-clear"));
            c.Guardar();
        }
        QCOMPARE(Ficheros(dir_.path()), QStringList{QStringLiteral("conf.bd")});
        QFile f(Bd());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Neither the password nor the root tag appears in the bytes on disk, so the file was
        // saved only enciphered.
        QVERIFY(!bytes.contains("Pa55word"));
        QVERIFY(!bytes.contains("<ini>"));
    }

    void Errores_data()
    {
        QTest::addColumn<QByteArray>("contenido"); // written as it stands, not enciphered
        QTest::addColumn<bool>("cifrar");
        QTest::addColumn<QString>("inicio");
        const QString lectura = QString::fromUtf8("No s'ha pogut llegir el fitxer de configuració «%1»: ");
        // The empty content with cifrar false means no file is written at all.
        QTest::newRow("missing") << QByteArray() << false << QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: el fitxer no existeix.");
        // 20 bytes, fewer than a container's 24-byte overhead.
        QTest::newRow("shorter than a container") << QByteArray(20, 'x') << false << lectura + QString::fromUtf8("és massa curt");
        // Plain XML written without enciphering does not decipher to a readable document.
        QTest::newRow("plain XML, not enciphered") << Documento("no", "False") << false << lectura + QString::fromUtf8("el contingut no és");
        QTest::newRow("not XML") << QByteArray("just text") << true << lectura + QString::fromUtf8("el contingut no és");
        // The first 60 bytes of the document, enciphered, end in the middle of an element.
        QTest::newRow("cut short") << Documento("no", "False").left(60) << true << lectura + QString::fromUtf8("el document s'acaba");
        // A declaration with no root element at all.
        QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?>") << true << lectura + QString::fromUtf8("el document s'acaba");
        // Well-formed XML, but with a root other than <ini>.
        QTest::newRow("another root") << QByteArray("<solicitud/>") << true
                                      << QString::fromUtf8("El fitxer de configuració «%1» no és vàlid: el document té l'arrel <solicitud> en lloc de <ini>.");
    }

    void Errores()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, cifrar);
        QFETCH(QString, inicio);
        // Enciphered rows go through Instalar; plain ones are written as they stand, and an empty
        // plain one leaves no file.
        if (cifrar) {
            Instalar(contenido);
        } else if (!contenido.isEmpty()) {
            QFile f(Bd());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        // The constructor throws on each of these rows; its message is captured here.
        const QString error = ErrorDe([] { TConfiguracion c; });
        // In Catalan, naming the file.
        QVERIFY2(error.startsWith(inicio.arg(QDir::toNativeSeparators(Bd()))), qPrintable(error));
        // A failed load leaves no plain-text conf.xml beside conf.bd.
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("conf.xml"))));
    }

    void ConfiguracionEntregada()
    {
        // What the data build put into the program folder.
        const QString bd = qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/conf.bd");
        // ZOVAN_APP_DIR names the program folder the data build filled.
        QVERIFY2(QFile::exists(bd), qPrintable(bd));
        const QByteArray xml = TCrypto().DescifrarDeFichero(bd);
        if (ZOVAN_HAY_ORACULOS("xmllint"))
            QVERIFY(XmlValido(xml));
        // Built with an explicit path instead of the program folder.
        TConfiguracion c(bd);
        const QDomElement ini = c.Documento().documentElement();
        // Every leaf is there before any access could create it.
        const QList<QPair<QString, QStringList>> hojas = {
            {"proxy", {"activo", "server", "pport", "autentificacion", "user", "pwd"}},
            {"servlet", {"servidor", "puerto", "obtener", "procesar", "registrar", "datosempresa", "modo"}},
            {"acrobat", {"valor"}},
            {"java", {"valor"}},
        };
        // The element lists are read from the DOM before any accessor runs, since an accessor
        // creates a missing element; each parent must hold its leaves in exactly this order.
        for (const auto& [padre, hijos] : hojas) {
            QCOMPARE(NombresHijos(ini.firstChildElement(padre)), hijos);
        }
        QCOMPARE(NombresHijos(ini), (QStringList{"proxy", "servlet", "acrobat", "java"}));
        QCOMPARE(c.ini().proxy().activo(), QStringLiteral("no"));
        QVERIFY(!ProxyActivo(c.ini().proxy()));
        QCOMPARE(c.ini().servlet().servidor(), QStringLiteral("127.0.0.1"));
        QVERIFY(ModoHttps(c.ini().servlet()));
        bool ok = false;
        const int puerto = c.ini().servlet().puerto().toInt(&ok);
        // The port must parse as a number from 1 to 65535.
        QVERIFY(ok && puerto > 0 && puerto < 65536);
        QVERIFY(c.ini().servlet().obtener().startsWith(QLatin1Char('/')));
        QVERIFY(c.ini().servlet().procesar().startsWith(QLatin1Char('/')));
        // No plain-text conf.xml is shipped beside conf.bd.
        QVERIFY(!QFile::exists(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/conf.xml")));
    }
};

QTEST_GUILESS_MAIN(tst_Configuracion)
#include "tst_Configuracion.moc"
