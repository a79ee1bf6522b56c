// The program's real message boxes: captions, buttons and answers, and the
// text always shown as it is, never read as markup (a file or application
// name may hold "<" and "&").

#include "UPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestPrompter : public QObject {
    Q_OBJECT
private slots:
    void textoPlano_data();
    void textoPlano();
    void botonPorDefecto_data();
    void botonPorDefecto();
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

QTEST_MAIN(TestPrompter)
#include "tst_Prompter.moc"
