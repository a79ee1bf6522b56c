// Running outside programs: the runner seam receives the argument list and
// the window messages keep flowing while a real program runs; the file
// helpers around the outside tools.

#include "UEjecutar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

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

    // A real program that runs for a while: timers keep firing meanwhile.
    void programaRealDejaCorrerTemporizadores()
    {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (sleep.isEmpty())
            QSKIP("sleep not found");
        int ticks = 0;
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, this, [&] { ++ticks; });
        t.start();
        EjecutarYEsperar(sleep, {QStringLiteral("0.4")}, TModoVentana::Oculta, QString());
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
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
