/*
 * Implements the field checks. Each v-function clears its out parameter, returns true when the
 * text passes and otherwise stores an error code or a message text there. Most of them let an
 * empty text pass. Identity numbers are upper-cased and stripped of separators by Normalizar, and
 * the normalised text is handed back to the caller. ReglaNIF, ReglaCIF and ReglaNIFCIF hold the
 * control rules; they share SumaCIF and the letter sets, while amounts are read with TextoAReal,
 * rounded with RedondearCentesimas and written back in the "1.234,50" form.
 */
#include "UValidaciones.h"

#include "UUtilidades.h"

#include <QStringList>

namespace {

// ReglaNIF uses the position of X, Y or Z in this text (0, 1 or 2) as the digit in front of the
// number.
const QString LetrasNIE = QStringLiteral("XYZKLM");
// First letters whose code may end in a letter; LetrasCIFConDigito below holds those whose code
// may end in a digit.
const QString LetrasCIFConLetra = QStringLiteral("ABCDEFGHJKLMNPQRSUVW");
const QString LetrasCIFConDigito = QStringLiteral("ABCDEFGHJUV");

bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool EsLetra(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

bool SoloDigitos(const QString& texto, int longitud)
{
    if (texto.size() != longitud)
        return false;
    for (QChar c : texto)
        if (!EsDigito(c))
            return false;
    return true;
}

// An empty text passes; any other text must be exactly longitud ASCII digits, so "91 123 45 67"
// fails a 9-digit check.
bool ValidarDigitos(const QString& texto, int longitud, const char* error, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty() || SoloDigitos(texto, longitud))
        return true;
    codigo = QLatin1String(error);
    return false;
}

// Upper-cases first so the letter checks see 'A'..'Z': "x-1234567-l" becomes "X1234567L".
QString Normalizar(const QString& texto) { return QuitarSeparadores(texto.toUpper()); }

// The personal-number rule on a normalised, non-empty text.
bool ReglaNIF(const QString& t)
{
    const QChar primero = t[0];
    QString numero;
    if (EsDigito(primero)) {
        // With a leading digit, everything but the last character is the number, whatever its
        // length.
        numero = t.left(t.size() - 1);
    } else if (primero == QLatin1Char('X') || primero == QLatin1Char('Y') || primero == QLatin1Char('Z')) {
        // X, Y or Z is replaced by its index, followed by at most seven of the next characters:
        // "Y1234567Z" gives the number 11234567.
        numero = QString::number(LetrasNIE.indexOf(primero)) + t.mid(1, 7);
    } else if (primero == QLatin1Char('K') || primero == QLatin1Char('L') || primero == QLatin1Char('M')) {
        // K, L and M drop the letter at each end and use what lies between as the number.
        numero = t.mid(1, t.size() - 2);
    } else {
        return false;
    }
    const auto n = LeerEntero(numero);
    return n && *n >= 0 && t.back() == LetraDNI(*n);
}

// The control sum of a company code of 9 characters; empty when one of the
// characters 2 to 8 is not a digit.
std::optional<int> SumaCIF(const QString& t)
{
    int suma = 0;
    // Positions are 1-based, from character 2 to character 8. Odd positions add the digit; even
    // positions add the digit sum of twice the digit, so a 7 adds 1+4 = 5. Callers make sure the
    // text has 9 characters.
    for (int pos = 2; pos <= 8; ++pos) {
        const QChar c = t[pos - 1];
        if (!EsDigito(c))
            return std::nullopt;
        const int d = c.unicode() - '0';
        if (pos % 2 == 1) {
            suma += d;
        } else {
            const int doble = 2 * d;
            suma += doble % 10 + (doble >= 10 ? 1 : 0);
        }
    }
    return suma;
}

bool LetraControlCIF(const QString& t, int suma)
{
    // The last character must match the table entry at suma % 10: a suma of 23 picks index 3.
    return t.back() == QLatin1Char("JIHGFEDCBA"[suma % 10]);
}

bool DigitoControlCIF(const QString& t, int suma)
{
    // The control digit is 10 minus the last digit of suma, or 0 when suma ends in 0: suma 23
    // gives 7, and suma 30 gives 0.
    const int control = suma % 10 == 0 ? 0 : 10 - suma % 10;
    return t.back() == QLatin1Char(static_cast<char>('0' + control));
}

bool ReglaCIF(const QString& t)
{
    if (t.size() != 9)
        return false;
    const auto suma = SumaCIF(t);
    if (!suma)
        return false;
    // A first letter from the letter set with a letter at the end is checked only by letter.
    // Otherwise the first letter must be in the digit set and the code must end in the matching
    // digit.
    if (LetrasCIFConLetra.contains(t[0]) && EsLetra(t.back()))
        return LetraControlCIF(t, *suma);
    return LetrasCIFConDigito.contains(t[0]) && EsDigito(t.back()) && DigitoControlCIF(t, *suma);
}

bool ReglaNIFCIF(const QString& t)
{
    // Digits and every letter of LetrasNIE, K, L and M included, go to the personal rule before
    // any company rule is tried.
    if (EsDigito(t[0]) || LetrasNIE.contains(t[0]))
        return ReglaNIF(t);
    if (!EsLetra(t[0]) || t.size() != 9)
        return false;
    const auto suma = SumaCIF(t);
    if (!suma)
        return false;
    if (LetrasCIFConLetra.contains(t[0]) && EsLetra(t.back()))
        return LetraControlCIF(t, *suma);
    if (LetrasCIFConDigito.contains(t[0]) && EsDigito(t.back()))
        return DigitoControlCIF(t, *suma);
    // A nine-character code that fits neither branch is accepted once characters 2 to 8 are
    // digits, unlike in ReglaCIF.
    return true;
}

bool ValidarImporte(QString& texto, QString& codigo, bool conSigno, const char* error)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    double valor;
    try {
        // A text TextoAReal cannot read gets the caller's code and is left as typed.
        valor = TextoAReal(texto);
    } catch (const EConversion&) {
        codigo = QLatin1String(error);
        return false;
    }
    if (!conSigno && valor < 0) {
        codigo = QLatin1String(error);
        return false;
    }
    // On success the text is replaced by the rounded amount: "12,345" becomes "12,34" (half to
    // even) and "5" becomes "5,00".
    texto = RealATexto(RedondearCentesimas(valor));
    return true;
}

// Month names for "es" and "cat"; any other language gets the empty list, so vFecha finds no
// month. The Catalan names end in a space and must be passed that way.
const QStringList& Meses(const QString& idioma)
{
    static const QStringList castellano = {
        QStringLiteral("ENERO"), QStringLiteral("FEBRERO"), QStringLiteral("MARZO"),
        QStringLiteral("ABRIL"), QStringLiteral("MAYO"), QStringLiteral("JUNIO"),
        QStringLiteral("JULIO"), QStringLiteral("AGOSTO"), QStringLiteral("SEPTIEMBRE"),
        QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
    static const QStringList catalan = {
        QStringLiteral("Gener "), QStringLiteral("Febrer "), QStringLiteral("Mar\u00e7 "),
        QStringLiteral("Abril "), QStringLiteral("Maig "), QStringLiteral("Juny "),
        QStringLiteral("Juliol "), QStringLiteral("Agost "), QStringLiteral("Setembre "),
        QStringLiteral("Octubre "), QStringLiteral("Novembre "), QStringLiteral("Desembre ")};
    static const QStringList ninguno;
    if (idioma == QLatin1String("es"))
        return castellano;
    if (idioma == QLatin1String("cat"))
        return catalan;
    return ninguno;
}

} // namespace

QString MensajeVariosEmail() { return QStringLiteral("No pot haver m\u00e9s d'un mail al camp mail"); }

bool vTelefono(const QString& texto, QString& codigo) { return ValidarDigitos(texto, 9, "2003", codigo); }
bool vFax(const QString& texto, QString& codigo) { return ValidarDigitos(texto, 9, "2016", codigo); }
bool vCodigoPostal(const QString& texto, QString& codigo) { return ValidarDigitos(texto, 5, "2010", codigo); }

bool vEmail(const QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    const int arroba = texto.indexOf(QLatin1Char('@'));
    // A second address is reported before anything else: it is what the
    // user has to mend, whatever the rest looks like.
    if (arroba >= 0 && texto.indexOf(QLatin1Char('@'), arroba + 1) >= 0) {
        codigo = MensajeVariosEmail();
        return false;
    }
    bool bien = arroba > 0;
    if (bien) {
        const int punto = texto.indexOf(QLatin1Char('.'), arroba);
        bien = punto > arroba + 1 && punto < texto.size() - 1;
    }
    if (!bien)
        codigo = QStringLiteral("2009");
    return bien;
}

bool vNIF(QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    texto = Normalizar(texto);
    // A text made only of separators normalises to empty and passes, and the caller gets that
    // empty text back.
    if (texto.isEmpty() || ReglaNIF(texto))
        return true;
    codigo = QStringLiteral("2005");
    return false;
}

bool vCIF(QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    texto = Normalizar(texto);
    // Unlike in vNIF, a text that normalises to empty reaches ReglaCIF and fails its length check.
    if (ReglaCIF(texto))
        return true;
    codigo = QStringLiteral("2004");
    return false;
}

bool vNIFCIF(QString& texto, QString& codigo)
{
    codigo.clear();
    texto = Normalizar(texto);
    if (texto.isEmpty() || ReglaNIFCIF(texto))
        return true;
    codigo = QStringLiteral("2006");
    return false;
}

bool vPorcentaje(const QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    bool bien = true;
    // Only digits and ',' are allowed, so thousands marks, signs and blanks fail before parsing;
    // "100,5" parses as 100.5 and then fails the range.
    for (QChar c : texto)
        if (!EsDigito(c) && c != QLatin1Char(','))
            bien = false;
    if (bien) {
        try {
            const double v = TextoAReal(texto);
            bien = v >= 0 && v <= 100;
        } catch (const EConversion&) {
            bien = false;
        }
    }
    if (!bien)
        codigo = QStringLiteral("2011");
    return bien;
}

bool vImporte(QString& texto, QString& codigo) { return ValidarImporte(texto, codigo, false, "2013"); }
bool vImporteConSigno(QString& texto, QString& codigo) { return ValidarImporte(texto, codigo, true, "2013"); }
bool vCantidad(QString& texto, QString& codigo) { return ValidarImporte(texto, codigo, false, "2024"); }

bool vDia(const QString& texto, QString& codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    // LeerEntero takes a leading sign, so "+5" passes as day 5.
    const auto d = LeerEntero(texto);
    if (d && *d >= 1 && *d <= 31)
        return true;
    codigo = QStringLiteral("2020");
    return false;
}

bool vAnyoMaximo(const QString& texto, int ultimoAnyo, QString& codigo)
{
    codigo.clear();
    bool bien = true;
    // Both checks run, and the code from the last failing one is kept: "12a" ends with the number
    // code.
    if (texto.size() != 4) {
        bien = false;
        codigo = QStringLiteral("2017");
    }
    const auto anyo = LeerEntero(texto);
    if (!anyo) {
        bien = false;
        codigo = QStringLiteral("2019");
    } else if (*anyo > ultimoAnyo) {
        bien = false;
        codigo = QStringLiteral("2018");
    }
    return bien;
}

bool vAnyoRango(const QString& texto, int primerAnyo, int ultimoAnyo, QString& codigo)
{
    codigo.clear();
    if (!SoloDigitos(texto, 4)) {
        codigo = QStringLiteral("2017");
        return false;
    }
    const int anyo = LeerEntero(texto).value_or(0);
    if (anyo < primerAnyo || anyo > ultimoAnyo) {
        codigo = QStringLiteral("2022");
        return false;
    }
    return true;
}

bool vFecha(const QString& dia, const QString& mes, const QString& anyo, const QString& idioma,
            QString& codigo)
{
    codigo.clear();
    if (dia.isEmpty() || mes.isEmpty())
        return true;
    // indexOf gives -1 for an unknown name, so numeroMes 0 marks a month that is not in the list;
    // the match is exact and case-sensitive.
    const int numeroMes = Meses(idioma).indexOf(mes) + 1;
    const auto numeroDia = LeerEntero(dia);
    if (numeroMes > 0 && numeroDia) {
        // The year text goes in unchanged, so TextoAFecha's rules apply: an empty year means the
        // current year, and a two-digit year falls in its hundred-year window.
        const QString texto = QStringLiteral("%1/%2/%3")
                                  .arg(*numeroDia, 2, 10, QLatin1Char('0'))
                                  .arg(numeroMes, 2, 10, QLatin1Char('0'))
                                  .arg(anyo);
        try {
            TextoAFecha(texto);
            return true;
        } catch (const EConversion&) {
        }
    }
    // This is the same code TextoAFecha throws for a date it cannot read.
    codigo = QStringLiteral("1002");
    return false;
}

bool vLongitudMaxima(QString& texto, int longitudMaxima, QString& mensaje)
{
    mensaje.clear();
    if (texto.isEmpty() || longitudMaxima == 0)
        return true;
    // The limit is longitudMaxima - 3 nines followed by ",99", so 6 gives "999,99"; below 3 it is
    // only ",99", which reads as 0.99.
    const QString textoLimite = QString(qMax(0, longitudMaxima - 3), QLatin1Char('9')) + QStringLiteral(",99");
    try {
        const double limite = TextoAReal(textoLimite);
        // A value over the limit is cleared, and the message quotes the limit in the "999,99"
        // form.
        if (TextoAReal(texto) > limite) {
            texto.clear();
            mensaje = QStringLiteral("El valor introdu\u00eft ha de ser menor o igual que ") + RealATexto(limite)
                + QLatin1Char('.');
            return false;
        }
    } catch (const EConversion&) {
        // An unreadable text is cleared too, with a message of its own.
        texto.clear();
        mensaje = QStringLiteral("Error en la comprobaci\u00f3n vLongitudMaxima");
        return false;
    }
    return true;
}
