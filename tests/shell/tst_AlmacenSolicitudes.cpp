// The applications folder without windows: the name rule, the version check,
// listing, sorting, duplicate, rename, and the companion-folder safety.

#include "ArbolFicheros.h"
#include "UAlmacenSolicitudes.h"
#include "UCarpetaSolicitud.h"
#include "UConstantes.h"
#include "UEscrituraAtomica.h"
#include "URestosGuardado.h"
#include "UXMLSolicitud.h"
#include "common/NombresUsuario.h"
#include "common/Oraculo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace A = TAlmacenSolicitudes;

// The kill points of the kill harness (tests/kill/killsyscall.c), linked
// into this test: while armed, every call that changes a file is counted,
// and the process kills itself (SIGKILL) before the ZOVAN_KILL_PUNTO-th.
extern "C" void ZovanKillArmar(int activo);

class TestAlmacenSolicitudes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void validador_data();
    void validador();
    void version_data();
    void version();
    void versionDeFicheroDanado();
    void listar();
    void ordenar();
    void duplicar_data();
    void duplicar();
    void renombrar();
    void renombrarASuForma();
    void renombrarRechazado_data();
    void renombrarRechazado();
    void carpetasNoSalenDeSuSitio();
    void crearReutilizaCarpeta();
    void copiaSustituyeYLimpia();
    void matarEnCadaPaso_data();
    void matarEnCadaPaso();
    void matarEnCadaLlamada_data();
    void matarEnCadaLlamada();
    void sinIntercambio_data();
    void sinIntercambio();
    void restosDeUnaSustitucion_data();
    void restosDeUnaSustitucion();
    void restosEnCarpetaCompartida_data();
    void restosEnCarpetaCompartida();
    void temporalesDeGuardado_data();
    void temporalesDeGuardado();
    void carpetaDeExportacion_data();
    void carpetaDeExportacion();
    void nombresDelUsuario_data();
    void nombresDelUsuario();

private:
    QString Apps() const { return RutaSolicitudes(); }
    QString Ap(const QString& nombre) const { return Apps() + nombre; }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestAlmacenSolicitudes::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    FijarCarpetaPrograma(dir_->filePath("prog"));
    QVERIFY(QDir().mkpath(Apps()));
}

void TestAlmacenSolicitudes::cleanup()
{
    FijarCarpetaPrograma(QString());
    dir_.reset();
}

void TestAlmacenSolicitudes::validador_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valido");
    QTest::newRow("vacío") << "" << false;
    QTest::newRow("blancos") << "   " << false;
    QTest::newRow("tabulador") << "\t" << false;
    QTest::newRow("punto") << "." << false;
    QTest::newRow("dos puntos") << ".." << false;
    QTest::newRow("barra") << "a/b" << false;
    QTest::newRow("barra inversa") << "a\\b" << false;
    QTest::newRow("salto de línea") << "a\nb" << false;
    QTest::newRow("DEL") << QString("a") + QChar(0x7F) << false;
    QTest::newRow("C1") << QString("a") + QChar(0x85) << false;
    QTest::newRow("largo") << QString(201, 'x') << false;
    QTest::newRow("largo multibyte") << QString(101, QChar(0x00B7)) << false;
    QTest::newRow("normal") << "Projecte 2019" << true;
    QTest::newRow("con punto") << "Proj.v2" << true;
    QTest::newRow("tres puntos") << "..." << true;
    QTest::newRow("oculto") << ".Proj" << true;
    QTest::newRow("asterisco") << "a*b" << true;
    QTest::newRow("acentos") << QString::fromUtf8("Sol·licitud ñ àç") << true;
    QTest::newRow("blancos alrededor") << " Proj " << true;
    QTest::newRow("límite") << QString(200, 'x') << true;
}

// Every refused name says why; accepted names give no text.
void TestAlmacenSolicitudes::validador()
{
    QFETCH(QString, nombre);
    QFETCH(bool, valido);
    const QString motivo = MotivoNombreNoValido(nombre);
    QCOMPARE(motivo.isEmpty(), valido);
    if (!valido)
        QVERIFY(motivo.startsWith(QString::fromUtf8("El nom de la sol·licitud")));
}

void TestAlmacenSolicitudes::version_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("proy");
    QTest::addColumn<int>("esperado");
    QTest::newRow("actual") << "ZVN19" << "29/10/2019" << 0;
    QTest::newRow("sin programa") << "" << "29/10/2019" << -1;
    QTest::newRow("sin fecha") << "ZVN19" << "" << -1;
    QTest::newRow("sin ambos") << "" << "" << -1;
    QTest::newRow("fecha anterior") << "ZVN19" << "01/03/2018" << 1;
    QTest::newRow("otro programa") << "ZVN18" << "29/10/2019" << -1;
    QTest::newRow("otro programa y fecha") << "ZVN18" << "01/03/2018" << 1;
    QTest::newRow("mayúsculas distintas") << "zvn19" << "29/10/2019" << -1;
    QTest::newRow("fecha con blanco") << "ZVN19" << "29/10/2019 " << 1;
}

// The header decides; the check reads in memory and writes nothing at all.
void TestAlmacenSolicitudes::version()
{
    QFETCH(QString, form);
    QFETCH(QString, proy);
    QFETCH(int, esperado);
    Arbol::Solicitud(Ap("Proj.dlv"), form, proy);
    Arbol::Solicitud(dir_->filePath("fuera/Ext.dlv"), form, proy);
    const auto antes = Arbol::Foto(dir_->path());
    QCOMPARE(A::ComprobarVersion("Proj"), esperado);
    QCOMPARE(A::ComprobarVersionFichero(dir_->filePath("fuera/Ext.dlv")), esperado);
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// A file that is no application throws (the callers report it) and stays.
void TestAlmacenSolicitudes::versionDeFicheroDanado()
{
    Arbol::Escribir(Ap("Roto.dlv"), QByteArray(100, 'x'));
    const auto antes = Arbol::Foto(dir_->path());
    QVERIFY_THROWS_EXCEPTION(std::exception, A::ComprobarVersion("Roto"));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// Listing: any case of the extension, subfolders too, invalid names and
// links left out, byte order; the date comes from the applications folder.
void TestAlmacenSolicitudes::listar()
{
    Arbol::Solicitud(Ap("b.dlv"));
    Arbol::Solicitud(Ap("B.dlv"));
    Arbol::Solicitud(Ap("C.DLV"));
    Arbol::Solicitud(Ap("a.Dlv"));
    Arbol::Solicitud(Ap("B/Dins.dlv"));
    Arbol::Solicitud(Ap(".dlv"));
    Arbol::Solicitud(Ap("..dlv"));
    Arbol::Escribir(Ap("nota.txt"), "x");
    Arbol::Solicitud(dir_->filePath("fuera/Fora.dlv"));
    QVERIFY(QFile::link(dir_->filePath("fuera"), Ap("enllac")));
    QVERIFY(QFile::link(Ap("b.dlv"), Ap("Enllac.dlv")));

    const QList<A::TFila> filas = A::Listar();
    QStringList nombres;
    for (const A::TFila& f : filas)
        nombres << f.nombre;
    QCOMPARE(nombres, QStringList({"B", "C", "Dins", "a", "b"}));
    for (const A::TFila& f : filas) {
        if (f.nombre == "Dins")
            QVERIFY(f.fecha.isEmpty());
        else
            QCOMPARE(A::LeerFecha(f.fecha).isValid(), true);
    }
    QVERIFY(A::Existe("C"));
    QCOMPARE(QFileInfo(A::RutaFichero("C")).fileName(), QString("C.DLV"));
    QCOMPARE(QFileInfo(A::RutaFichero("Nou")).fileName(), QString("Nou.dlv"));
}

void TestAlmacenSolicitudes::ordenar()
{
    const QList<A::TFila> base = {
        {"b", "02/01/2020 10:00:00"}, {"B", "01/01/2020 10:00:00"}, {"a", ""},
        {"b", "01/01/2020 10:00:00"}, {QString::fromUtf8("à"), "31/12/2019 23:59:59"},
    };
    auto nombres = [](const QList<A::TFila>& l) {
        QStringList r;
        for (const A::TFila& f : l)
            r << f.nombre + "|" + f.fecha.left(2);
        return r;
    };
    QList<A::TFila> l = base;
    A::OrdenarPorNombre(l, true);
    QCOMPARE(nombres(l), QStringList({"B|01", "a|", "b|02", "b|01", QString::fromUtf8("à|31")}));
    A::OrdenarPorNombre(l, false);
    QCOMPARE(nombres(l), QStringList({QString::fromUtf8("à|31"), "b|02", "b|01", "a|", "B|01"}));
    l = base;
    A::OrdenarPorFecha(l, true);
    QCOMPARE(nombres(l), QStringList({"a|", QString::fromUtf8("à|31"), "B|01", "b|01", "b|02"}));
    A::OrdenarPorFecha(l, false);
    QCOMPARE(nombres(l), QStringList({"b|02", "B|01", "b|01", QString::fromUtf8("à|31"), "a|"}));
}

void TestAlmacenSolicitudes::duplicar_data()
{
    QTest::addColumn<QStringList>("ficheros");
    QTest::addColumn<QStringList>("carpetas");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("primera") << QStringList() << QStringList() << "Copia de Proj";
    QTest::newRow("tercera") << QStringList({"Copia de Proj", "Copia (2) de Proj"}) << QStringList() << "Copia (3) de Proj";
    QTest::newRow("carpeta sobrante") << QStringList() << QStringList({"Copia de Proj"}) << "Copia (2) de Proj";
    QTest::newRow("extensión en mayúsculas") << QStringList({"Copia de Proj.DLV"}) << QStringList() << "Copia (2) de Proj";
}

// A duplicate has an empty code and state, a valid hash (checked by the
// independent reader), the same data and a copy of the companion folder;
// the original and every other entry stay as they were.
void TestAlmacenSolicitudes::duplicar()
{
    QFETCH(QStringList, ficheros);
    QFETCH(QStringList, carpetas);
    QFETCH(QString, esperado);
    Arbol::Solicitud(Ap("Proj.dlv"), CodPrograma(), FechaVersion(), "PresentadaM", "201910291234", "Empresa SL");
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF-1.4 informe");
    Arbol::Escribir(Ap("Proj/sub/nota.txt"), "nota");
    for (const QString& f : ficheros)
        Arbol::Solicitud(Ap(f.endsWith(".DLV") ? f : f + ".dlv"));
    for (const QString& c : carpetas)
        Arbol::Escribir(Ap(c + "/resta.txt"), "resta");
    const auto antes = Arbol::Foto(dir_->path());

    QCOMPARE(A::Duplicar("Proj"), esperado);

    const auto despues = Arbol::Foto(dir_->path());
    QStringList nuevas;
    for (const QString& d : Arbol::Diferencias(antes, despues)) {
        QVERIFY2(d.startsWith("+ "), qPrintable(d));
        nuevas << d.mid(2);
    }
    QCOMPARE(nuevas, QStringList({"prog/Sol·licituds/" + esperado, "prog/Sol·licituds/" + esperado + ".dlv",
                                  "prog/Sol·licituds/" + esperado + "/memoria.pdf", "prog/Sol·licituds/" + esperado + "/sub",
                                  "prog/Sol·licituds/" + esperado + "/sub/nota.txt"}));
    QCOMPARE(despues.value("prog/Sol·licituds/" + esperado + "/memoria.pdf"), despues.value("prog/Sol·licituds/Proj/memoria.pdf"));

    const TDocumentoSolicitud copia = TFicheroSolicitud::Leer(Ap(esperado + ".dlv"));
    QCOMPARE(copia.Getsolicitud().cabecera().codigoDOLVA(), QString());
    QCOMPARE(copia.Getsolicitud().cabecera().estado(), QString());
    QCOMPARE(copia.Getsolicitud().datos().campos().ValorDe("denominacio"), QString("Empresa SL"));

    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), Ap(esperado + ".dlv")}, {}, &ok);
    QVERIFY(ok);
    const QJsonObject o = QJsonDocument::fromJson(salida).object();
    QCOMPARE(o.value("stored").toString().size(), 64);
    QCOMPARE(o.value("stored").toString(), o.value("computed").toString());
    QVERIFY(o.value("xml").toString().contains("<estado></estado>") || o.value("xml").toString().contains("<estado/>"));
}

// The new file is complete and the folder moved before the old file goes.
void TestAlmacenSolicitudes::renombrar()
{
    Arbol::Solicitud(Ap("Vell.DLV"), CodPrograma(), FechaVersion(), "Presentada", "123");
    Arbol::Escribir(Ap("Vell/memoria.pdf"), "%PDF");
    const QByteArray bytes = Arbol::Leer(Ap("Vell.DLV"));
    A::Renombrar("Vell", "Nou");
    QVERIFY(!QFileInfo::exists(Ap("Vell.DLV")));
    QVERIFY(!QFileInfo::exists(Ap("Vell")));
    QCOMPARE(Arbol::Leer(Ap("Nou.dlv")), bytes);
    QCOMPARE(Arbol::Leer(Ap("Nou/memoria.pdf")), QByteArray("%PDF"));
}

// An application named before in another form may take its own name's
// form (the name it reads as); a name that reads like it stays taken, by
// the application itself included, once it has that form.
void TestAlmacenSolicitudes::renombrarASuForma()
{
    const QString descompuesto = QString::fromUtf8("cafe\u0300");
    const QString compuesto = QString::fromUtf8("caf\u00E8");
    Arbol::Solicitud(Ap(descompuesto + ".dlv"));
    Arbol::Escribir(Ap(descompuesto + "/memoria.pdf"), "%PDF");
    const QByteArray bytes = Arbol::Leer(Ap(descompuesto + ".dlv"));
    QCOMPARE(A::Parecidas(compuesto), QStringList({descompuesto}));
    QVERIFY(A::NombreOcupado(compuesto));
    QVERIFY(!A::NombreOcupado(compuesto, descompuesto));
    QCOMPARE(A::Renombrar(descompuesto, descompuesto), compuesto);
    QVERIFY(!QFileInfo::exists(Ap(descompuesto + ".dlv")) && !QFileInfo::exists(Ap(descompuesto)));
    QCOMPARE(Arbol::Leer(Ap(compuesto + ".dlv")), bytes);
    QCOMPARE(Arbol::Leer(Ap(compuesto + "/memoria.pdf")), QByteArray("%PDF"));
    QVERIFY_THROWS_EXCEPTION(ERechazo, A::Renombrar(compuesto, descompuesto));
    QCOMPARE(Arbol::Leer(Ap(compuesto + ".dlv")), bytes);
}

void TestAlmacenSolicitudes::renombrarRechazado_data()
{
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("ocupado");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<bool>("rechazo");
    QTest::newRow("nombre existente") << "Altra" << "Altra.dlv" << false << true;
    QTest::newRow("existente otra extensión") << "Altra" << "Altra.DLV" << false << true;
    QTest::newRow("carpeta ocupada") << "Altra" << "Altra/x.txt" << false << true;
    QTest::newRow("vacío") << "" << "" << false << true;
    QTest::newRow("punto") << "." << "" << false << true;
    QTest::newRow("dos puntos") << ".." << "" << false << true;
    QTest::newRow("barra") << "../fuera" << "" << false << true;
    QTest::newRow("carpeta de solo lectura") << "Altra" << "" << true << false;
}

// A refused or failed rename changes nothing anywhere.
void TestAlmacenSolicitudes::renombrarRechazado()
{
    QFETCH(QString, nuevo);
    QFETCH(QString, ocupado);
    QFETCH(bool, soloLectura);
    QFETCH(bool, rechazo);
    Arbol::Solicitud(Ap("Vell.dlv"));
    Arbol::Escribir(Ap("Vell/memoria.pdf"), "%PDF");
    if (!ocupado.isEmpty()) {
        if (ocupado.endsWith(".dlv", Qt::CaseInsensitive))
            Arbol::Solicitud(Ap(ocupado));
        else
            Arbol::Escribir(Ap(ocupado), "x");
    }
    const auto antes = Arbol::Foto(dir_->path());
    bool rechazado = false;
    bool fallo = false;
    {
        std::unique_ptr<Arbol::TSoloLectura> ro;
        if (soloLectura)
            ro = std::make_unique<Arbol::TSoloLectura>(Apps());
        try {
            A::Renombrar("Vell", nuevo);
        } catch (const ERechazo&) {
            rechazado = true;
        } catch (const std::exception&) {
            fallo = true;
        }
    }
    QCOMPARE(rechazado, rechazo);
    QCOMPARE(fallo, !rechazo);
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// Recursive copies and deletes stay directly inside their folder and never
// follow links.
void TestAlmacenSolicitudes::carpetasNoSalenDeSuSitio()
{
    Arbol::Escribir(dir_->filePath("fuera/valioso.txt"), "no tocar");
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF");
    Arbol::Escribir(Ap("Proj/sub/a.txt"), "a");
    QVERIFY(QFile::link(dir_->filePath("fuera"), Ap("Proj/enllac")));
    QVERIFY(QFile::link(dir_->filePath("fuera/valioso.txt"), Ap("Proj/sub/fitxer")));
    const auto antes = Arbol::Foto(dir_->path());

    // Outside the applications folder, the folder itself, or deeper: refused.
    for (const QString& r : {dir_->filePath("fuera"), Apps(), Apps() + "Proj/sub", Apps() + "..",
                             Apps() + "../Sol·licituds", Apps() + ".", dir_->path()})
        QVERIFY2(!A::BorrarCarpeta(r, Apps()), qPrintable(r));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());

    // A copy takes folders and files, not links.
    QVERIFY(A::CopiarCarpeta(Ap("Proj"), Ap("Copia"), Apps()));
    QCOMPARE(Arbol::Leer(Ap("Copia/sub/a.txt")), QByteArray("a"));
    QVERIFY(!QFileInfo(Ap("Copia/enllac")).isSymLink() && !QFileInfo::exists(Ap("Copia/enllac")));
    QVERIFY(!QFileInfo::exists(Ap("Copia/sub/fitxer")));
    // Not onto itself, not into itself, not outside its container.
    QVERIFY_THROWS_EXCEPTION(std::exception, A::CopiarCarpeta(Ap("Proj"), Ap("Proj"), Apps()));
    QVERIFY_THROWS_EXCEPTION(std::exception, A::CopiarCarpeta(Ap("Proj"), Ap("Proj/sub/x"), Ap("Proj/sub")));
    QVERIFY_THROWS_EXCEPTION(std::exception, A::CopiarCarpeta(Ap("Proj"), dir_->filePath("fuera/x"), Apps()));

    // Deleting removes the links, not what they point to.
    QVERIFY(A::BorrarCarpeta(Ap("Proj"), Apps()));
    QVERIFY(!QFileInfo::exists(Ap("Proj")));
    QCOMPARE(Arbol::Leer(dir_->filePath("fuera/valioso.txt")), QByteArray("no tocar"));

    // A companion folder that is a link goes as a link.
    QVERIFY(QFile::link(dir_->filePath("fuera"), Ap("Enllac")));
    QVERIFY(A::BorrarCarpeta(Ap("Enllac"), Apps()));
    QVERIFY(!QFileInfo(Ap("Enllac")).isSymLink());
    QCOMPARE(Arbol::Leer(dir_->filePath("fuera/valioso.txt")), QByteArray("no tocar"));
}

// A new application over an empty left-over companion folder keeps the
// folder; one over a folder with files in it is refused, naming the folder,
// and so is one whose companion path is a file, before anything is written.
void TestAlmacenSolicitudes::crearReutilizaCarpeta()
{
    QVERIFY(QDir().mkpath(Ap("Proj")));
    A::Crear("Proj");
    QVERIFY(QFileInfo::exists(Ap("Proj.dlv")));
    QVERIFY(QFileInfo(Ap("Proj")).isDir());
    QCOMPARE(A::ComprobarVersion("Proj"), 0);
    QVERIFY_THROWS_EXCEPTION(ERechazo, A::Crear("Proj"));

    Arbol::Escribir(Ap("Altra/memoria.pdf"), "%PDF");
    try {
        A::Crear("Altra");
        QFAIL("a folder with files was adopted");
    } catch (const ERechazo& e) {
        QCOMPARE(e.Texto(), QString::fromUtf8("Ja existeix una carpeta amb el nom 'Altra' a la carpeta de sol·licituds."));
    }
    QVERIFY(!QFileInfo::exists(Ap("Altra.dlv")));
    QCOMPARE(Arbol::Leer(Ap("Altra/memoria.pdf")), QByteArray("%PDF"));

    Arbol::Escribir(Ap("Fitxer"), "x");
    QVERIFY_THROWS_EXCEPTION(std::exception, A::Crear("Fitxer"));
    QVERIFY(!QFileInfo::exists(Ap("Fitxer.dlv")));
}

// A copy over an existing companion folder leaves the new contents and
// nothing of its own behind. What a copy killed half-way left (a staging
// folder of the program's name) is left by the copy, which judges nothing
// by its name, and removed by the start-up clean-up; an entry whose name
// merely looks like one (not the six characters the program makes), or an
// application's own folder of such a name, stays.
void TestAlmacenSolicitudes::copiaSustituyeYLimpia()
{
    Arbol::Escribir(Ap("Proj/nou.txt"), "nou");
    Arbol::Escribir(Ap("Desti/vell.txt"), "vell");
    Arbol::Escribir(Ap(".zovan-copia-Desti-zZ9yY8/abans.txt"), "copia morta");
    QVERIFY(A::CopiarCarpeta(Ap("Proj"), Ap("Desti"), Apps()));
    QCOMPARE(Arbol::Leer(Ap("Desti/nou.txt")), QByteArray("nou"));
    QVERIFY(!QFileInfo::exists(Ap("Desti/vell.txt")));
    QCOMPARE(QDir(Apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({".zovan-copia-Desti-zZ9yY8", "Desti", "Proj"}));

    Arbol::Escribir(Ap(".zovan-copia-Desti-a1B2c3/mig.txt"), "a mitges");
    Arbol::Escribir(Ap(".zovan-copia-Real-x/memoria.pdf"), "%PDF");
    Arbol::Escribir(Ap(".zovan-copia-Real-x.dlv"), "dades");
    Arbol::Escribir(Ap(".zovan-copia-Altra-aB3dE9/memoria.pdf"), "%PDF de l'aplicacio");
    Arbol::Escribir(Ap(".zovan-copia-Altra-aB3dE9.dlv"), "dades");
    A::LimpiarCopiasInterrumpidas();
    QCOMPARE(QDir(Apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({".zovan-copia-Altra-aB3dE9", ".zovan-copia-Altra-aB3dE9.dlv", ".zovan-copia-Real-x",
                          ".zovan-copia-Real-x.dlv", "Desti", "Proj"}));
    QCOMPARE(Arbol::Leer(Ap(".zovan-copia-Real-x/memoria.pdf")), QByteArray("%PDF"));
    QCOMPARE(Arbol::Leer(Ap(".zovan-copia-Altra-aB3dE9/memoria.pdf")), QByteArray("%PDF de l'aplicacio"));
    QCOMPARE(Arbol::Leer(Ap("Desti/nou.txt")), QByteArray("nou"));
}


// ---------------------------------------------------------------------------
// The pair of data file and companion folder under kills and failing moves

namespace {

// The rename system call as the tests want it: a file system that cannot
// exchange, a call that fails, or a kill before or after a given call.
struct TRenombrarPrueba {
    bool sinIntercambio = false;
    int fallarEn = 0;        // this call fails with EIO (0: none)
    int morirAntesDe = 0;    // the process dies before this call (0: never)
    int morirDespuesDe = 0;  // ...or right after it
    int llamadas = 0;
    QStringList registro;
};
TRenombrarPrueba g_renombrar;

int RenombrarPrueba(int dirOrigen, const char* origen, int dirDestino, const char* destino, unsigned int banderas)
{
    TRenombrarPrueba& r = g_renombrar;
    ++r.llamadas;
    r.registro << QStringLiteral("%1 %2 %3").arg(banderas == RENAME_EXCHANGE ? "X" : banderas == RENAME_NOREPLACE ? "N" : "R",
                                                 QFileInfo(QFile::decodeName(origen)).fileName(),
                                                 QFileInfo(QFile::decodeName(destino)).fileName());
    if (r.llamadas == r.morirAntesDe)
        ::_exit(77);
    int res = -1;
    if (r.sinIntercambio && banderas == RENAME_EXCHANGE)
        errno = EINVAL;
    else if (r.llamadas == r.fallarEn)
        errno = EIO;
    else
        res = ::renameat2(dirOrigen, origen, dirDestino, destino, banderas);
    if (r.llamadas == r.morirDespuesDe)
        ::_exit(77);
    return res;
}

// An application whose data file names its report in the field "ruta".
void SolicitudConAdjunto(const QString& ruta, const QString& adjunto, const QString& empresa)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TXMLCampoType k = d.Getsolicitud().datos().campos().Add();
    k.Setnombre(QStringLiteral("ruta"));
    k.Setvalor(adjunto);
    TXMLCampoType e = d.Getsolicitud().datos().campos().Add();
    e.Setnombre(QStringLiteral("denominacio"));
    e.Setvalor(empresa);
    d.Getsolicitud().datos().tablas();
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);
}

// A picture of a tree where a data file counts by its document, not by
// its bytes (each write draws a new salt).
QMap<QString, QString> Estado(const QString& raiz)
{
    QMap<QString, QString> r = Arbol::Foto(raiz);
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (!it.value().startsWith("F "))
            continue;
        try {
            const TDocumentoSolicitud d = TFicheroSolicitud::Leer(raiz + "/" + it.key());
            it.value() = "S " + QString::fromLatin1(QCryptographicHash::hash(d.AXml(), QCryptographicHash::Sha1).toHex());
        } catch (const std::exception&) {
        }
    }
    return r;
}

void CopiarTodo(const QString& de, const QString& a)
{
    std::filesystem::remove_all(QFile::encodeName(a).constData());
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(a).constData()).parent_path());
    std::filesystem::copy(QFile::encodeName(de).constData(), QFile::encodeName(a).constData(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

// Runs `operacion` in a child process with the rename calls of `prueba`;
// the child's exit status (77 for a kill, 0 when it ended, 1 on an
// exception) and its calls.
int EnHijo(const TRenombrarPrueba& prueba, const std::function<void()>& operacion, int* llamadas = nullptr)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        g_renombrar = prueba;
        A::FijarRenombrarSistema(&RenombrarPrueba);
        int rc = 0;
        try {
            operacion();
        } catch (...) {
            rc = 1;
        }
        const int n = g_renombrar.llamadas;
        if (::write(tubo[1], &n, sizeof n) != sizeof n)
            rc = 2;
        ::_exit(rc);
    }
    ::close(tubo[1]);
    int n = 0;
    if (::read(tubo[0], &n, sizeof n) != sizeof n)
        n = -1;
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    if (llamadas)
        *llamadas = n;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

enum TOperacionPar { ImportarSobre, ImportarSinCarpeta, ImportarNueva, DuplicarPar, RenombrarPar, ExportarPar };

} // namespace

void TestAlmacenSolicitudes::matarEnCadaPaso_data()
{
    QTest::addColumn<int>("operacion");
    QTest::addColumn<bool>("intercambio");
    const QList<QPair<const char*, TOperacionPar>> ops = {
        {"importar sobre una con carpeta", ImportarSobre}, {"importar sin carpeta sobre una con carpeta", ImportarSinCarpeta},
        {"importar con otro nombre", ImportarNueva}, {"duplicar", DuplicarPar}, {"renombrar", RenombrarPar},
        {"exportar sobre una exportación", ExportarPar}};
    for (const auto& op : ops) {
        QTest::newRow(qPrintable(QString(op.first) + ", intercambio")) << int(op.second) << true;
        QTest::newRow(qPrintable(QString(op.first) + ", sin intercambio")) << int(op.second) << false;
    }
}

// A kill before or after every rename of an operation, then the start-up
// clean-up: the applications folder is exactly as before the operation or
// exactly as after it (so every report a data file names is there), and
// closing each application afterwards deletes no report either version
// named. Beside an export, nothing of the earlier export is lost, and the
// export run again completes.
void TestAlmacenSolicitudes::matarEnCadaPaso()
{
    QFETCH(int, operacion);
    QFETCH(bool, intercambio);
    const QString fuera = dir_->filePath("fuera");
    const QString exp = dir_->filePath("exp");
    SolicitudConAdjunto(Ap("Proj.dlv"), "vell.pdf", "Vella SL");
    Arbol::Escribir(Ap("Proj/vell.pdf"), "informe vell");
    Arbol::Escribir(Ap("Proj/sub/nota.txt"), "nota");
    SolicitudConAdjunto(fuera + "/Proj.dlv", "nou.pdf", "Nova SL");
    if (operacion != ImportarSinCarpeta)
        Arbol::Escribir(fuera + "/Proj/nou.pdf", "informe nou");
    SolicitudConAdjunto(exp + "/Proj.DLV", "exportat.pdf", "Exportada SL");
    Arbol::Escribir(exp + "/Proj/exportat.pdf", "informe exportat");

    const std::function<void()> op = [&] {
        switch (TOperacionPar(operacion)) {
        case ImportarSobre:
        case ImportarSinCarpeta:
            A::Importar(fuera + "/Proj.dlv", "Proj");
            break;
        case ImportarNueva:
            A::Importar(fuera + "/Proj.dlv", "Nou");
            break;
        case DuplicarPar:
            A::Duplicar("Proj");
            break;
        case RenombrarPar:
            A::Renombrar("Proj", "Nou");
            break;
        case ExportarPar:
            A::Exportar("Proj", exp + "/Proj.DLV");
            break;
        }
    };
    const QString prog = CarpetaPrograma();
    const QString base = dir_->filePath("base");
    CopiarTodo(dir_->path() + "/prog", base + "/prog");
    CopiarTodo(exp, base + "/exp");
    auto restaurar = [&] {
        CopiarTodo(base + "/prog", prog);
        CopiarTodo(base + "/exp", exp);
    };
    const auto antes = Estado(prog);
    const auto expAntes = Estado(exp);

    TRenombrarPrueba prueba;
    prueba.sinIntercambio = !intercambio;
    int llamadas = 0;
    QCOMPARE(EnHijo(prueba, op, &llamadas), 0);
    QVERIFY(llamadas > 0);
    const auto despues = Estado(prog);
    const auto expDespues = Estado(exp);
    QVERIFY(despues != antes || operacion == ExportarPar);

    // Every file of the earlier export and of each application, by content.
    auto contenidos = [](const QMap<QString, QString>& foto) {
        QSet<QString> r;
        for (const QString& v : foto)
            if (!v.startsWith("D"))
                r.insert(v);
        return r;
    };

    // Before the first call, then after each.
    for (int k = 0; k <= llamadas; ++k) {
        {
            const bool despuesDe = k > 0;
            restaurar();
            TRenombrarPrueba muerte = prueba;
            (despuesDe ? muerte.morirDespuesDe : muerte.morirAntesDe) = qMax(k, 1);
            const int rc = EnHijo(muerte, op);
            const QString paso = QStringLiteral("%1 %2").arg(despuesDe ? "después de" : "antes de").arg(qMax(k, 1));
            QVERIFY2(rc == 77, qPrintable(paso + ": " + QString::number(rc)));
            A::LimpiarCopiasInterrumpidas();
            const auto ahora = Estado(prog);
            QVERIFY2(ahora == antes || ahora == despues,
                     qPrintable(paso + ": " + Arbol::Diferencias(antes, ahora).join(", ") + " | "
                                + Arbol::Diferencias(despues, ahora).join(", ")));
            // Open and close every application: the close-time clean-up.
            for (const A::TFila& f : A::Listar())
                BorrarFicherosCarpeta(f.nombre, FicherosNoAdjuntosGuardados(f.nombre));
            const auto cerrado = Estado(prog);
            for (const A::TFila& f : A::Listar()) {
                const QString adjunto = TFicheroSolicitud::Leer(A::RutaFichero(f.nombre)).Getsolicitud().datos().campos().ValorDe("ruta");
                const QString informe = "Sol·licituds/" + f.nombre + "/" + adjunto;
                QVERIFY2(!ahora.contains(informe) || cerrado.value(informe) == ahora.value(informe), qPrintable(paso + ": " + f.nombre));
            }
            if (operacion == ExportarPar) {
                // Until the new copy is whole beside the file chosen, every
                // file of the earlier export is still on disk.
                const auto expAhora = Estado(exp);
                QMap<QString, QString> visibles = expAhora;
                visibles.removeIf([](const auto& e) { return e.key().startsWith(".zovan-"); });
                const QSet<QString> quedan = contenidos(expAhora);
                for (const QString& v : contenidos(expAntes))
                    QVERIFY2(visibles == expDespues || quedan.contains(v), qPrintable(paso + ": the earlier export lost a file"));
                A::FijarRenombrarSistema(nullptr);
                // The copy as the user meets it, imported: its data file
                // names a report its folder holds, of the earlier export or
                // of this one.
                A::Importar(exp + "/Proj.DLV", "Importada");
                const QString adjunto = TFicheroSolicitud::Leer(A::RutaFichero("Importada"))
                                            .Getsolicitud().datos().campos().ValorDe("ruta");
                const QByteArray esperado = adjunto == "exportat.pdf" ? "informe exportat"
                                            : adjunto == "vell.pdf"   ? "informe vell"
                                                                      : "";
                QVERIFY2(!esperado.isEmpty(), qPrintable(paso + ": " + adjunto));
                QVERIFY2(Arbol::Leer(A::RutaCarpeta("Importada") + "/" + adjunto) == esperado,
                         qPrintable(paso + ": the imported copy's data file and folder are not one pair"));
                QVERIFY(A::EliminarFichero("Importada"));
                QVERIFY(A::BorrarCarpeta(A::RutaCarpeta("Importada"), RutaSolicitudes()));
                // The import read the user's folder and changed nothing there.
                QCOMPARE(Estado(exp), expAhora);
                // The export run again puts the copy in place; what the
                // killed one left under the program's names stays, the
                // user's folder being no folder the program cleans.
                A::Exportar("Proj", exp + "/Proj.DLV");
                const auto sinReservados = [](QMap<QString, QString> foto) {
                    foto.removeIf([](const auto& e) { return e.key().startsWith(".zovan-"); });
                    return foto;
                };
                QCOMPARE(sinReservados(Estado(exp)), sinReservados(expDespues));
                for (const QString& k : Estado(exp).keys())
                    QVERIFY2(!k.startsWith(".zovan-") || expAhora.contains(k), qPrintable(paso + ": " + k));
            }
        }
    }
}

namespace {

// Runs `operacion` in a child process killed (SIGKILL) before its
// `punto`-th call that changes a file, each call named in `traza`; without
// the exchange of folders when `sinIntercambio`. -9 when the kill came;
// otherwise how the child ended (0: the operation ended first).
int MatarEnLlamada(int punto, bool sinIntercambio, const QString& traza, const std::function<void()>& operacion)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ZOVAN_KILL_PUNTO", QByteArray::number(punto).constData(), 1);
        ::setenv("ZOVAN_KILL_TRAZA", QFile::encodeName(traza).constData(), 1);
        g_renombrar = TRenombrarPrueba();
        g_renombrar.sinIntercambio = sinIntercambio;
        A::FijarRenombrarSistema(sinIntercambio ? &RenombrarPrueba : nullptr);
        int rc = 0;
        ZovanKillArmar(1);
        try {
            operacion();
        } catch (...) {
            rc = 1;
        }
        ZovanKillArmar(0);
        ::_exit(rc);
    }
    int estado = 0;
    if (pid < 0 || ::waitpid(pid, &estado, 0) != pid)
        return -1;
    if (WIFSIGNALED(estado))
        return WTERMSIG(estado) == SIGKILL ? -9 : -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// The call a kill landed on, from its trace.
QString LlamadaMortal(const QString& traza)
{
    for (const QString& l : QString::fromUtf8(Arbol::Leer(traza)).split('\n'))
        if (l.endsWith(" MORT"))
            return l.chopped(5);
    return QStringLiteral("?");
}

// Whether an entry's path holds a name the program reserves for its work.
bool DeTrabajo(const QString& clave)
{
    for (const QString& parte : clave.split('/'))
        if (parte.startsWith(".zovan-"))
            return true;
    return false;
}

} // namespace

void TestAlmacenSolicitudes::matarEnCadaLlamada_data()
{
    QTest::addColumn<int>("operacion");
    QTest::addColumn<bool>("intercambio");
    QTest::addColumn<bool>("enlace");   // the applications folder is a link to a folder of the user's
    QTest::addColumn<bool>("compartida");   // ... to a folder of mode 1777 another user owns
    const QList<QPair<const char*, TOperacionPar>> ops = {
        {"importar sobre una con carpeta", ImportarSobre}, {"importar con otro nombre", ImportarNueva},
        {"duplicar", DuplicarPar}, {"renombrar", RenombrarPar}};
    for (const auto& op : ops)
        for (int lugar : {0, 1, 2})
            for (bool intercambio : {true, false})
                QTest::newRow(qPrintable(QString("%1, %2, %3").arg(op.first, lugar == 0 ? "carpeta" : lugar == 1 ? "enllac" : "enllac compartit",
                                                                    intercambio ? "intercanvi" : "sense intercanvi")))
                    << int(op.second) << intercambio << (lugar > 0) << (lugar == 2);
}

// A kill before every call of a pair move that changes a file (each
// creation, write, sync, rename, exchange, removal), the applications
// folder a real folder of the program's or a link to a folder of the
// user's; then the start-up's recovery. Every application is there, its
// data file and companion folder whole and of one moment: exactly as
// before the move or as after it. Through the link nothing is removed, so
// only what the move left under the program's reserved names may stay
// beyond that; the user's own entries there (folders, files and links with
// names like the program's, a companion folder's files, a folder reached
// through a further link) stay byte for byte. In a folder shared with
// other users (mode 1777, another user's) the same holds, the moves are run
// as a user the sticky bit binds, and what another user made there (a
// folder with the data file a move carries, an old folder aside beside its
// data file, a carried data file of theirs inside a companion folder) is
// never moved: the last is told, naming where it lies.
void TestAlmacenSolicitudes::matarEnCadaLlamada()
{
    QFETCH(int, operacion);
    QFETCH(bool, intercambio);
    QFETCH(bool, enlace);
    QFETCH(bool, compartida);
    if (compartida && ::geteuid() != 0)
        QSKIP("needs to give entries to another user");
    const QString fuera = dir_->filePath("fuera");
    const QString usuari = dir_->filePath("usuari");
    const QString otra = dir_->filePath("altre");
    const QString traza = dir_->filePath("traza");
    const QString sol = QDir::cleanPath(Apps());
    if (enlace) {
        QVERIFY(QDir().rmdir(sol) && QDir().mkpath(usuari) && QFile::link(usuari, sol));
        QCOMPARE(QFileInfo(sol).symLinkTarget(), usuari);
    }
    SolicitudConAdjunto(Ap("Proj.dlv"), "vell.pdf", "Vella SL");
    Arbol::Escribir(Ap("Proj/vell.pdf"), "informe vell");
    Arbol::Escribir(Ap("Proj/sub/nota.txt"), "nota");
    SolicitudConAdjunto(fuera + "/Proj.dlv", "nou.pdf", "Nova SL");
    Arbol::Escribir(fuera + "/Proj/nou.pdf", "informe nou");
    // The user's things: another application with the user's files in its
    // folder, a link there named like the data file a move carries, a
    // folder reached through a further link holding such a file, and
    // ordinary names.
    SolicitudConAdjunto(Ap("Altra.dlv"), "altra.pdf", "Altra SL");
    Arbol::Escribir(Ap("Altra/altra.pdf"), "informe d'Altra");
    Arbol::Escribir(Ap("Altra/apunts.odt"), "de l'usuari");
    Arbol::Escribir(otra + "/fitxer.txt", "de l'usuari, fora");
    Arbol::Escribir(otra + "/Enllacada/.zovan-fitxer-nou", Arbol::Leer(Ap("Altra.dlv")));
    QVERIFY(QFile::link(otra + "/fitxer.txt", Ap("Altra/.zovan-fitxer-nou")));
    QVERIFY(QFile::link(otra + "/Enllacada", Ap("Enllacada")));
    for (const QString& n : NombresDelUsuario())
        Arbol::Escribir(Ap(n), "de l'usuari: " + n.toUtf8());
    if (enlace) {
        // In a folder of the user's even the program's exact shapes are the
        // user's: nothing there is cleaned.
        for (const QString& n : {QString(".zovan-desa-Abc123"), QString("Altra/.zovan-desa-Abc123"),
                                 QString(".zovan-fitxer-nou/dins.txt"), QString(".zovan-copia-x/dins.txt"),
                                 QString(".zovan-copia-Proj-Abc123/.zovan-fitxer-nou"),
                                 QString(".zovan-apart-Ningu-Abc123/dins.txt")})
            Arbol::Escribir(Ap(n), "de l'usuari: " + n.toUtf8());
        QVERIFY(QFile::link(otra, Ap(".zovan-copia-Altra-Abc123")));
    }
    // Another user's entries in the shared folder, of exactly the shapes a
    // move leaves (each holding a whole data file), and one of theirs
    // inside a companion folder of this user's.
    const QStringList ajenas = {"Plantada/.zovan-fitxer-nou", ".zovan-apart-Fantasma-Abc123/dins.txt", "Fantasma.dlv",
                                "Tercera/.zovan-fitxer-nou"};
    const auto compartir = [&] {
        if (!compartida)
            return true;
        bool ok = ::chown(QFile::encodeName(usuari).constData(), 65534, 65534) == 0
            && ::chmod(QFile::encodeName(usuari).constData(), 01777) == 0;
        for (const QString& n : ajenas) {
            ok = ok && ::chown(QFile::encodeName(Ap(n)).constData(), 65534, 65534) == 0;
            if (!n.startsWith("Tercera/") && n.contains('/'))
                ok = ok && ::chown(QFile::encodeName(Ap(n.section('/', 0, 0))).constData(), 65534, 65534) == 0;
        }
        return ok;
    };
    if (compartida)
        for (const QString& n : ajenas)
            Arbol::Escribir(Ap(n), Arbol::Leer(Ap("Altra.dlv")));
    QVERIFY(compartir());
    const std::function<void()> op = [&] {
        // As a user the sticky bit binds (root passes over it).
        if (compartida) {
            __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2]{};
            if (::syscall(SYS_capget, &cabecera, caps) == 0) {
                caps[0].effective &= ~((1u << CAP_FOWNER) | (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                ::syscall(SYS_capset, &cabecera, caps);
            }
        }
        switch (TOperacionPar(operacion)) {
        case ImportarSobre:
            A::Importar(fuera + "/Proj.dlv", "Proj");
            break;
        case ImportarNueva:
            A::Importar(fuera + "/Proj.dlv", "Nou");
            break;
        case DuplicarPar:
            A::Duplicar("Proj");
            break;
        case RenombrarPar:
            A::Renombrar("Proj", "Nou");
            break;
        default:
            break;
        }
    };
    // The folder itself, behind the link when there is one (which stays).
    const QString real = enlace ? usuari : sol;
    const QString base = dir_->filePath("base");
    CopiarTodo(real, base);
    const auto restaurar = [&] {
        CopiarTodo(base, real);
        QVERIFY(compartir());
    };
    const auto antes = Estado(sol);
    const auto otraAntes = Arbol::Foto(otra);

    QCOMPARE(MatarEnLlamada(0, !intercambio, traza, op), 0);
    const auto despues = Estado(sol);
    QVERIFY(despues != antes);
    int matadas = 0;
    for (int punto = 1; punto < 1000; ++punto) {
        restaurar();
        QFile::remove(traza);
        const int rc = MatarEnLlamada(punto, !intercambio, traza, op);
        if (rc == 0)
            break;
        const QString paso = QStringLiteral("%1: %2").arg(punto).arg(LlamadaMortal(traza));
        QVERIFY2(rc == -9, qPrintable(paso + ": " + QString::number(rc)));
        ++matadas;
        A::LimpiarCopiasInterrumpidas();
        // Nothing stays inside a folder but another user's data file, which
        // is told.
        const QStringList avisos = A::TomarAvisosArranque();
        if (compartida) {
            QVERIFY2(avisos.size() == 1 && avisos.first().contains(Ap("Tercera/.zovan-fitxer-nou"))
                         && avisos.first().contains(QString::fromUtf8("és d'un altre usuari")),
                     qPrintable(paso + ": " + avisos.join(" | ")));
            for (const QString& n : ajenas)
                QVERIFY2(QFileInfo(Ap(n)).ownerId() == 65534 && Arbol::Leer(Ap(n)) == Arbol::Leer(base + "/" + n),
                         qPrintable(paso + ": " + n));
            QVERIFY2(!QFileInfo::exists(Ap("Plantada.dlv")) && !QFileInfo::exists(Ap("Fantasma"))
                         && !QFileInfo::exists(Ap("Tercera.dlv")),
                     qPrintable(paso));
        } else {
            QVERIFY2(avisos.isEmpty(), qPrintable(paso + ": " + avisos.join(" | ")));
        }
        auto ahora = Estado(sol);
        // Through the link, what the move left under the program's names
        // stays (nothing is removed there); everything else is judged.
        if (enlace)
            ahora.removeIf([&](const auto& e) {
                return DeTrabajo(e.key()) && !antes.contains(e.key()) && !despues.contains(e.key());
            });
        QVERIFY2(ahora == antes || ahora == despues,
                 qPrintable(paso + ": " + Arbol::Diferencias(antes, ahora).join(", ") + " | "
                            + Arbol::Diferencias(despues, ahora).join(", ")));
        QCOMPARE(Arbol::Foto(otra), otraAntes);
        if (enlace)
            QCOMPARE(QFileInfo(sol).symLinkTarget(), usuari);
        // Every application of that moment is in the manager.
        QStringList listadas, esperadas;
        for (const A::TFila& f : A::Listar())
            listadas << f.nombre;
        for (const QString& k : (ahora == antes ? antes : despues).keys())
            if (!k.contains('/') && k.endsWith(".dlv") && !k.startsWith(".zovan-"))
                esperadas << k.chopped(4);
        QVERIFY2(listadas == esperadas, qPrintable(paso + ": " + listadas.join(", ")));
    }
    QVERIFY2(matadas > 5, qPrintable(QString::number(matadas)));
}

void TestAlmacenSolicitudes::sinIntercambio_data()
{
    QTest::addColumn<bool>("intercambio");
    QTest::addColumn<int>("fallo");        // the call that fails (0: none)
    QTest::addColumn<QStringList>("orden");  // the calls, with the staging and aside names cut
    QTest::newRow("intercambio") << true << 0 << QStringList({"X copia Desti"});
    QTest::newRow("sin intercambio") << false << 0 << QStringList({"X copia Desti", "N Desti apart", "N copia Desti"});
    QTest::newRow("falla el intercambio") << true << 1 << QStringList({"X copia Desti"});
    QTest::newRow("falla el apartado") << false << 2 << QStringList({"X copia Desti", "N Desti apart"});
    QTest::newRow("falla la entrada de la nueva") << false << 3
                                                  << QStringList({"X copia Desti", "N Desti apart", "N copia Desti", "N apart Desti"});
}

// Where the file system cannot exchange two folders, the old one is moved
// aside before the new one goes in and deleted only after; a move that
// fails leaves the old folder whole, reports the failure, and leaves
// nothing behind.
void TestAlmacenSolicitudes::sinIntercambio()
{
    QFETCH(bool, intercambio);
    QFETCH(int, fallo);
    QFETCH(QStringList, orden);
    Arbol::Escribir(Ap("Proj/nou.txt"), "nou");
    Arbol::Escribir(Ap("Desti/vell.txt"), "vell");
    Arbol::Escribir(Ap("Desti/sub/b.txt"), "b");
    const auto antes = Arbol::Foto(Apps());
    g_renombrar = TRenombrarPrueba();
    g_renombrar.sinIntercambio = !intercambio;
    g_renombrar.fallarEn = fallo;
    A::FijarRenombrarSistema(&RenombrarPrueba);
    bool fallado = false;
    try {
        A::CopiarCarpeta(Ap("Proj"), Ap("Desti"), Apps());
    } catch (const std::exception&) {
        fallado = true;
    }
    A::FijarRenombrarSistema(nullptr);
    QStringList registro;
    for (QString l : g_renombrar.registro)
        registro << l.replace(QRegularExpression("\\.zovan-copia-Desti-\\S+"), "copia")
                        .replace(QRegularExpression("\\.zovan-apart-Desti-\\S+"), "apart");
    QCOMPARE(registro, orden);
    QCOMPARE(fallado, fallo != 0);
    if (fallado) {
        QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(Apps())), QStringList());
    } else {
        QCOMPARE(Arbol::Leer(Ap("Desti/nou.txt")), QByteArray("nou"));
        QCOMPARE(QDir(Apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"Desti", "Proj"}));
    }
}

void TestAlmacenSolicitudes::restosDeUnaSustitucion_data()
{
    QTest::addColumn<QStringList>("entradas");   // what the kill left, "name/file"
    QTest::addColumn<QStringList>("esperado");   // the applications folder after the clean-up
    const QString vell = "Proj.dlv|Proj/vell.pdf";
    QTest::newRow("vieja apartada, nueva en preparación")
        << QStringList({"Proj.dlv", ".zovan-apart-Proj-aB3dE9/vell.pdf", ".zovan-copia-Proj-Zz0yY1/nou.pdf",
                        ".zovan-copia-Proj-Zz0yY1/.zovan-fitxer-nou"})
        << QStringList({"Proj", "Proj.dlv", "Proj/vell.pdf"});
    QTest::newRow("vieja apartada, nueva en su sitio con su fichero")
        << QStringList({"Proj.dlv", ".zovan-apart-Proj-aB3dE9/vell.pdf", "Proj/nou.pdf", "Proj/.zovan-fitxer-nou"})
        << QStringList({"Proj", "Proj.dlv*", "Proj/nou.pdf"});
    QTest::newRow("vieja apartada, nueva completa")
        << QStringList({"Proj.dlv*", ".zovan-apart-Proj-aB3dE9/vell.pdf", "Proj/nou.pdf"})
        << QStringList({"Proj", "Proj.dlv*", "Proj/nou.pdf"});
    QTest::newRow("intercambiadas, fichero aún dentro")
        << QStringList({"Proj.dlv", ".zovan-copia-Proj-aB3dE9/vell.pdf", "Proj/nou.pdf", "Proj/.zovan-fitxer-nou"})
        << QStringList({"Proj", "Proj.dlv*", "Proj/nou.pdf"});
    QTest::newRow("renombrada, fichero aún dentro")
        << QStringList({"Nou/vell.pdf", "Nou/.zovan-fitxer-nou"})
        << QStringList({"Nou", "Nou.dlv*", "Nou/vell.pdf"});
    QTest::newRow("por renombrar, fichero ya dentro")
        << QStringList({"Proj/vell.pdf", "Proj/.zovan-fitxer-nou"})
        << QStringList({"Proj", "Proj.dlv*", "Proj/vell.pdf"});
    QTest::newRow("apartada con la aplicación borrada después")
        << QStringList({".zovan-apart-Proj-aB3dE9/vell.pdf"})
        << QStringList({"Proj", "Proj/vell.pdf"});
    QTest::newRow("una aplicación con nombre de trabajo")
        << QStringList({".zovan-apart-Real-aB3dE9.dlv", ".zovan-apart-Real-aB3dE9/vell.pdf"})
        << QStringList({".zovan-apart-Real-aB3dE9", ".zovan-apart-Real-aB3dE9.dlv", ".zovan-apart-Real-aB3dE9/vell.pdf"});
    Q_UNUSED(vell);
}

// Each state a kill can leave in the middle of putting a pair in place, and
// what the start-up clean-up makes of it: the old folder is put back, never
// deleted, while its place is empty; the new data file is taken out of its
// folder once that folder is in place. ("*": the data file is the new one.)
void TestAlmacenSolicitudes::restosDeUnaSustitucion()
{
    QFETCH(QStringList, entradas);
    QFETCH(QStringList, esperado);
    SolicitudConAdjunto(dir_->filePath("vieja.dlv"), "vell.pdf", "Vella SL");
    SolicitudConAdjunto(dir_->filePath("nueva.dlv"), "nou.pdf", "Nova SL");
    const QByteArray vieja = Arbol::Leer(dir_->filePath("vieja.dlv"));
    const QByteArray nueva = Arbol::Leer(dir_->filePath("nueva.dlv"));
    for (const QString& e : entradas) {
        if (e.endsWith(".zovan-fitxer-nou") || e.endsWith("*"))
            Arbol::Escribir(Ap(e.chopped(e.endsWith("*") ? 1 : 0)), nueva);
        else if (e.endsWith(".dlv"))
            Arbol::Escribir(Ap(e), vieja);
        else
            Arbol::Escribir(Ap(e), e.toUtf8());
    }
    A::LimpiarCopiasInterrumpidas();
    const auto foto = Arbol::Foto(Apps());
    QStringList hay;
    for (auto it = foto.cbegin(); it != foto.cend(); ++it) {
        const QString k = it.key();
        hay << (k.endsWith(".dlv") && Arbol::Leer(Ap(k)) == nueva ? k + "*" : k);
        if (k.endsWith(".pdf"))
            QCOMPARE(Arbol::Leer(Ap(k)).right(7), (QFileInfo(k).fileName()).toUtf8().right(7));
    }
    QCOMPARE(hay, esperado);
}

void TestAlmacenSolicitudes::restosEnCarpetaCompartida_data()
{
    QTest::addColumn<QString>("lugar");    // what has the data file's name: "", "propio", "ajeno", "carpeta"
    QTest::addColumn<bool>("sale");        // the carried data file comes out
    QTest::newRow("lloc lliure") << "" << true;
    QTest::newRow("fitxer de dades propi") << "propio" << true;
    QTest::newRow("fitxer d'un altre usuari") << "ajeno" << false;
    QTest::newRow("carpeta de l'usuari") << "carpeta" << false;
}

// In an applications folder that is a link to a folder shared with other
// users (mode 1777, another user's), a data file a cut move carries inside
// its companion folder comes out into a free place or over this user's own
// data file of that name, never over another user's entry or a folder: it
// stays, and the start-up says where the application is and why.
void TestAlmacenSolicitudes::restosEnCarpetaCompartida()
{
    QFETCH(QString, lugar);
    QFETCH(bool, sale);
    if (::geteuid() != 0)
        QSKIP("needs to give entries to another user");
    const QString usuari = dir_->filePath("compartida");
    const QString sol = QDir::cleanPath(Apps());
    QVERIFY(QDir().rmdir(sol) && QDir().mkpath(usuari) && QFile::link(usuari, sol));
    QVERIFY(::chown(QFile::encodeName(usuari).constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(usuari).constData(), 01777) == 0);
    SolicitudConAdjunto(Ap("Nou/.zovan-fitxer-nou"), "nou.pdf", "Nova SL");
    Arbol::Escribir(Ap("Nou/nou.pdf"), "informe nou");
    const QByteArray nueva = Arbol::Leer(Ap("Nou/.zovan-fitxer-nou"));
    if (lugar == "carpeta")
        Arbol::Escribir(Ap("Nou.dlv/dins.txt"), "de l'usuari");
    else if (!lugar.isEmpty())
        Arbol::Escribir(Ap("Nou.dlv"), "dades de abans");
    if (lugar == "ajeno")
        QVERIFY(::chown(QFile::encodeName(Ap("Nou.dlv")).constData(), 65534, 65534) == 0);
    const auto antes = Arbol::Foto(usuari);

    A::LimpiarCopiasInterrumpidas();
    const QStringList avisos = A::TomarAvisosArranque();
    if (sale) {
        QCOMPARE(avisos, QStringList());
        QCOMPARE(Arbol::Leer(Ap("Nou.dlv")), nueva);
        QVERIFY(!QFileInfo::exists(Ap("Nou/.zovan-fitxer-nou")));
        QCOMPARE(Arbol::Leer(Ap("Nou/nou.pdf")), QByteArray("informe nou"));
    } else {
        QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(usuari)), QStringList());
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(QString::fromUtf8("Les dades de la sol·licitud 'Nou' són al fitxer ")
                                         + Ap("Nou/.zovan-fitxer-nou"))
                     && avisos.first().contains(QString::fromUtf8("ja hi ha una entrada amb el nom Nou.dlv que no és de l'usuari")),
                 qPrintable(avisos.first()));
    }
    QCOMPARE(A::TomarAvisosArranque(), QStringList());
}

void TestAlmacenSolicitudes::temporalesDeGuardado_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("tipo");   // F file, D folder, L link
    QTest::addColumn<bool>("borrada");
    // The program's own temporary name, among the applications and in a
    // companion folder (a report being attached, a data file carried by a
    // rename).
    QTest::newRow("resto de guardado") << ".zovan-desa-UXYypC" << "F" << true;
    QTest::newRow("resto con cifras") << ".zovan-desa-a1B2c3" << "F" << true;
    QTest::newRow("resto en la carpeta de la solicitud") << "Proj/.zovan-desa-aB3dE9" << "F" << true;
    QTest::newRow("resto en una subcarpeta") << "Proj/sub/.zovan-desa-aB3dE9" << "F" << false;
    // Names another program's save gives, or a user: the user's files.
    QTest::newRow("nombre de QSaveFile") << "Proj.dlv.UXYypC" << "F" << false;
    QTest::newRow("nombre de QSaveFile de una copia") << "Copia (2) de Proj.dlv.aQbRcS" << "F" << false;
    QTest::newRow("nombre de QSaveFile sin su fichero") << "Sola.dlv.abcdef" << "F" << false;
    QTest::newRow("con cifras") << "Proj.dlv.a1B2c3" << "F" << false;
    QTest::newRow("copia de seguridad") << "Proj.dlv.backup" << "F" << false;
    QTest::newRow("extensión en mayúsculas") << "Proj.DLV.abcdef" << "F" << false;
    QTest::newRow("cinco caracteres") << ".zovan-desa-abcde" << "F" << false;
    QTest::newRow("siete caracteres") << ".zovan-desa-abcdefg" << "F" << false;
    QTest::newRow("prefijo en mayúsculas") << ".ZOVAN-DESA-abcdef" << "F" << false;
    QTest::newRow("carpeta") << ".zovan-desa-abcdef" << "D" << false;
    QTest::newRow("enlace") << ".zovan-desa-abcdef" << "L" << false;
    QTest::newRow("fuera de las solicitudes") << "../Proj.dlv.abcdef" << "F" << false;
}

// The start-up removes the temporary file a write killed before its rename
// left among the applications, which only the program names so, and
// nothing that merely looks like one: a file is not judged by the target's
// name it carries.
void TestAlmacenSolicitudes::temporalesDeGuardado()
{
    QFETCH(QString, entrada);
    QFETCH(QString, tipo);
    QFETCH(bool, borrada);
    SolicitudConAdjunto(Ap("Proj.dlv"), "", "Empresa SL");
    Arbol::Escribir(dir_->filePath("fuera/objectiu.txt"), "valuós");
    if (tipo == "F")
        Arbol::Escribir(Ap(entrada), Arbol::Leer(Ap("Proj.dlv")));
    else if (tipo == "D")
        Arbol::Escribir(Ap(entrada + "/dins.txt"), "dins");
    else
        QVERIFY(QFile::link(dir_->filePath("fuera/objectiu.txt"), Ap(entrada)));
    const auto antes = Arbol::Foto(dir_->path());
    A::LimpiarCopiasInterrumpidas();
    const QStringList dif = Arbol::Diferencias(antes, Arbol::Foto(dir_->path()));
    const QString rel = QDir::cleanPath("prog/Sol·licituds/" + entrada);
    QCOMPARE(dif, borrada ? QStringList({"- " + rel}) : QStringList());
}

void TestAlmacenSolicitudes::carpetaDeExportacion_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<bool>("enlace");      // the export folder is a link to the user's folder
    QTest::addColumn<QStringList>("cambios");   // in the user's folder
    const QList<QPair<QString, QStringList>> ops = {
        {"exportar", {"+ Proj", "+ Proj.DLV", "+ Proj/informe.pdf"}},
        {"exportar sense carpeta", {"+ Proj.DLV"}},
        {"exportar sobre una copia", {"+ Proj/informe.pdf", "- Proj/vell.pdf", "~ Proj.DLV"}},
        {"importar", {}},
        {"importar amb carpeta", {}},
    };
    for (const auto& op : ops) {
        QTest::newRow(qPrintable(op.first + ", carpeta")) << op.first << false << op.second;
        QTest::newRow(qPrintable(op.first + ", enllac")) << op.first << true << op.second;
    }
}

// The export folder is the user's, reached as a folder or through a link:
// an export or an import judges nothing there by its name. The user's
// files, ordinary ones and those named like the program's own temporary
// entries (a save's, a staging or aside folder of this very copy, a work
// folder), stay byte for byte; an export writes only the copy's file and
// folder (replacing those of an earlier copy, as asked), an import writes
// nothing there.
void TestAlmacenSolicitudes::carpetaDeExportacion()
{
    QFETCH(QString, operacion);
    QFETCH(bool, enlace);
    QFETCH(QStringList, cambios);
    const QString usuari = dir_->filePath("usuari");
    const QString exp = enlace ? dir_->filePath("exp") : usuari;
    QVERIFY(QDir().mkpath(usuari));
    if (enlace)
        QVERIFY(QFile::link(usuari, exp));
    SolicitudConAdjunto(Ap("Proj.dlv"), "informe.pdf", "Acme SL");
    if (operacion != "exportar sense carpeta")
        Arbol::Escribir(Ap("Proj/informe.pdf"), "%PDF informe");
    QStringList suyos = NombresDelUsuario();
    suyos << "report.odt" << "photo.jpg" << "Proj.DLV.AbCdEf" << "Proj.DLV.backup" << "Proj.DLV.bak1"
          << "Altre.DLV.AbCdEf" << ".zovan-desa-aB3dE9" << ".zovan-fitxer-nou" << ".zovan-copia-Proj-aB3dE9/report.odt"
          << ".zovan-apart-Proj-Zz0yY1/report.odt" << ".zovan-copia-Proj-Qq1wW2/.zovan-fitxer-nou"
          << ".zovan-treball-aB3dE9/report.odt" << ".zovan-anexo-aB3dE9/report.odt";
    for (const QString& n : suyos)
        Arbol::Escribir(usuari + "/" + n, "de l'usuari: " + n.toUtf8());
    if (operacion == "exportar sobre una copia") {
        SolicitudConAdjunto(usuari + "/Proj.DLV", "vell.pdf", "Vella SL");
        Arbol::Escribir(usuari + "/Proj/vell.pdf", "%PDF vell");
    } else if (operacion.startsWith("importar")) {
        SolicitudConAdjunto(usuari + "/Proj.DLV", "nou.pdf", "Nova SL");
        if (operacion == "importar amb carpeta")
            Arbol::Escribir(usuari + "/Proj/nou.pdf", "%PDF nou");
    }
    const auto antes = Arbol::Foto(usuari);

    if (operacion.startsWith("exportar")) {
        A::Exportar("Proj", exp + "/Proj.DLV");
        QCOMPARE(Arbol::Leer(usuari + "/Proj.DLV"), Arbol::Leer(Ap("Proj.dlv")));
    } else {
        A::Importar(exp + "/Proj.DLV", "Nova");
        QCOMPARE(Arbol::Leer(Ap("Nova.dlv")), Arbol::Leer(usuari + "/Proj.DLV"));
    }

    const auto despues = Arbol::Foto(usuari);
    for (const QString& n : suyos)
        QVERIFY2(Arbol::Leer(usuari + "/" + n) == "de l'usuari: " + n.toUtf8() && despues.value(n) == antes.value(n),
                 qPrintable(n));
    QStringList dif = Arbol::Diferencias(antes, despues);
    dif.sort();
    QCOMPARE(dif, cambios);
    if (enlace)
        QCOMPARE(QFile::symLinkTarget(exp), usuari);
}

void TestAlmacenSolicitudes::nombresDelUsuario_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::newRow("arranque") << "arranque";
    QTest::newRow("desar") << "desar";
    QTest::newRow("exportar") << "exportar";
    QTest::newRow("exportar sense carpeta") << "exportar-sense-carpeta";
    QTest::newRow("importar") << "importar";
    QTest::newRow("importar amb carpeta") << "importar-amb-carpeta";
    QTest::newRow("annex") << "annex";
    QTest::newRow("configuracio") << "configuracio";
}

// The user's own files in every folder the program writes in (the
// applications, the program folder, the PDF folder, the export folder):
// backups, valid copies of a data file, look-alikes of temporary names in
// every case and length. Start-up, save, export, import and the annex's
// final write leave every one as it was; only the operation's own target
// changes.
void TestAlmacenSolicitudes::nombresDelUsuario()
{
    QFETCH(QString, operacion);
    const QString prog = dir_->filePath("prog");
    const QString exp = dir_->filePath("exp");
    const QString tmp = dir_->filePath("tmp");
    QVERIFY(QDir().mkpath(tmp));
    SolicitudConAdjunto(Ap("Empresa.dlv"), "informe.pdf", "Empresa SL");
    Arbol::Escribir(Ap("Empresa/informe.pdf"), "%PDF informe");
    const QByteArray dades = Arbol::Leer(Ap("Empresa.dlv"));
    Arbol::Escribir(prog + "/conf.bd", "configuracio");
    Arbol::Escribir(prog + "/PDF/Esborrany_Empresa.pdf", "%PDF esborrany");
    QVERIFY(QDir().mkpath(exp));
    for (const QString& carpeta : {Apps(), prog, prog + "/PDF", exp})
        for (const QString& n : NombresDelUsuario())
            Arbol::Escribir(carpeta + "/" + n, dades);
    if (operacion == "importar-amb-carpeta") {
        SolicitudConAdjunto(exp + "/Empresa.dlv", "nou.pdf", "Nova SL");
        Arbol::Escribir(exp + "/Empresa/nou.pdf", "%PDF nou");
    } else if (operacion == "importar") {
        SolicitudConAdjunto(exp + "/Empresa.dlv", "", "Nova SL");
    } else if (operacion == "exportar-sense-carpeta") {
        QVERIFY(QDir(Ap("Empresa")).removeRecursively());
    }
    const auto antes = Arbol::Foto(dir_->path());

    QStringList esperado;
    if (operacion == "arranque") {
        A::LimpiarCopiasInterrumpidas();
        LimpiarRestosPrograma(prog, tmp);
    } else if (operacion == "desar") {
        TFicheroSolicitud::Escribir(TFicheroSolicitud::Leer(Ap("Empresa.dlv")), Ap("Empresa.dlv"));
        esperado << "~ prog/Sol·licituds/Empresa.dlv";
    } else if (operacion == "exportar") {
        A::Exportar("Empresa", exp + "/Empresa.dlv");
        esperado << "+ exp/Empresa" << "+ exp/Empresa.dlv" << "+ exp/Empresa/informe.pdf";
    } else if (operacion == "exportar-sense-carpeta") {
        A::Exportar("Empresa", exp + "/Empresa.dlv");
        esperado << "+ exp/Empresa.dlv";
    } else if (operacion == "importar") {
        A::Importar(exp + "/Empresa.dlv", "Empresa");
        // The imported application comes with an empty folder of its own.
        esperado << "- prog/Sol·licituds/Empresa/informe.pdf" << "~ prog/Sol·licituds/Empresa.dlv";
    } else if (operacion == "importar-amb-carpeta") {
        A::Importar(exp + "/Empresa.dlv", "Empresa");
        esperado << "- prog/Sol·licituds/Empresa/informe.pdf" << "~ prog/Sol·licituds/Empresa.dlv"
                 << "+ prog/Sol·licituds/Empresa/nou.pdf";
    } else if (operacion == "annex") {
        QVERIFY(EscribirFicheroAtomico(prog + "/PDF/Esborrany_Empresa.pdf", "%PDF nou esborrany"));
        esperado << "~ prog/PDF/Esborrany_Empresa.pdf";
    } else {
        QVERIFY(EscribirFicheroAtomico(prog + "/conf.bd", "configuracio nova", TPermisosEscritura::Privado));
        esperado << "~ prog/conf.bd";
    }
    const auto despues = Arbol::Foto(dir_->path());
    for (const QString& carpeta : {QString::fromUtf8("prog/Sol·licituds"), QStringLiteral("prog"),
                                   QStringLiteral("prog/PDF"), QStringLiteral("exp")})
        for (const QString& n : NombresDelUsuario())
            QVERIFY2(despues.value(carpeta + "/" + n) == antes.value(carpeta + "/" + n),
                     qPrintable(carpeta + "/" + n));
    QStringList dif = Arbol::Diferencias(antes, despues);
    dif.sort();
    esperado.sort();
    QCOMPARE(dif, esperado);
}

QTEST_GUILESS_MAIN(TestAlmacenSolicitudes)
#include "tst_AlmacenSolicitudes.moc"
