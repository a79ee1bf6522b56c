// The code lists (load from the shipped enciphered files, the text format)
// and the activity-code look-up window.

#include "EjecutorFuncion.h"
#include "FakePrompter.h"
#include "UConstantes.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UFCnae.h"
#include "UListados.h"
#include "UStringGrid.h"
#include "UTextoPantalla.h"
#include "UControlesEx.h"
#include "../common/Oraculo.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

namespace {

QString Fuente(const QString& nombre)
{
    return qEnvironmentVariable("ZOVAN_SHARED_DIR") + QStringLiteral("/data/lists/") + nombre;
}

L_registros Lista(std::initializer_list<std::pair<const char*, const char*>> entradas)
{
    L_registros l;
    for (const auto& [c, d] : entradas)
        l.append({QString::fromUtf8(c) + QLatin1Char(' '), QString::fromUtf8(d) + QLatin1Char(' ')});
    return l;
}

// A small IAE list: three sections, each heading its rows.
L_registros ListaIAE()
{
    return Lista({{"1", "Actividades empresariales"},
                  {"1011", "Explotacion extensiva de ganado bovino"},
                  {"1012", "Explotacion intensiva"},
                  {"2", "Actividades profesionales"},
                  {"2011", "Ingenieros agronomos"},
                  {"2012", "Ingenieros de montes"},
                  {"3", "Actividades artisticas"},
                  {"3011", "Directores de cine"}});
}

// Reads column 0 from row 1 up to RowCount, skipping the heading row 0, and strips the stored
// trailing space. The result is the codes the window is showing now, so filtered views can be
// compared directly.
QStringList Codigos(const TFCnae& d)
{
    QStringList r;
    for (int f = 1; f < d.Grid()->RowCount(); ++f)
        r << SinEspacioFinal(d.Grid()->Cells(0, f));
    return r;
}

// Sends one wheel event straight to the grid's viewport at point (10, 40), so the window need not
// be shown. In the data below, a delta of 120 is one notch and moves the selection up, and -120
// moves it down.
void Rueda(TFCnae& d, int delta)
{
    QWidget* v = d.Grid()->viewport();
    const QPointF p(10, 40);
    QWheelEvent e(p, v->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &e);
}

} // namespace

// Each test sets the global lists itself, and the slots below clear them again, so no test depends
// on another's lists.
class TestListados : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The fake prompter catches the window's messages, and Reiniciar empties them so that
        // Filtrar sees only the messages of its own row.
        FijarPrompter(&prompter_);
        prompter_.Reiniciar();
    }
    void cleanup()
    {
        // Clears the dialog function, the program folder and both global lists; Modos and the
        // window tests count on starting from empty lists.
        ejecutor_.Fijar({});
        FijarCarpetaPrograma(QString());
        ListadoIAE.clear();
        ListadoCNAE.clear();
    }

    // --- the text format ---------------------------------------------------

    void LeerListaCodigos_data()
    {
        // Each input starts with a header line, which is always dropped, as the "header only" row
        // shows.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QStringList>("esperado");   // code|description pairs, without the stored space
        // Only the first tab splits code from description; a line with no tab gives an empty code,
        // and both CRLF and bare LF end a line.
        QTest::newRow("code and description") << QByteArray("codi\tdescripcio\r\n4711\tUna activitat\r\n")
                                              << QStringList{"4711|Una activitat"};
        QTest::newRow("no tab: whole line is the description")
            << QByteArray("h\r\nsense tabulador\r\n") << QStringList{"|sense tabulador"};
        QTest::newRow("cut at the first tab only")
            << QByteArray("h\r\n1\tdos\ttres\r\n") << QStringList{"1|dos\ttres"};
        QTest::newRow("last line without line end, bare LF")
            << QByteArray("h\n01\tu\n02\tdos") << QStringList{"01|u", "02|dos"};
        // Bytes are read as Windows-1252, so 0xED and 0x80 become í and €.
        QTest::newRow("Windows-1252 letters")
            << QByteArray("h\r\n3\tActividades art\xEDsticas \x80\r\n") << QStringList{QString::fromUtf8("3|Actividades artísticas €")};
        QTest::newRow("header only") << QByteArray("codi\tdescripcio\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("empty lines skipped")
            << QByteArray("h\r\n\r\n1\ta\r\n\r\n") << QStringList{"1|a"};
    }
    void LeerListaCodigos()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QStringList, esperado);
        // Every entry must end with the stored space before it is stripped and joined as
        // "code|description" for the comparison.
        const L_registros l = ::LeerListaCodigos(texto);
        QStringList obtenido;
        for (const registro& r : l) {
            // Every entry keeps one space after each text.
            QVERIFY(r.codigo.endsWith(QLatin1Char(' ')));
            QVERIFY(r.descripcion.endsWith(QLatin1Char(' ')));
            obtenido << SinEspacioFinal(r.codigo) + QLatin1Char('|') + SinEspacioFinal(r.descripcion);
        }
        QCOMPARE(obtenido, esperado);
    }

    // --- loading the shipped lists -------------------------------------------

    // The lists the build ships, read by the program and by an independent
    // reader (python3), and compared with the public lists they came from.
    void CargarListadosEnviados()
    {
        ZOVAN_REQUIERE_ORACULOS("python3");
        // Points RutaListado at the built program's folder, so CargarListados reads the lists that
        // ship with it.
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        CargarListados();
        // Each case names the enciphered file, the public source it is checked against, the global
        // list it fills, and the row count both readers must agree on.
        const struct {
            const char* fichero;
            const char* fuente;
            const L_registros* lista;
            int filas;
        } casos[] = {{"IAE98.bd", "iae.tsv", &ListadoIAE, 1077}, {"cnae.bd", "cnae.tsv", &ListadoCNAE, 629}};
        for (const auto& c : casos) {
            // The oracle gets the command "codigos", the key phrase from the build and the list's
            // path; the source file is added only when the shared folder has it.
            QStringList args{QStringLiteral("codigos"), QStringLiteral(ZOVAN_FRASE_HEX),
                             RutaListado(QString::fromLatin1(c.fichero))};
            const bool conFuente = ZOVAN_HAY_COMPARTIDO(Fuente(QString::fromLatin1(c.fuente)));
            if (conFuente)
                args << Fuente(QString::fromLatin1(c.fuente));
            bool ok = false;
            // The oracle answers in JSON: "lineas" holds [code, description] pairs in file order,
            // and "fuente" is "ok" when the source matched.
            const QJsonObject o = QJsonDocument::fromJson(Oraculo::Python(QStringLiteral("listados.py"), args, {}, &ok)).object();
            QVERIFY2(ok, c.fichero);
            if (conFuente)
                QCOMPARE(o.value("fuente").toString(), QStringLiteral("ok"));
            const QJsonArray lineas = o.value("lineas").toArray();
            // The count is checked on both sides, so a missing or extra row fails before the pairs
            // are compared one by one.
            QCOMPARE(lineas.size(), c.filas);
            QCOMPARE(c.lista->size(), c.filas);
            for (int i = 0; i < lineas.size(); ++i) {
                const QJsonArray campos = lineas.at(i).toArray();
                // The program's entries equal the oracle's fields plus the stored space, position
                // by position.
                QCOMPARE(c.lista->at(i).codigo, campos.at(0).toString() + QLatin1Char(' '));
                QCOMPARE(c.lista->at(i).descripcion, campos.at(1).toString() + QLatin1Char(' '));
            }
        }
        // Samples: the first class of the CCAE; the IAE sections head their rows.
        QCOMPARE(ListadoCNAE.first().codigo, QStringLiteral("0111 "));
        // The first IAE entry is the bare section "1", and the entry after it is a code of that
        // section.
        QCOMPARE(ListadoIAE.first().codigo, QStringLiteral("1 "));
        QVERIFY(ListadoIAE.at(1).codigo.startsWith(QLatin1Char('1')));
    }

    // Loading deciphers in memory: the lists folder gains no file.
    void CargarSinCopiaEnClaro()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both files go in Llistats under the temporary folder, enciphered with a default TCrypto
        // just as the program's lists are.
        QDir().mkpath(dir.filePath("Llistats"));
        TCrypto crypto;
        // The IAE text is turned into Windows-1252 before it is enciphered, because the reader
        // decodes that encoding; the header plus two rows gives a size of 2.
        crypto.CifrarAFichero(ACp1252(QString::fromUtf8("codi\tdescripció\r\n1\tSecció\r\n1011\tBovins\r\n")),
                              dir.filePath("Llistats/IAE98.bd"));
        crypto.CifrarAFichero("codi\tdescripcio\r\n0111\tConreu\r\n", dir.filePath("Llistats/cnae.bd"));
        FijarCarpetaPrograma(dir.path());
        // Hidden files are listed too, so a hidden plain copy left behind by the load would also
        // make the lists differ.
        const QStringList abans = QDir(dir.filePath("Llistats")).entryList(QDir::Files | QDir::Hidden);
        CargarListados();
        QCOMPARE(QDir(dir.filePath("Llistats")).entryList(QDir::Files | QDir::Hidden), abans);
        QCOMPARE(ListadoIAE.size(), 2);
        // "Secció " coming back intact shows that the Windows-1252 round trip through the cipher
        // works.
        QCOMPARE(ListadoIAE.at(0).descripcion, QString::fromUtf8("Secció "));
        QCOMPARE(ListadoCNAE.size(), 1);
    }

    // A missing list stops the load with an error naming the file; the
    // lists loaded before keep what they hold.
    void CargarListadoQueFalta()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Llistats"));
        // Only IAE98.bd exists; cnae.bd is left out on purpose.
        TCrypto().CifrarAFichero("h\r\n1\ta\r\n", dir.filePath("Llistats/IAE98.bd"));
        FijarCarpetaPrograma(dir.path());
        // A CNAE entry is set in advance to check that the failed load leaves it as it was.
        ListadoCNAE = Lista({{"9", "anterior"}});
        try {
            CargarListados();
            QFAIL("no error for a missing list");
        } catch (const std::runtime_error& e) {
            // The error must be a std::runtime_error whose message contains the missing file's
            // name.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("cnae.bd")), e.what());
        }
        // The IAE list, loaded before the failure, keeps its one row.
        QCOMPARE(ListadoIAE.size(), 1);
        QCOMPARE(ListadoCNAE.size(), 1);
        QCOMPARE(ListadoCNAE.first().codigo, QStringLiteral("9 "));
    }

    // Folder and file names are found ignoring case.
    void RutaSinMayusculas()
    {
        QTemporaryDir dir;
        // The folder is lower case, the file upper case, and the request below mixed case; the
        // result must be the path as it is on disk.
        QDir().mkpath(dir.filePath("llistats"));
        QFile f(dir.filePath("llistats/TIPUSSOL.bd"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FijarCarpetaPrograma(dir.path());
        QCOMPARE(RutaListado(QStringLiteral("TipusSol.bd")), dir.filePath("llistats/TIPUSSOL.bd"));
    }

    // --- the activity-code window -----------------------------------------

    void Modos()
    {
        ListadoCNAE = Lista({{"0111", "Conreu de cereals"}, {"4711", "Comerc al detall"}});
        ListadoIAE = ListaIAE();
        TFCnae d;
        // ModoCNAE sets the title, the headings, a code column 64 pixels wide, a search box limit
        // of 52 characters and a 721×402 window.
        d.ModoCNAE();
        QCOMPARE(d.windowTitle(), QStringLiteral("CCAE"));
        QCOMPARE(d.Grid()->Cells(0, 0), QStringLiteral("Codi"));
        QCOMPARE(d.Grid()->Cells(1, 0), QStringLiteral("Activitat"));
        QCOMPARE(Codigos(d), (QStringList{"0111", "4711"}));
        QCOMPARE(d.Grid()->Modelo().ColWidths(0), 64);
        QCOMPARE(LongitudLimitada(d.abuscar), 52);
        QCOMPARE(d.size(), QSize(721, 402));
        TFCnae i;
        i.ModoIAE();
        QCOMPARE(i.windowTitle(), QString::fromUtf8("Epígraf IAE"));
        // One grid row per entry plus the heading row.
        QCOMPARE(i.Grid()->RowCount(), ListadoIAE.size() + 1);
        // Row 1 is the section "1" and row 2 its first code, 1011.
        QVERIFY(i.EsFilaSeccion(1));
        QVERIFY(!i.EsFilaSeccion(2));
        // A section row is never the selected one.
        QCOMPARE(i.Grid()->Row(), 2);
        // An empty list shows the heading row alone.
        ListadoCNAE.clear();
        // With no entries the grid has only its heading, so Aceptar finds nothing to accept and
        // leaves Aceptado false.
        TFCnae v;
        v.ModoCNAE();
        QCOMPARE(v.Grid()->RowCount(), 1);
        v.Aceptar();
        QVERIFY(!v.Aceptado);
    }

    // 18 pixels per wrapped line, at the width the window gives.
    void AltosDeFila()
    {
        // 30 x's, a space, 70 y's, a space and 70 z's make 172 characters. Each word plus the next
        // is longer than 88, so each word takes a line of its own: three lines, 54 pixels.
        const QString larga = QString(30, QLatin1Char('x')) + QLatin1Char(' ') + QString(70, QLatin1Char('y'))
                              + QLatin1Char(' ') + QString(70, QLatin1Char('z'));
        ListadoCNAE = Lista({{"1", "curta"}});
        // Appended directly so that the long text gets one stored space, the same as Lista gives.
        ListadoCNAE.append({QStringLiteral("2 "), larga + QLatin1Char(' ')});
        TFCnae d;
        d.ModoCNAE();
        // (721 - 64 - 25) / 7.2 = 87.7: 88 characters a line.
        QCOMPARE(d.CaracteresPorLinea(), 88);
        // "curta" fits on one line: 18 pixels.
        QCOMPARE(d.Grid()->Modelo().RowHeights(1), 18);
        QCOMPARE(d.Grid()->Modelo().RowHeights(2), 3 * 18);
        QVERIFY(d.Grid()->Modelo().WordWrapRow(2));
    }

    // The stored trailing space never reaches the caller.
    void AceptarSinEspacio()
    {
        ListadoCNAE = Lista({{"0111", "Conreu"}, {"4711", "Comerc al detall"}});
        TFCnae d;
        d.ModoCNAE();
        // Grid row 2 holds the second entry, 4711.
        d.Grid()->Modelo().SetRow(2);
        d.AccionAccepta()->trigger();
        QVERIFY(d.Aceptado);
        QCOMPARE(d.Codigo, QStringLiteral("4711"));
        QCOMPARE(d.Descripcion, QStringLiteral("Comerc al detall"));
        // Fila is the grid row, counted with the heading, not the list index.
        QCOMPARE(d.Fila, 2);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Cancelling leaves the flag clear; showing clears it as well.
        d.AccionCancela()->trigger();
        QVERIFY(!d.Aceptado);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void AceptarConTeclaYDobleClic()
    {
        ListadoCNAE = Lista({{"0111", "Conreu"}, {"4711", "Comerc"}});
        TFCnae d;
        d.ModoCNAE();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        QVERIFY(!d.Aceptado);
        // When the window is shown, focus goes to the search box, so the grid must get focus
        // itself before the keys below.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), d.abuscar, 30000);
        d.Grid()->setFocus();
        // Down moves from row 1 (0111) to row 2 (4711), and Return accepts it.
        QTest::keyClick(d.Grid(), Qt::Key_Down);
        QTest::keyClick(d.Grid(), Qt::Key_Return);
        QVERIFY(d.Aceptado);
        QCOMPARE(d.Codigo, QStringLiteral("4711"));

        // The flag is cleared by hand before showing again, so only the double-click can set it.
        d.Aceptado = false;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // Column 1, row 1 is the description cell of 0111.
        const QRect r = d.Grid()->RectCelda(1, 1);
        QTest::mouseDClick(d.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QVERIFY(d.Aceptado);
        QCOMPARE(d.Codigo, QStringLiteral("0111"));
    }

    // Mouse and Down key: a section row passes the selection to the row
    // below. Up key and wheel: to the row above, so that moving up never
    // gets stuck under a section.
    void FilasDeSeccion()
    {
        ListadoIAE = ListaIAE();
        TFCnae d;
        d.ModoIAE();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        TStringAlignGrid* g = d.Grid();
        // Click on the section "2" (row 4).
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->RectCelda(1, 4).center());
        QCOMPARE(g->Row(), 5);
        // Down from row 3 onto the section: row 5.
        g->Modelo().SetRow(3);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 5);
        // Up from row 5: over the section to row 3.
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->Row(), 3);
        // Up from the first row under section 1: stays (nothing above).
        g->Modelo().SetRow(2);
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->Row(), 2);
        // A section row is drawn as a heading, not as the selected row.
        QVERIFY(d.EsFilaSeccion(4));
    }

    void RuedaIAE_data()
    {
        // desde is the starting row, delta the wheel's vertical delta (positive moves up) and
        // hasta the row expected afterwards, using ListaIAE's layout.
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("hasta");
        QTest::newRow("up one row") << 3 << 120 << 2;
        QTest::newRow("up past a section") << 5 << 120 << 3;
        QTest::newRow("first row under the first section stays") << 2 << 120 << 2;
        QTest::newRow("down onto a section goes below it") << 3 << -120 << 5;
        // 240 is two notches: 6 to 5, then over the section at 4 to row 3.
        QTest::newRow("two notches") << 6 << 240 << 3;
        // A single 60 is half a notch and leaves row 3 as it was.
        QTest::newRow("half notches add up") << 3 << 60 << 3;
    }
    void RuedaIAE()
    {
        QFETCH(int, desde);
        QFETCH(int, delta);
        QFETCH(int, hasta);
        ListadoIAE = ListaIAE();
        TFCnae d;
        d.ModoIAE();
        // The window is not shown; the row is set through the model and the wheel event goes
        // straight to the viewport.
        d.Grid()->Modelo().SetRow(desde);
        Rueda(d, delta);
        QCOMPARE(d.Grid()->Row(), hasta);
    }

    // Positioning by code: selected and top row; no match moves nothing.
    void PosicionarPorCodigo()
    {
        L_registros l;
        // Codes 1000 to 1199 fill grid rows 1 to 200, and "47AB" is row 201.
        for (int i = 0; i < 200; ++i)
            l.append({QString::number(1000 + i) + QLatin1Char(' '), QStringLiteral("entrada ")});
        l.append({QStringLiteral("47AB "), QStringLiteral("lletres ")});
        ListadoCNAE = l;
        TFCnae d;
        d.ModoCNAE();
        d.abuscar->setText(QStringLiteral("115"));
        d.abuscarChange();
        // "115" goes to 1150, index 150, row 151, and not to 1115 at row 116, so the code must
        // start with the text; merely containing it is not enough.
        QCOMPARE(d.Grid()->Row(), 151);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
        // Row 151 becomes the top row: 150 rows of 18 pixels lie above it.
        QCOMPARE(d.Grid()->verticalScrollBar()->value(), 150 * 18);
        d.abuscar->setText(QStringLiteral("47ab"));
        // "47ab" finds "47AB", so case is ignored.
        d.abuscarChange();
        QCOMPARE(d.Grid()->Row(), 201);
        d.abuscar->setText(QStringLiteral("999"));
        d.abuscarChange();
        // A code nobody has, and then an empty box, both leave the selection on row 201.
        QCOMPARE(d.Grid()->Row(), 201);
        d.abuscar->clear();
        d.abuscarChange();
        QCOMPARE(d.Grid()->Row(), 201);
    }

    void Filtrar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        // mensaje says whether the not-found message is expected.
        QTest::addColumn<bool>("mensaje");
        const QStringList todos{"0111", "1071", "4711", "9523"};
        // "pa" matches "PA" in 1071 and "Reparació" in 9523: the match ignores case and can fall
        // inside a word.
        QTest::newRow("pa inside words, any case") << "pa" << QStringList{"1071", "9523"} << false;
        // Codes are searched too: "71" is inside both 1071 and 4711.
        QTest::newRow("in the code") << "71" << QStringList{"1071", "4711"} << false;
        // When nothing matches, every row comes back and a message is shown.
        QTest::newRow("found nowhere") << "zzz" << todos << true;
        QTest::newRow("empty box") << "" << todos << false;
    }
    void Filtrar()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        QFETCH(bool, mensaje);
        ListadoCNAE = Lista({{"0111", "Conreu de cereals"},
                             {"1071", "Fabricació de PA i productes de fleca"},
                             {"4711", "Comerç al detall en establiments no especialitzats"},
                             {"9523", "Reparació de calçat i articles de cuir"}});
        TFCnae d;
        d.ModoCNAE();
        d.abuscar->setText(QStringLiteral("9523"));
        // Filtering first down to 9523 alone shows that the next search works on the whole list,
        // not on the rows left over.
        d.AccionCerca()->trigger();
        QCOMPARE(Codigos(d), QStringList{"9523"});
        d.abuscar->setText(texto);
        // Return in the search box runs the same filter.
        QTest::keyClick(d.abuscar, Qt::Key_Return);
        QCOMPARE(Codigos(d), codigos);
        if (mensaje)
            QCOMPARE(prompter_.Textos(), QStringList{QString::fromUtf8("No s'ha trobat cap codi amb aquesta numeració.")});
        else
            QVERIFY(prompter_.mensajes.isEmpty());
        // Heights follow the rows shown.
        for (int f = 1; f < d.Grid()->RowCount(); ++f)
            QCOMPARE(d.Grid()->Modelo().RowHeights(f), d.AltoFila(d.Grid()->Cells(1, f)));
    }

    // A filter that leaves only a section row offers nothing to accept.
    void SeccionNoSeAcepta()
    {
        ListadoIAE = ListaIAE();
        TFCnae d;
        d.ModoIAE();
        // Only the description of section "2" contains "profesionales", so that section row is all
        // that is left.
        d.abuscar->setText(QStringLiteral("profesionales"));
        d.Buscar();
        QCOMPARE(Codigos(d), QStringList{"2"});
        d.Aceptar();
        QVERIFY(!d.Aceptado);
    }

    // The questionnaire's use: the field's code positions the list, the note
    // is shown, an accepted code replaces the field's text.
    void BuscarActividadEnCampo()
    {
        ListadoCNAE = Lista({{"0111", "Conreu"}, {"4711", "Comerc"}, {"5510", "Hotels"}});
        ListadoIAE = ListaIAE();
        QLineEdit campo;
        campo.setText(QStringLiteral("4711"));
        QString nota;
        QString titulo;
        int filaInicial = -1;
        // The dialog that BuscarActividad opens is handed to this function, whose return value
        // stands for the dialog's result.
        ejecutor_.Fijar([&](QDialog& dlg) {
            auto& d = static_cast<TFCnae&>(dlg);
            titulo = d.windowTitle();
            nota = d.Nota()->toPlainText();
            // The field's 4711 puts the selection on grid row 2 when the window opens.
            filaInicial = d.Grid()->Row();
            // Row 3 is 5510, which should end up in the field.
            d.Grid()->Modelo().SetRow(3);
            d.Aceptar();
            return d.result();
        });
        QVERIFY(BuscarActividad(nullptr, TListaActividad::CNAE, &campo));
        QCOMPARE(titulo, QStringLiteral("CCAE"));
        QCOMPARE(filaInicial, 2);
        QCOMPARE(nota, QStringLiteral("NOTA: ") + TFCnae::NotaCNAE());
        QCOMPARE(campo.text(), QStringLiteral("5510"));

        // IAE, cancelled: the field keeps its text.
        campo.setText(QStringLiteral("2012"));
        ejecutor_.Fijar([&](QDialog& dlg) {
            auto& d = static_cast<TFCnae&>(dlg);
            titulo = d.windowTitle();
            nota = d.Nota()->toPlainText();
            filaInicial = d.Grid()->Row();
            // In the IAE list, 2012 was found at row 6, and cancelling must leave the field
            // untouched.
            d.Cancelar();
            return d.result();
        });
        QVERIFY(!BuscarActividad(nullptr, TListaActividad::IAE, &campo));
        QCOMPARE(titulo, QString::fromUtf8("Epígraf IAE"));
        QCOMPARE(filaInicial, 6);
        QVERIFY(nota.startsWith(QStringLiteral("NOTA: A l'hora de cercar")));
        QVERIFY(nota.contains(QString::fromUtf8("el 1, 2 o 3 en funció de la classificació si no s'ha considerat abans.")));
        QCOMPARE(campo.text(), QStringLiteral("2012"));
    }

    // The search box holds at most 52 characters (code points), cut as a
    // field's maximum cuts: what the reader sees as one character goes in
    // whole when it ends at the limit and is left out whole one past it,
    // never half an emoji. Typed (one key bringing the whole character, as
    // an emoji picker or a compose sequence does; also a character that
    // shows nothing), pasted, committed by an input method, and set from
    // the questionnaire's field when the window opens. What the box shows
    // is what it searches for.
    void LongitudBusqueda_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("previo");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("queda");
        // Each character below comes with its number of code points and with whether it shows
        // nothing.
        const int maximo = TFCnae::LongitudBusqueda;
        const struct {
            const char* nombre;
            QString texto;
            int caracteres;
            bool invisible;
        } grafemas[] = {
            {"emoji", QString::fromUcs4(U"\U0001F600"), 1, false},
            {"e i accent", QString::fromUtf8("e\u0301"), 2, false},
            {"familia", QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"), 5, false},
            {"bandera", QString::fromUcs4(U"\U0001F1EA\U0001F1F8"), 2, false},
            {"U+200D", QString(QChar(0x200D)), 1, true},
            {"U+00AD", QString(QChar(0x00AD)), 1, true},
            {"etiqueta U+E0041", QString::fromUcs4(U"\U000E0041"), 1, true},
            {"U+FE0F", QString(QChar(0xFE0F)), 1, true},
        };
        for (const char* camino : {"tecla", "Ctrl+V", "metode d'entrada", "camp"})
            for (const auto& g : grafemas) {
                // justo leaves room for exactly the character: for the emoji, 51 a's plus it make
                // 52. pasa has one a more, so the character would go past the limit and is left
                // out whole.
                const QString justo(maximo - g.caracteres, QLatin1Char('a'));
                const QString pasa(maximo - g.caracteres + 1, QLatin1Char('a'));
                if (QByteArray(camino) == "camp") {
                    // A character that shows nothing joins the letter
                    // before it: cut with it, a letter goes too.
                    if (g.invisible)
                        continue;
                    // From the field the whole text is given, ending in "zz", and the cut must
                    // keep the character at the limit and drop everything after it.
                    QTest::addRow("%s, %s al limit", camino, g.nombre)
                        << camino << QString() << justo + g.texto + QStringLiteral("zz") << justo + g.texto;
                    QTest::addRow("%s, %s un de mes", camino, g.nombre)
                        << camino << QString() << pasa + g.texto + QStringLiteral("zz") << pasa;
                    continue;
                }
                // The other ways start from previo already in the box and add the character on its
                // own.
                QTest::addRow("%s, %s al limit", camino, g.nombre) << camino << justo << g.texto << justo + g.texto;
                QTest::addRow("%s, %s un de mes", camino, g.nombre) << camino << pasa << g.texto << pasa;
            }
    }
    void LongitudBusqueda()
    {
        QFETCH(QString, camino);
        QFETCH(QString, previo);
        QFETCH(QString, entrada);
        QFETCH(QString, queda);
        ListadoCNAE = Lista({{"0111", "Conreu de cereals"}, {"4711", "Comerc al detall"}});
        QString vista;
        QString buscado;
        // Records both what the box shows and what it holds, so the test can check they are the
        // same.
        const auto enLaCaja = [&](TFCnae& d) {
            QLineEdit* e = d.abuscar;
            if (camino == QLatin1String("camp")) {
                vista = e->displayText();
                buscado = e->text();
                return;
            }
            // The text there already, set as the program sets it, the
            // caret at its end.
            e->setText(previo);
            // Moves the caret to the end without selecting, so the new input is appended.
            e->end(false);
            QCOMPARE(e->text(), previo);
            if (camino == QLatin1String("Ctrl+V")) {
                QGuiApplication::clipboard()->setText(entrada);
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            } else if (camino == QLatin1String("metode d'entrada")) {
                QInputMethodEvent im;
                im.setCommitString(entrada);
                QApplication::sendEvent(e, &im);
            } else {
                // A key with no key code that carries the whole character as its text.
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, entrada, Qt::NoModifier);
            }
            vista = e->displayText();
            buscado = e->text();
        };
        // The window is opened by BuscarActividad from the field and rejected, so the field must
        // keep its full text.
        if (camino == QLatin1String("camp")) {
            QLineEdit campo;
            campo.setText(entrada);
            ejecutor_.Fijar([&](QDialog& dlg) {
                enLaCaja(static_cast<TFCnae&>(dlg));
                return int(QDialog::Rejected);
            });
            QVERIFY(!BuscarActividad(nullptr, TListaActividad::CNAE, &campo));
            QCOMPARE(campo.text(), entrada);
        } else {
            TFCnae d;
            d.ModoCNAE();
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
            // The window must be active and the box focused, or the key, paste and input-method
            // events would not reach it.
            QApplication::setActiveWindow(&d);
            d.abuscar->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(d.abuscar->hasFocus(), 30000);
            enLaCaja(d);
        }
        // A lone surrogate left by a cut through an emoji would make the text invalid UTF-16.
        QVERIFY2(QStringView(buscado).isValidUtf16(), qPrintable(QStringLiteral("half a character at %1").arg(buscado.size())));
        QCOMPARE(buscado, queda);
        QCOMPARE(vista, buscado);
        QVERIFY(LongitudEnCaracteres(buscado) <= TFCnae::LongitudBusqueda);
    }

private:
    // Collects the messages the window would show, for Filtrar to check; init empties it.
    TFakePrompter prompter_;
    // Holds the function the dialogs of BuscarActividad are given to; cleanup clears it.
    TEjecutorFuncion ejecutor_;
};

// Creates the application object that the widget tests need and runs every slot.
QTEST_MAIN(TestListados)
#include "tst_Listados.moc"
