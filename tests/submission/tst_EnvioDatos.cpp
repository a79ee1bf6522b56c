// The two exchanges with the stand-in agency server on 127.0.0.1: what each
// request carries and in which order, every kind of reply and failure and
// the last error it leaves, the data file after a code (checked by the
// independent reader), the package and its digest (checked by the server and
// by the independent e-forms reader), and that no plain copy of the data file
// or the settings and no package file is left in the program folder.

#include "EntornoEnvio.h"
#include "shell/ArbolFicheros.h"
#include "UBase64.h"
#include "UEnvioDatos.h"
#include "UExportacionQTRVCoop.h"
#include "UFSocket.h"
#include "UGuarda.h"
#include "UPresentar.h"
#include "UThttpRTC.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QTcpServer>

using namespace Envio;

namespace {

int PuertoCerrado()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

QByteArray DecodificarVariante(QByteArray texto)
{
    texto.replace('-', '+').replace('*', '/').replace('.', '=');
    return QByteArray::fromBase64(texto);
}

QString Md5Programa(const QByteArray& datos)
{
    QString h = QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Md5).toHex().toUpper());
    while (h.startsWith('0'))
        h.remove(0, 1);
    return h;
}

// The files a clean exchange leaves in the program folder.
QStringList FicherosEsperados(bool exportacion)
{
    QStringList r = {QStringLiteral("conf.bd"), QString::fromUtf8("Sol·licituds/Acme.dlv")};
    for (const QString& p : PlantillasAnexo())
        r << p;
    if (exportacion)
        r << QStringLiteral("xml_envio.xml");
    r.sort();
    return r;
}

} // namespace

class tst_EnvioDatos : public QObject {
    Q_OBJECT
private:
    TServidorPrueba servidor_;
    TCertificadosPrueba certificados_;
    bool certificados_ok_ = false;
    TProxySistemaFijo sinProxy_;
    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TPrincipalFalso principal_;
    std::unique_ptr<TCuestionario> f_;
    std::unique_ptr<TServidorHostil> hostil_;

    void Abrir(const QMap<QString, QString>& campos, const QString& estado = {}, const QString& codigo = {})
    {
        f_.reset();
        EscribirSolicitud("Acme", campos, estado, codigo);
        f_ = std::make_unique<TCuestionario>();
        QVERIFY(f_->AbrirSolicitud("Acme"));
    }
    bool Servidor(const QJsonArray& guion = {}, const QStringList& extra = {}, const QString& modo = "True")
    {
        if (!servidor_.Iniciar(guion, extra))
            return false;
        TConf c;
        c.puerto = servidor_.TextoPuerto();
        c.modo = modo;
        EscribirConf(c);
        return true;
    }

private slots:
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        FijarPrincipalSolicitud(&principal_);
        FijarProxySistema(&sinProxy_);
    }
    void cleanupTestCase()
    {
        FijarProxySistema(nullptr);
        FijarCertificadosConfianza({});
    }
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        PrepararCarpeta(dir_->path());
        prompter_.Reiniciar();
        principal_ = TPrincipalFalso();
        principal_.lista = new TFErrores;
        FijarCertificadosConfianza({});
        Abrir(CamposAcme());
    }
    void cleanup()
    {
        f_.reset();
        delete principal_.lista;
        principal_.lista = nullptr;
        servidor_.Parar();
        hostil_.reset();
    }

    // The reply is trimmed of blanks and control characters; the first line
    // ends at the first CR LF.
    void respuesta_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("linea");
        QTest::newRow("codigo") << QByteArray("OK\r\n4711\r\n") << "OK\r\n4711" << "OK";
        QTest::newRow("una linea") << QByteArray("OK") << "OK" << "OK";
        QTest::newRow("blancos y control") << QByteArray("\x01\t version \x7f\r\n\0", 15) << "version \x7f" << "version \x7f";
        QTest::newRow("solo LF") << QByteArray("OK\n12") << "OK\n12" << "OK\n12";
        QTest::newRow("vacia") << QByteArray("") << "" << "";
        QTest::newRow("windows-1252") << QByteArray("acc\xe9s\r\nx") << QString::fromUtf8("accés\r\nx")
                                      << QString::fromUtf8("accés");
    }
    void respuesta()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, texto);
        QFETCH(QString, linea);
        const TRespuestaServidor r = LeerRespuesta(cuerpo);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.linea, linea);
    }

    // The bound on a server's text shown to the user: at most so many
    // lines and characters, "…" when anything was left out, never half a
    // character (a surrogate pair) nor half a line break before the mark.
    // Small bounds first, then the exchanges' own (5 lines, 300 characters).
    void acotarTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("caracteres");
        QTest::addColumn<QString>("esperado");
        const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        const QString mas = QString::fromUtf8("…");
        QTest::newRow("exactly the bound") << "abcde" << 5 << 5 << "abcde";
        QTest::newRow("one more") << "abcdef" << 5 << 5 << "abcde" + mas;
        QTest::newRow("pair that fits") << "abc" + cara << 5 << 5 << "abc" + cara;
        QTest::newRow("cut inside a pair") << "abcd" + cara + "x" << 5 << 5 << "abcd" + mas;
        QTest::newRow("pair right after the bound") << "abcde" + cara << 5 << 5 << "abcde" + mas;
        QTest::newRow("CR LF at the line bound") << "uno\r\ndos" << 1 << 100 << "uno" + mas;
        QTest::newRow("CR LF inside the lines") << "uno\r\ndos" << 2 << 100 << "uno\r\ndos";
        QTest::newRow("CR LF at the character bound") << "abc\r\ndef" << 5 << 3 << "abc" + mas;
        QTest::newRow("lines exactly the bound") << "a\r\nb\r\nc" << 3 << 100 << "a\r\nb\r\nc";
        QTest::newRow("one line more") << "a\r\nb\r\nc\r\nd" << 3 << 100 << "a\r\nb\r\nc" + mas;
        QTest::newRow("LF and CR alone") << "a\nb\rc" << 2 << 100 << "a\nb" + mas;
        const QString z300(300, QLatin1Char('z'));
        QTest::newRow("server text, 300") << z300 << LineasTextoServidor << CaracteresTextoServidor << z300;
        QTest::newRow("server text, 301") << z300 + "z" << LineasTextoServidor << CaracteresTextoServidor
                                          << z300 + mas;
        QTest::newRow("server text, pair across 300")
            << z300.left(299) + cara << LineasTextoServidor << CaracteresTextoServidor << z300.left(299) + mas;
        QTest::newRow("server text, 5 lines") << "1\r\n2\r\n3\r\n4\r\n5" << LineasTextoServidor
                                              << CaracteresTextoServidor << "1\r\n2\r\n3\r\n4\r\n5";
        QTest::newRow("server text, 6 lines") << "1\r\n2\r\n3\r\n4\r\n5\r\n6" << LineasTextoServidor
                                              << CaracteresTextoServidor << "1\r\n2\r\n3\r\n4\r\n5" + mas;
        // Control characters are never shown (a tab is a blank) and do not
        // count: NUL, ESC, DEL and the C1 characters U+0080 to U+009F.
        const QString controles = QStringLiteral("a") + QChar(0) + "b" + QChar(0x1B) + "[31mc" + QChar(0x7F) + "d"
            + QChar(0x80) + QChar(0x85) + QChar(0x9F) + "e\tf" + QChar(0x07) + "\r\ng";
        QTest::newRow("control characters") << controles << 5 << 100 << "ab[31mcde f\r\ng";
        QTest::newRow("control characters do not count") << controles << 5 << 5 << "ab[31" + mas;
    }
    void acotarTexto()
    {
        QFETCH(QString, texto);
        QFETCH(int, lineas);
        QFETCH(int, caracteres);
        QFETCH(QString, esperado);
        const QString r = AcotarTexto(texto, lineas, caracteres);
        QCOMPARE(r, esperado);
        // Whatever the bounds, what is shown is whole text.
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (r.at(i).isHighSurrogate())
                QVERIFY2(i + 1 < r.size() && r.at(i + 1).isLowSurrogate(), "half a pair");
            else if (r.at(i).isLowSurrogate())
                QVERIFY2(i > 0 && r.at(i - 1).isHighSurrogate(), "half a pair");
        }
        if (lineas == LineasTextoServidor && caracteres == CaracteresTextoServidor)
            QCOMPARE(TextoServidorVisible(texto), esperado);
    }

    // The record from the settings: HTTPS and the proxy only for the exact
    // words; the proxy's user and password only when a user is set.
    void registro_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("activo");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("clave");
        QTest::newRow("https y proxy") << "False" << "si" << "ana" << true << "proxy.local" << "s3cr3t";
        QTest::newRow("http") << "True" << "no" << "ana" << false << "" << "";
        QTest::newRow("mayusculas") << "false" << "Si" << "ana" << false << "" << "";
        QTest::newRow("proxy sin usuario") << "False" << "si" << "" << true << "proxy.local" << "";
    }
    void registro()
    {
        QFETCH(QString, modo);
        QFETCH(QString, activo);
        QFETCH(QString, usuario);
        QFETCH(bool, ssl);
        QFETCH(QString, proxy);
        QFETCH(QString, clave);
        TConf c;
        c.puerto = "8443";
        c.modo = modo;
        c.activo = activo;
        c.proxy = "proxy.local";
        c.pport = "3128";
        c.user = usuario;
        c.pwd = "s3cr3t";
        EscribirConf(c);
        for (const bool envio : {false, true}) {
            tfConexion r;
            RellenarRegistro(r, envio, UnirRuta(CarpetaPrograma(), "conf.bd"));
            QCOMPARE(r.Servidor, QString("127.0.0.1"));
            QCOMPARE(r.Puerto, QString("8443"));
            QCOMPARE(r.Ruta, QString(envio ? "/zovan/ProcesarSolicitud" : "/zovan/ObtenerCodigo"));
            QCOMPARE(r.SSL, ssl);
            QCOMPARE(r.Metodo, QString("POST"));
            QCOMPARE(r.ProxyServidor, proxy);
            QCOMPARE(r.ProxyPuerto, QString(proxy.isEmpty() ? "" : "3128"));
            QCOMPARE(r.ProxyUsuario, QString(clave.isEmpty() ? "" : "ana"));
            QCOMPARE(r.ProxyClave, clave);
            QVERIFY(r.Parametros && r.Parametros->isEmpty());
        }
        // Nothing plain is written beside the settings.
        QCOMPARE(Ficheros(CarpetaPrograma()), FicherosEsperados(false));
    }

    // The code request: parameters in order, every reply and its last
    // error; after "OK" the data file holds the code with a valid control
    // hash but not yet the state "Presentada" (a program killed before the
    // package is accepted leaves no application locked as presented); the
    // window's document holds the same.
    void codigo_data()
    {
        QTest::addColumn<QString>("nif");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<bool>("exito");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("origen");
        const QString valido = "B12345674";
        QTest::newRow("codigo") << valido << 200 << "OK\r\n4711\r\n" << true << "4711" << "" << "B12345674";
        QTest::newRow("letras y guion") << valido << 200 << "OK\r\nAB-4711" << true << "AB-4711" << ""
                                        << "B12345674";
        QTest::newRow("15 cifras") << valido << 200 << "OK\r\n123456789012345" << true << "123456789012345" << ""
                                   << "B12345674";
        // A code that is not one is refused and nothing is stored.
        QTest::newRow("OK solo") << valido << 200 << "OK" << false << "" << MensajeCodigoNoValido() << "B12345674";
        QTest::newRow("16 cifras") << valido << 200 << "OK\r\n1234567890123456" << false << ""
                                   << MensajeCodigoNoValido() << "B12345674";
        QTest::newRow("codigo enorme") << valido << 200 << "OK\r\n" + QString(5000, '7') << false << ""
                                       << MensajeCodigoNoValido() << "B12345674";
        QTest::newRow("blanco dentro") << valido << 200 << "OK\r\n47 11" << false << "" << MensajeCodigoNoValido()
                                       << "B12345674";
        QTest::newRow("minusculas en el codigo") << valido << 200 << "OK\r\nab12" << false << ""
                                                 << MensajeCodigoNoValido() << "B12345674";
        QTest::newRow("marcas") << valido << 200 << "OK\r\n4711<x>&" << false << "" << MensajeCodigoNoValido()
                                << "B12345674";
        QTest::newRow("dos lineas") << valido << 200 << "OK\r\n4711\r\n12" << false << ""
                                    << MensajeCodigoNoValido() << "B12345674";
        QTest::newRow("nif de 8") << "B1234567" << 200 << "OK\r\n15" << true << "15" << "2006" << "0B1234567";
        QTest::newRow("version con blancos") << valido << 200 << " \t version \r\n" << false << ""
                                             << MensajeVersionCodigo() << "B12345674";
        QTest::newRow("acceso") << valido << 200 << "acceso" << false << "" << MensajeAcceso() << "B12345674";
        QTest::newRow("ok minusculas") << valido << 200 << "ok" << false << ""
                                       << QString::fromUtf8("S'ha produït el següent error:.ok") << "B12345674";
        QTest::newRow("varias lineas") << valido << 200 << "ERROR\r\nsense servei\r\n" << false << ""
                                       << PrefijoErrorCodigo() + "ERROR\r\nsense servei" << "B12345674";
        QTest::newRow("vacia") << valido << 200 << "" << false << "" << PrefijoErrorCodigo() << "B12345674";
        QTest::newRow("paraula llarga") << valido << 200 << QString(5000, QLatin1Char('z')) << false << ""
                                        << PrefijoErrorCodigo() + QString(300, QLatin1Char('z')) + QString::fromUtf8("…")
                                        << "B12345674";
        QTest::newRow("500") << valido << 500 << "OK\r\n1" << false << "" << "Error intern al servidor (500)"
                             << "B12345674";
        QTest::newRow("404") << valido << 404 << "" << false << ""
                             << QString::fromUtf8("No s'ha tobat la direcció indicada (404)") << "B12345674";
        // Statuses the server's message table has no row for: their own text
        // and their number, never a bare number or a connection failure.
        QTest::newRow("301") << valido << 301 << "OK\r\n1" << false << ""
                             << QString::fromUtf8("El servidor indica que l'adreça ha canviat definitivament, i el "
                                                  "programa no segueix redireccions: comprovi l'adreça del servidor "
                                                  "a la configuració (301)")
                             << "B12345674";
        QTest::newRow("400") << valido << 400 << "OK\r\n1" << false << ""
                             << QString::fromUtf8("El servidor no ha acceptat la petició perquè no és correcta (400)")
                             << "B12345674";
        QTest::newRow("401") << valido << 401 << "OK\r\n1" << false << ""
                             << QString::fromUtf8("El servidor demana identificar-se amb un usuari i una contrasenya "
                                                  "(401)")
                             << "B12345674";
        QTest::newRow("418") << valido << 418 << "OK\r\n1" << false << ""
                             << QString::fromUtf8("El servidor ha refusat la petició (418)") << "B12345674";
    }
    void codigo()
    {
        QFETCH(QString, nif);
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(bool, exito);
        QFETCH(QString, codigo);
        QFETCH(QString, error);
        QFETCH(QString, origen);
        QMap<QString, QString> campos = CamposAcme();
        campos["solnif"] = nif;
        Abrir(campos);
        QFile resultado(UnirRuta(CarpetaPrograma(), "resultado.htm"));
        QVERIFY(resultado.open(QIODevice::WriteOnly));
        resultado.close();
        QVERIFY(Servidor({Respuesta(estado, cuerpo)}));
        const QByteArray antes = Bytes(RutaDatos("Acme"));

        QCOMPARE(ObtenerCodigo(*f_), exito);
        QCOMPARE(ObtenerUltimoError(), error);

        const QList<QJsonObject> peticiones = servidor_.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0]["metodo"].toString(), QString("POST"));
        QCOMPARE(peticiones[0]["destino"].toString(), QString("/zovan/ObtenerCodigo"));
        QCOMPARE(TServidorPrueba::Cabecera(peticiones[0], "Content-Type"),
                 QString("application/x-www-form-urlencoded"));
        const auto form = Formulario(TServidorPrueba::Cuerpo(peticiones[0]));
        QCOMPARE(Nombres(form), QStringList({"proyecto", "aplicacion", "version", "origen"}));
        QCOMPARE(Valor(form, "proyecto"), QByteArray("DOLVA_2010"));
        QCOMPARE(Valor(form, "aplicacion"), QByteArray("ZVN19"));
        QCOMPARE(Valor(form, "version"), QByteArray("1.0"));
        QCOMPARE(Valor(form, "origen"), origen.toLatin1());

        if (exito) {
            const TLectura l = LeerConOraculo(RutaDatos("Acme"));
            QVERIFY(l.ok);
            QCOMPARE(l.estado, QString());
            QCOMPARE(l.codigo, codigo);
            QCOMPARE(l.almacenado, l.calculado);
            QCOMPARE(f_->HashGuardado, l.almacenado);
            QCOMPARE(f_->Raiz().cabecera().codigoDOLVA(), codigo);
            // The window holds what its file holds: the code, not yet the
            // state.
            QCOMPARE(f_->Raiz().cabecera().estado(), QString());
            // The user's data stay as they were.
            QVERIFY(l.xml.contains("<valor>ACME &amp; FILLS SL</valor>"));
        } else {
            QCOMPARE(Bytes(RutaDatos("Acme")), antes);
            QCOMPARE(f_->Raiz().cabecera().codigoDOLVA(), QString());
        }
        // The window's own state is the caller's business.
        QCOMPARE(f_->EstadoSolicitud, QString());
        QVERIFY(!resultado.exists());
        QCOMPARE(Ficheros(CarpetaPrograma()), FicherosEsperados(false));
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    // The code arrives but cannot be written (the applications folder
    // read-only; for a user whom permissions do not stop, writes fail
    // beyond a few bytes): the window takes neither the code nor the state,
    // so an edit made afterwards is offered for saving on close, and saved.
    void codigoSinEscribir()
    {
        f_->GuardarSolicitud();
        QVERIFY(f_->SinCambios());
        QVERIFY(Servidor({Respuesta(200, "OK\r\n4711")}));
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        {
            Arbol::TSoloLectura soloLectura(RutaSolicitudes());
            // True: the server has given the code.
            QVERIFY(ObtenerCodigo(*f_));
        }
        QVERIFY2(ObtenerUltimoError().startsWith(QString::fromUtf8("No s'ha pogut desar el fitxer")),
                 qPrintable(ObtenerUltimoError()));
        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        QCOMPARE(f_->Raiz().cabecera().estado(), QString());
        QCOMPARE(f_->Raiz().cabecera().codigoDOLVA(), QString());
        QVERIFY(f_->SinCambios());

        f_->Control<QLineEdit>("solemp")->setText("ALTRA SL");
        QVERIFY(!f_->SinCambios());
        prompter_.Reiniciar();
        prompter_.respuestas << TPrompter::Si;
        QVERIFY(f_->close());
        QCOMPARE(prompter_.Textos(), QStringList{"Desitja guardar les dades de Acme?"});
        const TLectura l = LeerConOraculo(RutaDatos("Acme"));
        QVERIFY(l.ok);
        QVERIFY(l.xml.contains("<valor>ALTRA SL</valor>"));
        QCOMPARE(l.estado, QString());
        QCOMPARE(l.codigo, QString());
    }

    // The agency accepts the package but the state cannot be saved (the
    // applications folder made read-only while the reply is on its way):
    // the user is told both, that it was sent and that the file does not
    // say so, with the reason; the window shows the code, stays locked as
    // presented and counts as changed, so that closing it offers to save,
    // and the save then records the state.
    void envioAceptadoSinGuardar()
    {
        Abrir(CamposAcme(), QString(), "4711");
        f_->GuardarSolicitud();
        QJsonObject aceptada = Respuesta(200, "DECATEGORIA");
        aceptada["retraso_ms"] = 3000;
        QVERIFY(Servidor({aceptada}));
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        std::unique_ptr<Arbol::TSoloLectura> soloLectura;
        QTimer sondeo;
        sondeo.setInterval(2);
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TFSocket*>(w) && w->isVisible() && !soloLectura)
                    soloLectura = std::make_unique<Arbol::TSoloLectura>(RutaSolicitudes());
        });
        sondeo.start();
        EnviarSolicitud(*f_);
        sondeo.stop();
        QVERIFY(soloLectura);
        soloLectura.reset();
        QCOMPARE(servidor_.Peticiones().size(), 1);

        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        QCOMPARE(prompter_.mensajes.size(), 1);
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Error);
        const QString texto = prompter_.mensajes[0].texto;
        const QString enviada = QString::fromUtf8(
            "Sol·licitud enviada amb èxit, però no s'ha pogut guardar al fitxer que la sol·licitud està presentada. ");
        QVERIFY2(texto.startsWith(enviada), qPrintable(texto));
        // The reason, naming the file.
        QVERIFY2(texto.mid(enviada.size()).startsWith(QString::fromUtf8("No s'ha pogut desar el fitxer Acme.dlv")),
                 qPrintable(texto));
        QCOMPARE(f_->EstadoSolicitud, QString("Presentada"));
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), QString("ZOVAN 4711"));
        QVERIFY(!f_->Control("solemp")->isEnabled());
        QVERIFY(!f_->SinCambios());

        prompter_.Reiniciar();
        prompter_.respuestas << TPrompter::Si;
        QVERIFY(f_->close());
        QCOMPARE(prompter_.Textos(), QStringList{"Desitja guardar les dades de Acme?"});
        const TLectura l = LeerConOraculo(RutaDatos("Acme"));
        QVERIFY(l.ok);
        QCOMPARE(l.estado, QString("Presentada"));
        QCOMPARE(l.codigo, QString("4711"));
        QVERIFY(f_->SinCambios());
    }

    // No reply: the messages of the failures, the file untouched. A reply
    // that broke off keeps the "(0)" message and says why, as the transport
    // knows it: the server closed or reset the connection, the body came
    // shorter than announced, coded, larger than the cap (announced, grown,
    // in chunks), with headers larger than theirs, or the user pressed
    // "Sortir".
    void fallosConexion_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("error");
        const QString sinConexion = PrefijoErrorCodigo() + QLatin1Char(' ');
        const QString corte = MensajeError("0", "cat") + " (0) ";
        const QString limite = corte + QString::fromUtf8("La resposta supera el límit de 4 MB i s'ha interromput.");
        QTest::newRow("servidor parado") << "parado" << sinConexion + QString::fromUtf8("El servidor ha refusat la connexió.");
        QTest::newRow("conexion cortada") << "cerrar"
                                          << corte + QString::fromUtf8("El servidor ha tancat la connexió sense respondre.");
        QTest::newRow("conexion reiniciada")
            << "reinicio" << corte + QString::fromUtf8("La connexió s'ha tallat abans d'acabar la resposta.");
        QTest::newRow("cuerpo cortado")
            << "cortado" << corte + QString::fromUtf8("La resposta és més curta del que anunciava (7 de 40 bytes).");
        QTest::newRow("cuerpo comprimido")
            << "gzip" << corte + QString::fromUtf8("La resposta arriba codificada (gzip) i no es pot llegir.");
        QTest::newRow("cuerpo anunciado demasiado grande") << "anunciado" << limite;
        QTest::newRow("cuerpo sin fin") << "sinfin" << limite;
        QTest::newRow("trozos sin fin") << "trozos" << limite;
        QTest::newRow("cabeceras sin fin")
            << "cabeceras" << corte + QString::fromUtf8("Les capçaleres de la resposta superen el límit de 64 kB i s'ha "
                                                        "interromput.");
        QTest::newRow("Sortir") << "sortir" << corte + QString::fromUtf8("S'ha cancel·lat la connexió.");
        QTest::newRow("certificado no confiable")
            << "tls" << sinConexion + QString::fromUtf8("El certificat del servidor no és d'una autoritat de confiança.");
        QTest::newRow("certificado de otro nombre")
            << "tls-nombre" << sinConexion + QString::fromUtf8("El certificat del servidor no correspon al nom del servidor.");
        QTest::newRow("proxy cerrado")
            << "proxy" << sinConexion + QString::fromUtf8("El servidor intermediari (proxy) ha refusat la connexió.");
        QTest::newRow("proxy cerrado, https")
            << "proxy https" << sinConexion + QString::fromUtf8("El servidor intermediari (proxy) ha refusat la connexió.");
        // A proxy that accepts the connection and closes it is named, and
        // told at once, not after the exchange's time-out.
        QTest::newRow("proxy que tanca")
            << "proxy tanca" << sinConexion + QString::fromUtf8("El servidor intermediari (proxy) ha tancat la connexió.");
        QTest::newRow("puerto de proxy imposible")
            << "proxy99999" << sinConexion + QString::fromUtf8("L'adreça o el port del servidor intermediari (proxy) "
                                                               "no són vàlids (el port ha de ser un número de 1 a 65535).");
    }
    void fallosConexion()
    {
        QFETCH(QString, caso);
        QFETCH(QString, error);
        if (caso.startsWith("tls") && !certificados_ok_) {
            QVERIFY(certificados_.Generar());
            certificados_ok_ = true;
        }
        if (caso == "parado") {
            TConf c;
            c.puerto = QString::number(PuertoCerrado());
            EscribirConf(c);
        } else if (caso == "cerrar") {
            QVERIFY(Servidor({Respuesta(200, "OK\r\n1", "cerrar")}));
        } else if (caso == "cortado" || caso == "gzip" || caso == "reinicio" || caso == "anunciado"
                   || caso == "sinfin" || caso == "trozos" || caso == "cabeceras" || caso == "sortir") {
            // A 200 whose body stops short of its length, or comes coded; a
            // reply reset in its body; replies without end; a server that
            // says nothing while the user gives up.
            hostil_.reset(new TServidorHostil);
            const QByteArray ok = "HTTP/1.1 200 OK\r\n";
            hostil_->cuerpo = "OK\r\n471";
            if (caso == "cortado") {
                hostil_->cabecera = ok + "Content-Length: 40\r\n\r\n";
            } else if (caso == "gzip") {
                hostil_->cabecera = ok + "Content-Encoding: gzip\r\nContent-Length: 7\r\n\r\n";
            } else if (caso == "reinicio") {
                hostil_->cabecera = ok + "Transfer-Encoding: chunked\r\n\r\n7\r\n";
                hostil_->reiniciar = true;
            } else if (caso == "anunciado") {
                hostil_->cabecera = ok + "Content-Length: 4194305\r\n\r\n";
                hostil_->cerrar = false;
            } else if (caso == "sinfin") {
                hostil_->modo = TServidorHostil::SinFin;
                hostil_->cabecera = ok + "Connection: close\r\n\r\n";
            } else if (caso == "trozos") {
                hostil_->modo = TServidorHostil::SinFin;
                hostil_->cabecera = ok + "Transfer-Encoding: chunked\r\n\r\n";
                hostil_->bloque = "10000\r\n" + QByteArray(1 << 16, 'x') + "\r\n";
            } else if (caso == "cabeceras") {
                hostil_->modo = TServidorHostil::SinFin;
                hostil_->cabecera = ok;
                hostil_->bloque = QByteArray("X-Relleno: ").append(QByteArray(100, 'y')).append("\r\n").repeated(100);
            } else {
                hostil_->cabecera.clear();
                hostil_->cuerpo.clear();
                hostil_->cerrar = false;
            }
            QVERIFY(hostil_->Iniciar());
            TConf c;
            c.puerto = hostil_->TextoPuerto();
            EscribirConf(c);
        } else if (caso.startsWith("proxy")) {
            TConf c;
            c.puerto = QString::number(PuertoCerrado());
            c.activo = "si";
            c.proxy = "127.0.0.1";
            c.pport = caso == "proxy99999" ? QStringLiteral("99999") : QString::number(PuertoCerrado());
            if (caso.startsWith("proxy tanca")) {
                // Reads the request, then closes without a word.
                hostil_.reset(new TServidorHostil);
                QVERIFY(hostil_->Iniciar());
                c.pport = hostil_->TextoPuerto();
            }
            if (caso.endsWith("https"))
                c.modo = "False";
            EscribirConf(c);
        } else if (caso == "tls") {
            // Signed by an authority nobody trusts.
            QVERIFY(Servidor({}, certificados_.OpcionesTls("ip"), "False"));
        } else {
            // Trusted, but for another name.
            FijarCertificadosConfianza(certificados_.Autoridad());
            QVERIFY(Servidor({}, certificados_.OpcionesTls("nombre"), "False"));
        }
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        // The user presses "Sortir" once the server has the request.
        QTimer usuario;
        if (caso == "sortir") {
            usuario.setInterval(20);
            connect(&usuario, &QTimer::timeout, this, [&] {
                auto* ventana = qobject_cast<TFSocket*>(QApplication::activeModalWidget());
                if (!ventana || hostil_->peticiones == 0 || !ventana->Transporte()
                    || !ventana->Transporte()->PeticionEnviada())
                    return;
                usuario.stop();
                QTest::mouseClick(ventana->BCancelar, Qt::LeftButton);
            });
            usuario.start();
        }
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(!ObtenerCodigo(*f_));
        // Every one of these is known long before the 20 seconds of the
        // exchange's time-out.
        QVERIFY2(reloj.elapsed() < 15000, qPrintable(QString::number(reloj.elapsed())));
        QCOMPARE(ObtenerUltimoError(), error);
        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        if (caso.startsWith("tls"))
            QVERIFY(servidor_.Peticiones().isEmpty());
        QCOMPARE(Ficheros(CarpetaPrograma()), FicherosEsperados(false));
        // A cut stops the transfer for real: the server sees its connection
        // closed.
        if (hostil_ && hostil_->conexiones > 0)
            QTRY_COMPARE_WITH_TIMEOUT(hostil_->cerradas, hostil_->conexiones, 15000);
    }

    // A server's text in the error window, through the real road: the code
    // request's reply holds NUL, ESC, DEL, C1 characters (bytes 0x81 and
    // 0x9D, which Windows-1252 leaves as U+0081 and U+009D) and a tab;
    // neither the last error nor the window shows any control character
    // but its line breaks.
    void textoServidorSinControles()
    {
        hostil_.reset(new TServidorHostil);
        const QByteArray cuerpo = QByteArray("ERROR\x00 a\x1b" "[31mb\x81" "c\x9d", 17) + "d\te\x7f\r\nsegona\x07";
        hostil_->cabecera = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n";
        hostil_->cuerpo = cuerpo;
        QVERIFY(hostil_->Iniciar());
        TConf c;
        c.puerto = hostil_->TextoPuerto();
        EscribirConf(c);
        QVERIFY(!ObtenerCodigo(*f_));
        QCOMPARE(ObtenerUltimoError(), PrefijoErrorCodigo() + QStringLiteral("ERROR a[31mbcd e\r\nsegona"));
        TFPresentar ventana(f_.get());
        ventana.PonerMensaje(ObtenerUltimoError());
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QString mostrado = ventana.ayuda->toPlainText();
        QVERIFY2(mostrado.contains(QStringLiteral("ERROR a[31mbcd e")), qPrintable(mostrado));
        for (const QChar ch : mostrado) {
            const char16_t u = ch.unicode();
            QVERIFY2(u == '\n' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
                         || (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F)),
                     qPrintable(QStringLiteral("U+%1 shown").arg(int(u), 4, 16, QLatin1Char('0'))));
        }
    }

    // A server that never answers, or drips its reply one byte at a time:
    // the exchange's time-out of 20 seconds (here with a second shortened
    // to 100 ms), counted once from the request, ends it; the request went
    // out once.
    void tiempoAgotado_data()
    {
        QTest::addColumn<bool>("goteo");
        QTest::newRow("sin respuesta") << false;
        QTest::newRow("un byte cada vez") << true;
    }
    void tiempoAgotado()
    {
        QFETCH(bool, goteo);
        const TLimitesTransporte antes = LimitesTransporte();
        LimitesTransporte().milisegundosPorSegundo = 100;
        TAlSalir restaurar([antes] { LimitesTransporte() = antes; });
        int peticiones = 0;
        TServidorHostil hostil;
        if (goteo) {
            hostil.modo = TServidorHostil::Goteo;
            hostil.cabecera = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nOK\r\n";
            hostil.intervaloMs = 20;
            hostil.limite = 1000;
            QVERIFY(hostil.Iniciar());
            TConf c;
            c.puerto = hostil.TextoPuerto();
            EscribirConf(c);
        } else {
            QVERIFY(Servidor({Respuesta(200, "OK\r\n1", "callar")}));
        }
        QElapsedTimer t;
        t.start();
        QVERIFY(!ObtenerCodigo(*f_));
        QVERIFY2(t.elapsed() >= 1900, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(t.elapsed() < 60000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(ObtenerUltimoError(),
                 MensajeError("0", "cat") + " (0) "
                     + (goteo ? QString::fromUtf8("La resposta no ha acabat en 20 segons i s'ha interromput.")
                              : QString::fromUtf8("El servidor no ha respost en 20 segons.")));
        peticiones = goteo ? hostil.peticiones : int(servidor_.Peticiones().size());
        QCOMPARE(peticiones, 1);
        // The deadline stops the transfer for real.
        if (goteo)
            QTRY_COMPARE_WITH_TIMEOUT(hostil.cerradas, hostil.conexiones, 15000);
        QCOMPARE(f_->Raiz().cabecera().codigoDOLVA(), QString());
    }

    // HTTPS with a trusted certificate for the host.
    void https()
    {
        if (!certificados_ok_) {
            QVERIFY(certificados_.Generar());
            certificados_ok_ = true;
        }
        FijarCertificadosConfianza(certificados_.Autoridad());
        QVERIFY(Servidor({Respuesta(200, "OK\r\n900")}, certificados_.OpcionesTls("ip"), "False"));
        QVERIFY(ObtenerCodigo(*f_));
        QCOMPARE(LeerConOraculo(RutaDatos("Acme")).codigo, QString("900"));
    }

    // Without settings or without the data file nothing is sent and the
    // last error says why (not a stale text of an earlier exchange).
    void sinConfiguracionOSinFichero()
    {
        QVERIFY(Servidor({Respuesta(200, "acceso")}));
        QVERIFY(!ObtenerCodigo(*f_));
        QCOMPARE(ObtenerUltimoError(), MensajeAcceso());

        QVERIFY(QFile::remove(UnirRuta(CarpetaPrograma(), "conf.bd")));
        QVERIFY(!ObtenerCodigo(*f_));
        QVERIFY2(ObtenerUltimoError().contains("conf.bd"), qPrintable(ObtenerUltimoError()));
        EnviarSolicitud(*f_);
        QVERIFY(ObtenerUltimoError().contains("conf.bd"));

        EscribirConf([this] { TConf c; c.puerto = servidor_.TextoPuerto(); return c; }());
        QVERIFY(QFile::remove(RutaDatos("Acme")));
        QVERIFY(!ObtenerCodigo(*f_));
        QVERIFY(ObtenerUltimoError().contains("Acme"));
        EnviarSolicitud(*f_);
        QVERIFY(ObtenerUltimoError().contains("Acme"));
        QCOMPARE(servidor_.Peticiones().size(), 1);
        QCOMPARE(f_->EstadoSolicitud, QString());
        QVERIFY(f_->window()->isEnabled());
        QVERIFY(!f_->VentanaEspera);
    }

    // The package accepted by the stand-in server, which checks its digest
    // and that it inflates: the code shown, the window locked and saved as
    // "Presentada", the user told. The package is read back by the
    // independent e-forms reader.
    void envioAceptado()
    {
        Abrir(CamposAcme(), QString(), "4711");
        QVERIFY(Servidor());
        // The data file the moment the progress window has the accepted
        // reply and begins to wait before it closes: a program killed from
        // then on keeps the state.
        TLectura alEsperar;
        bool visto = false;
        QTimer sondeo;
        sondeo.setInterval(2);
        QObject::connect(&sondeo, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFSocket*>(w); d && !visto && d->Timer2->isActive()) {
                    visto = true;
                    alEsperar = LeerConOraculo(RutaDatos("Acme"));
                }
        });
        sondeo.start();
        EnviarSolicitud(*f_);
        sondeo.stop();
        QVERIFY(visto);
        QVERIFY(alEsperar.ok);
        QCOMPARE(alEsperar.estado, QString("Presentada"));
        QCOMPARE(alEsperar.codigo, QString("4711"));
        QCOMPARE(alEsperar.almacenado, alEsperar.calculado);

        QCOMPARE(f_->EstadoSolicitud, QString("Presentada"));
        QCOMPARE(ObtenerUltimoError(), QString());
        QCOMPARE(prompter_.Textos(), QStringList{MensajeEnviada()});
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Informacion);
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), QString("ZOVAN 4711"));
        QVERIFY(!f_->Control("solemp")->isEnabled());
        QVERIFY(principal_.editar);
        QVERIFY(f_->window()->isEnabled());
        QVERIFY(!f_->VentanaEspera);
        const TLectura l = LeerConOraculo(RutaDatos("Acme"));
        QCOMPARE(l.estado, QString("Presentada"));
        QCOMPARE(l.codigo, QString("4711"));

        const QList<QJsonObject> peticiones = servidor_.Peticiones();
        QCOMPARE(peticiones.size(), 1);
        QCOMPARE(peticiones[0]["destino"].toString(), QString("/zovan/ProcesarSolicitud"));
        const QByteArray cuerpo = TServidorPrueba::Cuerpo(peticiones[0]);
        const auto form = Formulario(cuerpo);
        QCOMPARE(Nombres(form), QStringList({"proyecto", "aplicacion", "version", "codDOLVA", "xml", "comprobacion"}));
        QCOMPARE(Valor(form, "codDOLVA"), QByteArray("4711"));
        // The package passes the encoding unchanged.
        const QByteArray xml = Valor(form, "xml");
        QVERIFY(QRegularExpression("^[A-Za-z0-9*.\\-]+$").match(QString::fromLatin1(xml)).hasMatch());
        QVERIFY(cuerpo.contains("&xml=" + xml + "&comprobacion="));
        const QByteArray paquete = DecodificarVariante(xml);
        QCOMPARE(QString::fromLatin1(Valor(form, "comprobacion")), Md5Programa(paquete));

        QTemporaryDir otro;
        QFile fp(otro.filePath("paquete.bin"));
        QVERIFY(fp.open(QIODevice::WriteOnly));
        fp.write(paquete);
        fp.close();
        bool ok = false;
        const QJsonObject k =
            QJsonDocument::fromJson(Oraculo::Python("korvis.py", {"2", fp.fileName()}, {}, &ok)).object();
        QVERIFY(ok);
        QCOMPARE(k["declaration"].toString(), QString("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
        const QJsonArray paginas = k["pages"].toArray();
        QVERIFY(!paginas.isEmpty());
        QVERIFY(paginas[0].toObject()["text"].toString().contains("ZOVAN 4711"));
        const QJsonArray anexos = k["attachments"].toArray();
        QCOMPARE(anexos.size(), 1);
        QCOMPARE(anexos[0].toObject()["name"].toString(), QString("xmldolva.xml"));
        QCOMPARE(anexos[0].toObject()["format"].toString(), QString("ZLIB_B64"));
        const QByteArray exportado = QByteArray::fromBase64(anexos[0].toObject()["content"].toString().toLatin1());
        QCOMPARE(exportado, Bytes(UnirRuta(CarpetaPrograma(), "xml_envio.xml")));
        QVERIFY(exportado.contains("ACME &amp; FILLS SL"));

        // No package file, no plain copy of the data file or settings.
        QCOMPARE(Ficheros(CarpetaPrograma()), FicherosEsperados(true));
    }

    // A digest whose first hexadecimal digit is 0 goes without it, and the
    // server still finds it right.
    void digestoConCero()
    {
        Abrir(CamposAcme(), QString(), "77");
        TCuestionario* f = f_.get();
        f->formulario = [f](const QString& codigo) {
            // A page varied until the whole package's digest starts with 0.
            Q_UNUSED(codigo);
            const QString dades = GenerarXMLDades(*f);
            for (int n = 0; n < 4096; ++n) {
                auto d = std::make_unique<TXMLKORVIS>();
                d->AnadirDocumento(QStringLiteral("<korvi><name>p</name><n>%1</n></korvi>").arg(n));
                TXMLKORVIS prueba;
                prueba.AnadirDocumento(QStringLiteral("<korvi><name>p</name><n>%1</n></korvi>").arg(n));
                prueba.AnadirAnexo("xmldolva.xml", ComprimirCadenaB64(dades.toUtf8()), FormatoZlibB64);
                const QByteArray bytes = prueba.TextoGuardado(TXMLKORVIS::GuardadoZlib);
                if (QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().startsWith('0'))
                    return d.release();
            }
            return static_cast<TXMLKORVIS*>(nullptr);
        };
        QVERIFY(Servidor());
        EnviarSolicitud(*f_);
        QCOMPARE(f_->EstadoSolicitud, QString("Presentada"));
        const auto form = Formulario(TServidorPrueba::Cuerpo(servidor_.Peticiones().value(0)));
        QVERIFY(Valor(form, "comprobacion").size() < 32);
        QVERIFY(!Valor(form, "comprobacion").startsWith('0'));
    }

    // Refusals and failures of the sending: the last error, the application
    // neither locked nor changed, the wait over.
    void envioRechazado_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("error");
        QTest::newRow("HASHROIN") << 200 << "HASHROIN\r\n" << "" << MensajeHashIncorrecto();
        QTest::newRow("version") << 200 << "version" << "" << MensajeVersionEnvio();
        QTest::newRow("acceso") << 200 << " acceso " << "" << MensajeAcceso();
        QTest::newRow("otra") << 200 << "decategoria" << "" << PrefijoErrorEnvio() + "decategoria";
        // Of a long reply the last error keeps the first lines, a few
        // hundred characters, then "…".
        QString linies;
        for (int i = 1; i <= 20; ++i)
            linies += QStringLiteral("linia %1\r\n").arg(i);
        QTest::newRow("moltes linies") << 200 << linies << ""
                                       << PrefijoErrorEnvio() + "linia 1\r\nlinia 2\r\nlinia 3\r\nlinia 4\r\nlinia 5"
                                              + QString::fromUtf8("…");
        QTest::newRow("paraula llarga") << 200 << "ERROR" + QString(100000, 'x') << ""
                                        << PrefijoErrorEnvio() + "ERROR" + QString(295, 'x') + QString::fromUtf8("…");
        QTest::newRow("DECATEGORIA con 500") << 500 << "DECATEGORIA" << "" << "Error intern al servidor (500)";
        QTest::newRow("503") << 503 << "" << "" << "Servici no disponible (503)";
        QTest::newRow("cortada") << 200 << "DECATEGORIA" << "cerrar"
                                 << MensajeError("0", "cat") + " (0) "
                                        + QString::fromUtf8("El servidor ha tancat la connexió sense respondre.");
        QTest::newRow("parado") << 0 << "" << "" << PrefijoErrorEnvio() + QString::fromUtf8("El servidor ha refusat la connexió.");
    }
    void envioRechazado()
    {
        QFETCH(int, estado);
        QFETCH(QString, cuerpo);
        QFETCH(QString, accion);
        QFETCH(QString, error);
        Abrir(CamposAcme(), QString(), "4711");
        if (estado == 0) {
            TConf c;
            c.puerto = QString::number(PuertoCerrado());
            EscribirConf(c);
        } else {
            QVERIFY(Servidor({Respuesta(estado, cuerpo, accion)}));
        }
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        EnviarSolicitud(*f_);
        QCOMPARE(ObtenerUltimoError(), error);
        QCOMPARE(f_->EstadoSolicitud, QString());
        QVERIFY(f_->Control("solemp")->isEnabled());
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), QString());
        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        QVERIFY(prompter_.mensajes.isEmpty());
        QVERIFY(f_->window()->isEnabled());
        QVERIFY(!f_->VentanaEspera);
        if (estado != 0)
            QCOMPARE(servidor_.Peticiones().size(), 1);
    }

    // A package that cannot be made: nothing is sent, the wait is over and
    // the last error says what failed.
    void paqueteFallido()
    {
        Abrir(CamposAcme(), QString(), "4711");
        f_->fallarFormulario = true;
        QVERIFY(Servidor());
        EnviarSolicitud(*f_);
        QVERIFY(servidor_.Peticiones().isEmpty());
        QCOMPARE(ObtenerUltimoError(), QString("No s'ha trobat la plantilla ZOVAN19_formulari_pag1.bd"));
        QCOMPARE(f_->EstadoSolicitud, QString());
        QVERIFY(f_->window()->isEnabled());
        QVERIFY(!f_->VentanaEspera);
    }
};

QTEST_MAIN(tst_EnvioDatos)
#include "tst_EnvioDatos.moc"
