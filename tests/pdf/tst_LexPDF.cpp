// The lexer: tokens in ring mode (with reference folding) and in direct
// mode, stream data, the error messages with their offsets, LeerStartXref,
// and saving and restoring a position.
#include "UALexPDF.h"
#include "UCanal.h"
#include "UUtilPDF.h"

#include <QtTest>

#include <string>

namespace {

// Copies the bytes with their explicit size, so an embedded NUL, as in the "blancos" row, stays in
// the input rather than cutting the string short.
std::string B(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

std::unique_ptr<TALexPDF> Lexer(const QByteArray& entrada)
{
    // Every test lexer reads from memory, except the one in canalArchivo, which reads a real file.
    return std::make_unique<TALexPDF>(std::make_unique<TCanalMemoria>(B(entrada)));
}

// Renders a token as short text so that a whole token list can be compared as one string. A
// reference shows its number, then its generation: "12 0 R" gives "ref:12/0". Any token type not
// listed gives "?", so it shows up as a mismatch rather than being skipped.
std::string Describir(const TToken& t)
{
    switch (t.Tipo) {
    case tkComentario: return "com:" + t.Texto;
    case tkTrue: return "true";
    case tkFalse: return "false";
    case tkNumero: return "n:" + FormatearNumeroPDF(t.Valor);
    case tkCadena: return "s:" + t.Texto;
    case tkNombre: return "/" + t.Texto;
    case tkAbreVector: return "[";
    case tkCierraVector: return "]";
    case tkAbreDic: return "<<";
    case tkCierraDic: return ">>";
    case tkStream: return "stream:" + std::string(t.Datos.Vista());
    case tkEndstream: return "endstream";
    case tkNull: return "null";
    case tkObj: return "obj";
    case tkEndobj: return "endobj";
    case tkR: return "R";
    case tkXref: return "xref";
    case tkTrailer: return "trailer";
    case tkStartxref: return "startxref";
    case tkReferencia: return "ref:" + FormatearNumeroPDF(t.Numero) + "/" + FormatearNumeroPDF(t.Valor);
    case tkTipoRef: return "t:" + t.Texto;
    default: return "?";
    }
}

// Every token of the input, in ring mode (until none is left) or in direct
// mode (until the end of the input).
QString Tokens(const QByteArray& entrada, bool directo, int longitud = TALexPDF::SinLongitud, bool comentarios = false)
{
    // LongitudStream is the byte count the lexer is told to read after a stream keyword.
    // SinLongitud means no count is given.
    auto lex = Lexer(entrada);
    lex->LongitudStream = longitud;
    lex->Comentarios = comentarios;
    // Saving the state at offset 0 is what switches the reads to direct mode from the start.
    // Without it, the lexer works in ring mode.
    if (directo)
        lex->GuardarEstado(0);
    std::string r;
    // The cap of 1000 tokens keeps a lexer that never reports the end from hanging the test.
    for (int i = 0; i < 1000; ++i) {
        TToken* t;
        if (directo) {
            // In direct mode the end of the input arrives as TEEof, and only TEEof is caught here.
            // Any other exception passes up to Fallo.
            try {
                t = lex->SiguienteToken();
            } catch (const TEEof&) {
                break;
            }
        } else {
            // In ring mode the end arrives as a null token.
            t = lex->SiguienteToken();
            if (!t)
                break;
        }
        if (!r.empty())
            r += ' ';
        r += Describir(*t);
    }
    return QString::fromStdString(r);
}

// Returns the message of the first exception the lexer throws, or an empty string if every token
// was read. A TEEof in direct mode never reaches here, because Tokens treats it as the end.
QString Fallo(const QByteArray& entrada, bool directo, int longitud = TALexPDF::SinLongitud)
{
    try {
        Tokens(entrada, directo, longitud);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

// Each data-driven test runs its rows in both modes and compares the two results.
class TestLexPDF : public QObject {
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void comentarios();
    void errores_data();
    void errores();
    void finDeEntrada();
    void startXref_data();
    void startXref();
    void guardarYRestaurar();
    void canalArchivo();
};

void TestLexPDF::tokens_data()
{
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("anillo");
    QTest::addColumn<QString>("directo");
    // Rows without a stream use "sin". Stream rows give the exact data length, because the lexer
    // needs it.
    const int sin = TALexPDF::SinLongitud;
    // Ring mode folds "number number R" into one reference token. Direct mode returns the three
    // raw tokens.
    QTest::newRow("referencia") << QByteArray("12 0 R") << sin << "ref:12/0" << "n:12 n:0 R";
    QTest::newRow("objeto") << QByteArray("12 0 obj") << sin << "n:12 n:0 obj" << "n:12 n:0 obj";
    // Only the last two numbers before R fold, so 5 stays a plain number.
    QTest::newRow("tres numeros y R") << QByteArray("5 6 7 R") << sin << "n:5 ref:6/7" << "n:5 n:6 n:7 R";
    QTest::newRow("referencias seguidas") << QByteArray("[1 0 R 2 0 R]") << sin << "[ ref:1/0 ref:2/0 ]"
                                          << "[ n:1 n:0 R n:2 n:0 R ]";
    // A comment between the parts of a reference does not stop the folding.
    QTest::newRow("comentario entre") << QByteArray("1 % c\n0 R") << sin << "ref:1/0" << "n:1 n:0 R";
    QTest::newRow("comentario y corchete") << QByteArray("% comentario\n[") << sin << "[" << "[";
    QTest::newRow("numeros al final") << QByteArray("1 2") << sin << "n:1 n:2" << "n:1 n:2";
    // A lone "-" reads as 0, "007" as 7, "+.5" as 0.5 and "1." as 1.
    QTest::newRow("numeros") << QByteArray("-12.25 +.5 .5 1. - 007 -.25") << sin
                             << "n:-12.25 n:0.5 n:0.5 n:1 n:0 n:7 n:-0.25" << "n:-12.25 n:0.5 n:0.5 n:1 n:0 n:7 n:-0.25";
    // A second dot starts a new number: "1.2.3" gives 1.2, then .3.
    QTest::newRow("dos puntos") << QByteArray("1.2.3") << sin << "n:1.2 n:0.3" << "n:1.2 n:0.3";
    // Literal strings keep their outer parentheses and their escapes as written. Balanced inner
    // parentheses and an escaped parenthesis do not end the string.
    QTest::newRow("literal") << QByteArray("(a(b)c)(x\\)y)") << sin << "s:(a(b)c) s:(x\\)y)" << "s:(a(b)c) s:(x\\)y)";
    QTest::newRow("literal con barra doble") << QByteArray("(ab\\\\)/X") << sin << "s:(ab\\\\) /X" << "s:(ab\\\\) /X";
    QTest::newRow("parentesis escapado") << QByteArray("(a\\(b)") << sin << "s:(a\\(b)" << "s:(a\\(b)";
    // Hex strings come back raw, with their angle brackets, and "<>" is an empty hex string. A
    // doubled "<<" or ">>" is a dictionary delimiter.
    QTest::newRow("hexadecimal") << QByteArray("<48 6F><><<>>") << sin << "s:<48 6F> s:<> << >>" << "s:<48 6F> s:<> << >>";
    // A lone "/" is an empty name, and "#20" is left undecoded.
    QTest::newRow("nombres") << QByteArray("/Name/Other[/]/A#20B") << sin << "/Name /Other [ / ] /A#20B"
                             << "/Name /Other [ / ] /A#20B";
    // "n" and "f" become tkTipoRef tokens, not unknown words.
    QTest::newRow("palabras") << QByteArray("true false null obj endobj xref trailer startxref n f endstream R") << sin
                              << "true false null obj endobj xref trailer startxref t:n t:f endstream R"
                              << "true false null obj endobj xref trailer startxref t:n t:f endstream R";
    // "%%EOF" closes its comment even with no line break after it, so "true" is read as the next
    // token.
    QTest::newRow("fin de comentario EOF") << QByteArray("%%EOFtrue") << sin << "true" << "true";
    // The data starts after the line end that follows "stream" and is exactly as long as
    // LongitudStream. With 3, "ABC" is read, and a line end before "endstream" is skipped.
    QTest::newRow("stream CR LF") << QByteArray("stream\r\nABCendstream") << 3 << "stream:ABC endstream"
                                  << "stream:ABC endstream";
    QTest::newRow("stream LF") << QByteArray("stream\nABC\nendstream") << 3 << "stream:ABC endstream"
                               << "stream:ABC endstream";
    QTest::newRow("stream vacio") << QByteArray("stream\nendstream") << 0 << "stream: endstream" << "stream: endstream";
    // Bytes inside stream data are not lexed, so ")>%" is not a syntax error.
    QTest::newRow("stream binario") << QByteArray("stream\n)>%\nendstream") << 3 << "stream:)>% endstream"
                                    << "stream:)>% endstream";
    // The size 7 is needed to keep the NUL, which counts as a blank like the form feed.
    QTest::newRow("blancos") << QByteArray(" \t\r\n\f\0[", 7) << sin << "[" << "[";
}

void TestLexPDF::tokens()
{
    QFETCH(QByteArray, entrada);
    QFETCH(int, longitud);
    QFETCH(QString, anillo);
    QFETCH(QString, directo);
    QCOMPARE(Tokens(entrada, false, longitud), anillo);
    QCOMPARE(Tokens(entrada, true, longitud), directo);
}

void TestLexPDF::comentarios()
{
    // With Comentarios on, each comment becomes a token, and its CR LF or LF is not part of the
    // text.
    QCOMPARE(Tokens("%PDF-1.4\r\n%bin\n1", false, TALexPDF::SinLongitud, true),
             QString("com:%PDF-1.4 com:%bin n:1"));
    QCOMPARE(Tokens("%%EOF", false, TALexPDF::SinLongitud, true), QString("com:%%EOF"));
}

void TestLexPDF::errores_data()
{
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("mensaje");
    const int sin = TALexPDF::SinLongitud;
    // In every row the offset is one past the character that stopped the scan. ")" at index 0
    // gives 1, and in "abc d" the space at index 3 gives 4.
    QTest::newRow("parentesis") << QByteArray(")") << sin << "Error en desplazamiento: 1. Caracter no válido.";
    QTest::newRow("llave") << QByteArray("[ {") << sin << "Error en desplazamiento: 3. Caracter no válido.";
    QTest::newRow("palabra") << QByteArray("abc d") << sin << "Error en desplazamiento: 4. Palabra no reconocida: abc";
    // Exponent notation is not a number form: 5 is read, then "E" fails as a word.
    QTest::newRow("exponente") << QByteArray("5E-5 ") << sin << "Error en desplazamiento: 3. Palabra no reconocida: E";
    QTest::newRow("fin de diccionario") << QByteArray("> >") << sin
                                        << "Error en desplazamiento: 2. Fin de diccionario erróneo.";
    // Only LF or CR LF may follow "stream". A lone CR, or a space before the LF, is rejected.
    QTest::newRow("stream CR solo") << QByteArray("stream\rX") << 0 << "Error en desplazamiento: 8. Error en comienzo de stream.";
    QTest::newRow("stream blanco") << QByteArray("stream \n") << 0 << "Error en desplazamiento: 7. Error en comienzo de stream.";
    QTest::newRow("stream sin longitud") << QByteArray("stream\nabc") << sin
                                         << "Error en desplazamiento: 7. Falta la longitud del stream.";
    // With a length of 5, only 3 bytes are left, so the read fails at the start of the data.
    QTest::newRow("stream corto") << QByteArray("stream\nabc") << 5
                                  << "Error en desplazamiento: 7. No se han podido leer 5 bytes del Stream.";
    // 400 nines followed by a space are refused. The space at index 400 gives offset 401.
    QTest::newRow("numero infinito") << QByteArray(std::string(400, '9').c_str()) + " " << sin
                                     << "Error en desplazamiento: 401. Numero no valido.";
}

void TestLexPDF::errores()
{
    QFETCH(QByteArray, entrada);
    QFETCH(int, longitud);
    QFETCH(QString, mensaje);
    QCOMPARE(Fallo(entrada, false, longitud), mensaje);
    QCOMPARE(Fallo(entrada, true, longitud), mensaje);
}

void TestLexPDF::finDeEntrada()
{
    // In ring mode the end of the input ends the tokens; in direct mode it
    // is TEEof with its message.
    QCOMPARE(Tokens("[ (abc", false), QString("["));
    // In direct mode an unfinished literal string gives its own end-of-input message, while an
    // unfinished hex string gives the general one.
    auto lex = Lexer("(abc");
    lex->GuardarEstado(0);
    try {
        lex->SiguienteToken();
        QFAIL("debia fallar");
    } catch (const TEEof& e) {
        QCOMPARE(std::string(e.what()), std::string("Fin de fichero alcanzado leyendo cadena PDF."));
    }
    auto lex2 = Lexer("<41");
    lex2->GuardarEstado(0);
    try {
        lex2->SiguienteToken();
        QFAIL("debia fallar");
    } catch (const TEEof& e) {
        QCOMPARE(std::string(e.what()), std::string("Fin de fichero alcanzado."));
    }
    // In ring mode, empty input yields no token at all.
    QVERIFY(Lexer("")->SiguienteToken() == nullptr);
}

void TestLexPDF::startXref_data()
{
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<qint64>("desplazamiento");
    QTest::addColumn<QString>("mensaje");
    // LeerStartXref returns the number after "startxref" with LF, with CR LF, or with no line end
    // after "%%EOF". It also works with "%%EOF" right after the digits and with other numbers
    // earlier in the file.
    QTest::newRow("LF") << QByteArray("x\nstartxref\n1234\n%%EOF\n") << qint64(1234) << QString();
    QTest::newRow("sin fin de linea") << QByteArray("x\nstartxref\n1234\n%%EOF") << qint64(1234) << QString();
    QTest::newRow("CR LF") << QByteArray("x\r\nstartxref\r\n99\r\n%%EOF\r\n") << qint64(99) << QString();
    QTest::newRow("pegado") << QByteArray("x startxref 7%%EOF") << qint64(7) << QString();
    QTest::newRow("numeros anteriores") << QByteArray("1 0 obj startxref 555 %%EOF") << qint64(555) << QString();
    // A missing number, a missing keyword or an empty input all end as "Fin de fichero
    // alcanzado.".
    QTest::newRow("sin cifras") << QByteArray("%PDF startxref %%EOF") << qint64(-1) << "Fin de fichero alcanzado.";
    QTest::newRow("solo cifras") << QByteArray("123") << qint64(-1) << "Fin de fichero alcanzado.";
    QTest::newRow("vacio") << QByteArray("") << qint64(-1) << "Fin de fichero alcanzado.";
    // "x\nstartxref\n" is 12 bytes, so the digits fill indices 12 to 22 and the LF at 23 gives
    // offset 24.
    QTest::newRow("fuera de rango") << QByteArray("x\nstartxref\n99999999999\n") << qint64(-1)
                                    << "Error en desplazamiento: 24. Numero fuera de rango: 99999999999";
}

void TestLexPDF::startXref()
{
    QFETCH(QByteArray, entrada);
    QFETCH(qint64, desplazamiento);
    QFETCH(QString, mensaje);
    try {
        const std::int64_t d = Lexer(entrada)->LeerStartXref();
        // If a row that expects an error returns a value instead, this check fails that row.
        QVERIFY2(mensaje.isEmpty(), "debia fallar");
        QCOMPARE(qint64(d), desplazamiento);
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensaje);
    }
}

void TestLexPDF::guardarYRestaurar()
{
    // After some direct reads elsewhere, the next ring token is the one that
    // would have come without them, and the ring keeps its pending tokens.
    const QByteArray entrada("<< /A 1 2 /B 7 0 R >> 40 41 obj");
    // Trace: ring mode looks ahead to fold references, so after "n:1" the tokens 2 and /B wait in
    // the ring.
    auto lex = Lexer(entrada);
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("<<"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("/A"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:1"));  // 2 and /B pending
    // Each GuardarEstado starts direct reading at the given offset and nests over the previous
    // saved state. Each RestaurarEstado returns to the state before the matching save.
    lex->GuardarEstado(entrada.indexOf("40"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:40"));
    lex->GuardarEstado(entrada.indexOf("7"));  // nested
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:7"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:0"));
    // The inner restore resumes the outer direct read just after 40.
    lex->RestaurarEstado();
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:41"));
    // The outer restore returns to the ring with its pending 2 and /B, then folds "7 0 R".
    lex->RestaurarEstado();
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("n:2"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("/B"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("ref:7/0"));
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string(">>"));
    // Posicionar(0) drops the pending ring tokens and lexes again from the start.
    lex->Posicionar(0);
    QCOMPARE(Describir(*lex->SiguienteToken()), std::string("<<"));
}

void TestLexPDF::canalArchivo()
{
    // The temporary folder and the file in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("a.pdf");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[1 0 R]");
    f.close();
    // A file channel gives the same tokens and reference folding as the memory channel.
    TALexPDF lex(std::make_unique<TCanalArchivo>(ruta.toStdString()));
    QCOMPARE(Describir(*lex.SiguienteToken()), std::string("["));
    QCOMPARE(Describir(*lex.SiguienteToken()), std::string("ref:1/0"));
    try {
        TCanalArchivo c(dir.filePath("no-existe.pdf").toStdString());
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QVERIFY(QString::fromUtf8(e.what()).startsWith("No se puede abrir el fichero \""));
    }
    // A folder or a device is refused rather than read for ever.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TCanalArchivo(dir.path().toStdString()));
    // The constructor throws runtime_error for a folder or a device such as /dev/zero.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TCanalArchivo("/dev/zero"));
}

// QTEST_APPLESS_MAIN runs the tests without creating a Qt application object.
QTEST_APPLESS_MAIN(TestLexPDF)
#include "tst_LexPDF.moc"
