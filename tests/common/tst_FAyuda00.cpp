// The help window: pages found by their old ".rvf" names in any case, a
// missing page skipped, Enter and "Accepta" closing the window, and every
// shipped page well formed (xmllint).

#include "UConstantes.h"
#include "UFAyuda00.h"
#include "Oraculo.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

// Help window tests. Each one runs against a temporary program folder whose "Ajuda" subfolder
// holds three small pages with mixed-case file names.
class tst_FAyuda00 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rutaAyuda_data();
    void rutaAyuda();
    void mostrarAyuda();
    void paginaQueFalta();
    void enterYAcceptaCierran_data();
    void enterYAcceptaCierran();
    void paginasDistribuidas();

private:
    // Recreated by init() and deleted by cleanup(), so every test sees only the three pages
    // written in init().
    QTemporaryDir* dir_ = nullptr;
};

void tst_FAyuda00::init()
{
    dir_ = new QTemporaryDir;
    // RutaAyuda is expected to look under "<program folder>/Ajuda", so the pages go in that
    // subfolder and not in the folder itself.
    QDir(dir_->path()).mkpath(QStringLiteral("Ajuda"));
    auto escribir = [this](const QString& nombre, const QByteArray& texto) {
        QFile f(QDir(dir_->path()).filePath(QStringLiteral("Ajuda/") + nombre));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escribir(QStringLiteral("ajuda13.html"), "<html><body><h1>Facturaci\xc3\xb3</h1><p>Import net.</p></body></html>");
    // Upper case in both the stem and the extension, to check that a lower-case request still
    // finds a file named this way on disk.
    escribir(QStringLiteral("Ajuda28.HTML"), "<html><body><p>Mateixes despeses</p></body></html>");
    // An underscore in the stem, to check that the name is not required to end in a page number.
    escribir(QStringLiteral("ajuda_sensecodi.html"), "<html><body><p>Sense codi</p></body></html>");
    // From here on every help lookup resolves inside the temporary folder.
    FijarCarpetaPrograma(dir_->path());
}

void tst_FAyuda00::cleanup()
{
    // Cleared before the folder is deleted, so the program folder does not keep pointing at a
    // removed directory.
    FijarCarpetaPrograma(QString());
    delete dir_;
}

void tst_FAyuda00::rutaAyuda_data()
{
    QTest::addColumn<QString>("pedido");
    QTest::addColumn<QString>("encontrado");
    QTest::newRow("rvf name") << "ajuda13.rvf" << "ajuda13.html";
    QTest::newRow("other case") << "AJUDA13.RVF" << "ajuda13.html";
    QTest::newRow("file in upper case") << "ajuda28.rvf" << "Ajuda28.HTML";
    QTest::newRow("html name") << "Ajuda13.html" << "ajuda13.html";
    QTest::newRow("underscore") << "ajuda_sensecodi.rvf" << "ajuda_sensecodi.html";
    QTest::newRow("missing") << "ajuda99.rvf" << "";
    // The file exists one level up under the same name, but a request that climbs out of the help
    // folder must still give no path.
    QTest::newRow("outside the folder") << "../Ajuda/ajuda13.rvf" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_FAyuda00::rutaAyuda()
{
    QFETCH(QString, pedido);
    QFETCH(QString, encontrado);
    const QString ruta = RutaAyuda(pedido);
    if (encontrado.isEmpty()) {
        QVERIFY(ruta.isEmpty());
        QVERIFY(!ExisteAyuda(pedido));
    } else {
        // The expected path carries the file's name as it is on disk, not as requested:
        // "AJUDA13.RVF" must return ".../Ajuda/ajuda13.html".
        QCOMPARE(ruta, QDir(dir_->path()).filePath(QStringLiteral("Ajuda/") + encontrado));
        // ExisteAyuda must agree with RutaAyuda in both branches.
        QVERIFY(ExisteAyuda(pedido));
    }
}

void tst_FAyuda00::mostrarAyuda()
{
    TFAyuda00 a;
    QCOMPARE(a.windowTitle(), QStringLiteral("Ajuda"));
    QCOMPARE(a.Accepta()->text(), QStringLiteral("&Accepta"));
    // The first argument is the height and the second the width: 205 and 328 give QSize(328, 205).
    QVERIFY(a.MostrarAyuda(205, 328, QStringLiteral("Ajuda13.rvf")));
    QVERIFY(a.Memo()->toPlainText().contains(QString::fromUtf8("Facturació")));
    QCOMPARE(a.size(), QSize(328, 205));
    // The style sheet: 12-point bold heading, justified paragraphs.
    const QTextBlock titulo = a.Memo()->document()->begin();
    QCOMPARE(titulo.begin().fragment().charFormat().font().pointSizeF(), 12.0);
    QVERIFY(titulo.begin().fragment().charFormat().font().bold());
    QCOMPARE(titulo.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // A size of 0 keeps the designed one.
    QVERIFY(a.MostrarAyuda(0, 0, QStringLiteral("ajuda28.rvf")));
    // A size of 0, 0 goes back to the designed 320 × 181 rather than keeping the 328 × 205 set by
    // the previous call.
    QCOMPARE(a.size(), QSize(320, 181));
    QVERIFY(a.Memo()->toPlainText().contains(QStringLiteral("Mateixes")));
}

void tst_FAyuda00::paginaQueFalta()
{
    TFAyuda00 a;
    QVERIFY(a.MostrarAyuda(205, 328, QStringLiteral("ajuda13.rvf")));
    // The first call leaves text in the viewer; a page that is not found must return false and
    // also empty it, not leave the earlier page showing.
    QVERIFY(!a.MostrarAyuda(205, 328, QStringLiteral("ajuda77.rvf")));
    QVERIFY(a.Memo()->toPlainText().isEmpty());
}

void tst_FAyuda00::enterYAcceptaCierran_data()
{
    // 0 is the main Return key, 1 the keypad Enter, 2 the window's "Accepta" action.
    QTest::addColumn<int>("como");
    QTest::newRow("Return in the viewer") << 0;
    QTest::newRow("Enter in the viewer") << 1;
    QTest::newRow("Accepta") << 2;
}

void tst_FAyuda00::enterYAcceptaCierran()
{
    QFETCH(int, como);
    TFAyuda00 a;
    QVERIFY(a.MostrarAyuda(250, 450, QStringLiteral("ajuda13.rvf")));
    // open() shows the dialog without blocking, so the test can go on to send keys to it.
    a.open();
    QVERIFY(QTest::qWaitForWindowExposed(&a, 30000));
    // The keys go to the text viewer, which must not keep Return or Enter for itself but let them
    // close the window.
    a.Memo()->setFocus();
    if (como == 0)
        QTest::keyClick(a.Memo(), Qt::Key_Return);
    else if (como == 1)
        QTest::keyClick(a.Memo(), Qt::Key_Enter);
    else
        a.Accepta()->trigger();
    QVERIFY(!a.isVisible());
    // Every way of closing counts as accepting, not rejecting.
    QCOMPARE(a.result(), int(QDialog::Accepted));
}

void tst_FAyuda00::paginasDistribuidas()
{
    const QDir fuentes(qEnvironmentVariable("ZOVAN_SOURCE_DIR") + QStringLiteral("/data/Ajuda"));
    const QStringList paginas = fuentes.entryList({QStringLiteral("*.html")}, QDir::Files);
    // At least five pages are required, so an empty or wrong folder cannot pass the loop with
    // nothing checked.
    QVERIFY(paginas.size() >= 5);
    // Each page loads in the window under its ".rvf" name and says something.
    FijarCarpetaPrograma(QFileInfo(fuentes.absolutePath()).absolutePath());
    for (const QString& p : paginas) {
        TFAyuda00 a;
        // Strips the five characters of ".html": "ajuda13.html" is requested as "ajuda13.rvf".
        QVERIFY2(a.MostrarAyuda(300, 400, p.left(p.size() - 5) + QStringLiteral(".rvf")), qPrintable(p));
        QVERIFY2(a.Memo()->toPlainText().size() > 40, qPrintable(p));
    }
    ZOVAN_REQUIERE_ORACULOS("xmllint");
    for (const QString& p : paginas) {
        bool ok = false;
        const QByteArray errores = Oraculo::Ejecutar(QStringLiteral("xmllint"),
            {QStringLiteral("--html"), QStringLiteral("--noout"), fuentes.filePath(p)}, {}, &ok);
        QVERIFY2(ok, qPrintable(p));
        const QByteArray titulo = Oraculo::Ejecutar(QStringLiteral("xmllint"),
            {QStringLiteral("--html"), QStringLiteral("--xpath"), QStringLiteral("string(//h1)"), fuentes.filePath(p)});
        QVERIFY2(!titulo.trimmed().isEmpty(), qPrintable(p));
    }
}

QTEST_MAIN(tst_FAyuda00)
#include "tst_FAyuda00.moc"
