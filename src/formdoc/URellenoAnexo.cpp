#include "URellenoAnexo.h"

#include "UUtilidades.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The position of the nearest "<" + tag followed by a blank before `pos`, or
// -1.
qsizetype EtiquetaAnterior(const QString& texto, const QString& etiqueta, qsizetype pos)
{
    const QString abre = QLatin1Char('<') + etiqueta;
    qsizetype i = pos;
    // Each search starts at i - 1, so every round looks strictly before the previous hit and the
    // loop ends at the start of the text.
    while (i > 0) {
        i = texto.lastIndexOf(abre, i - 1);
        if (i < 0)
            return -1;
        const qsizetype sig = i + abre.size();
        // The blank after the tag name keeps longer tags out: for "p", "<pre " is skipped because
        // "r" follows, and so is a bare "<p>".
        if (sig < texto.size() && texto.at(sig).isSpace())
            return i;
    }
    return -1;
}

QString Marcador(const QString& nombre)
{
    return QLatin1Char('#') + nombre + QLatin1Char('#');
}

// A stand-in: U+E000, the value's number, U+E001 (private-use characters
// that no template holds).
constexpr char16_t AbreValor = 0xE000;
constexpr char16_t CierraValor = 0xE001;

} // namespace

QString TValoresPagina::Reservar(const QString& texto)
{
    textos_.append(texto);
    // The number is the text's index in textos_: the first text reserved gives U+E000, "0",
    // U+E001.
    return QChar(AbreValor) + QString::number(textos_.size() - 1) + QChar(CierraValor);
}

QString TValoresPagina::Resolver(const QString& pagina) const
{
    QString r;
    r.reserve(pagina.size());
    qsizetype i = 0;
    while (i < pagina.size()) {
        const qsizetype abre = pagina.indexOf(QChar(AbreValor), i);
        if (abre < 0) {
            r += QStringView(pagina).mid(i);
            break;
        }
        r += QStringView(pagina).mid(i, abre - i);
        const qsizetype cierra = pagina.indexOf(QChar(CierraValor), abre + 1);
        bool ok = false;
        const qsizetype n = cierra < 0 ? -1 : QStringView(pagina).mid(abre + 1, cierra - abre - 1).toLongLong(&ok);
        if (!ok || n < 0 || n >= textos_.size()) {
            // Not one of ours: kept as it stands.
            r += pagina.at(abre);
            i = abre + 1;
            continue;
        }
        r += textos_.at(n);
        // Resumes after the closing character; the inserted text is never scanned.
        i = cierra + 1;
    }
    return r;
}

void AnadirEstiloTextoMio(QString& pagina)
{
    const QString regla = QStringLiteral(".texto0{white-space:pre;}");
    pagina.replace(regla, regla + QStringLiteral("\r\n.textomio1{white-space:pre;font-family:Arial;font-size:9pt;}"));
}

void OcultarBotonImprimir(QString& pagina)
{
    pagina.replace(QStringLiteral(".buttonimprimir{"), QStringLiteral(".buttonimprimir{display:none;"));
}

QString BloqueEstilo(const QString& pagina)
{
    const qsizetype inicio = pagina.indexOf(QLatin1String("<style>"));
    if (inicio < 0)
        return QString();
    const qsizetype fin = pagina.indexOf(QLatin1String("</style>"), inicio);
    if (fin < 0)
        return QString();
    // 8 is the length of "</style>", so the closing tag is included.
    return pagina.mid(inicio, fin + 8 - inicio);
}

void GrisearCeldas(QString& pagina, const QStringList& marcadores)
{
    // The rules are edited on a copy of the block; the unchanged original is kept to find the
    // block in the page at the end.
    const QString original = BloqueEstilo(pagina);
    QString estilo = original;
    for (const QString& m : marcadores) {
        const qsizetype pos = pagina.indexOf(m);
        if (pos < 0)
            continue;
        const qsizetype inicio = EtiquetaAnterior(pagina, QStringLiteral("td"), pos);
        if (inicio < 0)
            continue;
        const qsizetype fin = pagina.indexOf(QLatin1String("</td>"), inicio);
        // With no "</td>" after the tag, the cell runs to the end of the page.
        const QString celda = fin < 0 ? pagina.mid(inicio) : pagina.mid(inicio, fin + 5 - inicio);
        const qsizetype pc = celda.indexOf(QLatin1String("class="));
        if (pc < 0)
            continue;
        const qsizetype comilla = celda.indexOf(QLatin1Char('"'), pc);
        if (comilla < 0)
            continue;
        const qsizetype cierre = celda.indexOf(QLatin1Char('"'), comilla + 1);
        if (cierre < 0)
            continue;
        const QString clase = celda.mid(comilla + 1, cierre - comilla - 1);

        const qsizetype ri = estilo.indexOf(QLatin1Char('.') + clase);
        if (ri < 0)
            continue;
        const qsizetype rf = estilo.indexOf(QLatin1Char('}'), ri);
        if (rf < 0)
            continue;
        QString regla = estilo.mid(ri, rf + 1 - ri);
        const qsizetype bi = regla.indexOf(QLatin1String("background-color"));
        if (bi < 0)
            continue;
        const qsizetype bf = regla.indexOf(QLatin1Char(';'), bi);
        if (bf < 0)
            continue;
        regla.replace(bi, bf + 1 - bi, QStringLiteral("background-color:") + QLatin1String(ColorNoAplica) + QLatin1Char(';'));
        estilo.replace(ri, rf + 1 - ri, regla);
    }
    // The page is touched only when it had a style block and some rule changed; its first copy of
    // the original block is replaced.
    if (!original.isEmpty() && estilo != original) {
        const qsizetype inicio = pagina.indexOf(original);
        pagina.replace(inicio, original.size(), estilo);
    }
}

void GrisearCasilla(QString& pagina, const QString& nombre)
{
    const QString clase = QStringLiteral(".check") + nombre;
    if (!pagina.contains(clase))
        return;
    // Only a rule written exactly this way turns grey; any other formatting of the rule is left
    // unchanged.
    pagina.replace(clase + QStringLiteral("{background-color:#FFFFFF;width:6em;}"),
                   clase + QStringLiteral("{background-color:") + QLatin1String(ColorNoAplica) + QStringLiteral(";width:6em;}"));
}

void AplicarMemo(QString& pagina, const QString& nombre, const QStringList& lineas, TValoresPagina& valores)
{
    const QString marcador = Marcador(nombre);
    const qsizetype pos = pagina.indexOf(marcador);
    if (pos < 0)
        return;
    QString plantilla;
    const qsizetype inicio = EtiquetaAnterior(pagina, QStringLiteral("p"), pos);
    // Without a "<p" before the marker or a "</p>" after it, plantilla stays empty and lines after
    // the first add nothing.
    if (inicio >= 0) {
        const qsizetype fin = pagina.indexOf(QLatin1String("</p>"), pos);
        if (fin >= 0)
            plantilla = pagina.mid(inicio, fin + 4 - inicio);
    }
    QString sustituto;
    if (lineas.isEmpty()) {
        sustituto = QStringLiteral(" </span></p>");
    } else {
        // Example: lines {"a", "b"} give " a </span></p>" then the template paragraph holding " b
        // " where the marker was; both texts escaped, then reserved.
        sustituto = QLatin1Char(' ') + valores.Reservar(EscaparXML(lineas.first())) + QStringLiteral(" </span></p>");
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            QString copia = plantilla;
            copia.replace(marcador, QLatin1Char(' ') + valores.Reservar(EscaparXML(lineas[i])) + QLatin1Char(' '));
            sustituto += copia;
        }
    }
    pagina.replace(marcador + QStringLiteral("</span></p>"), sustituto);
}

void RepetirFilas(QString& pagina, const QString& tabla, const QList<QStringList>& filas, int columnas,
                  TValoresPagina& valores)
{
    const qsizetype pos = pagina.indexOf(Marcador(tabla + QStringLiteral("_1")));
    if (pos < 0)
        return;
    const qsizetype inicio = pagina.lastIndexOf(QLatin1String("<tr>"), pos);
    const qsizetype fin = pagina.indexOf(QLatin1String("</tr>"), pos);
    if (inicio < 0 || fin < 0)
        return;
    const QString plantilla = pagina.mid(inicio, fin + 5 - inicio);
    QString copias;
    for (const QStringList& fila : filas) {
        QString copia = plantilla;
        for (int c = 1; c <= columnas; ++c)
            copia.replace(Marcador(tabla + QLatin1Char('_') + QString::number(c)),
                          valores.Reservar(EscaparXML(c - 1 < fila.size() ? fila[c - 1] : QString())));
        copias += copia;
    }
    // With no data rows, copias is empty and the template row is removed.
    pagina.replace(plantilla, copias, Qt::CaseInsensitive);
}

void ColocarCodigoBarras(QString& pagina, const QString& jpegBase64)
{
    const QString ranura = QStringLiteral("codigobarras.jpg</name>");
    const qsizetype inicio = pagina.indexOf(ranura);
    if (inicio < 0)
        return;
    const qsizetype fin = pagina.indexOf(QLatin1String("</content>"), inicio);
    if (fin < 0)
        return;
    // The replaced range stops before "</content>", so the closing tag stays after the new
    // picture.
    pagina.replace(inicio, fin - inicio, ranura + QStringLiteral("\r\n<content>") + jpegBase64);
}

QStringList MarcadoresSinRellenar(const QString& pagina)
{
    // Compiled once; captured(0) keeps both "#" signs, so names are returned as markers.
    static const QRegularExpression marcador(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)#"));
    QStringList r;
    QSet<QString> vistos;
    for (const QRegularExpressionMatch& m : marcador.globalMatch(pagina)) {
        const QString n = m.captured(0);
        // The set drops repeats while the list keeps first-appearance order.
        if (!vistos.contains(n)) {
            vistos.insert(n);
            r.append(n);
        }
    }
    return r;
}
