// The town look-up by postal code and its chooser.

#include "EjecutorFuncion.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UFpobl.h"
#include "UListados.h"
#include "UStringGrid.h"
#include "../common/Oraculo.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the fake user does in the chooser.
struct TUsuario {
    int llamadas = 0;
    // Counts how often the chooser opened; Buscar expects one opening when two or more towns share
    // the code and none otherwise.
    QStringList filas;         // rows the chooser showed: "cp|town|comarca"
    QString caption;
    // Grid row 0 holds the headings (CP, Municipis, Comarca), so 1 is the first town and 2 the
    // second.
    int fila = 1;              // row to accept
    // When false, the fake user triggers the cancel action instead, which leaves the chooser's
    // result as rejected.
    bool aceptar = true;

    // The returned callback captures this, so it reads fila and aceptar at call time and writes
    // back into the same TUsuario; init re-registers it after resetting usuario_, so values from
    // an earlier test never leak.
    TEjecutorFuncion::Funcion Funcion()
    {
        return [this](QDialog& dlg) {
            // The executor is handed only the town chooser in this file, which the static cast
            // depends on.
            auto& d = static_cast<TFpobl&>(dlg);
            ++llamadas;
            caption = d.windowTitle();
            // Cleared on each call so filas holds just the latest chooser, as ElegirEntreVarios
            // checks over two look-ups in a row.
            filas.clear();
            // Starts at 1 to skip the heading row; each entry is the code, town and comarca
            // exactly as the grid shows them.
            for (int f = 1; f < d.Grid()->RowCount(); ++f)
                filas << d.Grid()->Cells(0, f) + QLatin1Char('|') + d.Grid()->Cells(1, f) + QLatin1Char('|')
                             + d.Grid()->Cells(2, f);
            if (aceptar) {
                // The row must be selected before accepting, because the chooser takes its town
                // and comarca from the current row.
                d.Grid()->Modelo().SetRow(fila);
                d.AccionAccepta()->trigger();
            } else {
                d.AccionCancela()->trigger();
            }
            // This value stands in for the modal outcome the look-up receives.
            return d.result();
        };
    }
};

// Tab-separated with a header line and CRLF ends. Codes appear both without the leading zero
// (8001, 8002) and padded (08002), and 17001 appears twice with another code in between. Non-ASCII
// bytes are expected back as the accented names the tests compare against.
const char kLista[] =
    "cp\tmunicipi\tcomarca\r\n"
    "8001\tBarcelona\tBarcelon\xE8s\r\n"
    "8002\tBarcelona\tBarcelon\xE8s\r\n"
    "08002\tAltre\tBarcelon\xE8s\r\n"
    "17001\tGirona\tGiron\xE8s\r\n"
    "25001\tLleida\tSegri\xE0\r\n"
    "17001\tSarri\xE0 de Ter\tGiron\xE8s\r\n"
    "43001\tTarragona\tTarragon\xE8s\r\n"
    "43999\t\xC0ger\tNoguera\r\n";

} // namespace

class TestFpobl : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a freshly enciphered copy of kLista under Llistats/cp.bd and the program
    // folder pointed at it, so tests that overwrite or delete the list leave no trace for the next
    // one.
    void init()
    {
        // dir_ is a member, so every test of this object shares one temporary folder; mkpath just
        // succeeds when the folder already exists.
        QVERIFY(dir_.isValid());
        QDir().mkpath(dir_.filePath("Llistats"));
        TCrypto().CifrarAFichero(QByteArray(kLista), dir_.filePath("Llistats/cp.bd"));
        FijarCarpetaPrograma(dir_.path());
        FijarPrompter(&prompter_);
        usuario_ = TUsuario();
        ejecutor_.Fijar(usuario_.Funcion());
    }
    void cleanup()
    {
        // After every look-up the lists folder holds the enciphered list only.
        QCOMPARE(QDir(dir_.filePath("Llistats")).entryList(QDir::Files | QDir::Hidden), QStringList{"cp.bd"});
        // Releases the shared chooser FPobl() returns, so each test starts with no town accepted;
        // CancelarElegidor's empty Municipio check relies on that.
        LiberarFpobl();
        ejecutor_.Fijar({});
        // ListaEnviada switches to the shipped folder and back, so by this point the folder is the
        // temporary one again.
        FijarCarpetaPrograma(QString());
    }

    void Buscar_data()
    {
        QTest::addColumn<QString>("cp");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("municipio");   // out texts
        QTest::addColumn<QString>("comarca");
        // The list writes this code as 8001; the look-up pads list codes to five digits before
        // comparing.
        QTest::newRow("written without leading zero") << "08001" << 1 << "Barcelona" << QString::fromUtf8("Barcelonès");
        QTest::newRow("only on the last line") << "43999" << 1 << QString::fromUtf8("Àger") << "Noguera";
        QTest::newRow("first line after the header, one town") << "25001" << 1 << "Lleida" << QString::fromUtf8("Segrià");
        QTest::newRow("nowhere") << "08999" << 0 << "" << "";
        // The reverse does not hold: the typed code is compared as given, so "8001" matches no
        // padded list code.
        QTest::newRow("not padded the other way") << "8001" << 0 << "" << "";
        // Two towns: the chooser opens once and is accepted, yet BuscarMunicipio still leaves both
        // out texts empty.
        QTest::newRow("several: out texts untouched") << "17001" << 2 << "" << "";
    }
    void Buscar()
    {
        QFETCH(QString, cp);
        QFETCH(int, num);
        QFETCH(QString, municipio);
        QFETCH(QString, comarca);
        QString m, c;
        BuscarMunicipio(cp, m, c);
        QCOMPARE(NumMunicipios(), num);
        QCOMPARE(m, municipio);
        QCOMPARE(c, comarca);
        // Ties the chooser to the town count: opened once for two or more, never for zero or one.
        QCOMPARE(usuario_.llamadas, num >= 2 ? 1 : 0);
    }

    // Two towns share the code, one on the list's second-to-last block; the
    // chooser lists both in list order, codes as written.
    void ElegirEntreVarios()
    {
        // Row 2 is Sarrià de Ter, the second 17001 town in list order.
        usuario_.fila = 2;
        QString m, c;
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("17001"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(usuario_.caption, QStringLiteral("Municipis"));
        QCOMPARE(usuario_.filas, (QStringList{QString::fromUtf8("17001|Girona|Gironès"),
                                              QString::fromUtf8("17001|Sarrià de Ter|Gironès")}));
        QCOMPARE(m, QString::fromUtf8("Sarrià de Ter"));
        QCOMPARE(c, QString::fromUtf8("Gironès"));
        // FPobl() is the shared chooser; after closing it still holds the accepted town and
        // comarca.
        QCOMPARE(FPobl()->Municipio, m);
        QCOMPARE(FPobl()->Comarca, c);
        QCOMPARE(FPobl()->Grid()->Cells(0, 0), QStringLiteral("CP"));
        QCOMPARE(FPobl()->Grid()->Cells(1, 0), QStringLiteral("Municipis"));
        QCOMPARE(FPobl()->Grid()->Cells(2, 0), QStringLiteral("Comarca"));

        // 8002 and 08002 are the same code: both shown, as written.
        usuario_.fila = 1;
        // "08002" matches both "8002" and "08002" lines, listed in list order with each code as
        // written.
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("08002"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(usuario_.filas, (QStringList{QString::fromUtf8("8002|Barcelona|Barcelonès"),
                                              QString::fromUtf8("08002|Altre|Barcelonès")}));
        QCOMPARE(m, QStringLiteral("Barcelona"));
    }

    // One of the towns on the list's last line, without a line end.
    void VariosConLaUltimaLinea()
    {
        // Replaces the list with one whose final record has no CRLF; Salt must still be read as
        // the second 17001 town. init writes kLista again before the next test.
        TCrypto().CifrarAFichero(QByteArray("cp\tmunicipi\tcomarca\r\n17001\tGirona\tG\r\n25001\tLleida\tS\r\n17001\tSalt\tG"),
                                 dir_.filePath("Llistats/cp.bd"));
        usuario_.fila = 2;
        QString m, c;
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("17001"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(NumMunicipios(), 2);
        QCOMPARE(usuario_.filas, (QStringList{"17001|Girona|G", "17001|Salt|G"}));
        QCOMPARE(m, QStringLiteral("Salt"));
    }

    // Cancelling keeps the chooser's last accepted town; the field helper
    // reports it and leaves the caller's texts alone.
    void CancelarElegidor()
    {
        // Sentinel values show whether the helper writes to the caller's texts.
        QString m = QStringLiteral("abans"), c = QStringLiteral("abans");
        usuario_.aceptar = false;
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("17001"), m, c), TResultadoMunicipio::Cancelado);
        QCOMPARE(m, QStringLiteral("abans"));
        // After a cancel the chooser's Cancelado flag is set and Municipio is still empty.
        QVERIFY(FPobl()->Cancelado);
        QVERIFY(FPobl()->Municipio.isEmpty());   // nothing accepted yet

        usuario_.aceptar = true;
        usuario_.fila = 1;
        // Accepting row 1 for the same code now writes Girona into m.
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("17001"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(m, QStringLiteral("Girona"));

        // Another code, cancelled: the chooser still holds Girona, but the
        // field helper does not hand a town of another code back.
        usuario_.aceptar = false;
        m = QStringLiteral("Barcelona");
        // Cancelled on 08002: the chooser still holds the 17001 town Girona, and m keeps the
        // caller's Barcelona.
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("08002"), m, c), TResultadoMunicipio::Cancelado);
        QCOMPARE(FPobl()->Municipio, QStringLiteral("Girona"));
        QCOMPARE(m, QStringLiteral("Barcelona"));
    }

    void CampoNoEncontrado()
    {
        // Unlike a cancel, not finding the code clears the caller's texts, so the x and y
        // sentinels must come back empty.
        QString m = QStringLiteral("x"), c = QStringLiteral("y");
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("08999"), m, c), TResultadoMunicipio::NoEncontrado);
        QVERIFY(m.isEmpty());
        QVERIFY(c.isEmpty());
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("25001"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(m, QStringLiteral("Lleida"));
    }

    // A list that is missing or damaged finds nothing and never stops the
    // look-up.
    void ListaIlegible_data()
    {
        QTest::addColumn<QByteArray>("contenido");   // empty: no file
        QTest::newRow("missing") << QByteArray();
        // Too short to carry the cipher's container header, so it cannot be deciphered.
        QTest::newRow("shorter than the container head") << QByteArray("corto");
    }
    void ListaIlegible()
    {
        QFETCH(QByteArray, contenido);
        // Removed first so the "missing" row really has no file; the other row then writes its raw
        // bytes unenciphered.
        QFile::remove(dir_.filePath("Llistats/cp.bd"));
        if (!contenido.isEmpty()) {
            QFile f(dir_.filePath("Llistats/cp.bd"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        QString m, c;
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("08001"), m, c), TResultadoMunicipio::NoEncontrado);
        // Nothing was read, so the town count is zero rather than left over from an earlier
        // look-up.
        QCOMPARE(NumMunicipios(), 0);
        // Restores the enciphered list so cleanup finds cp.bd as the folder's only file.
        TCrypto().CifrarAFichero(QByteArray(kLista), dir_.filePath("Llistats/cp.bd"));
    }

    void BuscarEnElegidor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("fila");
        // "sant c" matches "Sant Cugat" at row 3 regardless of case, even though its code is
        // written 8000.
        QTest::newRow("prefix, any case") << "sant c" << 3;
        // A text longer than any town still moves the selection to Sant Boi on row 2.
        QTest::newRow("longer than the town") << "SANT BOIX DE LLUCANES" << 2;
        QTest::newRow("accented letters as they are") << QString::fromUtf8("sarrià") << 4;
        // Upper-case À does not match the lower-case à in Sarrià, so the row stays at 1.
        QTest::newRow("accented letters are not folded") << QString::fromUtf8("SARRIÀ") << 1;
        QTest::newRow("no match keeps the row") << "zz" << 1;
    }
    void BuscarEnElegidor()
    {
        QFETCH(QString, texto);
        QFETCH(int, fila);
        TFpobl d;
        // Only towns whose code matches CodigoPostal get a row; 8000 counts as 08000 and 08001
        // does not.
        d.CodigoPostal = QStringLiteral("08000");
        d.CargarMunicipios({{"08000", "Olost", "a"},
                            {"08000", "Sant Boi", "b"},
                            {"8000", "Sant Cugat", "c"},
                            {"08000", QString::fromUtf8("Sarrià de Ter"), "d"},
                            {"08001", "Altre", "e"}});
        // Heading row plus the four 08000/8000 towns; Altre, coded 08001, is left out.
        QCOMPARE(d.Grid()->RowCount(), 5);
        d.ebuscar->setText(texto);
        // The change handler is called directly after setText, so the search runs here without an
        // event loop.
        d.ebuscarChange();
        QCOMPARE(d.Grid()->Row(), fila);
    }

    // Enter or a double click in the search box accepts; the box is emptied.
    void AceptarDesdeBusqueda()
    {
        TFpobl d;
        d.CodigoPostal = QStringLiteral("08000");
        d.CargarMunicipios({{"08000", "Olost", "Osona"}, {"08000", "Sant Boi", "Lluçanès"}});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // The search box takes focus once shown; waiting for it keeps the typed keys from going to
        // another widget.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), d.ebuscar, 30000);
        QTest::keyClicks(d.ebuscar, QStringLiteral("sant"));
        // Return accepts the row the typed "sant" moved to, and the box is emptied afterwards.
        QTest::keyClick(d.ebuscar, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Municipio, QStringLiteral("Sant Boi"));
        QVERIFY(d.ebuscar->text().isEmpty());

        // Accepting closed the dialog, so it is reloaded and shown again; reloading selects row 1.
        d.CargarMunicipios({{"08000", "Olost", "Osona"}, {"08000", "Sant Boi", "Lluçanès"}});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // A double click in the box, which is empty after the previous accept, accepts row 1,
        // Olost, and hides the dialog.
        QTest::mouseDClick(d.ebuscar, Qt::LeftButton);
        QCOMPARE(d.Municipio, QStringLiteral("Olost"));
        QCOMPARE(d.Comarca, QStringLiteral("Osona"));
        QVERIFY(!d.isVisible());
    }

    // The shipped list: a code of one town, and one shared by several, each
    // counted against the independent reader.
    void ListaEnviada()
    {
        ZOVAN_REQUIERE_ORACULOS("python3");
        // Points the program folder at the shipped list given by ZOVAN_APP_DIR.
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        bool ok = false;
        // The "codigos" mode of listados.py returns JSON whose "lineas" entries are code, town and
        // comarca arrays, read from the same cp.bd path the program uses.
        const QJsonObject o = QJsonDocument::fromJson(Oraculo::Python(QStringLiteral("listados.py"),
            {QStringLiteral("codigos"), QStringLiteral(ZOVAN_FRASE_HEX), RutaListado(QStringLiteral("cp.bd"))}, {}, &ok)).object();
        QVERIFY(ok);
        QMap<QString, QStringList> porCodigo;
        for (const QJsonValue& v : o.value("lineas").toArray()) {
            const QJsonArray l = v.toArray();
            // Pads the reader's codes to five digits so keys match the look-up; for example 8001
            // becomes 08001.
            porCodigo[l.at(0).toString().rightJustified(5, QLatin1Char('0'))] << l.at(1).toString() + QLatin1Char('|') + l.at(2).toString();
        }
        // A map of more than 1000 codes shows that the reader decoded the whole list.
        QVERIFY(porCodigo.size() > 1000);
        QString m, c;
        QCOMPARE(BuscarMunicipioCampo(QStringLiteral("08001"), m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(m + QLatin1Char('|') + c, porCodigo.value(QStringLiteral("08001")).value(0));
        QCOMPARE(m, QStringLiteral("Barcelona"));
        QString compartido;
        // Takes the first code in key order with three or more towns, so that row 3 exists in the
        // chooser.
        for (auto it = porCodigo.cbegin(); it != porCodigo.cend() && compartido.isEmpty(); ++it)
            if (it.value().size() >= 3)
                compartido = it.key();
        QVERIFY(!compartido.isEmpty());
        // Row 3 is the third town, which is compared below with entry 2 of the reader's list.
        usuario_.fila = 3;
        QCOMPARE(BuscarMunicipioCampo(compartido, m, c), TResultadoMunicipio::Encontrado);
        QCOMPARE(NumMunicipios(), porCodigo.value(compartido).size());
        QCOMPARE(m + QLatin1Char('|') + c, porCodigo.value(compartido).at(2));
        // Back to the fixture folder for cleanup's check.
        FijarCarpetaPrograma(dir_.path());
    }

private:
    // Lives for the whole test object and is deleted with it, taking the enciphered list along.
    QTemporaryDir dir_;
    TFakePrompter prompter_;
    TEjecutorFuncion ejecutor_;
    TUsuario usuario_;
};

QTEST_MAIN(TestFpobl)
#include "tst_Fpobl.moc"
