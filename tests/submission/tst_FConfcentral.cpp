// The configuration check and the configuration panel: the check document
// built from the settings, how the checker is started, the owner-only
// temporary file deleted on every path, the errors, and the panel's buttons.
#include "FakePrompter.h"
#include "UCheckXml.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFConfcentral.h"
#include "UPlataforma.h"
#include "common/Oraculo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Ajustes(const QString& activo, const QString& user, const QString& modo, const QString& procesar)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy><activo>%1</activo><server>proxy.intern</server>"
               "<pport>3128</pport><autentificacion>si</autentificacion><user>%2</user><pwd>%2</pwd></proxy>"
               "<servlet><servidor>agencia.invalid</servidor><puerto>8443</puerto><obtener>/o</obtener>"
               "<procesar>%4</procesar><modo>%3</modo></servlet></ini>\n")
        .arg(activo, user, modo, procesar)
        .toUtf8();
}

// Every element as path=text, in document order.
QStringList Arbol(const QDomElement& e, const QString& prefijo = QString())
{
    QStringList r;
    const QString ruta = prefijo.isEmpty() ? e.tagName() : prefijo + QLatin1Char('/') + e.tagName();
    if (e.firstChildElement().isNull()) {
        r << ruta + QLatin1Char('=') + e.text();
        return r;
    }
    for (QDomElement h = e.firstChildElement(); !h.isNull(); h = h.nextSiblingElement())
        r << Arbol(h, ruta);
    return r;
}

// Records how the checker is started and what it finds on disk.
class TEjecutorPrueba : public TEjecutor {
public:
    bool iniciar = true;
    QWidget* vigilada = nullptr;
    int llamadas = 0;
    QString programa, carpeta;
    QStringList argumentos;
    bool oculto = true;
    bool vigiladaActiva = true;
    QByteArray documento;
    QFileDevice::Permissions permisos;

    Resultado EjecutarYEsperar(const QString& p, const QStringList& a, const QString& c, bool o,
                               const std::function<void()>& esperando) override
    {
        ++llamadas;
        programa = p;
        argumentos = a;
        carpeta = c;
        oculto = o;
        if (vigilada)
            vigiladaActiva = vigilada->isEnabled();
        QFile f(QDir(c).filePath(a.value(0)));
        if (f.open(QIODevice::ReadOnly))
            documento = f.readAll();
        permisos = f.permissions();
        if (esperando)
            esperando();
        Resultado r;
        r.iniciado = iniciar;
        r.codigoSalida = 0;
        return r;
    }
};

} // namespace

class tst_FConfcentral : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    TFakePrompter prompter_;
    TEjecutorPrueba ejecutor_;

    void Instalar(const QByteArray& xml) { TCrypto().CifrarAFichero(xml, dir_.filePath(QStringLiteral("conf.bd"))); }
    QStringList Restos() const
    {
        return QDir(dir_.path()).entryList({QStringLiteral("check.xml"), QStringLiteral("conf.xml")}, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        FijarCarpetaPrograma(dir_.path());
        FijarPrompter(&prompter_);
        FijarEjecutor(&ejecutor_);
    }
    void cleanupTestCase()
    {
        FijarCarpetaPrograma(QString());
        FijarPrompter(nullptr);
        FijarEjecutor(nullptr);
    }
    void init()
    {
        prompter_.Reiniciar();
        ejecutor_ = TEjecutorPrueba();
    }

    void Documento_data()
    {
        QTest::addColumn<QByteArray>("ajustes");
        QTest::addColumn<QStringList>("internet");
        QTest::addColumn<QString>("ssl");
        QTest::addColumn<QString>("procesar");
        const QStringList proxy{"CheckConfig/conf_internet/proxy=S", "CheckConfig/conf_internet/servidor=proxy.intern",
                                "CheckConfig/conf_internet/port=3128", "CheckConfig/conf_internet/usuario=",
                                "CheckConfig/conf_internet/password="};
        const QStringList directa{"CheckConfig/conf_internet/proxy=N"};
        QTest::newRow("proxy, no credentials, https") << Ajustes("si", "", "False", "/p") << proxy << "S" << "/p";
        QTest::newRow("direct") << Ajustes("no", "u", "True", "/p") << directa << "N" << "/p";
        QTest::newRow("SI is not si") << Ajustes("SI", "u", "false", "") << directa << "N" << "";
    }
    // The document the checker receives, element by element and in order;
    // the checker is started from the program folder with "check.xml", in a
    // normal window, with the file readable by its owner only.
    void Documento()
    {
        QFETCH(QByteArray, ajustes);
        QFETCH(QStringList, internet);
        QFETCH(QString, ssl);
        QFETCH(QString, procesar);
        Instalar(ajustes);
        ComprobarConfiguracion(nullptr);
        QVERIFY2(prompter_.mensajes.isEmpty(), qPrintable(prompter_.Textos().join('\n')));
        QCOMPARE(ejecutor_.llamadas, 1);
        QCOMPARE(QDir::cleanPath(ejecutor_.programa), QDir::cleanPath(dir_.filePath("CheckConfig.exe")));
        QCOMPARE(ejecutor_.argumentos, QStringList{"check.xml"});
        QCOMPARE(QDir::cleanPath(ejecutor_.carpeta), QDir::cleanPath(dir_.path()));
        QVERIFY(!ejecutor_.oculto);
        QCOMPARE(ejecutor_.permisos, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                         | QFileDevice::WriteUser);
        QVERIFY2(ejecutor_.documento.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), ejecutor_.documento.constData());
        if (ZOVAN_HAY_ORACULOS(QStringLiteral("xmllint"))) {
            bool bienFormado = false;
            Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")},
                              ejecutor_.documento, &bienFormado);
            QVERIFY2(bienFormado, "xmllint finds the document the checker receives not well formed");
        }

        QDomDocument d;
        QVERIFY(d.setContent(ejecutor_.documento));
        const QStringList esperado = QStringList{"CheckConfig/idioma=cat", "CheckConfig/Acrobat/check=S",
                                                 "CheckConfig/Acrobat/version=5.0", "CheckConfig/Java/check=S",
                                                 "CheckConfig/Java/version=1.4"}
            + internet
            + QStringList{"CheckConfig/urls/url/servidor=agencia.invalid",
                          "CheckConfig/urls/url/descripcion=Obtenir codi KALDE",
                          "CheckConfig/urls/url/port=8443",
                          "CheckConfig/urls/url/ssl=" + ssl,
                          "CheckConfig/urls/url/ruta=/o",
                          "CheckConfig/urls/url/metodo=GET",
                          "CheckConfig/urls/url/servidor=agencia.invalid",
                          QString::fromUtf8("CheckConfig/urls/url/descripcion=Presentar Sol·licitud"),
                          "CheckConfig/urls/url/port=8443",
                          "CheckConfig/urls/url/ssl=" + ssl,
                          "CheckConfig/urls/url/ruta=" + procesar,
                          "CheckConfig/urls/url/metodo=GET"};
        QCOMPARE(Arbol(d.documentElement()), esperado);
        QVERIFY(Restos().isEmpty());
    }

    // Failures: "Error:" and the text, no file left, the window enabled again.
    void Fallos()
    {
        QWidget ventana;
        ejecutor_.vigilada = &ventana;
        Instalar(Ajustes("si", "u", "False", "/p"));
        ejecutor_.iniciar = false;
        ComprobarConfiguracion(&ventana);
        QVERIFY(!ejecutor_.vigiladaActiva);
        QVERIFY(ventana.isEnabled());
        QCOMPARE(prompter_.mensajes.size(), 1);
        QCOMPARE(prompter_.mensajes[0].tipo, TPrompter::Error);
        QCOMPARE(prompter_.mensajes[0].texto, QStringLiteral("Error:Error ejecutando comando."));
        QVERIFY(Restos().isEmpty());

        prompter_.Reiniciar();
        ejecutor_.llamadas = 0;
        QFile::remove(dir_.filePath(QStringLiteral("conf.bd")));
        ComprobarConfiguracion(&ventana);
        QCOMPARE(ejecutor_.llamadas, 0);
        QCOMPARE(prompter_.mensajes.size(), 1);
        QVERIFY(prompter_.mensajes[0].texto.startsWith(QStringLiteral("Error:No s'ha pogut llegir el fitxer")));
        QVERIFY(Restos().isEmpty());
        QVERIFY(ventana.isEnabled());
    }

    // Without the fake runner: a missing checker is reported the same way.
    void SinComprobador()
    {
        FijarEjecutor(nullptr);
        Instalar(Ajustes("no", "", "True", "/p"));
        ComprobarConfiguracion(nullptr);
        FijarEjecutor(&ejecutor_);
        QCOMPARE(prompter_.Textos(), QStringList{"Error:Error ejecutando comando."});
        QVERIFY(Restos().isEmpty());
    }

    // The panel is never narrower than its title: a window manager draws
    // the title bold and larger than the window's text, beside the window's
    // icon and buttons. With ZOVAN_CAPTURAS set to a folder, the panel is
    // saved there as the screen shows it.
    void AnchoDelTitulo()
    {
        TFConfcentral panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QFont fuente = panel.font();
        fuente.setBold(true);
        fuente.setPointSizeF(fuente.pointSizeF() + 2);
        const QFontMetrics medidas(fuente);
        const int alto = medidas.height() + 10;
        const int titulo = medidas.horizontalAdvance(panel.windowTitle());
        QVERIFY2(panel.width() >= titulo + 3 * alto,
                 qPrintable(QStringLiteral("%1 < %2 + 3 x %3").arg(panel.width()).arg(titulo).arg(alto)));
        // Its buttons still fill it.
        QCOMPARE(panel.Bcomprovar->width(), panel.BCancelar->width());
        QVERIFY(panel.Bcomprovar->width() > panel.width() - 50);

        // On a desktop whose window manager draws the title bar, the shot
        // shows it.
        const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
        if (!capturas.isEmpty()) {
            QDir().mkpath(capturas);
            // A window manager, if there is one, frames it a moment later.
            (void)QTest::qWaitFor([&panel] { return panel.frameGeometry() != panel.geometry(); }, 2000);
            const QRect marco = panel.frameGeometry().adjusted(-8, -8, 8, 8);
            panel.screen()
                ->grabWindow(0, marco.x(), marco.y(), marco.width(), marco.height())
                .save(capturas + QStringLiteral("/33-7_panell_de_configuracio.png"));
        }
    }

    // The panel: three buttons shown, the Internet one hidden; the check
    // disables the panel while the checker runs; the print button runs the
    // print configuration; "Sortir" and Esc close it. The main window's
    // check action disables the main window.
    void Panel()
    {
        Instalar(Ajustes("no", "", "True", "/p"));
        TFConfcentral panel;
        int impresion = 0;
        panel.ConfigurarImpresion = [&impresion] { ++impresion; };
        panel.show();
        QCOMPARE(panel.windowTitle(), QString::fromUtf8("Panell de configuració"));
        QCOMPARE(panel.Bcomprovar->text(), QString::fromUtf8("Comprovar configuració"));
        QCOMPARE(panel.BConfImp->text(), QString::fromUtf8("Configurar Impressió"));
        QCOMPARE(panel.BCancelar->text(), QStringLiteral("Sortir"));
        QVERIFY(panel.Bcomprovar->isVisible());
        QVERIFY(!panel.BConfInt->isVisible());
        QCOMPARE(panel.JvGIFAnimator1->size(), QSize(200, 55));

        ejecutor_.vigilada = &panel;
        QTest::mouseClick(panel.Bcomprovar, Qt::LeftButton);
        QCOMPARE(ejecutor_.llamadas, 1);
        QVERIFY(!ejecutor_.vigiladaActiva);
        QVERIFY(panel.isEnabled());
        QTest::mouseClick(panel.BConfImp, Qt::LeftButton);
        QCOMPARE(impresion, 1);
        QTest::mouseClick(panel.BCancelar, Qt::LeftButton);
        QVERIFY(!panel.isVisible());
        panel.show();
        QTest::keyClick(&panel, Qt::Key_Escape);
        QVERIFY(!panel.isVisible());

        QWidget principal;
        ejecutor_.vigilada = &principal;
        CheckConfigExecute(&principal);
        QCOMPARE(ejecutor_.llamadas, 2);
        QVERIFY(!ejecutor_.vigiladaActiva);
        QVERIFY(principal.isEnabled());
        QVERIFY(prompter_.mensajes.isEmpty());
    }
};

QTEST_MAIN(tst_FConfcentral)
#include "tst_FConfcentral.moc"
