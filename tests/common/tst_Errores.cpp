// Error codes to texts through the message library of the program folder:
// present, absent, replaced while running, damaged, and the languages.

#include "UConstantes.h"
#include "UCp1252.h"
#include "UErrores.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace {

// Every code whose Catalan text must be present, distinct from the others and from the text given
// for an unlisted code.
const char* const codigos[] = {"1001", "1002", "2003", "2004", "2005", "2006", "2007", "2008", "2009", "2010",
                               "2011", "2013", "2016", "2017", "2018", "2019", "2020", "2022", "2024"};

// The message library built into the folder named by ZOVAN_APP_DIR; initTestCase fails the whole
// run if it is not there.
QString LibreriaConstruida()
{
    return UnirRuta(qEnvironmentVariable("ZOVAN_APP_DIR"), FicheroErroresCatalan());
}

QString Ausente() { return QStringLiteral("No es troba la llibreria Errores_ca.dll"); }

} // namespace

class TestErrores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(LibreriaConstruida()), qPrintable(LibreriaConstruida())); }
    // Clears the program folder after each test, so each test sets the folder it needs.
    void cleanup() { FijarCarpetaPrograma(QString()); }

    void TextoDeCadaCodigo()
    {
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        // The text for 9999, a code not in the list, is the general text every listed code must
        // differ from.
        const QString general = TextoDeError(QStringLiteral("9999"), QStringLiteral("cat"));
        QSet<QString> vistos;
        for (const char* c : codigos) {
            const QString codigo = QString::fromLatin1(c);
            const QString texto = TextoDeError(codigo, QStringLiteral("cat"));
            QVERIFY2(!texto.isEmpty() && texto != QLatin1String("No Definido") && texto != general, c);
            QVERIFY2(!vistos.contains(texto), c);
            vistos.insert(texto);
            // Every character has its Windows-1252 byte.
            QVERIFY2(!ACp1252(texto).contains('?') && DeCp1252(ACp1252(texto)) == texto, c);
            // Placeholders only where the callers fill them in.
            const int marcas = texto.count(QLatin1Char('#'));
            if (codigo == QLatin1String("2018")) {
                QCOMPARE(marcas, 1);
                QVERIFY(texto.contains(QString::fromUtf8("#a\u00f1o")));
                // The placeholder is matched without regard to case, so "#año" is replaced and the
                // sentence must then end in " 2019.".
                const QString lleno = QString(texto).replace(QString::fromUtf8("#A\u00d1O"), QStringLiteral("2019."),
                                                             Qt::CaseInsensitive);
                QVERIFY2(lleno.endsWith(QLatin1String(" 2019.")), qPrintable(lleno));
            } else if (codigo == QLatin1String("2022")) {
                QCOMPARE(marcas, 2);
                QString lleno = texto;
                lleno.replace(QString::fromUtf8("#a\u00f1oa"), QStringLiteral("2017"), Qt::CaseInsensitive);
                lleno.replace(QString::fromUtf8("#a\u00f1ob"), QStringLiteral("2018"), Qt::CaseInsensitive);
                // Both placeholders filled, none left, and 2017 before 2018, so the sentence keeps
                // #añoa before #añob.
                QVERIFY2(!lleno.contains(QLatin1Char('#')) && lleno.contains(QLatin1String("2017"))
                             && lleno.indexOf(QLatin1String("2017")) < lleno.indexOf(QLatin1String("2018")),
                         qPrintable(lleno));
            } else {
                QVERIFY2(marcas == 0, c);
            }
        }
        // The text crosses the library as Windows-1252 and comes back whole.
        QCOMPARE(TextoDeError(QStringLiteral("1001"), QStringLiteral("cat")),
                 QString::fromUtf8("El valor introdu\u00eft no \u00e9s un n\u00famero v\u00e0lid."));
        QVERIFY(TextoDeError(QStringLiteral("2009"), QStringLiteral("cat")).contains(QString::fromUtf8("adre\u00e7a")));
        QVERIFY(!general.isEmpty() && general != QLatin1String("No Definido"));
    }

    void Idiomas_data()
    {
        QTest::addColumn<bool>("conCatalan");
        QTest::addColumn<bool>("conCastellano");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto"); // empty: the library's own text
        QTest::newRow("cat presente") << true << false << "cat" << "";
        QTest::newRow("cat ausente") << false << true << "cat" << Ausente();
        // The Castellano file made below is empty, so a file that cannot be loaded gives "No
        // Definido".
        QTest::newRow("es presente") << false << true << "es" << "No Definido";
        QTest::newRow("es ausente") << true << false << "es" << "No se encuentra la libreria Errores_sp.dll";
        // "CAT" is not taken as "cat", so the language must match in lower case.
        QTest::newRow("mayusculas") << true << true << "CAT" << "Idioma no definido.";
        QTest::newRow("otro idioma") << true << true << "en" << "Idioma no definido.";
        // With no language the language message wins, even though neither library is present.
        QTest::newRow("sin idioma ni librerias") << false << false << "" << "Idioma no definido.";
    }

    void Idiomas()
    {
        QFETCH(bool, conCatalan);
        QFETCH(bool, conCastellano);
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        QTemporaryDir dir;
        if (conCatalan)
            QVERIFY(QFile::copy(LibreriaConstruida(), dir.filePath(FicheroErroresCatalan())));
        if (conCastellano) {
            QFile f(dir.filePath(FicheroErroresCastellano()));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        FijarCarpetaPrograma(dir.path());
        const QString obtenido = TextoDeError(QStringLiteral("2003"), idioma);
        if (texto.isEmpty())
            QVERIFY(obtenido.contains(QLatin1Char('9')));
        else
            QCOMPARE(obtenido, texto);
    }

    // The library's file is looked for on every call.
    void PresenciaEnCadaLlamada()
    {
        QTemporaryDir a, b;
        const QString enA = a.filePath(FicheroErroresCatalan());
        QVERIFY(QFile::copy(LibreriaConstruida(), enA));
        FijarCarpetaPrograma(a.path());
        const QString texto = TextoDeError(QStringLiteral("2010"), QStringLiteral("cat"));
        QVERIFY(texto != Ausente() && texto != QLatin1String("No Definido"));

        QVERIFY(QFile::remove(enA));
        // The file is gone after a successful call and the absent message returns, so nothing is
        // kept from that call.
        QCOMPARE(TextoDeError(QStringLiteral("2010"), QStringLiteral("cat")), Ausente());

        FijarCarpetaPrograma(b.path());
        QCOMPARE(TextoDeError(QStringLiteral("2010"), QStringLiteral("cat")), Ausente());
        QVERIFY(QFile::copy(LibreriaConstruida(), b.filePath(FicheroErroresCatalan())));
        // After a folder change, a library copied in later is found by the very next call.
        QCOMPARE(TextoDeError(QStringLiteral("2010"), QStringLiteral("cat")), texto);
    }

    // A file of that name that is no library gives the neutral text.
    void LibreriaDanada()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(FicheroErroresCatalan()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("esto no es una biblioteca");
        f.close();
        FijarCarpetaPrograma(dir.path());
        // A file with the library's name that cannot be loaded gives "No Definido", not the absent
        // message.
        QCOMPARE(TextoDeError(QStringLiteral("2003"), QStringLiteral("cat")), QStringLiteral("No Definido"));
    }

    void CodigoNoNumerico()
    {
        FijarCarpetaPrograma(qEnvironmentVariable("ZOVAN_APP_DIR"));
        // A non-numeric or empty code throws std::invalid_argument instead of returning a text.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TextoDeError(QStringLiteral("20x3"), QStringLiteral("cat")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TextoDeError(QString(), QStringLiteral("cat")));
    }
};

QTEST_GUILESS_MAIN(TestErrores)
#include "tst_Errores.moc"
