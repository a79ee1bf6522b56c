// The QTRY_* macros every test uses (tests/common/EsperaConPlazo.h): a
// condition that never comes is given up when its bound has passed on the
// clock, also while the event loop is slow to come back (a loaded machine,
// a busy window), and no later; one that comes ends the wait at once.
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

class tst_EsperaConPlazo : public QObject {
    Q_OBJECT
private slots:
    // Every turn of the event loop costs `turnoMs`: Qt 6.4's own loop
    // counted 50 ms a turn and tried three times its bound.
    void CondicionQueNoLlega_data()
    {
        QTest::addColumn<int>("turnoMs");
        QTest::addColumn<int>("forma");
        for (const int turno : {0, 200}) {
            const QByteArray t = turno ? QByteArray(", slow event loop") : QByteArray();
            QTest::newRow(("QTRY_VERIFY" + t).constData()) << turno << 0;
            QTest::newRow(("QTRY_COMPARE" + t).constData()) << turno << 1;
            QTest::newRow(("QTRY_VERIFY2" + t).constData()) << turno << 2;
            QTest::newRow(("QTRY_COMPARE_GE" + t).constData()) << turno << 3;
        }
    }
    void CondicionQueNoLlega()
    {
        QFETCH(int, turnoMs);
        QFETCH(int, forma);
        QTimer lento;
        connect(&lento, &QTimer::timeout, this, [turnoMs] { QThread::msleep(turnoMs); });
        if (turnoMs)
            lento.start(0);
        int nunca = 0;
        const qint64 plazo = EsperaConPlazo::Plazo(1000);
        QElapsedTimer reloj;
        reloj.start();
        QEXPECT_FAIL("", "the condition never holds", Continue);
        switch (forma) {
        case 0:
            QTRY_VERIFY_WITH_TIMEOUT(nunca == 1, 1000);
            break;
        case 1:
            QTRY_COMPARE_WITH_TIMEOUT(nunca, 1, 1000);
            break;
        case 2:
            QTRY_VERIFY2_WITH_TIMEOUT(nunca == 1, "never", 1000);
            break;
        default:
            QTRY_COMPARE_GE_WITH_TIMEOUT(nunca, 1, 1000);
            break;
        }
        const qint64 ms = reloj.elapsed();
        lento.stop();
        // At least the bound, and no more than it, the turn it gave up in
        // and a margin for a loaded machine (Qt's own loop took three times
        // the bound, or more).
        QVERIFY2(ms >= plazo && ms < plazo + turnoMs + EsperaConPlazo::Plazo(1500),
                 qPrintable(QStringLiteral("gave up after %1 ms; the bound is %2 ms").arg(ms).arg(plazo)));
    }

    // A condition that comes ends the wait when it does, well before the
    // bound.
    void CondicionQueLlega()
    {
        int valor = 0;
        QTimer::singleShot(100, this, [&valor] { valor = 1; });
        QElapsedTimer reloj;
        reloj.start();
        QTRY_COMPARE_WITH_TIMEOUT(valor, 1, 60000);
        QVERIFY2(reloj.elapsed() < 30000, qPrintable(QString::number(reloj.elapsed())));
    }
};

QTEST_MAIN(tst_EsperaConPlazo)
#include "tst_EsperaConPlazo.moc"
