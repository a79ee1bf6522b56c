// What a save killed at its last step leaves beside its target (the target's
// name, ".", six random letters) removed from a folder, and nothing else:
// not a user's file with a look-alike name, a folder, a link or what it
// points to, the leftover of a file that is not a target, or a leftover in a
// subfolder.

#include "URestosGuardado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRestosGuardado : public QObject {
    Q_OBJECT
private slots:
    void limpieza_data();
    void limpieza();
    void nombreDeQSaveFile();
};

void TestRestosGuardado::limpieza_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("quitado");
    QTest::newRow("resta de la configuració") << "conf.bd.qWeRtY" << "fitxer" << true;
    QTest::newRow("resta de l'exportació") << "xml_envio.xml.ABCDEF" << "fitxer" << true;
    QTest::newRow("resta en minúscules") << "conf.bd.abcdef" << "fitxer" << true;
    QTest::newRow("resta buida") << "xml_envio.xml.ZzYyXx" << "buit" << true;
    QTest::newRow("còpia .bak") << "conf.bd.bak" << "fitxer" << false;
    QTest::newRow("còpia .old1") << "conf.bd.old1" << "fitxer" << false;
    QTest::newRow("sis caràcters amb xifra") << "conf.bd.old123" << "fitxer" << false;
    QTest::newRow("set lletres") << "conf.bd.qWeRtYu" << "fitxer" << false;
    QTest::newRow("cinc lletres") << "conf.bd.qWeRt" << "fitxer" << false;
    QTest::newRow("guió en lloc de punt") << "conf.bd-qWeRtY" << "fitxer" << false;
    QTest::newRow("sense punt") << "conf.bdqWeRtY" << "fitxer" << false;
    QTest::newRow("altre destí") << "dades.bd.qWeRtY" << "fitxer" << false;
    QTest::newRow("prefix del destí") << "conf.qWeRtY" << "fitxer" << false;
    QTest::newRow("dues restes encadenades") << "conf.bd.qWeRtY.AbCdEf" << "fitxer" << false;
    QTest::newRow("amb accent") << QString::fromUtf8("conf.bd.qWeRtà") << "fitxer" << false;
    QTest::newRow("carpeta") << "conf.bd.qWeRtY" << "carpeta" << false;
    QTest::newRow("enllaç a un fitxer") << "conf.bd.qWeRtY" << "enllac" << false;
    QTest::newRow("enllaç penjant") << "xml_envio.xml.qWeRtY" << "penjant" << false;
    QTest::newRow("a una subcarpeta") << "sub/conf.bd.qWeRtY" << "fitxer" << false;
}

void TestRestosGuardado::limpieza()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(bool, quitado);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString carpeta = dir.filePath("prog");
    const QString fuera = dir.filePath("fora.txt");
    QVERIFY(QDir().mkpath(carpeta + "/sub"));
    QVERIFY(Escribir(carpeta + "/conf.bd", "configuracio"));
    QVERIFY(Escribir(fuera, "de l'usuari"));
    const QString ruta = carpeta + "/" + nombre;
    if (tipo == "fitxer")
        QVERIFY(Escribir(ruta, "dades noves"));
    else if (tipo == "buit")
        QVERIFY(Escribir(ruta, ""));
    else if (tipo == "carpeta")
        QVERIFY(QDir().mkpath(ruta) && Escribir(ruta + "/dins", "x"));
    else if (tipo == "enllac")
        QVERIFY(QFile::link(fuera, ruta));
    else
        QVERIFY(QFile::link(dir.filePath("no-hi-es"), ruta));

    LimpiarRestosGuardado(carpeta, QStringList{"conf.bd", "xml_envio.xml"});

    QCOMPARE(!QFileInfo::exists(ruta) && !QFileInfo(ruta).isSymLink(), quitado);
    QCOMPARE(Leer(carpeta + "/conf.bd"), QByteArray("configuracio"));
    QCOMPARE(Leer(fuera), QByteArray("de l'usuari"));
    QVERIFY(!QFileInfo::exists(dir.filePath("no-hi-es")));
    if (tipo == "carpeta")
        QCOMPARE(Leer(ruta + "/dins"), QByteArray("x"));
}

// The names the real QSaveFile gives its temporary while it puts a file in
// place, caught by watching the folder (inotify), are what the clean-up
// takes for a leftover of that target: a file left under such a name goes.
void TestRestosGuardado::nombreDeQSaveFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString destino = dir.filePath("conf.bd");
    QVERIFY(Escribir(destino, "abans"));
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto cerrar = qScopeGuard([fd] { ::close(fd); });
    QVERIFY(::inotify_add_watch(fd, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_FROM) >= 0);
    QStringList vistos;
    for (int i = 0; i < 20; ++i) {
        QSaveFile f(destino);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("despres");
        QVERIFY(f.commit());
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && QFile::decodeName(e->name) != QLatin1String("conf.bd"))
                    vistos << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
    }
    vistos.removeDuplicates();
    QVERIFY(!vistos.isEmpty());
    for (const QString& nombre : std::as_const(vistos)) {
        QCOMPARE(DestinoRestoGuardado(nombre), QStringLiteral("conf.bd"));
        QVERIFY(Escribir(dir.filePath(nombre), "resta"));
    }
    LimpiarRestosGuardado(dir.path(), QStringList{"conf.bd"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"conf.bd"});
    QCOMPARE(Leer(destino), QByteArray("despres"));
}

QTEST_MAIN(TestRestosGuardado)
#include "tst_RestosGuardado.moc"
