// The built program under a file-size limit the system sets on it (ulimit
// -f): a write past the limit fails like any other failed write, and the
// program lives on. Without the signal ignored by the program itself the
// system ends it at the first such write, every window's unsaved edits
// with it, and the write's temporary file stays behind.
//
// The program runs as installed, in a program folder of its own, started
// with the limit (set in the started process before it runs), and driven
// by the kill harness's driver (tests/kill/killdriver.cpp, a Qt plugin
// loaded into it) through the roads that write: its start-up (the lock,
// with no room at all: told, and nothing runs), the save of the settings
// (the Java runtime the start-up stores in them), the save of an
// application and the draft annex. Each road tells the
// system's reason in its box, the file it was to replace is kept byte for
// byte, no temporary file is left, and the program goes on to the end of
// its exit: the application whose save failed still holds its edit (the
// exit asks whether to save it).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

const QString kSol = QString::fromUtf8("Sol·licituds");
const QString kMotivo = QString::fromUtf8("el fitxer supera la mida màxima que el sistema permet");

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// The program's temporary files and folders anywhere under `carpeta`, links
// not followed.
QStringList Temporales(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString e = it.next();
        if (QFileInfo(e).fileName().startsWith(QLatin1String(".zovan-")))
            r << QDir(carpeta).relativeFilePath(e);
    }
    return r;
}

} // namespace

class TestLimiteMida : public QObject {
    Q_OBJECT
private slots:
    void init();
    void arranqueSinEspacio();
    void caminos_data();
    void caminos();

private:
    // Runs the program with the driver doing `op` under a file-size limit
    // of `limite` bytes; false when it did not end in time.
    bool Ejecutar(QProcess& p, const QString& op, const QString& valor, const QString& valor2, const QString& no,
                  rlim_t limite);

    std::unique_ptr<QTemporaryDir> dir_;
    QString prog_;
};

// A program folder of its own: the program and its shipped files, its own
// folders for what it writes (applications, PDF, the tools' work folder),
// a filled application written by the harness's fixture, and no PDF reader
// to open (the registry names one that does nothing).
void TestLimiteMida::init()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFileInfo(app + "/zovan2019").isExecutable());
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prog_ = dir_->filePath("prog");
    QVERIFY(QDir().mkpath(prog_));
    const QStringList propias = {"zovan2019", kSol, "PDF", "java", "registre.ini", ".zovan2019.lock"};
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (propias.contains(e.fileName()))
            continue;
        if (e.isDir())
            QVERIFY(QFile::link(e.absoluteFilePath(), prog_ + "/" + e.fileName()));
        else
            QVERIFY(QFile::copy(e.absoluteFilePath(), prog_ + "/" + e.fileName()));
    }
    QVERIFY(QFile::copy(app + "/zovan2019", prog_ + "/zovan2019"));
    for (const char* c : {"PDF", "java/temporals", "tmp"})
        QVERIFY(QDir().mkpath(prog_ + "/" + c));
    QVERIFY(QDir().mkpath(prog_ + "/" + kSol));
    for (const QFileInfo& e : QDir(app + "/java").entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(e.absoluteFilePath(), prog_ + "/java/" + e.fileName()));
    QString registro = QString::fromUtf8(Leer(app + "/registre.ini"));
    QVERIFY(registro.contains("@ = xdg-open\n"));
    registro.replace("@ = xdg-open\n", "@ = true\n").replace("Path = /usr/bin/\n", "Path = /bin/\n");
    QVERIFY(Escribir(prog_ + "/registre.ini", registro.toUtf8()));

    QProcess fixture;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    fixture.setProcessEnvironment(env);
    fixture.setProcessChannelMode(QProcess::MergedChannels);
    fixture.start(QStringLiteral(ZOVAN_KILLFIXTURE), {prog_, "Acme", "ACME SL"});
    QVERIFY(fixture.waitForStarted(30000));
    QVERIFY2(fixture.waitForFinished(180000) && fixture.exitStatus() == QProcess::NormalExit && fixture.exitCode() == 0,
             fixture.readAll().constData());
    QVERIFY(QFileInfo(prog_ + "/" + kSol + "/Acme.dlv").isFile());
    // What each road replaces: an earlier draft.
    QVERIFY(Escribir(prog_ + "/PDF/Esborrany_Acme.pdf", "%PDF-1.4 esborrany anterior\n"));
}

bool TestLimiteMida::Ejecutar(QProcess& p, const QString& op, const QString& valor, const QString& valor2,
                              const QString& no, rlim_t limite)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", prog_ + "/tmp");
    env.insert("QT_PLUGIN_PATH", QStringLiteral(ZOVAN_KILLDRIVER_PLUGINS));
    env.insert("QT_QPA_GENERIC_PLUGINS", "zovan_killdriver");
    env.insert("ZOVAN_KILL_OP", op);
    env.insert("ZOVAN_KILL_APP", "Acme");
    env.insert("ZOVAN_KILL_VALOR", valor);
    env.insert("ZOVAN_KILL_VALOR2", valor2);
    env.insert("ZOVAN_KILL_NO", no);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_->path());
    p.setStandardInputFile(QProcess::nullDevice());
    // The limit in the started process only, as a shell's ulimit -f would
    // set it; the signal's disposition is left as it comes (the default).
    p.setChildProcessModifier([limite] {
        struct rlimit l {};
        if (::getrlimit(RLIMIT_FSIZE, &l) != 0)
            ::_exit(126);
        l.rlim_cur = limite;
        if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
            ::_exit(126);
    });
    p.start(prog_ + "/zovan2019", {});
    return p.waitForStarted(30000) && p.waitForFinished(300000);
}

// With no room for any file, the program's lock cannot be written: it says
// so and ends, without running and without leaving a lock.
void TestLimiteMida::arranqueSinEspacio()
{
    QProcess p;
    const auto acabar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    });
    QVERIFY(Ejecutar(p, "arranque", {}, {}, {}, 0));
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable("ended by signal: " + error));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(error.contains(QString::fromUtf8("No es pot escriure a la carpeta del programa ")), qPrintable(error));
    QVERIFY(!p.readAllStandardOutput().contains("KILL LISTO"));
    QVERIFY(!QFileInfo::exists(prog_ + "/.zovan2019.lock"));
    QCOMPARE(Temporales(prog_), QStringList());
}

void TestLimiteMida::caminos_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("valor2");
    QTest::addColumn<QString>("destino"); // relative to the program folder
    QTest::addColumn<QString>("palabras"); // the road's own words before the reason
    // The settings: the start-up stores the Java runtime it found in them
    // (room for the lock only). The connection dialog's own save is not
    // among these: after a failed save it stays open for the user, and the
    // driver has no way to close it.
    QTest::newRow("desar la configuració en arrencar")
        << "arranque" << "" << "" << "conf.bd" << QString::fromUtf8("No s'ha pogut escriure el fitxer «%1/conf.bd»: ");
    QTest::newRow("desar la sol·licitud") << "guardar" << "ACME NOVA SL" << "" << kSol + "/Acme.dlv"
                                          << "No s'ha pogut desar el fitxer Acme.dlv: ";
    QTest::newRow("esborrany") << "borrador" << "" << "" << "PDF/Esborrany_Acme.pdf"
                               << QString::fromUtf8("Formulari No Generat");
}

void TestLimiteMida::caminos()
{
    QFETCH(QString, op);
    QFETCH(QString, valor);
    QFETCH(QString, valor2);
    QFETCH(QString, destino);
    QFETCH(QString, palabras);
    palabras.replace("%1", prog_);
    const QString ruta = prog_ + "/" + destino;
    rlim_t limite = 256;
    if (op != "arranque") {
        // One start without a limit: the settings then hold what every
        // start writes into them, and the limit leaves room for that and
        // the lock, none for the file the road writes.
        QProcess previo;
        QVERIFY(Ejecutar(previo, "arranque", {}, {}, {}, RLIM_INFINITY));
        QVERIFY2(previo.exitStatus() == QProcess::NormalExit && previo.exitCode() == 0,
                 previo.readAllStandardError().constData());
        QVERIFY(previo.readAllStandardOutput().contains("KILL LISTO"));
        limite = rlim_t(QFileInfo(prog_ + "/conf.bd").size() + 16);
    }
    const QByteArray antes = Leer(ruta);
    QVERIFY(!antes.isEmpty());
    QVERIFY(rlim_t(antes.size()) > limite || op == "borrador");

    QProcess p;
    const auto acabar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    });
    // At its exit, the application's unsaved edit is not saved.
    const bool termino = Ejecutar(p, op, valor, valor2, QStringLiteral("Desitja guardar les dades de Acme?"), limite);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(termino, qPrintable(salida));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             qPrintable(QStringLiteral("ended by %1 %2\n%3\n%4")
                            .arg(p.exitStatus() == QProcess::CrashExit ? "signal" : "code")
                            .arg(p.exitCode())
                            .arg(salida, error)));
    // The road ran, and told the reason in its box.
    const QStringList lineas = salida.split('\n');
    const qsizetype fi = lineas.indexOf("KILL FI");
    QVERIFY2(lineas.contains("KILL INICI") && fi >= 0, qPrintable(salida));
    const QStringList mensajes = lineas.filter(QRegularExpression("^KILL MSG "));
    const qsizetype inicio = lineas.indexOf("KILL INICI");
    const QStringList motivo = lineas.mid(inicio, fi - inicio).filter(kMotivo);
    QVERIFY2(motivo.size() == 1 && motivo.first().contains(palabras), qPrintable(salida));
    // Nothing lost: the file as it was, no temporary anywhere.
    QCOMPARE(Leer(ruta), antes);
    QCOMPARE(Temporales(prog_), QStringList());
    // It went on to its exit, and the application still held the edit
    // whose save failed.
    QVERIFY2(mensajes.filter("Desitja sortir?").size() == 1, qPrintable(salida));
    if (op == "guardar")
        QVERIFY2(lineas.indexOf(QRegularExpression("^KILL MSG Desitja guardar les dades de Acme\\?")) > fi, qPrintable(salida));
}

QTEST_GUILESS_MAIN(TestLimiteMida)
#include "tst_LimiteMida.moc"
