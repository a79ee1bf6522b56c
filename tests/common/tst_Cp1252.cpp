// Windows-1252 codec against python's cp1252 codec.
#include "UCp1252.h"
#include "common/Oraculo.h"

#include <QtTest>

class tst_Cp1252 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ZOVAN_REQUIERE_ORACULOS("python3");
    }

    // Reads the script's decode output as one line per byte value, in byte order: "-" where the
    // code page leaves the byte undefined, otherwise the code point in hexadecimal. The output is
    // trimmed so a final newline does not add a 257th, empty line.
    void DecodificaLos256Bytes()
    {
        bool ok = false;
        const QList<QByteArray> lineas = Oraculo::Python(QStringLiteral("cp1252.py"), {QStringLiteral("decode")}, {}, &ok)
                                             .trimmed().split('\n');
        QVERIFY(ok);
        QCOMPARE(lineas.size(), 256);
        QByteArray todos;
        // Byte values 0 to 255 in ascending order, so character i of the decoded text answers for
        // byte i.
        for (int b = 0; b < 256; ++b)
            todos.append(static_cast<char>(b));
        const QString texto = DeCp1252(todos);
        // Each byte becomes one UTF-16 unit, so no decoded character lies beyond the basic plane.
        QCOMPARE(texto.size(), 256);
        int indefinidos = 0;
        for (int b = 0; b < 256; ++b) {
            const QByteArray& l = lineas.at(b);
            const char16_t obtenido = texto.at(b).unicode();
            if (l == "-") {
                // Undefined in the code page: the control character of the same value.
                ++indefinidos;
                QCOMPARE(obtenido, char16_t(b));
            } else {
                QCOMPARE(obtenido, char16_t(l.toUInt(nullptr, 16)));
            }
        }
        // The count ties the check to the script's table as a whole: a table with a different
        // number of "-" lines fails here even if every byte matched.
        QCOMPARE(indefinidos, 5);
        // Every byte string survives the round trip.
        QCOMPARE(ACp1252(texto), todos);
    }

    void CodificaTodoElPlanoBasico()
    {
        bool ok = false;
        const QByteArray esperado = Oraculo::Python(QStringLiteral("cp1252.py"), {QStringLiteral("encode")}, {}, &ok);
        QVERIFY(ok);
        QString texto;
        // The basic plane without the surrogate range, one unit per code point, so position i
        // names the same character in the text, the expected bytes and the result.
        for (char32_t c = 0; c < 0x10000; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                texto.append(QChar(char16_t(c)));
        QCOMPARE(esperado.size(), texto.size());
        const QByteArray obtenido = ACp1252(texto);
        QCOMPARE(obtenido.size(), esperado.size());
        // A mismatch is reported by its code point in four hexadecimal digits; for example, c =
        // 0x41 prints "U+0041".
        for (qsizetype i = 0; i < obtenido.size(); ++i) {
            const char16_t c = texto.at(i).unicode();
            if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
                QCOMPARE(obtenido.at(i), char(c)); // python refuses these; they keep their byte
            else if (obtenido.at(i) != esperado.at(i))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0'))));
        }
    }

    void Sustituciones_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("middle dot") << QString::fromUtf8("Sol\u00B7licituds") << QByteArray("Sol\xB7licituds");
        QTest::newRow("euro and quotes") << QString::fromUtf8("\u20AC \u201Cx\u201D") << QByteArray("\x80 \x93x\x94");
        QTest::newRow("outside the table") << QString::fromUtf8("a\u0101b\u4E2D") << QByteArray("a?b?");
        // A character beyond U+FFFF is stored as two UTF-16 units but becomes a single "?", not
        // two.
        QTest::newRow("beyond U+FFFF is one character") << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << QByteArray("a?b");
        QTest::newRow("empty") << QString() << QByteArray();
        // NUL is encoded as byte zero rather than ending the string, so the result has size 1.
        QTest::newRow("nul kept") << QString(QChar(0)) << QByteArray(1, '\0');
    }

    void Sustituciones()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ACp1252(texto), bytes);
    }
};

QTEST_GUILESS_MAIN(tst_Cp1252)
#include "tst_Cp1252.moc"
