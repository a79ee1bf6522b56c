// The registry readers over the stand-in file.
#include "UConstantes.h"
#include "URegistro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString Fixture()
{
    // Builds the path from the ZOVAN_SOURCE_DIR environment variable, so the tests find the file
    // only when the run sets that variable to the source tree.
    return qEnvironmentVariable("ZOVAN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/registro/registre.ini");
}
const QString kJre = QStringLiteral("\\SOFTWARE\\JavaSoft\\Java Runtime Environment");
} // namespace

// Each test function runs against the fixture file that init sets, and cleanup clears both
// settings so no test's file or program folder carries into the next.
class tst_Registro : public QObject {
    Q_OBJECT
private slots:
    void init() { FijarFicheroRegistro(Fixture()); }
    void cleanup()
    {
        FijarFicheroRegistro(QString());
        // Cleared as well because FicheroDeLaCarpetaDelPrograma and FicheroEntregado set a program
        // folder.
        FijarCarpetaPrograma(QString());
    }

    void Valores_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QVariant>("esperado");
        // Valores starts each read from this marker, so rows expecting it check that LeerRegistro
        // left the variable untouched.
        const QVariant sinCambio(QStringLiteral("unchanged"));
        // The JavaHome row under 1.8 expects a path built on the folder of the registry file
        // itself, since no program folder is set here.
        const QString carpeta = QFileInfo(Fixture()).absolutePath();
        QTest::newRow("text") << kJre + "\\1.6" << "JavaHome" << QVariant(QStringLiteral("C:\\Java\\jre6"));
        // Key and value names match regardless of case, and leading or trailing backslashes make
        // no difference.
        QTest::newRow("case, no leading or a trailing backslash")
            << "software\\JAVASOFT\\java runtime environment\\1.6\\" << "javahome" << QVariant(QStringLiteral("C:\\Java\\jre6"));
        QTest::newRow("program folder") << kJre + "\\1.8\\" << "JavaHome" << QVariant(carpeta + "/runtime");
        QTest::newRow("empty text") << kJre + "\\1.8" << "Buit" << QVariant(QString());
        QTest::newRow("integer") << kJre + "\\1.10\\MSI" << "Nivel" << QVariant(17);
        // The value comes back as a signed 32-bit int, so this entry reads as -1.
        QTest::newRow("integer as 32 bits") << kJre + "\\1.10\\MSI" << "Gran" << QVariant(-1);
        // The explicit length of 3 keeps the bytes after the leading zero byte, which the plain
        // char* constructor would drop.
        QTest::newRow("binary") << kJre + "\\1.10\\MSI" << "Dades" << QVariant(QByteArray("\x00\xFF\x20", 3));
        QTest::newRow("expandable, not expanded") << kJre + "\\1.10\\MSI" << "Cami" << QVariant(QStringLiteral("%HOME%\\bin"));
        QTest::newRow("text with a kind prefix") << kJre + "\\1.10\\MSI" << "Prefix" << QVariant(QStringLiteral("dword:5"));
        // An empty name and "@" both select the key's default value.
        QTest::newRow("default value") << kJre + "\\1.6\\MSI" << "" << QVariant(QStringLiteral("per defecte"));
        QTest::newRow("default value by @") << kJre + "\\1.6\\MSI" << "@" << QVariant(QStringLiteral("per defecte"));
        QTest::newRow("missing value") << kJre + "\\1.6" << "Path" << sinCambio;
        QTest::newRow("missing key") << "\\SOFTWARE\\Adobe" << "Path" << sinCambio;
        QTest::newRow("key without values") << "\\SOFTWARE\\JavaSoft" << "JavaHome" << sinCambio;
        QTest::newRow("no default value") << kJre + "\\1.6" << "" << sinCambio;
        QTest::newRow("unreadable integer") << kJre + "\\1.10\\MSI" << "Roto" << sinCambio;
        QTest::newRow("unreadable binary") << kJre + "\\1.10\\MSI" << "Malament" << sinCambio;
    }

    void Valores()
    {
        QFETCH(QString, clave);
        QFETCH(QString, nombre);
        QFETCH(QVariant, esperado);
        QVariant valor(QStringLiteral("unchanged"));
        LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, clave, nombre, valor);
        // Types are compared first, so a value of another type that still compares equal, such as
        // another numeric type, fails the row.
        QCOMPARE(valor.typeId(), esperado.typeId());
        QCOMPARE(valor, esperado);
    }

    void Subclaves_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QStringList>("esperado");
        // Sub-keys come back in the order the file first names them, each only once, and only one
        // level below the key.
        QTest::newRow("file order, once each") << kJre << QStringList{"1.6", "1.8", "1.10"};
        // The lookup ignores case, but the name comes back spelled as in the first section that
        // names it.
        QTest::newRow("spelling of the first section") << "SOFTWARE\\javasoft" << QStringList{"Java Runtime Environment"};
        QTest::newRow("only below sections") << kJre + "\\1.10" << QStringList{"MSI"};
        QTest::newRow("no sub-keys") << kJre + "\\1.8" << QStringList();
        QTest::newRow("missing key") << "\\SOFTWARE\\Adobe\\Acrobat Reader" << QStringList();
        // Keys match whole path components, so "Java" is not taken as a prefix of "JavaSoft".
        QTest::newRow("name prefix is not a key") << "\\SOFTWARE\\Java" << QStringList();
    }

    void Subclaves()
    {
        QFETCH(QString, clave);
        QFETCH(QStringList, esperado);
        QCOMPARE(SubclavesRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, clave), esperado);
    }

    void Existencia()
    {
        QVERIFY(ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\JavaSoft")));
        QVERIFY(ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre + "\\1.10\\msi\\"));
        QVERIFY(!ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\Java")));
        // The 1.8 key exists but has no MSI section below it.
        QVERIFY(!ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre + "\\1.8\\MSI"));
    }

    void FicheroDeLaCarpetaDelPrograma()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // With no file set, the registry file is registre.ini in the program folder.
        FijarFicheroRegistro(QString());
        FijarCarpetaPrograma(dir.path());
        QCOMPARE(FicheroRegistro(), dir.filePath(QStringLiteral("registre.ini")));
        // No file: an empty registry.
        QVariant valor;
        // The file does not exist yet, so the registry reads as empty and the default-constructed
        // variant stays invalid.
        LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre + "\\1.8", QStringLiteral("JavaHome"), valor);
        QVERIFY(!valor.isValid());
        QVERIFY(SubclavesRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre).isEmpty());
        QVERIFY(!ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE")));

        // A file created after an earlier read found none is seen by the next read.
        QVERIFY(QFile::copy(Fixture(), dir.filePath(QStringLiteral("registre.ini"))));
        LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre + "\\1.8", QStringLiteral("JavaHome"), valor);
        QCOMPARE(valor, QVariant(QDir(dir.path()).absolutePath() + QStringLiteral("/runtime")));
    }

    void FicheroEntregado()
    {
        // The shipped file names the stand-in Java runtime and the PDF reader.
        QTemporaryDir dir;
        QVERIFY(QFile::copy(qEnvironmentVariable("ZOVAN_SOURCE_DIR") + QStringLiteral("/data/registre.ini"),
                            dir.filePath(QStringLiteral("registre.ini"))));
        FijarFicheroRegistro(QString());
        FijarCarpetaPrograma(dir.path());
        const QString raiz = QDir(dir.path()).absolutePath();
        QVERIFY(ExisteClaveRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\JavaSoft")));
        const QStringList versiones = SubclavesRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, kJre);
        // The shipped file is expected to hold exactly one version under the runtime key.
        QCOMPARE(versiones.size(), 1);
        QVariant home;
        // The mixed-case "Software" and the trailing backslash exercise the same matching rules on
        // the shipped file.
        LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE, QStringLiteral("\\Software\\JavaSoft\\Java Runtime Environment\\") + versiones.first() + "\\",
                     QStringLiteral("JavaHome"), home);
        QCOMPARE(home, QVariant(raiz + QStringLiteral("/runtime")));
        QVariant lector;
        LeerRegistro(TClaveRaiz::HKEY_LOCAL_MACHINE,
                     QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\AcroRd32.exe"), QString(), lector);
        QCOMPARE(lector, QVariant(QStringLiteral("xdg-open")));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Registro)
#include "tst_Registro.moc"
