// One running program per program folder, tried with the built program
// itself in a folder of its own: a second copy says the program is already
// running there and ends without touching anything; a lock left by a copy
// that died, or that nobody can read once it is old, is taken over by the
// next start.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/stat.h>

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

// The lock entry itself (a link is not followed): its kind, its target or
// contents, and, unless `conHora` is false, its modification time.
QString Entrada(const QString& ruta, bool conHora = true)
{
    const QFileInfo fi(ruta);
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return QStringLiteral("absent");
    const QString contenido = fi.isSymLink() ? QStringLiteral("link ") + fi.symLinkTarget()
                                             : QString::fromLatin1(Leer(ruta).toHex());
    return conHora ? contenido + QLatin1Char(' ') + QString::number(st.st_mtime) : contenido;
}

// Moves the entry's modification time (a link's own) `segundos` back, as if
// the lock had been left there a while ago.
bool Envejecer(const QString& ruta, int segundos = 60)
{
    const timespec antes{::time(nullptr) - segundos, 0};
    const timespec tiempos[2] = {antes, antes};
    return ::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), tiempos, AT_SYMLINK_NOFOLLOW) == 0;
}

// Sets the entry's modification time (a link's own) to now, as a copy on
// its way to writing its lock would have it.
bool Rejuvenecer(const QString& ruta)
{
    return ::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), nullptr, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether another process holds a file lock (flock) on the file.
bool BloqueadoPorOtro(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ocupado = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return ocupado;
}

// A lock in QLockFile's own format naming `pid` on this machine.
bool EscribirBloqueo(const QString& ruta, qint64 pid)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly)
        && f.write(QByteArray::number(pid) + "\nzovan2019\n" + QSysInfo::machineHostName().toUtf8() + "\n") > 0;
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
    void bloqueoDejado_data();
    void bloqueoDejado();
    void restosDeGuardado();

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

// What a start finds in place of the lock, through the real program's
// start-up: a lock nobody can read is taken over once it is old (never while
// it may be a copy writing it), one naming a dead process or another program
// at once, and a live copy's lock never, however old. The same for the
// exclusion a copy takes while it removes a dead copy's lock (".rmlock"):
// one killed between creating it and writing it leaves it empty, and it is
// taken over once a few seconds old (younger than QLockFile's own stale
// time), never while it may be a copy on its way or one that holds it.
void TestInstancia::bloqueoDejado_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("viejo");
    QTest::addColumn<QString>("exclusion"); // the removal's exclusion left beside it
    QTest::addColumn<bool>("tomado");
    QTest::newRow("buit, vell") << "buit" << true << "" << true;
    QTest::newRow("buit, acabat de crear") << "buit" << false << "" << false;
    // A copy between creating its lock and writing it holds a file lock on
    // it: however old the file looks (a shared folder whose clock is off),
    // it is that copy's.
    QTest::newRow("buit, vell, amb bloqueig de fitxer") << "flock" << true << "" << false;
    QTest::newRow("brossa, vell") << "brossa" << true << "" << true;
    QTest::newRow("enllaç penjant, vell") << "enllac" << true << "" << true;
    QTest::newRow("procés mort") << "mort" << false << "" << true;
    QTest::newRow("procés d'un altre programa") << "alie" << false << "" << true;
    QTest::newRow("còpia viva, vell") << "viva" << true << "" << false;
    QTest::newRow("procés mort, exclusió buida de fa uns segons") << "mort" << false << "buida vella" << true;
    QTest::newRow("procés mort, exclusió brossa de fa uns segons") << "mort" << false << "brossa vella" << true;
    QTest::newRow("buit, vell, exclusió buida de fa uns segons") << "buit" << true << "buida vella" << true;
    QTest::newRow("procés mort, exclusió buida acabada de crear") << "mort" << false << "buida nova" << false;
    QTest::newRow("procés mort, exclusió buida amb bloqueig de fitxer") << "mort" << false << "flock" << false;
    QTest::newRow("còpia viva, exclusió buida de fa uns segons") << "viva" << true << "buida vella" << false;
}

void TestInstancia::bloqueoDejado()
{
    QFETCH(QString, estado);
    QFETCH(bool, viejo);
    QFETCH(QString, exclusion);
    QFETCH(bool, tomado);
    const QString ruta = carpeta_ + "/" + kBloqueo;
    const QString rutaExclusion = ruta + ".rmlock";
    TProceso otro;
    TProceso retieneExclusion;
    if (estado == "buit") {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (estado == "brossa") {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x7f\x01zz\n\x02");
    } else if (estado == "flock") {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        otro.p.start("flock", {ruta, "sleep", "600"});
        QVERIFY(otro.p.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(BloqueadoPorOtro(ruta) || otro.p.state() == QProcess::NotRunning, 30000);
        QVERIFY(BloqueadoPorOtro(ruta));
    } else if (estado == "enllac") {
        QVERIFY(QFile::link(dir_->filePath("no-hi-es"), ruta));
    } else if (estado == "mort") {
        otro.p.start("true", {});
        QVERIFY(otro.p.waitForStarted(30000));
        const qint64 pid = otro.p.processId();
        QVERIFY(otro.p.waitForFinished(30000));
        QVERIFY(EscribirBloqueo(ruta, pid));
    } else if (estado == "alie") {
        otro.p.start("sleep", {"600"});
        QVERIFY(otro.p.waitForStarted(30000));
        QVERIFY(EscribirBloqueo(ruta, otro.p.processId()));
    } else {
        Arrancar(otro.p);
        QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == otro.p.processId(), 60000);
    }
    if (viejo)
        QVERIFY(Envejecer(ruta));
    if (!exclusion.isEmpty()) {
        QFile f(rutaExclusion);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (exclusion.startsWith("brossa"))
            f.write("\x7f\x01zz\n\x02");
        f.close();
        if (exclusion == "flock") {
            retieneExclusion.p.start("flock", {rutaExclusion, "sleep", "600"});
            QVERIFY(retieneExclusion.p.waitForStarted(30000));
            QTRY_VERIFY_WITH_TIMEOUT(BloqueadoPorOtro(rutaExclusion)
                                         || retieneExclusion.p.state() == QProcess::NotRunning, 30000);
            QVERIFY(BloqueadoPorOtro(rutaExclusion));
        }
        // A few seconds: past the age an unreadable lock is judged at,
        // short of QLockFile's own stale time. Held, it looks old too.
        if (exclusion != "buida nova")
            QVERIFY(Envejecer(rutaExclusion, 10));
    }
    const QString antes = Entrada(ruta);
    const QString contenidoAntes = Entrada(ruta, false);
    const QString exclusionAntes = Entrada(rutaExclusion, false);

    TProceso nueva;
    Arrancar(nueva.p);
    if (tomado) {
        QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == nueva.p.processId()
                                     || nueva.p.state() == QProcess::NotRunning, 60000);
        QVERIFY2(nueva.p.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended (%1 %2): %3")
                                .arg(nueva.p.exitStatus() == QProcess::CrashExit ? "signal" : "code")
                                .arg(nueva.p.exitCode())
                                .arg(QString::fromLocal8Bit(nueva.p.readAllStandardError()))));
        QVERIFY(!QFileInfo(ruta).isSymLink());
        QVERIFY(!QFileInfo::exists(dir_->filePath("no-hi-es")));
        QCOMPARE(Entrada(rutaExclusion), QStringLiteral("absent"));
    } else {
        // A lock made just now stays so for the whole start, however long
        // a loaded machine makes it: its time is renewed until the copy has
        // ended, and only its contents are compared afterwards.
        const bool acabado = QTest::qWaitFor(
            [&] {
                if (!viejo)
                    Rejuvenecer(ruta);
                if (exclusion == "buida nova")
                    Rejuvenecer(rutaExclusion);
                return nueva.p.state() == QProcess::NotRunning || PidDelBloqueo(carpeta_) == nueva.p.processId();
            },
            60000);
        QVERIFY2(acabado && nueva.p.state() == QProcess::NotRunning, "the second copy took the lock, or never ended");
        QCOMPARE(nueva.p.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(nueva.p.readAllStandardError());
        QVERIFY2(error.contains(QString::fromUtf8("El programa ja s'està executant sobre la carpeta ")), qPrintable(error));
        QCOMPARE(Entrada(ruta, viejo), viejo ? antes : contenidoAntes);
        // An exclusion that may be a copy's on its way stays.
        if (exclusion == "buida nova" || exclusion == "flock")
            QCOMPARE(Entrada(rutaExclusion, false), exclusionAntes);
    }
}

// What a write of the settings or of the company export killed before its
// rename left beside its target (the program's own temporary name) goes at
// start-up; a user's files stay, whatever their names (those that look
// like another program's save included), and so do a folder and a link
// under a leftover's name.
void TestInstancia::restosDeGuardado()
{
    const QStringList restos = {".zovan-desa-qWeRtY", ".zovan-desa-AbCd3f"};
    const QStringList propios = {"conf.bd.bak", "conf.bd.old1", "xml_envio.xml.copia1", "dades.bd.qWeRtY",
                                 "conf.bd.qWeRtY", "xml_envio.xml.AbCdEf", "conf.bd.backup"};
    for (const QString& n : restos + propios) {
        QFile f(carpeta_ + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contingut");
    }
    QVERIFY(QDir().mkpath(carpeta_ + "/.zovan-desa-ZzYyXx"));
    QFile fuera(dir_->filePath("fora.txt"));
    QVERIFY(fuera.open(QIODevice::WriteOnly));
    fuera.write("de l'usuari");
    fuera.close();
    QVERIFY(QFile::link(fuera.fileName(), carpeta_ + "/.zovan-desa-ZxCvBn"));

    TProceso p;
    Arrancar(p.p);
    const auto Quitados = [&] {
        return !QFileInfo::exists(carpeta_ + "/" + restos[0]) && !QFileInfo::exists(carpeta_ + "/" + restos[1]);
    };
    QTRY_VERIFY_WITH_TIMEOUT(Quitados() || p.p.state() == QProcess::NotRunning, 60000);
    QVERIFY2(p.p.state() == QProcess::Running, p.p.readAllStandardError().constData());
    for (const QString& n : restos)
        QVERIFY2(!QFileInfo::exists(carpeta_ + "/" + n), qPrintable(n));
    for (const QString& n : propios)
        QCOMPARE(Leer(carpeta_ + "/" + n), QByteArray("contingut"));
    QVERIFY(QFileInfo(carpeta_ + "/.zovan-desa-ZzYyXx").isDir());
    QVERIFY(QFileInfo(carpeta_ + "/.zovan-desa-ZxCvBn").isSymLink());
    QCOMPARE(Leer(fuera.fileName()), QByteArray("de l'usuari"));
}

QTEST_GUILESS_MAIN(TestInstancia)
#include "tst_Instancia.moc"
