// Date texts: reading with the two-digit-year window, writing, the two date
// checks, the length of a period and the day-month-year check, against a
// fixed clock and against python's datetime.

#include "Oraculo.h"
#include "UServicios.h"
#include "UUtilidades.h"
#include "UValidaciones.h"

#include <QtTest>

namespace {

// A clock that returns whatever moment Hoy last set, so the two-digit-year window and "this year"
// do not depend on the real date.
class TRelojFijo : public TReloj {
public:
    QDateTime momento;
    QDateTime Ahora() const override { return momento; }
};

// Returns the date that was read, or no value when TextoAFecha refuses the text with code "1002".
// Any other code stops the whole run, so an unexpected error cannot pass as a plain refusal.
std::optional<QDate> Leer(const QString& texto)
{
    try {
        return TextoAFecha(texto);
    } catch (const EConversion& e) {
        if (e.Codigo() != QLatin1String("1002"))
            qFatal("unexpected code %s", e.what());
        return std::nullopt;
    }
}

} // namespace

class TestFechas : public QObject {
    Q_OBJECT
    TRelojFijo reloj_;

    void Hoy(int anyo, int mes, int dia) { reloj_.momento = QDateTime(QDate(anyo, mes, dia), QTime(10, 30)); }

private slots:
    void init()
    {
        // Each test starts on 15/06/2019 with this clock installed; cleanup() puts back the
        // default.
        Hoy(2019, 6, 15);
        FijarReloj(&reloj_);
    }
    void cleanup() { FijarReloj(nullptr); }

    void LeerFecha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("fecha"); // invalid: refused with "1002"
        QTest::newRow("completa") << "03/04/2019" << QDate(2019, 4, 3);
        QTest::newRow("guiones") << "03-04-2019" << QDate(2019, 4, 3);
        QTest::newRow("sin ceros") << "3/4/2019" << QDate(2019, 4, 3);
        // Without a year, the clock's year is used.
        QTest::newRow("sin anyo") << "3/4" << QDate(2019, 4, 3);
        QTest::newRow("sin anyo con barra") << "3/4/" << QDate(2019, 4, 3);
        QTest::newRow("barra final") << "3/4/2019/" << QDate(2019, 4, 3);
        QTest::newRow("blanco final") << "03/04/2019 " << QDate(2019, 4, 3);
        QTest::newRow("blancos delante") << " 3 / 4 / 2019" << QDate(2019, 4, 3);
        // With the clock in 2019, two-digit years fall in 1969–2068: 68 gives 2068 and 69 gives
        // 1969.
        QTest::newRow("ventana arriba") << "1/1/68" << QDate(2068, 1, 1);
        QTest::newRow("ventana abajo") << "1/1/69" << QDate(1969, 1, 1);
        // One digit is read like two, inside the same window.
        QTest::newRow("anyo de una cifra") << "1/1/5" << QDate(2005, 1, 1);
        QTest::newRow("anyo 00") << "1/1/00" << QDate(2000, 1, 1);
        // Three digits are taken as they stand, giving the year 68.
        QTest::newRow("tres cifras literal") << "1/1/068" << QDate(68, 1, 1);
        QTest::newRow("bisiesto") << "29/02/2020" << QDate(2020, 2, 29);
        QTest::newRow("2000 bisiesto") << "29/02/2000" << QDate(2000, 2, 29);
        QTest::newRow("no bisiesto") << "29/02/2019" << QDate();
        QTest::newRow("1900 no bisiesto") << "29/2/1900" << QDate();
        QTest::newRow("31 de abril") << "31/04/2019" << QDate();
        QTest::newRow("mes 13") << "1/13/2019" << QDate();
        QTest::newRow("dia cero") << "0/1/2019" << QDate();
        QTest::newRow("letra tras el anyo") << "03/04/2019a" << QDate();
        QTest::newRow("cifra de mas") << "3/4/20190" << QDate();
        // Only years 1 to 9999 are accepted.
        QTest::newRow("anyo cero") << "1/1/0000" << QDate();
        QTest::newRow("anyo 10000") << "1/1/10000" << QDate();
        QTest::newRow("un numero") << "3" << QDate();
        QTest::newRow("vacio") << "" << QDate();
        QTest::newRow("dos barras") << "3//4/2019" << QDate();
        QTest::newRow("punto") << "03.04.2019" << QDate();
        QTest::newRow("blanco tras la barra final") << "3/4/2019/ /" << QDate();
    }

    void LeerFecha()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, fecha);
        const auto leida = Leer(texto);
        QCOMPARE(leida.has_value(), fecha.isValid());
        if (leida)
            QCOMPARE(*leida, fecha);
    }

    // The window and "this year" follow the clock.
    void VentanaSigueAlReloj()
    {
        Hoy(2071, 3, 1);
        // With the clock in 2071 the window is 2021–2120: 21 gives 2021 and 20 gives 2120.
        QCOMPARE(*Leer(QStringLiteral("1/1/21")), QDate(2021, 1, 1));
        QCOMPARE(*Leer(QStringLiteral("1/1/20")), QDate(2120, 1, 1));
        QVERIFY(!Leer(QStringLiteral("29/2"))); // 2071 is not a leap year
        Hoy(2024, 1, 1);
        QCOMPARE(*Leer(QStringLiteral("29/2")), QDate(2024, 2, 29));
    }

    void EscribirFecha()
    {
        QCOMPARE(FechaATexto(QDate(2019, 2, 1)), QStringLiteral("01/02/2019"));
        // The year is always padded to four digits.
        QCOMPARE(FechaATexto(QDate(68, 12, 31)), QStringLiteral("31/12/0068"));
    }

    void ComprobarFecha_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("reescrito");
        QTest::newRow("vacio") << 1900 << "" << true << "" << "";
        QTest::newRow("reescrita") << 1900 << "1-2-2019" << true << "" << "01/02/2019";
        // A readable date earlier than the limit fails with "2007", yet the text is still
        // rewritten in its full form.
        QTest::newRow("anterior reescrita") << 1900 << "5/3/1850" << false << "2007" << "05/03/1850";
        QTest::newRow("limite 1900") << 1900 << "1/1/1900" << true << "" << "01/01/1900";
        QTest::newRow("vispera 1900") << 1900 << "31/12/1899" << false << "2007" << "31/12/1899";
        // A text that cannot be read fails with "2008" and is left exactly as typed.
        QTest::newRow("ilegible") << 1900 << "31/02/2019" << false << "2008" << "31/02/2019";
        QTest::newRow("basura") << 2000 << "abc" << false << "2008" << "abc";
        QTest::newRow("vispera 2000") << 2000 << "31/12/1999" << false << "2007" << "31/12/1999";
        QTest::newRow("limite 2000") << 2000 << "1/1/2000" << true << "" << "01/01/2000";
        // "70" is read as 1970 by the 2019 window, which is before 2000.
        QTest::newRow("dos cifras 2000") << 2000 << "1/1/70" << false << "2007" << "01/01/1970";
    }

    void ComprobarFecha()
    {
        QFETCH(int, desde);
        QFETCH(QString, texto);
        QFETCH(bool, bien);
        QFETCH(QString, codigo);
        QFETCH(QString, reescrito);
        // The code starts as "previo" to show that the check always writes it, clearing it on
        // success.
        QString c = QStringLiteral("previo");
        // texto is passed by reference and is checked afterwards against the rewritten form.
        QCOMPARE(desde == 1900 ? vFechaDesde1900(texto, c) : vFechaDesde2000(texto, c), bien);
        QCOMPARE(c, codigo);
        QCOMPARE(texto, reescrito);
    }

    void Duracion_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("anyos");
        // From 01/01/2019 to 15/06/2020 is 1 year, 5 months and 14 days. The 14 days are dropped,
        // and 17/12 = 1.4166… is written as "1,42".
        QTest::newRow("14 dias no cuentan") << "15/06/2020" << "01/01/2019" << "1,42";
        // Fifteen days make a whole month: 18 months, written as "1,5" with no trailing zero.
        QTest::newRow("15 dias suman un mes") << "16/06/2020" << "01/01/2019" << "1,5";
        QTest::newRow("anyo y medio") << "01/07/2020" << "01/01/2019" << "1,5";
        QTest::newRow("un mes") << "01/02/2019" << "01/01/2019" << "0,08";
        QTest::newRow("anyo exacto") << "1-1-2020" << "1/1/2019" << "1";
        // 16/03 is 15 days short of 31/03, which still counts as two months (0,17). On 15/03, 16
        // days short, it is one month (0,08).
        QTest::newRow("menos 15 dias no restan") << "16/03/2019" << "31/01/2019" << "0,17";
        QTest::newRow("menos 16 dias restan") << "15/03/2019" << "31/01/2019" << "0,08";
        QTest::newRow("hacia atras") << "01/01/2019" << "01/07/2020" << "-1,5";
        QTest::newRow("un anyo hacia atras") << "01/01/2018" << "01/01/2019" << "-1";
        // Empty, unreadable or pre-1900 dates give "-1", the same text as a period of exactly one
        // year backwards.
        QTest::newRow("fin vacio") << "" << "01/01/2019" << "-1";
        QTest::newRow("inicio vacio") << "01/01/2019" << "" << "-1";
        QTest::newRow("antes de 1900") << "01/01/2019" << "31/12/1899" << "-1";
        QTest::newRow("ilegible") << "01/01/2019" << "x" << "-1";
    }

    void Duracion()
    {
        QFETCH(QString, fin);
        QFETCH(QString, inicio);
        QFETCH(QString, anyos);
        QCOMPARE(DuracionEnAnyos(fin, inicio), anyos);
    }

    void DiaMesAnyo_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("anyo");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<bool>("bien");
        QTest::newRow("febrero 29 de 2019") << "29" << "Febrer " << "2019" << "cat" << false;
        QTest::newRow("febrero 29 de 2020") << "29" << "Febrer " << "2020" << "cat" << true;
        // The month name must keep its trailing blank to match.
        QTest::newRow("sin el blanco final") << "1" << "Febrer" << "2020" << "cat" << false;
        QTest::newRow("marc") << "31" << QString::fromUtf8("Mar\u00e7 ") << "2019" << "cat" << true;
        QTest::newRow("castellano") << "31" << "MARZO" << "2019" << "es" << true;
        // Spanish names must be in capitals.
        QTest::newRow("castellano minusculas") << "31" << "Marzo" << "2019" << "es" << false;
        QTest::newRow("abril 31") << "31" << "ABRIL" << "2019" << "es" << false;
        QTest::newRow("nombre de otro idioma") << "1" << "ENERO" << "2019" << "cat" << false;
        // The language code is matched exactly; "CAT" is not "cat".
        QTest::newRow("idioma desconocido") << "1" << "ENERO" << "2019" << "CAT" << false;
        // An empty day or month is not checked and passes, even with day 40.
        QTest::newRow("dia vacio") << "" << "ENERO" << "2019" << "es" << true;
        QTest::newRow("mes vacio") << "40" << "" << "2019" << "es" << true;
        QTest::newRow("dia no numerico") << "x" << "ENERO" << "2019" << "es" << false;
    }

    void DiaMesAnyo()
    {
        QFETCH(QString, dia);
        QFETCH(QString, mes);
        QFETCH(QString, anyo);
        QFETCH(QString, idioma);
        QFETCH(bool, bien);
        QString codigo = QStringLiteral("previo");
        QCOMPARE(vFecha(dia, mes, anyo, idioma, codigo), bien);
        // A success clears the code and a failure sets "1002".
        QCOMPARE(codigo, bien ? QString() : QStringLiteral("1002"));
    }

    // Sampled texts, years and periods against python's datetime, with two
    // clocks whose windows differ.
    void ContraOraculo_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::newRow("2019") << QDate(2019, 6, 15);
        QTest::newRow("2071") << QDate(2071, 3, 1);
    }

    void ContraOraculo()
    {
        QFETCH(QDate, hoy);
        ZOVAN_REQUIERE_ORACULOS("python3");
        Hoy(hoy.year(), hoy.month(), hoy.day());
        bool ok = false;
        // The arguments are the clock's year, the number of lines to produce and today's date in
        // ISO form. Each output line is a record with tab-separated fields, whose first field
        // gives the record type.
        const QByteArray salida = Oraculo::Python(
            QStringLiteral("fechas.py"), {QString::number(hoy.year()), QStringLiteral("6000"), hoy.toString(Qt::ISODate)},
            {}, &ok);
        QVERIFY(ok);
        int lineas = 0;
        for (const QByteArray& l : salida.split('\n')) {
            if (l.isEmpty())
                continue;
            ++lineas;
            const QStringList c = QString::fromUtf8(l).split(QLatin1Char('\t'));
            const QByteArray contexto = l;
            // Fields: the text, its full form or "ERR", then the expected result of the check from
            // 1900 and of the check from 2000, "-" meaning accepted.
            if (c[0] == QLatin1String("F")) {
                QCOMPARE(c.size(), 5);
                const auto f = Leer(c[1]);
                QVERIFY2((f ? FechaATexto(*f) : QStringLiteral("ERR")) == c[2], contexto.constData());
                for (int desde : {1900, 2000}) {
                    QString texto = c[1], codigo;
                    const bool bien = desde == 1900 ? vFechaDesde1900(texto, codigo) : vFechaDesde2000(texto, codigo);
                    const QString esperado = c[desde == 1900 ? 3 : 4];
                    QVERIFY2((bien ? QStringLiteral("-") : codigo) == esperado, contexto.constData());
                    // A readable text is rewritten in its full form whether or not it passes; an
                    // unreadable one is left unchanged.
                    QVERIFY2(texto == (f ? FechaATexto(*f) : c[1]), contexto.constData());
                }
            } else if (c[0] == QLatin1String("D")) {
                QCOMPARE(c.size(), 4);
                QVERIFY2(DuracionEnAnyos(c[1], c[2]) == c[3], contexto.constData());
            } else {
                QCOMPARE(c.size(), 6);
                QString codigo;
                QVERIFY2(vFecha(c[1], c[2], c[3], c[4], codigo) == (c[5] == QLatin1String("1")),
                         contexto.constData());
            }
        }
        // Exactly the 6000 lines asked for, so a run that stops early fails instead of checking
        // only some of the cases.
        QCOMPARE(lineas, 6000);
    }
};

QTEST_GUILESS_MAIN(TestFechas)
#include "tst_Fechas.moc"
