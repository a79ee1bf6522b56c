// The activity-code lists are read when a look-up first needs them, not at
// start-up. With a list missing or unreadable, the built program still opens its
// applications manager; the first look-up (the questionnaire's CNAE and IAE
// buttons, through the main window's own wiring) tells the list's error, the
// message reading the lists gives, and shows no look-up; every later use
// tries again, and once the list is mended the look-up opens on it.

#include "FakePrompter.h"
#include "UArranque.h"
#include "UConstantes.h"
#include "UFCnae.h"
#include "UFPrincipal.h"
#include "UListados.h"
#include "UPanel.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"
#include "document/EjecutorFuncion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kApp = QStringLiteral("zovan2019");

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Copies the folder `origen` into `destino`, files and folders (hidden ones
// but for the lock), without the entries of the top level named in `sin`;
// a link is copied as a link.
bool CopiarCarpeta(const QString& origen, const QString& destino, const QStringList& sin = {})
{
    if (!QDir().mkpath(destino))
        return false;
    for (const QFileInfo& e : QDir(origen).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot)) {
        const QString n = e.fileName();
        const QString d = destino + "/" + n;
        if (sin.contains(n) || n.startsWith(QLatin1String(".zovan2019.lock")))
            continue;
        if (e.isSymLink()) {
            if (!QFile::link(e.symLinkTarget(), d))
                return false;
        } else if (e.isDir()) {
            if (!CopiarCarpeta(e.absoluteFilePath(), d))
                return false;
        } else if (!QFile::copy(e.absoluteFilePath(), d)) {
            return false;
        }
    }
    return true;
}

// Spoils a list file of the folder the way the row says: gone, or a folder
// in its place (a file that cannot be read).
bool Estropear(const QString& ruta, const QString& como)
{
    if (!QFile::remove(ruta))
        return false;
    return como == QLatin1String("missing") || QDir().mkpath(ruta);
}

// The message reading the lists gives for the folder as it is now.
QString ErrorDeLosListados()
{
    try {
        CargarListados();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TestListadosDiferidos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void elProgramaLlegaAlGestor_data();
    void elProgramaLlegaAlGestor();
    void laPrimeraConsultaDiceElError_data();
    void laPrimeraConsultaDiceElError();

private:
    void Tabla();
    std::unique_ptr<QTemporaryDir> dir_;
    QString carpeta_;
};

// A program folder of its own, a copy of the built one (a row spoils one of
// its lists; the program rewrites its settings, and a start-up clears its
// work folders): nothing of the build's folder is reached through a link.
void TestListadosDiferidos::init()
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFileInfo(app + "/" + kApp).isExecutable());
    dir_ = std::make_unique<QTemporaryDir>();
    carpeta_ = dir_->filePath("prog");
    const QStringList propias = {QString::fromUtf8("Sol·licituds"), QStringLiteral("PDF")};
    QVERIFY(CopiarCarpeta(app, carpeta_, propias));
    QVERIFY(QDir().mkpath(carpeta_ + QString::fromUtf8("/Sol·licituds")));
    QVERIFY(QDir().mkpath(carpeta_ + "/PDF"));
}

void TestListadosDiferidos::cleanup()
{
    FijarDocumentosPanel({});
    FijarPrompter(nullptr);
    FijarCarpetaPrograma(QString());
    ListadoIAE.clear();
    ListadoCNAE.clear();
}

void TestListadosDiferidos::Tabla()
{
    QTest::addColumn<QString>("fichero");
    QTest::addColumn<QString>("como");
    QTest::addColumn<bool>("iae");   // the look-up tried: IAE (else CNAE)
    QTest::newRow("IAE98 missing, CNAE look-up") << "IAE98.bd" << "missing" << false;
    QTest::newRow("IAE98 unreadable, IAE look-up") << "IAE98.bd" << "folder" << true;
    QTest::newRow("cnae missing, IAE look-up") << "cnae.bd" << "missing" << true;
    QTest::newRow("cnae unreadable, CNAE look-up") << "cnae.bd" << "folder" << false;
}

void TestListadosDiferidos::elProgramaLlegaAlGestor_data()
{
    Tabla();
}

// The built program, its lists spoiled, shows the applications manager (it
// reports the moment the manager shows and ends) without a message.
void TestListadosDiferidos::elProgramaLlegaAlGestor()
{
    QFETCH(QString, fichero);
    QFETCH(QString, como);
    QVERIFY(Estropear(carpeta_ + "/Llistats/" + fichero, como));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZOVAN_BENCH_ARRANQUE", "1");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_->path());
    p.start(carpeta_ + "/" + kApp, {});
    QVERIFY(p.waitForStarted(30000));
    const bool acabado = p.waitForFinished(60000);
    if (!acabado) {
        p.kill();
        p.waitForFinished(30000);
    }
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(acabado, qPrintable("the program never showed its manager: " + error));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, qPrintable(error));
    bool numero = false;
    QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong(&numero);
    QVERIFY2(numero, "the manager was not shown");
}

void TestListadosDiferidos::laPrimeraConsultaDiceElError_data()
{
    Tabla();
}

// Through the main window's wiring: the first look-up tells the error and
// shows nothing; so does the next one; after the list is put back, the
// look-up opens with the shipped list.
void TestListadosDiferidos::laPrimeraConsultaDiceElError()
{
    QFETCH(QString, fichero);
    QFETCH(QString, como);
    QFETCH(bool, iae);
    FijarCarpetaPrograma(carpeta_);
    TFakePrompter prompter;
    FijarPrompter(&prompter);
    const QString lista = carpeta_ + "/Llistats/" + fichero;
    const QByteArray original = Leer(lista);
    QVERIFY(Estropear(lista, como));
    const QString esperado = ErrorDeLosListados();
    QVERIFY(esperado.contains(fichero));
    ListadoIAE.clear();
    ListadoCNAE.clear();

    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TFicheroSolicitud::Escribir(d, RutaSolicitudes() + "Acme" + ExtensionDatos());

    TFPrincipal principal;
    InstalarGestorSolicitudes(principal);
    CargarListadosAlUsar();
    QVERIFY(ListadoIAE.isEmpty() && ListadoCNAE.isEmpty());
    DocumentosPanel().Abrir("Acme");
    const QList<QMdiSubWindow*> ventanas = principal.AreaMdi()->subWindowList();
    QCOMPARE(ventanas.size(), 1);
    auto* v = qobject_cast<TFQTRVCoop*>(ventanas.first()->widget());
    QVERIFY(v);
    auto* boton = v->Control<QPushButton>(iae ? "BitBtn1" : "BitBtncnae");
    QVERIFY(boton);
    boton->setEnabled(true);
    QCOMPARE(prompter.Textos(), QStringList());

    int filas = -1;
    bool modoIae = !iae;
    TEjecutorFuncion ejecutor([&](QDialog& dlg) {
        auto& c = static_cast<TFCnae&>(dlg);
        filas = c.Grid()->RowCount() - 1;
        modoIae = c.EsModoIAE();
        return int(QDialog::Rejected);
    });

    for (int vez = 0; vez < 2; ++vez) {
        prompter.Reiniciar();
        boton->click();
        QCOMPARE(prompter.Textos(), QStringList{esperado});
        QCOMPARE(prompter.mensajes.first().tipo, TPrompter::Error);
        QCOMPARE(filas, -1);
    }

    QDir(lista).removeRecursively();
    QVERIFY(Escribir(lista, original));
    prompter.Reiniciar();
    boton->click();
    QCOMPARE(prompter.Textos(), QStringList());
    QCOMPARE(modoIae, iae);
    QCOMPARE(filas, int((iae ? ListadoIAE : ListadoCNAE).size()));
    QVERIFY(filas > 100);
}

QTEST_MAIN(TestListadosDiferidos)
#include "tst_ListadosDiferidos.moc"
