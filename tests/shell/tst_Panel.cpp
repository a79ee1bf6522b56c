// The applications manager over a temporary program folder: open with the
// version check, delete, import, export, duplicate, rename, the column sorts,
// and the hostile cases, each of which must leave every other file intact.

#include "ArbolFicheros.h"
#include "DialogosFalsos.h"
#include "FakePrompter.h"
#include "UAlmacenSolicitudes.h"
#include "UCarpetaSolicitud.h"
#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UFormaNombre.h"
#include "UFRenombre.h"
#include "UGuarda.h"
#include "UNsolicitud.h"
#include "UPanel.h"
#include "UVentanaSolicitud.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A document window as the main window lists it.
class TVentanaFalsa : public QWidget, public IVentanaSolicitud {
public:
    explicit TVentanaFalsa(const QString& nombre) : nombre_(nombre) {}
    QString NombreSolicitud() const override { return nombre_; }
    void IrAControlPorNombre(const QString&) override {}

private:
    QString nombre_;
};

void FijarFecha(const QString& ruta, qint64 segundos)
{
    timeval t[2] = {{segundos, 0}, {segundos, 0}};
    ::utimes(QFile::encodeName(ruta).constData(), t);
}

enum Caso {
    NuevaNombre,
    CrearEnAlmacen,
    NuevaPegada,
    ImportarPuntoPunto,
    ImportarPuntoPuntoOtroNombre,
    ImportarSobreSiMisma,
    ExportarCarpetaExistenteNo,
    ExportarOtroDestinoNo,
    ExportarSobreSiMisma,
    ExportarDentroDeSuCarpeta,
    RenombrarA,
    RenombrarSoloLectura,
    ImportarOculto,
    ImportarOcultoOtroNombre,
    DuplicarOculto,
};

// A name that reads one way and is another: shown, it reads "ACME EXE.PDF".
const QString NombreInvertido = QString::fromUtf8("ACME \u202EFDP.EXE");
// A name given before such characters were refused.
const QString NombreConInvisible = QString::fromUtf8("Vella\u200Bsol");

} // namespace

class TestPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abrir_data();
    void abrir();
    void abrirExtensionMayusculas();
    void eliminar_data();
    void eliminar();
    void eliminarAbiertaEnVentana();
    void importar();
    void importarNoYCancelar();
    void importarDesDeLaDarreraCarpeta();
    void dialegsDeFitxers_data();
    void dialegsDeFitxers();
    void importarSobreAbierta();
    void importarCopiaACompletar();
    void importarNoRegular_data();
    void importarNoRegular();
    void abrirDemasiadoGrande();
    void exportar();
    void duplicarYRenombrar();
    void versionAlDuplicarYRenombrar_data();
    void versionAlDuplicarYRenombrar();
    void ordenarColumnas();
    void totales();
    void nuevaDesdePrincipal();
    void hostiles_data();
    void hostiles();
    void carpetaOcupadaEnCadaCamino_data();
    void carpetaOcupadaEnCadaCamino();
    void nombresParecidos_data();
    void nombresParecidos();
    void avisoDeDatosDentro();

private:
    QString Apps() const { return RutaSolicitudes(); }
    QString Ap(const QString& n) const { return Apps() + n; }
    QString Fuera(const QString& n) const { return dir_->filePath("fuera/" + n); }
    std::unique_ptr<TUPanel> Panel(const QString& seleccion = QString());

    QTemporaryDir configuracion_;
    std::unique_ptr<QTemporaryDir> dir_;
    TFakePrompter prompter_;
    TDialogosFalsos dialogos_;
    TDocumentosFalsos documentos_;
};

void TestPanel::initTestCase()
{
    // Qt's file dialogs keep their layout in the user's settings: these
    // tests start from none.
    QVERIFY(configuracion_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracion_.path()));
}

void TestPanel::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    FijarCarpetaPrograma(dir_->filePath("prog"));
    QDir().mkpath(Apps());
    QDir().mkpath(Fuera(""));
    prompter_.Reiniciar();
    FijarPrompter(&prompter_);
    dialogos_ = TDialogosFalsos();
    FijarDialogosPanel(&dialogos_);
    documentos_ = TDocumentosFalsos();
    FijarDocumentosPanel(documentos_.Enganches());
}

void TestPanel::cleanup()
{
    FijarDocumentosPanel({});
    FijarDialogosPanel(nullptr);
    FijarPrompter(nullptr);
    FijarCarpetaPrograma(QString());
    dir_.reset();
}

std::unique_ptr<TUPanel> TestPanel::Panel(const QString& seleccion)
{
    auto p = std::make_unique<TUPanel>();
    p->show();
    if (!seleccion.isEmpty())
        p->Seleccionar(seleccion);
    return p;
}

void TestPanel::abrir_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("proy");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QStringList>("abiertas");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("abre");
    QTest::addColumn<bool>("cierra");
    QTest::newRow("actual") << "ZVN19" << "29/10/2019" << "Proj" << QStringList() << "" << true << true;
    QTest::newRow("sin programa") << "" << "29/10/2019" << "Proj" << QStringList()
                                  << U("Esta sol·licitud no pertany a este programa.") << false << false;
    QTest::newRow("otro programa") << "ZVN18" << "29/10/2019" << "Proj" << QStringList()
                                   << U("Esta sol·licitud no pertany a este programa.") << false << false;
    QTest::newRow("anterior") << "ZVN19" << "01/03/2018" << "Proj" << QStringList()
                              << U("Esta sol·licitud pertany a una versió anterior de l'aplicació") << false << false;
    QTest::newRow("ya abierta") << "ZVN19" << "29/10/2019" << "Proj" << QStringList({"Proj"}) << "" << false << true;
    QTest::newRow("sin selección") << "ZVN19" << "29/10/2019" << "" << QStringList()
                                   << U("Ha de seleccionar una sol·licitud per poder-la obrir.") << false << false;
    QTest::newRow("sin selección con ventanas") << "ZVN19" << "29/10/2019" << "" << QStringList({"Altra"}) << "" << false << true;
    QTest::newRow("dañado") << "" << "" << "Roto" << QStringList()
                            << U("No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.") << false << false;
}

// Opening checks the version first; a mismatch changes nothing on disk.
void TestPanel::abrir()
{
    QFETCH(QString, form);
    QFETCH(QString, proy);
    QFETCH(QString, seleccion);
    QFETCH(QStringList, abiertas);
    QFETCH(QString, mensaje);
    QFETCH(bool, abre);
    QFETCH(bool, cierra);
    Arbol::Solicitud(Ap("Proj.dlv"), form, proy);
    Arbol::Escribir(Ap("Roto.dlv"), QByteArray(64, 'z'));
    documentos_.abiertas = abiertas;
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel(seleccion);
    p->Obrir->trigger();
    QCOMPARE(prompter_.Textos(), mensaje.isEmpty() ? QStringList() : QStringList({mensaje}));
    QCOMPARE(documentos_.abiertasPorManager, abre ? QStringList({"Proj"}) : QStringList());
    QCOMPARE(p->isVisible(), !cierra);
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// A data file listed with its extension in another case is opened under
// the program's spelling, which the document window uses.
void TestPanel::abrirExtensionMayusculas()
{
    Arbol::Solicitud(Ap("Proj.DLV"));
    const QByteArray bytes = Arbol::Leer(Ap("Proj.DLV"));
    auto p = Panel("Proj");
    p->Obrir->trigger();
    QCOMPARE(documentos_.abiertasPorManager, QStringList({"Proj"}));
    QCOMPARE(QDir(Apps()).entryList(QDir::Files), QStringList({"Proj.dlv"}));
    QCOMPARE(Arbol::Leer(Ap("Proj.dlv")), bytes);
}

void TestPanel::eliminar_data()
{
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<bool>("respuestaSi");
    QTest::addColumn<bool>("abierta");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<bool>("borrada");
    const QString pregunta = U("Està segur que vol eliminar les sol·licituds seleccionades?");
    QTest::newRow("sí") << "Proj" << true << false << QStringList({pregunta}) << true;
    QTest::newRow("no") << "Proj" << false << false << QStringList({pregunta}) << false;
    QTest::newRow("abierta") << "Proj" << true << true
                             << QStringList({pregunta, U("No es pot eliminar una sol·licitud mentre estigui oberta.")}) << false;
    QTest::newRow("sin selección") << "" << true << false << QStringList({U("Ha de seleccionar almenys un document.")}) << false;
}

// Deleting takes the data file and the companion folder (a link inside it
// goes as a link); an open application is refused.
void TestPanel::eliminar()
{
    QFETCH(QString, seleccion);
    QFETCH(bool, respuestaSi);
    QFETCH(bool, abierta);
    QFETCH(QStringList, mensajes);
    QFETCH(bool, borrada);
    Arbol::Solicitud(Ap("Proj.dlv"));
    Arbol::Solicitud(Ap("Altra.dlv"));
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF");
    Arbol::Escribir(Fuera("valioso.txt"), "no tocar");
    QVERIFY(QFile::link(Fuera(""), Ap("Proj/enllac")));
    if (abierta)
        documentos_.abiertas << "Proj";
    prompter_.respuestas << (respuestaSi ? TPrompter::Si : TPrompter::No);
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel(seleccion);
    p->Eliminar->trigger();
    QCOMPARE(prompter_.Textos(), mensajes);
    QStringList esperadas;
    if (borrada)
        esperadas = QStringList({U("- prog/Sol·licituds/Proj"), U("- prog/Sol·licituds/Proj.dlv"),
                                 U("- prog/Sol·licituds/Proj/enllac"), U("- prog/Sol·licituds/Proj/memoria.pdf")});
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), esperadas);
    if (borrada)
        QCOMPARE(p->Filas().size(), 1);
}

// Without a hook the manager asks the main window's document windows.
void TestPanel::eliminarAbiertaEnVentana()
{
    FijarDocumentosPanel({});
    Arbol::Solicitud(Ap("Proj.dlv"));
    TFPrincipal principal;
    auto* v = new TVentanaFalsa("Proj");
    principal.AreaMdi()->addSubWindow(v)->show();
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel("Proj");
    p->Eliminar->trigger();
    QCOMPARE(prompter_.Textos().value(1), U("No es pot eliminar una sol·licitud mentre estigui oberta."));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// Import copies the enciphered bytes unchanged with the folder beside them;
// an older version is accepted; a foreign file stops the import.
void TestPanel::importar()
{
    Arbol::Solicitud(Fuera("Nova.DLV"), CodPrograma(), "01/03/2018");
    Arbol::Escribir(Fuera("Nova/memoria.pdf"), "%PDF");
    Arbol::Solicitud(Fuera("Existent.dlv"), CodPrograma(), FechaVersion(), "", "", "nou");
    Arbol::Solicitud(Ap("Existent.DLV"), CodPrograma(), FechaVersion(), "", "", "vell");
    Arbol::Escribir(Fuera("Aliena.dlv"), QByteArray(80, 'q'));
    Arbol::Solicitud(Fuera("Altre.txt"));

    dialogos_.ficheros = QStringList({Fuera("Nova.DLV"), Fuera("Existent.dlv")});
    auto p = Panel();
    p->Importar->trigger();
    // The first import of the session starts at home, never in the program
    // folder.
    QCOMPARE(dialogos_.llamadas, QStringList({"Importar " + QDir::cleanPath(QDir::homePath())}));
    QCOMPARE(prompter_.Textos(), QStringList({U("Ja hi ha una sol·licitud amb el nom 'Existent'. Desitja sobreescriure-la?")}));
    QCOMPARE(Arbol::Leer(Ap("Nova.dlv")), Arbol::Leer(Fuera("Nova.DLV")));
    QCOMPARE(Arbol::Leer(Ap("Nova/memoria.pdf")), QByteArray("%PDF"));
    // The overwritten application keeps one file, with the program's spelling.
    QCOMPARE(Arbol::Leer(Ap("Existent.dlv")), Arbol::Leer(Fuera("Existent.dlv")));
    QVERIFY(!QFileInfo::exists(Ap("Existent.DLV")));
    QCOMPARE(p->Filas().size(), 2);

    for (const QString& f : {Fuera("Aliena.dlv"), Fuera("Altre.txt")}) {
        prompter_.Reiniciar();
        dialogos_.ficheros = QStringList({f});
        const auto antes = Arbol::Foto(dir_->path());
        p->Importar->trigger();
        const QString esperado = f.endsWith(".txt") ? U("El fitxer no és un fitxer de dades de l'aplicació ZOVAN 2019.")
                                                    : U("Ha succeït un error important els documents.");
        QCOMPARE(prompter_.Textos(), QStringList({esperado}));
        QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
    }
}

// The open dialog of the import starts in the folder the files were last
// imported from, while it still exists, and at home otherwise.
void TestPanel::importarDesDeLaDarreraCarpeta()
{
    QDir().mkpath(Fuera("usb"));
    Arbol::Solicitud(Fuera("usb/Proj.dlv"), CodPrograma(), FechaVersion());
    dialogos_.ficheros = QStringList({Fuera("usb/Proj.dlv")});
    auto p = Panel();
    p->Importar->trigger();
    QVERIFY(QFileInfo::exists(Ap("Proj.dlv")));
    // A cancelled dialog changes nothing.
    dialogos_.ficheros.clear();
    p->Importar->trigger();
    p->Importar->trigger();
    const QString usb = QDir::cleanPath(Fuera("usb"));
    QCOMPARE(dialogos_.llamadas.mid(1), QStringList({"Importar " + usb, "Importar " + usb}));

    QVERIFY(QDir(Fuera("usb")).removeRecursively());
    dialogos_.llamadas.clear();
    p->Importar->trigger();
    QCOMPARE(dialogos_.llamadas, QStringList({"Importar " + QDir::cleanPath(QDir::homePath())}));
}

void TestPanel::dialegsDeFitxers_data()
{
    QTest::addColumn<bool>("importar");
    QTest::newRow("Importar") << true;
    QTest::newRow("Exportar, un altre fitxer") << false;
}

// The real file dialogs of import and export list the files in detail with
// their size, type and date read whole (the name is the column that gives
// way), in the folder they were asked to start in. With ZOVAN_CAPTURAS set
// to a folder, each dialog is saved there.
void TestPanel::dialegsDeFitxers()
{
    QFETCH(bool, importar);
    const QString carpeta = QDir::cleanPath(Fuera("dialeg"));
    QDir().mkpath(carpeta);
    const QString fichero = carpeta + U("/Sol·licitud de la cooperativa de serveis del Baix Llobregat.dlv");
    Arbol::Escribir(fichero, QByteArray(14848, 'x'));

    QString inicio;
    QStringList columnas;
    QStringList cortadas;
    QTimer::singleShot(0, qApp, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        TAlSalir cerrar([d] { d->reject(); });
        inicio = QDir::cleanPath(d->directory().absolutePath());
        auto* vista = d->findChild<QTreeView*>("treeView");
        auto* modelo = d->findChild<QFileSystemModel*>();
        QVERIFY(vista && modelo && vista->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(modelo->index(fichero).isValid() && modelo->rowCount(modelo->index(carpeta)) > 0, 30000);
        const QModelIndex fila = modelo->index(fichero);
        QHeaderView* cabecera = vista->header();
        const auto cabe = [&](int c) {
            const QModelIndex i = fila.siblingAtColumn(c);
            return cabecera->sectionSize(c) >= std::max(vista->sizeHintForIndex(i).width(), cabecera->sectionSizeHint(c));
        };
        QTRY_VERIFY_WITH_TIMEOUT(cabe(1) && cabe(2) && cabe(3), 30000);
        for (int c = 0; c < modelo->columnCount(); ++c) {
            columnas << modelo->data(fila.siblingAtColumn(c)).toString();
            if (c > 0 && !cabe(c))
                cortadas << modelo->headerData(c, Qt::Horizontal).toString();
        }
        const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
        if (!capturas.isEmpty()) {
            QDir().mkpath(capturas);
            d->grab().save(capturas + (importar ? "/33-5_dialeg_importar.png" : "/33-5_dialeg_exportar.png"));
        }
    });
    if (importar)
        TDialogosPanelQt().ElegirFicheros(nullptr, carpeta);
    else
        TDialogosPanelQt().ElegirDestino(nullptr, carpeta + "/Proj.DLV");
    QCOMPARE(inicio, carpeta);
    QCOMPARE(columnas.size(), 4);
    QVERIFY2(columnas[1].contains("14"), qPrintable(columnas.join(" | ")));
    QCOMPARE(cortadas, QStringList());
}

// A taken name answered No, then Cancel on the name prompt: nothing written.
void TestPanel::importarNoYCancelar()
{
    Arbol::Solicitud(Fuera("Proj.dlv"), CodPrograma(), FechaVersion(), "", "", "nou");
    Arbol::Escribir(Fuera("Proj/memoria.pdf"), "nou");
    Arbol::Solicitud(Ap("Proj.dlv"), CodPrograma(), FechaVersion(), "", "", "vell");
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "vell");
    dialogos_.ficheros = QStringList({Fuera("Proj.dlv")});
    prompter_.respuestas << TPrompter::No;
    dialogos_.nombres << std::nullopt;
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel();
    p->Importar->trigger();
    QCOMPARE(dialogos_.llamadas.last(), QString("Form4"));
    QCOMPARE(prompter_.Textos(), QStringList({U("Ja hi ha una sol·licitud amb el nom 'Proj'. Desitja sobreescriure-la?")}));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());

    // No, then another name: written under that name, the old one intact.
    prompter_.Reiniciar();
    prompter_.respuestas << TPrompter::No;
    dialogos_.nombres << QString("Proj 2");
    p->Importar->trigger();
    QCOMPARE(Arbol::Leer(Ap("Proj 2.dlv")), Arbol::Leer(Fuera("Proj.dlv")));
    QCOMPARE(Arbol::Leer(Ap("Proj 2/memoria.pdf")), QByteArray("nou"));
    QCOMPARE(Arbol::Leer(Ap("Proj/memoria.pdf")), QByteArray("vell"));
}

// An application open in a window is never overwritten by an import.
void TestPanel::importarSobreAbierta()
{
    Arbol::Solicitud(Fuera("Proj.dlv"));
    Arbol::Solicitud(Ap("Proj.dlv"), CodPrograma(), FechaVersion(), "", "", "vell");
    documentos_.abiertas << "Proj";
    dialogos_.ficheros = QStringList({Fuera("Proj.dlv")});
    dialogos_.nombres << std::nullopt;
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel();
    p->Importar->trigger();
    QCOMPARE(prompter_.Textos(), QStringList({U("No es pot sobreescriure una sol·licitud mentre estigui oberta.")}));
    QCOMPARE(dialogos_.llamadas.last(), QString("Form4"));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// A copy whose export was killed before its data file left the new folder:
// the import takes the copy as the pair it was becoming (the data file
// waiting in the folder, with that folder), not the earlier export's file,
// which is not even checked as a data file. The user's folder is only
// read: nothing there changes, the staging folder of that killed export
// included.
void TestPanel::importarCopiaACompletar()
{
    Arbol::Escribir(Fuera("Proj.DLV"), QByteArray(80, 'q'));
    Arbol::Solicitud(Fuera("Proj/.zovan-fitxer-nou"), CodPrograma(), FechaVersion(), "", "", "nou");
    Arbol::Escribir(Fuera("Proj/memoria.pdf"), "%PDF nou");
    Arbol::Escribir(Fuera(".zovan-copia-Proj-a1b2c3/memoria.pdf"), "%PDF vell");
    const QByteArray nou = Arbol::Leer(Fuera("Proj/.zovan-fitxer-nou"));
    const auto fuera = Arbol::Foto(QFileInfo(Fuera("Proj.DLV")).absolutePath());
    dialogos_.ficheros = QStringList({Fuera("Proj.DLV")});
    auto p = Panel();
    p->Importar->trigger();
    QCOMPARE(prompter_.Textos(), QStringList());
    QCOMPARE(Arbol::Leer(Ap("Proj.dlv")), nou);
    QCOMPARE(Arbol::Leer(Ap("Proj/memoria.pdf")), QByteArray("%PDF nou"));
    QVERIFY(!QFileInfo::exists(Ap("Proj/.zovan-fitxer-nou")));
    QCOMPARE(Arbol::Diferencias(fuera, Arbol::Foto(QFileInfo(Fuera("Proj.DLV")).absolutePath())), QStringList());
}

// Export writes NAME.DLV (bytes unchanged) and the companion folder beside
// it; overwriting asks first and leaves one spelling of the file.
void TestPanel::importarNoRegular_data()
{
    QTest::addColumn<QString>("fichero");
    QTest::addColumn<QString>("mensaje");
    const QString normal = U("El fitxer %1 no és un fitxer normal i no es pot llegir com a sol·licitud.");
    QTest::newRow("tub") << "Tub.dlv" << normal.arg("Tub.dlv");
    QTest::newRow("enllaç a un dispositiu") << "Zero.dlv" << normal.arg("Zero.dlv");
    QTest::newRow("carpeta") << "Carpeta.dlv" << normal.arg("Carpeta.dlv");
    QTest::newRow("massa gran") << "Gran.dlv" << U("El fitxer Gran.dlv és massa gran per ser una sol·licitud (més de 4 MB).");
}

// Something offered for import that is not a regular file of a sane size
// (a named pipe, a link to a device, a folder, a huge file) is refused with
// a message saying so, without hanging and without writing anything.
void TestPanel::importarNoRegular()
{
    QFETCH(QString, fichero);
    QFETCH(QString, mensaje);
    const QString ruta = Fuera(fichero);
    if (fichero == "Tub.dlv") {
        QCOMPARE(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
    } else if (fichero == "Zero.dlv") {
        QVERIFY(QFile::link("/dev/zero", ruta));
    } else if (fichero == "Carpeta.dlv") {
        QVERIFY(QDir().mkpath(ruta));
    } else {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(5 * 1024 * 1024));   // sparse: no disk used
    }
    Arbol::Solicitud(Ap("Proj.dlv"));
    dialogos_.ficheros = QStringList({ruta});
    const auto antes = Arbol::Foto(CarpetaPrograma());
    auto p = Panel();

    // A reader that waits on the pipe is released by opening its other end,
    // and one that reads a device without end runs out of address space:
    // either way a fault fails the test instead of hanging it.
    std::mutex m;
    std::condition_variable cv;
    bool terminado = false;
    std::thread vigia([&] {
        std::unique_lock<std::mutex> l(m);
        if (!cv.wait_for(l, std::chrono::seconds(20), [&] { return terminado; }) && fichero == "Tub.dlv") {
            const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    struct rlimit original {};
    ::getrlimit(RLIMIT_AS, &original);
    long paginas = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &paginas) != 1)
            paginas = 0;
        std::fclose(f);
    }
    if (fichero == "Zero.dlv" && paginas > 0) {
        struct rlimit limite = original;
        limite.rlim_cur = rlim_t(paginas) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
        ::setrlimit(RLIMIT_AS, &limite);
    }
    p->Importar->trigger();
    ::setrlimit(RLIMIT_AS, &original);
    {
        std::lock_guard<std::mutex> l(m);
        terminado = true;
    }
    cv.notify_all();
    vigia.join();

    QCOMPARE(prompter_.Textos(), QStringList({mensaje}));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(CarpetaPrograma())), QStringList());
}

// A listed application too large to be one is refused with a message that
// says why; nothing is read into memory and nothing changes.
void TestPanel::abrirDemasiadoGrande()
{
    {
        QFile f(Ap("Gran.dlv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(5 * 1024 * 1024));
    }
    const auto antes = Arbol::Foto(CarpetaPrograma());
    auto p = Panel("Gran");
    QCOMPARE(p->Seleccionada(), QString("Gran"));
    p->Obrir->trigger();
    QCOMPARE(prompter_.Textos(), QStringList({U("El fitxer Gran.dlv és massa gran per ser una sol·licitud (més de 4 MB).")}));
    QVERIFY(documentos_.abiertas.isEmpty());
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(CarpetaPrograma())), QStringList());
}

void TestPanel::exportar()
{
    Arbol::Solicitud(Ap("Proj.dlv"));
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF");
    QDir().mkpath(Fuera("dest"));
    dialogos_.carpetas << Fuera("dest");
    auto p = Panel("Proj");
    p->Exportar->trigger();
    QCOMPARE(prompter_.mensajes.size(), 0);
    QCOMPARE(QDir(Fuera("dest")).entryList(QDir::Files), QStringList({"Proj.DLV"}));
    QCOMPARE(Arbol::Leer(Fuera("dest/Proj.DLV")), Arbol::Leer(Ap("Proj.dlv")));
    QCOMPARE(Arbol::Leer(Fuera("dest/Proj/memoria.pdf")), QByteArray("%PDF"));

    // Again, over a lower-case copy and the folder: one question, Yes.
    QFile::rename(Fuera("dest/Proj.DLV"), Fuera("dest/Proj.dlv"));
    Arbol::Escribir(Fuera("dest/Proj/resta.txt"), "resta");
    dialogos_.carpetas << Fuera("dest");
    p->Exportar->trigger();
    QCOMPARE(prompter_.Textos(), QStringList({Fuera("dest/Proj.dlv") + "\n" + Fuera("dest/Proj")
                                              + U(" ja existeix. Desitja sobreescriure'l?")}));
    QCOMPARE(QDir(Fuera("dest")).entryList(QDir::Files), QStringList({"Proj.DLV"}));
    QVERIFY(!QFileInfo::exists(Fuera("dest/Proj/resta.txt")));

    // No, then another file: its extension becomes .DLV.
    prompter_.Reiniciar();
    prompter_.respuestas << TPrompter::No;
    dialogos_.carpetas << Fuera("dest");
    dialogos_.destinos << Fuera("dest/Altre.txt");
    p->Exportar->trigger();
    QCOMPARE(dialogos_.llamadas.last(), "Exportar " + Fuera("dest/Proj.DLV"));
    QCOMPARE(Arbol::Leer(Fuera("dest/Altre.DLV")), Arbol::Leer(Ap("Proj.dlv")));
    QCOMPARE(Arbol::Leer(Fuera("dest/Altre/memoria.pdf")), QByteArray("%PDF"));

    // Nothing selected.
    prompter_.Reiniciar();
    p->Seleccionar(QString());
    p->Exportar->trigger();
    QCOMPARE(prompter_.Textos(), QStringList({U("Ha de seleccionar almenys un document.")}));
}

// Duplicate from the list selects the copy; rename renames the open window.
void TestPanel::duplicarYRenombrar()
{
    Arbol::Solicitud(Ap("Proj.dlv"), CodPrograma(), FechaVersion(), "Presentada", "77");
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF");
    auto p = Panel("Proj");
    p->Duplicar->trigger();
    QCOMPARE(p->Seleccionada(), QString("Copia de Proj"));
    QCOMPARE(p->Filas().size(), 2);
    QCOMPARE(TFicheroSolicitud::Leer(Ap("Copia de Proj.dlv")).Getsolicitud().cabecera().codigoDOLVA(), QString());

    documentos_.abiertas << "Proj";
    const QByteArray bytes = Arbol::Leer(Ap("Proj.dlv"));
    dialogos_.nuevosNombres << QString("Nou");
    p->Seleccionar("Proj");
    p->Renombrar->trigger();
    QCOMPARE(dialogos_.llamadas.last(), QString("FRenombre Proj"));
    QCOMPARE(documentos_.renombradas, (QList<QPair<QString, QString>>{{"Proj", "Nou"}}));
    QCOMPARE(Arbol::Leer(Ap("Nou.dlv")), bytes);
    QCOMPARE(Arbol::Leer(Ap("Nou/memoria.pdf")), QByteArray("%PDF"));
    QVERIFY(!QFileInfo::exists(Ap("Proj.dlv")) && !QFileInfo::exists(Ap("Proj")));
    QCOMPARE(p->Filas().size(), 2);
    QCOMPARE(prompter_.mensajes.size(), 0);
}

void TestPanel::versionAlDuplicarYRenombrar_data()
{
    QTest::addColumn<bool>("duplicar");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("proy");
    QTest::addColumn<QString>("mensaje");
    for (bool d : {true, false}) {
        const char* n = d ? "duplicar" : "renombrar";
        QTest::addRow("%s otro programa", n) << d << "" << "29/10/2019" << U("Esta sol·licitud no pertany a este programa.");
        QTest::addRow("%s anterior", n) << d << "ZVN19" << "01/03/2018"
                                        << U("Esta sol·licitud pertany a una versió anterior de l'aplicació.");
    }
}

void TestPanel::versionAlDuplicarYRenombrar()
{
    QFETCH(bool, duplicar);
    QFETCH(QString, form);
    QFETCH(QString, proy);
    QFETCH(QString, mensaje);
    Arbol::Solicitud(Ap("Proj.dlv"), form, proy);
    dialogos_.nuevosNombres << QString("Nou");
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel("Proj");
    (duplicar ? p->Duplicar : p->Renombrar)->trigger();
    QCOMPARE(prompter_.Textos(), QStringList({mensaje}));
    QCOMPARE(dialogos_.llamadas, QStringList());
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

// Date twice: ascending then descending; then the name column: ascending.
// The selection moves with its row; the arrow shows on the sorted column.
void TestPanel::ordenarColumnas()
{
    const QStringList nombres = {"b", "A", "c", "a"};
    const qint64 fechas[] = {1500000300, 1500000100, 1500000200, 1500000400};
    for (int i = 0; i < nombres.size(); ++i) {
        Arbol::Solicitud(Ap(nombres[i] + ".dlv"));
        FijarFecha(Ap(nombres[i] + ".dlv"), fechas[i]);
    }
    auto p = Panel("c");
    auto orden = [&] {
        QStringList r;
        for (const auto& f : p->Filas())
            r << f.nombre;
        return r;
    };
    QCOMPARE(orden(), QStringList({"A", "a", "b", "c"}));
    QCOMPARE(p->cuadro->item(2, 1)->text(), TAlmacenSolicitudes::TextoFecha(QDateTime::fromSecsSinceEpoch(1500000300)));
    QHeaderView* h = p->cuadro->horizontalHeader();
    QCOMPARE(h->sortIndicatorSection(), 0);

    p->cuadroColumnClick(1);
    QCOMPARE(orden(), QStringList({"A", "c", "b", "a"}));
    QVERIFY(p->SentidoOrden);
    QCOMPARE(h->sortIndicatorSection(), 1);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(p->Seleccionada(), QString("c"));
    QCOMPARE(p->cuadro->selectionModel()->selectedRows().value(0).row(), 1);

    p->cuadroColumnClick(1);
    QCOMPARE(orden(), QStringList({"a", "b", "c", "A"}));
    QVERIFY(!p->SentidoOrden);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(p->Seleccionada(), QString("c"));

    // A real click on the header does the same.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 20, h->height() / 2));
    QCOMPARE(orden(), QStringList({"A", "a", "b", "c"}));
    QVERIFY(p->SentidoOrden);
    QCOMPARE(h->sortIndicatorSection(), 0);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    p->cuadroColumnClick(0);
    QCOMPARE(orden(), QStringList({"c", "b", "a", "A"}));
}

// The count and the name column's width follow the number of rows.
void TestPanel::totales()
{
    for (int i = 0; i < 13; ++i)
        Arbol::Solicitud(Ap(QString("S%1.dlv").arg(i, 2, 10, QChar('0'))));
    auto p = Panel();
    QCOMPARE(p->Ltotales->text(), QString("13"));
    QCOMPARE(p->cuadro->horizontalHeader()->sectionSize(0), 265);
    QCOMPARE(p->cuadro->horizontalHeader()->sectionSize(1), 135);
    Arbol::Solicitud(Ap("S13.dlv"));
    p->Refrescar();
    QCOMPARE(p->Ltotales->text(), QString("14"));
    QCOMPARE(p->cuadro->horizontalHeader()->sectionSize(0), 247);
    QCOMPARE(p->windowTitle(), U("Sol·licituds"));
}

// "Nova" of the main window shows the manager only after a creation.
void TestPanel::nuevaDesdePrincipal()
{
    TFPrincipal principal;
    InstalarPanel(principal);
    dialogos_.nueva = false;
    principal.Accion("Nueva")->trigger();
    QCOMPARE(dialogos_.llamadas, QStringList({"Nsolicitud"}));

    dialogos_.nueva = true;
    bool visto = false;
    QTimer cierre;
    connect(&cierre, &QTimer::timeout, this, [&] {
        if (auto* p = qobject_cast<TUPanel*>(QApplication::activeModalWidget())) {
            visto = true;
            p->Salir->trigger();
        }
    });
    cierre.start(10);
    principal.Accion("Nueva")->trigger();
    QVERIFY(visto);
}

void TestPanel::hostiles_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("nuevas");
    const QStringList nada;
    for (const char* n : {"", " ", ".", ".."})
        QTest::addRow("nueva '%s'", n) << int(NuevaNombre) << QString(n) << QStringList({MotivoNombreNoValido(n)}) << nada;
    // A folder left with files in it is not adopted by a new application
    // (its first save would empty it).
    QTest::newRow("nueva sobre carpeta ocupada") << int(NuevaNombre) << "Sobrant"
                                                << QStringList({U("Ja existeix una carpeta amb el nom 'Sobrant' a la carpeta de sol·licituds.")})
                                                << nada;
    // The dialog's filter keeps "/" out of the edit; the store refuses it too.
    QTest::newRow("crear 'a/b'") << int(CrearEnAlmacen) << "a/b" << QStringList({MotivoNombreNoValido("a/b")}) << nada;
    QTest::newRow("crear '../x'") << int(CrearEnAlmacen) << "../x" << QStringList({MotivoNombreNoValido("../x")}) << nada;
    QTest::newRow("nueva pegada con comilla") << int(NuevaPegada) << "Nou\"" << QStringList()
                                              << QStringList({U("+ prog/Sol·licituds/Nou"), U("+ prog/Sol·licituds/Nou.dlv")});
    QTest::newRow("importar ..dlv") << int(ImportarPuntoPunto) << "" << QStringList({MotivoNombreNoValido(".")}) << nada;
    QTest::newRow("importar ..dlv con otro nombre") << int(ImportarPuntoPuntoOtroNombre) << "" << QStringList({MotivoNombreNoValido(".")})
                                                   << QStringList({U("+ prog/Sol·licituds/X.dlv")});
    QTest::newRow("importar sobre sí misma") << int(ImportarSobreSiMisma) << ""
                                             << QStringList({U("No es pot importar una sol·licitud sobre si mateixa.")}) << nada;
    QTest::newRow("exportar junto a carpeta, No") << int(ExportarCarpetaExistenteNo) << ""
                                                  << QStringList({"@dest/Proj" + U(" ja existeix. Desitja sobreescriure'l?")}) << nada;
    QTest::newRow("exportar, No, otro destino, No") << int(ExportarOtroDestinoNo) << ""
                                                    << QStringList({"@dest/Proj" + U(" ja existeix. Desitja sobreescriure'l?"),
                                                                    "@dest/Proj" + U(" ja existeix. Desitja sobreescriure'l?")})
                                                    << nada;
    QTest::newRow("exportar sobre sí misma") << int(ExportarSobreSiMisma) << ""
                                             << QStringList({U("No es pot exportar una sol·licitud sobre si mateixa.")}) << nada;
    QTest::newRow("exportar dentro de su carpeta") << int(ExportarDentroDeSuCarpeta) << ""
                                                   << QStringList({U("No es pot exportar una sol·licitud sobre si mateixa.")}) << nada;
    QTest::newRow("renombrar a existente") << int(RenombrarA) << "Altra"
                                           << QStringList({U("Ja existeix una sol·licitud amb aquest nom.")}) << nada;
    QTest::newRow("renombrar a carpeta ocupada") << int(RenombrarA) << "Sobrant"
                                                 << QStringList({U("Ja existeix una carpeta amb el nom 'Sobrant' a la carpeta de sol·licituds.")})
                                                 << nada;
    QTest::newRow("renombrar a ..") << int(RenombrarA) << ".." << QStringList({MotivoNombreNoValido("..")}) << nada;
    QTest::newRow("renombrar a a/b") << int(RenombrarA) << "a/b" << QStringList({MotivoNombreNoValido("a/b")}) << nada;
    // The characters that make a name read other than it is: left out of
    // the name on every road that gives an application its name (the name
    // is what it reads), and out of a duplicate's name. A name that reads
    // like an existing one is that one.
    QTest::newRow("importar nom invertit") << int(ImportarOculto) << "" << QStringList()
                                           << QStringList({U("+ prog/Sol·licituds/ACME FDP.EXE.dlv")});
    QTest::newRow("importar nom invertit sobre el mateix nom, No, un altre nom")
        << int(ImportarOcultoOtroNombre) << ""
        << QStringList({U("Ja hi ha una sol·licitud amb el nom 'ACME FDP.EXE'. Desitja sobreescriure-la?")})
        << QStringList({U("+ prog/Sol·licituds/ACME FDP.EXE.dlv"), U("+ prog/Sol·licituds/ACME.dlv")});
    for (char16_t c : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067', u'\u2068',
                       u'\u2069', u'\u200B', u'\u200C', u'\u200D', u'\uFEFF'}) {
        const QString nombre = QStringLiteral("A") + QChar(c) + QStringLiteral("B");
        QTest::addRow("crear amb U+%04X", nombre.at(1).unicode())
            << int(CrearEnAlmacen) << nombre << QStringList()
            << QStringList({U("+ prog/Sol·licituds/AB"), U("+ prog/Sol·licituds/AB.dlv")});
        QTest::addRow("renombrar a nom amb U+%04X", nombre.at(1).unicode())
            << int(RenombrarA) << nombre << QStringList()
            << QStringList({U("- prog/Sol·licituds/Proj"), U("- prog/Sol·licituds/Proj.dlv"),
                            U("- prog/Sol·licituds/Proj/memoria.pdf"), U("+ prog/Sol·licituds/AB"),
                            U("+ prog/Sol·licituds/AB.dlv"), U("+ prog/Sol·licituds/AB/memoria.pdf")});
    }
    QTest::newRow("duplicar nom amb invisible") << int(DuplicarOculto) << "" << QStringList()
                                                << QStringList({U("+ prog/Sol·licituds/Copia de Vellasol.dlv")});
    QTest::newRow("renombrar en carpeta de solo lectura") << int(RenombrarSoloLectura) << "Nou"
                                                          << QStringList({U("No s'ha pogut renombrar el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.")})
                                                          << nada;
}

// Each hostile case shows its message and leaves every file as it was
// (beside what the case itself is meant to create).
void TestPanel::hostiles()
{
    QFETCH(int, caso);
    QFETCH(QString, texto);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, nuevas);
    Arbol::Solicitud(Ap("Proj.dlv"), CodPrograma(), FechaVersion(), "", "", "dades");
    Arbol::Escribir(Ap("Proj/memoria.pdf"), "%PDF");
    Arbol::Solicitud(Ap("Altra.dlv"));
    Arbol::Escribir(Ap("Sobrant/resta.txt"), "resta");
    Arbol::Solicitud(Fuera("..dlv"));
    Arbol::Escribir(Fuera("./memoria.pdf"), "fora");
    Arbol::Escribir(Fuera("dest/Proj/valioso.txt"), "no tocar");
    Arbol::Escribir(Fuera("valioso.txt"), "no tocar");
    Arbol::Solicitud(Fuera(NombreInvertido + ".dlv"));
    Arbol::Solicitud(Ap(NombreConInvisible + ".dlv"));
    for (QString& m : mensajes)
        m.replace("@", dir_->filePath("fuera/"));
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel("Proj");

    switch (Caso(caso)) {
    case NuevaNombre: {
        TNsolicitud d;
        d.show();
        d.Edit1->setText(texto);
        d.Aceptar2Execute();
        QVERIFY(d.isVisible());
        break;
    }
    case CrearEnAlmacen:
        try {
            TAlmacenSolicitudes::Crear(texto);
        } catch (const ERechazo& e) {
            prompter_.Informar(e.Texto());
        }
        break;
    case NuevaPegada: {
        TNsolicitud d;
        d.show();
        d.Edit1->insert(texto);
        d.Accepta->trigger();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        break;
    }
    case ImportarPuntoPunto:
        dialogos_.ficheros = QStringList({Fuera("..dlv")});
        dialogos_.nombres << std::nullopt;
        p->Importar->trigger();
        QCOMPARE(dialogos_.llamadas.last(), QString("Form4"));
        break;
    case ImportarPuntoPuntoOtroNombre:
        dialogos_.ficheros = QStringList({Fuera("..dlv")});
        dialogos_.nombres << QString("X");
        p->Importar->trigger();
        break;
    case ImportarSobreSiMisma:
        dialogos_.ficheros = QStringList({Ap("Proj.dlv")});
        p->Importar->trigger();
        break;
    case ExportarCarpetaExistenteNo:
        prompter_.respuestas << TPrompter::No;
        dialogos_.carpetas << Fuera("dest");
        p->Exportar->trigger();
        QCOMPARE(dialogos_.llamadas.last(), "Exportar " + Fuera("dest/Proj.DLV"));
        break;
    case ExportarOtroDestinoNo:
        prompter_.respuestas << TPrompter::No << TPrompter::No;
        dialogos_.carpetas << Fuera("dest");
        dialogos_.destinos << Fuera("dest/Proj.pdf");
        p->Exportar->trigger();
        break;
    case ExportarSobreSiMisma:
        dialogos_.carpetas << Apps();
        p->Exportar->trigger();
        break;
    case ExportarDentroDeSuCarpeta:
        dialogos_.carpetas << Ap("Proj");
        p->Exportar->trigger();
        break;
    case RenombrarA:
        dialogos_.nuevosNombres << texto;
        p->Renombrar->trigger();
        break;
    case ImportarOculto:
        dialogos_.ficheros = QStringList({Fuera(NombreInvertido + ".dlv")});
        dialogos_.nombres << std::nullopt;
        p->Importar->trigger();
        QVERIFY(!dialogos_.llamadas.contains(QString("Form4")));
        break;
    case ImportarOcultoOtroNombre:
        // The application its name reads as is there: not replaced (No),
        // imported under another name.
        Arbol::Solicitud(Ap("ACME FDP.EXE.dlv"));
        prompter_.respuestas << TPrompter::No;
        dialogos_.ficheros = QStringList({Fuera(NombreInvertido + ".dlv")});
        dialogos_.nombres << QString("ACME");
        p->Importar->trigger();
        break;
    case DuplicarOculto:
        QVERIFY(p->Seleccionar(NombreConInvisible));
        p->Duplicar->trigger();
        break;
    case RenombrarSoloLectura: {
        dialogos_.nuevosNombres << texto;
        Arbol::TSoloLectura ro(Apps());
        p->Renombrar->trigger();
        break;
    }
    }
    QCOMPARE(prompter_.Textos(), mensajes);
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), nuevas);
}

namespace {

enum CaminoNombre { CaminoNueva, CaminoImportar, CaminoImportarOtroNombre, CaminoDuplicar, CaminoRenombrar, CaminoDialogoRenombrar };

// An application whose data file names its report in the field "ruta".
void SolicitudConAdjunto(const QString& ruta, const QString& adjunto)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TXMLCampoType k = d.Getsolicitud().datos().campos().Add();
    k.Setnombre(QStringLiteral("ruta"));
    k.Setvalor(adjunto);
    d.Getsolicitud().datos().tablas();
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);
}

QStringList Ficheros(const QString& carpeta)
{
    if (!QFileInfo(carpeta).isDir())
        return {"-"};
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void TestPanel::carpetaOcupadaEnCadaCamino_data()
{
    QTest::addColumn<int>("camino");
    QTest::addColumn<bool>("conDatos");      // the target name has a data file
    QTest::addColumn<bool>("conCarpeta");    // ...and a folder with files (vell.pdf, meu.txt)
    QTest::addColumn<bool>("origenCarpeta"); // the source has a folder (nou.pdf)
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("trasOperacion");  // the target folder's files ("-": none)
    QTest::addColumn<QStringList>("trasGuardar");    // ...after the first save and close
    const QString existe = U("Existeix una sol·licitud amb aquest nom.");
    const QString yaExiste = U("Ja existeix una sol·licitud amb aquest nom.");
    const QString choque = U("Ja existeix una carpeta amb el nom 'Desti' a la carpeta de sol·licituds.");
    const QString sobreescribir = U("Ja hi ha una sol·licitud amb el nom 'Desti'. Desitja sobreescriure-la?");
    const QString sobreescribirProj = U("Ja hi ha una sol·licitud amb el nom 'Proj'. Desitja sobreescriure-la?");
    const QStringList delUsuario = {"meu.txt", "vell.pdf"};
    const QStringList ninguna = {"-"};
    const QList<QPair<const char*, CaminoNombre>> caminos = {
        {"nueva", CaminoNueva}, {"importar", CaminoImportar}, {"importar con otro nombre", CaminoImportarOtroNombre},
        {"duplicar", CaminoDuplicar}, {"renombrar", CaminoRenombrar}, {"diálogo de renombrar", CaminoDialogoRenombrar}};
    for (const auto& c : caminos) {
        for (const bool datos : {false, true}) {
            for (const bool carpeta : {false, true}) {
                for (const bool origen : {false, true}) {
                    if (origen && (c.second == CaminoNueva || c.second == CaminoDialogoRenombrar))
                        continue;
                    QStringList mensajes;
                    // Untouched, the folder keeps the user's files, and
                    // an application of the name cleans its own folder.
                    const QStringList antes = carpeta ? delUsuario : (datos ? QStringList() : ninguna);
                    QStringList trasOp = antes;
                    QStringList trasGuardar = carpeta && datos ? QStringList({"vell.pdf"}) : antes;
                    const QStringList nueva = origen ? QStringList({"nou.pdf"}) : QStringList();
                    switch (c.second) {
                    case CaminoNueva:
                        if (datos)
                            mensajes << existe;
                        else if (carpeta)
                            mensajes << choque;
                        else
                            trasOp = trasGuardar = QStringList();
                        break;
                    case CaminoImportarOtroNombre:
                        mensajes << sobreescribirProj;
                        [[fallthrough]];
                    case CaminoImportar:
                        if (datos) {
                            // Overwriting was agreed: the pair is replaced.
                            mensajes << sobreescribir;
                            trasOp = trasGuardar = nueva;
                        } else if (carpeta) {
                            mensajes << choque;
                        } else {
                            trasOp = trasGuardar = origen ? nueva : ninguna;
                        }
                        break;
                    case CaminoDuplicar:
                        // The copy takes the first name free of both.
                        if (!datos && !carpeta)
                            trasOp = trasGuardar = origen ? nueva : ninguna;
                        break;
                    case CaminoRenombrar:
                    case CaminoDialogoRenombrar:
                        if (datos)
                            mensajes << yaExiste;
                        else if (carpeta)
                            mensajes << choque;
                        else
                            trasOp = trasGuardar = origen ? nueva : ninguna;
                        break;
                    }
                    QTest::addRow("%s, datos %d, carpeta %d, origen con carpeta %d", c.first, datos, carpeta, origen)
                        << int(c.second) << datos << carpeta << origen << mensajes << trasOp << trasGuardar;
                }
            }
        }
    }
}

// Every road that creates or replaces an application under a name applies
// one rule to a folder of that name with files in it and no data file: it
// refuses with the folder clash message, and the folder keeps every file,
// also after the first save and close of whatever the road created.
// Overwriting an application (agreed to) replaces its pair as a whole.
void TestPanel::carpetaOcupadaEnCadaCamino()
{
    QFETCH(int, camino);
    QFETCH(bool, conDatos);
    QFETCH(bool, conCarpeta);
    QFETCH(bool, origenCarpeta);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, trasOperacion);
    QFETCH(QStringList, trasGuardar);
    const QString desti = camino == CaminoDuplicar ? QString("Copia de Proj") : QString("Desti");
    if (conDatos)
        SolicitudConAdjunto(Ap(desti + ".dlv"), "vell.pdf");
    if (conCarpeta) {
        Arbol::Escribir(Ap(desti + "/vell.pdf"), "informe de l'usuari");
        Arbol::Escribir(Ap(desti + "/meu.txt"), "de l'usuari");
    } else if (conDatos) {
        QVERIFY(QDir().mkpath(Ap(desti)));
    }
    SolicitudConAdjunto(Ap("Proj.dlv"), "nou.pdf");
    SolicitudConAdjunto(Fuera("Desti.dlv"), "nou.pdf");
    SolicitudConAdjunto(Fuera("Proj.dlv"), "nou.pdf");
    if (origenCarpeta) {
        Arbol::Escribir(Ap("Proj/nou.pdf"), "informe nou");
        Arbol::Escribir(Fuera("Desti/nou.pdf"), "informe nou");
        Arbol::Escribir(Fuera("Proj/nou.pdf"), "informe nou");
    }
    const QMap<QString, QString> usuario = Arbol::Foto(Ap(desti));

    switch (CaminoNombre(camino)) {
    case CaminoNueva: {
        TNsolicitud d;
        d.show();
        d.Edit1->setText("Desti");
        d.Accepta->trigger();
        QCOMPARE(d.result() == QDialog::Accepted, mensajes.isEmpty());
        break;
    }
    case CaminoImportar:
    case CaminoImportarOtroNombre: {
        dialogos_.ficheros = QStringList({Fuera(camino == CaminoImportar ? "Desti.dlv" : "Proj.dlv")});
        if (camino == CaminoImportarOtroNombre) {
            prompter_.respuestas << TPrompter::No;
            dialogos_.nombres << QString("Desti");
        }
        dialogos_.nombres << std::nullopt;   // a refusal asks for another name: cancelled
        auto p = Panel();
        p->Importar->trigger();
        break;
    }
    case CaminoDuplicar: {
        auto p = Panel("Proj");
        p->Duplicar->trigger();
        QCOMPARE(p->Seleccionada() == desti, !conDatos && !conCarpeta);
        break;
    }
    case CaminoRenombrar: {
        dialogos_.nuevosNombres << QString("Desti");
        auto p = Panel("Proj");
        p->Renombrar->trigger();
        break;
    }
    case CaminoDialogoRenombrar: {
        TFRenombre d;
        d.NombreAnterior = "Proj";
        d.show();
        d.nombre->setText("Desti");
        d.Accepta->trigger();
        QCOMPARE(d.Aceptado, mensajes.isEmpty());
        break;
    }
    }
    QCOMPARE(prompter_.Textos(), mensajes);
    QCOMPARE(Ficheros(Ap(desti)), trasOperacion);
    if (conCarpeta && !(conDatos && (camino == CaminoImportar || camino == CaminoImportarOtroNombre)))
        QCOMPARE(Arbol::Foto(Ap(desti)), usuario);

    // The first save and close of every application: each deletes from its
    // own folder what its data file does not name.
    for (const TAlmacenSolicitudes::TFila& f : TAlmacenSolicitudes::Listar()) {
        BorrarFicherosCarpeta(f.nombre, FicherosNoAdjuntos(f.nombre, TFicheroSolicitud::Leer(TAlmacenSolicitudes::RutaFichero(f.nombre))
                                                                           .Getsolicitud().datos().campos().ValorDe("ruta")));
        BorrarFicherosCarpeta(f.nombre, FicherosNoAdjuntosGuardados(f.nombre));
    }
    QCOMPARE(Ficheros(Ap(desti)), trasGuardar);
    if (conCarpeta && !conDatos)
        QCOMPARE(Arbol::Foto(Ap(desti)), usuario);
}

namespace {

enum CaminoParecido { ParecidoNueva, ParecidoDialogoRenombrar, ParecidoRenombrar, ParecidoDuplicar, ParecidoImportar };

} // namespace

void TestPanel::nombresParecidos_data()
{
    QTest::addColumn<int>("camino");
    QTest::addColumn<QString>("texto");      // the name given, the file imported, or the application duplicated
    QTest::addColumn<bool>("si");            // the answer to overwriting on import
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("nuevas");
    const QStringList nada;
    const QString compuesto = U("caf\u00E8");       // as typed on a Catalan keyboard
    const QString descompuesto = U("cafe\u0300");   // a letter and its combining accent
    const QString etiquetas = U("x\U000E0041\U000E0042\U000E007F");   // tag characters after it
    const QString vacio = MotivoNombreNoValido("");
    // Names of filler characters only, which read as empty, and of
    // characters that show nothing.
    const QStringList vacios = {U("\u3164"), U("\u2800"), U("\u115F\u1160"), U("\uFFA0"), U("\u00AD\u034F\u200B"),
                                U("\U000E0041")};
    const QList<QPair<const char*, CaminoParecido>> dadores = {
        {"nova", ParecidoNueva}, {"diàleg de renombrar", ParecidoDialogoRenombrar}, {"renombrar", ParecidoRenombrar}};
    for (const auto& c : dadores) {
        const QString existe = U(c.second == ParecidoNueva ? "Existeix una sol·licitud amb aquest nom."
                                                           : "Ja existeix una sol·licitud amb aquest nom.");
        QTest::addRow("%s: cafè descompost sobre cafè", c.first) << int(c.second) << descompuesto << false
                                                                  << QStringList({existe}) << nada;
        QTest::addRow("%s: cafè sobre cafè descompost", c.first) << int(c.second) << U("T\u00E9") << false
                                                                  << QStringList({existe}) << nada;
        QTest::addRow("%s: x amb etiquetes sobre x", c.first) << int(c.second) << etiquetas << false
                                                               << QStringList({existe}) << nada;
        // The rename dialog's own filter empties the edit, which then has
        // nothing to accept; the others reach the store's empty-name rule.
        for (const QString& v : vacios)
            QTest::addRow("%s: U+%04X", c.first, uint(v.toUcs4().first()))
                << int(c.second) << v << false
                << (c.second == ParecidoDialogoRenombrar ? nada : QStringList({vacio})) << nada;
    }
    // A new name takes its composed form: the file is named as it reads.
    QTest::newRow("nova: cafè descompost, nou") << int(ParecidoNueva) << U("Nou cafe\u0300") << false << nada
                                               << QStringList({U("+ prog/Sol·licituds/Nou caf\u00E8"),
                                                               U("+ prog/Sol·licituds/Nou caf\u00E8.dlv")});
    QTest::newRow("renombrar: cafè descompost, nou") << int(ParecidoRenombrar) << U("Nou cafe\u0300") << false << nada
                                                    << QStringList({U("- prog/Sol·licituds/Proj.dlv"),
                                                                    U("+ prog/Sol·licituds/Nou caf\u00E8.dlv")});
    // An application named before in another form keeps its name; its
    // duplicate is named in the form, free of every name that reads like
    // it.
    QTest::newRow("duplicar cafè: la còpia descomposta ja hi és")
        << int(ParecidoDuplicar) << compuesto << false << nada
        << QStringList({U("+ prog/Sol·licituds/Copia (2) de caf\u00E8.dlv")});
    QTest::newRow("duplicar Té descompost") << int(ParecidoDuplicar) << U("Te\u0301") << false << nada
                                            << QStringList({U("+ prog/Sol·licituds/Copia de T\u00E9.dlv")});
    QTest::newRow("duplicar x amb etiquetes") << int(ParecidoDuplicar) << etiquetas << false << nada
                                              << QStringList({U("+ prog/Sol·licituds/Copia de x.dlv")});
    // An imported file's name that reads like an application's is that
    // application's: asked about by its own name, and replaced under it.
    QTest::newRow("importar cafè descompost, No")
        << int(ParecidoImportar) << descompuesto << false
        << QStringList({U("Ja hi ha una sol·licitud amb el nom 'caf\u00E8'. Desitja sobreescriure-la?")}) << nada;
    QTest::newRow("importar cafè descompost, Sí")
        << int(ParecidoImportar) << descompuesto << true
        << QStringList({U("Ja hi ha una sol·licitud amb el nom 'caf\u00E8'. Desitja sobreescriure-la?")})
        << QStringList({U("~ prog/Sol·licituds/caf\u00E8.dlv")});
    QTest::newRow("importar Té, Sí") << int(ParecidoImportar) << U("T\u00E9") << true
                                     << QStringList({U("Ja hi ha una sol·licitud amb el nom 'Te\u0301'. Desitja sobreescriure-la?")})
                                     << QStringList({U("~ prog/Sol·licituds/Te\u0301.dlv")});
    QTest::newRow("importar x amb etiquetes, No") << int(ParecidoImportar) << U("x\U000E0041") << false
                                                  << QStringList({U("Ja hi ha una sol·licitud amb el nom 'x'. Desitja sobreescriure-la?")})
                                                  << nada;
    for (const QString& v : vacios)
        QTest::addRow("importar U+%04X", uint(v.toUcs4().first())) << int(ParecidoImportar) << v << false
                                                                   << QStringList({vacio}) << nada;
    QTest::newRow("importar amb guionet") << int(ParecidoImportar) << U("No\u00ADu") << false << nada
                                            << QStringList({U("+ prog/Sol·licituds/Nou.dlv")});
}

// Two names that read alike are one application, on every road that gives
// an application its name (new, the rename dialog, rename, duplicate,
// import): a new name is composed (NFC) and loses the characters that show
// nothing, the clash is judged on that form with each road's own message,
// a name of such characters only is an empty name, and an application
// named before in another form keeps its name.
void TestPanel::nombresParecidos()
{
    QFETCH(int, camino);
    QFETCH(QString, texto);
    QFETCH(bool, si);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, nuevas);
    Arbol::Solicitud(Ap("Proj.dlv"));
    Arbol::Solicitud(Ap(U("caf\u00E8.dlv")));
    Arbol::Solicitud(Ap(U("Copia de cafe\u0300.dlv")));
    Arbol::Solicitud(Ap(U("Te\u0301.dlv")));
    Arbol::Solicitud(Ap("x.dlv"));
    Arbol::Solicitud(Ap(U("x\U000E0041\U000E0042\U000E007F.dlv")));
    Arbol::Solicitud(Fuera(texto + ".dlv"), CodPrograma(), FechaVersion(), "", "", "importada");
    const auto antes = Arbol::Foto(dir_->path());
    auto p = Panel(camino == ParecidoDuplicar ? texto : QString("Proj"));

    switch (CaminoParecido(camino)) {
    case ParecidoNueva: {
        // The dialog's own road, past its filter (which already keeps the
        // invisible characters out of the edit): the store judges the name.
        TNsolicitud d;
        d.show();
        d.Edit1->setText(texto);
        d.Aceptar2Execute();
        QCOMPARE(d.isVisible(), !mensajes.isEmpty());
        break;
    }
    case ParecidoDialogoRenombrar: {
        TFRenombre d;
        d.NombreAnterior = "Proj";
        d.show();
        d.nombre->setText(texto);
        d.Accepta->trigger();
        const bool vacio = FormaNombre(texto).isEmpty();
        QCOMPARE(d.Aceptado, mensajes.isEmpty() && !vacio);
        if (vacio)
            QVERIFY(d.nombre->text().isEmpty() && !d.Accepta->isEnabled());
        break;
    }
    case ParecidoRenombrar:
        dialogos_.nuevosNombres << texto;
        p->Renombrar->trigger();
        break;
    case ParecidoDuplicar:
        QCOMPARE(p->Seleccionada(), texto);
        p->Duplicar->trigger();
        break;
    case ParecidoImportar:
        prompter_.respuestas << (si ? TPrompter::Si : TPrompter::No);
        dialogos_.ficheros = QStringList({Fuera(texto + ".dlv")});
        dialogos_.nombres << std::nullopt;
        p->Importar->trigger();
        break;
    }
    QCOMPARE(prompter_.Textos(), mensajes);
    QStringList cambios = Arbol::Diferencias(antes, Arbol::Foto(dir_->path()));
    QCOMPARE(cambios, nuevas);
    if (camino == ParecidoImportar && si)
        QCOMPARE(Arbol::Leer(Ap(nuevas.first().mid(U("~ prog/Sol·licituds/").size()))), Arbol::Leer(Fuera(texto + ".dlv")));
}

// What the start-up could not put in its place is told when the manager
// first shows, naming the file that holds the data, and only once; the
// file is left where it is.
void TestPanel::avisoDeDatosDentro()
{
    if (::geteuid() != 0)
        QSKIP("needs to give a file to another user");
    Arbol::Solicitud(Ap("Proj.dlv"));
    Arbol::Solicitud(Ap("Tercera/.zovan-fitxer-nou"));
    QVERIFY(::chown(QFile::encodeName(Ap("Tercera/.zovan-fitxer-nou")).constData(), 65534, 65534) == 0);
    const QByteArray datos = Arbol::Leer(Ap("Tercera/.zovan-fitxer-nou"));
    TAlmacenSolicitudes::LimpiarCopiasInterrumpidas();
    {
        auto p = Panel();
        QCOMPARE(prompter_.Textos().size(), 1);
        const QString aviso = prompter_.Textos().first();
        QVERIFY2(aviso.contains(U("Les dades de la sol·licitud 'Tercera' són al fitxer ") + Ap("Tercera/.zovan-fitxer-nou"))
                     && aviso.contains(U("és d'un altre usuari")),
                 qPrintable(aviso));
    }
    prompter_.Reiniciar();
    auto p = Panel();
    QCOMPARE(prompter_.Textos(), QStringList());
    QCOMPARE(Arbol::Leer(Ap("Tercera/.zovan-fitxer-nou")), datos);
    QVERIFY(!QFileInfo::exists(Ap("Tercera.dlv")));
}

QTEST_MAIN(TestPanel)
#include "tst_Panel.moc"
