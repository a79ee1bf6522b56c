// One running program per program folder, tried with the built program
// itself in a folder of its own: a second copy says the program is already
// running there and ends without touching anything; a lock left by a copy
// that died is taken over by the next start.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kBloqueo = QStringLiteral(".zovan2019.lock");

// The pid written in the lock file, or 0.
qint64 PidDelBloqueo(const QString& carpeta)
{
    QLockFile l(carpeta + QLatin1Char('/') + kBloqueo);
    qint64 pid = 0;
    QString host, app;
    return l.getLockInfo(&pid, &host, &app) ? pid : 0;
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below the folder with its size and modification time.
QStringList Foto(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        r << QDir(carpeta).relativeFilePath(fi.filePath()) + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
                + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    r.sort();
    return r;
}

class TProceso {
public:
    QProcess p;
    ~TProceso()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    }
};

} // namespace

class TestInstancia : public QObject {
    Q_OBJECT
private slots:
    void init();
    void segundaCopia();
    void bloqueoAbandonado();

private:
    QString Programa() const { return carpeta_ + QStringLiteral("/zovan2019"); }
    void Arrancar(QProcess& p);
    std::unique_ptr<QTemporaryDir> dir_;
    QString carpeta_;
};

// A program folder of its own: the program copied (it finds its folder from
// its own path), the shipped data linked, the user's folders empty but for
// one application.
void TestInstancia::init()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFileInfo(app + "/zovan2019").isExecutable());
    dir_ = std::make_unique<QTemporaryDir>();
    carpeta_ = dir_->filePath("prog");
    QVERIFY(QDir().mkpath(carpeta_));
    const QStringList propias = {"zovan2019", QString::fromUtf8("Sol·licituds"), "PDF", kBloqueo};
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (propias.contains(e.fileName()))
            continue;
        if (e.isDir())
            QVERIFY(QFile::link(e.absoluteFilePath(), carpeta_ + "/" + e.fileName()));
        else
            QVERIFY(QFile::copy(e.absoluteFilePath(), carpeta_ + "/" + e.fileName()));
    }
    QVERIFY(QFile::copy(app + "/zovan2019", Programa()));
    QVERIFY(QDir().mkpath(carpeta_ + QString::fromUtf8("/Sol·licituds")));
    QVERIFY(QDir().mkpath(carpeta_ + "/PDF"));
    QFile f(carpeta_ + QString::fromUtf8("/Sol·licituds/Proj.dlv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("les dades de l'usuari");
}

void TestInstancia::Arrancar(QProcess& p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_->path());
    p.start(Programa(), {});
    QVERIFY(p.waitForStarted(30000));
}

// While one copy runs, a second one ends at once with its message and
// leaves the folder as it found it.
void TestInstancia::segundaCopia()
{
    TProceso primera;
    Arrancar(primera.p);
    QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == primera.p.processId(), 60000);
    const QString solicitudes = carpeta_ + QString::fromUtf8("/Sol·licituds");
    const QStringList antes = Foto(solicitudes);
    const QByteArray datos = Leer(solicitudes + "/Proj.dlv");

    TProceso segunda;
    Arrancar(segunda.p);
    QVERIFY(segunda.p.waitForFinished(60000));
    QCOMPARE(segunda.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(segunda.p.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(segunda.p.readAllStandardError());
    QVERIFY2(error.contains(QString::fromUtf8("El programa ja s'està executant sobre la carpeta ")), qPrintable(error));
    QVERIFY(primera.p.state() == QProcess::Running);
    QCOMPARE(PidDelBloqueo(carpeta_), primera.p.processId());
    QCOMPARE(Foto(solicitudes), antes);
    QCOMPARE(Leer(solicitudes + "/Proj.dlv"), datos);
}

// A copy that died leaves its lock behind; the next start takes it over
// and runs.
void TestInstancia::bloqueoAbandonado()
{
    {
        TProceso muerta;
        Arrancar(muerta.p);
        QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == muerta.p.processId(), 60000);
        muerta.p.kill();
        QVERIFY(muerta.p.waitForFinished(30000));
    }
    QVERIFY(QFileInfo::exists(carpeta_ + "/" + kBloqueo));

    TProceso nueva;
    Arrancar(nueva.p);
    QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == nueva.p.processId()
                                 || nueva.p.state() == QProcess::NotRunning, 60000);
    QCOMPARE(nueva.p.state(), QProcess::Running);
    QCOMPARE(PidDelBloqueo(carpeta_), nueva.p.processId());
}

QTEST_GUILESS_MAIN(TestInstancia)
#include "tst_Instancia.moc"
