// The program's real message boxes: captions, buttons and answers, and the
// text always shown as it is, never read as markup (a file or application
// name may hold "<" and "&"). A box left by Escape or closed answers No only
// where No loses nothing; where No throws the user's work away it goes back.

#include "UPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class TestPrompter : public QObject {
    Q_OBJECT
private slots:
    void textoPlano_data();
    void textoPlano();
    void botonPorDefecto_data();
    void botonPorDefecto();
    void escapeYCierre_data();
    void escapeYCierre();
};

void TestPrompter::textoPlano_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("botones");
    QTest::addColumn<QString>("pulsar");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("negreta") << int(TPrompter::Informacion) << int(TPrompter::Aceptar) << "Accepta"
                             << "No s'ha pogut obrir <b>Proj</b>." << int(TPrompter::Aceptar);
    QTest::newRow("entitat") << int(TPrompter::Error) << int(TPrompter::Aceptar) << "Accepta"
                             << "El fitxer a&amp;b.dlv" << int(TPrompter::Aceptar);
    QTest::newRow("imatge en una pregunta") << int(TPrompter::Confirmacion) << int(TPrompter::Si | TPrompter::No)
                                            << "&No" << "Desitja guardar les dades de <img src=\"x\">Proj?"
                                            << int(TPrompter::No);
    QTest::newRow("taula") << int(TPrompter::Aviso) << int(TPrompter::Si | TPrompter::No | TPrompter::Cancelar)
                           << QString::fromUtf8("&Sí") << "<table><tr><td>x</td></tr></table>" << int(TPrompter::Si);
}

// The box shows the caption of its kind and the text exactly as given, as
// plain text; the button pressed is the answer.
void TestPrompter::textoPlano()
{
    QFETCH(int, tipo);
    QFETCH(int, botones);
    QFETCH(QString, pulsar);
    QFETCH(QString, texto);
    QFETCH(int, respuesta);

    QString titulo, mostrado;
    Qt::TextFormat formato = Qt::AutoText;
    QStringList etiquetas;
    bool visto = false;
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || visto)
            return;
        visto = true;
        titulo = caja->windowTitle();
        formato = caja->textFormat();
        if (auto* l = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            mostrado = l->text();
            if (l->textFormat() != Qt::PlainText)
                formato = l->textFormat();
        }
        for (QAbstractButton* b : caja->buttons())
            etiquetas << b->text();
        for (QAbstractButton* b : caja->buttons())
            if (b->text() == pulsar) {
                b->click();
                return;
            }
        caja->reject();
    });
    t.start(20);

    TPrompterQt prompter;
    const TPrompter::Boton r = prompter.Mensaje(TPrompter::Tipo(tipo), texto, TPrompter::Botones(botones));
    t.stop();
    QVERIFY(visto);
    QCOMPARE(titulo, TPrompter::Titulo(TPrompter::Tipo(tipo)));
    QCOMPARE(mostrado, texto);
    QCOMPARE(formato, Qt::PlainText);
    QVERIFY2(etiquetas.contains(pulsar), qPrintable(etiquetas.join('|')));
    QCOMPARE(int(r), respuesta);
}

void TestPrompter::botonPorDefecto_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<int>("defecto");
    QTest::addColumn<QString>("boton");
    QTest::newRow("no") << int(TPrompter::Si | TPrompter::No) << int(TPrompter::No) << "&No";
    QTest::newRow("si") << int(TPrompter::Si | TPrompter::No) << int(TPrompter::Si) << QString::fromUtf8("&Sí");
    QTest::newRow("cancel·la") << int(TPrompter::Si | TPrompter::No | TPrompter::Cancelar) << int(TPrompter::Cancelar)
                               << QString::fromUtf8("Cancel·la");
}

// The button asked for is the box's default: Enter presses it.
void TestPrompter::botonPorDefecto()
{
    QFETCH(int, botones);
    QFETCH(int, defecto);
    QFETCH(QString, boton);

    QString mostrado;
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible())
            return;
        t.stop();
        mostrado = caja->defaultButton() ? caja->defaultButton()->text() : QString();
        QTest::keyClick(caja, Qt::Key_Return);
    });
    t.start(20);
    TPrompterQt prompter;
    const TPrompter::Boton r = prompter.Mensaje(TPrompter::Confirmacion, "Vol substituir-lo?", TPrompter::Botones(botones),
                                                TPrompter::Boton(defecto));
    t.stop();
    QCOMPARE(mostrado, boton);
    QCOMPARE(int(r), defecto);
}

void TestPrompter::escapeYCierre_data()
{
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QString>("gesto");
    QTest::addColumn<int>("respuesta");
    // "guardar": the save question before a window closes (No loses the
    // changes); "sortir": Sí / No where No keeps everything; "cancel·la": a
    // box that offers Cancel·la.
    const struct {
        const char* pregunta;
        TPrompter::Boton respuesta;
    } preguntas[] = {
        {"guardar", TPrompter::Cancelar},
        {"sortir", TPrompter::No},
        {"cancel·la", TPrompter::Cancelar},
    };
    for (const auto& p : preguntas)
        for (const char* gesto : {"Escape", "boto de tancar", "Alt+F4"})
            QTest::addRow("%s, %s", p.pregunta, gesto) << QString::fromUtf8(p.pregunta) << gesto << int(p.respuesta);
}

// Escape, the box's close button and the window system's close (Alt+F4)
// press none of the box's buttons: the save question answers Cancelar (go
// back) and still shows only Sí and No; a question whose No loses nothing
// answers No.
void TestPrompter::escapeYCierre()
{
    QFETCH(QString, pregunta);
    QFETCH(QString, gesto);
    QFETCH(int, respuesta);

    QStringList etiquetas;
    bool hecho = false;
    QTimer t;
    connect(&t, &QTimer::timeout, this, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || hecho)
            return;
        hecho = true;
        for (QAbstractButton* b : caja->buttons())
            if (b->isVisible())
                etiquetas << b->text();
        if (gesto == "Escape") {
            QTest::keyClick(caja, Qt::Key_Escape);
        } else if (gesto == "boto de tancar") {
            // The box's own close: the widget is asked to close.
            caja->close();
        } else {
            // Alt+F4 is the window manager's: on a desktop it asks the
            // window, through the window system, to close; so does this.
            caja->windowHandle()->close();
        }
        // A box that stays up is answered Sí, so that the row ends and
        // shows the wrong answer.
        QTimer::singleShot(0, caja, [caja] {
            if (caja->isVisible())
                caja->buttons().constFirst()->click();
        });
    });
    t.start(20);

    TPrompterQt prompter;
    TPrompter::Boton r = TPrompter::Ninguno;
    if (pregunta == "guardar")
        r = prompter.PreguntarSiNoOVolver("Desitja guardar les dades de Proj?");
    else if (pregunta == "sortir")
        r = prompter.Mensaje(TPrompter::Confirmacion, "Desitja sortir?", TPrompter::Botones(TPrompter::Si) | TPrompter::No);
    else
        r = prompter.Mensaje(TPrompter::Confirmacion, "Vol continuar?",
                             TPrompter::Botones(TPrompter::Si) | TPrompter::No | TPrompter::Cancelar);
    t.stop();
    QVERIFY(hecho);
    QStringList botones{QString::fromUtf8("&Sí"), "&No"};
    if (pregunta == QString::fromUtf8("cancel·la"))
        botones << QString::fromUtf8("Cancel·la");
    etiquetas.sort();
    botones.sort();
    QCOMPARE(etiquetas, botones);
    QCOMPARE(int(r), respuesta);
}

QTEST_MAIN(TestPrompter)
#include "tst_Prompter.moc"
