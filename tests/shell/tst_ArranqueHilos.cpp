// The built program's start-up changes the environment and the C library's
// locale only while it has one thread: glibc's setenv, unsetenv and
// setlocale free what another thread may be reading (the environment array
// moves as it grows), so a change beside a thread that reads the
// environment (the font and cipher libraries read it hundreds of times as
// they load) ends the program, under load, before its window shows.
//
// The program runs as installed, in a program folder of its own, with a
// library preloaded (cambiosentorno.c) that writes down every setenv,
// unsetenv, putenv, clearenv and setlocale that changes something, with
// the number of threads the process had at that moment. It runs until its
// applications manager shows (its own start-up measurement, which then
// ends it), on the offscreen platform and on X11 (whose connection has a
// thread of its own), with LC_ALL set and without it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder of its own at `carpeta` (the program finds its folder
// from its own path, and one copy runs per folder): a copy of the
// executable and of the shipped files, links to the shipped folders.
bool PrepararPrograma(const QString& carpeta)
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    const QString sol = QString::fromUtf8("Sol·licituds");
    if (!QFileInfo(app + "/zovan2019").isExecutable() || !QDir().mkpath(carpeta))
        return false;
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString n = e.fileName();
        if (n == QLatin1String("zovan2019") || n == QLatin1String(".zovan2019.lock") || n == sol || n == QLatin1String("PDF"))
            continue;
        if (e.isDir() ? !QFile::link(e.absoluteFilePath(), carpeta + "/" + n)
                      : !QFile::copy(e.absoluteFilePath(), carpeta + "/" + n))
            return false;
    }
    return QDir().mkpath(carpeta + "/" + sol) && QDir().mkpath(carpeta + "/PDF")
        && QFile::copy(app + "/zovan2019", carpeta + "/zovan2019");
}

} // namespace

class TestArranqueHilos : public QObject {
    Q_OBJECT
private slots:
    void cambiosConUnHilo_data();
    void cambiosConUnHilo();
};

void TestArranqueHilos::cambiosConUnHilo_data()
{
    QTest::addColumn<QString>("plataforma");
    QTest::addColumn<QStringList>("entorno");
    for (const char* plataforma : {"offscreen", "xcb"}) {
        QTest::addRow("%s, LC_ALL", plataforma) << plataforma << QStringList{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
        QTest::addRow("%s, LC_ALL i LC_TIME", plataforma)
            << plataforma << QStringList{"LC_ALL=C.UTF-8", "LC_TIME=C.UTF-8", "LC_NUMERIC=C.UTF-8"};
        QTest::addRow("%s, sense LC_ALL", plataforma) << plataforma << QStringList{"LANG=C.UTF-8"};
        QTest::addRow("%s, res", plataforma) << plataforma << QStringList{};
    }
}

void TestArranqueHilos::cambiosConUnHilo()
{
    QFETCH(QString, plataforma);
    QFETCH(QStringList, entorno);
    if (plataforma == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server");
    QTemporaryDir dir;
    const QString prog = dir.filePath("prog");
    QVERIFY(PrepararPrograma(prog));
    const QString traza = dir.filePath("traza");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_MONETARY",
                          "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE"})
        env.remove(QString::fromLatin1(v));
    for (const QString& d : entorno)
        env.insert(d.section('=', 0, 0), d.section('=', 1));
    env.insert("QT_QPA_PLATFORM", plataforma);
    env.insert("ZOVAN_BENCH_ARRANQUE", "1");
    env.insert("ZOVAN_TRAZA_ENTORNO", traza);
    const QString precarga = env.value("LD_PRELOAD");
    env.insert("LD_PRELOAD", precarga.isEmpty() ? QStringLiteral(ZOVAN_CAMBIOS_ENTORNO)
                                                : QStringLiteral(ZOVAN_CAMBIOS_ENTORNO) + ':' + precarga);
    QVERIFY(QDir().mkpath(dir.filePath("runtime")));
    QVERIFY(QFile::setPermissions(dir.filePath("runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(prog + "/zovan2019", {});
    const auto acabar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    });
    QVERIFY(p.waitForStarted(30000));
    const QByteArray pid = QByteArray::number(p.processId()) + ' ';
    // Up to its applications manager: it prints the moment and ends.
    QVERIFY2(p.waitForFinished(180000), "the program's start-up never ended");
    const QByteArray salida = p.readAllStandardOutput().trimmed();
    const QByteArray errores = p.readAllStandardError();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             qPrintable(QStringLiteral("ended by %1 %2: %3")
                            .arg(p.exitStatus() == QProcess::CrashExit ? "signal" : "code")
                            .arg(p.exitCode())
                            .arg(QString::fromLocal8Bit(errores))));
    bool numero = false;
    salida.toLongLong(&numero);
    QVERIFY2(numero, salida.constData());

    QFile f(traza);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().split('\n');
    QStringList delPrograma, conHilos;
    for (const QByteArray& l : lineas) {
        if (l.isEmpty())
            continue;
        if (l.startsWith(pid))
            delPrograma << QString::fromUtf8(l);
        if (!l.endsWith(" hilos=1"))
            conHilos << QString::fromUtf8(l);
    }
    // The library saw the program's own changes: its dates in Catalan and
    // the application object's locale.
    QVERIFY2(delPrograma.filter(" setenv ").size() > 0, qPrintable(delPrograma.join('\n')));
    QVERIFY2(delPrograma.filter(" setlocale ").size() > 0, qPrintable(delPrograma.join('\n')));
    QVERIFY2(conHilos.isEmpty(), qPrintable("changed beside another thread:\n" + conHilos.join('\n')));
}

QTEST_GUILESS_MAIN(TestArranqueHilos)
#include "tst_ArranqueHilos.moc"
