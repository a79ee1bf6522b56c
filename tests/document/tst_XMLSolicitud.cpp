// The application data document and its enciphered file.

#include "RelojProcesador.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFicheroDatos.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills a document the way a save does: a few fields and one table.
void Rellenar(const TDocumentoSolicitud& d, const QString& valor, const QString& celda)
{
    // The handles that datos(), campos() and tablas() return write through to d even though d is
    // passed as const. hashCambia depends on this: a second call must change d's hash.
    TXMLDatosType datos = d.Getsolicitud().datos();
    TXMLCamposType campos = datos.campos();
    TXMLTablasType tablas = datos.tablas();
    // Both lists are emptied first, so each call replaces the data instead of appending to it.
    // After any number of calls there are two fields and one table, and a second call differs from
    // the first only in the values passed.
    campos.Clear();
    tablas.Clear();
    TXMLCampoType c = campos.Add();
    c.Setnombre("nif");
    c.Setvalor(valor);
    c = campos.Add();
    c.Setnombre("memo");
    // A fixed CR LF pair in a second field checks that line ends survive the write and the read in
    // every test that saves.
    c.Setvalor("una\r\ndues");
    TXMLTablaType t = tablas.Add();
    t.Setid("as1");
    // Two rows of two cells, and only the first cell of the first row holds celda. guardarYLeer
    // counts these four columna paths.
    for (int k = 0; k < 2; ++k) {
        TXMLFilaType f = t.filas().Add();
        f.Add(k == 0 ? celda : QString());
        f.Add(QString());
    }
}

// Runs the independent reader solicitud.py with the passphrase constant and the file path, and
// parses its output as JSON. Callers use the keys paths, stored, computed and xml.
QJsonObject LeerConOraculo(const QString& ruta)
{
    bool ok = false;
    const QByteArray salida = Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), ruta}, {}, &ok);
    // A failed run returns an empty object, and every caller tests that with isEmpty before
    // looking at any key.
    if (!ok)
        return {};
    // Output that is not a JSON object also gives an empty object, so it reads the same as a
    // failed run.
    return QJsonDocument::fromJson(salida).object();
}

} // namespace

// A Qt Test fixture. Each private slot is one test, and a slot ending in _data supplies the rows
// that QFETCH reads in the slot of the same name.
class TestXMLSolicitud : public QObject {
    Q_OBJECT
private slots:
    void nuevoFichero();
    void guardarYLeer();
    void hashEstable();
    void hashCambia_data();
    void hashCambia();
    void hashCaracteresFueraDeAnsi_data();
    void hashCaracteresFueraDeAnsi();
    void lecturaSoloFicherosNormales_data();
    void lecturaSoloFicherosNormales();
    void valoresConservados_data();
    void valoresConservados();
    void ficheroDanado_data();
    void ficheroDanado();
    void escrituraFallidaConservaFichero();
    void anidamiento_data();
    void anidamiento();

private:
    // Shared by every test and row. A fixed name such as valores.dlv is overwritten from row to
    // row, and ficheroDanado counts on finding a single danado file.
    QTemporaryDir dir_;
};

// A new application holds the header only, in its order, enciphered.
void TestXMLSolicitud::nuevoFichero()
{
    const QString ruta = dir_.filePath("nova.dlv");
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), ruta);
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // If the raw bytes had no XML declaration, the file would not be stored as plain text, so this
    // proves it is enciphered.
    QVERIFY(!f.readAll().contains("<?xml"));
    const QJsonObject o = LeerConOraculo(ruta);
    QVERIFY(!o.isEmpty());
    QStringList caminos;
    for (const QJsonValue& v : o["paths"].toArray())
        caminos << v.toString();
    // Compared as an ordered list: the header elements must appear in exactly this order, and no
    // data section may exist.
    QCOMPARE(caminos, (QStringList{"/solicitud", "/solicitud/cabecera", "/solicitud/cabecera/versionform",
                                   "/solicitud/cabecera/versionproy", "/solicitud/cabecera/version",
                                   "/solicitud/cabecera/hash", "/solicitud/cabecera/estado",
                                   "/solicitud/cabecera/codigoDOLVA"}));
    const TDocumentoSolicitud d = TFicheroSolicitud::Leer(ruta);
    QCOMPARE(d.Getsolicitud().cabecera().versionform(), QString("ZVN19"));
    QCOMPARE(d.Getsolicitud().cabecera().versionproy(), QString("29/10/2019"));
    QCOMPARE(d.Getsolicitud().cabecera().version(), QString("1.0"));
    // Nuevo makes a header-only document, so TieneDatos is false until Rellenar or a load adds
    // data.
    QVERIFY(!d.Getsolicitud().TieneDatos());
}

// A saved document read back by an independent reader: well-formed XML,
// elements in order, and the stored hash equals the one recomputed there.
void TestXMLSolicitud::guardarYLeer()
{
    const QString ruta = dir_.filePath("a.dlv");
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    // The value mixes XML markup characters, letters outside Latin-1 and a character outside the
    // basic plane, so escaping and UTF-8 are both tested.
    Rellenar(d, QString::fromUtf8("Àlex & <Cia> · 12€ Łódź \xF0\x9F\x98\x80"), "cel");
    d.Getsolicitud().cabecera().Setestado("PresentadaM");
    // ActualizarHash stores the hash in the header and returns it. It is called after Setestado,
    // the last edit, so the stored hash matches what is written.
    const QString hash = d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);

    const QJsonObject o = LeerConOraculo(ruta);
    QVERIFY(!o.isEmpty());
    QCOMPARE(o["stored"].toString(), hash);
    // stored is the hash read from the file and computed is the one the independent reader works
    // out again. Both must equal the program's.
    QCOMPARE(o["computed"].toString(), hash);
    QStringList caminos;
    for (const QJsonValue& v : o["paths"].toArray())
        caminos << v.toString();
    // The header fills indices 0 to 7 (solicitud plus the seven header paths in nuevoFichero), so
    // index 8 means datos comes right after the header.
    QCOMPARE(caminos.indexOf("/solicitud/datos"), 8);
    QCOMPARE(caminos.count("/solicitud/datos/campos/campo"), 2);
    // Four columns: Rellenar's two rows times two cells.
    QCOMPARE(caminos.count("/solicitud/datos/tablas/tabla/filas/fila/columna"), 4);
    QVERIFY(caminos.indexOf("/solicitud/datos/campos") < caminos.indexOf("/solicitud/datos/tablas"));

    // xmllint is optional here. Without it, the check that the XML is well formed is skipped and
    // the rest of the test still runs.
    if (ZOVAN_HAY_ORACULOS("xmllint")) {
        bool ok = false;
        Oraculo::Ejecutar("xmllint", {"--noout", "-"}, o["xml"].toString().toUtf8(), &ok);
        QVERIFY(ok);
    }

    const TDocumentoSolicitud leido = TFicheroSolicitud::Leer(ruta);
    QCOMPARE(leido.Getsolicitud().datos().campos().ValorDe("nif"), QString::fromUtf8("Àlex & <Cia> · 12€ Łódź \xF0\x9F\x98\x80"));
    QCOMPARE(leido.Getsolicitud().cabecera().hash(), hash);
    // The reread document must give the same canonical text as the one saved, not just the same
    // nif value.
    QCOMPARE(leido.TextoCanonico(), d.TextoCanonico());
}

// Reading and writing an unchanged document gives the same hash, however it
// was built (self-closed or empty elements, blanks between elements).
void TestXMLSolicitud::hashEstable()
{
    // a has an empty hash and self-closed or empty elements. b has a hash value, indentation and a
    // trailing newline. Equal hashes show that CalcularHash ignores the stored hash and the blanks
    // between elements, and treats <x/> and <x></x> alike.
    const TDocumentoSolicitud a = TDocumentoSolicitud::DesdeXml(
        "<?xml version=\"1.0\"?><solicitud><cabecera><hash/><estado></estado></cabecera></solicitud>");
    const TDocumentoSolicitud b = TDocumentoSolicitud::DesdeXml(
        "<solicitud>\n  <cabecera>\n    <hash>ABC</hash>\n    <estado/>\n  </cabecera>\n</solicitud>\n");
    QCOMPARE(a.CalcularHash(), b.CalcularHash());

    const QString ruta = dir_.filePath("estable.dlv");
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    Rellenar(d, "x", "y");
    const QString h1 = d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);
    const TDocumentoSolicitud r = TFicheroSolicitud::Leer(ruta);
    // Reading the file back must not change what the hash covers.
    QCOMPARE(r.CalcularHash(), h1);
    // The hash is exactly 64 uppercase hexadecimal digits, and lowercase would not match.
    QVERIFY(QRegularExpression("^[0-9A-F]{64}$").match(h1).hasMatch());
}

void TestXMLSolicitud::hashCambia_data()
{
    QTest::addColumn<QString>("que");
    QTest::newRow("campo") << "campo";
    QTest::newRow("celda") << "celda";
    QTest::newRow("estado") << "estado";
    QTest::newRow("codigo") << "codigo";
}

void TestXMLSolicitud::hashCambia()
{
    QFETCH(QString, que);
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    Rellenar(d, "x", "y");
    // Baseline hash. Each row then changes one thing only, and the new hash must differ.
    const QString antes = d.CalcularHash();
    // The campo row adds only a trailing blank to the field, so blanks inside values must count in
    // the hash.
    if (que == "campo")
        Rellenar(d, "x ", "y");
    else if (que == "celda")
        Rellenar(d, "x", "z");
    else if (que == "estado")
        d.Getsolicitud().cabecera().Setestado("Presentada");
    else
        d.Getsolicitud().cabecera().SetcodigoDOLVA("123");
    QVERIFY(d.CalcularHash() != antes);
}

void TestXMLSolicitud::hashCaracteresFueraDeAnsi_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("despues");
    QTest::newRow("lletres") << QString::fromUtf8("Łódź") << QString::fromUtf8("Żółw");
    QTest::newRow("macró") << QString::fromUtf8("ā") << QString::fromUtf8("ē");
    QTest::newRow("fora del pla bàsic") << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x83");
    // If characters were converted to Windows-1252 with "?" as the substitute, ā and "?" would
    // hash the same, and this row would catch that.
    QTest::newRow("interrogant") << QString::fromUtf8("ā") << QString("?");
}

// An edit that changes only characters outside Windows-1252 changes the
// hash, in a field and in a cell, and the independent reader agrees.
void TestXMLSolicitud::hashCaracteresFueraDeAnsi()
{
    QFETCH(QString, antes);
    QFETCH(QString, despues);
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    // The field and the cell start with the same text.
    Rellenar(d, antes, antes);
    const QString h1 = d.CalcularHash();
    // Only the field changes here. Two lines down, the field goes back and only the cell changes,
    // so each location is tested on its own.
    Rellenar(d, despues, antes);
    QVERIFY(d.CalcularHash() != h1);
    Rellenar(d, antes, despues);
    QVERIFY(d.CalcularHash() != h1);

    const QString ruta = dir_.filePath("ansi.dlv");
    // h2 covers the last state, where the cell holds despues, and the independent reader must
    // recompute the same value.
    const QString h2 = d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, ruta);
    const QJsonObject o = LeerConOraculo(ruta);
    QVERIFY(!o.isEmpty());
    QCOMPARE(o["computed"].toString(), h2);
}

void TestXMLSolicitud::lecturaSoloFicherosNormales_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensaje");
    // The message names the file x.dlv. The carpeta row expects this text, and rows with other
    // causes have messages of their own.
    const QString normal = QString::fromUtf8("El fitxer x.dlv no és un fitxer normal i no es pot llegir com a sol·licitud.");
    // Pipes and devices are tried through the manager's import, guarded
    // against a hang (tst_Panel).
    QTest::newRow("carpeta") << "carpeta" << normal;
    QTest::newRow("massa gran") << "gran" << QString::fromUtf8("El fitxer x.dlv és massa gran per ser una sol·licitud (més de 4 MB).");
    QTest::newRow("no hi és") << "cap" << QString::fromUtf8("No s'ha trobat el fitxer x.dlv.");
    // An empty message means the read must succeed.
    QTest::newRow("enllaç a un fitxer") << "enllac" << QString();
}

// Only a regular file (a link of the user's to one included) of a sane size
// is read as a data file; anything else is refused at once, read by no one.
void TestXMLSolicitud::lecturaSoloFicherosNormales()
{
    QFETCH(QString, tipo);
    QFETCH(QString, mensaje);
    // A fresh directory for each row, so x.dlv never exists before the row creates it. The cap row
    // creates nothing at all.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("x.dlv");
    if (tipo == "carpeta") {
        QVERIFY(QDir().mkdir(ruta));
    } else if (tipo == "gran") {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over kTamanoMaximoFicheroDatos. resize extends the file without writing data.
        QVERIFY(f.resize(kTamanoMaximoFicheroDatos + 1));
    } else if (tipo == "enllac") {
        TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), dir.filePath("real.dlv"));
        // x.dlv becomes a link to a valid file written just before.
        QVERIFY(QFile::link(dir.filePath("real.dlv"), ruta));
    }
    try {
        const TDocumentoSolicitud d = TFicheroSolicitud::Leer(ruta);
        // A row that expects refusal fails here if Leer returns. In the link row, a thrown
        // EFicheroDatos fails the comparison with the empty message.
        QVERIFY2(mensaje.isEmpty(), "read");
        QCOMPARE(d.Getsolicitud().cabecera().versionform(), QString("ZVN19"));
    } catch (const EFicheroDatos& e) {
        QCOMPARE(e.Texto(), mensaje);
    }
}

void TestXMLSolicitud::valoresConservados_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("blancos") << "   " << "   ";
    QTest::newRow("salto de linea") << "a\r\nb" << "a\r\nb";
    QTest::newRow("retorno solo") << "a\rb\n" << "a\rb\n";
    // Control characters other than tab, CR and LF are dropped before writing, so "abc" is what
    // reads back.
    QTest::newRow("control pegado") << QString("a\x01" "b\x1F" "c") << "abc";
    QTest::newRow("tabulador") << "a\tb" << "a\tb";
    QTest::newRow("no bmp") << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    // A lone high surrogate cannot be encoded, so it is dropped and only "x" remains.
    QTest::newRow("surrogado suelto") << QString(QChar(0xD800)) + "x" << "x";
}

// A value the user typed or pasted always opens again: blanks survive,
// characters XML cannot hold are dropped before writing.
void TestXMLSolicitud::valoresConservados()
{
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    const QString ruta = dir_.filePath("valores.dlv");
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    // The same value goes into the nif field and into the first table cell, and both are checked
    // after the reread.
    Rellenar(d, valor, valor);
    TFicheroSolicitud::Escribir(d, ruta);
    const TDocumentoSolicitud r = TFicheroSolicitud::Leer(ruta);
    const QString leido = r.Getsolicitud().datos().campos().ValorDe("nif");
    QCOMPARE(leido, esperado);
    // First table, first row, first cell: where Rellenar put celda.
    QCOMPARE(r.Getsolicitud().datos().tablas().Get(0).filas().Get(0).Get(0), esperado);
}

void TestXMLSolicitud::ficheroDanado_data()
{
    // With cifrar false, the bytes go to disk as they are, so deciphering must fail. With cifrar
    // true, deciphering succeeds, and the XML or its root element must be refused.
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<bool>("cifrar");
    QTest::newRow("vacio") << QByteArray() << false;
    QTest::newRow("corto") << QByteArray(23, 'x') << false;
    QTest::newRow("bytes al azar") << QByteArray(500, '\x5A') << false;
    QTest::newRow("xml plano") << QByteArray("<?xml version=\"1.0\"?><solicitud/>") << false;
    QTest::newRow("xml ajeno") << QByteArray("<?xml version=\"1.0\"?><otra><a/></otra>") << true;
    QTest::newRow("xml roto") << QByteArray("<solicitud><cabecera>") << true;
    QTest::newRow("dos raices") << QByteArray("<solicitud/><solicitud/>") << true;
}

// A damaged or foreign file gives a message naming the file and changes
// nothing on disk.
void TestXMLSolicitud::ficheroDanado()
{
    QFETCH(QByteArray, contenido);
    QFETCH(bool, cifrar);
    const QString ruta = dir_.filePath("danado.dlv");
    QByteArray bytes = contenido;
    if (cifrar) {
        TCrypto c;
        bytes = c.CifrarBytes(contenido);
    }
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    try {
        TFicheroSolicitud::Leer(ruta);
        QFAIL("a damaged file was read");
    } catch (const ESolicitudInvalida& e) {
        // The message must name the file, whatever part of the reading failed.
        QVERIFY2(QString::fromUtf8(e.what()).contains("danado.dlv"), e.what());
    }
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A failed read must not rewrite or truncate the file.
    QCOMPARE(f.readAll(), bytes);
    // Only one file with danado in its name may remain, so the read must leave no copy or
    // temporary file beside it.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter("danado").size(), 1);
}

// A write that cannot complete (the disk fills up half-way) leaves the
// previous file whole.
void TestXMLSolicitud::escrituraFallidaConservaFichero()
{
    const QString ruta = dir_.filePath("b.dlv");
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    TFicheroSolicitud::Escribir(d, ruta);
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    // The 5000-character field makes the new content far larger than the 64-byte limit set below,
    // so the write is sure to fail part of the way through.
    Rellenar(d, QString(5000, QLatin1Char('n')), "nou");

    // A file-size limit makes every write past 64 bytes fail, as a full disk
    // would.
    ::signal(SIGXFSZ, SIG_IGN);
    // The original limits are kept so they can be restored once this one write has been tried.
    struct rlimit original {};
    ::getrlimit(RLIMIT_FSIZE, &original);
    struct rlimit limite = original;
    limite.rlim_cur = 64;
    // Since SIGXFSZ is ignored just above, a write past rlim_cur returns an error instead of
    // ending the test process.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    bool fallo = false;
    try {
        TFicheroSolicitud::Escribir(d, ruta);
    } catch (const ESolicitudInvalida&) {
        fallo = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &original);
    // The limit was restored before this first check because a failed QVERIFY returns at once, and
    // every later write in the process would then run under 64 bytes.
    QVERIFY(fallo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    // Any file whose name starts with b.dlv counts, so a leftover partial copy beside the file
    // would fail the test.
    QCOMPARE(QDir(dir_.path()).entryList({"b.dlv*"}, QDir::Files).size(), 1);
}

void TestXMLSolicitud::anidamiento_data()
{
    QTest::addColumn<int>("niveles");
    QTest::addColumn<bool>("aceptado");
    // Rows sit exactly at the reader's limit and one past it, plus one far past it to show that
    // the depth check stops the reading early.
    const int maxima = TDocumentoSolicitud::ProfundidadMaxima;
    QTest::newRow("en el limite") << maxima << true;
    QTest::newRow("uno mas") << maxima + 1 << false;
    QTest::newRow("muy hondo") << 200000 << false;
}

// A data file nested deeper than the reader allows is refused with the
// reason, promptly and without exhausting the stack; one at the limit is read
// and its control hash agrees with an independent reader's.
void TestXMLSolicitud::anidamiento()
{
    QFETCH(int, niveles);
    QFETCH(bool, aceptado);
    // solicitud and datos are the first two levels.
    const int interiores = niveles - 2;
    QByteArray xml = "<?xml version=\"1.0\"?><solicitud><cabecera><hash/></cabecera><datos>";
    xml += QByteArray("<a>").repeated(interiores) + "x" + QByteArray("</a>").repeated(interiores);
    xml += "</datos></solicitud>";
    // The depth is in the file name, so rows never share a file and the refusal message can be
    // checked for this exact name.
    const QString ruta = dir_.filePath(QStringLiteral("hondo%1.dlv").arg(niveles));
    {
        TCrypto c;
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Enciphered, so Leer gets past deciphering and the nesting reaches its XML reader.
        f.write(c.CifrarBytes(xml));
    }
    // The program's own work, in processor time: the independent reader
    // is another process, and a loaded machine's waits do not count.
    TRelojProcesador reloj;
    reloj.start();
    try {
        const TDocumentoSolicitud d = TFicheroSolicitud::Leer(ruta);
        QVERIFY2(aceptado, "a file nested past the limit was read");
        const QJsonObject o = LeerConOraculo(ruta);
        QVERIFY2(!o.isEmpty(), "the independent reader could not read the file");
        // At the limit, the program's hash must equal the one the independent reader recomputes
        // over the deep document.
        QCOMPARE(d.CalcularHash(), o["computed"].toString());
        QVERIFY(!d.ActualizarHash().isEmpty());
        TFicheroSolicitud::Escribir(d, ruta);
        // The deep document is written and read once more, and must keep its canonical text.
        QCOMPARE(TFicheroSolicitud::Leer(ruta).TextoCanonico(), d.TextoCanonico());
    } catch (const ESolicitudInvalida& e) {
        QVERIFY2(!aceptado, e.what());
        const QString motivo = QString::fromUtf8(e.what());
        QVERIFY2(motivo.contains(QStringLiteral("hondo%1.dlv").arg(niveles)), e.what());
        // The reason must be the depth ("massa nivells"), not some other parsing failure.
        QVERIFY2(motivo.contains(QStringLiteral("massa nivells")), e.what());
    }
    // 20000 ms of this process's processor time. A read that walked the whole 200000-level file
    // would show up here.
    QVERIFY2(reloj.elapsed() < 20000,
             qPrintable(QStringLiteral("the nesting check did not stop the reading early: %1 ms").arg(reloj.elapsed())));
}

QTEST_MAIN(TestXMLSolicitud)
#include "tst_XMLSolicitud.moc"
