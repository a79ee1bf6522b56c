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
// check.xml (none when empty), while this thread's event loop serves the test
// proxies, and gives its exit code and its report (informe.txt there).
TComprobacion Comprobar(const QTemporaryDir& dir, const QString& check)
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
            {QStringLiteral("--informe"), dir.filePath(QStringLiteral("informe.txt")), QStringLiteral("check.xml")});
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
};

QTEST_MAIN(tst_Herramientas)
#include "tst_Herramientas.moc"
