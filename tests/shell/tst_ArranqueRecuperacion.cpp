// The built program's own start-up over what a kill left: before any window
// opens, a companion folder that still carries its new data file gives it
// out, an old folder moved aside comes back where its place is empty,
// staging folders go, the temporary files of writes killed before their
// rename go from every folder the program owns (applications, companion
// folders, program folder, PDF folder), and so do the private folders of
// attachment checks that no running program holds in the temporary folder.
// The user's files in those folders (backups, copies, look-alikes of the
// temporary names) stay, whatever their names. And every folder a clean-up
// touches, as a real folder of the program's and as a link to a folder of
// the user's: through a link nothing at all is removed, not even what has
// exactly the shape of the program's own leftovers; in an applications
// folder that is a link only the pair moves a kill cut short are finished
// (a data file out of its real companion folder, an old folder back beside
// its data file), so that no application stays hidden.

#include "UEscrituraAtomica.h"
#include "common/NombresUsuario.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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

// Makes an entry look a minute old.
void Envejecer(const QString& ruta)
{
    struct timeval t[2];
    ::gettimeofday(&t[0], nullptr);
    t[0].tv_sec -= 60;
    t[1] = t[0];
    ::lutimes(QFile::encodeName(ruta).constData(), t);
}

// A program folder of its own at `carpeta` for the built program: a copy
// of the executable and of the shipped files, links to the shipped folders
// but `propias`, which the test makes.
bool PrepararPrograma(const QString& carpeta, const QStringList& propias)
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    if (!QFileInfo(app + "/zovan2019").isExecutable() || !QDir().mkpath(carpeta))
        return false;
    for (const QFileInfo& e : QDir(app).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (propias.contains(e.fileName()) || e.fileName() == QLatin1String("zovan2019")
            || e.fileName() == QLatin1String(".zovan2019.lock"))
            continue;
        if (e.isDir() ? !QFile::link(e.absoluteFilePath(), carpeta + "/" + e.fileName())
                      : !QFile::copy(e.absoluteFilePath(), carpeta + "/" + e.fileName()))
            return false;
    }
    return QFile::copy(app + "/zovan2019", carpeta + "/zovan2019");
}

QStringList Entradas(const QString& carpeta)
{
    QStringList l = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

} // namespace

class TestArranqueRecuperacion : public QObject {
    Q_OBJECT
private slots:
    void restosDeUnaMuerte_data();
    void restosDeUnaMuerte();
    void carpetasDeLaLimpieza_data();
    void carpetasDeLaLimpieza();
};

void TestArranqueRecuperacion::restosDeUnaMuerte_data()
{
    QTest::addColumn<bool>("enlace");   // the applications folder is a link to a folder of the user's
    QTest::addColumn<bool>("compartida");   // ... to a folder of mode 1777 another user owns
    QTest::newRow("carpeta") << false << false;
    QTest::newRow("enllac") << true << false;
    QTest::newRow("enllac a una carpeta compartida") << true << true;
}

void TestArranqueRecuperacion::restosDeUnaMuerte()
{
    QFETCH(bool, enlace);
    QFETCH(bool, compartida);
    if (compartida && ::geteuid() != 0)
        QSKIP("needs to give entries to another user");
    QTemporaryDir dir;
    const QString carpeta = dir.filePath("prog");
    QVERIFY(PrepararPrograma(carpeta, {QString::fromUtf8("Sol·licituds"), "PDF"}));
    QVERIFY(QDir().mkpath(carpeta + "/PDF"));
    const QString sol = carpeta + QString::fromUtf8("/Sol·licituds/");
    if (enlace) {
        QVERIFY(QDir().mkpath(dir.filePath("usuari")));
        QVERIFY(QFile::link(dir.filePath("usuari"), sol.chopped(1)));
    }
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
    // What the program's writes leave when killed before their rename, in
    // every folder it owns; the user's files beside them, a valid copy of a
    // data file among them.
    const QString tmp = dir.filePath("tmp");
    QVERIFY(QDir().mkpath(tmp));
    // Through a link to a folder of the user's nothing is removed: the
    // temporary files and the staging folders stay there.
    const QStringList quedanEnEnlace = {sol + ".zovan-desa-UXYypC", sol + "Nou/.zovan-desa-a1B2c3"};
    const QStringList propios = QStringList(enlace ? QStringList() : quedanEnEnlace)
                                << carpeta + "/.zovan-desa-Qq1wW2" << carpeta + "/PDF/.zovan-desa-Zz0yY1";
    for (const QString& r : quedanEnEnlace)
        Escribir(r, "temporal");
    for (const QString& r : propios)
        Escribir(r, "temporal");
    Escribir(carpeta + "/PDF/Esborrany_Vell.pdf", "%PDF");
    const QStringList carpetasUsuario = {sol, carpeta + "/", carpeta + "/PDF/"};
    for (const QString& c : carpetasUsuario)
        for (const QString& n : NombresDelUsuario())
            Escribir(c + n, Leer(sol + "Vell.dlv") + n.toUtf8());
    // The private folders of attachment checks in the temporary folder: one
    // a killed run left (its copy still there, its lock cut short by the
    // kill), one emptied by a kill at its removal, one in use by a running
    // program (this test), and one of another program's name.
    Escribir(tmp + "/.zovan-treball-aB3dE9/pdf_informe.pdf", "%PDF privat");
    Escribir(tmp + "/.zovan-treball-aB3dE9/.en_uso", "");
    Envejecer(tmp + "/.zovan-treball-aB3dE9/.en_uso");
    QVERIFY(QDir().mkpath(tmp + "/.zovan-treball-Xy12Zw"));
    QVERIFY(QDir().mkpath(tmp + "/zovan2019-aB3dE9"));
    TCarpetaTrabajo viva(tmp);
    QVERIFY(viva.EsValida());
    Escribir(viva.Ruta("pdf_informe.pdf"), "%PDF en us");
    for (const QString& r : {tmp + "/.zovan-treball-aB3dE9", tmp + "/.zovan-treball-Xy12Zw", tmp + "/zovan2019-aB3dE9", viva.Ruta()})
        Envejecer(r);
    const auto nombres = [&](const QString& c) {
        QStringList l = NombresDelUsuario();
        for (QString& n : l)
            n = c + n;
        return l;
    };
    QStringList enSol = nombres(QString());
    enSol << "Nou" << "Nou.dlv" << "Vell" << "Vell.dlv";
    if (enlace)
        enSol << ".zovan-desa-UXYypC" << ".zovan-copia-Nou-aB3dE9" << ".zovan-copia-Vell-Qq1wW2";
    // In a folder shared with another user, that user's entries of the
    // shapes a move leaves are never moved (a folder carrying a data file, an
    // old folder aside beside its data file), nor one of theirs inside a
    // companion folder of this user's.
    const QStringList ajenas = {"Plantada/.zovan-fitxer-nou", ".zovan-apart-Fantasma-Zz0yY1/dins.txt", "Fantasma.dlv",
                                "Tercera/.zovan-fitxer-nou"};
    if (compartida) {
        QVERIFY(::chmod(QFile::encodeName(dir.filePath("usuari")).constData(), 01777) == 0);
        QVERIFY(::chown(QFile::encodeName(dir.filePath("usuari")).constData(), 65534, 65534) == 0);
        for (const QString& n : ajenas) {
            Escribir(sol + n, "d'un altre usuari");
            QVERIFY(::chown(QFile::encodeName(sol + n).constData(), 65534, 65534) == 0);
            if (n.contains('/') && !n.startsWith("Tercera"))
                QVERIFY(::chown(QFile::encodeName(sol + n.section('/', 0, 0)).constData(), 65534, 65534) == 0);
        }
        enSol << "Plantada" << ".zovan-apart-Fantasma-Zz0yY1" << "Fantasma.dlv" << "Tercera";
    }
    enSol.sort();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", tmp);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(carpeta + "/zovan2019", {});
    QVERIFY(p.waitForStarted(30000));
    const auto quedan = [&] {
        QStringList l;
        for (const QString& r : propios)
            if (QFileInfo::exists(r))
                l << r;
        for (const QString& e : Entradas(tmp))
            if (e == ".zovan-treball-aB3dE9" || e == ".zovan-treball-Xy12Zw")
                l << e;
        return l;
    };
    // The clean-up runs before any window opens.
    QTRY_COMPARE_WITH_TIMEOUT(Entradas(sol), enSol, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(quedan(), QStringList(), 30000);
    p.kill();
    p.waitForFinished(30000);
    QCOMPARE(Leer(sol + "Nou.dlv"), QByteArray("dades noves"));
    QCOMPARE(QDir(sol + "Nou").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             enlace ? QStringList({".zovan-desa-a1B2c3", "nou.pdf"}) : QStringList({"nou.pdf"}));
    if (enlace) {
        QCOMPARE(QFile::symLinkTarget(sol.chopped(1)), dir.filePath("usuari"));
        QCOMPARE(Leer(sol + ".zovan-copia-Nou-aB3dE9/vell.pdf"), QByteArray("informe vell"));
        QCOMPARE(Leer(sol + ".zovan-copia-Vell-Qq1wW2/nou.pdf"), QByteArray("copia a mitges"));
    }
    QCOMPARE(Leer(sol + "Vell/vell.pdf"), QByteArray("informe de Vell"));
    QCOMPARE(Leer(sol + "Vell.dlv"), QByteArray("dades de Vell"));
    for (const QString& c : carpetasUsuario)
        for (const QString& n : NombresDelUsuario())
            QVERIFY2(Leer(c + n) == Leer(sol + "Vell.dlv") + n.toUtf8(), qPrintable(c + n));
    QCOMPARE(Leer(carpeta + "/PDF/Esborrany_Vell.pdf"), QByteArray("%PDF"));
    QCOMPARE(Leer(viva.Ruta("pdf_informe.pdf")), QByteArray("%PDF en us"));
    QVERIFY(QFileInfo::exists(tmp + "/zovan2019-aB3dE9"));
    if (compartida)
        for (const QString& n : ajenas)
            QVERIFY2(QFileInfo(sol + n).ownerId() == 65534 && Leer(sol + n) == "d'un altre usuari", qPrintable(n));
}

namespace {

// What lies in a folder a clean-up touches: the user's ordinary files, and
// entries of exactly the shape the program's own leftovers take, each of
// the kind the program leaves (a work folder's lock is one nobody can read,
// a minute old).
const QStringList kOrdinarios = {"report.odt", "photo.jpg", "Empresa.dlv.backup"};
const QString kDesa = ".zovan-desa-Abc123";
const QString kAnexo = ".zovan-anexo-Abc123";
const QString kTrabajo = ".zovan-treball-Abc123";
const QString kCopia = ".zovan-copia-Empresa-Abc123";
const QString kApartada = ".zovan-apart-Empresa-Abc123";
const QString kPendiente = ".zovan-fitxer-nou";

void Plantar(const QString& carpeta)
{
    for (const QString& n : kOrdinarios)
        Escribir(carpeta + "/" + n, "de l'usuari: " + n.toUtf8());
    Escribir(carpeta + "/" + kDesa, "a mitges");
    for (const QString& c : {kAnexo, kTrabajo}) {
        Escribir(carpeta + "/" + c + "/pagina.xml", "<pagina/>");
        Escribir(carpeta + "/" + c + "/.en_uso", "");
        Envejecer(carpeta + "/" + c + "/.en_uso");
    }
    Escribir(carpeta + "/" + kCopia + "/nou.pdf", "%PDF nou");
    Escribir(carpeta + "/" + kApartada + "/vell.pdf", "%PDF vell");
    Escribir(carpeta + "/" + kPendiente, "dades noves");
}

// Every file below `carpeta` (links recorded, never followed) and its bytes.
QMap<QString, QByteArray> Contenido(const QString& carpeta)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QFileInfo fi(ruta);
        const QString rel = ruta.mid(carpeta.size() + 1);
        if (fi.isSymLink())
            r.insert(rel, "-> " + QFile::encodeName(fi.symLinkTarget()));
        else if (fi.isDir())
            r.insert(rel + "/", QByteArray());
        else
            r.insert(rel, Leer(ruta));
    }
    return r;
}

} // namespace

void TestArranqueRecuperacion::carpetasDeLaLimpieza_data()
{
    QTest::addColumn<QString>("carpeta");   // relative to the program folder; "TMPDIR": the temporary folder
    QTest::addColumn<bool>("enlace");
    QTest::addColumn<QStringList>("van");   // with a real folder, the entries that go
    const QList<QPair<QString, QStringList>> carpetas = {
        {".", {kDesa}},
        {"PDF", {kDesa}},
        {QString::fromUtf8("Sol·licituds"), {kDesa, kCopia, kApartada}},
        {QString::fromUtf8("Sol·licituds/Empresa"), {kDesa, kPendiente}},
        {"java/temporals", {kAnexo}},
        {"java", {}},
        {"TMPDIR", {kTrabajo}},
    };
    for (const auto& c : carpetas) {
        if (c.first != "java")
            QTest::newRow(qPrintable(c.first + ", carpeta")) << c.first << false << c.second;
        // The program folder reached through a link is still the folder the
        // program runs from (the system resolves its path): its own.
        QTest::newRow(qPrintable(c.first + ", enllac")) << c.first << true << (c.first == "." ? c.second : QStringList());
    }
}

// The real program's start-up, with the folder a clean-up touches as a real
// folder of the program's or as a link to a folder of the user's holding the
// user's files and look-alikes of every leftover of the program: from a real
// folder exactly the program's leftovers of the kind cleaned there go (the
// data file carried in a companion folder comes out over the application's),
// everything else stays byte for byte; through a link nothing is touched.
// Checked once the program is up (its applications manager shown, so the
// whole start-up has run) and again after it has quit. The program folder
// reached through a link is the folder the program runs from, the system
// resolving its own path: the program cleans it as its own.
void TestArranqueRecuperacion::carpetasDeLaLimpieza()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, enlace);
    QFETCH(QStringList, van);
    const QString plugins = qEnvironmentVariable("ZOVAN_KILLDRIVER");
    QVERIFY2(QFileInfo(plugins + "/generic").isDir(), qPrintable(plugins));
    QTemporaryDir dir;
    const QString prog = dir.filePath("prog");
    const QString usuari = dir.filePath("usuari");
    const QString tmp = dir.filePath("tmp");
    const QString sol = QString::fromUtf8("Sol·licituds");
    QVERIFY(QDir().mkpath(usuari) && QDir().mkpath(tmp));
    QVERIFY(PrepararPrograma(prog, {sol, "PDF", "java"}));
    for (const QString& c : {QString("PDF"), sol, sol + "/Empresa", QString("java/temporals")})
        QVERIFY(QDir().mkpath(prog + "/" + c));
    Escribir(prog + "/" + sol + "/Empresa.dlv", "dades d'Empresa");
    Escribir(prog + "/" + sol + "/Empresa/informe.pdf", "%PDF informe");

    // The folder under test: the program's own, or a link to the user's
    // (the program's folder in its place moved out of the way).
    const QString objetivo = carpeta == "TMPDIR" ? tmp : QDir::cleanPath(prog + "/" + carpeta);
    QString sembrada = objetivo;
    QString programa = prog + "/zovan2019";
    QString temporal = tmp;
    if (enlace && carpeta == ".") {
        QVERIFY(QFile::link(prog, dir.filePath("enllac")));
        programa = dir.filePath("enllac/zovan2019");
    } else if (enlace) {
        if (carpeta == sol)
            QVERIFY(QDir(objetivo).rename("Empresa", usuari + "/Empresa")
                    && QFile::rename(objetivo + "/Empresa.dlv", usuari + "/Empresa.dlv"));
        QVERIFY(QDir(objetivo).removeRecursively());
        if (carpeta == "java")
            QVERIFY(QDir().mkpath(usuari + "/temporals"));
        QVERIFY(QFile::link(usuari, objetivo));
        sembrada = carpeta == "java" ? usuari + "/temporals" : usuari;
        if (carpeta == "TMPDIR")
            temporal = objetivo;
    }
    Plantar(sembrada);
    // The user's folder behind a link is watched whole; a folder of the
    // program's only for what was planted in it (the program writes its
    // lock and settings meanwhile).
    const bool entera = enlace && carpeta != ".";
    const QString vigilada = entera ? usuari : sembrada;
    const auto plantado = [&](QMap<QString, QByteArray> c) {
        if (!entera)
            c.removeIf([](const auto& e) {
                const QString primero = e.key().section('/', 0, 0);
                return !kOrdinarios.contains(primero)
                    && !QStringList({kDesa, kAnexo, kTrabajo, kCopia, kApartada, kPendiente}).contains(primero);
            });
        return c;
    };
    const auto antes = plantado(Contenido(vigilada));
    QMap<QString, QByteArray> esperado = antes;
    for (const QString& v : van)
        esperado.removeIf([&](const auto& e) { return e.key() == v || e.key().startsWith(v + "/"); });

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", temporal);
    env.insert("QT_PLUGIN_PATH", plugins);
    env.insert("QT_QPA_GENERIC_PLUGINS", "zovan_killdriver");
    env.insert("ZOVAN_KILL_OP", "abrir");
    // Qt's own runtime folder, which it would make in the temporary folder.
    QVERIFY(QDir().mkpath(dir.filePath("runtime")));
    QVERIFY(QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    p.setProcessEnvironment(env);
    const auto acabar = qScopeGuard([&p] {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(30000);
        }
    });
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programa, {});
    QVERIFY(p.waitForStarted(30000));
    QByteArray salida;
    const auto listo = [&] {
        salida += p.readAllStandardOutput();
        return salida.contains("KILL LISTO\n");
    };
    QTRY_VERIFY_WITH_TIMEOUT(listo() || p.state() == QProcess::NotRunning, 60000);
    QVERIFY2(listo(), salida.constData());

    // What stays and what went, checked while it runs and after it quits.
    const auto comprobar = [&](const QString& cuando) {
        const auto ahora = plantado(Contenido(vigilada));
        QVERIFY2(ahora == esperado, qPrintable(cuando + ": " + QStringList(ahora.keys()).join(' ') + " | "
                                               + QStringList(esperado.keys()).join(' ')));
        // The data file a companion folder carried came out over the
        // application's.
        QCOMPARE(Leer(prog + "/" + sol + "/Empresa.dlv"),
                 van.contains(kPendiente) ? QByteArray("dades noves") : QByteArray("dades d'Empresa"));
        if (entera)
            QCOMPARE(QFile::symLinkTarget(objetivo), usuari);
    };
    comprobar("en marxa");
    if (QTest::currentTestFailed())
        return;
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    comprobar("en acabar");
}

QTEST_GUILESS_MAIN(TestArranqueRecuperacion)
#include "tst_ArranqueRecuperacion.moc"
