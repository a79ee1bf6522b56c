// Every road that replaces a file of the user's, under a write that fails
// as a full disk, an exhausted quota, a failing disk, a read-only disk or a
// refused permission make it fail: the message tells that reason (the
// error the system gave, not one guessed from the path afterwards), the
// file it was to replace is kept byte for byte, and no temporary file is
// left beside it. A flush to disk that fails is a failed write too, on
// every road: the old file stays and the user is told; a file system that
// cannot flush at all (EINVAL) does not stop the write.
//
// The failures come from a library preloaded into this test
// (fallosescritura.c), armed only around the operation and only for the
// program's temporary file beside the target; the test starts itself again
// with it when it was started without. Two rows go through the real kernel
// instead: a folder that may not be written (with root's override of file
// permissions dropped). A process file-size limit is tried on the built
// program itself (tst_LimiteMida): the program ignores the signal that
// limit sends, and a test does not do that for it.
//
// The roads: the main window's "Desa", closing the window and saving, the
// connection dialog and the print configuration dialog (the settings), the
// draft and the final annex (the PDF and the company data sent with it),
// attaching the project report and exporting an application.

#include "PrincipalPrueba.h"

#include "FakePrompter.h"
#include "common/PermisosQueCuentan.h"
#include "UAdjuntoQTRVCoop.h"
#include "UAlmacenSolicitudes.h"
#include "UAnexoQTRVCoop.h"
#include "UComandos.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UEscrituraAtomica.h"
#include "UFConfiguracion.h"
#include "UFJava.h"
#include "UPlataforma.h"
#include "UPrompter.h"
#include "URegistro.h"
#include "UXMLSolicitud.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TFijarFallo = void (*)(const char* llamadas, const char* patron, int error);
using TCuentaFallos = long (*)();

TFijarFallo FijarFallo()
{
    return reinterpret_cast<TFijarFallo>(::dlsym(RTLD_DEFAULT, "ZovanFalloFijar"));
}

long CuentaFallos()
{
    const auto cuenta = reinterpret_cast<TCuentaFallos>(::dlsym(RTLD_DEFAULT, "ZovanFalloCuenta"));
    return cuenta ? cuenta() : -1;
}

// While alive, every call of `llamadas` on a file matching `patron` fails
// with `error`.
class TFalloArmado {
public:
    TFalloArmado(const QByteArray& llamadas, const QByteArray& patron, int error)
    {
        if (!llamadas.isEmpty())
            FijarFallo()(llamadas.constData(), patron.constData(), error);
    }
    ~TFalloArmado() { FijarFallo()(nullptr, nullptr, 0); }
    TFalloArmado(const TFalloArmado&) = delete;
    TFalloArmado& operator=(const TFalloArmado&) = delete;
};

QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Poner(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
}

// The program's temporary files under `carpeta` (a write cut short leaves
// one; a failed write must not).
QStringList Temporales(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString e = it.next();
        if (QFileInfo(e).fileName().startsWith(QLatin1String(PrefijoEscritura)))
            r << e;
    }
    return r;
}

// A small valid PDF the attachment checker accepts.
void EscribirPdf(const QString& ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.drawText(100, 100, QStringLiteral("Memòria del projecte"));
}

// A failure put into the writes, and the reason the user must read.
struct TFallo {
    const char* nombre;
    const char* llamadas; // empty: the real kernel's (see `real`)
    int error;
    const char* motivo;   // empty: the write succeeds
};

const TFallo kVaciado{"buidatge que falla", "fsync,fdatasync", EIO,
                      "s'ha produït un error d'entrada/sortida al disc"};
const TFallo kSinVaciado{"disc que no sap buidar", "fsync,fdatasync", EINVAL, ""};

const TFallo kErrores[] = {
    {"disc ple", "write", ENOSPC, "el disc és ple"},
    {"disc ple en crear", "open", ENOSPC, "el disc és ple"},
    {"quota exhaurida", "write", EDQUOT, "s'ha exhaurit la quota de disc de l'usuari"},
    {"quota en tancar", "close", EDQUOT, "s'ha exhaurit la quota de disc de l'usuari"},
    {"error d'entrada/sortida", "write", EIO, "s'ha produït un error d'entrada/sortida al disc"},
    {"disc només de lectura", "open", EROFS, "el disc és només de lectura"},
    {"sense permís", "open", EACCES, "no hi ha permís per escriure'l"},
    {"operació no permesa en reanomenar", "rename", EPERM, "no hi ha permís per escriure'l"},
};

const char* const kCaminos[] = {
    "desa", "tancar i desar", "connexio", "configuracio impressio", "esborrany", "annex final",
    "dades de l'annex final", "adjuntar memoria", "exportar",
};

} // namespace

class TestFallosEscritura : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fallos_data();
    void fallos();

private:
    // Where the road writes, and the folder its temporary file goes to.
    QString Destino(const QString& camino) const;
    // Runs the road; what the user is told.
    QString Ejecutar(const QString& camino);

    QScopedPointer<QTemporaryDir> dir_;
    QScopedPointer<TFPrincipal> principal_;
    TFQTRVCoop* f_ = nullptr;
    TFakePrompter prompter_;
    TEnganchesAnexo enganches_;
    QString memoria_; // the report the user attaches
};

void TestFallosEscritura::initTestCase()
{
    QVERIFY2(FijarFallo(), "the write-failure library is preloaded");
    FijarPrompter(&prompter_);
    enganches_ = EnganchesAnexo();
}

void TestFallosEscritura::init()
{
    prompter_.Reiniciar();
    QVERIFY(AbrirPrincipalPrueba(dir_, principal_, [](TFPrincipal& p) { InstalarComandos(p); }));
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    const QString prog = dir_->path();
    // What the annex needs: the templates, the header and footer templates,
    // the tool runtime of the build.
    for (const char* d : {"Plantillas", "PDF", "java/temporals", "runtime/bin"})
        QVERIFY(QDir(prog).mkpath(d));
    for (const QString& t : PlantillasAnexo())
        QVERIFY2(QFile::copy(app + "/" + t, prog + "/" + t), qPrintable(t));
    for (const QFileInfo& e : QDir(app + "/java").entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(e.absoluteFilePath(), prog + "/java/" + e.fileName()));
    QVERIFY(QFile::link(app + "/runtime/bin/java", prog + "/runtime/bin/java"));
    // The registry names that runtime for the attachment checker.
    QVERIFY(QFile::copy(app + "/registre.ini", prog + "/registre.ini"));
    FijarFicheroRegistro(QString());
    TEnganchesAnexo& e = EnganchesAnexo();
    e.BuscarJava = [prog] { return prog + "/runtime/bin/java"; };
    // No PDF reader: nothing is opened once the annex is made.
    e.ComprobarAcrobat = [](QString& lector, QString& version) {
        lector.clear();
        version = "0.0";
        return 0;
    };
    // The settings, an application with a code, and what each road replaces.
    TCrypto().CifrarAFichero("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>no</activo></proxy>"
                             "<servlet><servidor>127.0.0.1</servidor><modo>True</modo></servlet>"
                             "<acrobat><valor/></acrobat><java><valor/></java></ini>",
                             prog + "/conf.bd");
    TAlmacenSolicitudes::Crear(QStringLiteral("Acme"));
    {
        TDocumentoSolicitud d = TFicheroSolicitud::Leer(RutaSolicitudes() + "Acme.dlv");
        d.Getsolicitud().cabecera().SetcodigoDOLVA(QStringLiteral("ABC123"));
        TXMLCampoType c = d.Getsolicitud().datos().campos().Add();
        c.Setnombre(QStringLiteral("solemp"));
        c.Setvalor(QStringLiteral("ACME SL"));
        d.ActualizarHash();
        TFicheroSolicitud::Escribir(d, RutaSolicitudes() + "Acme.dlv");
    }
    Poner(prog + "/PDF/Esborrany_Acme.pdf", "%PDF-1.4 esborrany anterior\n");
    Poner(prog + "/PDF/Acme.pdf", "%PDF-1.4 annex anterior\n");
    Poner(prog + "/xml_envio.xml", "<?xml version=\"1.0\"?><anterior/>\n");
    Poner(prog + "/exportades/Acme.dlv", "exportacio anterior");
    memoria_ = prog + "/documents de l'usuari/Memoria.pdf";
    EscribirPdf(memoria_);
    FijarElegirAdjunto([this](QWidget*, const QString&) { return memoria_; });

    f_ = AbrirEnPrincipalPrueba(*principal_, QStringLiteral("Acme"));
    QVERIFY(f_);
    prompter_.Reiniciar();
}

void TestFallosEscritura::cleanup()
{
    FijarFallo()(nullptr, nullptr, 0);
    FijarElegirAdjunto(nullptr);
    EnganchesAnexo() = enganches_;
    f_ = nullptr;
    CerrarPrincipalPrueba(principal_);
    FijarCarpetaPrograma(QString());
}

QString TestFallosEscritura::Destino(const QString& camino) const
{
    const QString prog = dir_->path();
    if (camino == "desa" || camino == "tancar i desar")
        return RutaSolicitudes() + "Acme.dlv";
    if (camino == "connexio" || camino == "configuracio impressio")
        return prog + "/conf.bd";
    if (camino == "esborrany")
        return prog + "/PDF/Esborrany_Acme.pdf";
    if (camino == "annex final")
        return prog + "/PDF/Acme.pdf";
    if (camino == "dades de l'annex final")
        return prog + "/xml_envio.xml";
    if (camino == "adjuntar memoria")
        return RutaSolicitudes() + "Acme/Memoria.pdf";
    return prog + "/exportades/Acme.dlv";
}

QString TestFallosEscritura::Ejecutar(const QString& camino)
{
    if (camino == "desa") {
        f_->Control<QLineEdit>("solemp")->setText("ACME NOVA SL");
        principal_->Accion("Guardar")->trigger();
    } else if (camino == "tancar i desar") {
        // The close box; the question is answered Yes.
        f_->Control<QLineEdit>("solemp")->setText("ACME NOVA SL");
        f_->SubVentana()->close();
    } else if (camino == "connexio") {
        TFConexionInternet d;
        d.servidor->setText("servidor.nou.example");
        d.Action1->trigger();
    } else if (camino == "configuracio impressio") {
        TFJava d;
        d.Edit1->setText(dir_->path() + "/runtime/bin/java");
        d.BitBtn1->click();
    } else if (camino == "esborrany") {
        principal_->Accion("Borrador")->trigger();
    } else if (camino == "annex final" || camino == "dades de l'annex final") {
        f_->GenerarPDFFinal();
    } else if (camino == "adjuntar memoria") {
        auto* boton = f_->Control<QPushButton>("bt_ruta");
        boton->setEnabled(true);
        boton->click();
    } else {
        try {
            TAlmacenSolicitudes::Exportar(QStringLiteral("Acme"), dir_->path() + "/exportades/Acme.dlv");
        } catch (const std::exception& e) {
            prompter_.Mensaje(TPrompter::Error, QString::fromUtf8(e.what()), TPrompter::Aceptar);
        }
    }
    return prompter_.Textos().join('\n');
}

void TestFallosEscritura::fallos_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QByteArray>("llamadas");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("real");   // a failure of the real kernel instead
    QTest::addColumn<QString>("motivo"); // empty: the write succeeds

    const auto fila = [](const char* camino, const TFallo& f) {
        QTest::addRow("%s: %s", camino, f.nombre)
            << QString::fromUtf8(camino) << QByteArray(f.llamadas) << f.error << QString()
            << QString::fromUtf8(f.motivo);
    };
    // The flush first, on every road.
    for (const char* camino : kCaminos)
        fila(camino, kVaciado);
    for (const char* camino : {"desa", "esborrany", "connexio"})
        fila(camino, kSinVaciado);
    // Each error the system gives, on the save and on the annex.
    for (const char* camino : {"desa", "esborrany"})
        for (const TFallo& f : kErrores)
            fila(camino, f);
    // The same through the real kernel.
    // A folder that may not be written: named when the system says so to
    // an ordinary user; root's own check of access says it may, so the
    // file is what is told then.
    for (const char* camino : {"desa", "esborrany"})
        QTest::addRow("%s: carpeta sense permis d'escriptura", camino)
            << QString::fromUtf8(camino) << QByteArray() << 0 << QStringLiteral("carpeta")
            << QString::fromUtf8("no hi ha permís per escriure a la carpeta %1|no hi ha permís per escriure'l");
}

void TestFallosEscritura::fallos()
{
    QFETCH(QString, camino);
    QFETCH(QByteArray, llamadas);
    QFETCH(int, error);
    QFETCH(QString, real);
    QFETCH(QString, motivo);

    const QString destino = Destino(camino);
    const QString carpeta = QFileInfo(destino).absolutePath();
    QVERIFY(QDir().mkpath(carpeta));
    const QByteArray antes = Bytes(destino);
    const QStringList antesCarpeta = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The program's temporary file beside the target: a road that writes
    // to a staging folder there (the export) has it one folder down.
    const QByteArray patron = QFile::encodeName(carpeta) + "/*" + PrefijoEscritura + "*";
    motivo.replace("%1", QDir::toNativeSeparators(carpeta));

    QString mensaje;
    long fallidas = 0;
    if (real == "carpeta") {
        QFile::Permissions permisos = QFile::permissions(carpeta);
        QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
        {
            TPermisosQueCuentan permisosQueCuentan;
            mensaje = Ejecutar(camino);
        }
        QVERIFY(QFile::setPermissions(carpeta, permisos));
    } else {
        TFalloArmado armado(llamadas, patron, error);
        mensaje = Ejecutar(camino);
        fallidas = CuentaFallos();
    }

    if (!real.isEmpty() || !llamadas.isEmpty()) {
        // The failure was put where the road writes (the harness did its work).
        if (real.isEmpty())
            QVERIFY2(fallidas > 0, qPrintable(QString("no %1 call on %2 was made").arg(QString(llamadas), patron)));
    }
    if (motivo.isEmpty()) {
        // Written: nothing told, the file replaced and readable.
        QVERIFY2(mensaje.isEmpty(), qPrintable(mensaje));
        QVERIFY(Bytes(destino) != antes);
        QVERIFY(Temporales(carpeta).isEmpty());
        return;
    }

    // Told, with the file named and the system's reason.
    const QString nombre = QFileInfo(destino).fileName();
    QVERIFY2(mensaje.contains(nombre) || camino == "exportar", qPrintable(mensaje));
    for (const QString& m : motivo.split('|'))
        if (mensaje.contains(": " + m + "."))
            motivo = m;
    QVERIFY2(mensaje.contains(": " + motivo + "."), qPrintable("expected «" + motivo + "» in:\n" + mensaje));
    // The road's own words around it.
    if (camino == "desa" || camino == "tancar i desar")
        QVERIFY2(mensaje.contains("No s'ha pogut desar el fitxer Acme.dlv: " + motivo + "."), qPrintable(mensaje));
    else if (camino == "esborrany" || camino.contains("annex final"))
        QVERIFY2(mensaje.startsWith(QString::fromUtf8("Formulari No Generat\nS'ha produït el següent error: No s'ha "
                                                      "pogut escriure el fitxer «%1»: ").arg(destino)),
                 qPrintable(mensaje));
    else if (camino == "adjuntar memoria")
        QVERIFY2(mensaje.startsWith(QString::fromUtf8("No s'ha pogut afegir el fitxer.\nNo s'ha pogut escriure el fitxer «%1»: ")
                                        .arg(destino)),
                 qPrintable(mensaje));
    else if (camino == "connexio")
        QVERIFY2(mensaje.startsWith(QString::fromUtf8("ERROR al leer el fichero de configuración:\nNo s'ha pogut escriure "
                                                      "el fitxer «%1»: ").arg(destino)),
                 qPrintable(mensaje));

    // Nothing lost: the file as it was, byte for byte, no temporary file,
    // nothing new beside it.
    QCOMPARE(Bytes(destino), antes);
    QCOMPARE(Temporales(carpeta), QStringList());
    QCOMPARE(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antesCarpeta);
    if (camino == "tancar i desar") {
        // The window stays open with the user's data.
        QVERIFY(f_->SubVentana()->isVisible());
        QCOMPARE(f_->Control<QLineEdit>("solemp")->text(), QStringLiteral("ACME NOVA SL"));
    }
    if (camino == "adjuntar memoria")
        QCOMPARE(f_->Control<QLineEdit>("ruta")->text(), QString());
    // The application file, whatever the road.
    QVERIFY(TFicheroSolicitud::Leer(RutaSolicitudes() + "Acme.dlv").Getsolicitud().cabecera().codigoDOLVA() == "ABC123");
}

// Started without the failure library: start again with it.
int main(int argc, char** argv)
{
    if (!FijarFallo()) {
        const QByteArray biblioteca(ZOVAN_FALLOS_ESCRITURA);
        QByteArray precarga = qgetenv("LD_PRELOAD");
        precarga = precarga.isEmpty() ? biblioteca : biblioteca + ':' + precarga;
        ::setenv("LD_PRELOAD", precarga.constData(), 1);
        ::execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    QApplication app(argc, argv);
    TestFallosEscritura t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_FallosEscritura.moc"
