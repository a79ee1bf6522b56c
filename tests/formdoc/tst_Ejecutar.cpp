// Running outside programs: the runner seam receives the argument list and
// the window messages keep flowing while a real program runs; the file
// helpers around the outside tools.

#include "UEjecutar.h"
#include "common/GuardiaCuelgue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// Records the call and calls back the waiting function a few times.
class TEjecutorFalso : public TEjecutor {
public:
    QString programa;
    QStringList argumentos;
    QString carpeta;
    bool oculto = false;
    bool iniciar = true;
    int esperas = 3;

    Resultado EjecutarYEsperar(const QString& p, const QStringList& a, const QString& c, bool o,
                               const std::function<void()>& esperando) override
    {
        programa = p;
        argumentos = a;
        carpeta = c;
        oculto = o;
        Resultado r;
        r.iniciado = iniciar;
        if (!iniciar)
            return r;
        for (int i = 0; i < esperas; ++i)
            esperando();
        r.codigoSalida = 0;
        return r;
    }
};

// The process is running: it exists and has not ended (an ended process
// whose parent is gone may stay as a zombie until it is reaped).
bool Vivo(qint64 pid)
{
    return TGuardiaCuelgue::Vivo(pid);
}

// The processes a run wrote to the file ("pid pid ...").
QList<qint64> PidsEscritos(const QString& fichero)
{
    QList<qint64> r;
    QFile f(fichero);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& n : f.readAll().trimmed().split(' '))
            r.append(n.toLongLong());
    return r;
}

} // namespace

class TestEjecutar : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    void cleanup() { FijarEjecutor(nullptr); }

    void pasaArgumentosYModo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("oculto");
        QTest::newRow("oculta") << int(TModoVentana::Oculta) << true;
        QTest::newRow("normal") << int(TModoVentana::Normal) << false;
    }
    void pasaArgumentosYModo()
    {
        QFETCH(int, modo);
        QFETCH(bool, oculto);
        TEjecutorFalso falso;
        FijarEjecutor(&falso);
        const QStringList args{QStringLiteral("-cp"), QStringLiteral(".;a b.jar"), QStringLiteral("\"x\" $y")};
        EjecutarYEsperar(QStringLiteral("/opt/java"), args, TModoVentana(modo), QStringLiteral("/opt/j"));
        QCOMPARE(falso.programa, QStringLiteral("/opt/java"));
        QCOMPARE(falso.argumentos, args);
        QCOMPARE(falso.carpeta, QStringLiteral("/opt/j"));
        QCOMPARE(falso.oculto, oculto);
    }

    // While waiting, queued window messages are dispatched.
    void despachaMensajesAlEsperar()
    {
        TEjecutorFalso falso;
        FijarEjecutor(&falso);
        bool despachado = false;
        QTimer::singleShot(0, this, [&] { despachado = true; });
        EjecutarYEsperar(QStringLiteral("x"), {}, TModoVentana::Oculta, QString());
        QVERIFY(despachado);
    }

    void programaQueNoArrancaFalla()
    {
        TEjecutorFalso falso;
        falso.iniciar = false;
        FijarEjecutor(&falso);
        try {
            EjecutarYEsperar(QStringLiteral("x"), {}, TModoVentana::Oculta, QString());
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Error ejecutando comando."));
        }
    }

    // A real program: its arguments reach it unchanged (no shell), in the
    // working folder given.
    void programaRealEnSuCarpeta()
    {
        const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
        if (touch.isEmpty())
            QSKIP("touch not found");
        const QString nombre = QStringLiteral("a b;'c' $(d) \"e\".txt");
        EjecutarYEsperar(touch, {nombre}, TModoVentana::Oculta, tmp_.path());
        QVERIFY(QFileInfo::exists(tmp_.filePath(nombre)));
    }

    // A real program that runs until a timer of this program has fired
    // three times: timers keep firing while it is waited for (else it runs
    // into the time limit).
    void programaRealDejaCorrerTemporizadores()
    {
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("sh not found");
        const QString senal = tmp_.filePath(QStringLiteral("temporizadores"));
        int ticks = 0;
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, this, [&] {
            if (++ticks == 3) {
                QFile f(senal);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        });
        t.start();
        FijarLimiteEjecucion(std::chrono::seconds(60));
        QString error;
        try {
            EjecutarYEsperar(sh, {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$0\" ]; do sleep 0.01; done"), senal},
                             TModoVentana::Oculta, QString());
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
        QCOMPARE(error, QString());
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    // A program that hangs is killed when the time limit passes, and the
    // caller gets the Catalan message; one that ends in time is not
    // touched.
    void limiteDeTiempo()
    {
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("sh not found");
        FijarLimiteEjecucion(std::chrono::seconds(1));
        const QString pid = tmp_.filePath(QStringLiteral("pid"));
        QElapsedTimer reloj;
        reloj.start();
        QString error;
        try {
            EjecutarYEsperar(sh, {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 600"), pid},
                             TModoVentana::Oculta, QString());
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        const qint64 durada = reloj.elapsed();
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
        QCOMPARE(error, QStringLiteral("El programa extern no ha acabat en 1 segon i s'ha aturat."));
        QVERIFY2(durada < 60000, qPrintable(QString::number(durada)));
        // The program is gone, not left running.
        const QByteArray numero = LeerFichero(pid).trimmed();
        QVERIFY(!numero.isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(numero)));

        // Within the limit nothing happens.
        FijarLimiteEjecucion(std::chrono::seconds(30));
        EjecutarYEsperar(sh, {QStringLiteral("-c"), QStringLiteral("sleep 0.2")}, TModoVentana::Oculta, QString());
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
    }

    // A program started by this one that is then killed dies with it, a
    // hidden tool and a window alike: a real parent (a small program that
    // runs the program through the program's runner) is killed while the
    // program waits.
    void herramientaMuereConElPrograma_data()
    {
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("hidden tool") << QStringList();
        QTest::newRow("window the user reads") << QStringList{QStringLiteral("--ventana")};
    }
    void herramientaMuereConElPrograma()
    {
        QFETCH(QStringList, opciones);
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("sh not found");
        const QString pid = tmp_.filePath(QStringLiteral("pid-herramienta-%1").arg(opciones.size()));
        QProcess padre;
        padre.start(QStringLiteral(ZOVAN_LANZADOR),
                    opciones
                        + QStringList{sh, QStringLiteral("-c"),
                                      QStringLiteral("echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; exec sleep 600"), pid});
        QVERIFY(padre.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pid).size() > 0, 60000);
        const qint64 herramienta = LeerFichero(pid).trimmed().toLongLong();
        QVERIFY(herramienta > 1);
        // Whatever happens, the tool this test started does not stay.
        struct TMatar {
            qint64 pid;
            ~TMatar()
            {
                if (Vivo(pid))
                    ::kill(pid_t(pid), SIGKILL);
            }
        } matar{herramienta};
        QVERIFY(Vivo(herramienta));

        ::kill(pid_t(padre.processId()), SIGKILL);
        QVERIFY(padre.waitForFinished(60000));
        QCOMPARE(padre.exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY_WITH_TIMEOUT(!Vivo(herramienta), 60000);
    }

    // The program is left during a run (its main window closed from inside
    // the wait): the program waited for, and its child, end at once, the run
    // says so, and no run starts a program until runs are resumed. Hidden
    // tool and window alike.
    void interrupcionPorSalida_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("hidden tool") << int(TModoVentana::Oculta);
        QTest::newRow("window the user reads") << int(TModoVentana::Normal);
    }
    void interrupcionPorSalida()
    {
        QFETCH(int, modo);
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("sh not found");
        QTemporaryDir dir;
        const QString pids = dir.filePath(QStringLiteral("pids"));
        // The usual limit: the run ends long before it, or not at all.
        FijarLimiteEjecucion(std::chrono::milliseconds(0));
        bool enCurso = false;
        QTimer usuario;
        usuario.setInterval(10);
        connect(&usuario, &QTimer::timeout, this, [&] {
            if (QFileInfo(pids).size() > 0 && !EjecucionesInterrumpidas()) {
                enCurso = EjecucionEnCurso();
                InterrumpirEjecuciones();
            }
        });
        usuario.start();
        struct TReanudar {
            ~TReanudar()
            {
                ReanudarEjecuciones();
                FijarLimiteEjecucion(std::chrono::milliseconds(0));
            }
        } reanudar;
        QString error;
        bool interrumpida = false;
        TGuardiaCuelgue guardia([&] { return PidsEscritos(pids); });
        try {
            EjecutarYEsperar(sh,
                             {QStringLiteral("-c"),
                              QStringLiteral("sleep 600 & echo \"$$ $!\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"; wait"), pids},
                             TModoVentana(modo), QString());
        } catch (const EEjecucionInterrumpida&) {
            interrumpida = true;
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        guardia.Parar();
        usuario.stop();
        const QList<QByteArray> ids = LeerFichero(pids).trimmed().split(' ');
        QVERIFY2(!guardia.Disparada(), TGuardiaCuelgue::Motivo());
        QCOMPARE(error, QString());
        QVERIFY(interrumpida);
        QVERIFY(enCurso);
        QVERIFY(!EjecucionEnCurso());
        QCOMPARE(ids.size(), 2);
        QVERIFY2(!Vivo(ids[0].toLongLong()), "the program outlived the interruption");
        QVERIFY2(!Vivo(ids[1].toLongLong()), "its child outlived the interruption");

        const QString marca = dir.filePath(QStringLiteral("marca"));
        QVERIFY_THROWS_EXCEPTION(EEjecucionInterrumpida,
                                 EjecutarYEsperar(sh, {QStringLiteral("-c"), QStringLiteral("touch \"$0\""), marca},
                                                  TModoVentana(modo), QString()));
        QVERIFY(!QFileInfo::exists(marca));
        ReanudarEjecuciones();
        EjecutarYEsperar(sh, {QStringLiteral("-c"), QStringLiteral("touch \"$0\""), marca}, TModoVentana(modo), QString());
        QVERIFY(QFileInfo::exists(marca));
    }

    void mensajeDelLimite_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("texto");
        QTest::newRow("predeterminat") << qint64(LimiteEjecucion().count()) << "5 minuts";
        QTest::newRow("un minut") << qint64(60000) << "1 minut";
        QTest::newRow("segons") << qint64(2000) << "2 segons";
        QTest::newRow("un segon") << qint64(300) << "1 segon";
    }
    void mensajeDelLimite()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, texto);
        QCOMPARE(MensajeLimiteEjecucion(std::chrono::milliseconds(ms)),
                 QStringLiteral("El programa extern no ha acabat en %1 i s'ha aturat.").arg(texto));
    }

    void programaInexistenteFalla()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 EjecutarYEsperar(tmp_.filePath(QStringLiteral("no-existe")), {},
                                                  TModoVentana::Oculta, QString()));
    }

    void leerFichero()
    {
        const QString vacio = tmp_.filePath(QStringLiteral("vacio"));
        QFile f(vacio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(LeerFichero(vacio), QByteArray());

        const QByteArray binario("a\0\xff\r\nb", 6);
        const QString ruta = tmp_.filePath(QStringLiteral("bin"));
        QFile g(ruta);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(binario);
        g.close();
        QCOMPARE(LeerFichero(ruta), binario);
    }

    void leerFicheroQueFalta_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("no existe") << QStringLiteral("falta.txt");
        QTest::newRow("es carpeta") << QString();
    }
    void leerFicheroQueFalta()
    {
        QFETCH(QString, nombre);
        const QString ruta = nombre.isEmpty() ? tmp_.path() : tmp_.filePath(nombre);
        try {
            LeerFichero(ruta);
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Error leyendo archivo: ") + ruta);
        }
    }

    void directorioFuentes()
    {
        const QString w = DirectorioWindows();
        QVERIFY(!w.endsWith(QLatin1Char('/')));
        QCOMPARE(DirectorioFuentes(), w + QStringLiteral("/fonts/"));
    }

    // A file for an outside program is created readable by its owner only,
    // also when a file of that name with wider permissions, or a link to
    // another file, stood there before.
    void ficheroPrivado()
    {
        const QString ruta = tmp_.filePath(QStringLiteral("pagina.xml"));
        QFile previo(ruta);
        QVERIFY(previo.open(QIODevice::WriteOnly));
        previo.write("antiguo contenido más largo");
        previo.close();
        QVERIFY(previo.setPermissions(QFileDevice::Permissions(0x6666)));
        EscribirFicheroPrivado(ruta, "nuevo");
        QCOMPARE(LeerFichero(ruta), QByteArray("nuevo"));
        const QFileDevice::Permissions p = QFileInfo(ruta).permissions();
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
        // Nothing for the group or others.
        QCOMPARE(p & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());

        const QString ajeno = tmp_.filePath(QStringLiteral("ajeno"));
        QFile a(ajeno);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("intacto");
        a.close();
        const QString enlace = tmp_.filePath(QStringLiteral("enlace.xml"));
        QVERIFY(QFile::link(ajeno, enlace));
        EscribirFicheroPrivado(enlace, "x");
        QCOMPARE(LeerFichero(ajeno), QByteArray("intacto"));
        QVERIFY(!QFileInfo(enlace).isSymLink());
    }

    void ficheroPrivadoEnCarpetaQueFalta()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 EscribirFicheroPrivado(tmp_.filePath(QStringLiteral("no/hay/x.xml")), "x"));
    }

    // The temporary files go on every path: also when an exception leaves
    // the scope; missing files are skipped.
    void temporalesSeBorranSiempre()
    {
        const QString a = tmp_.filePath(QStringLiteral("t1"));
        const QString b = tmp_.filePath(QStringLiteral("t2"));
        try {
            TFicherosTemporales temporales;
            EscribirFicheroPrivado(a, "1");
            temporales.Anadir(a);
            temporales.Anadir(tmp_.filePath(QStringLiteral("nunca-escrito")));
            EscribirFicheroPrivado(b, "2");
            temporales.Anadir(b);
            throw std::runtime_error("fallo");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
    }
};

QTEST_MAIN(TestEjecutar)
#include "tst_Ejecutar.moc"
