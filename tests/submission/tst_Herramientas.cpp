// The two stand-ins the program talks to: the agency server's working
// default (codes, version and access checks, the package digest) and the
// configuration checker's report. Both only ever reach 127.0.0.1.
#include "ServidorPrueba.h"
#include "UBase64.h"
#include "UCrypto.h"
#include "UFSocket.h"
#include "UThttpRTC.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

namespace {

QByteArray Enviar(const TServidorPrueba& s, const QString& ruta, const QStringList& parametros)
{
    tfConexion r;
    r.Servidor = QStringLiteral("127.0.0.1");
    r.Puerto = s.TextoPuerto();
    r.Ruta = ruta;
    r.Metodo = QStringLiteral("POST");
    r.Parametros = parametros;
    ThttpRTC* t = nullptr;
    EjecutarRegistro(r, nullptr, {}, t);
    return r.Respuesta.value_or(QByteArray("(none)"));
}

QString Md5(const QByteArray& datos)
{
    QBuffer b;
    b.setData(datos);
    b.open(QIODevice::ReadOnly);
    return TCrypto().HashMD5(b);
}

struct TComprobacion {
    int codigo = -1; // -1: did not end, or crashed
    QString informe;
};

// Runs the installed configuration checker in `dir` on `check` written as its
// check.xml (none when empty), with more `opciones`, while this thread's
// event loop serves the test servers and proxies, and gives its exit code and
// its report (informe.txt there).
TComprobacion Comprobar(const QTemporaryDir& dir, const QString& check, const QStringList& opciones = {})
{
    TComprobacion r;
    if (!check.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("check.xml")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(check.toUtf8()) < 0)
            return r;
    }
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(qEnvironmentVariable("ZOVAN_APP_DIR") + QStringLiteral("/CheckConfig.exe"),
            QStringList{QStringLiteral("--informe"), dir.filePath(QStringLiteral("informe.txt"))} + opciones
                + QStringList{QStringLiteral("check.xml")});
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 180000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit)
        r.codigo = p.exitCode();
    QFile informe(dir.filePath(QStringLiteral("informe.txt")));
    if (informe.open(QIODevice::ReadOnly))
        r.informe = QString::fromUtf8(informe.readAll());
    return r;
}

// A check document with one address, plain HTTP on 127.0.0.1 at `puerto`,
// reached directly or through the proxy on 127.0.0.1 at `proxy`.
QString DocumentoUnaDireccion(int puerto, int proxy = 0)
{
    const QString internet = proxy ? QStringLiteral("<proxy>S</proxy><servidor>127.0.0.1</servidor><port>%1</port>")
                                         .arg(proxy)
                                   : QStringLiteral("<proxy>N</proxy>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet>%1"
                          "</conf_internet><urls><url><servidor>127.0.0.1</servidor><descripcion>A</descripcion>"
                          "<port>%2</port><ssl>N</ssl><ruta>/o</ruta><metodo>GET</metodo></url></urls>"
                          "</CheckConfig>\n")
        .arg(internet)
        .arg(puerto);
}

} // namespace

class tst_Herramientas : public QObject {
    Q_OBJECT
private:
    TServidorPrueba servidor_;
    TProxySistemaFijo sinProxy_;

private slots:
    void initTestCase() { FijarProxySistema(&sinProxy_); }
    void cleanupTestCase() { FijarProxySistema(nullptr); }

    void ServidorPorDefecto()
    {
        QVERIFY(servidor_.Iniciar());
        const QStringList base{"proyecto=DOLVA_2010", "aplicacion=ZVN19", "version=1.0"};
        const QByteArray codigo = Enviar(servidor_, "/zovan/ObtenerCodigo", base + QStringList{"origen=012345678"});
        QVERIFY2(QRegularExpression(QStringLiteral("^OK\r\n\\d{15}$")).match(QString::fromLatin1(codigo)).hasMatch(),
                 codigo.constData());
        QCOMPARE(Enviar(servidor_, "/zovan/ObtenerCodigo", {"proyecto=DOLVA_2010", "aplicacion=ZVN19", "version=0.9"}),
                 QByteArray("version"));
        QCOMPARE(Enviar(servidor_, "/zovan/ObtenerCodigo", {"proyecto=X", "aplicacion=ZVN19", "version=1.0"}),
                 QByteArray("acceso"));

        const QByteArray paquete = ComprimirCadena("<xml>paquet de prova</xml>");
        const QStringList envio = base + QStringList{"codDOLVA=" + codigo.mid(4), "xml=" + CodificarBase64Variante(paquete)};
        QCOMPARE(Enviar(servidor_, "/zovan/ProcesarSolicitud", envio + QStringList{"comprobacion=" + Md5(paquete)}),
                 QByteArray("DECATEGORIA"));
        QCOMPARE(Enviar(servidor_, "/zovan/ProcesarSolicitud", envio + QStringList{"comprobacion=ABC"}),
                 QByteArray("HASHROIN"));
    }

    // The checker reports each address it can or cannot reach and never
    // shows the proxy password.
    void Comprobador()
    {
        QVERIFY(servidor_.Iniciar());
        QTcpServer cerrado;
        cerrado.listen(QHostAddress::LocalHost, 0);
        const int puertoCerrado = cerrado.serverPort();
        cerrado.close();
        QTemporaryDir dir;
        const TComprobacion directa = Comprobar(
            dir, QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><idioma>cat</idioma>"
                     "<conf_internet><proxy>N</proxy></conf_internet><urls>"
                     "<url><servidor>127.0.0.1</servidor><descripcion>Obtenir codi KALDE</descripcion><port>%1</port>"
                     "<ssl>N</ssl><ruta>/zovan/ObtenerCodigo</ruta><metodo>GET</metodo></url>"
                     "<url><servidor>127.0.0.1</servidor><descripcion>Presentar</descripcion><port>%2</port>"
                     "<ssl>N</ssl><ruta>/p</ruta><metodo>GET</metodo></url></urls></CheckConfig>\n")
                     .arg(servidor_.Puerto())
                     .arg(puertoCerrado));
        QCOMPARE(directa.codigo, 0);
        const QStringList lineas = directa.informe.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(lineas[0], QString::fromUtf8("Connexió directa a internet"));
        QVERIFY2(lineas[1].startsWith("Obtenir codi KALDE") && lineas[1].endsWith("servidor accessible (HTTP 200)"),
                 qPrintable(lineas[1]));
        // The reason in the program's own words, not Qt's English.
        QVERIFY2(lineas[2].endsWith(QString::fromUtf8("no s'ha pogut contactar. El servidor ha refusat la connexió.")),
                 qPrintable(lineas[2]));
        QCOMPARE(servidor_.Peticiones().size(), 1);
        QCOMPARE(servidor_.Peticiones()[0].value("metodo").toString(), QStringLiteral("GET"));
        // The headers as the HTTP rules write them, in Catalan.
        QCOMPARE(TServidorPrueba::Cabecera(servidor_.Peticiones()[0], "Host"),
                 QStringLiteral("127.0.0.1:%1").arg(servidor_.Puerto()));
        QCOMPARE(TServidorPrueba::Cabecera(servidor_.Peticiones()[0], "Accept-Language"), QStringLiteral("ca"));

        // Through a proxy with credentials: the report names the proxy, not
        // the password.
        TProxyPrueba proxy;
        QVERIFY(proxy.Iniciar());
        const QString texto =
            Comprobar(dir, QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet><proxy>S</proxy>"
                               "<servidor>127.0.0.1</servidor><port>%1</port><usuario>usu</usuario><password>clau-secreta"
                               "</password></conf_internet><urls><url><servidor>agencia.invalid</servidor><descripcion>A"
                               "</descripcion><port>80</port><ssl>N</ssl><ruta>/o</ruta><metodo>GET</metodo></url></urls>"
                               "</CheckConfig>\n")
                               .arg(proxy.Puerto()))
                .informe;
        QVERIFY2(texto.contains("proxy 127.0.0.1:" + QString::number(proxy.Puerto())), qPrintable(texto));
        QVERIFY2(texto.contains("servidor accessible (HTTP 200)"), qPrintable(texto));
        QVERIFY(!texto.contains("clau-secreta"));
        QCOMPARE(proxy.lineas.value(0), QByteArray("GET http://agencia.invalid:80/o HTTP/1.1"));
    }

    // A proxy that cannot be reached is named as the reason, in Catalan.
    void ComprobadorProxyCerrado()
    {
        QTcpServer cerrado;
        cerrado.listen(QHostAddress::LocalHost, 0);
        const int puertoCerrado = cerrado.serverPort();
        cerrado.close();
        QTemporaryDir dir;
        const QString texto =
            Comprobar(dir, QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet><proxy>S</proxy>"
                               "<servidor>127.0.0.1</servidor><port>%1</port></conf_internet><urls><url><servidor>"
                               "agencia.invalid</servidor><descripcion>A</descripcion><port>80</port><ssl>N</ssl><ruta>/o"
                               "</ruta><metodo>GET</metodo></url></urls></CheckConfig>\n")
                               .arg(puertoCerrado))
                .informe;
        QVERIFY2(texto.contains(QString::fromUtf8(
                     "no s'ha pogut contactar. El servidor intermediari (proxy) ha refusat la connexió.")),
                 qPrintable(texto));
    }

    // An unreadable check document is told in Catalan, naming it.
    void ComprobadorSinDocumento()
    {
        QTemporaryDir dir;
        const TComprobacion r = Comprobar(dir, QString());
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.informe, QString::fromUtf8("No s'ha pogut llegir el fitxer «check.xml»: el fitxer no existeix.\n"));
    }

    // A proxy that refuses the user and password answers 407 itself: the
    // checker says so, and never that the server is reachable.
    void ComprobadorProxy407()
    {
        TProxyPrueba proxy;
        proxy.usuario = QStringLiteral("usu");
        proxy.clave = QStringLiteral("la-bona");
        QVERIFY(proxy.Iniciar());
        QTemporaryDir dir;
        const QString texto =
            Comprobar(dir, QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet><proxy>S</proxy>"
                               "<servidor>127.0.0.1</servidor><port>%1</port><usuario>usu</usuario><password>dolenta"
                               "</password></conf_internet><urls><url><servidor>agencia.invalid</servidor><descripcion>A"
                               "</descripcion><port>80</port><ssl>N</ssl><ruta>/o</ruta><metodo>GET</metodo></url></urls>"
                               "</CheckConfig>\n")
                               .arg(proxy.Puerto()))
                .informe;
        QVERIFY2(texto.contains(QString::fromUtf8("error d'autenticació del proxy")), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("servidor accessible")), qPrintable(texto));
        QVERIFY(!proxy.lineas.isEmpty());
    }

    // A server that never stops sending, one that drips its reply, one
    // that closes the connection before or during its reply, and a proxy
    // that accepts the connection and closes it: the checker ends by itself
    // within its bounds (1 MB of reply, here 2 seconds an address), with a
    // Catalan line saying why, and never holds more of the reply than its
    // cap.
    void ComprobadorServidoresHostiles_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("cabecera");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<QString>("esperado");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("endless") << int(TServidorHostil::SinFin) << ok + "Connection: close\r\n\r\n" << QByteArray()
                                 << false
                                 << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta supera el "
                                                      "límit d'1 MB i s'ha interromput.");
        QTest::newRow("announced too large")
            << int(TServidorHostil::Bytes) << ok + "Content-Length: 1073741824\r\n\r\n" << QByteArray("x") << false
            << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta supera el límit d'1 MB i s'ha "
                                 "interromput.");
        QTest::newRow("dripping") << int(TServidorHostil::Goteo) << ok + "Content-Length: 100000\r\n\r\n"
                                  << QByteArray() << false
                                  << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta no ha "
                                                       "acabat en 2 segons i s'ha interromput.");
        QTest::newRow("silent") << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << false
                                << QString::fromUtf8(": no s'ha pogut contactar. No ha arribat cap resposta en 2 "
                                                     "segons.");
        QTest::newRow("closes before replying")
            << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << false
            << QString::fromUtf8(": no s'ha pogut contactar. El servidor ha tancat la connexió sense respondre.");
        QTest::newRow("closes in the body")
            << int(TServidorHostil::Bytes) << ok + "Content-Length: 100\r\n\r\n" << QByteArray("OK") << false
            << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta és més curta del que anunciava "
                                 "(2 de 100 bytes).");
        QTest::newRow("proxy accepts and closes")
            << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << true
            << QString::fromUtf8(": no s'ha pogut contactar. El servidor intermediari (proxy) ha tancat la connexió.");
    }
    void ComprobadorServidoresHostiles()
    {
        QFETCH(int, modo);
        QFETCH(QByteArray, cabecera);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, proxy);
        QFETCH(QString, esperado);
        TServidorHostil hostil;
        hostil.modo = TServidorHostil::Modo(modo);
        hostil.cabecera = cabecera;
        hostil.cuerpo = cuerpo;
        hostil.cerrar = QByteArray(QTest::currentDataTag()) != "silent";
        hostil.intervaloMs = 50;
        // Far beyond what the checker may take, yet bounded: an unbounded
        // checker still ends, and fails below.
        hostil.limite = hostil.modo == TServidorHostil::Goteo ? 400 : 256ll << 20;
        QVERIFY(hostil.Iniciar());
        QTemporaryDir dir;
        QElapsedTimer reloj;
        reloj.start();
        const TComprobacion r =
            Comprobar(dir, proxy ? DocumentoUnaDireccion(80, hostil.Puerto()) : DocumentoUnaDireccion(hostil.Puerto()),
                      {QStringLiteral("--plazo"), QStringLiteral("2000")});
        const qint64 ms = reloj.elapsed();
        QCOMPARE(r.codigo, 0);
        const QStringList lineas = r.informe.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        const QString direccion =
            QStringLiteral("A (http://127.0.0.1:%1/o)").arg(proxy ? QStringLiteral("80") : hostil.TextoPuerto());
        QCOMPARE(lineas[1], direccion + esperado);
        QCOMPARE(hostil.peticiones, 1);
        // The reply was given up, not read to its end: the server could not
        // write much more than the cap before the connection closed.
        QVERIFY2(hostil.escritos < (32 << 20), qPrintable(QString::number(hostil.escritos)));
        // Bounded in time: the dripping server would take 20 seconds.
        QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
        QTRY_COMPARE_WITH_TIMEOUT(hostil.cerradas, hostil.conexiones, 10000);
    }
};

QTEST_MAIN(tst_Herramientas)
#include "tst_Herramientas.moc"
