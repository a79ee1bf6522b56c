// The connection progress window and the error messages: the message table
// in both languages, a run against the stand-in server that closes the
// window by itself, running again with "Connectar", cancelling, and the box
// that only a non-silent window shows.
#include "FakePrompter.h"
#include "ServidorPrueba.h"
#include "UFSocket.h"
#include "UServicios.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

class TRelojPrueba : public TReloj {
public:
    QDateTime ahora = QDateTime(QDate(2019, 11, 4), QTime(10, 0, 0));
    QDateTime Ahora() const override { return ahora; }
};

tfConexion Registro(const TServidorPrueba& s)
{
    tfConexion r;
    r.Servidor = QStringLiteral("127.0.0.1");
    r.Puerto = s.TextoPuerto();
    r.Ruta = QStringLiteral("/zovan/ObtenerCodigo");
    r.Metodo = QStringLiteral("POST");
    r.Parametros = QStringList{"proyecto=DOLVA_2010"};
    return r;
}

} // namespace

class tst_FSocket : public QObject {
    Q_OBJECT
private:
    TServidorPrueba servidor_;
    TProxySistemaFijo sinProxy_;
    TFakePrompter prompter_;
    TRelojPrueba reloj_;

private slots:
    void initTestCase()
    {
        FijarProxySistema(&sinProxy_);
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase()
    {
        FijarProxySistema(nullptr);
        FijarPrompter(nullptr);
        FijarReloj(nullptr);
    }
    void init() { prompter_.Reiniciar(); }

    void Mensajes_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("esperado");
        const QString fila1 = QString::fromUtf8(
            "Error transferint dades amb el servidor. Comprovi que la seva connexió a internet està habilitada. ");
        QTest::newRow("404 ca") << "404" << "cat" << QString::fromUtf8("No s'ha tobat la direcció indicada");
        QTest::newRow("404 es") << "404" << "es" << QString::fromUtf8("No se ha encontrado la dirección indicada");
        QTest::newRow("0 ca") << "0" << "cat" << fila1;
        QTest::newRow("0 es: no row") << "0" << "es" << QString();
        QTest::newRow("any other language is Catalan") << "0" << "xx" << fila1;
        QTest::newRow("no row") << "12029" << "cat" << QString();
        // An HTTP status without a row of its own says what it means, in
        // either language (the program only asks in Catalan).
        QTest::newRow("301") << "301" << "cat"
                             << QString::fromUtf8("El servidor indica que l'adreça ha canviat definitivament, i el "
                                                  "programa no segueix redireccions: comprovi l'adreça del servidor "
                                                  "a la configuració");
        QTest::newRow("400") << "400" << "cat"
                             << QString::fromUtf8("El servidor no ha acceptat la petició perquè no és correcta");
        QTest::newRow("401") << "401" << "es"
                             << QString::fromUtf8("El servidor demana identificar-se amb un usuari i una contrasenya");
        QTest::newRow("418") << "418" << "cat" << QString::fromUtf8("El servidor ha refusat la petició");
        QTest::newRow("199") << "199" << "cat"
                             << QString::fromUtf8("El servidor ha enviat una resposta provisional en lloc de la "
                                                  "resposta");
        QTest::newRow("999") << "999" << "cat" << QString::fromUtf8("El servidor ha respost amb un estat desconegut");
        QTest::newRow("not a status") << "099" << "cat" << QString();
        QTest::newRow("four digits") << "1000" << "cat" << QString();
        QTest::newRow("empty") << "" << "cat" << QString();
        QTest::newRow("contains, any case")
            << "socket read timeout" << "cat"
            << QString::fromUtf8("Error transfiriendo datos con el servidor. Comprovi que es troba connectat a "
                                 "Internet abans d'enviar les dades. Descripció de l'error: Temps de resposta esgotat.");
        QTest::newRow("11001 ca") << "11001" << "cat"
                                  << QString::fromUtf8(
                                         "Error transferint dades amb el servidor. Comprovi que la seva connexió a "
                                         "internet està habilitada.  Anar a Inici, Panell de Control, Connexions de "
                                         "Xarxa i comprovi que la seva connexió està habilitada i connectada.");
        QTest::newRow("11001 es") << "11001" << "es"
                                  << QString::fromUtf8(
                                         "Error transfiriendo datos con el servidor. Compruebe que su conexión a "
                                         "internet esté habilitada.  Ir a Inici, Panel de Control, Conexiones de Red "
                                         "y compruebe que su conexión está habilitada y conectada.");
        QTest::newRow("decategoria with code") << "DECATEGORIA 12345" << "cat" << "vact12345";
        QTest::newRow("decategoria alone") << "DECATEGORIA" << "cat" << "ok";
        QTest::newRow("decategoria blanks") << "DECATEGORIA \r\n" << "es" << QString();
        QTest::newRow("keyword is exact") << "ACCESO" << "cat" << QString();
        QTest::newRow("version") << "version" << "cat"
                                 << QString::fromUtf8("Vosté te instal·lada la versió ? es necessari que s'actualitze "
                                                      "a l'última versió.");
        QTest::newRow("same text in both") << "Socket Error # 10060" << "es"
                                           << QString::fromUtf8("La conexión actual excedió el tiempo de espera.");
        QTest::newRow("407") << "407" << "es"
                             << QString::fromUtf8("No se puede acceder al servidor, compruebe que su usuario y "
                                                  "contraseña del Proxy son correctos.");
        QTest::newRow("earlier row wins") << "10022 404" << "cat"
                                          << QString::fromUtf8(
                                                 "Error transferint dades amb el servidor. És possible que un tallafocs "
                                                 "del seu sistema operatiu o antivirus este bloquejant la connexió. "
                                                 "Deshabilite el tallafocs o configure'l per a permetre l'accés de "
                                                 "l'aplicació.");
    }
    void Mensajes()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, idioma);
        QFETCH(QString, esperado);
        QCOMPARE(MensajeError(codigo, idioma), esperado);
    }

    // The window runs the record when it shows, closes itself shortly after
    // and leaves the reply in the record. After a reply "Connectar" stays
    // disabled: pressing it before the window closes sends nothing.
    void EjecutaYSeCierra()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(200, "OK\r\n4711"), Respuesta(200, "OK\r\n4712")}));
        tfConexion r = Registro(servidor_);
        TFSocket d;
        d.Idioma = QStringLiteral("cat");
        d.AplicarCatalan();
        d.Conexion = &r;
        d.Silencioso = true;
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Connexió"));
        QCOMPARE(d.BAceptar->text(), QStringLiteral("Connectar"));
        QCOMPARE(d.BCancelar->text(), QStringLiteral("Sortir"));
        d.show();
        QVERIFY(!d.BAceptar->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(r.Respuesta.has_value(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!d.Ejecutando(), 30000);
        QCOMPARE(*r.Respuesta, QByteArray("OK\r\n4711"));
        QCOMPARE(d.Lrecibidos->text(), QStringLiteral("8"));
        QCOMPARE(d.Lenviados->text(), QStringLiteral("19"));
        QCOMPARE(d.Lmensaje->text(), QStringLiteral("Conexión finalizada."));
        QVERIFY(!d.BAceptar->isEnabled());
        QTest::mouseClick(d.BAceptar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 30000);
        QCOMPARE(*r.Respuesta, QByteArray("OK\r\n4711"));
        QCOMPARE(servidor_.Peticiones().size(), 1);
        QVERIFY(prompter_.mensajes.isEmpty());
        // Showing the window again does not send the request again. The
        // window would start an exchange from an event it posts when shown;
        // one posted after it runs after it, so by then an exchange would
        // be running, and it is waited for to its end.
        d.show();
        bool marcado = false, corriendo = true;
        QTimer::singleShot(0, &d, [&] {
            marcado = true;
            corriendo = d.Ejecutando() || d.Transporte();
        });
        QTRY_VERIFY_WITH_TIMEOUT(marcado, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!d.Ejecutando(), 30000);
        QVERIFY(!corriendo);
        QCOMPARE(servidor_.Peticiones().size(), 1);
    }

    // Through the modal run the exchanges use: "Connectar" pressed while
    // the request is on its way and again once the reply is in, before the
    // window closes, sends nothing more. After a failure it is enabled, and
    // one press sends the request once more.
    void UnaPulsacionUnaPeticion_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("peticiones");
        QTest::newRow("reply") << 200 << 1;
        QTest::newRow("failure, pressed again") << 500 << 2;
    }
    void UnaPulsacionUnaPeticion()
    {
        QFETCH(int, estado);
        QFETCH(int, peticiones);
        TServidorHostil lento;
        lento.cabecera = "HTTP/1.1 " + QByteArray::number(estado) + " X\r\nContent-Length: 8\r\n\r\n";
        lento.cuerpo = "OK\r\n4711";
        lento.retrasoMs = 400;
        QVERIFY(lento.Iniciar());
        tfConexion r = Registro(servidor_);
        r.Puerto = lento.TextoPuerto();
        int durante = 0, despues = 0;
        bool habilitadoDespues = true;
        QTimer sondeo;
        sondeo.setInterval(5);
        connect(&sondeo, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<TFSocket*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (d->Ejecutando() && durante == 0 && lento.peticiones > 0) {
                ++durante;
                QTest::mouseClick(d->BAceptar, Qt::LeftButton);
            } else if (!d->Ejecutando() && durante > 0 && despues == 0) {
                ++despues;
                habilitadoDespues = d->BAceptar->isEnabled();
                QTest::mouseClick(d->BAceptar, Qt::LeftButton);
            }
        });
        sondeo.start();
        QCOMPARE(EjecutarConexion(r, 3, QStringLiteral("cat")), int(QDialog::Rejected));
        sondeo.stop();
        QCOMPARE(durante, 1);
        QCOMPARE(despues, 1);
        QCOMPARE(habilitadoDespues, estado != 200);
        // The window is gone and the server has seen every connection it
        // opened end: a request sent by a press that the window did not
        // wait for would be in by now.
        QTRY_VERIFY_WITH_TIMEOUT(lento.conexiones > 0 && lento.cerradas == lento.conexiones, 30000);
        QCOMPARE(lento.peticiones, peticiones);
        QCOMPARE(lento.conexiones, peticiones);
    }

    // The modal run used by the exchanges: the window closes by itself and
    // the result is "rejected"; a failure shows no box.
    void EjecutarConexionSilenciosa()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(500, "x")}));
        tfConexion r = Registro(servidor_);
        QCOMPARE(EjecutarConexion(r, 3, QStringLiteral("cat")), int(QDialog::Rejected));
        QCOMPARE(r.CodigoError, QStringLiteral("500"));
        QCOMPARE(r.TextoError, QStringLiteral("Error intern al servidor"));
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    // A window that is not silent warns with the code and its message.
    void AvisoSinSilencio()
    {
        QVERIFY(servidor_.Iniciar({Respuesta(404, "x")}));
        tfConexion r = Registro(servidor_);
        TFSocket d;
        d.Idioma = QStringLiteral("es");
        d.Conexion = &r;
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Conexión"));
        d.show();
        QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 30000);
        QCOMPARE(prompter_.mensajes.size(), 1);
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Aviso);
        QCOMPARE(prompter_.mensajes[0].texto,
                 QString::fromUtf8("Error: 404\nNo se ha encontrado la dirección indicada"));
    }

    // Cancelling while the server is silent: the status line, the clock
    // stops, the window closes about 750 ms later, and the record holds the
    // failure. The close box cancels the same way.
    void Cancelar_data()
    {
        QTest::addColumn<bool>("cierre");
        QTest::addColumn<bool>("trasCabeceras");
        QTest::newRow("button") << false << false;
        QTest::newRow("close box") << true << false;
        QTest::newRow("button, after the status line") << false << true;
    }
    void Cancelar()
    {
        QFETCH(bool, cierre);
        QFETCH(bool, trasCabeceras);
        FijarReloj(&reloj_);
        // Silent after the request, or after the status line and part of
        // the body: either way the cancelled exchange is a failure of the
        // connection, never the status of what arrived.
        TServidorHostil hostil;
        hostil.cabecera = trasCabeceras ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nOK\r\n1")
                                        : QByteArray();
        hostil.cerrar = false;
        QVERIFY(hostil.Iniciar());
        tfConexion r = Registro(servidor_);
        r.Puerto = hostil.TextoPuerto();

        TFSocket d;
        d.Idioma = QStringLiteral("cat");
        d.AplicarCatalan();
        d.Conexion = &r;
        d.Silencioso = true;
        // The window waits for the reply inside its own event loop, so the
        // checks while it runs are made from a timer.
        bool hecho = false, ejecutando = false, reloj1Antes = false, reloj1Despues = true, visible = false;
        QString tiempo, mensaje;
        QElapsedTimer t;
        QTimer sondeo;
        sondeo.setInterval(20);
        connect(&sondeo, &QTimer::timeout, this, [&] {
            // The server's side and the client's news that its request went
            // out arrive in either order: both are waited for.
            if (hecho || hostil.peticiones == 0 || !d.Transporte() || !d.Transporte()->PeticionEnviada()
                || (trasCabeceras && !d.Transporte()->CabecerasRecibidas()))
                return;
            hecho = true;
            sondeo.stop();
            ejecutando = d.Ejecutando();
            reloj1Antes = d.Timer1->isActive();
            reloj_.ahora = reloj_.ahora.addSecs(125);
            d.Timer1Timer();
            tiempo = d.Ltiempo->text();
            t.start();
            if (cierre)
                d.close();
            else
                QTest::mouseClick(d.BCancelar, Qt::LeftButton);
            mensaje = d.Lmensaje->text();
            reloj1Despues = d.Timer1->isActive();
            visible = d.isVisible();
        });
        sondeo.start();
        d.show();
        QTRY_VERIFY_WITH_TIMEOUT(hecho && !d.isVisible(), 30000);
        QVERIFY(ejecutando);
        // The clock runs until reply data arrives: with part of the body in,
        // it has stopped already (recibirDatos stops it on every reply-data
        // event).
        QCOMPARE(reloj1Antes, !trasCabeceras);
        QCOMPARE(tiempo, QStringLiteral("2:05"));
        QCOMPARE(mensaje, QStringLiteral("Cancelando ... "));
        QVERIFY(!reloj1Despues);
        QVERIFY(visible);
        QVERIFY2(t.elapsed() >= 700, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.CodigoError, QStringLiteral("0"));
        QCOMPARE(r.TextoError, MensajeError("0", "cat"));
        QVERIFY(!r.Respuesta);
        QCOMPARE(hostil.peticiones, 1);
        FijarReloj(nullptr);
    }
};

QTEST_MAIN(tst_FSocket)
#include "tst_FSocket.moc"
