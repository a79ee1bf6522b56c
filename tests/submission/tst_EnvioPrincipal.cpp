// The main window's hidden action "Obtenir Codi KALDE" end to end against the
// stand-in agency server on 127.0.0.1: nothing without a questionnaire, the
// offer to print an application that has a code, validation errors, a
// cancelled confirmation, the code obtained and the package accepted, and
// the failures that clear the code, save, and offer to print without it.

#include "EntornoEnvio.h"
#include "RelojProcesador.h"
#include "UArranque.h"
#include "UConUsuario.h"
#include "UEnvioDatos.h"
#include "UEnvioPrincipal.h"
#include "UEnvioQTRVCoop.h"
#include "UFPrincipal.h"
#include "UFSocket.h"
#include "UFsensecodi.h"
#include "UPresentar.h"
#include "document/GuionModal.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTcpServer>

using namespace Envio;

class tst_EnvioPrincipal : public QObject {
    Q_OBJECT
private:
    TServidorPrueba servidor_;
    TProxySistemaFijo sinProxy_;
    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFakePrompter prompter_;
    TRelojFijo reloj_;
    TGuionModal guion_;
    QPointer<TCuestionario> f_;
    int impresiones_ = 0;

    void Abrir(const QString& estado = {}, const QString& codigo = {})
    {
        EscribirSolicitud("Acme", CamposAcme(), estado, codigo);
        auto* f = new TCuestionario;
        QVERIFY(f->AbrirSolicitud("Acme"));
        MostrarEnAreaMdi(principal_->AreaMdi(), f);
        f_ = f;
    }
    bool Servidor(const QJsonArray& guion = {})
    {
        if (!servidor_.Iniciar(guion))
            return false;
        TConf c;
        c.puerto = servidor_.TextoPuerto();
        EscribirConf(c);
        return true;
    }
    void Enviar() { principal_->Accion("Enviar")->trigger(); }
    void Confirmar(bool si)
    {
        guion_.guiones << [si](QDialog& d) {
            auto& c = static_cast<TFConfirmacion&>(d);
            (si ? c.Aceptar : c.Cancelar)->trigger();
        };
    }

private slots:
    void initTestCase()
    {
        FijarPrompter(&prompter_);
        FijarReloj(&reloj_);
        FijarEjecutorModal(&guion_);
        FijarProxySistema(&sinProxy_);
    }
    void cleanupTestCase()
    {
        FijarEjecutorModal(nullptr);
        FijarReloj(nullptr);
        FijarProxySistema(nullptr);
        FijarDialogoErrorCodigo({});
    }
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        PrepararCarpeta(dir_->path());
        prompter_.Reiniciar();
        guion_ = TGuionModal();
        reloj_.momento = QDateTime(QDate(2019, 11, 5), QTime(10, 30));
        principal_.reset(new TFPrincipal);
        principal_->PrimeraActivacion = false;
        InstalarEnvio(*principal_);
        impresiones_ = 0;
        principal_->FijarManejador("Imprimir", [this] { ++impresiones_; });
        principal_->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal_.get(), 30000));
    }
    void cleanup()
    {
        qDeleteAll(principal_->AreaMdi()->subWindowList());
        principal_.reset();
        servidor_.Parar();
    }

    // The action is on no menu and no tool bar, and has no shortcut.
    void accionOculta()
    {
        QAction* a = principal_->Accion("Enviar");
        QVERIFY(a);
        QCOMPARE(a->text(), QString("Obtenir Codi KALDE"));
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(a->associatedObjects().size() <= 1);
    }

    void sinVentana()
    {
        QVERIFY(Servidor());
        Enviar();
        QVERIFY(guion_.clases.isEmpty());
        QVERIFY(prompter_.mensajes.isEmpty());
        QVERIFY(servidor_.Peticiones().isEmpty());
    }

    // An application that shows a code is only offered for printing.
    void conCodigo_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    void conCodigo()
    {
        QFETCH(bool, si);
        QVERIFY(Servidor());
        Abrir("PresentadaM", "123");
        f_->MostrarCodigoManual("123");
        prompter_.respuestas << (si ? TPrompter::Si : TPrompter::No);
        Enviar();
        QCOMPARE(prompter_.Textos(),
                 QStringList{QString::fromUtf8(
                     "Aquesta sol·licitud ja ha obtingut el codi KALDE amb anterioritat, desitja imprimir-la ara?")});
        QCOMPARE(prompter_.mensajes[0].botones, TPrompter::Botones(TPrompter::Si) | TPrompter::No);
        QCOMPARE(impresiones_, si ? 1 : 0);
        QCOMPARE(f_->validaciones, 0);
        QVERIFY(guion_.clases.isEmpty());
        QVERIFY(servidor_.Peticiones().isEmpty());
    }

    // Validation errors: the list is shown, nothing is asked or sent.
    void conErrores()
    {
        QVERIFY(Servidor());
        Abrir();
        f_->errores = {"Falta el camp Nom"};
        principal_->ListaErrores()->AnadirError("altra", "antic", nullptr);
        principal_->ListaErrores()->IdiomaErrores = "es";
        Enviar();
        QCOMPARE(f_->validaciones, 1);
        QCOMPARE(principal_->ListaErrores()->IdiomaErrores, QString("cat"));
        QVERIFY(principal_->ListaErrores()->HayErrores());
        QVERIFY(principal_->ListaErrores()->DockableVisible());
        QVERIFY(guion_.clases.isEmpty());
        QVERIFY(servidor_.Peticiones().isEmpty());
    }

    void confirmacionCancelada()
    {
        QVERIFY(Servidor());
        Abrir();
        const QByteArray antes = Bytes(RutaDatos("Acme"));
        Confirmar(false);
        Enviar();
        QCOMPARE(guion_.clases, QStringList{"TFConfirmacion"});
        QVERIFY(servidor_.Peticiones().isEmpty());
        QCOMPARE(Bytes(RutaDatos("Acme")), antes);
        QVERIFY(prompter_.mensajes.isEmpty());
    }

    // The whole road: the code from the server, the package accepted with
    // that code, the application locked and saved as "Presentada".
    void exito()
    {
        QVERIFY(Servidor());
        Abrir();
        Confirmar(true);
        Enviar();
        QCOMPARE(guion_.clases, QStringList{"TFConfirmacion"});
        const QList<QJsonObject> p = servidor_.Peticiones();
        QCOMPARE(p.size(), 2);
        const TLectura l = LeerConOraculo(RutaDatos("Acme"));
        QVERIFY(l.ok);
        QCOMPARE(l.estado, QString("Presentada"));
        QCOMPARE(l.codigo.size(), 15);
        // The save that writes the new state keeps the hash taken before it.
        QCOMPARE(f_->HashGuardado, l.almacenado);
        QCOMPARE(Valor(Formulario(TServidorPrueba::Cuerpo(p[1])), "codDOLVA"), l.codigo.toLatin1());
        QCOMPARE(f_->EstadoSolicitud, QString("Presentada"));
        QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), "ZOVAN " + l.codigo);
        QVERIFY(!f_->Control("solemp")->isEnabled());
        QVERIFY(principal_->Accion("Editar")->isEnabled());
        QCOMPARE(prompter_.Textos(), QStringList{MensajeEnviada()});
        QVERIFY(principal_->isEnabled());

        // Asked again, the action only offers printing.
        prompter_.Reiniciar();
        prompter_.respuestas << TPrompter::No;
        Enviar();
        QCOMPARE(prompter_.mensajes.size(), 1);
        QCOMPARE(servidor_.Peticiones().size(), 2);
    }

    // Failures: the code is cleared and saved before the failed request's
    // window shows the last error; from there the application is printed
    // without the server's code, or left as it is.
    void fallo_data()
    {
        QTest::addColumn<QJsonArray>("guion");
        QTest::addColumn<bool>("parado");
        QTest::addColumn<int>("peticiones");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("imprimir");
        QTest::newRow("servidor parado") << QJsonArray() << true << 0
                                         << PrefijoErrorCodigo() + QString::fromUtf8(" El servidor ha refusat la connexió.")
                                         << true;
        QTest::newRow("acceso") << QJsonArray{Respuesta(200, "acceso")} << false << 1 << MensajeAcceso() << false;
        QTest::newRow("HASHROIN tras el codigo")
            << QJsonArray{Respuesta(200, "OK\r\n555"), Respuesta(200, "HASHROIN")} << false << 2
            << MensajeHashIncorrecto() << true;
        QTest::newRow("envio cortado") << QJsonArray{Respuesta(200, "OK\r\n556"), Respuesta(200, "", "cerrar")}
                                       << false << 2
                                       << MensajeError("0", "cat") + " (0) "
                                              + QString::fromUtf8("El servidor ha tancat la connexió sense respondre.")
                                       << false;
    }
    void fallo()
    {
        QFETCH(QJsonArray, guion);
        QFETCH(bool, parado);
        QFETCH(int, peticiones);
        QFETCH(QString, error);
        QFETCH(bool, imprimir);
        if (parado) {
            QTcpServer s;
            s.listen(QHostAddress::LocalHost, 0);
            TConf c;
            c.puerto = QString::number(s.serverPort());
            s.close();
            EscribirConf(c);
        } else {
            QVERIFY(Servidor(guion));
        }
        Abrir();
        Confirmar(true);
        TLectura alMostrar;
        QStringList parrafos;
        QString codigoMostrado = "?";
        guion_.guiones << [&](QDialog& d) {
            auto& p = static_cast<TFPresentar&>(d);
            parrafos = p.Parrafos();
            alMostrar = LeerConOraculo(RutaDatos("Acme"));
            codigoMostrado = f_->Control<QLineEdit>("codDOLVA_S_1")->text();
            QTest::mouseClick(imprimir ? p.BitBtn1 : p.BitBtn2, Qt::LeftButton);
        };
        guion_.guiones << [](QDialog& d) { QTest::mouseClick(static_cast<TFsensecodi&>(d).Btaceptar, Qt::LeftButton); };
        Enviar();

        if (!parado)
            QCOMPARE(servidor_.Peticiones().size(), peticiones);
        QCOMPARE(parrafos.value(2), error);
        // Saved without code or state before the window showed.
        QVERIFY(alMostrar.ok);
        QCOMPARE(alMostrar.codigo, QString());
        QCOMPARE(alMostrar.estado, QString());
        QCOMPARE(alMostrar.almacenado, alMostrar.calculado);
        QCOMPARE(codigoMostrado, QString());
        QVERIFY(principal_->isEnabled());

        if (imprimir) {
            QCOMPARE(guion_.clases, QStringList({"TFConfirmacion", "TFPresentar", "TFsensecodi"}));
            const QString local = QStringLiteral("437500000087501");
            QCOMPARE(f_->EstadoSolicitud, QString("PresentadaM"));
            QCOMPARE(f_->Control<QLineEdit>("codDOLVA_S_1")->text(), "ZOVAN " + local);
            QVERIFY(!f_->Control("solemp")->isEnabled());
            QCOMPARE(f_->finales, 1);
            const TLectura l = LeerConOraculo(RutaDatos("Acme"));
            QCOMPARE(l.estado, QString("PresentadaM"));
            QCOMPARE(l.codigo, local);
        } else {
            QCOMPARE(guion_.clases, QStringList({"TFConfirmacion", "TFPresentar"}));
            QCOMPARE(f_->EstadoSolicitud, QString());
            QVERIFY(f_->Control("solemp")->isEnabled());
            QCOMPARE(f_->finales, 0);
            QVERIFY(!principal_->Accion("Editar")->isEnabled());
        }
    }

    // A long reply that is not a keyword: the failed request's window shows
    // at once, with the first lines of the reply, a few hundred characters
    // and "…", whatever the server sent (a long unbroken text used to keep
    // the window laying it out for minutes).
    void respuestaLarga_data()
    {
        QTest::addColumn<QJsonArray>("guion");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<int>("saltos");
        const QString palabra(1000000, QLatin1Char('w'));
        QString lineas;
        for (int i = 0; lineas.size() < 4000000; ++i)
            lineas += QStringLiteral("error %1 del servidor\r\n").arg(i, 6, 10, QLatin1Char('0'));
        QTest::newRow("codi: una paraula d'1 MB")
            << QJsonArray{Respuesta(200, palabra)} << PrefijoErrorCodigo() << QString(300, QLatin1Char('w')) << 0;
        QTest::newRow("codi: 4 MB de linies")
            << QJsonArray{Respuesta(200, lineas)} << PrefijoErrorCodigo()
            << QStringLiteral("error 000000 del servidor") << LineasTextoServidor - 1;
        QTest::newRow("enviament: una paraula d'1 MB")
            << QJsonArray{Respuesta(200, "OK\r\n557"), Respuesta(200, palabra)} << PrefijoErrorEnvio()
            << QString(300, QLatin1Char('w')) << 0;
        QTest::newRow("enviament: 4 MB de linies")
            << QJsonArray{Respuesta(200, "OK\r\n558"), Respuesta(200, lineas)} << PrefijoErrorEnvio()
            << QStringLiteral("error 000000 del servidor") << LineasTextoServidor - 1;
    }
    void respuestaLarga()
    {
        QFETCH(QJsonArray, guion);
        QFETCH(QString, prefijo);
        QFETCH(QString, inicio);
        QFETCH(int, saltos);
        QVERIFY(Servidor(guion));
        Abrir();
        Confirmar(true);
        QString mostrado;
        qint64 alPintar = -1;
        TRelojProcesador reloj;
        guion_.guiones << [&](QDialog& d) {
            auto& p = static_cast<TFPresentar&>(d);
            // Laid out and painted whole, as the user sees it.
            p.grab();
            QCoreApplication::processEvents();
            alPintar = reloj.elapsed();
            mostrado = p.Parrafos().value(2);
        };
        // From the action to the window painted, in this process's processor
        // time: two exchanges of a few megabytes on the loopback, the text
        // cut, laid out and painted (the progress window's pauses and a
        // loaded machine's waits do not count).
        reloj.start();
        Enviar();
        QCOMPARE(guion_.clases, QStringList({"TFConfirmacion", "TFPresentar"}));
        QVERIFY2(alPintar >= 0 && alPintar < 20000, qPrintable(QString::number(alPintar)));
        QVERIFY2(mostrado.startsWith(prefijo + inicio), qPrintable(mostrado.left(400)));
        QVERIFY(mostrado.endsWith(QString::fromUtf8("…")));
        QCOMPARE(mostrado.count(QChar::LineSeparator), saltos);
        QVERIFY2(mostrado.size() <= prefijo.size() + CaracteresTextoServidor + 2 * saltos + 1,
                 qPrintable(QString::number(mostrado.size())));
        QCOMPARE(f_->EstadoSolicitud, QString());
    }

    // Start-up installs the action's handler.
    void arranque()
    {
        TFPrincipal otro;
        otro.PrimeraActivacion = false;
        InstalarGestorSolicitudes(otro);
        FijarDialogoErrorCodigo({});
        QVERIFY(Servidor());
        auto* f = new TCuestionario;
        EscribirSolicitud("Acme", CamposAcme());
        QVERIFY(f->AbrirSolicitud("Acme"));
        MostrarEnAreaMdi(otro.AreaMdi(), f);
        Confirmar(false);
        otro.Accion("Enviar")->trigger();
        QCOMPARE(guion_.clases, QStringList{"TFConfirmacion"});
        qDeleteAll(otro.AreaMdi()->subWindowList());
    }
};

QTEST_MAIN(tst_EnvioPrincipal)
#include "tst_EnvioPrincipal.moc"
