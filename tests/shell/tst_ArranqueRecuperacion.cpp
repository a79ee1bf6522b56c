// The built program's own start-up over an applications folder left by a
// kill: before any window opens, a companion folder that still carries its
// new data file gives it out, an old folder moved aside comes back where
// its place is empty, staging folders and the temporary file of a save cut
// short go, and the user's files that merely look like them stay.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
}

} // namespace

class TestArranqueRecuperacion : public QObject {
    Q_OBJECT
private slots:
    void restosDeUnaMuerte();
};

void TestArranqueRecuperacion::restosDeUnaMuerte()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFileInfo(app + "/zovan2019").isExecutable());
    QTemporaryDir dir;
    const QString carpeta = dir.filePath("prog");
    QVERIFY(QDir().mkpath(carpeta));
    const QStringList propias = {"zovan2019", QString::fromUtf8("Sol·licituds"), "PDF", ".zovan2019.lock"};
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (propias.contains(e.fileName()))
            continue;
        if (e.isDir())
            QVERIFY(QFile::link(e.absoluteFilePath(), carpeta + "/" + e.fileName()));
        else
            QVERIFY(QFile::copy(e.absoluteFilePath(), carpeta + "/" + e.fileName()));
    }
    QVERIFY(QFile::copy(app + "/zovan2019", carpeta + "/zovan2019"));
    QVERIFY(QDir().mkpath(carpeta + "/PDF"));
    const QString sol = carpeta + QString::fromUtf8("/Sol·licituds/");
    // Imported over "Nou": killed with the new folder in place and its data
    // file still inside.
    Escribir(sol + "Nou.dlv", "dades velles");
    Escribir(sol + "Nou/nou.pdf", "informe nou");
    Escribir(sol + "Nou/.zovan-fitxer-nou", "dades noves");
    Escribir(sol + ".zovan-copia-Nou-aB3dE9/vell.pdf", "informe vell");
    // Replaced without an exchange: killed with the old folder aside and
    // the new one still staged.
    Escribir(sol + "Vell.dlv", "dades de Vell");
    Escribir(sol + ".zovan-apart-Vell-Zz0yY1/vell.pdf", "informe de Vell");
    Escribir(sol + ".zovan-copia-Vell-Qq1wW2/nou.pdf", "copia a mitges");
    // A save killed at its last step, and the user's look-alikes.
    Escribir(sol + "Nou.dlv.UXYypC", "temporal");
    Escribir(sol + "Nou.dlv.abc12", "de l'usuari");
    Escribir(sol + "Nou.DLV.abcdef", "de l'usuari");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(carpeta + "/zovan2019", {});
    QVERIFY(p.waitForStarted(30000));
    auto entradas = [&] {
        QStringList l = QDir(sol).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    };
    // The clean-up runs before any window opens.
    QTRY_COMPARE_WITH_TIMEOUT(entradas(),
                              QStringList({"Nou", "Nou.DLV.abcdef", "Nou.dlv", "Nou.dlv.abc12", "Vell", "Vell.dlv"}), 60000);
    p.kill();
    p.waitForFinished(30000);
    QCOMPARE(Leer(sol + "Nou.dlv"), QByteArray("dades noves"));
    QCOMPARE(QDir(sol + "Nou").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"nou.pdf"}));
    QCOMPARE(Leer(sol + "Vell/vell.pdf"), QByteArray("informe de Vell"));
    QCOMPARE(Leer(sol + "Vell.dlv"), QByteArray("dades de Vell"));
    QCOMPARE(Leer(sol + "Nou.dlv.abc12"), QByteArray("de l'usuari"));
}

QTEST_GUILESS_MAIN(TestArranqueRecuperacion)
#include "tst_ArranqueRecuperacion.moc"
