// Text clean-ups, the control letter, file listing and version comparison.

#include "UUtilidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as one test function; for a slot X, the slot X_data runs first
// and fills a table, and X then reads each row through QFETCH, so each row is reported as its own
// case.
class TestTextos : public QObject {
    Q_OBJECT
private slots:
    // The rows show that trimming acts at both ends only: tabs, CR, LF and other control codes go
    // along with the blanks, runs of spaces inside the text stay, and an all-blank or empty text
    // becomes empty.
    void Recortar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("recortado");
        QTest::newRow("blancos") << "  Anna  " << "Anna";
        QTest::newRow("controles") << QString::fromUtf8("\t\r\nAnna\x01\x1f") << "Anna";
        // Only U+0020 and below: a no-break space or an ideographic space stays.
        QTest::newRow("espacio duro") << QString::fromUtf8("\u00a0Anna\u3000") << QString::fromUtf8("\u00a0Anna\u3000");
        QTest::newRow("interior") << " Anna  Maria " << "Anna  Maria";
        QTest::newRow("solo blancos") << " \t " << "";
        QTest::newRow("vacio") << "" << "";
    }

    void Recortar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, recortado);
        // The leading :: is needed because the slot has the same name as the function under test;
        // without it the member slot hides the free function and the call does not compile.
        QCOMPARE(::Recortar(texto), recortado);
    }

    // Each part is trimmed and blank parts are skipped, so only the non-blank parts are joined,
    // with exactly one space between each pair.
    void ComponerNombre_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("hueco") << "  Anna " << "" << "Puig" << "Anna Puig";
        QTest::newRow("tres") << "Anna" << "Puig" << "Soler" << "Anna Puig Soler";
        QTest::newRow("primero vacio") << "" << "Puig" << "Soler" << "Puig Soler";
        QTest::newRow("solo el ultimo") << "" << "" << " Soler" << "Soler";
        // A part of blanks only adds nothing, not even a second space.
        QTest::newRow("parte en blanco") << "Anna" << "   " << "Puig" << "Anna Puig";
        QTest::newRow("ultimo en blanco") << "Anna" << "Puig" << "\t" << "Anna Puig";
        QTest::newRow("nada") << "" << " " << "" << "";
    }

    void ComponerNombre()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, nombre);
        QCOMPARE(::ComponerNombre(a, b, c), nombre);
    }

    // Text before the first tab fills the first output and text between the first and second tab
    // fills the second; the third takes the rest, so a line with no tab lands whole in the third,
    // and tabs after the second stay inside the third.
    void SepararCamposTab_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("partes");
        QTest::newRow("tres") << "08001\tBarcelona\tBarcelon\u00e8s" << QStringList{"08001", "Barcelona", "Barcelon\u00e8s"};
        QTest::newRow("un tab") << "a\tb" << QStringList{"a", "", "b"};
        QTest::newRow("sin tab") << "linea" << QStringList{"", "", "linea"};
        QTest::newRow("cuatro") << "a\tb\tc\td" << QStringList{"a", "b", "c\td"};
        QTest::newRow("vacios") << "\t\t" << QStringList{"", "", ""};
        QTest::newRow("vacia") << "" << QStringList{"", "", ""};
    }

    void SepararCamposTab()
    {
        QFETCH(QString, linea);
        QFETCH(QStringList, partes);
        // The outputs start as "x", "y" and "z", so an output that is left untouched instead of
        // being set, even to empty, shows up as a mismatch.
        QString a = QStringLiteral("x"), b = QStringLiteral("y"), c = QStringLiteral("z");
        ::SepararCamposTab(linea, a, b, c);
        QCOMPARE((QStringList{a, b, c}), partes);
    }

    // In these calls only a one-character search text is replaced, at each of its occurrences; a
    // longer or empty search text leaves the input as it was, and an empty replacement deletes.
    void Reemplazos()
    {
        QCOMPARE(ReemplazarCaracter(QStringLiteral("a,b,c"), QStringLiteral(","), QStringLiteral(";;")),
                 QStringLiteral("a;;b;;c"));
        QCOMPARE(ReemplazarCaracter(QStringLiteral("a,b"), QStringLiteral(","), QString()), QStringLiteral("ab"));
        QCOMPARE(ReemplazarCaracter(QStringLiteral("a,,b"), QStringLiteral(",,"), QStringLiteral("x")),
                 QStringLiteral("a,,b"));
        QCOMPARE(ReemplazarCaracter(QStringLiteral("ab"), QString(), QStringLiteral("x")), QStringLiteral("ab"));

        // Only blanks and the punctuation listed here are dropped; letters keep their case, and a
        // tab does not count as a separator.
        QCOMPARE(QuitarSeparadores(QStringLiteral(" 12.345,678-z/:;\\_")), QStringLiteral("12345678z"));
        QCOMPARE(QuitarSeparadores(QStringLiteral("A\tB")), QStringLiteral("A\tB"));

        QCOMPARE(EscaparXML(QStringLiteral("<a href=\"x\">Puig & Fill's</a>")),
                 QStringLiteral("&lt;a href=&quot;x&quot;&gt;Puig &amp; Fill&apos;s&lt;/a&gt;"));
        // Characters other than the five XML special ones, such as the middle dot, pass through
        // unescaped.
        QCOMPARE(EscaparXML(QString::fromUtf8("Sol\u00b7licitud")), QString::fromUtf8("Sol\u00b7licitud"));
    }

    // Padding goes on the left with '0' up to the given length; a text that is already as long or
    // longer comes back unchanged, and an empty text stays empty instead of becoming all zeros.
    void CompletarConCeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QString>("completo");
        QTest::newRow("corto") << "801" << 5 << "00801";
        QTest::newRow("largo") << "123456" << 5 << "123456";
        QTest::newRow("justo") << "12345" << 5 << "12345";
        QTest::newRow("vacio") << "" << 5 << "";
        QTest::newRow("nif") << "1234567L" << 9 << "01234567L";
    }

    void CompletarConCeros()
    {
        QFETCH(QString, texto);
        QFETCH(int, longitud);
        QFETCH(QString, completo);
        QCOMPARE(::CompletarConCeros(texto, longitud), completo);
    }

    // 0 and 23 give the same letter, so the letter is picked by the number's remainder modulo 23,
    // with 22 the highest remainder.
    void LetraDNI()
    {
        QCOMPARE(::LetraDNI(12345678), QChar(QLatin1Char('Z')));
        QCOMPARE(::LetraDNI(0), QChar(QLatin1Char('T')));
        QCOMPARE(::LetraDNI(22), QChar(QLatin1Char('E')));
        QCOMPARE(::LetraDNI(23), QChar(QLatin1Char('T')));
        QCOMPARE(::LetraDNI(1234567), QChar(QLatin1Char('L')));
    }

    // Parts are compared as integers, so 9.10 beats 9.9; a missing part counts as zero and so does
    // a non-numeric one, only the first four parts count, and an empty text equals 0.0.
    void CompararVersiones_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("resultado");
        QTest::newRow("mayor") << "10.0.1" << "9.5" << 1;
        QTest::newRow("como numeros") << "9.10" << "9.9" << 1;
        QTest::newRow("partes que faltan") << "7.0" << "7" << 0;
        QTest::newRow("cuatro partes") << "7.0" << "7.0.0.0" << 0;
        QTest::newRow("parte no numerica") << "8.1.x" << "8.1.0" << 0;
        QTest::newRow("menor") << "11.0.0.1" << "11.0.0.2" << -1;
        QTest::newRow("quinta parte no cuenta") << "1.2.3.4.9" << "1.2.3.4" << 0;
        QTest::newRow("vacio") << "" << "0.0" << 0;
        QTest::newRow("desde cero") << "0.0" << "2017.011.20058" << -1;
    }

    void CompararVersiones()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, resultado);
        QCOMPARE(::CompararVersiones(a, b), resultado);
        // Swapping the arguments must negate the result, so every row checks both orders, and the
        // equal rows check that each order gives 0.
        QCOMPARE(::CompararVersiones(b, a), -resultado);
    }

    // Found paths are appended after what the list already holds, each as a full path under the
    // directory; "*.*" also matches names without a dot, the dot-file and the link are listed, the
    // matching directory is not, the extension match ignores case, a trailing slash is accepted,
    // and a missing directory adds nothing.
    void ListarFicheros()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* n : {"a.dlv", "sin_extension", ".oculto", "B.DLV", "informe.pdf"}) {
            QFile f(dir.filePath(QString::fromUtf8(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("carpeta.dlv")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.dlv")), dir.filePath(QStringLiteral("enlace"))));

        QStringList lista{QStringLiteral("previa")};
        ::ListarFicheros(dir.path(), QStringLiteral("*.*"), lista);
        QCOMPARE(lista.first(), QStringLiteral("previa"));
        QStringList nombres = lista.mid(1);
        for (const QString& n : nombres)
            QVERIFY2(n.startsWith(dir.path() + QLatin1Char('/')), qPrintable(n));
        ::QuitarRutas(nombres);
        nombres.sort();
        QCOMPARE(nombres, (QStringList{".oculto", "B.DLV", "a.dlv", "enlace", "informe.pdf", "sin_extension"}));

        QStringList dlv;
        ::ListarFicheros(dir.path() + QLatin1Char('/'), QStringLiteral("*.dlv"), dlv);
        ::QuitarRutas(dlv);
        dlv.sort();
        QCOMPARE(dlv, (QStringList{"B.DLV", "a.dlv"}));

        QStringList ninguno;
        ::ListarFicheros(dir.filePath(QStringLiteral("no_existe")), QStringLiteral("*.*"), ninguno);
        QVERIFY(ninguno.isEmpty());
    }

    void QuitarRutas()
    {
        QStringList l{QStringLiteral("/a/b/c.dlv"), QStringLiteral("sin_ruta"), QStringLiteral("carpeta/")};
        ::QuitarRutas(l);
        // Everything up to the last '/' is removed, so a name ending in '/' becomes empty and a
        // name with no '/' is kept as it is.
        QCOMPARE(l, (QStringList{"c.dlv", "sin_ruta", ""}));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file;
// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TestTextos)
#include "tst_Textos.moc"
