// The built program making an annex (the draft, and the final annex with
// its code) while the disk runs out inside one of its three outside tools:
// the page converter, the merger, the header-and-footer tool. The disk is a
// small tmpfs on the program folder's java/temporals, sized from a first
// run so that it is full two pages before the end of the step's writes;
// the file-size limit is set in that tool's process only, 2 kB below the
// size of the step's largest file (inside the last buffer a writer holds). Each row tells the step's reason in Catalan
// without naming the generation's private folder, keeps the earlier annex
// byte for byte, and leaves no temporary name anywhere and nothing in
// java/temporals.
//
// The program runs as installed, in a program folder of its own, driven by
// the kill harness's driver (tests/kill/killdriver.cpp). Its tool runtime
// is reached through a small launcher (envoltorio_java.cpp) that sets the
// limit on the one step and, in the first run, measures each step.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString kSol = QString::fromUtf8("Sol·licituds");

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

// The program's temporary names anywhere under `carpeta`, links not
// followed.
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

// Copies a folder's tree (files and folders; links as links).
bool CopiarArbol(const QString& de, const QString& a)
{
    if (!QDir().mkpath(a))
        return false;
    for (const QFileInfo& e : QDir(de).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString destino = a + "/" + e.fileName();
        if (e.isSymLink()) {
            if (!QFile::link(e.symLinkTarget(), destino))
                return false;
        } else if (e.isDir()) {
            if (!CopiarArbol(e.absoluteFilePath(), destino))
                return false;
        } else if (!QFile::copy(e.absoluteFilePath(), destino)) {
            return false;
        }
    }
    return true;
}

// A tmpfs mounted on a folder for as long as the object lives.
class TDiscoPequeno {
public:
    TDiscoPequeno(const QString& carpeta, qint64 bytes) : carpeta_(QFile::encodeName(carpeta))
    {
        const QByteArray opciones = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("zovan-prova", carpeta_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, opciones.constData()) == 0)
            montado_ = true;
        else
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TDiscoPequeno()
    {
        if (montado_ && ::umount2(carpeta_.constData(), 0) != 0)
            ::umount2(carpeta_.constData(), MNT_DETACH);
    }
    TDiscoPequeno(const TDiscoPequeno&) = delete;
    TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;
    bool Montado() const { return montado_; }
    QString Error() const { return error_; }

private:
    QByteArray carpeta_;
    bool montado_ = false;
    QString error_;
};

// What the first run measured of one step.
struct TMedidaPaso {
    qint64 antes = -1;  // bytes used on the work folder's disk before the step
    qint64 despues = -1; // and after it
    qint64 mayor = -1;   // the step's largest file
};

const QMap<QString, QString> kPasos = {
    {"conversor", QString::fromUtf8("No s'han pogut convertir les pàgines de l'annex a PDF")},
    {"fusio", QString::fromUtf8("No s'han pogut unir les pàgines de l'annex")},
    {"capcaleres", QString::fromUtf8("No s'han pogut afegir les capçaleres i els peus de pàgina a l'annex")},
};

} // namespace

class TestAnexoCortado : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cortes_data();
    void cortes();

private:
    // A program folder of its own, with the prepared application when
    // `solicitudes`.
    bool Preparar(const QString& prog, bool solicitudes = true);
    // Runs the program in `prog` doing `op`, with the launcher's settings.
    bool EjecutarPrograma(QProcess& p, const QString& prog, const QString& op, const QProcessEnvironment& extra);
    // The first, whole run of `op` with each step measured.
    bool Medir(const QString& op, QMap<QString, TMedidaPaso>& medidas, QByteArray& anexo);

    std::unique_ptr<QTemporaryDir> dir_;
    QString base_;
    bool montable_ = false;
    QString motivoMontaje_;
    QMap<QString, QMap<QString, TMedidaPaso>> medidas_; // by operation, then by step
    QMap<QString, QByteArray> anexos_;                  // the earlier annex, by operation
};

bool TestAnexoCortado::Preparar(const QString& prog, bool solicitudes)
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    if (!QDir().mkpath(prog))
        return false;
    const QStringList propias = {"zovan2019", kSol, "PDF", "java", "runtime", "registre.ini", ".zovan2019.lock"};
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (propias.contains(e.fileName()))
            continue;
        if (e.isDir() ? !QFile::link(e.absoluteFilePath(), prog + "/" + e.fileName())
                      : !QFile::copy(e.absoluteFilePath(), prog + "/" + e.fileName()))
            return false;
    }
    if (!QFile::copy(app + "/zovan2019", prog + "/zovan2019"))
        return false;
    for (const char* c : {"PDF", "java/temporals", "tmp", "runtime/bin"})
        if (!QDir().mkpath(prog + "/" + c))
            return false;
    for (const QFileInfo& e : QDir(app + "/java").entryInfoList(QDir::Files))
        if (!QFile::copy(e.absoluteFilePath(), prog + "/java/" + e.fileName()))
            return false;
    if (!QFile::copy(QStringLiteral(ZOVAN_ENVOLTORIO_JAVA), prog + "/runtime/bin/java"))
        return false;
    QString registro = QString::fromUtf8(Leer(app + "/registre.ini"));
    if (!registro.contains("@ = xdg-open\n"))
        return false;
    // A PDF reader that opens nothing.
    registro.replace("@ = xdg-open\n", "@ = true\n").replace("Path = /usr/bin/\n", "Path = /bin/\n");
    if (!Escribir(prog + "/registre.ini", registro.toUtf8()))
        return false;
    return solicitudes ? CopiarArbol(base_ + "/" + kSol, prog + "/" + kSol) : QDir().mkpath(prog + "/" + kSol);
}

bool TestAnexoCortado::EjecutarPrograma(QProcess& p, const QString& prog, const QString& op, const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", prog + "/tmp");
    env.insert("QT_PLUGIN_PATH", QStringLiteral(ZOVAN_KILLDRIVER_PLUGINS));
    env.insert("QT_QPA_GENERIC_PLUGINS", "zovan_killdriver");
    env.insert("ZOVAN_KILL_OP", op);
    env.insert("ZOVAN_KILL_APP", "Acme");
    env.insert("ZOVAN_KILL_NO", "Desitja guardar");
    env.insert("ZOVAN_PRUEBA_JAVA", qEnvironmentVariable("ZOVAN_APP_DIR") + "/runtime/bin/java");
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_->path());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(prog + "/zovan2019", {});
    return p.waitForStarted(30000) && p.waitForFinished(300000);
}

bool TestAnexoCortado::Medir(const QString& op, QMap<QString, TMedidaPaso>& medidas, QByteArray& anexo)
{
    const QString prog = dir_->filePath("medida-" + op);
    if (!Preparar(prog))
        return false;
    // The steps measured on a tmpfs, as the rows' disks will be.
    std::unique_ptr<TDiscoPequeno> disco;
    if (montable_)
        disco = std::make_unique<TDiscoPequeno>(prog + "/java/temporals", qint64(64) << 20);
    QProcessEnvironment extra;
    extra.insert("ZOVAN_PRUEBA_REGISTRO", prog + "/medidas.txt");
    extra.insert("ZOVAN_PRUEBA_TEMPORALS", prog + "/java/temporals");
    QProcess p;
    const bool termino = EjecutarPrograma(p, prog, op, extra);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    if (!termino || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || salida.contains("KILL MSG Formulari")) {
        qWarning("%s\n%s", qPrintable(salida), p.readAllStandardError().constData());
        return false;
    }
    for (const QString& l : QString::fromUtf8(Leer(prog + "/medidas.txt")).split('\n', Qt::SkipEmptyParts)) {
        const QStringList c = l.split(' ');
        if (c.size() == 5 && c[0] == "PASO")
            medidas[c[1]] = {c[2].toLongLong(), c[3].toLongLong(), c[4].toLongLong()};
    }
    anexo = Leer(prog + "/PDF/" + (op == "borrador" ? "Esborrany_Acme.pdf" : "Acme.pdf"));
    return medidas.size() == 3 && !anexo.isEmpty();
}

void TestAnexoCortado::initTestCase()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFileInfo(app + "/zovan2019").isExecutable());
    QVERIFY(QFileInfo(app + "/runtime/bin/java").isExecutable());
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    {
        const QString prueba = dir_->filePath("montaje");
        QVERIFY(QDir().mkpath(prueba));
        TDiscoPequeno d(prueba, 1 << 20);
        montable_ = d.Montado();
        motivoMontaje_ = d.Error();
    }
    // The filled application, written once by the harness's fixture.
    base_ = dir_->filePath("base");
    QVERIFY(Preparar(base_, false));
    QProcess fixture;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    fixture.setProcessEnvironment(env);
    fixture.setProcessChannelMode(QProcess::MergedChannels);
    fixture.start(QStringLiteral(ZOVAN_KILLFIXTURE), {base_, "Acme", "ACME SL"});
    QVERIFY(fixture.waitForStarted(30000));
    QVERIFY2(fixture.waitForFinished(180000) && fixture.exitStatus() == QProcess::NormalExit && fixture.exitCode() == 0,
             fixture.readAll().constData());
    QVERIFY(QFileInfo(base_ + "/" + kSol + "/Acme.dlv").isFile());
    for (const QString op : {"borrador", "imprimir"}) {
        QVERIFY2(Medir(op, medidas_[op], anexos_[op]), qPrintable("the whole run of " + op));
        for (auto it = medidas_[op].cbegin(); it != medidas_[op].cend(); ++it)
            qInfo("%s %s: %lld bytes used before, %lld after, largest file %lld", qPrintable(op), qPrintable(it.key()),
                  it->antes, it->despues, it->mayor);
    }
}

void TestAnexoCortado::cleanupTestCase()
{
    dir_.reset();
}

void TestAnexoCortado::cortes_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("paso");
    QTest::addColumn<QString>("medio"); // "disc": a full tmpfs; "límit": a file-size limit
    for (const char* op : {"borrador", "imprimir"})
        for (const char* paso : {"conversor", "fusio", "capcaleres"})
            for (const char* medio : {"disc", "límit"})
                QTest::addRow("%s, %s, %s", op == QByteArray("borrador") ? "esborrany" : "annex final", paso, medio)
                    << QString::fromLatin1(op) << QString::fromLatin1(paso) << QString::fromUtf8(medio);
}

void TestAnexoCortado::cortes()
{
    QFETCH(QString, op);
    QFETCH(QString, paso);
    QFETCH(QString, medio);
    if (medio == "disc" && !montable_)
        QSKIP(qPrintable("no tmpfs can be mounted here (" + motivoMontaje_ + "): the full-disk rows need one"));
    const TMedidaPaso m = medidas_[op].value(paso);
    QVERIFY(m.despues > 0 && m.mayor > 0);

    const QString prog = dir_->filePath(QStringLiteral("fila-%1-%2-%3").arg(op, paso, medio == "disc" ? "disc" : "limit"));
    QVERIFY(Preparar(prog));
    // The earlier annex this run would replace.
    const QString anterior = prog + "/PDF/" + (op == "borrador" ? "Esborrany_Acme.pdf" : "Acme.pdf");
    QVERIFY(Escribir(anterior, anexos_[op]));

    QProcessEnvironment extra;
    std::unique_ptr<TDiscoPequeno> disco;
    if (medio == "disc") {
        // Room for everything before the step and all but the last two
        // pages the step writes (what a run writes varies by a few bytes:
        // the code, the dates).
        const qint64 tamano = m.despues - 8192;
        QVERIFY2(tamano - m.antes >= 4096, qPrintable(QStringLiteral("the step wrote %1 bytes").arg(m.despues - m.antes)));
        disco = std::make_unique<TDiscoPequeno>(prog + "/java/temporals", tamano);
        QVERIFY2(disco->Montado(), qPrintable(disco->Error()));
    } else {
        extra.insert("ZOVAN_PRUEBA_PASO", paso);
        // Inside the last few kilobytes the step writes to its largest
        // file, with a margin for what varies from run to run.
        extra.insert("ZOVAN_PRUEBA_LIMITE", QString::number(m.mayor - 2048));
    }

    QProcess p;
    const auto acabar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    });
    const bool termino = EjecutarPrograma(p, prog, op, extra);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(termino, qPrintable("the program did not end within five minutes\n" + salida));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(salida + "\n" + error));
    const QStringList lineas = salida.split('\n');
    const qsizetype inicio = lineas.indexOf("KILL INICI");
    const qsizetype fi = lineas.indexOf("KILL FI");
    QVERIFY2(inicio >= 0 && fi > inicio, qPrintable(salida));
    const QStringList mensajes = lineas.mid(inicio, fi - inicio).filter(QRegularExpression("^KILL MSG "));
    // One box, with the step's words and the system's reason.
    const QString motivo = medio == "disc" ? QString::fromUtf8("el disc és ple")
                                           : QString::fromUtf8("el fitxer supera la mida màxima que el sistema permet");
    const QString esperado = "KILL MSG Formulari No Generat S'ha produït el següent error: " + kPasos.value(paso) + ": "
        + motivo + ".";
    QVERIFY2(mensajes == QStringList{esperado}, qPrintable(mensajes.join('\n') + "\nexpected: " + esperado + "\n" + error));
    QVERIFY(!mensajes.first().contains(".zovan-"));
    // Nothing lost, nothing left.
    QVERIFY2(Leer(anterior) == anexos_[op], "the earlier annex was changed");
    QCOMPARE(Temporales(prog), QStringList());
    QCOMPARE(QDir(prog + "/java/temporals").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(prog + "/PDF").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(anterior).fileName()});
}

QTEST_GUILESS_MAIN(TestAnexoCortado)
#include "tst_AnexoCortado.moc"
