// The built program's own start-up over what a kill left: before any window
// opens, a companion folder that still carries its new data file gives it
// out, an old folder moved aside comes back where its place is empty,
// staging folders go, the temporary files of writes killed before their
// rename go from every folder the program owns (applications, companion
// folders, program folder, PDF folder), and so do the private folders of
// attachment checks that no running program holds in the temporary folder.
// The user's files in those folders (backups, copies, look-alikes of the
// temporary names) stay, whatever their names.

#include "UEscrituraAtomica.h"
#include "common/NombresUsuario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>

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
    // What the program's writes leave when killed before their rename, in
    // every folder it owns; the user's files beside them, a valid copy of a
    // data file among them.
    const QString tmp = dir.filePath("tmp");
    QVERIFY(QDir().mkpath(tmp));
    const QStringList propios = {sol + ".zovan-desa-UXYypC", sol + "Nou/.zovan-desa-a1B2c3",
                                 carpeta + "/.zovan-desa-Qq1wW2", carpeta + "/PDF/.zovan-desa-Zz0yY1"};
    for (const QString& r : propios)
        Escribir(r, "temporal");
    Escribir(carpeta + "/PDF/Esborrany_Vell.pdf", "%PDF");
    const QStringList carpetasUsuario = {sol, carpeta + "/", carpeta + "/PDF/"};
    for (const QString& c : carpetasUsuario)
        for (const QString& n : NombresDelUsuario())
            Escribir(c + n, Leer(sol + "Vell.dlv") + n.toUtf8());
    // The private folders of attachment checks in the temporary folder: one
    // a killed run left (its copy still there), one emptied by a kill at its
    // removal, one in use by a running program (this test), and one of
    // another program's name.
    Escribir(tmp + "/.zovan-treball-aB3dE9/pdf_informe.pdf", "%PDF privat");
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
    QTRY_COMPARE_WITH_TIMEOUT(Entradas(sol), enSol, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(quedan(), QStringList(), 60000);
    p.kill();
    p.waitForFinished(30000);
    QCOMPARE(Leer(sol + "Nou.dlv"), QByteArray("dades noves"));
    QCOMPARE(QDir(sol + "Nou").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"nou.pdf"}));
    QCOMPARE(Leer(sol + "Vell/vell.pdf"), QByteArray("informe de Vell"));
    QCOMPARE(Leer(sol + "Vell.dlv"), QByteArray("dades de Vell"));
    for (const QString& c : carpetasUsuario)
        for (const QString& n : NombresDelUsuario())
            QVERIFY2(Leer(c + n) == Leer(sol + "Vell.dlv") + n.toUtf8(), qPrintable(c + n));
    QCOMPARE(Leer(carpeta + "/PDF/Esborrany_Vell.pdf"), QByteArray("%PDF"));
    QCOMPARE(Leer(viva.Ruta("pdf_informe.pdf")), QByteArray("%PDF en us"));
    QVERIFY(QFileInfo::exists(tmp + "/zovan2019-aB3dE9"));
}

QTEST_GUILESS_MAIN(TestArranqueRecuperacion)
#include "tst_ArranqueRecuperacion.moc"
