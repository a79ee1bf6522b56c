// The two stand-ins the program talks to: the agency server's working
// default (codes, version and access checks, the package digest) and the
// configuration checker's report. Both only ever reach 127.0.0.1.
#include "ServidorPrueba.h"
#include "common/Sanitizador.h"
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
    // Its own deadline for each address (--plazo, else 20 s) and a margin
    // for the start on a loaded machine: a checker that has not ended by
    // then fails the row at once.
    const qsizetype plazo = opciones.indexOf(QStringLiteral("--plazo"));
    const qint64 plazoMs = plazo >= 0 ? opciones.value(plazo + 1).toLongLong() : 20000;
    const qint64 esperaMs = (plazoMs * std::max<qsizetype>(1, check.count(QStringLiteral("<url>"))) + 15000) * kFactorLentitud;
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, int(esperaMs))) {
        qWarning("CheckConfig.exe had not ended %lld ms after its start (its deadline: %lld ms an address)", esperaMs,
                 plazoMs);
        p.kill();
        p.waitForFinished(30000);
        return r;
    }
    if (p.exitStatus() == QProcess::NormalExit)
        r.codigo = p.exitCode();
    QFile informe(dir.filePath(QStringLiteral("informe.txt")));
    if (informe.open(QIODevice::ReadOnly))
        r.informe = QString::fromUtf8(informe.readAll());
    return r;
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
    // checker says so, and never that the server is reachable. One that asks
    // only for methods of authentication the program does not speak (NTLM,
    // Negotiate) never judged them: the checker names what it asks for.
    // With Basic among them the wording is the refusal's. A plain request,
    // and the tunnel of a secure one.
    void ComprobadorProxy407_data()
    {
        QTest::addColumn<QByteArray>("desafio");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("esperado");
        const QString clave = QString::fromUtf8(": el servidor intermediari (proxy) no ha acceptat l'usuari i la "
                                                "contrasenya (error d'autenticació del proxy, HTTP 407)");
        const QString metodo = QString::fromUtf8(": el servidor intermediari (proxy) demana un mètode d'autenticació "
                                                 "que el programa no admet: NTLM o Negotiate (HTTP 407)");
        for (const bool ssl : {false, true}) {
            const QString c = ssl ? QStringLiteral(", tunnel") : QStringLiteral(", plain");
            QTest::newRow(qPrintable("Basic" + c)) << QByteArray("Proxy-Authenticate: Basic realm=\"p\"\r\n") << ssl
                                                   << clave;
            QTest::newRow(qPrintable("NTLM and Negotiate only" + c))
                << QByteArray("Proxy-Authenticate: NTLM\r\nproxy-authenticate: Negotiate\r\n") << ssl << metodo;
            QTest::newRow(qPrintable("Basic among NTLM and Negotiate" + c))
                << QByteArray("Proxy-Authenticate: NTLM, Negotiate\r\nProxy-Authenticate: BASIC realm=\"p\"\r\n")
                << ssl << clave;
            // Basic is looked for among every method offered; only the
            // names shown are few.
            QTest::newRow(qPrintable("five methods, Basic last" + c))
                << QByteArray("Proxy-Authenticate: Negotiate, NTLM, Digest realm=\"x\", Kerberos, Basic realm=\"p\"\r\n")
                << ssl << clave;
            QByteArray veinte;
            for (int i = 1; i <= 20; ++i)
                veinte += "Proxy-Authenticate: Metode" + QByteArray::number(i) + "\r\n";
            QTest::newRow(qPrintable("twenty methods without Basic" + c))
                << veinte << ssl
                << QString::fromUtf8(": el servidor intermediari (proxy) demana un mètode d'autenticació que el "
                                     "programa no admet: Metode1, Metode2, Metode3, Metode4 o altres (HTTP 407)");
            QTest::newRow(qPrintable("twenty methods, Basic after them" + c))
                << veinte + "Proxy-Authenticate: basic realm=\"p\"\r\n" << ssl << clave;
        }
    }
    void ComprobadorProxy407()
    {
        QFETCH(QByteArray, desafio);
        QFETCH(bool, ssl);
        QFETCH(QString, esperado);
        TProxyPrueba proxy;
        proxy.usuario = QStringLiteral("usu");
        proxy.clave = QStringLiteral("la-bona");
        proxy.desafio = desafio;
        QVERIFY(proxy.Iniciar());
        QTemporaryDir dir;
        const TComprobacion r =
            Comprobar(dir, QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CheckConfig><conf_internet><proxy>S</proxy>"
                               "<servidor>127.0.0.1</servidor><port>%1</port><usuario>usu</usuario><password>dolenta"
                               "</password></conf_internet><urls><url><servidor>agencia.invalid</servidor><descripcion>A"
                               "</descripcion><port>%2</port><ssl>%3</ssl><ruta>/o</ruta><metodo>GET</metodo></url></urls>"
                               "</CheckConfig>\n")
                               .arg(proxy.Puerto())
                               .arg(ssl ? 443 : 80)
                               .arg(ssl ? QStringLiteral("S") : QStringLiteral("N")));
        const QStringList lineas = r.informe.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas[1], QStringLiteral("A (%1://agencia.invalid%2/o)")
                                .arg(ssl ? QStringLiteral("https") : QStringLiteral("http"),
                                     ssl ? QStringLiteral(":443") : QStringLiteral(":80"))
                     + esperado);
        QCOMPARE(proxy.lineas.size(), 1);
        QVERIFY(proxy.lineas.first().startsWith(ssl ? "CONNECT " : "GET "));
    }

    // A server that never stops sending, one that drips its reply, one
    // that closes the connection before or during its reply, a proxy that
    // accepts the connection and closes it (also asked for a tunnel), and a
    // proxy that answers it could not reach the server, with a body without
    // end: the checker ends by itself within its bounds (1 MB of reply, here
    // 2 seconds an address), with a Catalan line saying why in the
    // program's words, and never holds more of the reply than its cap.
    void ComprobadorServidoresHostiles_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("cabecera");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("ssl");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("endless") << int(TServidorHostil::SinFin) << ok + "Connection: close\r\n\r\n" << QByteArray()
                                 << false
                                 << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta supera el "
                                                      "límit d'1 MB i s'ha interromput.") << false;
        QTest::newRow("announced too large")
            << int(TServidorHostil::Bytes) << ok + "Content-Length: 1073741824\r\n\r\n" << QByteArray("x") << false
            << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta supera el límit d'1 MB i s'ha "
                                 "interromput.") << false;
        QTest::newRow("dripping") << int(TServidorHostil::Goteo) << ok + "Content-Length: 100000\r\n\r\n"
                                  << QByteArray() << false
                                  << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta no ha "
                                                       "acabat en 2 segons i s'ha interromput.") << false;
        QTest::newRow("silent") << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << false
                                << QString::fromUtf8(": no s'ha pogut contactar. No ha arribat cap resposta en 2 "
                                                     "segons.") << false;
        QTest::newRow("closes before replying")
            << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << false
            << QString::fromUtf8(": no s'ha pogut contactar. El servidor ha tancat la connexió sense respondre.") << false;
        QTest::newRow("closes in the body")
            << int(TServidorHostil::Bytes) << ok + "Content-Length: 100\r\n\r\n" << QByteArray("OK") << false
            << QString::fromUtf8(": servidor accessible (HTTP 200), però la resposta és més curta del que anunciava "
                                 "(2 de 100 bytes).") << false;
        QTest::newRow("proxy accepts and closes")
            << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << true
            << QString::fromUtf8(": no s'ha pogut contactar. El servidor intermediari (proxy) ha tancat la connexió.") << false;
        QTest::newRow("proxy accepts and closes, https")
            << int(TServidorHostil::Bytes) << QByteArray() << QByteArray() << true
            << QString::fromUtf8(": no s'ha pogut contactar. El servidor intermediari (proxy) ha tancat la connexió.")
            << true;
        QTest::newRow("proxy 502, body without end")
            << int(TServidorHostil::SinFin) << QByteArray("HTTP/1.1 502 Bad Gateway\r\nConnection: close\r\n\r\n")
            << QByteArray() << true
            << QString::fromUtf8(": no s'ha pogut contactar a través del servidor intermediari (proxy): No s'ha trobat "
                                 "la direcció indicada (gateway o proxy) (HTTP 502)") << false;
        QTest::newRow("proxy 504")
            << int(TServidorHostil::Bytes)
            << QByteArray("HTTP/1.1 504 Gateway Timeout\r\nContent-Length: 9\r\n\r\n") << QByteArray("timed out")
            << true
            << QString::fromUtf8(": no s'ha pogut contactar a través del servidor intermediari (proxy): El servidor "
                                 "remot no pot ser trobat a causa de la configuració del Proxy (HTTP 504)") << false;
    }
    void ComprobadorServidoresHostiles()
    {
        QFETCH(int, modo);
        QFETCH(QByteArray, cabecera);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, proxy);
        QFETCH(QString, esperado);
        QFETCH(bool, ssl);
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
            Comprobar(dir,
                      proxy ? DocumentoUnaDireccion(80, hostil.Puerto(), QStringLiteral("127.0.0.1"), ssl)
                            : DocumentoUnaDireccion(hostil.Puerto()),
                      {QStringLiteral("--plazo"), QStringLiteral("2000")});
        const qint64 ms = reloj.elapsed();
        QCOMPARE(r.codigo, 0);
        const QStringList lineas = r.informe.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        const QString direccion = QStringLiteral("A (%1://127.0.0.1:%2/o)")
                                      .arg(ssl ? QStringLiteral("https") : QStringLiteral("http"),
                                           proxy ? QStringLiteral("80") : hostil.TextoPuerto());
        QCOMPARE(lineas[1], direccion + esperado);
        QCOMPARE(hostil.peticiones, 1);
        // The reply was given up, not read to its end: the server could not
        // write much more than the cap before the connection closed.
        QVERIFY2(hostil.escritos < (32 << 20), qPrintable(QString::number(hostil.escritos)));
        // Bounded in time: the dripping server would take 20 seconds.
        QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
        QTRY_COMPARE_WITH_TIMEOUT(hostil.cerradas, hostil.conexiones, 30000);
    }
    // The checker's reply cap at its edge (1 MB): a body of exactly the cap
    // is taken, one byte more is refused and said so; with its length
    // announced, without it, in chunks and in one chunk.
    void ComprobadorLimiteDeRespuesta_data()
    {
        QTest::addColumn<QString>("marco");
        QTest::addColumn<int>("exceso");
        for (const char* marco : {"Content-Length", "no length", "chunks", "one chunk"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, the cap").arg(QLatin1String(marco)))) << marco << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, the cap + 1").arg(QLatin1String(marco)))) << marco << 1;
        }
    }
    void ComprobadorLimiteDeRespuesta()
    {
        QFETCH(QString, marco);
        QFETCH(int, exceso);
        const QByteArray cuerpo((1 << 20) + exceso, 'k');
        TServidorHostil hostil;
        ResponderEnMarco(hostil, marco, cuerpo, 100000);
        QVERIFY(hostil.Iniciar());
        QTemporaryDir dir;
        const TComprobacion r = Comprobar(dir, DocumentoUnaDireccion(hostil.Puerto()));
        QCOMPARE(r.codigo, 0);
        const QStringList lineas = r.informe.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        QCOMPARE(lineas[1], QStringLiteral("A (http://127.0.0.1:%1/o): servidor accessible (HTTP 200)").arg(hostil.Puerto())
                                + (exceso ? QString::fromUtf8(", però la resposta supera el límit d'1 MB i s'ha "
                                                              "interromput.")
                                          : QString()));
    }

    // The proxy the checker goes through is the program's choice: the
    // settings' proxy when the check document names one, else the desktop's
    // (http_proxy, with the credentials written in it), never for the
    // loopback host; its first line says which. The program, under the same
    // desktop settings, reaches the same proxy.
    void ComprobadorProxyDelEscritorio_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("desktop proxy") << "escritorio";
        QTest::newRow("desktop proxy with credentials") << "credenciales";
        QTest::newRow("settings proxy wins") << "ajustes";
        QTest::newRow("loopback host, direct") << "local";
    }
    void ComprobadorProxyDelEscritorio()
    {
        QFETCH(QString, caso);
        TProxyPrueba escritorio, ajustes;
        QVERIFY(escritorio.Iniciar());
        QVERIFY(ajustes.Iniciar());
        if (caso == "credenciales") {
            escritorio.usuario = QStringLiteral("usu");
            escritorio.clave = QStringLiteral("p@ss");
        }
        TServidorHostil local;
        local.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
        local.cuerpo = "OK";
        QVERIFY(local.Iniciar());
        const QByteArray credenciales = caso == "credenciales" ? QByteArray("usu:p%40ss@") : QByteArray();
        TVariablePrueba v1("http_proxy", "http://" + credenciales + "127.0.0.1:" + QByteArray::number(escritorio.Puerto()));
        TVariablePrueba v2("HTTP_PROXY", QByteArray());
        TVariablePrueba v3("https_proxy", QByteArray());
        TVariablePrueba v4("HTTPS_PROXY", QByteArray());
        TVariablePrueba v5("no_proxy", QByteArray());
        TVariablePrueba v6("NO_PROXY", QByteArray());

        QTemporaryDir dir;
        const QString documento = caso == "local" ? DocumentoUnaDireccion(local.Puerto())
            : caso == "ajustes"                   ? DocumentoUnaDireccion(80, ajustes.Puerto(), QStringLiteral("agencia.invalid"))
                                                  : DocumentoUnaDireccion(80, 0, QStringLiteral("agencia.invalid"));
        const TComprobacion r = Comprobar(dir, documento);
        QCOMPARE(r.codigo, 0);
        const QStringList lineas = r.informe.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);

        // The program, under the same desktop settings, with the settings'
        // proxy of the row.
        FijarProxySistema(nullptr);
        tfConexion p;
        p.Servidor = caso == "local" ? QStringLiteral("127.0.0.1") : QStringLiteral("agencia.invalid");
        p.Puerto = caso == "local" ? local.TextoPuerto() : QStringLiteral("80");
        p.Ruta = QStringLiteral("/o");
        p.Metodo = QStringLiteral("GET");
        if (caso == "ajustes") {
            p.ProxyServidor = QStringLiteral("127.0.0.1");
            p.ProxyPuerto = QString::number(ajustes.Puerto());
        }
        ThttpRTC* t = nullptr;
        const bool ok = EjecutarRegistro(p, nullptr, {}, t);
        FijarProxySistema(&sinProxy_);
        QVERIFY2(ok, qPrintable(p.CodigoError + ' ' + p.MotivoError));

        const QByteArray linea = "GET http://agencia.invalid:80/o HTTP/1.1";
        if (caso == "escritorio" || caso == "credenciales") {
            QCOMPARE(lineas[0], QStringLiteral("Connexió mitjançant el servidor proxy del sistema 127.0.0.1:%1%2")
                                    .arg(escritorio.Puerto())
                                    .arg(caso == "credenciales" ? QStringLiteral(", amb usuari i contrasenya") : QString()));
            QCOMPARE(lineas[1], QStringLiteral("A (http://agencia.invalid:80/o): servidor accessible (HTTP 200)"));
            QCOMPARE(escritorio.lineas, QList<QByteArray>({linea, linea}));
            QVERIFY(ajustes.lineas.isEmpty());
            if (caso == "credenciales") {
                const QByteArray basic = "Basic " + QByteArray("usu:p@ss").toBase64();
                QCOMPARE(escritorio.credenciales, QList<QByteArray>({basic, basic}));
                QVERIFY(!r.informe.contains(QLatin1String("p@ss")) && !r.informe.contains(QLatin1String("p%40ss")));
            }
        } else if (caso == "ajustes") {
            QCOMPARE(lineas[0], QStringLiteral("Connexió mitjançant el servidor proxy 127.0.0.1:%1").arg(ajustes.Puerto()));
            QCOMPARE(ajustes.lineas, QList<QByteArray>({linea, linea}));
            QVERIFY(escritorio.lineas.isEmpty());
        } else {
            QCOMPARE(lineas[0], QString::fromUtf8("Connexió directa a internet"));
            QCOMPARE(lineas[1], QStringLiteral("A (http://127.0.0.1:%1/o): servidor accessible (HTTP 200)").arg(local.Puerto()));
            QCOMPARE(local.peticiones, 2);
            QVERIFY(escritorio.lineas.isEmpty());
        }
    }
};

QTEST_MAIN(tst_Herramientas)
#include "tst_Herramientas.moc"
