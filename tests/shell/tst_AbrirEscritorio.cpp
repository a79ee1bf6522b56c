// Every command that opens a web page for the user, through the start-up's
// wiring and the desktop's real opener (a stand-in "xdg-open" on PATH): the
// page reaches the opener, and when nothing opens it the user is told in
// Catalan which address could not be opened.

#include "AbridorPrueba.h"
#include "FakePrompter.h"
#include "UArranque.h"
#include "UConstantes.h"
#include "UDireccionesWeb.h"
#include "UFAjudaWeb.h"
#include "UFJava.h"
#include "UFPrincipal.h"
#include "UPlataforma.h"

#include <QAction>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

namespace {

// The roads, each opening its own address; the address it should open.
struct TCamino {
    std::function<void()> abrir;
    QString direccion;
};

TCamino Camino(const QString& nombre)
{
    if (nombre == QLatin1String("Web"))
        return {[] {
                    TFPrincipal p;
                    p.PrimeraActivacion = false;
                    InstalarGestorSolicitudes(p);
                    p.Accion(QStringLiteral("Web"))->trigger();
                },
                DireccionWebAgencia()};
    if (nombre == QLatin1String("ajuda"))
        return {[] {
                    TFAjudaWeb f;
                    emit f.web()->anchorClicked(QUrl(QStringLiteral("https://web.prova.example/ajuda")));
                },
                QStringLiteral("https://web.prova.example/ajuda")};
    if (nombre == QLatin1String("Acrobat"))
        return {[] {
                    TFJava f;
                    QTest::mouseClick(f.Badobe, Qt::LeftButton);
                },
                TFJava::DireccionDescargaLector()};
    return {[] {
                TFJava f;
                QTest::mouseClick(f.BJava, Qt::LeftButton);
            },
            TFJava::DireccionDescargaJava()};
}

} // namespace

class TestAbrirEscritorio : public QObject {
    Q_OBJECT
    TFakePrompter prompter_;

private slots:
    void initTestCase()
    {
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        FijarShell(nullptr);
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase() { FijarPrompter(nullptr); }

    void paginas_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<int>("salida");
        for (const char* c : {"Web", "ajuda", "Acrobat", "Java"}) {
            QTest::addRow("%s, opened", c) << QString::fromLatin1(c) << 0;
            QTest::addRow("%s, nothing opens it", c) << QString::fromLatin1(c) << 3;
        }
    }
    void paginas()
    {
        QFETCH(QString, camino);
        QFETCH(int, salida);
        prompter_.Reiniciar();
        const TCamino c = Camino(camino);
        QVERIFY2(c.direccion.startsWith(QLatin1String("https://")), qPrintable(c.direccion));
        TAbridorPrueba abridor(salida);
        c.abrir();
        QCOMPARE(abridor.Abiertos(), QStringList{c.direccion});
        if (salida == 0)
            QCOMPARE(prompter_.Textos(), QStringList());
        else
            QCOMPARE(prompter_.Textos(),
                     QStringList{QString::fromUtf8("No s'ha pogut obrir l'adreça amb el navegador del sistema:\n")
                                 + c.direccion});
    }
};

QTEST_MAIN(TestAbrirEscritorio)
#include "tst_AbrirEscritorio.moc"
