#include "UAjusteLineas.h"

#include <QStringList>

namespace {

const QString kSaltoLinea = QStringLiteral("\r\n");

// Splits at CR LF, LF or CR.
QStringList LineasExistentes(const QString& texto)
{
    QStringList lineas;
    QString actual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineas.append(actual);
            actual.clear();
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            actual.append(c);
        }
    }
    lineas.append(actual);
    return lineas;
}

// Wraps one line without breaks of its own and appends the pieces.
void AjustarLinea(const QString& s, int limite, QStringList& salida)
{
    qsizetype inicio = 0;
    const qsizetype n = s.size();
    while (n - inicio > limite) {
        // The last break character that still fits on this line (a space
        // just past the limit fits too: trailing spaces take no room)...
        qsizetype corte = -1;
        if (s.at(inicio + limite) == QLatin1Char(' '))
            corte = inicio + limite;
        for (qsizetype i = inicio + limite - 1; corte < 0 && i >= inicio; --i) {
            if (EsCaracterCorte(s.at(i))) {
                corte = i;
                break;
            }
        }
        // ...or, for a run longer than the line, the first one after it.
        if (corte < 0) {
            for (qsizetype i = inicio + limite; i < n; ++i) {
                if (EsCaracterCorte(s.at(i))) {
                    corte = i;
                    break;
                }
            }
            if (corte < 0)
                break;
        }
        qsizetype fin = corte + 1;
        while (fin < n && s.at(fin) == QLatin1Char(' '))
            ++fin;
        if (fin >= n)
            break;
        salida.append(s.mid(inicio, fin - inicio));
        inicio = fin;
    }
    salida.append(s.mid(inicio));
}

} // namespace

bool EsCaracterCorte(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

QString AjustarTexto(const QString& texto, int maxLinea)
{
    const int limite = maxLinea < 1 ? 1 : maxLinea;
    QStringList salida;
    for (const QString& linea : LineasExistentes(texto))
        AjustarLinea(linea, limite, salida);
    return salida.join(kSaltoLinea);
}

int NumeroLineas(const QString& texto, int maxLinea)
{
    return int(AjustarTexto(texto, maxLinea).count(kSaltoLinea)) + 1;
}

int CaracteresPorAncho(int pixeles)
{
    return int((qint64(pixeles) * 10) / 72);
}
