// The configuration checker's window, built from the checker's own units:
// closing it while an address is being tried ends that exchange at once
// (the checker's process then ends, since its main returns when the window
// does), a finished check shows its report, and the report's context menu
// speaks Catalan. Every server here listens on 127.0.0.1.
#include "RelojProcesador.h"
#include "ServidorPrueba.h"
#include "UComprobador.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

TComprobacion UnaDireccion(int puerto)
{
    TComprobacion c;
    TDireccionComprobacion d;
    d.descripcion = QStringLiteral("A");
    d.servidor = QStringLiteral("127.0.0.1");
    d.puerto = QString::number(puerto);
    d.ruta = QStringLiteral("/o");
    d.metodo = QStringLiteral("GET");
    c.direcciones << d;
    return c;
}

} // namespace

class tst_Comprobador : public QObject {
    Q_OBJECT
private slots:
    // A server that drips its reply for a minute: however the window is
    // closed, the window's run returns at once, the connection is closed
    // and no line comes afterwards. The time allowed for the address is ten
    // minutes, so only the close can have ended it.
    void CerrarTerminaElIntercambio_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Tancar") << "boton";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "cierre";
    }
    void CerrarTerminaElIntercambio()
    {
        QFETCH(QString, como);
        TServidorHostil goteo;
        goteo.modo = TServidorHostil::Goteo;
        goteo.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        goteo.intervaloMs = 50;
        goteo.limite = 1200;
        QVERIFY(goteo.Iniciar());
        TComprobador comprobador(UnaDireccion(goteo.Puerto()), TLimitesComprobacion{1 << 20, 600000});
        TVentanaComprobacion ventana(&comprobador);
        bool cerrada = false;
        QString mostrado;
        QElapsedTimer reloj;
        QTimer sondeo;
        sondeo.setInterval(20);
        connect(&sondeo, &QTimer::timeout, this, [&] {
            // Once the reply is coming in.
            if (cerrada || goteo.escritos < 3)
                return;
            cerrada = true;
            sondeo.stop();
            mostrado = ventana.Resultado->toPlainText();
            reloj.start();
            if (como == "boton")
                QTest::mouseClick(ventana.Cerrar, Qt::LeftButton);
            else if (como == "esc")
                QTest::keyClick(&ventana, Qt::Key_Escape);
            else
                ventana.close();
        });
        sondeo.start();
        QTimer::singleShot(0, &comprobador, [&comprobador] { comprobador.Iniciar(); });
        ventana.exec();
        const qint64 ms = reloj.isValid() ? reloj.elapsed() : -1;
        QVERIFY(cerrada);
        QVERIFY2(ms >= 0 && ms < 3000, qPrintable(QString::number(ms)));
        QVERIFY(!ventana.isVisible());
        // While it ran, the window said so.
        QCOMPARE(mostrado, QString::fromUtf8("Connexió directa a internet\nComprovant la connexió..."));
        // The exchange ended with the window: the server sees its
        // connection closed long before its reply would end.
        QTRY_COMPARE_WITH_TIMEOUT(goteo.cerradas, 1, 15000);
        QVERIFY(goteo.escritos < 1200);
        QCOMPARE(goteo.conexiones, 1);
        QCOMPARE(comprobador.Lineas(), QStringList{QString::fromUtf8("Connexió directa a internet")});
        QVERIFY(!comprobador.Terminado());
    }

    // A server that takes the request and never answers: the check ends by
    // its own deadline and says so. The row gives it that deadline and a
    // margin, no more.
    void ServidorMudo()
    {
        TServidorHostil mudo;
        mudo.cerrar = false;
        QVERIFY(mudo.Iniciar());
        constexpr int PlazoMs = 2000;
        TComprobador comprobador(UnaDireccion(mudo.Puerto()), TLimitesComprobacion{1 << 20, PlazoMs});
        QElapsedTimer reloj;
        reloj.start();
        comprobador.Iniciar();
        QTRY_VERIFY2_WITH_TIMEOUT(comprobador.Terminado(), "the check did not end by its deadline (2 s) and a margin",
                                  PlazoMs + 10000);
        // Its timer may fire a little early (a coarse timer), never much.
        QVERIFY2(reloj.elapsed() >= PlazoMs * 9 / 10, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(comprobador.Lineas(),
                 QStringList({QString::fromUtf8("Connexió directa a internet"),
                              QString::fromUtf8("A (http://127.0.0.1:%1/o): no s'ha pogut contactar. No ha arribat cap "
                                                "resposta en 2 segons.")
                                  .arg(mudo.Puerto())}));
        QCOMPARE(mudo.peticiones, 1);
        QTRY_COMPARE_WITH_TIMEOUT(mudo.cerradas, mudo.conexiones, 15000);
    }

    // A check that ends shows every line, and no longer says it is checking.
    void InformeCompleto()
    {
        TServidorHostil servidor;
        servidor.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
        servidor.cuerpo = "OK";
        QVERIFY(servidor.Iniciar());
        TComprobador comprobador(UnaDireccion(servidor.Puerto()), TLimitesComprobacion{});
        TVentanaComprobacion ventana(&comprobador);
        ventana.show();
        comprobador.Iniciar();
        QTRY_VERIFY_WITH_TIMEOUT(comprobador.Terminado(), 30000);
        QCOMPARE(ventana.Resultado->toPlainText(),
                 QString::fromUtf8("Connexió directa a internet\nA (http://127.0.0.1:%1/o): servidor accessible (HTTP "
                                   "200)")
                     .arg(servidor.Puerto()));
    }

    // A report line of any length (a server's text) is shown bounded: the
    // window draws in bounded time and keeps the line's start and end.
    void InformeLargoAcotado()
    {
        const QString linea = QStringLiteral("inici ") + QString(100000, QLatin1Char('x')) + QStringLiteral(" final");
        TVentanaComprobacion ventana(nullptr, linea);
        ventana.resize(560, 260);
        // Judged by processor time: on a loaded machine the clock runs on
        // while the test waits for a processor.
        TRelojProcesador reloj;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana, 30000));
        ventana.grab();
        QVERIFY2(reloj.elapsed() < 1000, qPrintable(QString::number(reloj.elapsed())));
        const QString mostrado = ventana.Resultado->toPlainText();
        QVERIFY(mostrado.size() < 5000);
        QVERIFY(mostrado.startsWith(QStringLiteral("inici ")));
        QVERIFY(mostrado.endsWith(QStringLiteral(" final")));
    }

    // The report's context menu is Qt's, in Catalan as everywhere in the
    // program: the checker installs Qt's Catalan translation at start-up.
    void MenuContextualEnCatala()
    {
        QVERIFY2(InstalarTraduccionQt(), "Qt's Catalan translation (qtbase_ca.qm) is not installed");
        TVentanaComprobacion ventana(nullptr, QStringLiteral("informe"));
        ventana.show();
        std::unique_ptr<QMenu> menu(ventana.Resultado->createStandardContextMenu(QPoint(2, 2)));
        QVERIFY(menu);
        QStringList textos;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                textos << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        // Qt's own Catalan texts (qtbase_ca.qm), never the English ones.
        QCOMPARE(textos, QStringList({QStringLiteral("&Copia"), QString::fromUtf8("Copia la ubicació de l'en&llaç"),
                                      QStringLiteral("Selecciona-ho tot")}));
    }
};

QTEST_MAIN(tst_Comprobador)
#include "tst_Comprobador.moc"
