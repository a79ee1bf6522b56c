// The whole road, offscreen, with the real manager and dialogs: the program
// starts and the manager opens by itself, "Nova" creates an application, it
// opens in the questionnaire, a field is typed and saved; after a restart
// the value is there.

#include "FakePrompter.h"
#include "UAlmacenSolicitudes.h"
#include "UArranque.h"
#include "UControlesEx.h"
#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UNsolicitud.h"
#include "UPanel.h"
#include "UQTRVCoop.h"
#include "UVentanaSolicitud.h"
#include "UXMLSolicitud.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

TFQTRVCoop* Ventana(TFPrincipal* p, const QString& nombre)
{
    for (QMdiSubWindow* s : p->AreaMdi()->subWindowList())
        if (auto* v = qobject_cast<TFQTRVCoop*>(s->widget()); v && v->NombreSolicitud() == nombre)
            return v;
    return nullptr;
}

// Steps run one after the other from a timer, so that they also run inside
// the modal windows' event loops. A step returns true when it is done.
class TGuion {
public:
    QList<std::function<bool()>> pasos;
    TGuion()
    {
        QObject::connect(&t_, &QTimer::timeout, [this] {
            if (i_ < pasos.size() && pasos[i_]())
                ++i_;
        });
    }
    void Empezar() { t_.start(10); }
    bool Terminado() const { return i_ >= pasos.size(); }
    int Paso() const { return i_; }

private:
    QTimer t_;
    int i_ = 0;
};

template <class T>
T* Modal() { return qobject_cast<T*>(QApplication::activeModalWidget()); }

// Runs an action later, outside the timer step (it may open a modal window).
void Despues(QAction* a)
{
    QTimer::singleShot(0, a, [a] { a->trigger(); });
}

} // namespace

class TestRecorridoSolicitud : public QObject {
    Q_OBJECT
private slots:
    void recorrido();
};

void TestRecorridoSolicitud::recorrido()
{
    QTemporaryDir dir;
    FijarCarpetaPrograma(dir.filePath("prog"));
    QDir().mkpath(RutaSolicitudes());
    TFakePrompter prompter;
    FijarPrompter(&prompter);
    FijarDialogosPanel(nullptr);
    const QString nombre = QString::fromUtf8("Taller Prova ñ");

    // First run.
    {
        TFPrincipal principal;
        InstalarGestorSolicitudes(principal);
        TGuion g;
        g.pasos << [] {
            TUPanel* p = Modal<TUPanel>();
            if (!p)
                return false;
            Despues(p->Nova);
            return true;
        } << [&] {
            TNsolicitud* d = Modal<TNsolicitud>();
            if (!d)
                return false;
            // Typed as keys; the last one is not an ASCII key.
            QTest::keyClicks(d->Edit1, nombre.chopped(1));
            QTest::sendKeyEvent(QTest::Click, d->Edit1, Qt::Key_unknown, nombre.right(1), Qt::NoModifier);
            d->Accepta->trigger();
            return true;
        } << [&] {
            TUPanel* p = Modal<TUPanel>();
            if (!p || p->Filas().size() != 1)
                return false;
            p->Seleccionar(nombre);
            p->Obrir->trigger();
            return true;
        } << [&] {
            TFQTRVCoop* v = Ventana(&principal, nombre);
            if (QApplication::activeModalWidget() || !v)
                return false;
            auto* campo = v->findChild<TPBEditEx*>("solemp");
            campo->setFocus();
            // The company name is forced to upper case as it is typed.
            QTest::keyClicks(campo, "Taller Nou SL");
            v->GuardarSolicitud();
            return true;
        };
        g.Empezar();
        principal.show();
        principal.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(g.Terminado(), 120000);
        prompter.Reiniciar();
        QVERIFY(principal.close());
        QCOMPARE(prompter.Textos(), QStringList({"Desitja sortir?"}));
    }
    QCOMPARE(TFicheroSolicitud::Leer(RutaSolicitudes() + nombre + ".dlv").Getsolicitud().datos().campos().ValorDe("solemp"),
             QString("TALLER NOU SL"));

    // Restart: the manager lists it, it opens with the value; then the main
    // window's "Nova" creates another and shows the manager with both.
    {
        TFPrincipal principal;
        InstalarGestorSolicitudes(principal);
        QString leido;
        TGuion g;
        g.pasos << [&] {
            TUPanel* p = Modal<TUPanel>();
            if (!p || p->Filas().size() != 1)
                return false;
            p->Seleccionar(nombre);
            p->Obrir->trigger();
            return true;
        } << [&] {
            TFQTRVCoop* v = Ventana(&principal, nombre);
            if (QApplication::activeModalWidget() || !v)
                return false;
            leido = v->findChild<TPBEditEx*>("solemp")->text();
            Despues(principal.Accion("Nueva"));
            return true;
        } << [&] {
            TNsolicitud* d = Modal<TNsolicitud>();
            if (!d)
                return false;
            QTest::keyClicks(d->Edit1, "Segona");
            QTest::keyClick(d->Edit1, Qt::Key_Return);
            return true;
        } << [&] {
            TUPanel* p = Modal<TUPanel>();
            if (!p || p->Filas().size() != 2)
                return false;
            p->Salir->trigger();
            return true;
        };
        g.Empezar();
        principal.show();
        principal.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(g.Terminado(), 120000);
        QCOMPARE(leido, QString("TALLER NOU SL"));
        QVERIFY(QFileInfo(RutaSolicitudes() + "Segona").isDir());
        QVERIFY(principal.close());
    }
    FijarDocumentosPanel({});
    FijarPrompter(nullptr);
    FijarCarpetaPrograma(QString());
}

QTEST_MAIN(TestRecorridoSolicitud)
#include "tst_RecorridoSolicitud.moc"
