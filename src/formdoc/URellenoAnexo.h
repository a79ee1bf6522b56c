#pragma once
// The text operations that fill the annex page templates: every one works on
// a page's text and relies only on the markers and text pieces named here.
// The questionnaire (UAnexoQTRVCoop.cpp) reads its controls and calls them.
//
// Texts put into a page are escaped (EscaparXML) by these operations where
// they say so.
//
// Filling is one pass: every value goes into a page as a stand-in made by
// the page's TValoresPagina, and the values take the stand-ins' places only
// at the end (TValoresPagina::Resolver). So the text of a value is never
// searched again: a value holding "#otherfield#", or a table row marker, is
// printed as it stands.

#include <QList>
#include <QString>
#include <QStringList>

// The values of one filling, for the pages it fills.
class TValoresPagina {
public:
    // A stand-in for the text, to put into a page in its place. The text is
    // taken as it is (callers escape it first). A stand-in holds no "#" and
    // no character that a template uses.
    QString Reservar(const QString& texto);
    // The page with every stand-in of this filling replaced by its text, in
    // one pass from the start: what is put in is not looked at again.
    QString Resolver(const QString& pagina) const;

private:
    QStringList textos_;
};

// Colour of a cell or check box that does not apply.
inline constexpr char ColorNoAplica[] = "#EFEFEF";

// Page 1: after every ".texto0{white-space:pre;}" a second rule, CR LF and
// ".textomio1{white-space:pre;font-family:Arial;font-size:9pt;}".
void AnadirEstiloTextoMio(QString& pagina);

// A draft's page 1: ".buttonimprimir{" becomes ".buttonimprimir{display:none;".
void OcultarBotonImprimir(QString& pagina);

// The style block of the page: from the first "<style>" to the first
// "</style>" after it, both included; empty when there is none.
QString BloqueEstilo(const QString& pagina);

// Greys the cells that hold the markers: for each marker (its first
// occurrence), the cell from the nearest "<td" followed by a blank before it
// to the next "</td>"; its CSS class (class="..."); in the style block the
// rule from the first "." + class to the next "}"; in that rule the text from
// "background-color" to the next ";" becomes "background-color:#EFEFEF;".
// Every cell of that class changes. Cells without a class, classes without
// a rule and rules without a background are left alone.
void GrisearCeldas(QString& pagina, const QStringList& marcadores);

// The check box's rule ".check" + name + "{background-color:#FFFFFF;width:6em;}"
// in grey, when the page holds ".check" + name at all.
void GrisearCasilla(QString& pagina, const QString& nombre);

// The memo's lines as paragraphs: the paragraph that holds "#name#" (from
// the nearest "<p" followed by a blank before the first "#name#" to the next
// "</p>") is the template; every "#name#</span></p>" becomes " " + line 1 +
// " </span></p>" followed, for each further line, by a copy of the template
// holding " " + line + " " in place of "#name#" (lines escaped, put in as
// stand-ins of `valores`). No lines: " </span></p>".
void AplicarMemo(QString& pagina, const QString& nombre, const QStringList& lineas, TValoresPagina& valores);

// The rows of a table: the row template runs from the last "<tr>" before the
// first "#" + table + "_1#" to the next "</tr>"; one copy per data row, with
// every "#" + table + "_" + c + "#" (c from 1 to `columnas`) replaced by the
// row's cell c - 1, escaped (put in as stand-ins of `valores`); every
// occurrence of the template (ignoring case) becomes the copies in row
// order, so a table without data rows loses its template row. Nothing
// happens when the page lacks the marker.
void RepetirFilas(QString& pagina, const QString& tabla, const QList<QStringList>& filas, int columnas,
                  TValoresPagina& valores);

// Page 1's bar-code picture: the text from the first "codigobarras.jpg</name>"
// up to the first "</content>" after it becomes "codigobarras.jpg</name>",
// CR LF, "<content>" and the picture in base64. Nothing happens without such
// a slot.
void ColocarCodigoBarras(QString& pagina, const QString& jpegBase64);

// Every "#name#" left in the text (names of letters, digits and "_"), in
// order of first appearance: the place holders that nothing filled.
QStringList MarcadoresSinRellenar(const QString& pagina);
