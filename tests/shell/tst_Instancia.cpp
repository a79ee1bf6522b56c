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
#include <sys/syscall.h>
#include <sys/sysmacros.h>

namespace {

const QString kBloqueo = QStringLiteral(".zovan2019.lock");

// The pid written in the lock file, or 0. Only a small regular file is
// read: what a test puts there (a named pipe, a huge file) must not stop
// the test itself.
qint64 PidDelBloqueo(const QString& carpeta)
{
    const QString ruta = carpeta + QLatin1Char('/') + kBloqueo;
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 4096)
        return 0;
    QLockFile l(ruta);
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
// contents (a small regular file's; a folder's entries), its owner and
// mode, and, unless `conHora` is false, its modification time. Nothing
// that could block or is huge is read.
QString Entrada(const QString& ruta, bool conHora = true)
{
    const QFileInfo fi(ruta);
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return QStringLiteral("absent");
    QString contenido;
    if (S_ISLNK(st.st_mode))
        contenido = QStringLiteral("link ") + fi.symLinkTarget();
    else if (S_ISDIR(st.st_mode))
        contenido = QStringLiteral("dir ") + QDir(ruta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',');
    else if (!S_ISREG(st.st_mode))
        contenido = QStringLiteral("kind %1").arg(st.st_mode & S_IFMT, 0, 8);
    else if (st.st_size > 4096)
        contenido = QStringLiteral("size %1").arg(st.st_size);
    else
        contenido = QString::fromLatin1(Leer(ruta).toHex());
    contenido += QStringLiteral(" %1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 0, 8);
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

// The user the program runs as in the rows where file permissions count
// (the tests run as root, whom they do not stop), and another user, owner
// of what that user finds in the way. Numbers only: neither needs a name.
constexpr uid_t kUsuario = 65534;
constexpr uid_t kOtroUsuario = 65533;

// Gives the folder and everything in it (links themselves, never followed)
// to `usuario`.
bool DarCarpeta(const QString& carpeta, uid_t usuario)
{
    QProcess p;
    p.start("chown", {"-hR", QStringLiteral("%1:%1").arg(usuario), carpeta});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The most memory the process has held (VmHWM), in bytes; 0 when unknown.
qint64 PicoMemoria(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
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
    void Arrancar(QProcess& p, bool comoUsuario = false);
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

// Starts the program; with `comoUsuario`, as kUsuario, with a home of that
// user's.
void TestInstancia::Arrancar(QProcess& p, bool comoUsuario)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (comoUsuario) {
        const QString casa = dir_->filePath("casa");
        QVERIFY(QDir().mkpath(casa));
        QVERIFY(DarCarpeta(casa, kUsuario));
        QVERIFY(::chmod(QFile::encodeName(dir_->path()).constData(), 0755) == 0);
        env.insert("HOME", casa);
        env.remove("XDG_RUNTIME_DIR");
        // Only system calls: the test has threads, and the C library's own
        // wrappers would change them all.
        p.setChildProcessModifier([] {
            if (::syscall(SYS_setgroups, 0, nullptr) != 0
                || ::syscall(SYS_setresgid, kUsuario, kUsuario, kUsuario) != 0
                || ::syscall(SYS_setresuid, kUsuario, kUsuario, kUsuario) != 0)
                ::_exit(126);
        });
    }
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
// What is no copy's lock at all (a named pipe, a folder, a device, a link
// to a pipe, a huge file, a file the user may not open, another user's
// lock of a dead copy) is taken over when the folder lets the user remove
// it, else the start says which entry stands in the way and why; never a
// start that hangs, reads the entry whole, or says a copy is running.
// Rows with a user run the program as a user of its own (file permissions
// count): "propi" on a program folder of that user's, "enganxosa" on a
// folder of root's that everyone may write, but where each removes only
// what is theirs (the sticky bit).
void TestInstancia::bloqueoDejado_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("viejo");
    QTest::addColumn<QString>("exclusion"); // the removal's exclusion left beside it
    QTest::addColumn<QString>("usuario");
    // "pres": the start takes the lock; "copia": it says a copy runs;
    // "motiu bloqueig" / "motiu exclusio": it names that entry and why.
    QTest::addColumn<QString>("resultado");
    QTest::newRow("buit, vell") << "buit" << true << "" << "" << "pres";
    QTest::newRow("buit, acabat de crear") << "buit" << false << "" << "" << "copia";
    // A copy between creating its lock and writing it holds a file lock on
    // it: however old the file looks (a shared folder whose clock is off),
    // it is that copy's.
    QTest::newRow("buit, vell, amb bloqueig de fitxer") << "flock" << true << "" << "" << "copia";
    QTest::newRow("brossa, vell") << "brossa" << true << "" << "" << "pres";
    QTest::newRow("enllaç penjant, vell") << "enllac" << true << "" << "" << "pres";
    QTest::newRow("procés mort") << "mort" << false << "" << "" << "pres";
    QTest::newRow("procés d'un altre programa") << "alie" << false << "" << "" << "pres";
    QTest::newRow("còpia viva, vell") << "viva" << true << "" << "" << "copia";
    QTest::newRow("procés mort, exclusió buida de fa uns segons") << "mort" << false << "buida vella" << "" << "pres";
    QTest::newRow("procés mort, exclusió brossa de fa uns segons") << "mort" << false << "brossa vella" << "" << "pres";
    QTest::newRow("buit, vell, exclusió buida de fa uns segons") << "buit" << true << "buida vella" << "" << "pres";
    QTest::newRow("procés mort, exclusió buida acabada de crear") << "mort" << false << "buida nova" << "" << "copia";
    QTest::newRow("procés mort, exclusió buida amb bloqueig de fitxer") << "mort" << false << "flock" << "" << "copia";
    QTest::newRow("còpia viva, exclusió buida de fa uns segons") << "viva" << true << "buida vella" << "" << "copia";

    // Entries no copy ever makes, whatever their age.
    QTest::newRow("canonada amb nom") << "canonada" << false << "" << "" << "pres";
    QTest::newRow("procés mort, exclusió canonada amb nom") << "mort" << false << "canonada" << "" << "pres";
    QTest::newRow("canonada, exclusió canonada") << "canonada" << false << "canonada" << "" << "pres";
    QTest::newRow("enllaç a una canonada, acabat de crear") << "enllac canonada" << false << "" << "" << "pres";
    QTest::newRow("dispositiu sense fi") << "zero" << false << "" << "" << "pres";
    QTest::newRow("carpeta buida") << "carpeta" << false << "" << "" << "pres";
    QTest::newRow("procés mort, exclusió carpeta buida") << "mort" << false << "carpeta" << "" << "pres";
    QTest::newRow("carpeta amb contingut") << "carpeta plena" << false << "" << "" << "motiu bloqueig";
    QTest::newRow("procés mort, exclusió carpeta amb contingut") << "mort" << false << "carpeta plena" << ""
                                                                 << "motiu exclusio";
    QTest::newRow("2 GB, vell") << "2GB" << true << "" << "" << "pres";
    // Entries the user may not open.
    QTest::newRow("mode 000, vell") << "mode000" << true << "" << "propi" << "pres";
    QTest::newRow("mode 000, acabat de crear") << "mode000" << false << "" << "propi" << "copia";
    QTest::newRow("mode 000, vell, amb bloqueig de fitxer") << "mode000 flock" << true << "" << "propi" << "copia";
    QTest::newRow("procés mort, exclusió mode 000 de fa uns segons") << "mort" << false << "mode000" << "propi" << "pres";
    QTest::newRow("procés mort, exclusió carpeta de mode 000") << "mort" << false << "carpeta000" << "propi"
                                                               << "pres";
    QTest::newRow("carpeta de mode 000") << "carpeta000" << false << "" << "propi" << "pres";
    QTest::newRow("procés mort, d'un altre usuari") << "mort altri" << false << "" << "propi" << "pres";
    QTest::newRow("procés mort, d'un altre usuari, il·legible") << "mort altri 600" << true << "" << "propi"
                                                                << "pres";
    QTest::newRow("canonada amb nom, a la carpeta de l'usuari") << "canonada" << false << "" << "propi" << "pres";
    // A folder where each user removes only what is theirs.
    QTest::newRow("procés mort, d'un altre usuari, carpeta enganxosa") << "mort altri" << false << "" << "enganxosa"
                                                                       << "motiu bloqueig";
    QTest::newRow("canonada d'un altre usuari, carpeta enganxosa") << "canonada altri" << false << "" << "enganxosa"
                                                                   << "motiu bloqueig";
    QTest::newRow("procés mort, exclusió canonada d'un altre usuari, carpeta enganxosa")
        << "mort" << false << "canonada altri" << "enganxosa" << "motiu exclusio";
}

void TestInstancia::bloqueoDejado()
{
    QFETCH(QString, estado);
    QFETCH(bool, viejo);
    QFETCH(QString, exclusion);
    QFETCH(QString, usuario);
    QFETCH(QString, resultado);
    const QString ruta = carpeta_ + "/" + kBloqueo;
    const QString rutaExclusion = ruta + ".rmlock";
    TProceso otro;
    TProceso retieneExclusion;
    const auto Vacio = [](const QString& r) {
        QFile f(r);
        return f.open(QIODevice::WriteOnly);
    };
    const auto Brossa = [](const QString& r) {
        QFile f(r);
        return f.open(QIODevice::WriteOnly) && f.write("\x7f\x01zz\n\x02") == 6;
    };
    const auto Mort = [&](const QString& r) {
        QProcess p;
        p.start("true", {});
        const qint64 pid = p.waitForStarted(30000) ? p.processId() : 0;
        return p.waitForFinished(30000) && pid > 0 && EscribirBloqueo(r, pid);
    };
    const auto Canonada = [](const QString& r) { return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0; };
    const auto Carpeta = [&](const QString& r, bool plena) {
        return QDir().mkdir(r) && (!plena || Vacio(r + "/de l'usuari"));
    };
    // Holds a file lock on `r` from another process until the row ends.
    const auto Retener = [](TProceso& proceso, const QString& r) {
        proceso.p.start("flock", {r, "sleep", "600"});
        return QTest::qWaitFor([&] { return BloqueadoPorOtro(r) || proceso.p.state() == QProcess::NotRunning; }, 30000)
            && BloqueadoPorOtro(r);
    };
    // The entries another user owns, given to that user once the folder is
    // the program's user's.
    QStringList deOtro;
    if (estado == "buit" || estado == "flock") {
        QVERIFY(Vacio(ruta));
        if (estado == "flock")
            QVERIFY(Retener(otro, ruta));
    } else if (estado == "brossa") {
        QVERIFY(Brossa(ruta));
    } else if (estado == "enllac") {
        QVERIFY(QFile::link(dir_->filePath("no-hi-es"), ruta));
    } else if (estado == "enllac canonada") {
        QVERIFY(Canonada(dir_->filePath("canonada")));
        QVERIFY(QFile::link(dir_->filePath("canonada"), ruta));
    } else if (estado.startsWith("mort")) {
        QVERIFY(Mort(ruta));
        if (estado.startsWith("mort altri")) {
            deOtro << ruta;
            if (estado.endsWith("600"))
                QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0600) == 0);
        }
    } else if (estado == "alie") {
        otro.p.start("sleep", {"600"});
        QVERIFY(otro.p.waitForStarted(30000));
        QVERIFY(EscribirBloqueo(ruta, otro.p.processId()));
    } else if (estado.startsWith("canonada")) {
        QVERIFY(Canonada(ruta));
        if (estado.endsWith("altri"))
            deOtro << ruta;
    } else if (estado == "zero") {
        QVERIFY(::mknod(QFile::encodeName(ruta).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0);
    } else if (estado.startsWith("carpeta")) {
        QVERIFY(Carpeta(ruta, estado == "carpeta plena"));
        if (estado == "carpeta000")
            QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0) == 0);
    } else if (estado == "2GB") {
        QVERIFY(Vacio(ruta));
        QVERIFY(::truncate(QFile::encodeName(ruta).constData(), qint64(2) << 30) == 0);
    } else if (estado.startsWith("mode000")) {
        QVERIFY(Mort(ruta));
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0) == 0);
        if (estado.endsWith("flock"))
            QVERIFY(Retener(otro, ruta));
    } else {
        Arrancar(otro.p);
        QTRY_VERIFY_WITH_TIMEOUT(PidDelBloqueo(carpeta_) == otro.p.processId(), 60000);
    }
    if (viejo)
        QVERIFY(Envejecer(ruta));
    if (!exclusion.isEmpty()) {
        if (exclusion.startsWith("canonada")) {
            QVERIFY(Canonada(rutaExclusion));
            if (exclusion.endsWith("altri"))
                deOtro << rutaExclusion;
        } else if (exclusion.startsWith("carpeta")) {
            QVERIFY(Carpeta(rutaExclusion, exclusion == "carpeta plena"));
            if (exclusion == "carpeta000")
                QVERIFY(::chmod(QFile::encodeName(rutaExclusion).constData(), 0) == 0);
        } else if (exclusion.startsWith("brossa")) {
            QVERIFY(Brossa(rutaExclusion));
        } else {
            QVERIFY(Vacio(rutaExclusion));
            if (exclusion == "mode000")
                QVERIFY(::chmod(QFile::encodeName(rutaExclusion).constData(), 0) == 0);
        }
        if (exclusion == "flock")
            QVERIFY(Retener(retieneExclusion, rutaExclusion));
        // A few seconds: past the age an unreadable lock is judged at,
        // short of QLockFile's own stale time. Held, it looks old too.
        if (exclusion != "buida nova")
            QVERIFY(Envejecer(rutaExclusion, 10));
    }
    if (usuario == "propi") {
        QVERIFY(DarCarpeta(carpeta_, kUsuario));
    } else if (usuario == "enganxosa") {
        QVERIFY(::chmod(QFile::encodeName(carpeta_).constData(), 01777) == 0);
    }
    for (const QString& e : deOtro)
        QVERIFY(::lchown(QFile::encodeName(e).constData(), kOtroUsuario, kOtroUsuario) == 0);
    const QString antes = Entrada(ruta);
    const QString contenidoAntes = Entrada(ruta, false);
    const QString exclusionAntes = Entrada(rutaExclusion, false);

    TProceso nueva;
    Arrancar(nueva.p, !usuario.isEmpty());
    const auto Fin = [&] {
        return QStringLiteral("ended (%1 %2): %3")
            .arg(nueva.p.exitStatus() == QProcess::CrashExit ? "signal" : "code")
            .arg(nueva.p.exitCode())
            .arg(QString::fromLocal8Bit(nueva.p.readAllStandardError()));
    };
    if (resultado == "pres") {
        // Within a wall-clock bound a start takes on a loaded machine; one
        // that hangs on the entry ends the row there, and so does one that
        // reads it into memory (a device without end would take all the
        // machine has).
        const qint64 cota = qint64(1) << 30;
        const bool arrancado = QTest::qWaitFor(
            [&] {
                return PidDelBloqueo(carpeta_) == nueva.p.processId() || nueva.p.state() == QProcess::NotRunning
                    || PicoMemoria(nueva.p.processId()) > cota;
            },
            60000);
        QVERIFY2(arrancado, qPrintable("the start neither took the lock nor ended within 60 s; the lock is now "
                                       + Entrada(ruta)));
        QVERIFY2(PicoMemoria(nueva.p.processId()) <= cota,
                 qPrintable(QStringLiteral("the start took %1 bytes").arg(PicoMemoria(nueva.p.processId()))));
        QVERIFY2(nueva.p.state() == QProcess::Running, qPrintable(Fin()));
        QVERIFY(!QFileInfo(ruta).isSymLink());
        QVERIFY(!QFileInfo::exists(dir_->filePath("no-hi-es")));
        QCOMPARE(Entrada(rutaExclusion), QStringLiteral("absent"));
        // What a link led to is not touched.
        if (estado == "enllac canonada")
            QVERIFY(Entrada(dir_->filePath("canonada")).startsWith("kind 10"));
        // The entry was judged, not read: the program's memory stayed far
        // below what reading it would take.
        const qint64 pico = PicoMemoria(nueva.p.processId());
        QVERIFY2(pico > 0 && pico < cota, qPrintable(QString::number(pico)));
    } else if (resultado == "copia") {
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
    } else {
        // The start ends at once, naming the entry in the way; both entries
        // stay as they were.
        const QString nombrada = resultado.endsWith("exclusio") ? rutaExclusion : ruta;
        const bool acabado = QTest::qWaitFor([&] { return nueva.p.state() == QProcess::NotRunning; }, 60000);
        QVERIFY2(acabado, "the start did not end within 60 s");
        QCOMPARE(nueva.p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nueva.p.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(nueva.p.readAllStandardError());
        QVERIFY2(error.contains(QString::fromUtf8("«%1»").arg(nombrada)), qPrintable(error));
        QVERIFY2(error.contains(QString::fromUtf8("no es pot treure")), qPrintable(error));
        QVERIFY2(!error.contains(QString::fromUtf8("ja s'està executant")), qPrintable(error));
        QCOMPARE(Entrada(ruta, false), contenidoAntes);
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
