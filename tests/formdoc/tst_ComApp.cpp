// The command document of the outside PDF converter: what the PDF generation
// writes (checked with xmllint), the converter's reply read back, and the
// failures that give a null document or false.

#include "UComApp.h"

#include "common/Oraculo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A Qt Test fixture for the comApp document. tmp_ holds every file it writes, and initTestCase
// checks that tmp_ is valid before any test runs.
class TestComApp : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    // Writes the bytes to a file in tmp_ and returns its path. A short write stops the whole run
    // with qFatal, because data rows cannot report a failed check.
    QString Escribir(const QString& nombre, const QByteArray& bytes)
    {
        const QString ruta = tmp_.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(ruta));
        return ruta;
    }

    // Runs xmllint --xpath on the file and removes one trailing newline, so results compare with
    // bare values such as "6".
    static QByteArray Xpath(const QString& ruta, const QString& expr)
    {
        QByteArray r = Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expr, ruta});
        if (r.endsWith('\n'))
            r.chop(1);
        return r;
    }

private slots:
    void initTestCase() { QVERIFY(tmp_.isValid()); }

    // What the PDF generation saves: the UTF-8 declaration, comApp, workPaths,
    // inFiles and one inFile per page file in page order, nothing else.
    void documentoDeLaGeneracion()
    {
        auto doc = NewComApp();
        QVERIFY(doc);
        const TXMLComAppType raiz = doc->GetcomApp();
        QCOMPARE(raiz.Elemento().tagName(), QStringLiteral("comApp"));
        // A new document has only the empty comApp root, so the elements counted later are all
        // added by this test.
        QVERIFY(raiz.Elemento().firstChild().isNull());
        // The page paths contain "&" and non-ASCII characters, so escaping and UTF-8 output are
        // tested together.
        const QStringList paginas{
            QStringLiteral("/home/u/zovan/java/temporals/Esborrany_Acme & Cía·temp00.xml"),
            QStringLiteral("/home/u/zovan/java/temporals/Esborrany_Acme & Cía·temp01.xml"),
            QStringLiteral("/home/u/zovan/java/temporals/Esborrany_Acme & Cía·temp02.xml"),
        };
        // Each Add appends one inFile, in the order of the calls.
        for (const QString& p : paginas)
            raiz.workPaths().inFiles().Add(p);

        const QString ruta = tmp_.filePath(QStringLiteral("Esborrany_Acmecomunicacion.xml"));
        QVERIFY(SaveComApp(raiz, ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // Read by an outside program: the owner's only.
        QCOMPARE(QFileInfo(ruta).permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());

        ZOVAN_REQUIERE_ORACULOS("xmllint");
        bool ok = false;
        Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), ruta}, {}, &ok);
        QVERIFY(ok);
        // Six elements: comApp, workPaths, inFiles and the three inFile elements. A count of six
        // shows that nothing else was written.
        QCOMPARE(Xpath(ruta, QStringLiteral("count(//*)")), QByteArray("6"));
        QCOMPARE(Xpath(ruta, QStringLiteral("count(/comApp/workPaths/inFiles/inFile)")), QByteArray("3"));
        // XPath positions start at 1, hence i + 1 to match paginas[i].
        for (int i = 0; i < paginas.size(); ++i)
            QCOMPARE(QString::fromUtf8(Xpath(ruta, QStringLiteral("string(/comApp/workPaths/inFiles/inFile[%1])").arg(i + 1))),
                     paginas[i]);
    }

    // Children appear in the order first touched; an attribute and a text
    // share one element.
    void ordenDePrimerAcceso()
    {
        auto doc = NewComApp();
        const TXMLComAppType raiz = doc->GetcomApp();
        // response is touched first, so it becomes comApp's first child.
        raiz.response().Setstate(QStringLiteral("0"));
        raiz.conf().Setlang(QStringLiteral("ca"));
        const TXMLInContentType c = raiz.workPaths().inContents().Add();
        // SetContenido and Setformat act on the same inContent element, which gets the text and
        // the format attribute.
        c.SetContenido(QStringLiteral("PGE+"));
        c.Setformat(QStringLiteral("B64"));
        // Although error is added after conf and workPaths, it is placed inside the existing
        // response after state, not at the end of the document.
        raiz.response().error().Setcode(QStringLiteral("7"));
        // The check uses contains rather than equality, so any declaration before comApp does not
        // matter.
        const QString texto = QString::fromUtf8(TextoComApp(raiz));
        QVERIFY2(texto.contains(QStringLiteral("<comApp><response><state>0</state><error><code>7</code></error></response>"
                                               "<conf><lang>ca</lang></conf>"
                                               "<workPaths><inContents><inContent format=\"B64\">PGE+</inContent>"
                                               "</inContents></workPaths></comApp>")),
                 qPrintable(texto));
    }

    // The converter's reply, in the encoding its declaration names.
    void leeLaRespuesta_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<comApp><workPaths><inFiles>"
                                             "<inFile>a.xml</inFile></inFiles></workPaths><response><state>1</state>"
                                             "<error><code>0</code><description>Pàgina 2: camp buit</description>"
                                             "</error></response></comApp>");
        // The same description, encoded in ISO-8859-1 as the declaration says. It must decode to
        // the same text as the UTF-8 row.
        QTest::newRow("iso-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<comApp><response>"
                                                  "<state>1</state><error><code>0</code><description>P\xe0gina 2: camp buit"
                                                  "</description></error></response></comApp>");
    }
    void leeLaRespuesta()
    {
        QFETCH(QByteArray, bytes);
        auto doc = LoadComApp(Escribir(QStringLiteral("respuesta.xml"), bytes));
        QVERIFY(doc);
        const TXMLResponseType r = doc->GetcomApp().response();
        QCOMPARE(r.state(), QStringLiteral("1"));
        QCOMPARE(r.error().code(), QStringLiteral("0"));
        QCOMPARE(r.error().description(), QStringLiteral("Pàgina 2: camp buit"));
    }

    // A reply without `response` reads as empty texts.
    void respuestaAusenteEsVacia()
    {
        // A missing response element gives empty strings from its getters, not a failed load.
        auto doc = LoadComApp(Escribir(QStringLiteral("sin.xml"), "<comApp><workPaths/></comApp>"));
        QVERIFY(doc);
        QCOMPARE(doc->GetcomApp().response().state(), QString());
        QCOMPARE(doc->GetcomApp().response().error().description(), QString());
    }

    // Each failure says why, naming the file.
    void cargaFallida_data()
    {
        // motivo is either the whole expected message or, for parser errors, its beginning only.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no existe") << tmp_.filePath(QStringLiteral("no-existe.xml"))
                                   << QString::fromUtf8("No s'ha pogut llegir el fitxer «no-existe.xml»: el fitxer no "
                                                        "existeix.");
        QTest::newRow("carpeta") << tmp_.path()
                                 << QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: és una carpeta, no un fitxer.")
                                        .arg(QFileInfo(tmp_.path()).fileName());
        // The parser reports its own line and column, so only the text up to "línia 1," is fixed.
        QTest::newRow("mal formado") << Escribir(QStringLiteral("roto.xml"), "<comApp><response></comApp>")
                                     << QString::fromUtf8("El fitxer «roto.xml» no és un document XML vàlid (línia 1,");
        QTest::newRow("vacio") << Escribir(QStringLiteral("vacio.xml"), "")
                               << QString::fromUtf8("El fitxer «vacio.xml» no és un document XML vàlid (línia ");
        QTest::newRow("otra raiz") << Escribir(QStringLiteral("otra.xml"), "<ini><java/></ini>")
                                   << QString::fromUtf8("El fitxer «otra.xml» no és un document de comunicació.");
    }
    void cargaFallida()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, motivo);
        // LoadComApp is called twice: without the out-parameter and then with it. Both calls must
        // fail.
        QVERIFY(!LoadComApp(ruta));
        QString dicho;
        QVERIFY(!LoadComApp(ruta, &dicho));
        // The parser's place of the fault is its own: only its start is set.
        if (motivo.endsWith(QLatin1Char('.')))
            QCOMPARE(dicho, motivo);
        else
            QVERIFY2(dicho.startsWith(motivo) && dicho.endsWith(QLatin1String(").")), qPrintable(dicho));
    }

    void guardadoFallido()
    {
        auto doc = NewComApp();
        // The save fails when the target directory does not exist.
        QVERIFY(!SaveComApp(doc->GetcomApp(), tmp_.filePath(QStringLiteral("no/hay/carpeta.xml"))));
        // A default-constructed root also makes SaveComApp return false.
        QVERIFY(!SaveComApp(TXMLComAppType(), tmp_.filePath(QStringLiteral("x.xml"))));
    }

    // Saving replaces an earlier file and what was written reads back.
    void idaYVuelta()
    {
        // The old file is 5000 bytes, much longer than the new document. The reread succeeds only
        // if the save replaced it completely.
        const QString ruta = Escribir(QStringLiteral("ida.xml"), QByteArray(5000, 'x'));
        auto doc = NewComApp();
        doc->GetcomApp().workPaths().inFiles().Add(QStringLiteral("línia <1> & \"2\""));
        QVERIFY(SaveComApp(doc->GetcomApp(), ruta));
        auto leido = LoadComApp(ruta);
        QVERIFY(leido);
        const TXMLInFilesType l = leido->GetcomApp().workPaths().inFiles();
        QCOMPARE(l.Count(), 1);
        // Markup characters and quotes in the text must come back exactly after escaping.
        QCOMPARE(l.Get(0), QStringLiteral("línia <1> & \"2\""));
    }
};

// QTEST_MAIN supplies main, which runs every private slot of TestComApp in order.
QTEST_MAIN(TestComApp)
#include "tst_ComApp.moc"
