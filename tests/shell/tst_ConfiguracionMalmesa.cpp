// A settings file ("conf.bd") that is damaged or cannot be read, in a copy
// of the program folder, on every road that reads it: the start-up's Java
// probe, the configuration check, the connection dialog and the print
// configuration. Each tells it in Catalan and names the file.

#include "FakePrompter.h"
#include "UConfigImpresion.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFConfcentral.h"
#include "UFConfiguracion.h"
#include "UFJava.h"
#include "UFPrincipal.h"
#include "URegistro.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Copies the tree under origen into destino, hidden entries included, and returns false at the
// first folder or file that cannot be made; QFile::copy refuses to overwrite, so destino should
// hold none of the same files.
bool CopiarCarpeta(const QString& origen, const QString& destino)
{
    QDirIterator it(origen, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // Each path is rebuilt from its part after origen, e.g. origen "/a" and ruta "/a/bin/java"
        // give destino + "/bin/java".
        const QString copia = destino + ruta.mid(origen.size());
        if (it.fileInfo().isDir() ? !QDir().mkpath(copia) : !QFile::copy(ruta, copia))
            return false;
    }
    return true;
}

} // namespace

// Each row damages conf.bd one way, takes one road that reads it, and expects exactly one Catalan
// message naming the file.
class TestConfiguracionMalmesa : public QObject {
    Q_OBJECT
    TFakePrompter prompter_;
    // One folder for the whole test case, so every row shares the same program copy and must clear
    // what the previous row left.
    QTemporaryDir dir_;

    // Expected messages name the file with native separators, so the path is converted the same
    // way.
    QString Bd() const { return QDir::toNativeSeparators(dir_.filePath("prog/conf.bd")); }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(dir_.filePath("prog")));
        // A copy of the program folder taken from ZOVAN_APP_DIR, so that breaking conf.bd leaves
        // the original untouched.
        QVERIFY(CopiarCarpeta(qEnvironmentVariable("ZOVAN_APP_DIR"), dir_.filePath("prog")));
        FijarCarpetaPrograma(dir_.filePath("prog"));
        FijarFicheroRegistro(QString());
        FijarPrompter(&prompter_);
    }
    void cleanupTestCase() { FijarPrompter(nullptr); }

    // Four states by four roads make 16 rows; only the check and the connection dialog put a
    // prefix before the shared message.
    void caminos_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("prefijo");
        const QString errorComprobacion = QStringLiteral("Error:");
        const QString errorConexion = QString::fromUtf8("ERROR al leer el fichero de configuración:\n");
        for (const char* estado : {"damaged", "too short", "another root", "a folder"}) {
            QTest::addRow("start-up, %s", estado) << "arranque" << estado << QString();
            QTest::addRow("check, %s", estado) << "comprobacion" << estado << errorComprobacion;
            QTest::addRow("connection dialog, %s", estado) << "conexion" << estado << errorConexion;
            QTest::addRow("print configuration, %s", estado) << "impresion" << estado << QString();
        }
    }
    void caminos()
    {
        QFETCH(QString, camino);
        QFETCH(QString, estado);
        QFETCH(QString, prefijo);
        const QString bd = dir_.filePath("prog/conf.bd");
        // The previous row may have left conf.bd as a file or as a folder, so both are removed.
        QFile::remove(bd);
        QDir(bd).removeRecursively();
        QString esperado;
        if (estado == "a folder") {
            QVERIFY(QDir().mkpath(bd));
            esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: és una carpeta, no un fitxer.").arg(Bd());
        } else if (estado == "another root") {
            // Well-formed XML that deciphers properly, but whose root is not <ini>.
            TCrypto().CifrarAFichero("<?xml version=\"1.0\"?><CheckConfig/>", bd);
            esperado = QString::fromUtf8("El fitxer de configuració «%1» no és vàlid: el document té l'arrel "
                                         "<CheckConfig> en lloc de <ini>.").arg(Bd());
        } else {
            QFile f(bd);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Deciphers to what is not a settings document, or is cut short.
            f.write(estado == "damaged" ? TCrypto().CifrarBytes("<ini><proxy></ini>")
                                        : QByteArray(20, 'x'));
            f.close();
            esperado = QString::fromUtf8("No s'ha pogut llegir el fitxer de configuració «%1»: ").arg(Bd())
                + QString::fromUtf8(estado == "damaged" ? "el contingut no és un document XML vàlid"
                                                        : "és massa curt");
        }
        // Clears earlier messages so the count below is only this row's.
        prompter_.Reiniciar();
        if (camino == "arranque") {
            TEnganchesPrincipal e;
            EnganchesJava(e);
            // Building the main window with the Java hooks runs the start-up probe, which reads
            // conf.bd.
            TFPrincipal w(e);
        } else if (camino == "comprobacion") {
            ComprobarConfiguracion(nullptr);
        } else if (camino == "conexion") {
            TFConexionInternet d;
        } else {
            // Accepting the Java dialog with a launcher path reads the settings.
            TFJava f;
            f.Edit1->setText(dir_.filePath("prog/runtime/bin/java"));
            f.BitBtn1->click();
        }
        QCOMPARE(prompter_.mensajes.size(), 1);
        const QString texto = prompter_.mensajes[0].texto;
        // Only the start is compared, so the road may add more text after the message.
        QVERIFY2(texto.startsWith(prefijo + esperado), qPrintable(texto));
        // A failed read must leave neither conf.xml nor check.xml in the folder.
        QVERIFY(!QFile::exists(dir_.filePath("prog/conf.xml")));
        QVERIFY(!QFile::exists(dir_.filePath("prog/check.xml")));
    }
};

QTEST_MAIN(TestConfiguracionMalmesa)
#include "tst_ConfiguracionMalmesa.moc"
