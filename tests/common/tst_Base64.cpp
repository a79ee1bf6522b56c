// Base64 in both alphabets, the stream helpers and the zlib helpers.
#include "UBase64.h"
#include "common/Oraculo.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

namespace {
// Runs the action and returns the what() text of any std::exception it throws, or an empty string
// when it throws none, so a row can compare the exact message. Other exception types are not
// caught.
QString ErrorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Deterministic bytes that change from one position to the next, so each length n gives the same
// data on every run.
QByteArray Mezcla(int n)
{
    QByteArray d;
    for (int i = 0; i < n; ++i)
        d.append(char((i * 73 + 41) ^ (i >> 3)));
    return d;
}
} // namespace

class tst_Base64 : public QObject {
    Q_OBJECT
private slots:
    void Vectores_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("estandar");
        QTest::addColumn<QString>("variante");
        // RFC 4648 section 10.
        QTest::newRow("empty") << QByteArray() << "" << "";
        // The variant alphabet pads with '.', so "f" gives "Zg.." where the standard gives "Zg==".
        QTest::newRow("f") << QByteArray("f") << "Zg==" << "Zg..";
        QTest::newRow("fo") << QByteArray("fo") << "Zm8=" << "Zm8.";
        QTest::newRow("foo") << QByteArray("foo") << "Zm9v" << "Zm9v";
        QTest::newRow("foob") << QByteArray("foob") << "Zm9vYg==" << "Zm9vYg..";
        QTest::newRow("fooba") << QByteArray("fooba") << "Zm9vYmE=" << "Zm9vYmE.";
        QTest::newRow("foobar") << QByteArray("foobar") << "Zm9vYmFy" << "Zm9vYmFy";
        QTest::newRow("abc") << QByteArray("abc") << "YWJj" << "YWJj";
        // 0xFF starts with six set bits, symbol 63: '/' in the standard alphabet, '*' in the
        // variant.
        QTest::newRow("byte 255") << QByteArray("\xFF") << "/w==" << "*w..";
        // Symbols 62 and 63 together: "+/" in the standard alphabet and "-*" in the variant.
        QTest::newRow("last two symbols") << QByteArray("\xFB\xFF") << "+/8=" << "-*8.";
    }

    void Vectores()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, estandar);
        QFETCH(QString, variante);
        QCOMPARE(CodificarBase64(bytes), estandar);
        QCOMPARE(CadenaAB64(bytes), estandar);
        QCOMPARE(CodificarBase64Variante(bytes), variante);
        // Decoding is checked for the standard text only; the decoder skips the variant's symbols,
        // as the "variant symbols skipped" row shows.
        QCOMPARE(DecodificarBase64(estandar), bytes);
    }

    void ContraQt()
    {
        // Qt's own codec as an independent check over every tail length.
        for (int n = 0; n < 200; ++n) {
            // Lengths 0 to 199 cover every remainder modulo 3, so no padding, one '=' and two are
            // all compared.
            const QByteArray d = Mezcla(n);
            const QByteArray qt = d.toBase64();
            QCOMPARE(CodificarBase64(d), QString::fromLatin1(qt));
            QByteArray var = qt;
            // The variant text is Qt's output with its three symbols '+', '/' and '=' swapped for
            // '-', '*' and '.'.
            var.replace('+', '-').replace('/', '*').replace('=', '.');
            QCOMPARE(CodificarBase64Variante(d), QString::fromLatin1(var));
            QCOMPARE(DecodificarBase64(QString::fromLatin1(qt)), d);
        }
    }

    void Decodificacion_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        // CR and LF are skipped while decoding.
        QTest::newRow("line break inside") << "Zm9v\r\nYmFy" << QByteArray("foobar");
        // Spaces and '=' are ignored wherever they are.
        QTest::newRow("blanks and padding skipped") << " Zm9 vYg = = " << QByteArray("foob");
        // The fifth symbol holds 6 bits, less than a byte, so it is dropped and "foo" remains.
        QTest::newRow("one pending symbol dropped") << "Zm9vY" << QByteArray("foo");
        // Padding does not end decoding. Z, g, Z, g are 25, 32, 25, 32: 011001 100000 011001
        // 100000 gives the bytes 0x66 ('f'), 0x06 and 0x60.
        QTest::newRow("padding in the middle") << "Zg==Zg==" << QByteArray("f\x06\x60");
        QTest::newRow("variant symbols skipped") << "-*8." << QByteArray();
        // Characters outside the alphabet, including those outside ASCII, are skipped, leaving
        // nothing.
        QTest::newRow("only foreign characters") << QString::fromUtf8("\u00B7!?") << QByteArray();
    }

    void Decodificacion()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DecodificarBase64(texto), bytes);
    }

    void Streams()
    {
        // 8 bytes with a NUL inside, so the length is given explicitly.
        QByteArray datos("\x00\x01hello\xFF", 8);
        QBuffer b(&datos);
        QVERIFY(b.open(QIODevice::ReadOnly));
        // StreamATexto reads the whole stream whatever the position, and leaves it at 0.
        b.seek(5);
        QCOMPARE(StreamATexto(b), datos);
        QCOMPARE(b.pos(), 0);
        b.seek(3);
        // From position 3, StreamAB64 still encodes all 8 bytes.
        QCOMPARE(StreamAB64(b), QString::fromLatin1(datos.toBase64()));
        b.seek(3);
        QCOMPARE(StreamAB64Variante(b), CodificarBase64Variante(datos));

        // An empty stream encodes to an empty string.
        QBuffer vacio;
        QVERIFY(vacio.open(QIODevice::ReadWrite));
        QCOMPARE(StreamAB64(vacio), QString());
        QCOMPARE(StreamAB64Variante(vacio), QString());

        QBuffer destino;
        QVERIFY(destino.open(QIODevice::ReadWrite));
        // A longer previous content checks that TextoAStream replaces the data instead of writing
        // over its start.
        destino.write("previous content that is longer");
        TextoAStream(destino, "new");
        QCOMPARE(destino.data(), QByteArray("new"));
        QCOMPARE(destino.pos(), 0);
        // B64AStream also replaces the content and rewinds to 0, so readAll returns the decoded
        // bytes.
        B64AStream(QStringLiteral("Zm9vYmFy"), destino);
        QCOMPARE(destino.data(), QByteArray("foobar"));
        QCOMPARE(destino.pos(), 0);
        QCOMPARE(destino.readAll(), QByteArray("foobar"));
    }

    void Compresion()
    {
        // The checks that follow run through the script zlib_b64.py under python3.
        ZOVAN_REQUIERE_ORACULOS("python3");
        // A repetitive text that compresses well, with a non-ASCII byte, followed by 3000 mixed
        // bytes.
        const QByteArray texto = QByteArray("Sol\xB7licitud ZOVAN 2019 ").repeated(500) + Mezcla(3000);
        // zlib format at the default level.
        const QByteArray c = ComprimirCadena(texto);
        // 0x78 0x9C is the zlib header of a deflate stream at the default level.
        QCOMPARE(c.left(2), QByteArray("\x78\x9C"));
        bool ok = false;
        // Both directions: the script inflates what this code compressed, and DescomprimirB64
        // inflates what the script compressed.
        QCOMPARE(Oraculo::Python(QStringLiteral("zlib_b64.py"), {QStringLiteral("inflar")},
                                 ComprimirCadenaB64(texto).toLatin1(), &ok), texto);
        QVERIFY(ok);
        const QByteArray dePython = Oraculo::Python(QStringLiteral("zlib_b64.py"), {QStringLiteral("comprimir")}, texto, &ok);
        QVERIFY(ok);
        const std::unique_ptr<QBuffer> inflado = DescomprimirB64(QString::fromLatin1(dePython));
        QCOMPARE(inflado->data(), texto);
        // The returned buffer is left at its end, not at 0.
        QCOMPARE(inflado->pos(), inflado->size());

        // From the stream's current position; and from a file.
        QByteArray conPrefijo = QByteArray("skip") + texto;
        QBuffer b(&conPrefijo);
        QVERIFY(b.open(QIODevice::ReadOnly));
        // Unlike StreamAB64, ComprimirStreamB64 starts at the current position, so the 4-byte
        // prefix is left out.
        b.seek(4);
        QCOMPARE(DescomprimirB64(ComprimirStreamB64(b))->data(), texto);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("x.xml")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        QCOMPARE(DescomprimirB64(ComprimirFicheroB64(f.fileName()))->data(), texto);
        // A missing file throws a Catalan message naming the path with native separators.
        QCOMPARE(ErrorDe([&] { ComprimirFicheroB64(dir.filePath(QStringLiteral("missing"))); }),
                 QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: el fitxer no existeix.")
                     .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing")))));
        // Empty input survives the round trip as empty data.
        QCOMPARE(DescomprimirB64(ComprimirCadenaB64(QByteArray()))->data(), QByteArray());
    }

    void ErrorAlDescomprimir_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("not zlib") << CadenaAB64("this is not zlib data");
        // The first 200 bytes of a longer compressed stream, so it ends early.
        QTest::newRow("cut short") << CodificarBase64(ComprimirCadena(Mezcla(5000)).left(200));
        QTest::newRow("bad checksum") << [] {
            QByteArray c = ComprimirCadena("some text to compress");
            // Flipping the low bit of the last byte changes the Adler-32 checksum that ends a zlib
            // stream.
            c[c.size() - 1] = char(c.at(c.size() - 1) ^ 1);
            return CodificarBase64(c);
        }();
        // An empty string is an error, even though compressing empty data succeeds.
        QTest::newRow("empty") << QString();
    }

    void ErrorAlDescomprimir()
    {
        QFETCH(QString, texto);
        const QString error = ErrorDe([&] { DescomprimirB64(texto); });
        const QString prefijo = QStringLiteral("Error al descomprimir cadena ZLIB:");
        QVERIFY2(error.startsWith(prefijo), qPrintable(error));
        // The detail follows the colon directly, with no space between them.
        QVERIFY2(error.size() > prefijo.size() && error.at(prefijo.size()) != QLatin1Char(' '), qPrintable(error));
    }
};

// Only a QCoreApplication is created; these functions need no GUI.
QTEST_GUILESS_MAIN(tst_Base64)
#include "tst_Base64.moc"
