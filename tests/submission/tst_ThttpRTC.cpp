// The HTTP transport: parameter encoding, what reaches the server, the
// outcome of each kind of failure, certificate checks, redirects, time-outs
// and proxies. Every server and proxy here listens on 127.0.0.1.
#include "ServidorPrueba.h"
#include "UConfProxy.h"
#include "UCp1252.h"
#include "UEnvioDatos.h"
#include "UPeticionHttp.h"
#include "UFSocket.h"
#include "UThttpRTC.h"

#include <QProcess>
#include <QTcpServer>
#include <QtTest>

namespace {

// A port on 127.0.0.1 on which nothing listens.
int PuertoCerrado()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

tfConexion Registro(const QString& puerto, const QString& ruta = QStringLiteral("/zovan/ObtenerCodigo"))
{
    tfConexion r;
    r.Servidor = QStringLiteral("127.0.0.1");
    r.Puerto = puerto;
    r.Ruta = ruta;
    r.Metodo = QStringLiteral("POST");
    return r;
}

// A guard over one exchange. The transport ends every exchange by its own
// deadline; one still running well past it fails its row at once, saying
// so, and is cancelled, so that a failing row ends by itself within seconds
// instead of waiting for the suite's time-out. Should the cancel not end it
// either, the test stops there, saying why.
class TGuardia {
public:
    // Well above what a loaded machine adds to a deadline.
    static constexpr qint64 MargenMs = 15000;

    TGuardia(qint64 plazoMs, std::function<void()> cancelar) : plazoMs_(plazoMs), cancelar_(std::move(cancelar))
    {
        reloj_.start();
        temporizador_.setSingleShot(true);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] { Disparar(); });
        temporizador_.start(int(plazoMs_ + MargenMs));
    }
    TGuardia(const TGuardia&) = delete;
    TGuardia& operator=(const TGuardia&) = delete;

private:
    void Disparar()
    {
        const QByteArray texto = QStringLiteral("the exchange had not ended %1 ms after it started; its own deadline "
                                                "is %2 ms")
                                     .arg(reloj_.elapsed())
                                     .arg(plazoMs_)
                                     .toUtf8();
        if (disparada_)
            qFatal("%s, and cancelling it did not end it either", texto.constData());
        disparada_ = true;
        QTest::qFail(texto.constData(), __FILE__, __LINE__);
        temporizador_.start(int(MargenMs));
        cancelar_();
    }

    qint64 plazoMs_;
    std::function<void()> cancelar_;
    QElapsedTimer reloj_;
    QTimer temporizador_;
    bool disparada_ = false;
};

// The deadline of a record's exchange, in milliseconds.
qint64 PlazoMs(const tfConexion& r)
{
    return qint64(r.TiempoRecepcion > 0 ? r.TiempoRecepcion : ThttpRTC::TiempoPorDefecto)
        * LimitesTransporte().milisegundosPorSegundo;
}

// EjecutarRegistro under a guard.
bool EjecutarVigilado(tfConexion& r, IhttpGrafico* observador, const std::function<QString(const QString&)>& mensaje,
                      ThttpRTC*& transporte)
{
    const TGuardia guardia(PlazoMs(r), [&transporte] {
        if (transporte)
            transporte->Cancelar();
    });
    return EjecutarRegistro(r, observador, mensaje, transporte);
}

bool Ejecutar(tfConexion& r)
{
    ThttpRTC* transporte = nullptr;
    return EjecutarVigilado(r, nullptr, [](const QString& c) { return MensajeError(c, QStringLiteral("cat")); },
                            transporte);
}

// Waits a little for requests that should not come.
void Esperar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QByteArray Gzip(const QByteArray& datos)
{
    QProcess p;
    p.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    p.write(datos);
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// Shorter limits for one test, restored afterwards.
struct TLimitesPrueba {
    TLimitesTransporte antes = LimitesTransporte();
    TLimitesPrueba(int msPorSegundo, qint64 maximo)
    {
        LimitesTransporte().milisegundosPorSegundo = msPorSegundo;
        LimitesTransporte().maximoRespuesta = maximo;
    }
    ~TLimitesPrueba() { LimitesTransporte() = antes; }
};

class TObservador : public IhttpGrafico {
public:
    QList<qint64> recibidos, enviados;
    QList<bool> completos;
    void recibirDatos(qint64 r, qint64, bool c) override
    {
        recibidos << r;
        completos << c;
    }
    void enviarDatos(qint64 e) override { enviados << e; }
};

} // namespace

class tst_ThttpRTC : public QObject {
    Q_OBJECT
private:
    TServidorPrueba servidor_;
    TCertificadosPrueba certificados_;
    TProxySistemaFijo sinProxy_;

private slots:
    void initTestCase()
    {
        FijarProxySistema(&sinProxy_);
        QVERIFY(certificados_.Generar());
    }
    void cleanupTestCase() { FijarProxySistema(nullptr); }
    void init() { FijarCertificadosConfianza({}); }

    // Every byte against the rule: letters, digits and $()*,-./:@_ stay,
    // a blank is "+", everything else %XX in upper case.
    void CodificacionDeCadaByte()
    {
        const QByteArray seguros = "$()*,-./:@_";
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            QByteArray esperado;
            if (std::isalnum(b) && b < 128)
                esperado = QByteArray(1, c);
            else if (seguros.contains(c))
                esperado = QByteArray(1, c);
            else if (b == ' ')
                esperado = "+";
            else
                esperado = "%" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
            QCOMPARE(CodificarValor(QByteArray(1, c)), esperado);
        }
    }

    void CodificarParametros_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("windows-1252") << QStringList{QString::fromUtf8("v=a b&c=d/é")} << QByteArray("v=a+b%26c%3Dd/%E9");
        QTest::newRow("first = separates") << QStringList{"x=1", "y=", "z=a=b"} << QByteArray("x=1&y=&z=a%3Db");
        QTest::newRow("euro sign") << QStringList{QString::fromUtf8("e=€ ~!'")} << QByteArray("e=%80+%7E%21%27");
        QTest::newRow("variant base64 passes") << QStringList{"xml=AbZ09-*.."} << QByteArray("xml=AbZ09-*..");
        QTest::newRow("empty list") << QStringList{} << QByteArray();
    }
    void CodificarParametros()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QByteArray, esperado);
        QCOMPARE(::CodificarParametros(lineas), esperado);
        QCOMPARE(::CodificarParametros(std::nullopt), QByteArray());
    }

    // What the server receives for a POST, and the reply the record gets.
    void PostLlegaComoSeEnvia()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\n4711\r\n")}));
        tfConexion r = Registro(servidor_.TextoPuerto());
        r.Servidor = QStringLiteral("HTTPS://127.0.0.1");
        r.Parametros = QStringList{"proyecto=DOLVA_2010", QString::fromUtf8("origen=a b&c=d/é")};
        r.CodigoError = QStringLiteral("previo");
        TObservador obs;
        ThttpRTC* transporte = nullptr;
        QVERIFY(EjecutarVigilado(r, &obs, {}, transporte));
        QVERIFY(!transporte);
        QCOMPARE(r.Servidor, QStringLiteral("127.0.0.1"));
        QVERIFY(r.Respuesta.has_value());
        QCOMPARE(*r.Respuesta, QByteArray("OK\r\n4711\r\n"));
        QCOMPARE(r.CodigoError, QString());

        const QList<QJsonObject> p = servidor_.Peticiones();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].value("metodo").toString(), QStringLiteral("POST"));
        QCOMPARE(p[0].value("destino").toString(), QStringLiteral("/zovan/ObtenerCodigo"));
        QCOMPARE(TServidorPrueba::Cuerpo(p[0]), QByteArray("proyecto=DOLVA_2010&origen=a+b%26c%3Dd/%E9"));
        // The port is not the scheme's default: it goes with the host.
        QCOMPARE(TServidorPrueba::Cabecera(p[0], "Host"), QStringLiteral("127.0.0.1:%1").arg(servidor_.Puerto()));
        QCOMPARE(TServidorPrueba::Cabecera(p[0], "Accept-Language"), QStringLiteral("ca"));
        QCOMPARE(TServidorPrueba::NombreCabecera(p[0], "content-type"), QStringLiteral("Content-type"));
        QCOMPARE(TServidorPrueba::Cabecera(p[0], "Content-type"), QStringLiteral("application/x-www-form-urlencoded"));
        // The progress observer saw the request go out and the whole reply.
        QVERIFY(!obs.enviados.isEmpty());
        QVERIFY(!obs.completos.isEmpty());
        QCOMPARE(obs.completos.last(), true);
        QCOMPARE(obs.recibidos.last(), qint64(10));
    }

    void PostSinParametrosYGet()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "a"), Respuesta(200, "b")}));
        tfConexion r = Registro(servidor_.TextoPuerto());
        QVERIFY(Ejecutar(r));
        tfConexion g = Registro(servidor_.TextoPuerto(), QStringLiteral("/consulta"));
        g.Metodo = QStringLiteral("GET");
        g.Parametros = QStringList{"x=a b&c", "y=/:"};
        QVERIFY(Ejecutar(g));
        QCOMPARE(*g.Respuesta, QByteArray("b"));
        const QList<QJsonObject> p = servidor_.Peticiones();
        QCOMPARE(p.size(), 2);
        QCOMPARE(TServidorPrueba::Cuerpo(p[0]), QByteArray());
        QCOMPARE(TServidorPrueba::Cabecera(p[0], "Content-Length"), QStringLiteral("0"));
        QCOMPARE(p[1].value("metodo").toString(), QStringLiteral("GET"));
        QCOMPARE(p[1].value("destino").toString(), QStringLiteral("/consulta?x=a+b%26c&y=/:"));
        QVERIFY(TServidorPrueba::Cabecera(p[1], "Content-type").isNull());
    }

    // A method other than POST or GET makes no request and changes nothing.
    void MetodoDesconocido()
    {
        QVERIFY(servidor_.Iniciar());
        tfConexion r = Registro(servidor_.TextoPuerto());
        r.Metodo = QStringLiteral("post");
        r.CodigoError = QStringLiteral("x");
        r.TextoError = QStringLiteral("y");
        QVERIFY(!Ejecutar(r));
        QCOMPARE(r.CodigoError, QStringLiteral("x"));
        QCOMPARE(r.TextoError, QStringLiteral("y"));
        QVERIFY(!r.Respuesta);
        Esperar(100);
        QCOMPARE(servidor_.Peticiones().size(), 0);
    }

    // Replies other than 200 are failures with their status and its message;
    // a redirect is not followed.
    void EstadosDeFallo_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        const QString redireccion = QString::fromUtf8(
            "El servidor remet la petició a una altra adreça, i el programa no segueix redireccions: comprovi "
            "l'adreça del servidor a la configuració");
        QTest::newRow("404") << 404 << QString::fromUtf8("No s'ha tobat la direcció indicada");
        QTest::newRow("500") << 500 << QString::fromUtf8("Error intern al servidor");
        QTest::newRow("502") << 502 << QString::fromUtf8("No s'ha trobat la direcció indicada (gateway o proxy)");
        QTest::newRow("503") << 503 << QString::fromUtf8("Servici no disponible");
        QTest::newRow("504") << 504
                             << QString::fromUtf8("El servidor remot no pot ser trobat a causa de la configuració "
                                                  "del Proxy.");
        QTest::newRow("403") << 403
                             << QString::fromUtf8("No es pot accedir al servidor, comprovi que el seu usuari i "
                                                  "contrasenya del Proxy son correctes.");
        // The statuses the table has no row for say what they mean.
        QTest::newRow("301 not followed")
            << 301
            << QString::fromUtf8("El servidor indica que l'adreça ha canviat definitivament, i el programa no segueix "
                                 "redireccions: comprovi l'adreça del servidor a la configuració");
        QTest::newRow("302 not followed") << 302 << redireccion;
        QTest::newRow("307 not followed") << 307 << redireccion;
        QTest::newRow("201") << 201
                             << QString::fromUtf8("El servidor ha acceptat la petició però no ha enviat la resposta "
                                                  "esperada");
        QTest::newRow("400") << 400 << QString::fromUtf8("El servidor no ha acceptat la petició perquè no és correcta");
        QTest::newRow("401") << 401 << QString::fromUtf8("El servidor demana identificar-se amb un usuari i una "
                                                         "contrasenya");
        QTest::newRow("405") << 405 << QString::fromUtf8("El servidor no admet aquest tipus de petició en aquesta "
                                                         "adreça");
        QTest::newRow("418") << 418 << QString::fromUtf8("El servidor ha refusat la petició");
        QTest::newRow("429") << 429 << QString::fromUtf8("El servidor ha rebut massa peticions; torni-ho a intentar "
                                                         "més tard");
        QTest::newRow("501") << 501 << QString::fromUtf8("El servidor no sap atendre aquesta petició");
        QTest::newRow("599") << 599 << QString::fromUtf8("El servidor ha tingut un error i no ha pogut atendre la "
                                                         "petició");
    }
    void EstadosDeFallo()
    {
        QFETCH(int, estado);
        QFETCH(QString, texto);
        QVERIFY(servidor_.Iniciar(
            {Respuesta(estado, "cos", {},
                       QJsonObject{{"Location", QStringLiteral("http://127.0.0.1:%1/otra").arg(PuertoCerrado())}})}));
        tfConexion r = Registro(servidor_.TextoPuerto());
        r.TextoError = QStringLiteral("anterior");
        QVERIFY(!Ejecutar(r));
        QCOMPARE(r.CodigoError, QString::number(estado));
        QCOMPARE(r.TextoError, texto);
        QVERIFY(!r.Respuesta);
        Esperar(100);
        QCOMPARE(servidor_.Peticiones().size(), 1);
    }

    // No connection: an empty code and the previous text kept. A
    // connection broken before any status: "0", and the request is not
    // sent again.
    void SinConexionYCorte()
    {
        tfConexion r = Registro(QString::number(PuertoCerrado()));
        r.TextoError = QStringLiteral("anterior");
        r.CodigoError = QStringLiteral("9");
        QVERIFY(!Ejecutar(r));
        QCOMPARE(r.CodigoError, QString());
        QCOMPARE(r.TextoError, QStringLiteral("anterior"));
        QVERIFY(!r.Respuesta);

        QVERIFY(servidor_.Iniciar({Respuesta(200, {}, "cerrar"), Respuesta(200, "second")}));
        tfConexion c = Registro(servidor_.TextoPuerto());
        c.Parametros = QStringList{"a=1"};
        QVERIFY(!Ejecutar(c));
        QCOMPARE(c.CodigoError, QStringLiteral("0"));
        QCOMPARE(c.TextoError, MensajeError("0", "cat"));
        QVERIFY(!c.Respuesta);
        Esperar(300);
        QCOMPARE(servidor_.Peticiones().size(), 1);
    }

    void PuertoVacioEsOchenta()
    {
        tfConexion r = Registro(QString());
        r.Servidor = QStringLiteral("http://127.0.0.1");
        Ejecutar(r);
        QCOMPARE(r.Puerto, QStringLiteral("80"));
        QCOMPARE(r.Servidor, QStringLiteral("127.0.0.1"));
    }

    // The receive time-out ends a silent exchange; 0 keeps 20 seconds.
    void TiempoDeRecepcion()
    {
        ThttpRTC t;
        QCOMPARE(t.TiempoRecepcion(), 20);
        t.AsignarTiempoRecepcion(0);
        QCOMPARE(t.TiempoRecepcion(), 20);
        t.AsignarTiempoRecepcion(1800);
        QCOMPARE(t.TiempoRecepcion(), 1800);

        QVERIFY(servidor_.Iniciar({Respuesta(200, {}, "callar")}));
        tfConexion r = Registro(servidor_.TextoPuerto());
        r.Parametros = QStringList{"a=1"};
        r.TiempoRecepcion = 1;
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!Ejecutar(r));
        // Far above the one second allowed: the bound tells an ended exchange
        // from one that waits forever, also on a loaded machine.
        QVERIFY2(reloj.elapsed() < 60000, "the receive time-out did not end the exchange");
        QCOMPARE(r.CodigoError, QStringLiteral("0"));
    }

    // Cancelling ends the wait; the request went out once.
    void Cancelar()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, {}, "callar")}));
        ThttpRTC t;
        // Cancelled once the server has the request, however long the
        // machine takes to send it (and in any case after a minute, so
        // that a request that never arrives fails below instead of hanging).
        QTimer vigia;
        QElapsedTimer limite;
        limite.start();
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!servidor_.Peticiones().isEmpty() || limite.elapsed() > 60000) {
                vigia.stop();
                t.Cancelar();
            }
        });
        vigia.start(20);
        std::optional<QByteArray> cuerpo;
        QElapsedTimer reloj;
        reloj.start();
        {
            const TGuardia guardia(qint64(t.TiempoRecepcion()) * LimitesTransporte().milisegundosPorSegundo,
                                   [&t] { t.Cancelar(); });
            QVERIFY(!t.Post("127.0.0.1", servidor_.TextoPuerto(), cuerpo, QStringList{"a=1"}, "/x"));
        }
        QVERIFY(reloj.elapsed() < 120000); // the receive time-out is half an hour
        QVERIFY(!cuerpo);
        QCOMPARE(t.Estado(), QStringLiteral("0"));
        // A cancelled transport makes no further request.
        QVERIFY(!t.Post("127.0.0.1", servidor_.TextoPuerto(), cuerpo, {}, "/x"));
        Esperar(100);
        QCOMPARE(servidor_.Peticiones().size(), 1);
    }

    // HTTPS: a server whose authority the program does not trust, or whose
    // certificate names another host, is never sent the request.
    void Certificados_data()
    {
        QTest::addColumn<QString>("certificado");
        QTest::addColumn<bool>("confiar");
        QTest::addColumn<bool>("exito");
        QTest::newRow("untrusted authority") << "ip" << false << false;
        QTest::newRow("trusted authority") << "ip" << true << true;
        QTest::newRow("other host name") << "nombre" << true << false;
    }
    void Certificados()
    {
        QFETCH(QString, certificado);
        QFETCH(bool, confiar);
        QFETCH(bool, exito);
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\n1")}, certificados_.OpcionesTls(certificado)));
        if (confiar)
            FijarCertificadosConfianza(certificados_.Autoridad());
        tfConexion r = Registro(servidor_.TextoPuerto());
        r.SSL = true;
        r.Parametros = QStringList{"clave=secreto"};
        QCOMPARE(Ejecutar(r), exito);
        Esperar(100);
        QCOMPARE(servidor_.Peticiones().size(), exito ? 1 : 0);
        if (exito) {
            QCOMPARE(*r.Respuesta, QByteArray("OK\r\n1"));
        } else {
            QCOMPARE(r.CodigoError, QString());
            QVERIFY(!r.Respuesta);
        }
    }

    // An explicit proxy with credentials: plain HTTP goes to it with the
    // absolute address; a wrong password gives 407 and its message.
    void ProxyExplicito_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("exito");
        QTest::newRow("right password") << "p@ss:w" << true;
        QTest::newRow("wrong password") << "otra" << false;
    }
    void ProxyExplicito()
    {
        QFETCH(QString, clave);
        QFETCH(bool, exito);
        TProxyPrueba proxy;
        proxy.usuario = QStringLiteral("usu");
        proxy.clave = QStringLiteral("p@ss:w");
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(QStringLiteral("8080"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.ProxyServidor = QStringLiteral("127.0.0.1");
        r.ProxyPuerto = QString::number(proxy.Puerto());
        r.ProxyUsuario = QStringLiteral("usu");
        r.ProxyClave = clave;
        QCOMPARE(Ejecutar(r), exito);
        QCOMPARE(r.ProxyServidor, QStringLiteral("http://127.0.0.1"));
        QVERIFY(!proxy.lineas.isEmpty());
        QCOMPARE(proxy.lineas.first(), QByteArray("POST http://agencia.invalid:8080/zovan/ObtenerCodigo HTTP/1.1"));
        if (exito) {
            QCOMPARE(*r.Respuesta, QByteArray("OK\r\nPROXY"));
        } else {
            QCOMPARE(r.CodigoError, QStringLiteral("407"));
            QCOMPARE(r.TextoError, QString::fromUtf8("No es pot accedir al servidor, comprovi que el seu usuari i "
                                                     "contrasenya del Proxy son correctes."));
        }
    }

    // A proxy that asks only for methods of authentication the program does
    // not speak (company proxies often offer nothing but NTLM and Negotiate)
    // never judged the user and password: the program says what it asks
    // for, naming it, whatever the headers' case and however the challenges
    // are spread over them. With Basic among them, or no method named, the
    // proxy refused the user and password, and says so as before. A plain
    // request, and the tunnel of a secure one; the challenge is never
    // answered.
    void ProxyMetodoNoAdmitido_data()
    {
        QTest::addColumn<QByteArray>("desafio");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("texto");
        const QString clave = QString::fromUtf8("No es pot accedir al servidor, comprovi que el seu usuari i "
                                                "contrasenya del Proxy son correctes.");
        const QString metodo =
            QString::fromUtf8("El servidor intermediari (proxy) demana un mètode d'autenticació que el programa no admet: ");
        for (const bool https : {false, true}) {
            const auto fila = [https](const char* nombre) -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(nombre) + (https ? QLatin1String(", tunnel")
                                                                              : QLatin1String(", plain"))));
            };
            fila("NTLM and Negotiate, a header each")
                << QByteArray("Proxy-Authenticate: NTLM\r\nProxy-Authenticate: Negotiate\r\n") << https
                << metodo + "NTLM o Negotiate";
            fila("Negotiate and NTLM in one header, lower case")
                << QByteArray("proxy-authenticate: Negotiate, ntlm\r\n") << https << metodo + "Negotiate o ntlm";
            fila("Digest with its parameters, NTLM with a token")
                << QByteArray("Proxy-Authenticate: Digest realm=\"a, b\", qop=\"auth\", nonce = \"x=1\"\r\n"
                              "PROXY-AUTHENTICATE: NTLM TlRMTVNTUAACAAAA==\r\n")
                << https << metodo + "Digest o NTLM";
            fila("Basic among them")
                << QByteArray("Proxy-Authenticate: NTLM\r\nProxy-Authenticate: Negotiate\r\n"
                              "Proxy-Authenticate: basic realm=\"x\"\r\n")
                << https << clave;
            fila("Basic alone") << QByteArray("Proxy-Authenticate: Basic realm=\"prueba\"\r\n") << https << clave;
            fila("no method named") << QByteArray() << https << clave;
            // Basic is looked for among every method offered, however many
            // come before it; only the names shown are few.
            fila("five methods in one header, Basic last")
                << QByteArray("Proxy-Authenticate: Negotiate, NTLM, Digest realm=\"x\", nonce=\"1\", Kerberos, "
                              "Basic realm=\"p\"\r\n")
                << https << clave;
            fila("five methods a header each, Basic last")
                << QByteArray("Proxy-Authenticate: Negotiate\r\nProxy-Authenticate: NTLM\r\n"
                              "Proxy-Authenticate: Digest realm=\"x\"\r\nProxy-Authenticate: Kerberos\r\n"
                              "Proxy-Authenticate: BASIC realm=\"p\"\r\n")
                << https << clave;
            fila("five methods without Basic")
                << QByteArray("Proxy-Authenticate: Negotiate, NTLM, Digest realm=\"x\", Kerberos, Bearer\r\n") << https
                << metodo + "Negotiate, NTLM, Digest, Kerberos o altres";
            QByteArray veinte, veinteConBasic, largos;
            for (int i = 1; i <= 20; ++i) {
                veinte += "Proxy-Authenticate: Metode" + QByteArray::number(i) + " realm=\"r\"\r\n";
                largos += "Proxy-Authenticate: " + QByteArray(200, char('A' + i)) + "\r\n";
            }
            veinteConBasic = veinte + "Proxy-Authenticate: Basic realm=\"p\"\r\n";
            fila("twenty methods without Basic") << veinte << https
                                                 << metodo + "Metode1, Metode2, Metode3, Metode4 o altres";
            fila("twenty methods, Basic after them") << veinteConBasic << https << clave;
            fila("twenty long names without Basic")
                << largos << https
                << metodo + QString(32, QLatin1Char('B')) + ", " + QString(32, QLatin1Char('C')) + ", "
                       + QString(32, QLatin1Char('D')) + ", " + QString(32, QLatin1Char('E')) + " o altres";
        }
    }
    void ProxyMetodoNoAdmitido()
    {
        QFETCH(QByteArray, desafio);
        QFETCH(bool, https);
        QFETCH(QString, texto);
        TProxyPrueba proxy;
        proxy.usuario = QStringLiteral("usu");
        proxy.clave = QStringLiteral("la-bona");
        proxy.desafio = desafio;
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(https ? QStringLiteral("443") : QStringLiteral("8080"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.SSL = https;
        r.ProxyServidor = QStringLiteral("127.0.0.1");
        r.ProxyPuerto = QString::number(proxy.Puerto());
        r.ProxyUsuario = QStringLiteral("usu");
        r.ProxyClave = QStringLiteral("una-altra");
        QVERIFY(!Ejecutar(r));
        QCOMPARE(r.CodigoError, QStringLiteral("407"));
        QCOMPARE(r.TextoError, texto);
        QCOMPARE(r.MotivoError, QString());
        QVERIFY(!r.Respuesta);
        // What the exchanges tell the user.
        QCOMPARE(MensajeIntercambio(r), texto + QStringLiteral(" (407)"));
        Esperar(100);
        QCOMPARE(proxy.lineas.size(), 1);
        QVERIFY(proxy.lineas.first().startsWith(https ? "CONNECT agencia.invalid:443 " : "POST http://agencia.invalid"));
    }

    // HTTPS through the proxy: a tunnel, and the certificate is checked
    // against the server's name, not the proxy's.
    void ProxyTunelHttps()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\nTUNEL")}, certificados_.OpcionesTls("nombre")));
        FijarCertificadosConfianza(certificados_.Autoridad());
        TProxyPrueba proxy;
        proxy.destinoTunel = servidor_.Puerto();
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(QStringLiteral("443"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.SSL = true;
        r.ProxyServidor = QStringLiteral("http://127.0.0.1");
        r.ProxyPuerto = QString::number(proxy.Puerto());
        QVERIFY(Ejecutar(r));
        QCOMPARE(*r.Respuesta, QByteArray("OK\r\nTUNEL"));
        QCOMPARE(proxy.lineas.first(), QByteArray("CONNECT agencia.invalid:443 HTTP/1.1"));
        QCOMPARE(TServidorPrueba::Cabecera(servidor_.Peticiones().value(0), "Host"), QStringLiteral("agencia.invalid"));
    }

    // The Host header as the HTTP rules write it: an IPv6 address between
    // brackets, the port only when it is not the scheme's default, a name
    // in its ASCII form.
    void CabeceraHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("name, 80") << "agencia.invalid" << 80 << false << QByteArray("agencia.invalid");
        QTest::newRow("name, 443 https") << "agencia.invalid" << 443 << true << QByteArray("agencia.invalid");
        QTest::newRow("name, 443 plain") << "agencia.invalid" << 443 << false << QByteArray("agencia.invalid:443");
        QTest::newRow("name, 80 https") << "agencia.invalid" << 80 << true << QByteArray("agencia.invalid:80");
        QTest::newRow("IPv4, 8080") << "127.0.0.1" << 8080 << false << QByteArray("127.0.0.1:8080");
        QTest::newRow("IPv6, 80") << "::1" << 80 << false << QByteArray("[::1]");
        QTest::newRow("IPv6, 8443 https") << "::1" << 8443 << true << QByteArray("[::1]:8443");
        QTest::newRow("IPv6 in brackets") << "[2001:db8::7]" << 8080 << false << QByteArray("[2001:db8::7]:8080");
        QTest::newRow("IPv6 with a zone") << "fe80::1%lo" << 80 << false << QByteArray("[fe80::1]");
        QTest::newRow("name with an accent") << QString::fromUtf8("càmera.example") << 80 << false
                                             << QByteArray("xn--cmera-rqa.example");
    }
    void CabeceraHost()
    {
        QFETCH(QString, host);
        QFETCH(int, puerto);
        QFETCH(bool, https);
        QFETCH(QByteArray, esperado);
        QCOMPARE(::CabeceraHost(host, puerto, https), esperado);
    }

    // A server at an IPv6 address, reached for real on ::1: the request's
    // Host header carries the address in brackets and the port.
    void ServidorIPv6()
    {
        TServidorHostil servidor;
        servidor.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n";
        servidor.cuerpo = "OK\r\n471";
        if (!servidor.Iniciar(QHostAddress(QHostAddress::LocalHostIPv6)))
            QSKIP("this machine has no IPv6 loopback address (::1); the Host header is checked by CabeceraHost");
        for (const QString& escrito : {QStringLiteral("::1"), QStringLiteral("[::1]")}) {
            tfConexion r = Registro(servidor.TextoPuerto());
            r.Servidor = escrito;
            r.Parametros = QStringList{"a=1"};
            QVERIFY2(Ejecutar(r), qPrintable(escrito + ": " + r.MotivoError + r.CodigoError));
            QCOMPARE(*r.Respuesta, QByteArray("OK\r\n471"));
        }
        QCOMPARE(servidor.recibidas.size(), 2);
        for (const QByteArray& peticion : std::as_const(servidor.recibidas))
            QVERIFY2(peticion.contains("\r\nHost: [::1]:" + servidor.TextoPuerto().toLatin1() + "\r\n"),
                     peticion.constData());
    }

    // A proxy that accepts the connection and closes it without a word is
    // named as the reason, and learnt at once (well before the exchange's
    // 20 seconds, here kept at full length); the request is not sent again.
    // A secure request asks the proxy for a tunnel first: a proxy that
    // closes while asked is named alike, never the server.
    void ProxyQueCierra_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<int>("msPorSegundo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("plain") << false << 1000
                               << QString::fromUtf8("El servidor intermediari (proxy) ha tancat la connexió.");
        QTest::newRow("https, tunnel") << true << 1000
                                       << QString::fromUtf8("El servidor intermediari (proxy) ha tancat la connexió.");
    }
    void ProxyQueCierra()
    {
        QFETCH(bool, https);
        QFETCH(int, msPorSegundo);
        QFETCH(QString, motivo);
        TLimitesPrueba limites(msPorSegundo, 1 << 20);
        TServidorHostil proxy;
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(QStringLiteral("8080"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.SSL = https;
        r.Parametros = QStringList{"a=1"};
        r.ProxyServidor = QStringLiteral("127.0.0.1");
        r.ProxyPuerto = proxy.TextoPuerto();
        r.TextoError = QStringLiteral("anterior");
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!Ejecutar(r));
        QVERIFY2(reloj.elapsed() < 10000, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(r.CodigoError, QString());
        QCOMPARE(r.TextoError, QStringLiteral("anterior"));
        QCOMPARE(r.MotivoError, motivo);
        QVERIFY(!r.Respuesta);
        QCOMPARE(proxy.peticiones, 1);
        QCOMPARE(proxy.conexiones, 1);
        QVERIFY(proxy.recibidas.value(0).startsWith(https ? "CONNECT agencia.invalid:8080 " : "POST http://"));
    }

    // Through a tunnel the proxy opened, the server behind it closes without
    // replying: the server's failure ("0", and why), never the proxy's.
    void ServidorTrasElTunelCierra()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\n1", "cerrar")}, certificados_.OpcionesTls("nombre")));
        FijarCertificadosConfianza(certificados_.Autoridad());
        TProxyPrueba proxy;
        proxy.destinoTunel = servidor_.Puerto();
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(QStringLiteral("443"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.SSL = true;
        r.ProxyServidor = QStringLiteral("127.0.0.1");
        r.ProxyPuerto = QString::number(proxy.Puerto());
        QVERIFY(!Ejecutar(r));
        QCOMPARE(servidor_.Peticiones().size(), 1);
        QCOMPARE(r.CodigoError, QStringLiteral("0"));
        QCOMPARE(r.MotivoError, QString::fromUtf8("El servidor ha tancat la connexió sense respondre."));
    }

    // The request asks for the reply as it is: no compressed coding.
    void SinCodificacionPedida()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\n1")}));
        tfConexion r = Registro(servidor_.TextoPuerto());
        QVERIFY(Ejecutar(r));
        const QString pedida = TServidorPrueba::Cabecera(servidor_.Peticiones().value(0), "Accept-Encoding");
        QVERIFY2(pedida.isNull() || pedida == QLatin1String("identity"), qPrintable(pedida));
    }

    // Only a reply that arrived whole counts; any other is the failure of
    // the connection ("0" and its message), never the status of the part
    // that came. Every exchange ends within its bounds (here a deadline of
    // one second and a cap of 1 MiB), and the request went out once.
    void RespuestasHostiles_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("cabecera");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("cerrar");
        QTest::addColumn<bool>("exito");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("whole reply") << int(TServidorHostil::Bytes) << ok + "Content-Length: 7\r\n\r\n"
                                     << QByteArray("OK\r\n471") << true << true;
        // A limit, kept here so that it shows: Qt's HTTP client reads
        // exactly the announced length and never hands over what follows
        // it, so a reply longer than announced comes cut to that length and
        // counts as whole. The transport cannot see the excess.
        QTest::newRow("longer than announced (limit)") << int(TServidorHostil::Bytes)
                                                       << ok + "Content-Length: 6\r\n\r\n"
                                                       << QByteArray("OK\r\n4711") << true << true;
        QTest::newRow("body cut") << int(TServidorHostil::Bytes) << ok + "Content-Length: 100\r\n\r\n"
                                  << QByteArray("OK\r\n47") << true << false;
        QTest::newRow("500 cut") << int(TServidorHostil::Bytes)
                                 << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 90\r\n\r\n")
                                 << QByteArray("err") << true << false;
        QTest::newRow("body held short") << int(TServidorHostil::Bytes) << ok + "Content-Length: 10\r\n\r\n"
                                         << QByteArray("OK\r\n") << false << false;
        QTest::newRow("gzip coded") << int(TServidorHostil::Bytes)
                                    << ok + "Content-Encoding: gzip\r\nContent-Length: "
                                           + QByteArray::number(Gzip("OK\r\n4711").size()) + "\r\n\r\n"
                                    << Gzip("OK\r\n4711") << true << false;
        QTest::newRow("gzip broken") << int(TServidorHostil::Bytes)
                                     << ok + "Content-Encoding: gzip\r\nContent-Length: 9\r\n\r\n"
                                     << QByteArray("OK\r\n4711") << true << false;
        QTest::newRow("announced too large") << int(TServidorHostil::Bytes)
                                             << ok + "Content-Length: 1073741824\r\n\r\n" << QByteArray("OK")
                                             << false << false;
        QTest::newRow("endless body") << int(TServidorHostil::SinFin) << ok + "Connection: close\r\n\r\n"
                                      << QByteArray() << true << false;
        QTest::newRow("one byte at a time") << int(TServidorHostil::Goteo) << ok + "Content-Length: 100000\r\n\r\n"
                                            << QByteArray() << true << false;
    }
    void RespuestasHostiles()
    {
        QFETCH(int, modo);
        QFETCH(QByteArray, cabecera);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, cerrar);
        QFETCH(bool, exito);
        TLimitesPrueba limites(1000, 1 << 20);
        TServidorHostil hostil;
        hostil.modo = TServidorHostil::Modo(modo);
        hostil.cabecera = cabecera;
        hostil.cuerpo = cuerpo;
        hostil.cerrar = cerrar;
        hostil.limite = hostil.modo == TServidorHostil::Goteo ? 200 : 64ll << 20;
        QVERIFY(hostil.Iniciar());
        tfConexion r = Registro(hostil.TextoPuerto());
        r.Parametros = QStringList{"a=1"};
        r.TiempoRecepcion = 1;
        QElapsedTimer reloj;
        reloj.start();
        QCOMPARE(Ejecutar(r), exito);
        QVERIFY2(reloj.elapsed() < 6000, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(hostil.peticiones, 1);
        if (exito) {
            QVERIFY(r.Respuesta.has_value());
            bool ok = false;
            const qsizetype anunciada =
                cabecera.mid(cabecera.indexOf("Content-Length: ") + 16).split('\r').value(0).toLongLong(&ok);
            QVERIFY(ok);
            QCOMPARE(*r.Respuesta, cuerpo.left(anunciada));
        } else {
            QVERIFY(!r.Respuesta);
            QCOMPARE(r.CodigoError, QStringLiteral("0"));
            QCOMPARE(r.TextoError, MensajeError("0", "cat"));
        }
    }

    // The reply's cap at its edge, with the program's own cap (4 MiB): a
    // body of exactly the cap is taken whole, one byte more is refused and
    // says why; with its length announced, without it (to the connection's
    // end), in chunks and in one chunk.
    void LimiteDeRespuesta_data()
    {
        QTest::addColumn<QString>("marco");
        QTest::addColumn<int>("exceso");
        for (const char* marco : {"Content-Length", "no length", "chunks", "one chunk"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, the cap").arg(QLatin1String(marco)))) << marco << 0;
            QTest::newRow(qPrintable(QStringLiteral("%1, the cap + 1").arg(QLatin1String(marco)))) << marco << 1;
        }
    }
    void LimiteDeRespuesta()
    {
        QFETCH(QString, marco);
        QFETCH(int, exceso);
        const qint64 maximo = LimitesTransporte().maximoRespuesta;
        QCOMPARE(maximo, qint64(4) << 20);
        QByteArray cuerpo(maximo + exceso, Qt::Uninitialized);
        for (qsizetype i = 0; i < cuerpo.size(); ++i)
            cuerpo[i] = char('a' + (i * 7 + i / 4093) % 26);
        TServidorHostil hostil;
        ResponderEnMarco(hostil, marco, cuerpo, 1000000);
        QVERIFY(hostil.Iniciar());
        tfConexion r = Registro(hostil.TextoPuerto());
        r.Parametros = QStringList{"a=1"};
        const bool ok = Ejecutar(r);
        QCOMPARE(hostil.peticiones, 1);
        if (exceso == 0) {
            QVERIFY2(ok, qPrintable(r.CodigoError + ' ' + r.MotivoError));
            QVERIFY(r.Respuesta.has_value());
            QCOMPARE(r.Respuesta->size(), cuerpo.size());
            QVERIFY(*r.Respuesta == cuerpo);
        } else {
            QVERIFY(!ok);
            QVERIFY(!r.Respuesta);
            QCOMPARE(r.CodigoError, QStringLiteral("0"));
            QCOMPARE(r.MotivoError, QString::fromUtf8("La resposta supera el límit de 4 MB i s'ha interromput."));
        }
    }

    // A chunk-size line (the size, its extensions and its CR LF) of exactly
    // 1 KiB is taken; one byte more is no HTTP reply, however harmless the
    // bytes (an extension, or leading zeros that do not make the size
    // larger).
    void LineaDeTrozo_data()
    {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<bool>("exito");
        for (const int largo : {1024, 1025}) {
            const QByteArray extension = "5;" + QByteArray(largo - 4, 'x') + "\r\n";
            const QByteArray ceros = QByteArray(largo - 3, '0') + "5\r\n";
            QCOMPARE(extension.size(), largo);
            QCOMPARE(ceros.size(), largo);
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes, an extension").arg(largo))) << extension << (largo == 1024);
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes, leading zeros").arg(largo))) << ceros << (largo == 1024);
        }
    }
    void LineaDeTrozo()
    {
        QFETCH(QByteArray, linea);
        QFETCH(bool, exito);
        TServidorHostil hostil;
        hostil.cabecera = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        hostil.cuerpo = linea + "OK\r\n1\r\n0\r\n\r\n";
        QVERIFY(hostil.Iniciar());
        tfConexion r = Registro(hostil.TextoPuerto());
        QCOMPARE(Ejecutar(r), exito);
        QCOMPARE(hostil.peticiones, 1);
        if (exito) {
            QCOMPARE(r.Respuesta.value_or("(none)"), QByteArray("OK\r\n1"));
        } else {
            QVERIFY(!r.Respuesta);
            QCOMPARE(r.CodigoError, QStringLiteral("0"));
            QCOMPARE(r.MotivoError, QString::fromUtf8("La resposta no és una resposta HTTP vàlida."));
        }
    }

    // An observer that lets events through while told of reply data, as
    // the progress window does: the rest of the reply and the connection's
    // end arrive meanwhile, and the reply is still read whole.
    void ObservadorQueDejaPasarEventos()
    {
        TServidorHostil hostil;
        hostil.modo = TServidorHostil::Goteo;
        hostil.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
        hostil.bloque = "OK\r\n1";
        hostil.intervaloMs = 100;
        hostil.limite = 10; // two pieces, then the connection closes
        QVERIFY(hostil.Iniciar());
        class TLento : public IhttpGrafico {
        public:
            int avisos = 0;
            void recibirDatos(qint64, qint64, bool completo) override
            {
                if (completo || avisos++ > 0)
                    return;
                // Long enough for the second piece and the close to come.
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 600)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            void enviarDatos(qint64) override {}
        } lento;
        tfConexion r = Registro(hostil.TextoPuerto());
        ThttpRTC* t = nullptr;
        QVERIFY2(EjecutarVigilado(r, &lento, {}, t), qPrintable(r.CodigoError + ' ' + r.MotivoError));
        QCOMPARE(*r.Respuesta, QByteArray("OK\r\n1OK\r\n1"));
        QVERIFY(lento.avisos >= 1);
    }

    // Cancelled once the status line and part of the body arrived: a
    // failure of the connection, not "200".
    void CancelarTrasCabeceras()
    {
        TServidorHostil hostil;
        hostil.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n";
        hostil.cuerpo = "OK\r\n12";
        hostil.cerrar = false;
        QVERIFY(hostil.Iniciar());
        tfConexion r = Registro(hostil.TextoPuerto());
        r.Parametros = QStringList{"a=1"};
        ThttpRTC* transporte = nullptr;
        QTimer sondeo;
        sondeo.setInterval(5);
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            if (transporte && transporte->CabecerasRecibidas())
                transporte->Cancelar();
        });
        sondeo.start();
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!EjecutarVigilado(r, nullptr, [](const QString& c) { return MensajeError(c, "cat"); }, transporte));
        QVERIFY2(reloj.elapsed() < 8000, "the cancel did not end the exchange");
        QCOMPARE(r.CodigoError, QStringLiteral("0"));
        QCOMPARE(r.TextoError, MensajeError("0", "cat"));
        QVERIFY(!r.Respuesta);
    }

    // No reply at all: no code, and the reason in Catalan.
    void MotivoSinRespuesta_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("refused") << "rechazo" << QString::fromUtf8("El servidor ha refusat la connexió.");
        QTest::newRow("untrusted authority")
            << "ip" << QString::fromUtf8("El certificat del servidor no és d'una autoritat de confiança.");
        QTest::newRow("other host name")
            << "nombre" << QString::fromUtf8("El certificat del servidor no correspon al nom del servidor.");
        QTest::newRow("silent TLS server")
            << "mudo" << QString::fromUtf8("El servidor no ha respost dins del temps d'espera.");
        const QString rechazo = QString::fromUtf8("El servidor intermediari (proxy) ha refusat la connexió.");
        QTest::newRow("proxy refuses") << "proxy" << rechazo;
        // A secure request opens a tunnel through the proxy first: the
        // proxy's refusal is named as for a plain one.
        QTest::newRow("proxy refuses, https") << "proxy https" << rechazo;
        QTest::newRow("tunnel refused 403") << "tunel 403 Forbidden" << rechazo;
        QTest::newRow("tunnel refused 502") << "tunel 502 Bad Gateway" << rechazo;
        QTest::newRow("tunnel refused 503") << "tunel 503 Service Unavailable" << rechazo;
        QTest::newRow("impossible proxy port")
            << "proxy99999" << QString::fromUtf8("L'adreça o el port del servidor intermediari (proxy) no són "
                                                 "vàlids (el port ha de ser un número de 1 a 65535).");
        QTest::newRow("impossible server port")
            << "puerto" << QString::fromUtf8("El port del servidor no és vàlid (ha de ser un número de 1 a 65535).");
    }
    void MotivoSinRespuesta()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        TLimitesPrueba limites(100, 1 << 20);
        TServidorHostil mudo;
        mudo.cerrar = false;
        QVERIFY(mudo.Iniciar());
        TProxyPrueba proxy;
        QVERIFY(proxy.Iniciar());
        tfConexion r = Registro(QString::number(PuertoCerrado()));
        r.TextoError = QStringLiteral("anterior");
        if (caso == "ip" || caso == "nombre") {
            FijarCertificadosConfianza(caso == "nombre" ? certificados_.Autoridad() : QList<QSslCertificate>());
            QVERIFY(servidor_.Iniciar({}, certificados_.OpcionesTls(caso)));
            r.Puerto = servidor_.TextoPuerto();
            r.SSL = true;
        } else if (caso == "mudo") {
            r.Puerto = mudo.TextoPuerto();
            r.SSL = true;
        } else if (caso.startsWith("proxy") && caso != "proxy99999") {
            r.Servidor = QStringLiteral("agencia.invalid");
            r.SSL = caso.endsWith("https");
            r.ProxyServidor = QStringLiteral("127.0.0.1");
            r.ProxyPuerto = QString::number(PuertoCerrado());
        } else if (caso.startsWith("tunel")) {
            proxy.rechazoTunel = "HTTP/1.1 " + caso.mid(6).toLatin1();
            r.Servidor = QStringLiteral("agencia.invalid");
            r.SSL = true;
            r.ProxyServidor = QStringLiteral("127.0.0.1");
            r.ProxyPuerto = QString::number(proxy.Puerto());
        } else if (caso == "proxy99999") {
            r.ProxyServidor = QStringLiteral("127.0.0.1");
            r.ProxyPuerto = QStringLiteral("99999");
        } else if (caso == "puerto") {
            r.Puerto = QStringLiteral("70000");
        }
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!Ejecutar(r));
        QVERIFY(reloj.elapsed() < 8000);
        QCOMPARE(r.CodigoError, QString());
        QCOMPARE(r.TextoError, QStringLiteral("anterior"));
        QCOMPARE(r.MotivoError, motivo);
        QVERIFY(!r.Respuesta);
        if (caso.startsWith("tunel"))
            QVERIFY(proxy.lineas.value(0).startsWith("CONNECT agencia.invalid:"));
    }

    // The desktop's proxy variables, read by the program's own provider:
    // each scheme through its own proxy, the hosts of no_proxy and the
    // loopback host directly. The connection dialog offers the HTTP one.
    void ProxyDelEntorno()
    {
        FijarProxySistema(nullptr);
        TProxyPrueba http;
        QVERIFY(http.Iniciar());
        TVariablePrueba v1("http_proxy", "http://127.0.0.1:" + QByteArray::number(http.Puerto()));
        TVariablePrueba v2("https_proxy", "http://127.0.0.1:" + QByteArray::number(PuertoCerrado()));
        TVariablePrueba v3("HTTP_PROXY", QByteArray());
        TVariablePrueba v4("HTTPS_PROXY", QByteArray());
        TVariablePrueba v5("no_proxy", QByteArray());
        TVariablePrueba v6("NO_PROXY", QByteArray());
        TLimitesPrueba limites(100, 1 << 20);

        tfConexion r = Registro(QStringLiteral("80"));
        r.Servidor = QStringLiteral("agencia.invalid");
        const bool ok = Ejecutar(r);
        QVERIFY(servidor_.Iniciar({Respuesta(200, "DIRECTO")}));
        tfConexion local = Registro(servidor_.TextoPuerto());
        local.Servidor = QStringLiteral("localhost");
        const bool okLocal = Ejecutar(local);
        qputenv("no_proxy", "example.org, .invalid");
        tfConexion excluido = Registro(QStringLiteral("80"));
        excluido.Servidor = QStringLiteral("agencia.invalid");
        const bool okExcluido = Ejecutar(excluido);
        const TProxyProtocolo dialogo = ProxyHttp();
        FijarProxySistema(&sinProxy_);

        QVERIFY(ok);
        QCOMPARE(http.lineas.value(0), QByteArray("POST http://agencia.invalid:80/zovan/ObtenerCodigo HTTP/1.1"));
        QVERIFY(okLocal);
        QCOMPARE(*local.Respuesta, QByteArray("DIRECTO"));
        QVERIFY(!okExcluido);
        QCOMPARE(http.lineas.size(), 1);
        QCOMPARE(excluido.CodigoError, QString());
        QCOMPARE(dialogo.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(dialogo.puerto, http.Puerto());
    }

    // The hosts the exception list sends directly: names, domains, every
    // host, and address ranges in CIDR form (only literal addresses fall in
    // a range; a name is not looked up).
    void ExcepcionesDelProxy_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<bool>("directo");
        QTest::newRow("name") << "agencia.invalid" << "example.org, agencia.invalid" << true;
        QTest::newRow("domain") << "www.example.org" << ".example.org" << true;
        QTest::newRow("not the domain") << "badexample.org" << "example.org" << false;
        QTest::newRow("with port") << "agencia.invalid" << "agencia.invalid:8080" << true;
        QTest::newRow("every host") << "agencia.invalid" << "*" << true;
        QTest::newRow("range /24") << "192.0.2.77" << "example.org,192.0.2.0/24" << true;
        QTest::newRow("outside /24") << "192.0.3.1" << "192.0.2.0/24" << false;
        QTest::newRow("range /8") << "10.20.30.40" << "localhost;10.0.0.0/8" << true;
        QTest::newRow("range /32") << "198.51.100.7" << "198.51.100.7/32" << true;
        QTest::newRow("range v6") << "2001:db8::5" << "2001:db8::/32" << true;
        QTest::newRow("v6 in brackets") << "[2001:db8::5]" << "2001:db8::/32" << true;
        QTest::newRow("v4 host, v6 range") << "192.0.2.1" << "2001:db8::/32" << false;
        QTest::newRow("name, range") << "agencia.invalid" << "192.0.2.0/24" << false;
        QTest::newRow("bad range") << "192.0.2.1" << "192.0.2.0/99, 192.0.2.x/24" << false;
    }
    void ExcepcionesDelProxy()
    {
        QFETCH(QString, host);
        QFETCH(QString, lista);
        QFETCH(bool, directo);
        QCOMPARE(ProxyExceptuado(host, lista), directo);
    }

    // The desktop's no_proxy in CIDR form, read by the program's own
    // provider: an address in the range is excepted, one outside it goes
    // through the proxy. (Loopback addresses never use a proxy, so the range
    // is a documentation range; the excepted address is only judged, never
    // connected to: nothing leaves the machine.)
    void ExcepcionCidrDelEntorno()
    {
        FijarProxySistema(nullptr);
        TProxyPrueba http;
        QVERIFY(http.Iniciar());
        TVariablePrueba v1("http_proxy", "http://127.0.0.1:" + QByteArray::number(http.Puerto()));
        TVariablePrueba v2("HTTP_PROXY", QByteArray());
        TVariablePrueba v3("no_proxy", "example.org,192.0.2.0/24");
        TVariablePrueba v4("NO_PROXY", QByteArray());
        TLimitesPrueba limites(100, 1 << 20);
        const QString excepciones = ProxySistema().Excepciones();
        const bool dentro = ProxyExceptuado(QStringLiteral("192.0.2.7"), excepciones);
        const bool fueraExceptuada = ProxyExceptuado(QStringLiteral("198.51.100.7"), excepciones);
        bool okFuera = false;
        tfConexion fuera = Registro(QStringLiteral("80"));
        fuera.Servidor = QStringLiteral("198.51.100.7");
        if (!fueraExceptuada)
            okFuera = Ejecutar(fuera);
        FijarProxySistema(&sinProxy_);
        QVERIFY(dentro);
        QVERIFY(!fueraExceptuada);
        QVERIFY(okFuera);
        QCOMPARE(http.lineas.value(0), QByteArray("POST http://198.51.100.7:80/zovan/ObtenerCodigo HTTP/1.1"));
    }

    // Credentials written in the desktop's proxy variable
    // (http://user:password@host:port, escapes decoded) go to the proxy,
    // for a plain request and for a secure one's tunnel; the dialog's
    // system proxy and every message and log line stay without them.
    void CredencialesDelEntorno_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<bool>("exito");
        QTest::newRow("http") << false << QByteArray("p%40ss%3Aw0rd") << true;
        QTest::newRow("http, wrong password") << false << QByteArray("s3cret-wrong") << false;
        QTest::newRow("https tunnel") << true << QByteArray("p%40ss%3Aw0rd") << true;
        QTest::newRow("https, wrong password") << true << QByteArray("s3cret-wrong") << false;
    }
    void CredencialesDelEntorno()
    {
        QFETCH(bool, https);
        QFETCH(QByteArray, clave);
        QFETCH(bool, exito);
        if (https) {
            QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\nTUNEL")}, certificados_.OpcionesTls("nombre")));
            FijarCertificadosConfianza(certificados_.Autoridad());
        }
        FijarProxySistema(nullptr);
        TProxyPrueba proxy;
        proxy.usuario = QStringLiteral("usu");
        proxy.clave = QStringLiteral("p@ss:w0rd");
        proxy.destinoTunel = servidor_.Puerto();
        QVERIFY(proxy.Iniciar());
        const QByteArray variable = "http://usu:" + clave + "@127.0.0.1:" + QByteArray::number(proxy.Puerto());
        TVariablePrueba v1(https ? "https_proxy" : "http_proxy", variable);
        TVariablePrueba v2(https ? "http_proxy" : "https_proxy", QByteArray());
        TVariablePrueba v3("HTTP_PROXY", QByteArray());
        TVariablePrueba v4("HTTPS_PROXY", QByteArray());
        TVariablePrueba v5("no_proxy", QByteArray());
        TVariablePrueba v6("NO_PROXY", QByteArray());
        TLimitesPrueba limites(200, 1 << 20);

        static QStringList registro;
        registro.clear();
        const QtMessageHandler anterior = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { registro << m; });
        tfConexion r = Registro(https ? QStringLiteral("443") : QStringLiteral("8080"));
        r.Servidor = QStringLiteral("agencia.invalid");
        r.SSL = https;
        const bool ok = Ejecutar(r);
        const TProxyProtocolo dialogo = ProxyDeProtocolo(https ? "https" : "http");
        const QString lista = ListaProxySistema();
        qInstallMessageHandler(anterior);
        FijarProxySistema(&sinProxy_);

        QCOMPARE(ok, exito);
        QVERIFY(!proxy.lineas.isEmpty());
        QCOMPARE(proxy.lineas.first(), https ? QByteArray("CONNECT agencia.invalid:443 HTTP/1.1")
                                             : QByteArray("POST http://agencia.invalid:8080/zovan/ObtenerCodigo HTTP/1.1"));
        const QByteArray correctas = "Basic " + QByteArray("usu:p@ss:w0rd").toBase64();
        QCOMPARE(proxy.credenciales.contains(correctas), exito);
        if (exito) {
            QCOMPARE(*r.Respuesta, https ? QByteArray("OK\r\nTUNEL") : QByteArray("OK\r\nPROXY"));
        } else {
            QCOMPARE(r.CodigoError, QStringLiteral("407"));
        }
        QCOMPARE(dialogo.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(dialogo.puerto, proxy.Puerto());
        const QString secreto = QString::fromLatin1(clave);
        for (const QString& texto : QStringList{r.TextoError, r.MotivoError, r.CodigoError, registro.join('\n'), lista}) {
            QVERIFY2(!texto.contains(secreto) && !texto.contains(QLatin1String("p@ss")), qPrintable(texto));
        }
    }

    // Without an explicit proxy the system's proxy for the scheme is used,
    // but never for the loopback host.
    void ProxyDelSistema()
    {
        TProxyPrueba proxy;
        QVERIFY(proxy.Iniciar());
        TProxySistemaFijo sistema;
        sistema.lista = QStringLiteral("https=127.0.0.1:%1;http=127.0.0.1:%2").arg(PuertoCerrado()).arg(proxy.Puerto());
        FijarProxySistema(&sistema);
        tfConexion r = Registro(QStringLiteral("80"));
        r.Servidor = QStringLiteral("agencia.invalid");
        const bool ok = Ejecutar(r);
        QVERIFY(servidor_.Iniciar({Respuesta(200, "DIRECTO")}));
        tfConexion local = Registro(servidor_.TextoPuerto());
        const bool okLocal = Ejecutar(local);
        FijarProxySistema(&sinProxy_);
        QVERIFY(ok);
        QCOMPARE(proxy.lineas.value(0), QByteArray("POST http://agencia.invalid:80/zovan/ObtenerCodigo HTTP/1.1"));
        QVERIFY(okLocal);
        QCOMPARE(*local.Respuesta, QByteArray("DIRECTO"));
        QCOMPARE(proxy.lineas.size(), 1);
    }
};

QTEST_MAIN(tst_ThttpRTC)
#include "tst_ThttpRTC.moc"
