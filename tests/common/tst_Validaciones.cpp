// The field checks: verdicts, codes and rewritten texts; the tax
// identifiers also against an independent python implementation.

#include "Oraculo.h"
#include "UValidaciones.h"

#include <QtTest>
#include <functional>

namespace {

using Comprobacion = std::function<bool(QString&, QString&)>;

// Runs a check with a code that holds a leftover from an earlier check, so
// that a check which forgets to empty it shows up.
bool Ejecutar(const Comprobacion& c, QString& texto, QString& codigo)
{
    codigo = QStringLiteral("previo");
    // The text is passed by reference, so a check that rewrites it leaves the rewritten form for
    // the caller to compare.
    return c(texto, codigo);
}

// Checks that take the text as const are wrapped so that every check fits the one Comprobacion
// signature; because such a check cannot change the text, their rows expect the text unchanged.
Comprobacion SinReescribir(bool (*f)(const QString&, QString&))
{
    return [f](QString& t, QString& c) { return f(t, c); };
}

// Maps a name from the table's first column to a callable, so the data table holds only strings;
// the two year checks get fixed bounds here, 2019 as a maximum and 2017 to 2018 as a range.
Comprobacion Comprobador(const QString& nombre)
{
    if (nombre == QLatin1String("vTelefono")) return SinReescribir(&vTelefono);
    if (nombre == QLatin1String("vFax")) return SinReescribir(&vFax);
    if (nombre == QLatin1String("vCodigoPostal")) return SinReescribir(&vCodigoPostal);
    if (nombre == QLatin1String("vEmail")) return SinReescribir(&vEmail);
    if (nombre == QLatin1String("vNIF")) return &vNIF;
    if (nombre == QLatin1String("vCIF")) return &vCIF;
    if (nombre == QLatin1String("vNIFCIF")) return &vNIFCIF;
    if (nombre == QLatin1String("vPorcentaje")) return SinReescribir(&vPorcentaje);
    if (nombre == QLatin1String("vImporte")) return &vImporte;
    if (nombre == QLatin1String("vImporteConSigno")) return &vImporteConSigno;
    if (nombre == QLatin1String("vCantidad")) return &vCantidad;
    if (nombre == QLatin1String("vDia")) return SinReescribir(&vDia);
    if (nombre == QLatin1String("vAnyoMaximo2019"))
        return [](QString& t, QString& c) { return vAnyoMaximo(t, 2019, c); };
    if (nombre == QLatin1String("vAnyoRango2017a2018"))
        return [](QString& t, QString& c) { return vAnyoRango(t, 2017, 2018, c); };
    // qFatal ends the whole run, so a name misspelt in the table cannot slip through unnoticed.
    qFatal("unknown check");
}

} // namespace

// Comprobar covers every check that gives a code, through one table; LongitudMaxima has its own
// table because it reports a message, and the last slot compares the tax identifier checks with an
// outside script.
class TestValidaciones : public QObject {
    Q_OBJECT
private slots:
    // One table for every check that takes a text and gives a code:
    // check, text, verdict, code, text afterwards.
    void Comprobar_data()
    {
        QTest::addColumn<QString>("comprobacion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("despues");
        // fila adds one row with an explicit text expected afterwards; igual is the common case,
        // where the check must leave the text as it was.
        const auto fila = [](const char* nombre, const char* comprobacion, const QString& texto, bool bien,
                             const char* codigo, const QString& despues) {
            QTest::newRow(nombre) << QString::fromLatin1(comprobacion) << texto << bien
                                  << QString::fromLatin1(codigo) << despues;
        };
        const auto igual = [&](const char* nombre, const char* comprobacion, const QString& texto, bool bien,
                               const char* codigo) { fila(nombre, comprobacion, texto, bien, codigo, texto); };

        igual("tel 9 cifras", "vTelefono", "934567890", true, "");
        igual("tel vacio", "vTelefono", "", true, "");
        igual("tel con blancos", "vTelefono", "93 456 78 90", false, "2003");
        igual("tel 8 cifras", "vTelefono", "93456789", false, "2003");
        igual("tel 10 cifras", "vTelefono", "9345678901", false, "2003");
        igual("tel prefijo", "vTelefono", "+34934567", false, "2003");
        igual("fax 9 cifras", "vFax", "934567890", true, "");
        igual("fax letra", "vFax", "93456789O", false, "2016");
        igual("cp 5 cifras", "vCodigoPostal", "08001", true, "");
        igual("cp 4 cifras", "vCodigoPostal", "8001", false, "2010");
        igual("cp blanco", "vCodigoPostal", "08001 ", false, "2010");
        // Arabic-Indic digits are refused here, so only the ASCII digits 0 to 9 count.
        igual("cp cifras arabigas", "vCodigoPostal", QString::fromUtf8("\u0660\u0668\u0660\u0660\u0661"), false, "2010");

        // A single address needs something before the '@', and after it a '.' that neither
        // directly follows the '@' nor ends the text; a blank before the '@' is not refused, and
        // an empty field passes.
        igual("mail bueno", "vEmail", "anna.puig@exemple.cat", true, "");
        igual("mail vacio", "vEmail", "", true, "");
        igual("mail blanco antes de la arroba", "vEmail", "anna puig@exemple.cat", true, "");
        igual("mail sin punto tras la arroba", "vEmail", "anna.puig@exemple", false, "2009");
        igual("mail acaba en punto", "vEmail", "anna@exemple.", false, "2009");
        igual("mail punto junto a la arroba", "vEmail", "anna@.cat", false, "2009");
        igual("mail empieza por arroba", "vEmail", "@exemple.cat", false, "2009");
        igual("mail sin arroba", "vEmail", "exemple.cat", false, "2009");
        igual("mail nada tras la arroba", "vEmail", "anna@", false, "2009");
        // The message is pinned to its literal text and is also used as the expected code, so rows
        // with more than one '@' expect this sentence instead of a numeric code.
        const QString varios = MensajeVariosEmail();
        QCOMPARE(varios, QString::fromUtf8("No pot haver m\u00e9s d'un mail al camp mail"));
        QTest::newRow("mail dos direcciones") << "vEmail" << "anna@exemple.cat;pere@exemple.cat" << false << varios << "anna@exemple.cat;pere@exemple.cat";
        // A second "@" is reported even where the structure is broken too.
        QTest::newRow("mail dos arrobas y sin punto") << "vEmail" << "anna@exemple@cat" << false << varios << "anna@exemple@cat";
        QTest::newRow("mail dos arrobas seguidas") << "vEmail" << "anna@@exemple.cat" << false << varios << "anna@@exemple.cat";
        QTest::newRow("mail arroba inicial y otra") << "vEmail" << "@anna@exemple.cat" << false << varios << "@anna@exemple.cat";

        // On success the NIF is written back without separators and in upper case; NIE forms
        // starting with X, Y or Z, and forms starting with K or M, also pass.
        fila("nif separadores", "vNIF", "12.345.678-z", true, "", "12345678Z");
        igual("nif letra mala", "vNIF", "12345678A", false, "2005");
        igual("nie X", "vNIF", "X1234567L", true, "");
        fila("nie minusculas", "vNIF", "y-1234567-x", true, "", "Y1234567X");
        igual("nie Z", "vNIF", "Z1234567R", true, "");
        // A text of blanks only is emptied and then passes, just as the empty row does.
        fila("nif solo blancos", "vNIF", "   ", true, "", "");
        igual("nif K", "vNIF", "K1234567L", true, "");
        igual("nif M corto", "vNIF", "M5M", true, "");
        igual("nif sin numero", "vNIF", "K", false, "2005");
        igual("nif una cifra", "vNIF", "5", false, "2005");
        igual("nif letra inicial mala", "vNIF", "A1234567L", false, "2005");
        igual("nif numero enorme", "vNIF", "99999999999Z", false, "2005");
        igual("nif vacio", "vNIF", "", true, "");

        igual("cif digito", "vCIF", "A58818501", true, "");
        igual("cif letra", "vCIF", "P0800000B", true, "");
        igual("cif letra mala", "vCIF", "P0800000J", false, "2004");
        // The text is emptied even though the check fails, so the cleaning is written back
        // whatever the verdict.
        fila("cif solo separadores", "vCIF", " .-/", false, "2004", "");
        fila("cif separadores", "vCIF", "a-58818501", true, "", "A58818501");
        igual("cif digito malo", "vCIF", "A58818502", false, "2004");
        // The kind of the last character depends on the first letter: P needs a letter, N refuses
        // a digit, and A takes either a digit or a letter.
        igual("cif digito con letra que no admite digito", "vCIF", "P08000002", false, "2004");
        igual("cif letra con A", "vCIF", "A5881850A", true, "");
        igual("cif N con cifra", "vCIF", "N12345678", false, "2004");
        igual("cif corto", "vCIF", "A5881850", false, "2004");
        igual("cif letra en medio", "vCIF", "A58B18501", false, "2004");
        igual("cif vacio", "vCIF", "", true, "");

        // vNIFCIF is not simply vNIF or vCIF: N with a final digit passes here although vCIF
        // refuses it, and its failures carry their own code.
        igual("nifcif N con cifra", "vNIFCIF", "N12345678", true, "");
        igual("nifcif nif", "vNIFCIF", "12345678Z", true, "");
        igual("nifcif nif malo", "vNIFCIF", "12345678A", false, "2006");
        igual("nifcif cif", "vNIFCIF", "A58818501", true, "");
        igual("nifcif cif malo", "vNIFCIF", "A58818502", false, "2006");
        igual("nifcif K por nif", "vNIFCIF", "K1234567L", true, "");
        igual("nifcif acaba en signo", "vNIFCIF", "P0800000+", true, "");
        igual("nifcif corto", "vNIFCIF", "P080000B", false, "2006");
        igual("nifcif empieza por signo", "vNIFCIF", "+08000001", false, "2006");
        // Separators alone are emptied and pass here, while vCIF fails on the same kind of input.
        fila("nifcif solo separadores", "vNIFCIF", "--", true, "", "");

        // Values from 0 to 100 inclusive pass, with a comma as the decimal mark; a point, a second
        // comma or a sign fails.
        igual("pct cero", "vPorcentaje", "0", true, "");
        igual("pct cien", "vPorcentaje", "100", true, "");
        igual("pct decimales", "vPorcentaje", "33,33", true, "");
        igual("pct punto", "vPorcentaje", "12.5", false, "2011");
        igual("pct mas de cien", "vPorcentaje", "100,01", false, "2011");
        igual("pct dos comas", "vPorcentaje", "1,2,3", false, "2011");
        igual("pct negativo", "vPorcentaje", "-5", false, "2011");
        igual("pct vacio", "vPorcentaje", "", true, "");

        // Amounts are written back with '.' between thousands and two decimals after a ','.
        // Rounding is half to even on the value as written: 0,125 gives 0,12, 0,135 gives 0,14,
        // and 2,675 gives 2,68, although the binary double for 2.675 lies just below it; 999,995
        // rounds up and carries into a new thousands group.
        fila("importe miles", "vImporte", "1.234,5", true, "", "1.234,50");
        igual("importe negativo", "vImporte", "-5", false, "2013");
        igual("importe ilegible", "vImporte", "12a", false, "2013");
        fila("importe mitad a par abajo", "vImporte", "0,125", true, "", "0,12");
        fila("importe mitad a par arriba", "vImporte", "0,135", true, "", "0,14");
        fila("importe mitad como se escribio", "vImporte", "2,675", true, "", "2,68");
        fila("importe acarreo", "vImporte", "999,995", true, "", "1.000,00");
        fila("importe cero negativo", "vImporte", "-0", true, "", "0,00");
        igual("importe vacio", "vImporte", "", true, "");
        fila("importe con signo", "vImporteConSigno", "-5", true, "", "-5,00");
        // A negative amount that rounds to zero loses its minus sign, as -0 does in vImporte.
        fila("importe con signo a cero", "vImporteConSigno", "-0,004", true, "", "0,00");
        igual("importe con signo ilegible", "vImporteConSigno", "--5", false, "2013");
        // vCantidad writes its value back in the same amount format and refuses negatives and
        // "inf", with its own code.
        fila("cantidad", "vCantidad", "1234", true, "", "1.234,00");
        igual("cantidad negativa", "vCantidad", "-1", false, "2024");
        igual("cantidad ilegible", "vCantidad", "inf", false, "2024");

        igual("dia 1", "vDia", "1", true, "");
        igual("dia 31", "vDia", "31", true, "");
        igual("dia 0", "vDia", "0", false, "2020");
        igual("dia 32", "vDia", "32", false, "2020");
        igual("dia decimal", "vDia", "1,5", false, "2020");
        igual("dia vacio", "vDia", "", true, "");

        // The code depends on how the year fails. A readable year above the maximum gets the code
        // of the "posterior" row, even with five digits. Too few digits gets the "tres cifras"
        // code, and non-digits get the "letras" code. An empty year fails here instead of passing.
        igual("anyo max bueno", "vAnyoMaximo2019", "2019", true, "");
        igual("anyo max posterior", "vAnyoMaximo2019", "2020", false, "2018");
        igual("anyo max tres cifras", "vAnyoMaximo2019", "201", false, "2017");
        igual("anyo max letras", "vAnyoMaximo2019", "20a7", false, "2019");
        igual("anyo max vacio", "vAnyoMaximo2019", "", false, "2019");
        igual("anyo max cinco cifras", "vAnyoMaximo2019", "20200", false, "2018");
        igual("anyo max cinco y letras", "vAnyoMaximo2019", "2020x", false, "2019");

        // Here a year on either side of the range gets one code, while letters, a sign, three
        // digits or an empty text get another.
        igual("rango dentro", "vAnyoRango2017a2018", "2017", true, "");
        igual("rango antes", "vAnyoRango2017a2018", "2016", false, "2022");
        igual("rango despues", "vAnyoRango2017a2018", "2019", false, "2022");
        igual("rango letra", "vAnyoRango2017a2018", "20a7", false, "2017");
        igual("rango signo", "vAnyoRango2017a2018", "+201", false, "2017");
        igual("rango vacio", "vAnyoRango2017a2018", "", false, "2017");
    }

    // The verdict, the code and the text after the call are compared in that order, so a failing
    // row shows which of the three went wrong.
    void Comprobar()
    {
        QFETCH(QString, comprobacion);
        QFETCH(QString, texto);
        QFETCH(bool, bien);
        QFETCH(QString, codigo);
        QFETCH(QString, despues);
        QString c;
        QCOMPARE(Ejecutar(Comprobador(comprobacion), texto, c), bien);
        QCOMPARE(c, codigo);
        QCOMPARE(texto, despues);
    }

    // The rows fit a ceiling of 10^(longitud−3) minus 0,01, written in the amount format: 12 gives
    // 10^9 − 0,01 = 999.999.999,99, and 3 gives 0,99. Negative values pass, a length of 0 sets no
    // ceiling, an empty text passes, and a length of 400 gets the same error message as an
    // unreadable text.
    void LongitudMaxima_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QString>("mensaje");
        const QString mayor = QString::fromUtf8("El valor introdu\u00eft ha de ser menor o igual que ");
        QTest::newRow("tres: limite") << "0,99" << 3 << true << "";
        QTest::newRow("tres: uno") << "1" << 3 << false << mayor + "0,99.";
        QTest::newRow("doce: limite") << "999.999.999,99" << 12 << true << "";
        QTest::newRow("doce: pasa") << "1.000.000.000,00" << 12 << false << mayor + "999.999.999,99.";
        QTest::newRow("trece") << "9999999999,99" << 13 << true << "";
        QTest::newRow("negativo") << "-99999999999" << 12 << true << "";
        QTest::newRow("longitud cero") << "1e30" << 0 << true << "";
        QTest::newRow("vacio") << "" << 3 << true << "";
        QTest::newRow("ilegible") << "abc" << 12 << false << QString::fromUtf8("Error en la comprobaci\u00f3n vLongitudMaxima");
        QTest::newRow("limite ilegible") << "1" << 400 << false << QString::fromUtf8("Error en la comprobaci\u00f3n vLongitudMaxima");
    }

    void LongitudMaxima()
    {
        QFETCH(QString, texto);
        QFETCH(int, longitud);
        QFETCH(bool, bien);
        QFETCH(QString, mensaje);
        const QString antes = texto;
        QString m = QStringLiteral("previo");
        QCOMPARE(vLongitudMaxima(texto, longitud, m), bien);
        QCOMPARE(m, mensaje);
        // Failure empties the text and success leaves it alone; on success the message must also
        // end up empty in place of "previo".
        QCOMPARE(texto, bien ? antes : QString());
    }

    // Random identifiers, valid and damaged, against tests/oracles.
    void IdentificadoresContraOraculo()
    {
        // The guard macro from Oraculo.h names python3 as needed before the script runs.
        ZOVAN_REQUIERE_ORACULOS("python3");
        bool ok = false;
        // ok reports whether the script ran; the second argument matches the 8000 lines counted at
        // the end.
        const QByteArray salida = Oraculo::Python(QStringLiteral("identificadores.py"),
                                                  {QStringLiteral("2019"), QStringLiteral("8000")}, {}, &ok);
        QVERIFY(ok);
        int lineas = 0, validos = 0;
        for (const QByteArray& l : salida.split('\n')) {
            if (l.isEmpty())
                continue;
            ++lineas;
            // Each line holds five tab-separated columns: the input, the expected rewritten text,
            // and the expected verdicts of vNIF, vCIF and vNIFCIF in columns 2, 3 and 4, where "1"
            // means pass.
            const QStringList c = QString::fromUtf8(l).split(QLatin1Char('\t'));
            QCOMPARE(c.size(), 5);
            const struct {
                bool (*f)(QString&, QString&);
                const char* codigo;
                int columna;
            } casos[] = {{&vNIF, "2005", 2}, {&vCIF, "2004", 3}, {&vNIFCIF, "2006", 4}};
            for (const auto& caso : casos) {
                QString texto = c[0], codigo;
                const bool esperado = c[caso.columna] == QLatin1String("1");
                const bool bien = caso.f(texto, codigo);
                QVERIFY2(bien == esperado, qPrintable(QStringLiteral("%1 column %2").arg(c[0]).arg(caso.columna)));
                // A failure must carry the check's fixed code, and a success an empty one.
                QCOMPARE(codigo, bien ? QString() : QString::fromLatin1(caso.codigo));
                // All three checks must produce the same rewritten text, the one in column 1.
                QCOMPARE(texto, c[1]);
                validos += bien;
            }
        }
        QCOMPARE(lineas, 8000);
        // The sample must hold both kinds in numbers.
        QVERIFY(validos > 3000);
        // With 8000 lines and three checks there are 24000 verdicts, so these bounds ask for at
        // least 3001 passes and at least 3001 failures.
        QVERIFY(validos < 21000);
    }
};

QTEST_GUILESS_MAIN(TestValidaciones)
#include "tst_Validaciones.moc"
