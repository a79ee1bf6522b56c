// Number texts: reading, writing with two decimals, the general form and the
// format clean-ups. The whole suite runs twice: under the environment's
// locale and under a locale whose decimal mark is "," (the C library's and
// Qt's default), which must change nothing.

#include "Oraculo.h"
#include "UUtilidades.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Reads a number the oracle wrote using std::from_chars, which ignores the locale, so the comma
// run reads the same values; an error or a trailing character stops the whole program through
// qFatal.
double DeRepr(const QByteArray& texto)
{
    double v = 0;
    const auto r = std::from_chars(texto.constData(), texto.constData() + texto.size(), v);
    if (r.ec != std::errc() || r.ptr != texto.constData() + texto.size())
        qFatal("bad oracle number %s", texto.constData());
    return v;
}

} // namespace

// conComa_ false leaves the environment's locale alone; conComa_ true makes initTestCase install a
// decimal-comma locale and cleanupTestCase put the C locale back.
class TestNumeros : public QObject {
    Q_OBJECT
public:
    explicit TestNumeros(bool conComa) : conComa_(conComa) {}

private:
    bool conComa_;
    // Owns the directory where localedef writes a built locale, which LOCPATH then names; it lives
    // as long as the test object.
    std::unique_ptr<QTemporaryDir> locales_;

    // Puts a locale with "," as decimal mark into the C library and Qt,
    // building one with localedef when none is installed.
    bool PonerLocaleComa()
    {
        // Tried in order, and the first name the C library accepts is kept.
        const char* nombres[] = {"ca_ES.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
        bool puesto = false;
        for (const char* n : nombres)
            if (std::setlocale(LC_ALL, n)) {
                puesto = true;
                break;
            }
        // Only when none is installed: the locale is compiled into the temporary directory, and
        // LOCPATH is set before setlocale retries so that the retry looks there.
        if (!puesto && Oraculo::Disponible(QStringLiteral("localedef"))) {
            locales_ = std::make_unique<QTemporaryDir>();
            QProcess p;
            p.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("ca_ES"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     locales_->filePath(QStringLiteral("ca_ES.UTF-8"))});
            // Waits up to a minute; the outcome is judged by the setlocale call that follows, not
            // by the process's exit status.
            p.waitForFinished(60000);
            qputenv("LOCPATH", QFile::encodeName(locales_->path()));
            puesto = std::setlocale(LC_ALL, "ca_ES.UTF-8") != nullptr;
        }
        // Qt's default locale is set whether or not the C library took a locale.
        QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        // Success needs a locale set and both printf and QLocale writing 1.5 as "1,5"; a locale
        // that was accepted but uses another decimal mark still fails.
        return puesto && QByteArray(buf) == "1,5" && QLocale().toString(1.5) == QLatin1String("1,5");
    }

private slots:
    void initTestCase()
    {
        // Without such a locale the whole second run is skipped instead of running under a point
        // locale.
        if (conComa_ && !PonerLocaleComa())
            QSKIP("no locale with a decimal comma can be set up here");
        qInfo() << "decimal mark of the C library:" << std::localeconv()->decimal_point;
    }

    void cleanupTestCase()
    {
        if (conComa_) {
            std::setlocale(LC_ALL, "C");
            QLocale::setDefault(QLocale::c());
        }
    }

    void LeerNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<double>("valor");
        // The point is only a thousands mark and the comma the decimal mark, whatever the locale:
        // "1234.56" reads as 123456.
        QTest::newRow("miles y decimales") << "1.234,56" << true << 1234.56;
        QTest::newRow("el punto marca miles") << "1234.56" << true << 123456.0;
        QTest::newRow("exponente") << "12,5e2" << true << 1250.0;
        QTest::newRow("blancos y signo") << " -3 " << true << -3.0;
        QTest::newRow("signo mas") << "+,5" << true << 0.5;
        // Empty text and a lone comma read as 0, but a lone sign or a lone point is refused.
        QTest::newRow("vacio") << "" << true << 0.0;
        QTest::newRow("coma sola") << "," << true << 0.0;
        QTest::newRow("coma final") << "7," << true << 7.0;
        // Zero with a huge negative exponent is exact; 1e-400 is refused because a non-zero text
        // would come out as 0, and 1e400 is refused because it overflows.
        QTest::newRow("cero con exponente enorme") << "0e-400" << true << 0.0;
        QTest::newRow("dos comas") << "1,2,3" << false << 0.0;
        QTest::newRow("letras") << "abc" << false << 0.0;
        QTest::newRow("solo signo") << "-" << false << 0.0;
        QTest::newRow("solo punto") << "." << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "NaN" << false << 0.0;
        QTest::newRow("desborda") << "1e400" << false << 0.0;
        QTest::newRow("se pierde en cero") << "1e-400" << false << 0.0;
        QTest::newRow("exponente sin cifras") << "1e" << false << 0.0;
        QTest::newRow("blanco en medio") << "1 2" << false << 0.0;
        QTest::newRow("basura final") << "12abc" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("cifras arabigas") << QString::fromUtf8("\u0661\u0662") << false << 0.0;
        // Spaces around the number are allowed, but a tab is not.
        QTest::newRow("tabulador") << "\t5" << false << 0.0;
    }

    void LeerNumero()
    {
        QFETCH(QString, texto);
        QFETCH(bool, bien);
        QFETCH(double, valor);
        // TextoANumero and TextoAReal must agree on every row; a refusal is an EConversion whose
        // what() and Codigo() both give "1001".
        for (auto leer : {&TextoANumero, &TextoAReal}) {
            try {
                const double v = leer(texto);
                QVERIFY2(bien, qPrintable(QStringLiteral("read as %1").arg(v)));
                QCOMPARE(v, valor);
            } catch (const EConversion& e) {
                QVERIFY2(!bien, "refused");
                QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("1001"));
                QCOMPARE(e.Codigo(), QStringLiteral("1001"));
            }
        }
    }

    void EscribirDosDecimales_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("miles") << 1234.5 << "1.234,50";
        QTest::newRow("cero") << 0.0 << "0,00";
        QTest::newRow("menos cero") << -0.0 << "0,00";
        QTest::newRow("negativo pequeno") << -0.5 << "-0,50";
        // −0.001 rounds to zero and, like −0.0, is written without a sign.
        QTest::newRow("redondeo a cero negativo") << -0.001 << "0,00";
        QTest::newRow("millones") << 1234567.891 << "1.234.567,89";
        QTest::newRow("negativo con miles") << -1234.0 << "-1.234,00";
        QTest::newRow("tres cifras") << 999.0 << "999,00";
        QTest::newRow("mil") << 1000.0 << "1.000,00";
        QTest::newRow("mitad hacia arriba") << 0.125 << "0,13";
        // 1.005 and −2.675 are stored slightly below the written half, yet they round away from
        // zero as their decimal text would; 0.125 is exact and goes up to 0,13.
        QTest::newRow("mitad como se escribio") << 1.005 << "1,01";
        QTest::newRow("mitad negativa") << -2.675 << "-2,68";
        // A carry from the cents runs through every digit and adds a thousands group: 999.995
        // becomes 1.000,00.
        QTest::newRow("acarreo") << 999.995 << "1.000,00";
        QTest::newRow("grande") << 1e15 << "1.000.000.000.000.000,00";
    }

    void EscribirDosDecimales()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(NumeroATexto(valor), texto);
        QCOMPARE(RealATexto(valor), texto);
    }

    void EscribirGeneral_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("decimal") << 2.5 << "2,5";
        QTest::newRow("entero") << 3.0 << "3";
        QTest::newRow("cero") << 0.0 << "0";
        QTest::newRow("menos cero") << -0.0 << "0";
        // The three percentages sum to a double that is not exactly 100, yet the general form
        // writes "100", as it writes "0,3" for 0.1 + 0.2.
        QTest::newRow("suma de porcentajes") << (30.36 + 40.12 + 29.52) << "100";
        QTest::newRow("suma inexacta") << (0.1 + 0.2) << "0,3";
        QTest::newRow("negativo") << -12.75 << "-12,75";
        QTest::newRow("quince cifras") << 999999999999999.0 << "999999999999999";
        // Fifteen integer digits are written in full, while 1e15 switches to exponent form with a
        // capital E and no plus sign or padding; at the small end 1e-4 stays plain and 1e-5 does
        // not.
        QTest::newRow("exponente grande") << 1e15 << "1E15";
        QTest::newRow("mantisa con exponente") << 1.5e20 << "1,5E20";
        QTest::newRow("diezmilesima") << 1e-4 << "0,0001";
        QTest::newRow("exponente pequeno") << 1e-5 << "1E-5";
        QTest::newRow("negativo pequeno") << -1.5e-7 << "-1,5E-7";
    }

    void EscribirGeneral()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(RealATextoGeneral(valor), texto);
    }

    // The percentage totals are written and read back so that a total that
    // is 100 in decimals compares equal to 100.
    void GeneralIdaYVuelta()
    {
        const double suma = 30.36 + 40.12 + 29.52;
        QVERIFY(suma != 100.0);
        // Writing the general form and reading it back gives exactly 100.0 for the sum, and
        // 0.333333333333333 (fifteen significant digits) for one third.
        QCOMPARE(TextoANumero(RealATextoGeneral(suma)), 100.0);
        QCOMPARE(TextoANumero(RealATextoGeneral(1.0 / 3)), 0.333333333333333);
    }

    void QuitarFormato_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sinFormato");
        // Points are removed, and a decimal part of exactly ",00" is dropped with its comma; a
        // single zero, three zeros or a second comma leave the decimals as they are.
        QTest::newRow("decimales cero") << "1.234,00" << "1234";
        QTest::newRow("decimales") << "1.234,50" << "1234,50";
        QTest::newRow("un cero") << "12,0" << "12,0";
        QTest::newRow("sin coma") << "00" << "00";
        QTest::newRow("solo decimales cero") << ",00" << "";
        QTest::newRow("tres ceros") << "1,000" << "1,000";
        QTest::newRow("dos comas") << "1,00,00" << "1,00,00";
        QTest::newRow("vacio") << "" << "";
    }

    void QuitarFormato()
    {
        QFETCH(QString, texto);
        QFETCH(QString, sinFormato);
        QCOMPARE(QuitarFormatoNumero(texto), sinFormato);
        QCOMPARE(QuitarFormatoImporte(texto), sinFormato);
        // QuitarPuntos drops every point, even those after the comma, and changes nothing else.
        QCOMPARE(QuitarPuntos(QStringLiteral("1.234.567,8.9")), QStringLiteral("1234567,89"));
    }

    void LeerEntero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<int>("valor");
        QTest::newRow("cifras") << "2019" << true << 2019;
        QTest::newRow("ceros delante") << "0042" << true << 42;
        QTest::newRow("negativo") << "-5" << true << -5;
        QTest::newRow("signo mas") << "+7" << true << 7;
        // Both int limits are accepted and one past the maximum is refused; a refusal is an empty
        // optional, not an exception.
        QTest::newRow("maximo") << "2147483647" << true << 2147483647;
        QTest::newRow("minimo") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("fuera de rango") << "2147483648" << false << 0;
        QTest::newRow("vacio") << "" << false << 0;
        // Blanks, a decimal comma, a "$" prefix and non-ASCII digits are all refused.
        QTest::newRow("blanco delante") << " 5" << false << 0;
        QTest::newRow("blanco detras") << "5 " << false << 0;
        QTest::newRow("solo signo") << "-" << false << 0;
        QTest::newRow("decimal") << "1,0" << false << 0;
        QTest::newRow("hexadecimal") << "$10" << false << 0;
        QTest::newRow("cifras arabigas") << QString::fromUtf8("\u0663") << false << 0;
    }

    void LeerEntero()
    {
        QFETCH(QString, texto);
        QFETCH(bool, bien);
        QFETCH(int, valor);
        const auto v = ::LeerEntero(texto);
        QCOMPARE(v.has_value(), bien);
        if (bien)
            QCOMPARE(*v, valor);
    }

    // Random values and texts against python's decimal module.
    void ContraOraculo()
    {
        ZOVAN_REQUIERE_ORACULOS("python3");
        bool ok = false;
        // The second argument matches the 6000 lines counted at the end, so output that is cut
        // short fails that count.
        const QByteArray salida = Oraculo::Python(QStringLiteral("numeros.py"), {QStringLiteral("20191029"), QStringLiteral("6000")}, {}, &ok);
        QVERIFY(ok);
        int comprobadas = 0;
        for (const QByteArray& linea : salida.split('\n')) {
            if (linea.isEmpty())
                continue;
            const QList<QByteArray> c = linea.split('\t');
            // A "W" line gives a value and what NumeroATexto, RealATextoGeneral and
            // RedondearCentesimas must make of it; any other line gives a text and the value it
            // must read as, or ERR where TextoANumero has to throw.
            if (c[0] == "W") {
                QCOMPARE(c.size(), 5);
                const double v = DeRepr(c[1]);
                QCOMPARE(NumeroATexto(v), QString::fromUtf8(c[2]));
                QCOMPARE(RealATextoGeneral(v), QString::fromUtf8(c[3]));
                QCOMPARE(RedondearCentesimas(v), DeRepr(c[4]));
            } else {
                QCOMPARE(c.size(), 3);
                const QString texto = QString::fromUtf8(c[1]);
                const char* contexto = c[1].constData();
                try {
                    const double v = TextoANumero(texto);
                    QVERIFY2(c[2] != "ERR", contexto);
                    // The comparison is exact: the reading must produce the very double the oracle
                    // gives.
                    QVERIFY2(v == DeRepr(c[2]), contexto);
                } catch (const EConversion&) {
                    QVERIFY2(c[2] == "ERR", contexto);
                }
            }
            ++comprobadas;
        }
        QCOMPARE(comprobadas, 6000);
    }
};

// Runs the suite twice in one process, the plain run first; each object is destroyed in its own
// scope before the next one starts, and the exit code is the sum of both runs' failures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int fallos = 0;
    {
        TestNumeros normal(false);
        fallos += QTest::qExec(&normal, argc, argv);
    }
    {
        TestNumeros conComa(true);
        fallos += QTest::qExec(&conComa, argc, argv);
    }
    return fallos;
}

#include "tst_Numeros.moc"
