// The applications folder without windows: the name rule, the version check,
// listing, sorting, duplicate, rename, and the companion-folder safety.

#include "ArbolFicheros.h"
#include "UAlmacenSolicitudes.h"
#include "UConstantes.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace A = TAlmacenSolicitudes;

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
    void renombrarRechazado_data();
    void renombrarRechazado();
    void carpetasNoSalenDeSuSitio();
    void crearReutilizaCarpeta();
    void copiaSustituyeYLimpia();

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
// nothing else, not even what an earlier copy to that place left; what a copy killed half-way left (a staging folder with the
// copy prefix) is removed by the start-up clean-up, while an application
// whose name merely looks like one keeps its folder.
void TestAlmacenSolicitudes::copiaSustituyeYLimpia()
{
    Arbol::Escribir(Ap("Proj/nou.txt"), "nou");
    Arbol::Escribir(Ap("Desti/vell.txt"), "vell");
    Arbol::Escribir(Ap(".zovan-copia-Desti-zZ9yY8/abans.txt"), "copia morta");
    QVERIFY(A::CopiarCarpeta(Ap("Proj"), Ap("Desti"), Apps()));
    QCOMPARE(Arbol::Leer(Ap("Desti/nou.txt")), QByteArray("nou"));
    QVERIFY(!QFileInfo::exists(Ap("Desti/vell.txt")));
    QCOMPARE(QDir(Apps()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"Desti", "Proj"}));

    Arbol::Escribir(Ap(".zovan-copia-Desti-a1B2c3/mig.txt"), "a mitges");
    Arbol::Escribir(Ap(".zovan-copia-Real-x/memoria.pdf"), "%PDF");
    Arbol::Escribir(Ap(".zovan-copia-Real-x.dlv"), "dades");
    A::LimpiarCopiasInterrumpidas();
    QVERIFY(!QFileInfo::exists(Ap(".zovan-copia-Desti-a1B2c3")));
    QCOMPARE(Arbol::Leer(Ap(".zovan-copia-Real-x/memoria.pdf")), QByteArray("%PDF"));
    QCOMPARE(Arbol::Leer(Ap("Desti/nou.txt")), QByteArray("nou"));
}

QTEST_GUILESS_MAIN(TestAlmacenSolicitudes)
#include "tst_AlmacenSolicitudes.moc"
