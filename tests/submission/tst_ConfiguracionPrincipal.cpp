// The main window's configuration actions, wired by InstalarConfiguracion:
// the check with the main window disabled, the panel whose print button runs
// the main window's print configuration, and the connection dialog.
#include "FakePrompter.h"
#include "UArranque.h"
#include "UConfiguracionPrincipal.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFConfcentral.h"
#include "UFConfiguracion.h"
#include "UFPrincipal.h"
#include "UPlataforma.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

class TEjecutorPrueba : public TEjecutor {
public:
    QWidget* vigilada = nullptr;
    int llamadas = 0;
    bool activaDurante = true;
    bool habiaDocumento = false;
    QString carpeta;
    Resultado EjecutarYEsperar(const QString&, const QStringList& a, const QString& c, bool,
                               const std::function<void()>&) override
    {
        ++llamadas;
        activaDurante = vigilada && vigilada->isEnabled();
        habiaDocumento = QFile::exists(c + QLatin1Char('/') + a.value(0));
        Resultado r;
        r.iniciado = true;
        return r;
    }
};

// Runs `accion` on the next modal window that opens, then closes it.
void AlAbrirse(const std::function<void(QWidget*)>& accion)
{
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) {
            accion(w);
            if (w->isVisible())
                w->close();
        }
    });
}

} // namespace

class tst_ConfiguracionPrincipal : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    TFakePrompter prompter_;
    TEjecutorPrueba ejecutor_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        FijarCarpetaPrograma(dir_.path());
        FijarPrompter(&prompter_);
        FijarEjecutor(&ejecutor_);
        TCrypto().CifrarAFichero("<ini><proxy><activo>no</activo></proxy><servlet><servidor>127.0.0.1</servidor>"
                                 "<puerto>8443</puerto><modo>False</modo></servlet></ini>",
                                 dir_.filePath(QStringLiteral("conf.bd")));
    }
    void cleanupTestCase()
    {
        FijarCarpetaPrograma(QString());
        FijarPrompter(nullptr);
        FijarEjecutor(nullptr);
    }

    void Acciones()
    {
        TFPrincipal principal;
        InstalarConfiguracion(principal);
        int impresion = 0;
        principal.FijarManejador(QStringLiteral("Action3"), [&impresion] { ++impresion; });

        ejecutor_.vigilada = &principal;
        principal.Accion(QStringLiteral("CheckConfig"))->trigger();
        QCOMPARE(ejecutor_.llamadas, 1);
        QVERIFY(ejecutor_.habiaDocumento);
        QVERIFY(!ejecutor_.activaDurante);
        QVERIFY(principal.isEnabled());
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("check.xml"))));

        QString clase;
        AlAbrirse([&clase](QWidget* w) {
            clase = QString::fromLatin1(w->metaObject()->className());
            if (auto* panel = qobject_cast<TFConfcentral*>(w))
                panel->BConfImp->click();
        });
        principal.Accion(QStringLiteral("ConfigCentral"))->trigger();
        QCOMPARE(clase, QStringLiteral("TFConfcentral"));
        QCOMPARE(impresion, 1);

        AlAbrirse([&clase](QWidget* w) { clase = QString::fromLatin1(w->metaObject()->className()); });
        principal.Accion(QStringLiteral("ConfInt"))->trigger();
        QCOMPARE(clase, QStringLiteral("TFConexionInternet"));
        QVERIFY2(prompter_.mensajes.isEmpty(), qPrintable(prompter_.Textos().join('\n')));
    }

    // A check document left by a run that was killed while the checker ran
    // (it holds the proxy password) is removed by the program's start-up
    // wiring; nothing else of the folder is touched.
    void ComprobacionSobranteAlArrancar()
    {
        const QString check = dir_.filePath(QStringLiteral("check.xml"));
        QFile f(check);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<CheckConfig><conf_internet><password>secreta</password></conf_internet></CheckConfig>");
        f.close();
        TFPrincipal principal;
        InstalarGestorSolicitudes(principal);
        QVERIFY(!QFile::exists(check));
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("conf.bd"))));
        // Nothing left over: nothing to do.
        TFPrincipal otro;
        InstalarGestorSolicitudes(otro);
        QVERIFY(prompter_.mensajes.isEmpty());
    }
};

QTEST_MAIN(tst_ConfiguracionPrincipal)
#include "tst_ConfiguracionPrincipal.moc"
