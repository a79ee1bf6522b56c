// The runner that starts every outside program, through real programs:
// a hidden tool that runs for ever is stopped at the time limit, a window
// the user reads is not; a program that takes memory without end or writes
// without end is stopped at its limit, told in Catalan, hidden or not. The
// real configuration checker, started from the main window and from the
// configuration panel, stays up past the tools' time limit while the window
// that started it is disabled and keeps painting, and that window is back
// as soon as the checker ends. The real tool runtime does its work within
// the runner's usual limits.
#include "FakePrompter.h"
#include "ProcesoPrueba.h"
#include "UConfiguracionPrincipal.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UEjecutar.h"
#include "UFConfcentral.h"
#include "UFPrincipal.h"
#include "UPlataforma.h"
#include "common/Oraculo.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

using Proceso::HijoLlamado;
using Proceso::Vivo;

qint64 PidEscrito(const QString& fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

// Counts the paint events a widget receives.
class TContadorPintado : public QObject {
public:
    int pintados = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pintados;
        return QObject::eventFilter(o, e);
    }
};

// Written with Qt: one page that reads "PAGINA n".
void PdfDePagina(const QString& ruta, int n)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.drawText(QPointF(1000, 2000), QStringLiteral("PAGINA %1").arg(n));
}

} // namespace

class tst_ProcesosExternos : public QObject {
    Q_OBJECT
private:
    TFakePrompter prompter_;

    static void Restaurar()
    {
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
        FijarLimiteMemoriaProceso(0);
        FijarLimiteSalidaProceso(0);
    }

private slots:
    void initTestCase()
    {
        FijarEjecutor(nullptr);
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase()
    {
        FijarPrompter(nullptr);
        FijarCarpetaPrograma(QString());
    }
    void init() { prompter_.Reiniciar(); }
    void cleanup() { Restaurar(); }

    void Limites_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<bool>("ventana");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("segundos"); // the time limit
        const QString tiempo = QStringLiteral("El programa extern no ha acabat en 1 segon i s'ha aturat.");
        const QString memoria = QString::fromUtf8("El programa extern ha superat el límit de memòria (256 MB) i s'ha aturat.");
        const QString salida = QString::fromUtf8("El programa extern ha escrit més de 1 MB de text i s'ha aturat.");
        QTest::newRow("runs for ever, hidden") << "sin fin" << false << tiempo << 1;
        QTest::newRow("runs for ever, window: ended by the user") << "sin fin" << true << QString() << 1;
        QTest::newRow("takes memory without end, hidden") << "voraz" << false << memoria << 120;
        QTest::newRow("takes memory without end, window") << "voraz" << true << memoria << 120;
        QTest::newRow("writes without end, hidden") << "charlatan" << false << salida << 120;
        QTest::newRow("writes without end, window") << "charlatan" << true << salida << 120;
    }
    // Each program through the real runner. A program stopped at a limit is
    // gone when the caller is told; a window outlives the time limit and the
    // caller is back as soon as it ends.
    void Limites()
    {
        QFETCH(QString, programa);
        QFETCH(bool, ventana);
        QFETCH(QString, mensaje);
        QFETCH(int, segundos);
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QVERIFY(!sh.isEmpty());
        QTemporaryDir dir;
        const QString pid = dir.filePath(QStringLiteral("pid"));
        const QString anotar = QStringLiteral("echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; ");
        QString ruta = sh;
        QStringList args;
        if (programa == QLatin1String("sin fin"))
            args = QStringList{QStringLiteral("-c"), anotar + QStringLiteral("exec sleep 600"), pid};
        else if (programa == QLatin1String("charlatan"))
            args = QStringList{QStringLiteral("-c"), anotar + QStringLiteral("exec yes"), pid};
        else
            ruta = QStringLiteral(ZOVAN_VORAZ), args = QStringList{pid};

        const std::chrono::milliseconds limite = std::chrono::seconds(segundos);
        FijarLimiteEjecucion(limite);
        FijarLimiteMemoriaProceso(quint64(256) << 20);
        FijarLimiteSalidaProceso(qint64(1) << 20);

        // The user closes the window once it has outlived the time limit
        // three times over (its process ends).
        QElapsedTimer reloj;
        reloj.start();
        bool vivoTrasElLimite = false;
        QElapsedTimer desdeElCierre;
        QTimer usuario;
        usuario.setInterval(20);
        connect(&usuario, &QTimer::timeout, this, [&] {
            const qint64 p = PidEscrito(pid);
            if (!ventana || desdeElCierre.isValid() || p <= 0 || reloj.elapsed() < 3 * limite.count())
                return;
            vivoTrasElLimite = Vivo(p);
            desdeElCierre.start();
            ::kill(pid_t(p), SIGTERM);
        });
        usuario.start();

        QString error;
        try {
            EjecutarYEsperar(ruta, args, ventana ? TModoVentana::Normal : TModoVentana::Oculta, dir.path());
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        usuario.stop();
        const qint64 tras = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        Restaurar();

        QCOMPARE(error, mensaje);
        const qint64 p = PidEscrito(pid);
        QVERIFY(p > 0);
        QVERIFY(!Vivo(p));
        if (mensaje.isEmpty()) {
            QVERIFY(vivoTrasElLimite);
            // Back at once, not at some later limit.
            QVERIFY2(tras >= 0 && tras < 10000, qPrintable(QString::number(tras)));
        } else {
            // Stopped at its limit, long before the time limit of the
            // memory and output cases.
            QVERIFY2(reloj.elapsed() < 60000, qPrintable(QString::number(reloj.elapsed())));
        }
    }

    void ComprobadorReal_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("main window action") << false;
        QTest::newRow("configuration panel button") << true;
    }
    // The installed checker, its window open past the tools' time limit:
    // the window that started it is disabled and keeps painting, is back as
    // soon as the checker ends (the user closed it), no error is shown and
    // the check document is gone.
    void ComprobadorReal()
    {
        QFETCH(bool, panel);
        QTemporaryDir dir;
        QVERIFY(QFile::link(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe"),
                            dir.filePath(QStringLiteral("CheckConfig.exe"))));
        FijarCarpetaPrograma(dir.path());
        // A server nobody listens on: the checker reports it and waits for
        // the user.
        TCrypto().CifrarAFichero("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>no</activo></proxy>"
                                 "<servlet><servidor>127.0.0.1</servidor><puerto>1</puerto><obtener>/o</obtener>"
                                 "<procesar>/p</procesar><modo>True</modo></servlet></ini>\n",
                                 dir.filePath(QStringLiteral("conf.bd")));
        const std::chrono::milliseconds limite = std::chrono::seconds(1);
        FijarLimiteEjecucion(limite);

        TFPrincipal principal;
        InstalarConfiguracion(principal);
        TFConfcentral confcentral;
        QWidget* ventana = panel ? static_cast<QWidget*>(&confcentral) : static_cast<QWidget*>(&principal);
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana));
        TContadorPintado pintado;
        ventana->installEventFilter(&pintado);

        QElapsedTimer reloj;
        reloj.start();
        bool deshabilitada = true;
        bool vivoTrasElLimite = false;
        int pintadosDurante = 0;
        QElapsedTimer desdeElCierre;
        QTimer usuario;
        usuario.setInterval(20);
        connect(&usuario, &QTimer::timeout, this, [&] {
            if (desdeElCierre.isValid())
                return;
            deshabilitada = deshabilitada && !ventana->isEnabled();
            ventana->update();
            const qint64 p = HijoLlamado("CheckConfig.exe");
            if (p <= 0 || reloj.elapsed() < 3 * limite.count())
                return;
            vivoTrasElLimite = Vivo(p);
            pintadosDurante = pintado.pintados;
            desdeElCierre.start();
            ::kill(pid_t(p), SIGTERM);
        });
        usuario.start();
        if (panel)
            confcentral.Bcomprovar->click();
        else
            principal.Accion(QStringLiteral("CheckConfig"))->trigger();
        usuario.stop();
        const qint64 tras = desdeElCierre.isValid() ? desdeElCierre.elapsed() : -1;
        ventana->removeEventFilter(&pintado);
        FijarCarpetaPrograma(QString());
        Restaurar();

        QVERIFY2(prompter_.mensajes.isEmpty(), qPrintable(prompter_.Textos().join('\n')));
        QVERIFY(vivoTrasElLimite);
        QVERIFY2(tras >= 0 && tras < 10000, qPrintable(QString::number(tras)));
        QVERIFY(deshabilitada);
        QVERIFY2(pintadosDurante > 1, qPrintable(QString::number(pintadosDurante)));
        QVERIFY(ventana->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("check.xml"))));
        QCOMPARE(HijoLlamado("CheckConfig.exe"), qint64(0));
    }

    // The installed tool runtime joins pages through the runner, within its
    // usual limits.
    void HerramientaReal()
    {
        QTemporaryDir dir;
        const QString java = qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/java/");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("temporals")));
        const QString t = dir.filePath(QStringLiteral("temporals/"));
        for (int i = 0; i < 3; ++i)
            PdfDePagina(t + QStringLiteral("Acmetemp%1.pdf").arg(i, 2, 10, QLatin1Char('0')), i);
        const QString total = t + QStringLiteral("AcmetempTotal.pdf");
        const TEjecutor::Resultado r = EjecutarYEsperar(
            qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/runtime/bin/java"),
            {QStringLiteral("-Djava.ext.dirs=") + java, QStringLiteral("-Xmx384M"), QStringLiteral("-cp"),
             QStringLiteral(".;PaginaDOLVA.jar"), QStringLiteral("es.dolva.pagina.PdfMerge"), dir.filePath(QStringLiteral("temporals")),
             total},
            TModoVentana::Oculta, java);
        QCOMPARE(r.codigoSalida, 0);
        QVERIFY(!r.terminadoConError);
        ZOVAN_REQUIERE_ORACULOS(QStringLiteral("pdfinfo"));
        const QByteArray info = Oraculo::Ejecutar(QStringLiteral("pdfinfo"), {total});
        QVERIFY2(QRegularExpression(QStringLiteral("^Pages:\\s+3$"), QRegularExpression::MultilineOption)
                     .match(QString::fromUtf8(info))
                     .hasMatch(),
                 info.constData());
    }
};

QTEST_MAIN(tst_ProcesosExternos)
#include "tst_ProcesosExternos.moc"
