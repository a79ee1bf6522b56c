/*
 * Builds the four printed templates of the questionnaire, each an XML document wrapping an HTML
 * body and its CSS, and encodes them to windows-1252 bytes. TPagina gathers a page's body, its
 * style rules and the fields it places. Every placement goes through Usar, which needs the field
 * in the catalogue and refuses a second placement. Terminar then checks that each field
 * CampoImpreso says is printed on the covered questionnaire pages was placed, and assembles and
 * encodes the text. Any breach throws std::logic_error, so GenerarPlantillas either returns all
 * four templates or none.
 */
#include "GeneradorPlantillas.h"

#include "UCatalogoCampos.h"

#include <QSet>

#include <stdexcept>
#include <utility>

using namespace Catalogo;

namespace {

// The call's name, printed under the title of every page's heading by Cabecera.
const QString Convocatoria = QStringLiteral("Convocatòria ZOVAN 2019");

// Colours of the printed pages (CSS).
const QString ColorTitulo = QStringLiteral("#1F3A5F");
// The section band's background, which Terminar also gives to table column headings.
const QString ColorSeccion = QStringLiteral("#E0DDD8");
const QString ColorEtiqueta = QStringLiteral("#505050");
const QString ColorMarco = QStringLiteral("#9A958C");
const QString FondoEtiqueta = QStringLiteral("#F4F3F1");

// The ampersand is replaced first, so the entities the later replacements add are not escaped
// again: "<" becomes "&lt;", not "&amp;lt;".
QString Escapar(QString t)
{
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
}

// Wraps a name in '#', e.g. "soldni" gives "#soldni#"; cells write it where the field goes, in the
// same form as the "#xmlexp#" Terminar writes.
QString Marcador(const QString& nombre) { return QLatin1Char('#') + nombre + QLatin1Char('#'); }

// A misspelled field name stops the generation here instead of yielding a template that leaves the
// field out.
const TDefControl& Def(const QString& nombre)
{
    const TDefControl* c = BuscarControl(nombre);
    if (!c)
        throw std::logic_error(("not in the field catalogue: " + nombre).toStdString());
    return *c;
}

// One template being written.
class TPagina {
public:
    // `paginas` names the questionnaire pages whose printed fields Terminar requires to be placed;
    // `apaisada` chooses landscape.
    TPagina(const QString& nombre, const QString& etiqueta, const QStringList& paginas, bool apaisada)
        : nombre_(nombre), etiqueta_(etiqueta), paginas_(paginas), apaisada_(apaisada)
    {
    }

    // The page's heading: title, call and the application's code.
    void Cabecera(const QString& titulo, const QString& campoCodigo, bool codigoBarras = false)
    {
        // Marked before any HTML is added, so a code field that is unknown or already placed
        // throws before the body changes.
        Usar(campoCodigo);
        // Title and call on the left, the code's label and field on the right; with
        // `codigoBarras`, an image of codigobarras.jpg, the resource Terminar declares only for a
        // first page.
        cuerpo_ += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                                  "<td class=\"cap\"><p class=\"titol\">%1</p><p class=\"convocatoria\">%2</p></td>"
                                  "<td class=\"codi\" align=\"right\"><p class=\"etiquetacodi\">Codi de la sol·licitud</p>"
                                  "<p class=\"c_%3\">%4</p>%5</td></tr></table>\r\n")
                       .arg(Escapar(titulo), Escapar(Convocatoria), campoCodigo, Marcador(campoCodigo),
                            codigoBarras ? QStringLiteral("<p><img src=\"codigobarras.jpg\"/></p>") : QString());
        // Regla keeps one copy of each rule, so a field's rule is written once even when several
        // helpers add it.
        Regla(QStringLiteral(".c_%1{font-size:10pt;font-weight:bold;}").arg(campoCodigo));
    }

    void Seccion(const QString& titulo)
    {
        // A section heading in the band style that Terminar defines for class "seccio".
        cuerpo_ += QStringLiteral("<p class=\"seccio\">%1</p>\r\n").arg(Escapar(titulo));
    }

    // A section at the top of a new sheet.
    void SeccionEnHojaNueva(const QString& titulo)
    {
        // Same as Seccion with a page break before it, so the section starts a new printed sheet.
        cuerpo_ += QStringLiteral("<p class=\"seccio\" style=\"page-break-before:always\">%1</p>\r\n").arg(Escapar(titulo));
    }

    void Texto(const QString& texto)
    {
        // Escaped, so text with "<" or "&" prints as typed.
        cuerpo_ += QStringLiteral("<p class=\"nota\">%1</p>\r\n").arg(Escapar(texto));
    }

    // A row of fields, each under its label; `pesos` share the width.
    struct TCelda {
        // Catalogue name of the field; empty gives a blank cell that places nothing.
        QString campo;
        // Printed above the field and escaped.
        QString etiqueta;
        // Relative share of the row's width against the other cells' weights.
        int peso = 1;
    };
    // Builds two rows, labels above values, each cell a percentage of the width.
    void Fila(const QList<TCelda>& celdas)
    {
        // The sum of weights that each cell's share is divided by.
        int total = 0;
        for (const TCelda& c : celdas)
            total += c.peso;
        QString etiquetas, valores;
        int usado = 0;
        for (qsizetype i = 0; i < celdas.size(); ++i) {
            const TCelda& c = celdas[i];
            // The last cell takes what the rounding left, so every row is as
            // wide as the page.
            const int ancho = i + 1 == celdas.size() ? 100 - usado : 100 * c.peso / total;
            usado += ancho;
            // A blank cell in both rows, with no catalogue lookup and nothing marked as used.
            if (c.campo.isEmpty()) {
                etiquetas += QStringLiteral("<td class=\"buit\" width=\"%1%\"></td>").arg(ancho);
                valores += QStringLiteral("<td class=\"buit\" width=\"%1%\"></td>").arg(ancho);
                continue;
            }
            const TDefControl& d = Def(c.campo);
            Usar(c.campo);
            // Right alignment comes from the catalogue's definition of the field, not from the
            // caller.
            const bool derecha = d.Alineacion == TAlineacion::Derecha;
            etiquetas += QStringLiteral("<td class=\"etiqueta\" width=\"%1%\">%2</td>").arg(ancho).arg(Escapar(c.etiqueta));
            // The memo's marker sits inside p.texto0, whose white-space Terminar sets to pre on a
            // first page and pre-wrap elsewhere.
            if (d.Tipo == TTipoControl::Memo) {
                // One paragraph per line of the memo.
                valores += QStringLiteral("<td class=\"c_%1\" width=\"%2%\"><p class=\"texto0\"><span class=\"textomio1\">%3</span></p></td>")
                               .arg(c.campo)
                               .arg(ancho)
                               .arg(Marcador(c.campo));
            } else {
                valores += QStringLiteral("<td class=\"c_%1\" width=\"%2%\"%3>%4</td>")
                               .arg(c.campo)
                               .arg(ancho)
                               .arg(derecha ? QStringLiteral(" align=\"right\"") : QString())
                               .arg(Marcador(c.campo));
            }
            // Each field's cell gets a white background rule named after the field.
            Regla(QStringLiteral(".c_%1{background-color:#FFFFFF;}").arg(c.campo));
        }
        // One bordered table per call, the label row above the value row.
        cuerpo_ += QStringLiteral("<table class=\"camps\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">"
                                  "\r\n<tr>%1</tr>\r\n<tr>%2</tr>\r\n</table>\r\n")
                       .arg(etiquetas, valores);
    }

    // A check box field in its cell.
    QString CeldaCasilla(const QString& nombre)
    {
        // Only a check box field is accepted; another type throws.
        const TDefControl& d = Def(nombre);
        if (d.Tipo != TTipoControl::Casilla)
            throw std::logic_error(("not a check box: " + nombre).toStdString());
        Usar(nombre);
        Regla(QStringLiteral(".check%1{background-color:#FFFFFF;width:6em;}").arg(nombre));
        // The cell holds a field element naming the box, its type "check" and its marker as the
        // default value.
        return QStringLiteral("<td class=\"check%1\" width=\"4%\" align=\"center\"><field><name>%1</name><type>check</type>"
                              "<defaultvalue>%2</defaultvalue></field></td>")
            .arg(nombre, Marcador(nombre));
    }

    // A yes-or-no question answered by one of its two boxes, "Sí" before
    // "No" as the questionnaire shows them.
    void PreguntaSiNo(const QString& texto, const QString& casillaSi, const QString& casillaNo)
    {
        // Each answer takes 4% for its box and 8% for its caption, 12% in all.
        QString fila;
        for (const auto& [nombre, titulo] :
             {std::pair{casillaSi, QStringLiteral("Sí")}, std::pair{casillaNo, QStringLiteral("No")}})
            fila += CeldaCasilla(nombre) + QStringLiteral("<td class=\"opcio\" width=\"8%\">%1</td>").arg(Escapar(titulo));
        // The question takes what the two answers leave: 100 - 12*2 = 76%.
        cuerpo_ += QStringLiteral("<table class=\"pregunta\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
                                  "<td class=\"textpregunta\" width=\"%1%\">%2</td>%3</tr></table>\r\n")
                       .arg(100 - 12 * 2)
                       .arg(Escapar(texto), fila);
    }

    // A check box with its caption.
    void Casilla(const QString& nombre, const QString& texto)
    {
        // The box's 4% and the caption's 96% fill the row.
        cuerpo_ += QStringLiteral("<table class=\"casella\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>%1"
                                  "<td class=\"textcasella\" width=\"96%\">%2</td></tr></table>\r\n")
                       .arg(CeldaCasilla(nombre), Escapar(texto));
    }

    // A table: its heading, the data row repeated for each row of the
    // questionnaire's table, and its totals under their columns.
    void Tabla(const QString& nombre)
    {
        // An unknown table name throws, as an unknown field does in Def.
        const TDefTabla* t = BuscarTabla(nombre);
        if (!t)
            throw std::logic_error(("not a table: " + nombre).toStdString());
        // The table's own name is marked placed, so Terminar finds it when the catalogue prints
        // it.
        Usar(nombre);
        // The screen's column widths, centred columns (dates) at least wide
        // enough for a date on paper.
        const auto esCentro = [t](int c) {
            return std::find(t->ColumnasCentro.begin(), t->ColumnasCentro.end(), c) != t->ColumnasCentro.end();
        };
        // A centred column with width 60 counts as 100 on paper; a width of 0 stays 0, and such a
        // column is left out below.
        const auto anchoPapel = [&](int c) {
            const int a = t->Columnas[c].Ancho;
            return a > 0 && esCentro(c) ? std::max(a, 100) : a;
        };
        // anchoTotal sums the paper widths, ultima is the last column with a positive width, the
        // one that takes the rounding's rest.
        int anchoTotal = 0;
        int ultima = -1;
        for (int c = 0; c < int(t->Columnas.size()); ++c) {
            anchoTotal += anchoPapel(c);
            if (t->Columnas[c].Ancho > 0)
                ultima = c;
        }
        int usado = 0;
        QString cabecera, datos, totales;
        bool hayTotales = !t->Totales.empty();
        bool etiquetaTotal = false;
        for (int c = 0; c < int(t->Columnas.size()); ++c) {
            const TDefColumna& col = t->Columnas[c];
            // A column without width has no heading, no data cell and no totals cell, so all three
            // rows stay aligned.
            if (col.Ancho <= 0)
                continue;
            // Paper widths 100, 200 and 100 give 400: 25%, 50%, then the last takes 100-75 = 25%;
            // max keeps a narrow column at 1% or more.
            const int ancho = c == ultima ? 100 - usado : std::max(1, 100 * anchoPapel(c) / anchoTotal);
            usado += ancho;
            const bool derecha = std::find(t->ColumnasDerecha.begin(), t->ColumnasDerecha.end(), c) != t->ColumnasDerecha.end();
            const bool centro = esCentro(c);
            const QString alineacion = derecha ? QStringLiteral(" align=\"right\"")
                                               : centro ? QStringLiteral(" align=\"center\"") : QString();
            // Columns are numbered from 1 counting skipped ones: the third column of GridCapital
            // gives "GridCapital_3" and the marker "#GridCapital_3#".
            const QString marcador = QStringLiteral("%1_%2").arg(nombre).arg(c + 1);
            cabecera += QStringLiteral("<td class=\"capcolumna\" width=\"%1%\">%2</td>").arg(ancho).arg(Escapar(col.Titulo.toString()));
            datos += QStringLiteral("<td class=\"t_%1\"%2>%3</td>").arg(marcador, alineacion, Marcador(marcador));
            // Centred columns do not wrap, so a date stays on one line.
            Regla(QStringLiteral(".t_%1{background-color:#FFFFFF;font-size:8pt;%2}")
                      .arg(marcador, centro ? QStringLiteral("white-space:nowrap;") : QString()));
            if (!hayTotales)
                continue;
            // The total field of this column; when several totals name the same column the last
            // one wins.
            QString total;
            for (const TDefTotal& tt : t->Totales)
                if (tt.Columna == c)
                    total = tt.Campo.toString();
            if (!total.isEmpty()) {
                Usar(total);
                totales += QStringLiteral("<td class=\"c_%1\" align=\"right\">%2</td>").arg(total, Marcador(total));
                Regla(QStringLiteral(".c_%1{background-color:#FFFFFF;font-weight:bold;}").arg(total));
            } else if (!etiquetaTotal) {
                totales += QStringLiteral("<td class=\"total\">Total</td>");
                etiquetaTotal = true;
            } else {
                totales += QStringLiteral("<td class=\"buit\"></td>");
            }
        }
        // The heading goes in thead, followed by the single data row holding each column's marker.
        cuerpo_ += QStringLiteral("<table class=\"taula\" width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">\r\n"
                                  "<thead><tr>%1</tr></thead>\r\n<tr>%2</tr>\r\n")
                       .arg(cabecera, datos);
        // The totals row is added only when the table defines totals.
        if (hayTotales)
            cuerpo_ += QStringLiteral("<tr>%1</tr>\r\n").arg(totales);
        cuerpo_ += QStringLiteral("</table>\r\n");
    }

    // `primeraPagina` chooses the first page's memo style and adds its data and resource sections.
    TPlantillaGenerada Terminar(bool primeraPagina)
    {
        // Every field the questionnaire shows on the covered pages is placed.
        for (const TDefControl& c : Controles()) {
            // A field is required when its page is among `paginas_` and CampoImpreso prints it;
            // fields of other pages are not checked here.
            const QString n = c.Nombre.toString();
            if (paginas_.contains(c.Pagina.toString()) && CampoImpreso(n) && !usados_.contains(n))
                throw std::logic_error(("field not placed in " + nombre_ + ": " + n).toStdString());
        }

        // Fixed rules first, then each field's rules in the order they were first added.
        QString estilo;
        estilo += QStringLiteral("body{font-family:Arial;font-size:9pt;color:#000000;}\r\n");
        estilo += QStringLiteral("p{margin-top:0px;margin-bottom:0px;}\r\n");
        estilo += QStringLiteral(".titol{font-size:15pt;font-weight:bold;color:%1;}\r\n").arg(ColorTitulo);
        estilo += QStringLiteral(".convocatoria{font-size:9pt;color:%1;}\r\n").arg(ColorEtiqueta);
        estilo += QStringLiteral(".etiquetacodi{font-size:7pt;color:%1;}\r\n").arg(ColorEtiqueta);
        estilo += QStringLiteral(".seccio{font-size:10pt;font-weight:bold;color:%1;background-color:%2;"
                                 "margin-top:12px;margin-bottom:4px;}\r\n")
                      .arg(ColorTitulo, ColorSeccion);
        estilo += QStringLiteral(".nota{font-size:8pt;color:%1;margin-top:2px;margin-bottom:4px;}\r\n").arg(ColorEtiqueta);
        estilo += QStringLiteral(".camps{border-color:%1;border-style:solid;margin-bottom:4px;}\r\n").arg(ColorMarco);
        estilo += QStringLiteral(".taula{border-color:%1;border-style:solid;margin-bottom:4px;}\r\n").arg(ColorMarco);
        estilo += QStringLiteral(".etiqueta{font-size:7pt;color:%1;background-color:%2;}\r\n").arg(ColorEtiqueta, FondoEtiqueta);
        estilo += QStringLiteral(".capcolumna{font-size:7pt;font-weight:bold;color:%1;background-color:%2;}\r\n")
                      .arg(ColorTitulo, ColorSeccion);
        estilo += QStringLiteral(".total{font-weight:bold;}\r\n");
        estilo += QStringLiteral(".textpregunta{font-size:9pt;}\r\n");
        estilo += QStringLiteral(".opcio{font-size:9pt;}\r\n");
        estilo += QStringLiteral(".textcasella{font-size:9pt;}\r\n");
        estilo += QStringLiteral(".casilla{font-family:'DejaVu Sans';font-size:11pt;}\r\n");
        // A first page keeps memo text unwrapped (pre); other pages wrap it (pre-wrap) and give
        // its span Arial 9pt.
        if (primeraPagina) {
            estilo += QStringLiteral(".texto0{white-space:pre;}\r\n");
            estilo += QStringLiteral(".buttonimprimir{color:%1;}\r\n").arg(ColorTitulo);
        } else {
            estilo += QStringLiteral(".texto0{white-space:pre-wrap;}\r\n");
            estilo += QStringLiteral(".textomio1{font-family:Arial;font-size:9pt;}\r\n");
        }
        for (const QString& r : std::as_const(reglas_))
            estilo += r + QStringLiteral("\r\n");

        QString t;
        // The declared encoding matches the bytes made below.
        t += QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n");
        // The name goes in as given; the label is escaped.
        t += QStringLiteral("<korvi>\r\n<name>%1</name>\r\n<label>%2</label>\r\n").arg(nombre_, Escapar(etiqueta_));
        t += QStringLiteral("<page size=\"A4\" orientation=\"%1\"/>\r\n")
                 .arg(apaisada_ ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        t += QStringLiteral("<html>\r\n<head>\r\n<style>\r\n") + estilo + QStringLiteral("</style>\r\n</head>\r\n<body>\r\n");
        t += cuerpo_;
        t += QStringLiteral("</body>\r\n</html>\r\n");
        // Only the first page gets the data section with its "#xmlexp#" marker and the resource
        // entry for the heading's codigobarras.jpg, whose content is empty.
        if (primeraPagina) {
            t += QStringLiteral("<dades>\r\n<xmlexp>#xmlexp#</xmlexp>\r\n</dades>\r\n");
            t += QStringLiteral("<resources>\r\n<resource>\r\n<name>codigobarras.jpg</name>\r\n<content></content>\r\n"
                                "</resource>\r\n</resources>\r\n");
        }
        t += QStringLiteral("</korvi>\r\n");

        // Campos lists the fields in the order they were placed.
        TPlantillaGenerada g;
        g.Nombre = nombre_;
        g.Paginas = paginas_;
        g.Campos = orden_;
        g.Texto = t;
        // Each UTF-16 unit becomes one byte or throws, so the reservation is exact.
        g.Bytes.reserve(t.size());
        // ASCII and U+00A0–U+00FF keep their value ("·" U+00B7 gives 0xB7), and €, ’ and – take
        // their windows-1252 bytes; any other character, U+0080–U+009F included, throws naming its
        // code point and the template.
        for (const QChar ch : t) {
            const char16_t u = ch.unicode();
            char b = 0;
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
                b = char(u);
            else if (u == 0x20AC)
                b = char(0x80);
            else if (u == 0x2019)
                b = char(0x92);
            else if (u == 0x2013)
                b = char(0x96);
            else
                throw std::logic_error(QStringLiteral("character U+%1 has no windows-1252 byte in %2")
                                           .arg(u, 4, 16, QLatin1Char('0'))
                                           .arg(nombre_)
                                           .toStdString());
            g.Bytes.append(b);
        }
        return g;
    }

private:
    // Def throws for an unknown name; a second placement throws too, so each field appears once
    // per template.
    void Usar(const QString& nombre)
    {
        // The result is ignored; the lookup is kept for its check.
        Def(nombre); // must exist in the catalogue
        if (usados_.contains(nombre))
            throw std::logic_error(("placed twice: " + nombre).toStdString());
        // usados_ answers the lookups, orden_ keeps the placement order for Campos.
        usados_.insert(nombre);
        orden_.append(nombre);
    }
    // A linear search keeps the rules in first-seen order with no repeats.
    void Regla(const QString& r)
    {
        if (!reglas_.contains(r))
            reglas_.append(r);
    }

    QString nombre_;
    QString etiqueta_;
    QStringList paginas_;
    bool apaisada_;
    // The body's HTML, appended to by each helper in call order.
    QString cuerpo_;
    // CSS rules added by helpers, written after the fixed ones.
    QStringList reglas_;
    // Names already placed, for Usar's duplicate check and Terminar's coverage check.
    QSet<QString> usados_;
    // The same names in placement order.
    QStringList orden_;
};

using C = TPagina::TCelda;

// The note printed above the minimis table by Pagina3.
const QString NotaDeclaracion = QStringLiteral("Import en euros. Els totals sumen els ajuts declarats.");

// The only first page: its heading has the barcode image and Terminar(true) adds the data and
// resource sections.
TPlantillaGenerada Pagina1()
{
    TPagina m(QStringLiteral("ZOVAN19_formulari_pag1"), QStringLiteral("Sol·licitud d'ajut"), {QStringLiteral("pagina1")}, false);
    m.Cabecera(QStringLiteral("Sol·licitud d'ajut"), QStringLiteral("codDOLVA_S_1"), true);

    m.Seccion(QStringLiteral("Dades de la persona sol·licitant"));
    m.Fila({C{"solnombre", "Nom i cognoms del representant legal", 3}, C{"soldni", "DNI / NIE", 1}});
    m.Fila({C{"solemp", "Nom de l'empresa", 3}, C{"solnif", "NIF de l'empresa", 1}});

    m.Seccion(QStringLiteral("Declaracions"));
    m.Texto(QStringLiteral("L'empresa sol·licitant manifesta:"));
    // Sí comes first: sol4 is the yes box and sol3 the no box.
    m.PreguntaSiNo(QStringLiteral("Que ha rebut ajuts en concepte de minimis."), QStringLiteral("sol4"),
                   QStringLiteral("sol3"));
    m.PreguntaSiNo(QStringLiteral("Dóna autorització a KALDE per poder consultar les dades d'identitat (DNI)?"),
                   QStringLiteral("sol7"), QStringLiteral("sol8"));

    m.Seccion(QStringLiteral("Dades de la sol·licitud"));
    m.Fila({C{"soltip", "Tipus d'empresa", 1}, C{"solinvpre", "Cost subvencionable previst (€)", 1}});

    m.Seccion(QStringLiteral("Altres declaracions"));
    m.PreguntaSiNo(QStringLiteral("Que disposa d'una plantilla igual o superior a 25 treballadors."),
                   QStringLiteral("sol4_2"), QStringLiteral("sol3_2"));
    m.Casilla(QStringLiteral("sol15"), QStringLiteral("L'empresa s'adhereix al codi ètic."));

    m.Seccion(QStringLiteral("Protecció de dades"));
    m.Texto(QStringLiteral("Les dades d'aquesta sol·licitud es tractaran per gestionar l'ajut sol·licitat, d'acord "
                           "amb la normativa de protecció de dades personals."));
    m.Casilla(QStringLiteral("lopd"), QStringLiteral("He llegit, entenc i accepto la Política de Privacitat."));

    m.Seccion(QStringLiteral("Remuneracions"));
    // The empty second cell keeps the field at half the row: weights 1 and 1 give 50% and 50%.
    m.Fila({C{"importremuneracio", "Import total de les remuneracions brutes anuals (€)", 1}, C{{}, {}, 1}});
    // One cell alone takes 100 - 0 = 100%.
    m.Fila({C{"observac", "Observacions sobre les remuneracions", 1}});
    return m.Terminar(true);
}

// Covers pagina2 and pagina2b, so Terminar requires the printed fields of both pages, with one
// code field heading the template.
TPlantillaGenerada Pagina2()
{
    TPagina m(QStringLiteral("ZOVAN19_formulari_pag2"), QStringLiteral("Dades de l'empresa i del projecte"),
              {QStringLiteral("pagina2"), QStringLiteral("pagina2b")}, false);
    m.Cabecera(QStringLiteral("Dades de l'empresa i del projecte"), QStringLiteral("codDOLVA_S_2"));

    m.Seccion(QStringLiteral("Dades de l'empresa sol·licitant"));
    m.Fila({C{"dadesnom", "Nom o raó social", 4}, C{"dadesdni", "NIF", 1}});
    m.Fila({C{"dadesdirecc", "Adreça", 1}});
    m.Fila({C{"dadescp", "Codi postal", 1}, C{"dadesmunici", "Municipi", 3}, C{"dadescomarca", "Comarca", 2}});
    m.Fila({C{"dadessigla", "Sigla", 2}, C{"dadescorreo", "Adreça electrònica", 3}, C{"dadestel", "Telèfon", 1}});
    m.Fila({C{"dadesexertanc", "Darrer exercici tancat", 1}, C{"dadesfac", "Facturació (€)", 1},
            C{"dadesact", "Valor de l'actiu (€)", 1}, C{"dadesplantilla", "Plantilla (persones)", 1}});
    m.Fila({C{"dadescnae", "CCAE", 1}, C{"dadesiae", "IAE", 1}, C{"anyf", "Any de fundació", 1}});
    m.Fila({C{"dadesact1", "Activitat de l'empresa", 1}});
    m.Fila({C{"dadesweb", "Adreça web", 2}, C{"entitat_jur", "Entitat jurídica", 2}});

    m.Seccion(QStringLiteral("Distribució del capital"));
    m.Tabla(QStringLiteral("GridCapital"));

    m.Seccion(QStringLiteral("Dades del projecte"));
    m.Fila({C{"projtipus", "Tipus de projecte", 2}, C{"dadestipussol", "Tipus de sol·licitant", 2}});
    m.Fila({C{"dginiral", "Data d'inici", 1}, C{"dgfinral", "Data d'acabament", 1}, C{"projdurada", "Durada (anys)", 1}});

    m.Seccion(QStringLiteral("Representant legal"));
    m.Fila({C{"dadesreplegalnom", "Nom", 1}, C{"dadesreplegalcognom1", "Primer cognom", 1},
            C{"dadesreplegalcognom2", "Segon cognom", 1}});
    m.Fila({C{"dadescarrec", "Càrrec", 1}, C{"dadescorreoreplegal", "Adreça electrònica", 1}});

    m.SeccionEnHojaNueva(QStringLiteral("Persona de contacte"));
    m.Fila({C{"dadespersocontnom", "Nom", 1}, C{"dadespersocontcognom1", "Primer cognom", 1},
            C{"dadespersocontcognom2", "Segon cognom", 1}});

    m.Seccion(QStringLiteral("Contacte tècnic"));
    m.Fila({C{"dadesConTecnicnom", "Nom", 1}, C{"dadesConTecniccognom1", "Primer cognom", 1},
            C{"dadesConTecniccognom2", "Segon cognom", 1}});
    m.Fila({C{"dadesEmailTecnic", "Adreça electrònica", 2}, C{"dadestelfmobil", "Telèfon mòbil", 1}});

    m.Seccion(QStringLiteral("Altres dades de l'empresa"));
    m.Fila({C{"dadesdespesard", "Despesa en R+D (€)", 1}, C{"dadesfactinter", "Facturació internacional (€)", 1}});
    m.PreguntaSiNo(QStringLiteral("L’empresa compta amb un departament propi d’innovació?"),
                   QStringLiteral("innovacio_si"), QStringLiteral("innovacio_no"));
    m.PreguntaSiNo(QStringLiteral("És una empresa pública?"), QStringLiteral("ep_si"), QStringLiteral("ep_no"));

    m.Seccion(QStringLiteral("Pressupost del projecte"));
    // Weights 1 and 2 give the field 100*1/3 = 33% and the blank cell 67%.
    m.Fila({C{"prestotproj", "Total cost subvencionable (€)", 1}, C{{}, {}, 2}});
    m.Texto(QStringLiteral("Desglossament de les despeses d'assessorament extern"));
    m.Tabla(QStringLiteral("dcd2"));
    return m.Terminar(false);
}

// A landscape page, for the width of the minimis table.
TPlantillaGenerada Pagina3()
{
    TPagina m(QStringLiteral("ZOVAN19_formulariminimis_pag3"), QStringLiteral("Declaració d'ajuts de minimis"),
              {QStringLiteral("pagina6")}, true);
    m.Cabecera(QStringLiteral("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en concepte de minimis"),
               QStringLiteral("codDOLVA_S_10"));
    m.Texto(NotaDeclaracion);
    m.Tabla(QStringLiteral("mem2_6"));
    return m.Terminar(false);
}

// One box per measure, then the free text for other measures.
TPlantillaGenerada Pagina5()
{
    TPagina m(QStringLiteral("ZOVAN19_formulariplantillasuperior_pag5"), QStringLiteral("Mesures contra l'assetjament"),
              {QStringLiteral("pagina8")}, false);
    m.Cabecera(QStringLiteral("Mesures per prevenir i detectar l'assetjament sexual i l'assetjament per raó de sexe"),
               QStringLiteral("codDOLVA_S_8"));
    m.Seccion(QStringLiteral("Mesures adoptades"));
    m.Texto(QStringLiteral("Mesures que l'empresa ha adoptat o a què es compromet:"));
    const QStringList mesures = {
        QStringLiteral("Declaració de principis de tolerància zero davant l'assetjament sexual i l'assetjament per raó de sexe, difosa a tota la plantilla."),
        QStringLiteral("Protocol per prevenir, detectar i actuar davant l'assetjament sexual i l'assetjament per raó de sexe."),
        QStringLiteral("Persona o servei de referència que atén les consultes i les queixes."),
        QStringLiteral("Canal confidencial per comunicar situacions d'assetjament."),
        QStringLiteral("Formació i sensibilització de la plantilla."),
        QStringLiteral("Formació específica de les persones que intervenen en el protocol."),
        QStringLiteral("Avaluació dels riscos psicosocials amb perspectiva de gènere."),
        QStringLiteral("Inclusió de la prevenció de l'assetjament en el pla d'igualtat de l'empresa."),
        QStringLiteral("Seguiment i avaluació periòdica de les mesures adoptades."),
        QStringLiteral("Altres mesures (especificades a continuació)."),
    };
    // Names mesures1 to mesures10, one for each caption in order.
    for (int i = 0; i < mesures.size(); ++i)
        m.Casilla(QStringLiteral("mesures%1").arg(i + 1), mesures[i]);
    m.Fila({C{"altres_mesures", "Altres mesures a què es compromet l'empresa", 1}});
    return m.Terminar(false);
}

} // namespace

// An unknown page is unreachable; a page shown only when marked is reachable when its CasillaSi
// box exists and is not hidden.
bool PaginaAlcanzable(const QString& pagina)
{
    const TDefPagina* p = BuscarPagina(pagina);
    if (!p)
        return false;
    switch (p->Visible) {
    case TVisibilidad::Siempre:
        return true;
    case TVisibilidad::Nunca:
        return false;
    case TVisibilidad::SiMarcada: {
        const TDefControl* si = BuscarControl(p->CasillaSi);
        return si && !si->Oculto;
    }
    }
    // Reached only by a visibility value outside the three cases.
    return false;
}

// False for an unknown or hidden control, for one that is neither a field nor a table, and for one
// on an unreachable page; among code fields every one but codDOLVA_S_6 is printed.
bool CampoImpreso(const QString& nombre)
{
    const TDefControl* c = BuscarControl(nombre);
    if (!c || c->Oculto || !(c->EsCampo() || c->Tipo == TTipoControl::Tabla))
        return false;
    if (!PaginaAlcanzable(c->Pagina.toString()))
        return false;
    // One code field heads each printed page: that of the first page it
    // prints (pagina2b's shares the page of pagina2).
    if (nombre.startsWith(QLatin1String("codDOLVA_S_")))
        return nombre != QLatin1String("codDOLVA_S_6");
    return true;
}

// The four templates in this order; a logic_error from any builder propagates and no list is
// returned.
QList<TPlantillaGenerada> GenerarPlantillas()
{
    return {Pagina1(), Pagina2(), Pagina3(), Pagina5()};
}
