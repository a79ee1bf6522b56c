// Opening a file or an address for the user through the desktop's real
// opener, with a stand-in "xdg-open" on PATH: whether something opened it
// is known from the opener's exit status, and when nothing did the user is
// told in Catalan what could not be opened and, for a PDF, where it is.

#include "AbridorPrueba.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UFAyuda00.h"
#include "UPlataforma.h"
#include "UServicios.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QtTest>

#include <csignal>

class tst_ShellEscritorio : public QObject {
    Q_OBJECT
    TFakePrompter prompter_;

private slots:
    void initTestCase()
    {
        FijarShell(nullptr);
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase() { FijarPrompter(nullptr); }
    void init() { prompter_.Reiniciar(); }

    // The opener's exit status is the answer; the path and the address each
    // reach it whole, as one argument.
    void Resultado_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<bool>("abierto");
        QTest::newRow("a program opens it") << 0 << true;
        QTest::newRow("nothing can open it") << 3 << false;
        QTest::newRow("the opener fails") << 4 << false;
    }
    void Resultado()
    {
        QFETCH(int, salida);
        QFETCH(bool, abierto);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QString::fromUtf8("Sol·licituds/Esborrany_Acme i Cia.pdf"));
        const QString web = QStringLiteral("https://web.prova.example/kalde/?a=1&b=dos");
        TAbridorPrueba abridor(salida);
        TShellEscritorio shell;
        QCOMPARE(shell.AbrirDocumento(pdf), abierto);
        QCOMPARE(shell.AbrirUrl(web), abierto);
        QCOMPARE(abridor.Abiertos(), (QStringList{pdf, web}));
    }

    // No opener installed at all.
    void SinAbridor()
    {
        QTemporaryDir vacia;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", vacia.path().toUtf8());
        TShellEscritorio shell;
        const bool documento = shell.AbrirDocumento(vacia.filePath("a.pdf"));
        const bool url = shell.AbrirUrl(QStringLiteral("https://web.prova.example/"));
        qputenv("PATH", path);
        QVERIFY(!documento);
        QVERIFY(!url);
    }

    // An opener still running after the time limit has started its program
    // (a bare desktop's xdg-open waits for it): opened, and left running.
    void AbridorQueEspera()
    {
        TAbridorPrueba abridor(0, 60);
        TShellEscritorio shell(300);
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(shell.AbrirUrl(QStringLiteral("https://web.prova.example/")));
        QVERIFY2(reloj.elapsed() < 30000, qPrintable(QString::number(reloj.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(abridor.Pid() > 0, 30000);
        const pid_t pid = pid_t(abridor.Pid());
        QCOMPARE(::kill(pid, 0), 0);
        ::kill(pid, SIGTERM);
    }

    // Something that is not an address never reaches the opener.
    void UrlNoValida()
    {
        TAbridorPrueba abridor(0);
        TShellEscritorio shell;
        QVERIFY(!shell.AbrirUrl(QStringLiteral("pàgina sense esquema")));
        QVERIFY(!shell.AbrirDocumento(QString()));
        QVERIFY(abridor.Abiertos().isEmpty());
    }

    // What the user is told, through the program's slot and its real opener.
    void Avisos_data()
    {
        QTest::addColumn<int>("salida");
        QTest::newRow("opened") << 0;
        QTest::newRow("not opened") << 3;
    }
    void Avisos()
    {
        QFETCH(int, salida);
        TAbridorPrueba abridor(salida);
        const QString pdf = QDir::temp().filePath(QStringLiteral("PDF/Acme.pdf"));
        const QString web = QStringLiteral("https://web.prova.example/kalde/");
        QCOMPARE(AbrirPDFAvisando(pdf), salida == 0);
        QCOMPARE(AbrirUrlAvisando(web), salida == 0);
        QCOMPARE(AbrirPDFAvisando(pdf, QStringLiteral("No s'ha pogut obrir.\nS'ha desat a:")), salida == 0);
        QCOMPARE(abridor.Abiertos(), (QStringList{pdf, web, pdf}));
        if (salida == 0) {
            QCOMPARE(prompter_.Textos(), QStringList());
            return;
        }
        QCOMPARE(prompter_.Textos(),
                 (QStringList{QString::fromUtf8("No s'ha pogut obrir el PDF amb el visor del sistema.\nEl fitxer és a:\n")
                                  + QDir::toNativeSeparators(pdf),
                              QString::fromUtf8("No s'ha pogut obrir l'adreça amb el navegador del sistema:\n") + web,
                              QString::fromUtf8("No s'ha pogut obrir.\nS'ha desat a:\n") + QDir::toNativeSeparators(pdf)}));
        for (const TFakePrompter::Registro& m : prompter_.mensajes)
            QCOMPARE(int(m.tipo), int(TPrompter::Informacion));
    }

    // A help page's link to the web.
    void EnlaceAyuda()
    {
        TAbridorPrueba abridor(3);
        TFAyuda00 f;
        emit f.Memo()->anchorClicked(QUrl(QStringLiteral("https://web.prova.example/ajuda")));
        QCOMPARE(abridor.Abiertos(), QStringList{QStringLiteral("https://web.prova.example/ajuda")});
        QCOMPARE(prompter_.Textos(),
                 QStringList{QString::fromUtf8("No s'ha pogut obrir l'adreça amb el navegador del sistema:\n"
                                               "https://web.prova.example/ajuda")});
    }
};

QTEST_MAIN(tst_ShellEscritorio)
#include "tst_ShellEscritorio.moc"
