// The program's locale is Catalan as start-up sets it, whatever language the
// desktop speaks and however it says so (LANG, LC_TIME, LC_ALL): the dates
// of Qt's file dialogs (the manager's "Importar"), Qt's default locale,
// while the environment and the C library keep the user's locale and the
// questionnaire's own number and date texts do not change.
//
// Qt reads the system locale from the environment once per process, so each
// desktop is a run of this same program in that environment (a child run,
// marked by ZOVAN_LOCALE_ESCRITORIO), which starts as the program does and
// checks the rest.

#include "ULocaleCatalan.h"
#include "UPanel.h"
#include "UUtilidades.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <clocale>

namespace {

const char* const kMarca = "ZOVAN_LOCALE_ESCRITORIO";
const char* const kVariables[] = {"LANG",        "LANGUAGE",   "LC_ALL",         "LC_CTYPE",  "LC_NUMERIC", "LC_TIME",
                                  "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE"};

// The questionnaire's texts, the environment and the C library's locale
// before start-up set anything.
QStringList textosAntes;
QStringList entornoAntes;
QByteArray localeCAntes;

QStringList TextosCuestionario()
{
    return {NumeroATexto(1234567.5), RealATexto(-9876.125), RealATextoGeneral(0.5),
            FechaATexto(QDate(2019, 12, 13)), QString::number(TextoANumero(QStringLiteral("1.234,56")), 'f', 2)};
}

QStringList Entorno()
{
    QStringList r;
    for (const char* v : kVariables)
        r << QString::fromLatin1(v) + (qEnvironmentVariableIsSet(v) ? "=" + qEnvironmentVariable(v) : QStringLiteral(" unset"));
    return r;
}

} // namespace

// Run in each desktop's environment.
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
        QCOMPARE(Entorno(), entornoAntes);
        const QByteArray ahora = std::setlocale(LC_ALL, nullptr);
        QCOMPARE(ahora, localeCAntes);
        const QByteArray tiempo = std::setlocale(LC_TIME, nullptr);
        QVERIFY2(!tiempo.startsWith("ca"), tiempo.constData());
    }

    void cuestionarioSinCambios()
    {
        QCOMPARE(TextosCuestionario(), textosAntes);
    }

    // The modification date of a file in the manager's real open dialog. With
    // ZOVAN_CAPTURAS set to a folder, the dialog is saved there.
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
            const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
            if (!capturas.isEmpty()) {
                QDir().mkpath(capturas);
                d->grab().save(capturas + "/33-8_dates_" + qEnvironmentVariable(kMarca) + ".png");
            }
            d->reject();
        });
        TDialogosPanelQt().ElegirFicheros(nullptr, dir.path());
        QCOMPARE(fecha, QLocale(QLocale::Catalan, QLocale::Spain).toString(modificado, QLocale::ShortFormat));
        QVERIFY(fecha != QLocale(QLocale::English, QLocale::UnitedStates).toString(modificado, QLocale::ShortFormat));
    }
};

// Runs the checks above in the environment of each desktop.
class TestEscritorios : public QObject {
    Q_OBJECT
private slots:
    void escritorios_data()
    {
        QTest::addColumn<QStringList>("entorno");
        QTest::newRow("LANG en anglès") << QStringList{"LANG=en_US.UTF-8"};
        QTest::newRow("LC_TIME en anglès") << QStringList{"LANG=ca_ES.UTF-8", "LC_TIME=en_US.UTF-8"};
        QTest::newRow("LC_ALL en anglès") << QStringList{"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8"};
        QTest::newRow("LC_ALL i LC_TIME") << QStringList{"LC_ALL=en_GB.UTF-8", "LC_TIME=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"};
        QTest::newRow("LC_ALL C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"};
        QTest::newRow("LANGUAGE i LANG") << QStringList{"LANGUAGE=en_GB:en", "LANG=en_GB.UTF-8"};
        QTest::newRow("res") << QStringList{};
    }

    void escritorios()
    {
        QFETCH(QStringList, entorno);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* v : kVariables)
            e.remove(QString::fromLatin1(v));
        for (const QString& d : entorno)
            e.insert(d.section('=', 0, 0), d.section('=', 1));
        // The row, as the name of a file.
        e.insert(QString::fromLatin1(kMarca),
                 QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_"));
        QProcess p;
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
    }
};

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet(kMarca)) {
        QCoreApplication app(argc, argv);
        TestEscritorios t;
        return QTest::qExec(&t, argc, argv);
    }
    textosAntes = TextosCuestionario();
    entornoAntes = Entorno();
    // What the C library makes of the user's environment (a locale it does
    // not have leaves it at "C").
    const char* deUsuario = std::setlocale(LC_ALL, "");
    localeCAntes = deUsuario ? deUsuario : "C";
    std::setlocale(LC_ALL, "C");
    // As the program starts.
    FechasSistemaEnCatalan();
    QApplication app(argc, argv);
    FijarLocaleCatalan();
    TestLocaleCatalan t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_LocaleCatalan.moc"
