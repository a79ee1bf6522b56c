// The one routine that replaces a file and the clean-ups of what a killed
// run leaves. The routine's temporary names, caught by watching the folder,
// are the program's own (".zovan-desa-" and six characters); a file left
// under such a name goes at the clean-up, and nothing else does: not the
// names a save of another program (QSaveFile: the target's name, ".", six
// letters) or a user gives ("conf.bd.backup", "Acme.dlv.Backup"), in any
// case or length, nor a folder or a link. The private work folders in the
// temporary folder go when no running program holds them, and only then.

#include "UEscrituraAtomica.h"
#include "URestosGuardado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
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

QStringList Entradas(const QString& carpeta)
{
    QStringList l = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

mode_t Modo(const QString& ruta)
{
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    return st.st_mode & 07777;
}

// Makes an entry look `segundos` old.
bool Envejecer(const QString& ruta, int segundos)
{
    struct timeval t[2];
    ::gettimeofday(&t[0], nullptr);
    t[0].tv_sec -= segundos;
    t[1] = t[0];
    return ::lutimes(QFile::encodeName(ruta).constData(), t) == 0;
}

// While alive, writes of more than a few bytes fail (a full disk).
class TDiscoLleno {
public:
    TDiscoLleno()
    {
        ::getrlimit(RLIMIT_FSIZE, &anterior_);
        rlimit l = anterior_;
        l.rlim_cur = 8;
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~TDiscoLleno() { ::setrlimit(RLIMIT_FSIZE, &anterior_); }

private:
    rlimit anterior_ {};
};

} // namespace

class TestRestosGuardado : public QObject {
    Q_OBJECT
private slots:
    void escritura_data();
    void escritura();
    void escrituraFallida();
    void nombresDeLaEscritura();
    void reglaDeNombres_data();
    void reglaDeNombres();
    void nombresNuevos();
    void carpetaQueEsEnlace_data();
    void carpetaQueEsEnlace();
    void carpetaTrasEnlace_data();
    void carpetaTrasEnlace();
    void limpieza_data();
    void limpieza();
    void carpetasTrabajo_data();
    void carpetasTrabajo();
    void carpetaTrabajoSeQuita();
};

void TestRestosGuardado::escritura_data()
{
    QTest::addColumn<QString>("antes");   // "" none, or the mode of the file replaced
    QTest::addColumn<int>("permisos");
    QTest::addColumn<int>("modo");        // expected; -1: the umask's
    QTest::newRow("nou") << "" << int(TPermisosEscritura::Conservar) << -1;
    QTest::newRow("nou privat") << "" << int(TPermisosEscritura::PrivadoSiNuevo) << 0600;
    QTest::newRow("nou sempre privat") << "" << int(TPermisosEscritura::Privado) << 0600;
    QTest::newRow("conserva 0640") << "0640" << int(TPermisosEscritura::Conservar) << 0640;
    QTest::newRow("conserva 0604 encara que privat si nou") << "0604" << int(TPermisosEscritura::PrivadoSiNuevo) << 0604;
    QTest::newRow("privat sobre 0644") << "0644" << int(TPermisosEscritura::Privado) << 0600;
}

// A file is created or replaced whole, with the mode its kind asks for,
// and only the target is left in the folder.
void TestRestosGuardado::escritura()
{
    QFETCH(QString, antes);
    QFETCH(int, permisos);
    QFETCH(int, modo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ruta = dir.filePath("conf.bd");
    if (!antes.isEmpty()) {
        QVERIFY(Escribir(ruta, "abans"));
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), mode_t(antes.toInt(nullptr, 8))) == 0);
    }
    const mode_t mascara = ::umask(022);
    ::umask(mascara);
    int error = -1;
    QVERIFY(EscribirFicheroAtomico(ruta, "contingut nou", TPermisosEscritura(permisos), &error));
    QCOMPARE(error, 0);
    QCOMPARE(Leer(ruta), QByteArray("contingut nou"));
    QCOMPARE(int(Modo(ruta)), modo < 0 ? int(0666 & ~mascara) : modo);
    QCOMPARE(Entradas(dir.path()), QStringList{"conf.bd"});
}

// A failure (a folder, a full disk, a missing folder) leaves the old file
// whole and no temporary file; through a link the file it points to is
// replaced and the link stays.
void TestRestosGuardado::escrituraFallida()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ruta = dir.filePath("Acme.dlv");
    QVERIFY(Escribir(ruta, "dades velles"));
    int error = 0;
    {
        TDiscoLleno lleno;
        QVERIFY(!EscribirFicheroAtomico(ruta, QByteArray(4096, 'x'), TPermisosEscritura::Conservar, &error));
    }
    QCOMPARE(error, EFBIG);
    QCOMPARE(Leer(ruta), QByteArray("dades velles"));
    QCOMPARE(Entradas(dir.path()), QStringList{"Acme.dlv"});

    QVERIFY(QDir().mkdir(dir.filePath("carpeta")));
    QVERIFY(!EscribirFicheroAtomico(dir.filePath("carpeta"), "x", TPermisosEscritura::Conservar, &error));
    QCOMPARE(error, EISDIR);
    QVERIFY(!EscribirFicheroAtomico(dir.filePath("no-hi-es/f"), "x", TPermisosEscritura::Conservar, &error));
    QCOMPARE(error, ENOENT);
    QCOMPARE(Entradas(dir.path()), QStringList({"Acme.dlv", "carpeta"}));
    QVERIFY(Entradas(dir.filePath("carpeta")).isEmpty());

    QVERIFY(QDir().mkdir(dir.filePath("enllacos")));
    QVERIFY(QFile::link(ruta, dir.filePath("enllacos/enllac.dlv")));
    QVERIFY(EscribirFicheroAtomico(dir.filePath("enllacos/enllac.dlv"), "dades noves"));
    QVERIFY(QFileInfo(dir.filePath("enllacos/enllac.dlv")).isSymLink());
    QCOMPARE(Leer(ruta), QByteArray("dades noves"));
    QCOMPARE(Entradas(dir.filePath("enllacos")), QStringList{"enllac.dlv"});
}

// The names the routine gives its temporary file while it puts a file in
// place, caught by watching the folder (inotify), are the program's own:
// ".zovan-desa-" and six letters or digits, never one a user or another
// program would give. A file left under such a name (a kill before the
// rename) goes at the clean-up; the target stays.
void TestRestosGuardado::nombresDeLaEscritura()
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
        QVERIFY(EscribirFicheroAtomico(destino, "despres"));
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
    QVERIFY(vistos.size() > 1);
    for (const QString& nombre : std::as_const(vistos)) {
        QVERIFY2(EsNombreTemporal(nombre, PrefijoEscritura), qPrintable(nombre));
        QVERIFY(Escribir(dir.filePath(nombre), "resta"));
    }
    LimpiarTemporalesEscritura(dir.path());
    QCOMPARE(Entradas(dir.path()), QStringList{"conf.bd"});
    QCOMPARE(Leer(destino), QByteArray("despres"));
}

void TestRestosGuardado::reglaDeNombres_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<bool>("conObjeto");
    QTest::addColumn<bool>("delPrograma");
    QTest::addColumn<QString>("objeto");
    QTest::newRow("escriptura") << ".zovan-desa-aB3dE9" << PrefijoEscritura << false << true << "";
    QTest::newRow("carpeta de treball") << ".zovan-treball-000000" << PrefijoCarpetaTrabajo << false << true << "";
    QTest::newRow("generació") << ".zovan-anexo-ZZZZZZ" << PrefijoCarpetaGeneracion << false << true << "";
    QTest::newRow("preparació d'una aplicació") << ".zovan-copia-Acme-aB3dE9" << ".zovan-copia-" << true << true << "Acme";
    QTest::newRow("nom amb guions") << ".zovan-apart-a-b-c-aB3dE9" << ".zovan-apart-" << true << true << "a-b-c";
    QTest::newRow("nom amb accents") << QString::fromUtf8(".zovan-copia-Sol·licitud à-aB3dE9") << ".zovan-copia-" << true
                                     << true << QString::fromUtf8("Sol·licitud à");
    // Not a name the program makes.
    QTest::newRow("amb nom on no en porta") << ".zovan-desa-Acme-aB3dE9" << PrefijoEscritura << false << false << "";
    QTest::newRow("sense nom on en porta") << ".zovan-copia-aB3dE9" << ".zovan-copia-" << true << false << "";
    QTest::newRow("nom buit") << ".zovan-copia--aB3dE9" << ".zovan-copia-" << true << false << "";
    QTest::newRow("sense guió abans") << ".zovan-copia-AcmeaB3dE9" << ".zovan-copia-" << true << false << "";
    QTest::newRow("cinc caràcters") << ".zovan-desa-aB3dE" << PrefijoEscritura << false << false << "";
    QTest::newRow("set caràcters") << ".zovan-desa-aB3dE9x" << PrefijoEscritura << false << false << "";
    QTest::newRow("cinc caràcters amb nom") << ".zovan-copia-Acme-aB3dE" << ".zovan-copia-" << true << false << "";
    QTest::newRow("signe al final") << ".zovan-copia-Acme-aB3dE_" << ".zovan-copia-" << true << false << "";
    QTest::newRow("accent al final") << QString::fromUtf8(".zovan-desa-aB3dEà") << PrefijoEscritura << false << false << "";
    QTest::newRow("prefix en majúscules") << ".ZOVAN-DESA-aB3dE9" << PrefijoEscritura << false << false << "";
    QTest::newRow("un altre prefix") << ".zovan-desa-aB3dE9" << PrefijoCarpetaTrabajo << false << false << "";
    QTest::newRow("sense punt") << "zovan-desa-aB3dE9" << PrefijoEscritura << false << false << "";
    QTest::newRow("nom de QSaveFile") << "conf.bd.aB3dE9" << PrefijoEscritura << false << false << "";
    QTest::newRow("fitxer pendent") << ".zovan-fitxer-nou" << ".zovan-fitxer-" << false << false << "";
}

// The one rule for the program's own names: its prefix, an application's
// name and "-" where the kind carries one, then exactly six letters or
// digits.
void TestRestosGuardado::reglaDeNombres()
{
    QFETCH(QString, nombre);
    QFETCH(QString, prefijo);
    QFETCH(bool, conObjeto);
    QFETCH(bool, delPrograma);
    QFETCH(QString, objeto);
    const QByteArray p = prefijo.toLatin1();
    QString leido;
    QCOMPARE(EsNombreTemporal(nombre, p.constData(), conObjeto ? &leido : nullptr), delPrograma);
    if (delPrograma)
        QCOMPARE(leido, objeto);
}

// Every name the one routine makes follows the rule, with or without an
// application's name, and every folder it makes is its owner's only.
void TestRestosGuardado::nombresNuevos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSet<QString> vistos;
    for (int i = 0; i < 2000; ++i) {
        const QString n = NombreTemporalNuevo(PrefijoEscritura);
        QVERIFY2(EsNombreTemporal(n, PrefijoEscritura), qPrintable(n));
        vistos.insert(n);
        const QString objeto = QString::fromUtf8(i % 2 ? "Sol·licitud-2019" : "a");
        QString leido;
        const QString m = NombreTemporalNuevo(".zovan-copia-", objeto);
        QVERIFY2(EsNombreTemporal(m, ".zovan-copia-", &leido) && leido == objeto, qPrintable(m));
        QVERIFY(!EsNombreTemporal(m, ".zovan-copia-"));
    }
    QVERIFY(vistos.size() > 1990);
    for (const char* prefijo : {PrefijoCarpetaTrabajo, PrefijoCarpetaGeneracion}) {
        const QString ruta = CrearCarpetaTemporal(dir.path(), prefijo);
        QVERIFY(!ruta.isEmpty());
        QVERIFY2(EsNombreTemporal(QFileInfo(ruta).fileName(), prefijo), qPrintable(ruta));
        QCOMPARE(int(Modo(ruta)), 0700);
    }
    QString leido;
    const QString conNombre = CrearCarpetaTemporal(dir.path(), ".zovan-copia-", "Acme");
    QVERIFY(EsNombreTemporal(QFileInfo(conNombre).fileName(), ".zovan-copia-", &leido) && leido == "Acme");
    const QString sinContenedor = CrearCarpetaTemporal(dir.filePath("no-hi-es"), PrefijoCarpetaTrabajo);
    const int error = errno;
    QVERIFY(sinContenedor.isEmpty());
    QCOMPARE(error, ENOENT);
}

void TestRestosGuardado::carpetaQueEsEnlace_data()
{
    QTest::addColumn<QString>("limpieza");
    QTest::newRow("escriptures") << "escriptures";
    QTest::newRow("carpetes de treball") << "treball";
    QTest::newRow("programa i PDF") << "programa";
}

// A clean-up given a folder that is a link (to a folder of the user's) does
// nothing there, even to entries of exactly the program's leftovers' shape;
// and the program folder's PDF folder as a link is not cleaned through
// either.
void TestRestosGuardado::carpetaQueEsEnlace()
{
    QFETCH(QString, limpieza);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString usuari = dir.filePath("usuari");
    QVERIFY(QDir().mkpath(usuari + "/.zovan-treball-aB3dE9"));
    QVERIFY(Escribir(usuari + "/.zovan-desa-aB3dE9", "de l'usuari"));
    QVERIFY(Escribir(usuari + "/report.odt", "de l'usuari"));
    QVERIFY(Escribir(usuari + "/.zovan-treball-aB3dE9/.en_uso", ""));
    QVERIFY(Envejecer(usuari + "/.zovan-treball-aB3dE9/.en_uso", 60));
    QVERIFY(Envejecer(usuari + "/.zovan-treball-aB3dE9", 60));
    const QStringList antes = Entradas(usuari);
    const QString enlace = dir.filePath("enllac");
    QVERIFY(QFile::link(usuari, enlace));
    if (limpieza == "escriptures") {
        LimpiarTemporalesEscritura(enlace);
        LimpiarTemporalesEscritura(enlace + "/");
    } else if (limpieza == "treball") {
        LimpiarCarpetasTrabajo(enlace);
        LimpiarCarpetasTrabajo(enlace + "/");
    } else {
        QVERIFY(QDir().mkpath(dir.filePath("prog")));
        QVERIFY(QFile::link(usuari, dir.filePath("prog/PDF")));
        LimpiarRestosPrograma(dir.filePath("prog"), QString());
        LimpiarRestosPrograma(enlace, enlace);
    }
    QCOMPARE(Entradas(usuari), antes);
    QCOMPARE(Leer(usuari + "/.zovan-desa-aB3dE9"), QByteArray("de l'usuari"));
    QCOMPARE(Entradas(usuari + "/.zovan-treball-aB3dE9"), QStringList{".en_uso"});
    // Through the real folder, the same entries are the program's.
    LimpiarRestosPrograma(usuari, usuari);
    QCOMPARE(Entradas(usuari), QStringList{"report.odt"});
}

void TestRestosGuardado::carpetaTrasEnlace_data()
{
    QTest::addColumn<QString>("entrada");   // carpeta, enllac, fitxer, trencat, altre
    QTest::addColumn<bool>("valida");
    QTest::newRow("enllac a una carpeta de l'usuari") << "enllac" << true;
    QTest::newRow("carpeta real") << "carpeta" << false;
    QTest::newRow("enllac a un fitxer") << "fitxer" << false;
    QTest::newRow("enllac trencat") << "trencat" << false;
    // A folder shared with other users (mode 1777, another user's): what is
    // judged there is each entry's owner.
    QTest::newRow("enllac a una carpeta compartida d'un altre usuari") << "altre" << true;
}

// The folder a link of a program's folder leads to (an applications folder
// the user keeps elsewhere, or in a folder shared with other users) is
// opened following that one link, and only when it leads to a folder;
// inside it no link is followed, and only this user's folders are opened.
void TestRestosGuardado::carpetaTrasEnlace()
{
    QFETCH(QString, entrada);
    QFETCH(bool, valida);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString usuari = dir.filePath("usuari");
    QVERIFY(QDir().mkpath(usuari + "/Sub"));
    QVERIFY(Escribir(usuari + "/fitxer.txt", "de l'usuari"));
    QVERIFY(QFile::link(usuari + "/Sub", usuari + "/Enllac"));
    QVERIFY(QDir().mkpath(dir.filePath("prog")));
    const QString ruta = dir.filePath("prog/Sol");
    if (entrada == "carpeta") {
        QVERIFY(QDir().mkpath(ruta));
    } else if (entrada == "altre") {
        if (::geteuid() != 0)
            QSKIP("needs to give the folder to another user");
        QVERIFY(::chown(QFile::encodeName(usuari).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(usuari).constData(), 01777) == 0);
        // Another user's folder in it, named like a companion folder.
        QVERIFY(QDir().mkpath(usuari + "/Aliena"));
        QVERIFY(::chown(QFile::encodeName(usuari + "/Aliena").constData(), 65534, 65534) == 0);
        QVERIFY(QFile::link(usuari, ruta));
    } else {
        QVERIFY(QFile::link(entrada == "enllac"  ? usuari
                            : entrada == "fitxer" ? usuari + "/fitxer.txt"
                                                  : dir.filePath("no-hi-es"),
                            ruta));
    }
    const TCarpetaPropia prog(dir.filePath("prog"));
    QVERIFY(prog.EsValida());
    const TCarpetaAbierta sol = TCarpetaAbierta::TrasEnlace(prog, "Sol");
    QCOMPARE(sol.EsValida(), valida);
    if (!valida)
        return;
    QStringList entradas = sol.Entradas();
    entradas.sort();
    const QStringList esperadas = entrada == "altre" ? QStringList({"Aliena", "Enllac", "Sub", "fitxer.txt"})
                                                     : QStringList({"Enllac", "Sub", "fitxer.txt"});
    QCOMPARE(entradas, esperadas);
    QVERIFY(!sol.Abierta("Aliena").EsValida());
    QVERIFY(sol.Abierta("Sub").EsValida());
    QVERIFY(!sol.Abierta("Enllac").EsValida());
    QVERIFY(!sol.Abierta("fitxer.txt").EsValida());
    // No clean-up takes it for a folder of the program's.
    QVERIFY(!prog.Sub("Sol").EsValida());
}

void TestRestosGuardado::limpieza_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("quitado");
    QTest::newRow("resta de l'escriptura") << ".zovan-desa-qW3rTy" << "fitxer" << true;
    QTest::newRow("resta buida") << ".zovan-desa-000000" << "buit" << true;
    QTest::newRow("resta en majúscules") << ".zovan-desa-ABCDEF" << "fitxer" << true;
    // What a user or another program names its files.
    QTest::newRow("nom de QSaveFile") << "conf.bd.qWeRtY" << "fitxer" << false;
    QTest::newRow("nom de QSaveFile en minúscules") << "conf.bd.abcdef" << "fitxer" << false;
    QTest::newRow("nom de QSaveFile en majúscules") << "xml_envio.xml.ABCDEF" << "fitxer" << false;
    QTest::newRow("còpia .backup") << "conf.bd.backup" << "fitxer" << false;
    QTest::newRow("còpia .Backup") << "Empresa.dlv.Backup" << "fitxer" << false;
    QTest::newRow("còpia .origin") << "conf.bd.origin" << "fitxer" << false;
    QTest::newRow("còpia .bak") << "conf.bd.bak" << "fitxer" << false;
    // The program's prefix in another case, length or form.
    QTest::newRow("cinc caràcters") << ".zovan-desa-qW3rT" << "fitxer" << false;
    QTest::newRow("set caràcters") << ".zovan-desa-qW3rTyu" << "fitxer" << false;
    QTest::newRow("prefix en majúscules") << ".ZOVAN-DESA-qW3rTy" << "fitxer" << false;
    QTest::newRow("prefix amb una majúscula") << ".Zovan-desa-qW3rTy" << "fitxer" << false;
    QTest::newRow("sense punt") << "zovan-desa-qW3rTy" << "fitxer" << false;
    QTest::newRow("guió baix") << ".zovan-desa_qW3rTy" << "fitxer" << false;
    QTest::newRow("signe") << ".zovan-desa-qW3r-y" << "fitxer" << false;
    QTest::newRow("amb accent") << QString::fromUtf8(".zovan-desa-qW3rTà") << "fitxer" << false;
    QTest::newRow("carpeta de treball") << ".zovan-treball-qW3rTy" << "fitxer" << false;
    QTest::newRow("fitxer pendent") << ".zovan-fitxer-nou" << "fitxer" << false;
    QTest::newRow("carpeta") << ".zovan-desa-qW3rTy" << "carpeta" << false;
    QTest::newRow("enllaç a un fitxer") << ".zovan-desa-qW3rTy" << "enllac" << false;
    QTest::newRow("enllaç penjant") << ".zovan-desa-qW3rTy" << "penjant" << false;
    QTest::newRow("a una subcarpeta") << "sub/.zovan-desa-qW3rTy" << "fitxer" << false;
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

    LimpiarTemporalesEscritura(carpeta);

    QCOMPARE(!QFileInfo::exists(ruta) && !QFileInfo(ruta).isSymLink(), quitado);
    if (!quitado && tipo == "fitxer")
        QCOMPARE(Leer(ruta), QByteArray("dades noves"));
    QCOMPARE(Leer(carpeta + "/conf.bd"), QByteArray("configuracio"));
    QCOMPARE(Leer(fuera), QByteArray("de l'usuari"));
    QVERIFY(!QFileInfo::exists(dir.filePath("no-hi-es")));
    if (tipo == "carpeta")
        QCOMPARE(Leer(ruta + "/dins"), QByteArray("x"));
}

void TestRestosGuardado::carpetasTrabajo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("quitada");
    // A check running in this program: its lock is held.
    QTest::newRow("en ús") << "viva" << false;
    // A program killed during a check: the lock's owner has ended, the
    // private copy (owner only) is still there.
    QTest::newRow("programa mort") << "morta" << true;
    // Killed while the folder was being removed: no lock, maybe nothing.
    QTest::newRow("buida i antiga") << "buida-antiga" << true;
    // A folder without a lock that holds anything: no work folder of the
    // program's (which removes everything but its lock first), whatever its
    // name.
    QTest::newRow("sense bloqueig i antiga") << "sense-bloqueig" << false;
    // Just made by a program about to take its lock.
    QTest::newRow("buida i nova") << "buida-nova" << false;
    // A lock nobody can read, old.
    QTest::newRow("bloqueig il·legible") << "illegible" << true;
    // Not the program's names, or not a folder.
    QTest::newRow("nom d'una altra eina") << "altre-nom" << false;
    QTest::newRow("cinc caràcters") << "curt" << false;
    QTest::newRow("enllaç") << "enllac" << false;
    QTest::newRow("fitxer") << "fitxer" << false;
    // A dead program's folder holding links out: the links go, never what
    // they point to.
    QTest::newRow("programa mort, amb enllaços") << "morta-enllacos" << true;
    // A clean-up killed while it emptied one: the name it gave it first.
    QTest::newRow("a mig esborrar") << "esborra" << true;
    QTest::newRow("a mig esborrar, cinc caràcters") << "esborra-curt" << false;
}

// The temporary folder is shared: only work folders of this user that no
// running program holds are removed, never through a link.
void TestRestosGuardado::carpetasTrabajo()
{
    QFETCH(QString, caso);
    QFETCH(bool, quitada);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tmp = dir.filePath("tmp");
    const QString fuera = dir.filePath("fora");
    QVERIFY(QDir().mkpath(tmp));
    QVERIFY(QDir().mkpath(fuera));
    QVERIFY(Escribir(fuera + "/valuos.pdf", "%PDF de l'usuari"));
    std::unique_ptr<TCarpetaTrabajo> viva;
    QString ruta = tmp + "/.zovan-treball-aB3dE9";
    if (caso == "viva") {
        viva = std::make_unique<TCarpetaTrabajo>(tmp);
        QVERIFY(viva->EsValida());
        ruta = viva->Ruta();
        QVERIFY(Escribir(viva->Ruta("pdf_informe.pdf"), "%PDF"));
        QVERIFY(Envejecer(ruta, 60));
    } else if (caso == "morta" || caso == "morta-enllacos") {
        // A child makes its folder and copy, and dies without removing them.
        const pid_t fill = ::fork();
        if (fill == 0) {
            auto* t = new TCarpetaTrabajo(tmp);
            if (t->EsValida())
                Escribir(t->Ruta("pdf_informe.pdf"), "%PDF");
            ::_exit(t->EsValida() ? 0 : 1);
        }
        int estado = 0;
        QCOMPARE(::waitpid(fill, &estado, 0), fill);
        QVERIFY(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        const QStringList hechas = Entradas(tmp);
        QCOMPARE(hechas.size(), 1);
        ruta = tmp + "/" + hechas.first();
        QCOMPARE(Entradas(ruta), QStringList({".en_uso", "pdf_informe.pdf"}));
        QCOMPARE(int(Modo(ruta)), 0700);
        if (caso == "morta-enllacos") {
            QVERIFY(QFile::link(fuera, ruta + "/a-fora"));
            QVERIFY(QDir().mkdir(ruta + "/sub"));
            QVERIFY(QFile::link(fuera + "/valuos.pdf", ruta + "/sub/valuos.pdf"));
        }
    } else if (caso == "buida-antiga" || caso == "buida-nova") {
        QVERIFY(QDir().mkdir(ruta));
        if (caso == "buida-antiga")
            QVERIFY(Envejecer(ruta, 60));
    } else if (caso == "sense-bloqueig") {
        QVERIFY(QDir().mkdir(ruta));
        QVERIFY(Escribir(ruta + "/pdf_informe.pdf", "%PDF"));
        QVERIFY(Envejecer(ruta, 60));
    } else if (caso == "illegible") {
        QVERIFY(QDir().mkdir(ruta));
        QVERIFY(Escribir(ruta + "/.en_uso", ""));
        QVERIFY(Envejecer(ruta + "/.en_uso", 60));
    } else if (caso == "altre-nom") {
        ruta = tmp + "/zovan2019-aB3dE9";
        QVERIFY(QDir().mkdir(ruta));
        QVERIFY(Envejecer(ruta, 60));
    } else if (caso == "esborra" || caso == "esborra-curt") {
        ruta = tmp + (caso == "esborra" ? "/.zovan-esborra-aB3dE9" : "/.zovan-esborra-aB3dE");
        QVERIFY(QDir().mkdir(ruta));
        QVERIFY(Escribir(ruta + "/pdf_informe.pdf", "%PDF"));
    } else if (caso == "curt") {
        ruta = tmp + "/.zovan-treball-aB3dE";
        QVERIFY(QDir().mkdir(ruta));
        QVERIFY(Envejecer(ruta, 60));
    } else if (caso == "enllac") {
        QVERIFY(QFile::link(fuera, ruta));
        QVERIFY(Envejecer(ruta, 60));
    } else {
        QVERIFY(Escribir(ruta, "de l'usuari"));
        QVERIFY(Envejecer(ruta, 60));
    }

    LimpiarCarpetasTrabajo(tmp);

    QCOMPARE(!QFileInfo::exists(ruta) && !QFileInfo(ruta).isSymLink(), quitada);
    QCOMPARE(Leer(fuera + "/valuos.pdf"), QByteArray("%PDF de l'usuari"));
    if (viva) {
        QCOMPARE(Leer(viva->Ruta("pdf_informe.pdf")), QByteArray("%PDF"));
        QVERIFY(QFileInfo::exists(viva->Ruta(".en_uso")));
    }
}

// A work folder goes with everything in it when its user is done.
void TestRestosGuardado::carpetaTrabajoSeQuita()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString ruta;
    {
        TCarpetaTrabajo t(dir.path());
        QVERIFY(t.EsValida());
        ruta = t.Ruta();
        QVERIFY(EsNombreTemporal(QFileInfo(ruta).fileName(), PrefijoCarpetaTrabajo));
        QCOMPARE(int(Modo(ruta)), 0700);
        QVERIFY(Escribir(t.Ruta("pdf_a.pdf"), "%PDF"));
        QVERIFY(QDir().mkdir(t.Ruta("sub")));
        QVERIFY(Escribir(t.Ruta("sub/b"), "b"));
    }
    QVERIFY(!QFileInfo::exists(ruta));
    QVERIFY(Entradas(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestRestosGuardado)
#include "tst_RestosGuardado.moc"
