// The main window's print configuration: "Action3" shows the Java dialog in
// the window's language, the PDF reader warning's update button runs that
// action, and the start-up probe reads the registry and stores what it
// finds.

#include "FakePrompter.h"
#include "UConfigImpresion.h"
#include "UConfiguracion.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFJava.h"
#include "UFPrincipal.h"
#include "URegistro.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Runs `f` on the modal window of class W once it is shown; closes it
// after a while if the script leaves it open.
template <class W, class F>
void AlMostrarse(F f)
{
    QTimer::singleShot(0, qApp, [f] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            qWarning("no modal window");
            return;
        }
        f(w);
        QTimer::singleShot(2000, w, [w] { w->done(-1); });
    });
}

} // namespace

class TestConfigImpresion : public QObject {
    Q_OBJECT

    QScopedPointer<QTemporaryDir> dir_;
    TFakePrompter prompter_;

    void Registro(const QString& texto)
    {
        QFile f(dir_->filePath("registre.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

private slots:
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
        FijarCarpetaPrograma(dir_->path());
        FijarFicheroRegistro(QString());
        FijarPrompter(&prompter_);
        prompter_.Reiniciar();
    }
    void cleanup()
    {
        FijarConfigurarImpresion(nullptr);
        FijarPrompter(nullptr);
    }

    void accion_data()
    {
        QTest::addColumn<bool>("catalan");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("aceptar");
        QTest::newRow("ca") << true << "Configuració" << "&Acceptar";
        QTest::newRow("es") << false << "Configuración" << "&Aceptar";
    }
    void accion()
    {
        QFETCH(bool, catalan);
        QFETCH(QString, titulo);
        QFETCH(QString, aceptar);
        TFPrincipal w;
        InstalarJava(w);
        w.IdiomaCatalan = catalan;
        QString visto, boton;
        bool sinPropietario = false;
        AlMostrarse<TFJava>([&](TFJava* f) {
            visto = f->windowTitle();
            boton = f->BitBtn1->text();
            sinPropietario = !f->parentWidget();
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
        w.Accion("Action3")->trigger();
        QCOMPARE(visto, titulo);
        QCOMPARE(boton, aceptar);
        QVERIFY(sinPropietario);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // With no reader, "&Actualitzar Acrobat" shows the main window's print
    // configuration and the warning then closes with the result 3.
    void actualizarLector()
    {
        TFPrincipal w;
        InstalarJava(w);
        int configuraciones = 0;
        QObject::connect(w.Accion("Action3"), &QAction::triggered, &w, [&] { ++configuraciones; });
        QString dialogo;
        AlMostrarse<TFAcrobat>([&](TFAcrobat* a) {
            AlMostrarse<TFJava>([&](TFJava* f) {
                dialogo = f->windowTitle();
                QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            });
            QTest::mouseClick(a->BitBtn2, Qt::LeftButton);
        });
        QString lector, version;
        QCOMPARE(ComprobarAcrobat(lector, version), 3);
        QVERIFY(lector.isEmpty());
        QCOMPARE(configuraciones, 1);
        QCOMPARE(dialogo, QString("Configuració"));
    }

    // The probe at creation: nothing installed gives the message once; an
    // installed launcher is stored in the settings.
    void sonda()
    {
        TEnganchesPrincipal e;
        EnganchesJava(e);
        {
            TFPrincipal w(e);
            QCOMPARE(prompter_.Textos(), QStringList{MensajeSinJava(true)});
        }
        prompter_.Reiniciar();
        TCrypto().CifrarAFichero("<ini><java><valor/></java></ini>", dir_->filePath("conf.bd"));
        Registro("[\\SOFTWARE\\JavaSoft\\Java Runtime Environment\\1.8]\nJavaHome = {PROGRAMA}/runtime\n");
        QVERIFY(QDir().mkpath(dir_->filePath("runtime/bin")));
        QFile java(dir_->filePath("runtime/bin/java"));
        QVERIFY(java.open(QIODevice::WriteOnly));
        java.close();
        TFPrincipal w(e);
        QVERIFY(prompter_.mensajes.isEmpty());
        TConfiguracion c(dir_->filePath("conf.bd"));
        QCOMPARE(c.ini().java().valor(), dir_->filePath("runtime/bin/java"));
    }
};

QTEST_MAIN(TestConfigImpresion)
#include "tst_ConfigImpresion.moc"
