// The companion folder of an application: its listing, the stray files a
// save or a close deletes, the check on opening, and that no application
// name can turn the clean-up on another folder.

#include "UCarpetaSolicitud.h"
#include "UConstantes.h"
#include "UXMLSolicitud.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void Escribir(const QString& ruta, const QByteArray& contenido = "x")
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

QStringList Contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

// The shared error list as the check on opening sees it.
class TListaFalsa : public TListaErroresAdjunto {
public:
    QString idioma;
    QList<QStringList> filas = {{"Otra", "[Error] antiguo", "x"}}; // left by another application
    enum { Nada, Mostrada, Oculta } estado = Nada;

    void FijarIdioma(const QString& i) override { idioma = i; }
    void LimpiarErrores() override { filas.clear(); }
    void AnadirError(const QString& s, const QString& m, const QString& c) override { filas.append({s, m, c}); }
    QString PrimeraCelda() const override { return filas.isEmpty() ? QString() : filas.first().value(1); }
    void Mostrar() override { estado = Mostrada; }
    void Ocultar() override { estado = Oculta; }
};

const QString Solicitud = QStringLiteral("Sol·licitud Prova");

} // namespace

class TestCarpetaSolicitud : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nombreValido_data();
    void nombreValido();
    void limpiezaNoSaleDeSuCarpeta_data();
    void limpiezaNoSaleDeSuCarpeta();
    void carpetaQueEsUnEnlace();
    void nombresDeFicheroQueSalen();
    void limpiezaTrasGuardar_data();
    void limpiezaTrasGuardar();
    void limpiezaAlCerrar_data();
    void limpiezaAlCerrar();
    void comprobarAdjunto_data();
    void comprobarAdjunto();

private:
    // Writes the application's data file with `ruta` set (or no `campo`
    // "ruta" at all when null).
    void GuardarSolicitud(const QString& ruta);
    // The companion folder with the report, strays, a hidden file, a
    // sub-folder, a link to a file outside and a broken link.
    void LlenarCarpeta();
    void ComprobarCentinelas();

    QScopedPointer<QTemporaryDir> tmp_;
    QString programa_;
    QString carpeta_;
    QString fuera_;
};

void TestCarpetaSolicitud::init()
{
    tmp_.reset(new QTemporaryDir);
    QVERIFY(tmp_->isValid());
    programa_ = tmp_->filePath("programa");
    FijarCarpetaPrograma(programa_);
    QVERIFY(QDir().mkpath(RutaSolicitudes()));
    carpeta_ = UnirRuta(RutaSolicitudes(), Solicitud);
    QVERIFY(QDir().mkpath(carpeta_));
    fuera_ = tmp_->filePath("fuera.txt");

    // Files that no clean-up may ever touch.
    Escribir(UnirRuta(programa_, "centinela.txt"));
    Escribir(UnirRuta(programa_, "zovan2019"));
    Escribir(UnirRuta(RutaSolicitudes(), "centinela.txt"));
    Escribir(UnirRuta(RutaSolicitudes(), "Altra.dlv"));
    Escribir(UnirRuta(RutaSolicitudes(), "a/centinela.txt"));
    Escribir(UnirRuta(RutaSolicitudes(), "a/b/centinela.txt"));
    Escribir(UnirRuta(RutaSolicitudes(), "a\\b/centinela.txt"));
    Escribir(fuera_);
}

void TestCarpetaSolicitud::cleanup()
{
    FijarCarpetaPrograma(QString());
    tmp_.reset();
}

void TestCarpetaSolicitud::ComprobarCentinelas()
{
    for (const QString& f : {UnirRuta(programa_, "centinela.txt"), UnirRuta(programa_, "zovan2019"),
                             UnirRuta(RutaSolicitudes(), "centinela.txt"), UnirRuta(RutaSolicitudes(), "Altra.dlv"),
                             UnirRuta(RutaSolicitudes(), "a/centinela.txt"),
                             UnirRuta(RutaSolicitudes(), "a/b/centinela.txt"),
                             UnirRuta(RutaSolicitudes(), "a\\b/centinela.txt"), fuera_})
        QVERIFY2(QFile::exists(f), qPrintable(f));
}

void TestCarpetaSolicitud::GuardarSolicitud(const QString& ruta)
{
    const TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TXMLCamposType campos = d.Getsolicitud().datos().campos();
    TXMLCampoType c = campos.Add();
    c.Setnombre("solemp");
    c.Setvalor("EMPRESA");
    if (!ruta.isNull()) {
        c = campos.Add();
        c.Setnombre("ruta");
        c.Setvalor(ruta);
    }
    TFicheroSolicitud::Escribir(d, UnirRuta(RutaSolicitudes(), Solicitud + ExtensionDatos()));
}

void TestCarpetaSolicitud::LlenarCarpeta()
{
    Escribir(UnirRuta(carpeta_, "Memoria2019.pdf"));
    Escribir(UnirRuta(carpeta_, "copiat a ma.txt"));
    Escribir(UnirRuta(carpeta_, ".ocult"));
    Escribir(UnirRuta(carpeta_, "subcarpeta/dins.txt"));
    QVERIFY(QFile::link(fuera_, UnirRuta(carpeta_, "enllac")));
    QVERIFY(QFile::link(tmp_->filePath("no_hi_es"), UnirRuta(carpeta_, "trencat")));
    QVERIFY(QFile::link(programa_, UnirRuta(carpeta_, "enllac_carpeta")));
}

void TestCarpetaSolicitud::nombreValido_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valido");
    QTest::newRow("plain") << "Sol·licitud 2019" << true;
    QTest::newRow("dots inside") << "a.b" << true;
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("parent path") << "../programa" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("nul") << QString("a") + QChar(0) << false;
    QTest::newRow("DEL") << QString("a") + QChar(0x7F) << false;
}

void TestCarpetaSolicitud::nombreValido()
{
    QFETCH(QString, nombre);
    QFETCH(bool, valido);
    QCOMPARE(NombreSolicitudValido(nombre), valido);
    QCOMPARE(CarpetaSolicitud(nombre).isEmpty(), !valido);
}

// Whatever the application is called, the listing, the deletion and the
// check on opening stay out of the applications folder, the program folder
// and every other application's folder.
void TestCarpetaSolicitud::limpiezaNoSaleDeSuCarpeta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "  ";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("into another folder") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("up twice") << "../..";
    QTest::newRow("control character") << "a\x01";
}

void TestCarpetaSolicitud::limpiezaNoSaleDeSuCarpeta()
{
    QFETCH(QString, nombre);
    // The saved data file of an application of that name, if it had one.
    Escribir(UnirRuta(RutaSolicitudes(), nombre + ExtensionDatos()), "no");

    QCOMPARE(FicherosCarpeta(nombre), QStringList());
    QCOMPARE(FicherosNoAdjuntos(nombre, QString()), QStringList());
    QCOMPARE(FicherosNoAdjuntosGuardados(nombre), QStringList());
    QCOMPARE(FicherosNoAdjuntosGuardados(nombre, TFicheroSolicitud::Nuevo()), QStringList());
    const QStringList todo = {"centinela.txt", "Altra.dlv", "zovan2019", "b", "a", "..", ".", "", "../centinela.txt",
                              "Sol·licituds/centinela.txt"};
    QCOMPARE(BorrarFicherosCarpeta(nombre, todo), 0);
    ComprobarCentinelas();

    // The check on opening finds no attachment there either, even one
    // named like a file of the applications folder.
    TListaFalsa lista;
    ComprobarAdjunto(nombre, "centinela.txt", lista);
    QCOMPARE(lista.filas.size(), 1);
    QCOMPARE(lista.estado, TListaFalsa::Mostrada);
    QVERIFY(!AdjuntoPresente(nombre, "centinela.txt"));
}

// A companion folder that is a link (here to the program folder) is not
// listed or cleaned.
void TestCarpetaSolicitud::carpetaQueEsUnEnlace()
{
    const QString nombre = "Enllaç";
    QVERIFY(QFile::link(programa_, UnirRuta(RutaSolicitudes(), nombre)));
    QCOMPARE(FicherosCarpeta(nombre), QStringList());
    QCOMPARE(BorrarFicherosCarpeta(nombre, {"centinela.txt", "zovan2019"}), 0);
    ComprobarCentinelas();
}

// Names handed to the deletion that would leave the folder are skipped; a
// link goes, its target stays; a sub-folder stays.
void TestCarpetaSolicitud::nombresDeFicheroQueSalen()
{
    LlenarCarpeta();
    const QStringList nombres = {"", ".", "..", "../centinela.txt", "../../zovan2019", "subcarpeta", "/", "enllac"};
    QCOMPARE(BorrarFicherosCarpeta(Solicitud, nombres), 1);
    QVERIFY(!QFileInfo(UnirRuta(carpeta_, "enllac")).isSymLink());
    QVERIFY(QFile::exists(UnirRuta(carpeta_, "subcarpeta/dins.txt")));
    QVERIFY(QFile::exists(UnirRuta(carpeta_, "Memoria2019.pdf")));
    ComprobarCentinelas();
}

void TestCarpetaSolicitud::limpiezaTrasGuardar_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QStringList>("quedan");
    const QStringList siempre = {"subcarpeta"}; // folders are never deleted
    QTest::newRow("report kept") << "Memoria2019.pdf" << QStringList({"Memoria2019.pdf", "subcarpeta"});
    QTest::newRow("case counts") << "memoria2019.PDF" << siempre;
    QTest::newRow("no report") << "" << siempre;
    QTest::newRow("report missing") << "Altre.pdf" << siempre;
    QTest::newRow("a stray kept by name") << "copiat a ma.txt" << QStringList({"copiat a ma.txt", "subcarpeta"});
    // A folder part keeps the report it names, as the check on opening finds it.
    QTest::newRow("windows folder part") << "C:\\Docs\\Memoria2019.pdf" << QStringList({"Memoria2019.pdf", "subcarpeta"});
    QTest::newRow("folder part") << "x/y/Memoria2019.pdf" << QStringList({"Memoria2019.pdf", "subcarpeta"});
    QTest::newRow("a folder named") << "subcarpeta" << siempre;
    QTest::newRow("dot dot") << ".." << siempre;
}

// After a save the folder holds at most the report `ruta` names; links go
// as links; the folder itself stays.
void TestCarpetaSolicitud::limpiezaTrasGuardar()
{
    QFETCH(QString, ruta);
    QFETCH(QStringList, quedan);
    LlenarCarpeta();
    QCOMPARE(FicherosCarpeta(Solicitud),
             QStringList({".ocult", "Memoria2019.pdf", "copiat a ma.txt", "enllac", "trencat"}));

    const QStringList sobran = FicherosNoAdjuntos(Solicitud, ruta);
    QCOMPARE(BorrarFicherosCarpeta(Solicitud, sobran), sobran.size());
    // A link to a folder counts as a folder.
    QStringList esperado = quedan + QStringList({"enllac_carpeta"});
    esperado.sort();
    QCOMPARE(Contenido(carpeta_), esperado);
    QVERIFY(QFile::exists(UnirRuta(carpeta_, "subcarpeta/dins.txt")));
    ComprobarCentinelas();
    QCOMPARE(FicherosNoAdjuntos(Solicitud, ruta), QStringList());
}

void TestCarpetaSolicitud::limpiezaAlCerrar_data()
{
    QTest::addColumn<int>("fichero"); // 0 saved with ruta, 1 without `campo` ruta, 2 damaged, 3 missing
    QTest::addColumn<QStringList>("sobran");
    const QStringList todos = {".ocult", "Memoria2019.pdf", "copiat a ma.txt", "enllac", "trencat"};
    QTest::newRow("saved report kept") << 0 << QStringList({".ocult", "copiat a ma.txt", "enllac", "trencat"});
    QTest::newRow("no ruta saved") << 1 << todos;
    QTest::newRow("damaged data file") << 2 << QStringList();
    QTest::newRow("no data file") << 3 << QStringList();
    QTest::newRow("saved with a folder part") << 4 << QStringList({".ocult", "copiat a ma.txt", "enllac", "trencat"});
}

// Closing deletes what the saved data file does not name; while the saved
// data cannot be read nothing is deleted.
void TestCarpetaSolicitud::limpiezaAlCerrar()
{
    QFETCH(int, fichero);
    QFETCH(QStringList, sobran);
    LlenarCarpeta();
    const QString datos = UnirRuta(RutaSolicitudes(), Solicitud + ExtensionDatos());
    switch (fichero) {
    case 0: GuardarSolicitud("Memoria2019.pdf"); break;
    case 1: GuardarSolicitud(QString()); break;
    case 2: Escribir(datos, "no és un fitxer de dades"); break;
    case 4: GuardarSolicitud("C:\\Docs\\Memoria2019.pdf"); break;
    default: break;
    }
    QCOMPARE(FicherosNoAdjuntosGuardados(Solicitud), sobran);
    if (fichero < 2 || fichero == 4) {
        const TDocumentoSolicitud guardado = TFicheroSolicitud::Leer(datos);
        const QString antes = guardado.TextoCanonico();
        QCOMPARE(FicherosNoAdjuntosGuardados(Solicitud, guardado), sobran);
        QCOMPARE(guardado.TextoCanonico(), antes); // the caller's document is not changed
    }
    QCOMPARE(BorrarFicherosCarpeta(Solicitud, FicherosNoAdjuntosGuardados(Solicitud)), sobran.size());
    QCOMPARE(QFile::exists(UnirRuta(carpeta_, "Memoria2019.pdf")), fichero != 1);
    ComprobarCentinelas();
}

void TestCarpetaSolicitud::comprobarAdjunto_data()
{
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("error");
    QTest::newRow("no report") << "" << false;
    QTest::newRow("report present") << "Memoria2019.pdf" << false;
    QTest::newRow("report missing") << "Memoria2018.pdf" << true;
    QTest::newRow("case counts") << "memoria2019.pdf" << true;
    QTest::newRow("windows folder part") << "C:\\Docs\\Memoria2019.pdf" << false;
    QTest::newRow("folder part") << "x/y/Memoria2019.pdf" << false;
    QTest::newRow("a folder") << "subcarpeta" << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("ends with a separator") << "Memoria2019.pdf/" << true;
}

// Opening clears the list (errors of another application included); a
// missing report gives one row pointing at `ruta` and shows the list,
// anything else hides it.
void TestCarpetaSolicitud::comprobarAdjunto()
{
    QFETCH(QString, ruta);
    QFETCH(bool, error);
    LlenarCarpeta();
    TListaFalsa lista;
    ComprobarAdjunto(Solicitud, ruta, lista);
    QCOMPARE(lista.idioma, QStringLiteral("cat"));
    if (error) {
        QCOMPARE(lista.filas.size(), 1);
        QCOMPARE(lista.filas.first(),
                 QStringList({Solicitud, "El arxiu " + ruta + " no es troba al directori de treball.", "ruta"}));
        QCOMPARE(lista.estado, TListaFalsa::Mostrada);
    } else {
        QVERIFY(lista.filas.isEmpty());
        QCOMPARE(lista.estado, TListaFalsa::Oculta);
    }
    QCOMPARE(AdjuntoPresente(Solicitud, ruta), !ruta.isEmpty() && !error);
    ComprobarCentinelas();
}

QTEST_GUILESS_MAIN(TestCarpetaSolicitud)
#include "tst_CarpetaSolicitud.moc"
