// The naming dialogs: the name filter (typed and pasted), the maximum
// length counted in characters and cut between whole graphemes, the accept
// action, the new-application dialog, the name prompt, the rename dialog and
// the folder chooser.

#include "ArbolFicheros.h"
#include "FakePrompter.h"
#include "UAlmacenSolicitudes.h"
#include "UFRenombre.h"
#include "UForm4.h"
#include "UNsolicitud.h"
#include "USelDir.h"
#include "common/Oraculo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

class TestNsolicitud : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filtro_data();
    void filtro();
    void longitud_data();
    void longitud();
    void aceptarSoloConTexto();
    void nueva();
    void nuevaRechazada_data();
    void nuevaRechazada();
    void form4();
    void renombre();
    void selDir();
    void selDirComencaACasa();

private:
    QString Apps() const { return RutaSolicitudes(); }
    TFakePrompter prompter_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestNsolicitud::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    FijarCarpetaPrograma(dir_->filePath("prog"));
    QDir().mkpath(Apps());
    prompter_.Reiniciar();
    FijarPrompter(&prompter_);
}

void TestNsolicitud::cleanup()
{
    FijarPrompter(nullptr);
    FijarCarpetaPrograma(QString());
    dir_.reset();
}

void TestNsolicitud::filtro_data()
{
    QTest::addColumn<int>("dialogo");
    QTest::addColumn<bool>("pegado");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    const char* nombres[] = {"nova", "form4", "renombra"};
    for (int d = 0; d < 3; ++d) {
        QTest::addRow("%s tecleado", nombres[d]) << d << false << "A/B:C" << "ABC";
        QTest::addRow("%s asterisco", nombres[d]) << d << false << "a*b" << "a*b";
        QTest::addRow("%s todos", nombres[d]) << d << false << "x\"/:<>?\\|y" << "xy";
        QTest::addRow("%s pegado comilla", nombres[d]) << d << true << "Pro\"j" << "Proj";
        // A tab or a line break is a blank, the end of a copied line
        // nothing, other control characters nothing.
        QTest::addRow("%s pegado control", nombres[d]) << d << true << "Pro\tj|<" << "Pro j";
        QTest::addRow("%s pegado lineas", nombres[d]) << d << true << "Pro\r\nj\x01\u2028k\n" << "Pro j k";
        // Nothing that makes a name read other than it is: direction
        // overrides, embeddings, isolates and marks, zero-width characters.
        QTest::addRow("%s pegado invertido", nombres[d]) << d << true << "ACME \u202EFDP.EXE" << "ACME FDP.EXE";
        QTest::addRow("%s tecleado invertido", nombres[d]) << d << false << "ACME \u202EFDP.EXE" << "ACME FDP.EXE";
        QTest::addRow("%s pegado direccion", nombres[d])
            << d << true << "a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl" << "abcdefghijkl";
        QTest::addRow("%s pegado invisibles", nombres[d]) << d << true << "a\u200Bb\u200Cc\u200Dd\uFEFFe\u2060f" << "abcdef";
        // A character beyond U+FFFF is a character like any other.
        QTest::addRow("%s pegado fuera del plano basico", nombres[d]) << d << true << "Pro\U0001F600j" << "Pro\U0001F600j";
        // Names that read alike are one name: a letter and its combining
        // accent are the composed letter; what shows nothing is left out,
        // and a name of such characters only reads, and is, empty.
        QTest::addRow("%s tecleado acento combinado", nombres[d]) << d << false << "cafe\u0300" << "caf\u00E8";
        QTest::addRow("%s pegado acento combinado", nombres[d]) << d << true << "Te\u0301 i cafe\u0300" << "T\u00E9 i caf\u00E8";
        QTest::addRow("%s pegado etiquetas", nombres[d]) << d << true << "x\U000E0041\U000E0042\U000E007F" << "x";
        QTest::addRow("%s pegado guion y selectores", nombres[d]) << d << true << "No\u00ADu\uFE0F\u034F" << "Nou";
        QTest::addRow("%s pegado acento tras invisible", nombres[d]) << d << true << "e\u034F\u0300" << "\u00E8";
        for (const char* vacio : {"\u3164", "\u2800", "\u115F\u1160", "\uFFA0", "\u3164\u3164\u2800"}) {
            QTest::addRow("%s tecleado U+%04X (%d)", nombres[d], uint(QString::fromUtf8(vacio).at(0).unicode()),
                          int(QString::fromUtf8(vacio).size()))
                << d << false << QString::fromUtf8(vacio) << "";
            QTest::addRow("%s pegado U+%04X (%d)", nombres[d], uint(QString::fromUtf8(vacio).at(0).unicode()),
                          int(QString::fromUtf8(vacio).size()))
                << d << true << QString::fromUtf8(vacio) << "";
        }
    }
}

// The refused characters never reach the edit, typed or pasted.
void TestNsolicitud::filtro()
{
    QFETCH(int, dialogo);
    QFETCH(bool, pegado);
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    TNsolicitud nova;
    TForm4 form4;
    TFRenombre renombra;
    QLineEdit* edit = dialogo == 0 ? nova.Edit1 : dialogo == 1 ? form4.Edit1 : renombra.nombre;
    if (pegado) {
        QGuiApplication::clipboard()->setText(entrada);
        if (QGuiApplication::clipboard()->text() == entrada)
            edit->paste();
        else
            edit->insert(entrada);   // what paste does with the clipboard's text
    } else {
        // One key press per character, whatever character it is.
        for (QChar c : entrada)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), esperado);
    // Nothing to accept when the name is empty as it reads.
    QAction* aceptar = dialogo == 0 ? nova.Accepta : dialogo == 1 ? form4.Accepta : renombra.Accepta;
    QCOMPARE(aceptar->isEnabled(), !esperado.isEmpty());
}

// Each name edit at its maximum (50, 40 for the import's prompt, 50), typed
// or pasted: a character made of several code points (an emoji beyond
// U+FFFF, a letter and its combining accent, a flag) goes in whole when it
// ends exactly at the limit and is left out whole one past it. A joined
// emoji sequence loses its joiners (a name holds none) and is counted as
// the emoji left, as shown: one past the limit as typed, it fits; so does a
// letter and its accent that compose into one character. The name shown is
// the name the data file gets.
void TestNsolicitud::longitud_data()
{
    QTest::addColumn<int>("dialogo");
    QTest::addColumn<bool>("pegado");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    const char* nombres[] = {"nova", "form4", "renombra"};
    const int maximos[] = {50, 40, 50};
    const struct {
        const char* nombre;
        QString texto;
        int caracteres;
        QString mostrado;
    } grafemas[] = {
        {"emoji", QString::fromUcs4(U"\U0001F600"), 1, QString::fromUcs4(U"\U0001F600")},
        // A letter and its combining accent that compose are the composed
        // letter, one character (a name takes its composed form); one that
        // does not compose stays two characters, one grapheme.
        {"e i accent", QString::fromUtf8("e\u0301"), 2, QString::fromUtf8("\u00E9")},
        {"q i accent", QString::fromUtf8("q\u0301"), 2, QString::fromUtf8("q\u0301")},
        {"familia", QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 5,
         QString::fromUcs4(U"\U0001F468\U0001F469\U0001F467")},
        {"bandera", QString::fromUcs4(U"\U0001F1EA\U0001F1F8"), 2, QString::fromUcs4(U"\U0001F1EA\U0001F1F8")},
    };
    for (int d = 0; d < 3; ++d)
        for (bool pegado : {true, false})
            for (const auto& g : grafemas) {
                const char* como = pegado ? "pegado" : "tecleado";
                const QString justo(maximos[d] - g.caracteres, QLatin1Char('N'));
                const QString pasa(maximos[d] - g.caracteres + 1, QLatin1Char('N'));
                QTest::addRow("%s %s, %s al limite", nombres[d], como, g.nombre)
                    << d << pegado << justo + g.texto << justo + g.mostrado;
                const bool cabe = g.mostrado != g.texto;
                QTest::addRow("%s %s, %s uno de mas", nombres[d], como, g.nombre)
                    << d << pegado << pasa + g.texto << (cabe ? pasa + g.mostrado : pasa);
            }
}

void TestNsolicitud::longitud()
{
    QFETCH(int, dialogo);
    QFETCH(bool, pegado);
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    ZOVAN_REQUIERE_ORACULOS("python3");
    Arbol::Solicitud(Apps() + "Vell.dlv");
    TNsolicitud nova;
    TForm4 form4;
    TFRenombre renombra;
    renombra.NombreAnterior = "Vell";
    QDialog* ventana = dialogo == 0 ? static_cast<QDialog*>(&nova) : dialogo == 1 ? static_cast<QDialog*>(&form4) : &renombra;
    ventana->show();
    QLineEdit* edit = ventana == &nova ? nova.Edit1 : ventana == &form4 ? form4.Edit1 : renombra.nombre;
    if (pegado) {
        QGuiApplication::clipboard()->setText(entrada);
        if (QGuiApplication::clipboard()->text() == entrada)
            edit->paste();
        else
            edit->insert(entrada);   // what paste does with the clipboard's text
    } else {
        // The letters one key each, then one key (an emoji picker, a
        // compose sequence) for the whole character.
        const QString letras = entrada.left(entrada.lastIndexOf(QLatin1Char('N')) + 1);
        for (QChar c : letras)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, entrada.mid(letras.size()), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), esperado);

    // Accepted, the data file has the name shown, and it reads.
    QString creado;
    if (ventana == &nova) {
        nova.Accepta->trigger();
        QCOMPARE(prompter_.Textos(), QStringList());
        QCOMPARE(nova.NombreCreado(), esperado);
        creado = esperado;
    } else if (ventana == &form4) {
        form4.Accepta->trigger();
        QCOMPARE(form4.Cancelado, false);
        QCOMPARE(form4.Edit1->text(), esperado);
        return;
    } else {
        renombra.Accepta->trigger();
        QCOMPARE(prompter_.Textos(), QStringList());
        QCOMPARE(renombra.Aceptado, true);
        TAlmacenSolicitudes::Renombrar("Vell", renombra.nombre->text());
        creado = esperado;
    }
    QVERIFY(QFileInfo(Apps() + creado + ".dlv").isFile());
    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), Apps() + creado + ".dlv"}, {}, &ok);
    QVERIFY(ok);
    QVERIFY(QJsonDocument::fromJson(salida).object().value("xml").toString().contains("<solicitud>"));
    QVERIFY(QDir(Apps()).entryList({"*.dlv"}, QDir::Files).contains(creado + ".dlv"));
}

// The accept action follows the edit; Enter accepts only with text.
void TestNsolicitud::aceptarSoloConTexto()
{
    TForm4 d;
    d.show();
    QVERIFY(!d.Accepta->isEnabled());
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QTest::keyClicks(d.Edit1, "Nou");
    QVERIFY(d.Accepta->isEnabled());
    d.Edit1->clear();
    QVERIFY(!d.Accepta->isEnabled());
    QTest::keyClicks(d.Edit1, "Nou");
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Cancelado, false);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

// A name with blanks around it creates the application under the trimmed
// name; its plain document holds the header only (independent reader).
void TestNsolicitud::nueva()
{
    TNsolicitud d;
    d.show();
    QTest::keyClicks(d.Edit1, "  Proj  ");
    d.Accepta->trigger();
    QCOMPARE(d.Edit1->text(), QString("Proj"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.NombreCreado(), QString("Proj"));
    QVERIFY(QFileInfo(Apps() + "Proj").isDir());
    QCOMPARE(prompter_.mensajes.size(), 0);

    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), Apps() + "Proj.dlv"}, {}, &ok);
    QVERIFY(ok);
    const QJsonObject o = QJsonDocument::fromJson(salida).object();
    QStringList rutas;
    for (const QJsonValue& v : o.value("paths").toArray())
        rutas << v.toString();
    QCOMPARE(rutas, QStringList({"/solicitud", "/solicitud/cabecera", "/solicitud/cabecera/versionform",
                                 "/solicitud/cabecera/versionproy", "/solicitud/cabecera/version",
                                 "/solicitud/cabecera/hash", "/solicitud/cabecera/estado",
                                 "/solicitud/cabecera/codigoDOLVA"}));
    const QString xml = o.value("xml").toString();
    QVERIFY(xml.contains("<versionform>ZVN19</versionform>"));
    QVERIFY(xml.contains("<versionproy>29/10/2019</versionproy>"));
    QVERIFY(xml.contains("<version>1.0</version>"));
}

void TestNsolicitud::nuevaRechazada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("existente") << "Proj" << QString::fromUtf8("Existeix una sol·licitud amb aquest nom.");
    QTest::newRow("existente otra extensión") << "Majus" << QString::fromUtf8("Existeix una sol·licitud amb aquest nom.");
    QTest::newRow("blancos") << "   " << MotivoNombreNoValido(" ");
    QTest::newRow("punto") << "." << MotivoNombreNoValido(".");
    QTest::newRow("dos puntos") << ".." << MotivoNombreNoValido("..");
}

// A refused name shows why, keeps the dialog open and writes nothing.
void TestNsolicitud::nuevaRechazada()
{
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    Arbol::Solicitud(Apps() + "Proj.dlv");
    Arbol::Solicitud(Apps() + "Majus.DLV");
    const auto antes = Arbol::Foto(dir_->path());
    TNsolicitud d;
    d.show();
    QTest::keyClicks(d.Edit1, nombre);
    d.Aceptar2Execute();
    QVERIFY(d.isVisible());
    QCOMPARE(prompter_.Textos(), QStringList({mensaje}));
    QCOMPARE(Arbol::Diferencias(antes, Arbol::Foto(dir_->path())), QStringList());
}

void TestNsolicitud::form4()
{
    TForm4 d;
    d.Edit1->setText("resta");
    d.show();
    QCOMPARE(d.windowTitle(), QString::fromUtf8("Introduïsca un nom"));
    QCOMPARE(d.Edit1->text(), QString());
    QTest::keyClicks(d.Edit1, "Nou");
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Cancelado, true);
    d.show();
    QTest::keyClicks(d.Edit1, "Nou");
    d.Accepta->trigger();
    QCOMPARE(d.Cancelado, false);
    QCOMPARE(d.Edit1->text(), QString("Nou"));
}

// The rename dialog refuses a taken name and keeps the focus on the edit.
void TestNsolicitud::renombre()
{
    Arbol::Solicitud(Apps() + "Altra.dlv");
    TFRenombre d;
    d.NombreAnterior = "Vell";
    d.show();
    QCOMPARE(d.windowTitle(), QString("Renombra - Vell"));
    QTest::keyClicks(d.nombre, "Altra");
    d.Accepta->trigger();
    QVERIFY(d.isVisible());
    QCOMPARE(d.Aceptado, false);
    QCOMPARE(prompter_.Textos(), QStringList({QString::fromUtf8("Ja existeix una sol·licitud amb aquest nom.")}));
    d.nombre->clear();
    QTest::keyClicks(d.nombre, "Nou");
    d.Accepta->trigger();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Aceptado, true);
    d.show();
    QCOMPARE(d.Aceptado, false);
    d.cancelar2->trigger();
    QCOMPARE(d.Aceptado, false);
}

// The folder chooser closes accepted only on an existing folder.
void TestNsolicitud::selDir()
{
    TSelDir d;
    d.show();
    for (const QString& r : {dir_->filePath("no-hi-es"), QString("relatiu"), QString(), Apps() + "x.dlv"}) {
        Arbol::Escribir(Apps() + "x.dlv", "x");
        d.Ruta->setText(r);
        prompter_.Reiniciar();
        d.Accepta->trigger();
        QVERIFY2(d.isVisible(), qPrintable(r));
        QCOMPARE(d.SelDirAceptado, false);
        QCOMPARE(prompter_.Textos(), QStringList({QString::fromUtf8("La ruta especificada no hi és vàlida.")}));
    }
    prompter_.Reiniciar();
    d.Ruta->setText(dir_->path());
    d.Accepta->trigger();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.SelDirAceptado, true);
    QCOMPARE(prompter_.mensajes.size(), 0);

    TSelDir c;
    c.show();
    c.Ruta->setText(dir_->path());
    c.cancelar2->trigger();
    QVERIFY(!c.isVisible());
    QCOMPARE(c.SelDirAceptado, false);
}

namespace {

// The chooser shows `carpeta` selected, its folders open down to it, on
// screen in the tree, and names it in its path edit.
bool MuestraCarpeta(const TSelDir& d, const QString& carpeta)
{
    const QModelIndex i = d.ArbolDir->currentIndex();
    auto* modelo = qobject_cast<QFileSystemModel*>(d.ArbolDir->model());
    if (!i.isValid() || !modelo || modelo->filePath(i) != carpeta || d.Ruta->text() != carpeta)
        return false;
    for (QModelIndex p = i.parent(); p.isValid() && p != d.ArbolDir->rootIndex(); p = p.parent())
        if (!d.ArbolDir->isExpanded(p))
            return false;
    const QRect r = d.ArbolDir->visualRect(i);
    return !r.isEmpty() && d.ArbolDir->viewport()->rect().contains(r.center());
}

} // namespace

// The chooser opens at the user's home folder, or at the folder last
// accepted while it exists, shown in the tree.
void TestNsolicitud::selDirComencaACasa()
{
    const QByteArray casaAntes = qgetenv("HOME");
    const auto restaurar = qScopeGuard([casaAntes] { qputenv("HOME", casaAntes); });
    const QString casa = QDir(dir_->path()).canonicalPath() + "/usuaris/maria";
    const QString ultima = QDir(dir_->path()).canonicalPath() + "/exportacions/2019/gener";
    QVERIFY(QDir().mkpath(casa + "/Documents"));
    QVERIFY(QDir().mkpath(ultima));
    qputenv("HOME", casa.toUtf8());

    {
        TSelDir d;
        d.show();
        d.Ruta->setText(ultima);
        d.Accepta->trigger();
        QCOMPARE(d.SelDirAceptado, true);
    }
    {
        TSelDir d;
        d.show();
        QTRY_VERIFY_WITH_TIMEOUT(MuestraCarpeta(d, ultima), 60000);
        d.cancelar2->trigger();
    }
    // Gone: home instead.
    QVERIFY(QDir(ultima).removeRecursively());
    TSelDir d;
    d.show();
    QTRY_VERIFY_WITH_TIMEOUT(MuestraCarpeta(d, casa), 60000);
    const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
    if (!capturas.isEmpty() && QDir().mkpath(capturas))
        d.grab().save(capturas + "/selector_carpeta.png");
}

QTEST_MAIN(TestNsolicitud)
#include "tst_Nsolicitud.moc"
