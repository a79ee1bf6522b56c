// The program's locale is Catalan as start-up sets it, on a desktop whose
// own language is English: the dates of Qt's file dialogs (the manager's
// "Importar"), Qt's default locale, while the environment and the C
// library keep the user's locale and the questionnaire's own number and
// date texts do not change.

#include "ULocaleCatalan.h"
#include "UPanel.h"
#include "UUtilidades.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <clocale>

namespace {
// The questionnaire's texts before start-up set anything.
QStringList textosAntes;

QStringList TextosCuestionario()
{
    return {NumeroATexto(1234567.5), RealATexto(-9876.125), RealATextoGeneral(0.5),
            FechaATexto(QDate(2019, 12, 13)), QString::number(TextoANumero(QStringLiteral("1.234,56")), 'f', 2)};
}
} // namespace

class TestLocaleCatalan : public QObject {
    Q_OBJECT
private slots:
    void localePorDefecto()
    {
        QCOMPARE(QLocale().language(), QLocale::Catalan);
        QCOMPARE(QLocale().toString(QDate(2019, 12, 13), QStringLiteral("d MMMM")), QStringLiteral("13 de desembre"));
    }

    // The user's environment and the C library's locale are given back.
    void entornoDelUsuario()
    {
        QVERIFY(!qEnvironmentVariableIsSet("LC_TIME"));
        QCOMPARE(qgetenv("LANG"), QByteArray("en_US.UTF-8"));
        const QByteArray tiempo = std::setlocale(LC_TIME, nullptr);
        QVERIFY2(!tiempo.startsWith("ca"), tiempo.constData());
    }

    void cuestionarioSinCambios()
    {
        QCOMPARE(TextosCuestionario(), textosAntes);
    }

    // The modification date of a file in the manager's real open dialog.
    void fechasDelDialogo()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Acme.dlv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QDateTime modificado(QDate(2019, 12, 13), QTime(10, 30));
        QVERIFY(f.setFileTime(modificado, QFileDevice::FileModificationTime));
        f.close();
        QString fecha;
        QTimer::singleShot(0, qApp, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            auto* modelo = d->findChild<QFileSystemModel*>();
            if (modelo) {
                const QModelIndex carpeta = modelo->index(dir.path());
                QTRY_VERIFY_WITH_TIMEOUT(modelo->rowCount(carpeta) > 0, 30000);
                const QModelIndex fichero = modelo->index(f.fileName());
                fecha = modelo->data(fichero.siblingAtColumn(3)).toString();
            }
            d->reject();
        });
        TDialogosPanelQt().ElegirFicheros(nullptr, dir.path());
        QCOMPARE(fecha, QLocale(QLocale::Catalan, QLocale::Spain).toString(modificado, QLocale::ShortFormat));
        QVERIFY(fecha != QLocale(QLocale::English, QLocale::UnitedStates).toString(modificado, QLocale::ShortFormat));
    }
};

int main(int argc, char* argv[])
{
    // A desktop in English.
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qputenv("LANG", "en_US.UTF-8");
    textosAntes = TextosCuestionario();
    // As the program starts.
    FechasSistemaEnCatalan();
    QApplication app(argc, argv);
    FijarLocaleCatalan();
    TestLocaleCatalan t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_LocaleCatalan.moc"
