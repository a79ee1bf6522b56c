// The questionnaire's six tables: their columns and drawing, row heights,
// the add, delete and edit actions through the row dialogs, and the totals
// kept under the declaration tables and the collaboration-cost table.
//
// The user never types into a table. A table always keeps its heading row
// and at least one data row; a data row is empty when its key column is.

#include "UQTRVCoop.h"

#include "UAjusteLineas.h"
#include "UCatalogoCampos.h"
#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UFCapital.h"
#include "UFGridAssistent.h"
#include "UFGridColaboracion.h"
#include "UFmem2_5.h"
#include "UFmem2_6.h"
#include "UGuarda.h"
#include "UStringGrid.h"
#include "UUtilGrids.h"
#include "UUtilidades.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

using namespace Catalogo;

namespace {

// Lays out each catalogued table (column count, widths, headings, alignment, font), paints every
// cell through DibujarCelda, and sizes rows by counting wrapped lines and multiplying by
// kAltoLinea pixels. Each add, delete or edit action checks Editable and the current row, then
// runs a modal row dialog or EliminarFila. Afterwards it refits the heights or the heading row and
// writes column sums into the fields listed in the table's Totales. ConectarTablas wires all of
// this. It also creates the TEnlaceTablas child object, which turns Enter on dcd2 and as2 into the
// double-click action. That object also remembers which speed button was pressed, so TablaDeAccion
// can tell Action1 to Action3 which declaration table to act on.
constexpr int kAltoLinea = 18;
// Object name of the TEnlaceTablas child, so Enlace can find it with findChild without keeping a
// member.
const QString NombreEnlace = QStringLiteral("EnlaceTablas");

QString S(QStringView v)
{
    return v.toString();
}

QColor ColorDe(quint32 bgr)
{
    return QColor::fromRgba(ColorRGB(bgr));
}

// Linear search, so an empty span simply yields false.
bool Contiene(std::span<const int> columnas, int c)
{
    return std::find(columnas.begin(), columnas.end(), c) != columnas.end();
}

// Yields null both for a null grid and for a grid whose object name has no catalogue entry, and
// callers test for that.
const TDefTabla* DefTabla(const TStringAlignGrid* g)
{
    return g ? BuscarTabla(g->objectName()) : nullptr;
}

// The tables' fonts, or faces of the same metrics where they are missing.
QFont FuenteDatos(const TDefTabla& t)
{
    QFont f;
    // Only the exact face name "Courier New" gets the monospaced fallbacks; any other name gets
    // the sans-serif list. The catalogue picks the family only, since the pixel size is always 11.
    if (t.Fuente == u"Courier New") {
        f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        f.setStyleHint(QFont::TypeWriter);
    } else {
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        f.setStyleHint(QFont::SansSerif);
    }
    f.setPixelSize(11);
    return f;
}

QFont FuenteCabecera()
{
    return FuenteTahoma(true);
}

// The heading row tall enough for every heading, whatever the face in use.
void AjustarCabecera(TStringAlignGrid* g)
{
    TModeloRejilla& m = g->Modelo();
    if (m.RowCount() == 0)
        return;
    const QFontMetrics fm(FuenteCabecera());
    // Starting from the current height means the heading row only ever grows here, never shrinks.
    int alto = m.RowHeights(0);
    for (int c = 0; c < m.ColCount(); ++c) {
        const int ancho = m.ColWidths(c);
        // Six pixels go to padding, so a column of six pixels or less would leave no room to
        // measure and is skipped.
        if (ancho <= 6)
            continue;
        // The 10000-pixel-high box keeps the measured height from being clipped; for example, a
        // wrapped heading 30 pixels high makes the row at least 34.
        const QRect r = fm.boundingRect(QRect(0, 0, ancho - 6, 10000), Qt::TextWordWrap, m.Cells(c, 0));
        alto = qMax(alto, r.height() + 4);
    }
    m.SetRowHeights(0, alto);
}

// A table read from a damaged file may lack its data row.
void AsegurarFilaDatos(TStringAlignGrid* g)
{
    // Only raises the count to two, so existing rows are never dropped.
    if (g->RowCount() < 2)
        g->Modelo().SetRowCount(2);
}

// A table the user may change now (not locked, not excluded by the project
// type).
bool Editable(const TStringAlignGrid* g)
{
    // A null grid gives false, so callers may pass the result of Control straight in.
    return g && g->isEnabled() && g->RowCount() > 0;
}

bool FilaDeDatos(const TStringAlignGrid* g, int fila)
{
    // Row 0 is the heading; a current row of -1 or past the end is also rejected.
    return fila >= 1 && fila < g->RowCount();
}

// The empty row appended for an add that was not used: removed again.
void QuitarFilaSobrante(TStringAlignGrid* g, int columnaClave)
{
    // Only the last row is checked, and only while more than one data row exists, so the sole data
    // row stays even when empty; for example, 4 rows with an empty key in row 3 become 3.
    if (g->RowCount() > 2 && g->Cells(columnaClave, g->RowCount() - 1).isEmpty())
        g->Modelo().SetRowCount(g->RowCount() - 1);
}

// Keys on the tables and the button that runs one of the declaration
// tables' shared actions.
class TEnlaceTablas : public QObject {
public:
    // Parented to the form, so it is destroyed with it; the object name is what Enlace looks it up
    // by.
    explicit TEnlaceTablas(TFQTRVCoop* f) : QObject(f), formulario(f) { setObjectName(NombreEnlace); }
    TFQTRVCoop* formulario;
    // Set on a speed button's press and cleared on its release; being a QPointer, it also becomes
    // null if the button is destroyed.
    QPointer<QAbstractButton> origen;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Return and Enter are consumed (true is returned), so the grid never sees them; every
        // other event goes on to the default filter.
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // A non-grid object yields null here, and aepDblClick returns at once on a null
                // table.
                auto* g = qobject_cast<TStringAlignGrid*>(objeto);
                Protegido([&] { formulario->aepKeyDown(g, k->key()); });
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }
};

TEnlaceTablas* Enlace(const TFQTRVCoop* f)
{
    // Only direct children are searched; a missing object or one of another type gives null.
    return dynamic_cast<TEnlaceTablas*>(f->findChild<QObject*>(NombreEnlace, Qt::FindDirectChildrenOnly));
}

// The declaration table of a page's scroll box.
QString TablaDeScroll(const QString& scroll)
{
    // Any other scroll box name gives an empty string, and TablaDeAccion then finds no table.
    if (scroll == QLatin1String("sc5"))
        return QStringLiteral("mem2_5");
    if (scroll == QLatin1String("sc6"))
        return QStringLiteral("mem2_6");
    if (scroll == QLatin1String("sc6b"))
        return QStringLiteral("mem2_7");
    return QString();
}

QScrollArea* ScrollDe(QWidget* w)
{
    // Starts with the widget itself and walks up, so the nearest enclosing scroll area wins.
    for (; w; w = w->parentWidget())
        if (auto* s = qobject_cast<QScrollArea*>(w))
            return s;
    return nullptr;
}

// Draws one cell of a table as the form always has: black lines, a grey
// bold heading row, white data rows, the current row in the table's
// selection colour and bold.
void DibujarCelda(const TDefTabla& t, TStringAlignGrid* g, QPainter& p, int col, int fila, const QRect& celda)
{
    // The whole cell is filled black first; the inset fills below leave one-pixel lines at the
    // right and bottom, at the left only in column 0, and at the top only in the heading row.
    p.fillRect(celda, Qt::black);
    const QString texto = g->Cells(col, fila);
    if (fila == 0) {
        const QRect r = celda.adjusted(col == 0 ? 1 : 0, 1, -1, -1);
        p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
        p.setFont(FuenteCabecera());
        p.setPen(Qt::black);
        const int alineacion = t.TitulosCentrados ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(r.adjusted(2, 1, -2, 0), Qt::TextWordWrap | Qt::AlignTop | alineacion, texto);
        return;
    }
    const QRect r = celda.adjusted(col == 0 ? 1 : 0, 0, -1, -1);
    QFont fuente = FuenteDatos(t);
    QColor fondo = Qt::white;
    // The current row is bold even when no selection colour is set. It keeps a white background
    // when ColorSeleccion is SinColor, or when the table is disabled and
    // SeleccionBlancaSiDeshabilitada is set.
    if (fila == g->Row()) {
        if (t.ColorSeleccion != SinColor && !(t.SeleccionBlancaSiDeshabilitada && !g->isEnabled()))
            fondo = ColorDe(t.ColorSeleccion);
        fuente.setBold(true);
    }
    p.fillRect(r, fondo);
    p.setFont(fuente);
    p.setPen(Qt::black);
    const bool barra = g->verticalScrollBar()->isVisible();
    const QFontMetrics fm(fuente);
    const int ancho = fm.horizontalAdvance(texto);
    const bool derecha = Contiene(t.ColumnasDerecha, col);
    const bool centro = Contiene(t.ColumnasCentro, col);
    if (derecha || centro) {
        // Right alignment leaves 10 pixels after the text, and centring splits that margin. For
        // example, a 100-pixel cell with 40 pixels of text starts at left+50 right-aligned or
        // left+25 centred.
        int x = derecha ? r.left() + r.width() - ancho - 10 : r.left() + (r.width() - ancho - 10) / 2;
        // While the vertical scroll bar takes its room, a cell cut at the
        // right edge of the view shows its figure a little further left.
        if (barra && r.right() >= g->viewport()->width())
            x -= derecha ? t.DesplazamientoDerecha : t.DesplazamientoCentro;
        // The box reaches 20 pixels past the cell so the leading space added to the text cannot
        // push the figure onto a clipped line.
        p.drawText(QRect(x, r.top() + 2, r.right() - x + 20, r.height()), Qt::AlignLeft | Qt::AlignTop,
                   QLatin1Char(' ') + texto);
    } else {
        // Every other column wraps left-aligned inside a two-pixel inset.
        p.drawText(r.adjusted(2, 1, -2, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texto);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Columns, heights, totals

void TFQTRVCoop::PrepararTablas()
{
    // Tables the form lacks are skipped. Widths, headings and alignments are applied on every
    // call, but rows are reset only when the column count differs from the catalogue.
    for (const TDefTabla& t : Tablas()) {
        auto* g = Control<TStringAlignGrid>(S(t.Nombre));
        if (!g)
            continue;
        TModeloRejilla& m = g->Modelo();
        if (m.ColCount() != int(t.Columnas.size())) {
            // As designed: the heading row and one empty data row.
            m.SetColCount(int(t.Columnas.size()));
            m.SetRowCount(2);
            m.SetFixedRows(1);
            m.SetFixedCols(0);
            m.SetDefaultRowHeight(kAltoLinea);
        }
        AsegurarFilaDatos(g);
        for (int c = 0; c < int(t.Columnas.size()); ++c) {
            m.SetColWidths(c, t.Columnas[c].Ancho);
            m.SetCells(c, 0, S(t.Columnas[c].Titulo));
            // Columns in neither list keep whatever alignment they had.
            if (Contiene(t.ColumnasDerecha, c))
                m.SetAlignCol(c, Qt::AlignRight);
            else if (Contiene(t.ColumnasCentro, c))
                m.SetAlignCol(c, Qt::AlignHCenter);
        }
        // Written after the loop, so this heading replaces the one the column's own definition
        // gave.
        if (t.ColumnaFuera >= 0)
            m.SetCells(t.ColumnaFuera, 0, S(t.TituloFuera));
        g->setFont(FuenteDatos(t));
        g->RowSelect = true;
    }
}

int TFQTRVCoop::AltoFila(const TStringAlignGrid* tabla, int fila) const
{
    // Returns a count of text lines, not pixels; AjustarAltoTabla multiplies it by kAltoLinea.
    if (!tabla)
        return 0;
    const TModeloRejilla& m = tabla->Modelo();
    // The last column is not measured; the assistants by their names alone.
    const int ultima = tabla->objectName() == QLatin1String("as2") ? 0 : m.ColCount() - 2;
    int lineas = 0;
    for (int c = 0; c <= ultima; ++c) {
        const int ancho = m.ColWidths(c);
        // A hidden column shows nothing, so it needs no room.
        if (ancho <= 0)
            continue;
        // Each column allows CaracteresPorAncho(ancho)+1 characters per line; the tallest column
        // decides, e.g. 3 lines become 54 pixels.
        lineas = qMax(lineas, NumeroLineas(m.Cells(c, fila), CaracteresPorAncho(ancho) + 1));
    }
    // Never below one line, so an empty row still keeps a full line of height.
    return qMax(1, lineas);
}

void TFQTRVCoop::AjustarAltoTabla(TStringAlignGrid* tabla)
{
    if (!tabla)
        return;
    const TDefTabla* t = DefTabla(tabla);
    // Without a catalogue entry, column 0 is the one given cell word wrap.
    const int ajuste = t ? t->ColumnaAjuste : 0;
    TModeloRejilla& m = tabla->Modelo();
    for (int fila = 0; fila < m.RowCount(); ++fila) {
        m.SetWordWrapRow(fila, true);
        m.SetWordWrapCell(ajuste, fila, true);
        // The heading row is sized like a data row here; AjustarCabecera then raises it to fit its
        // headings, which is why it runs last.
        m.SetRowHeights(fila, AltoFila(tabla, fila) * kAltoLinea);
    }
    m.SetFontColor(Qt::black);
    AjustarCabecera(tabla);
}

double TFQTRVCoop::SumaColumna(const QStringList& columna)
{
    double total = 0;
    // Index 0 is the heading and is skipped. Empty cells are skipped, and the rest go through
    // QuitarPuntos and then TextoANumero before being added.
    for (int i = 1; i < columna.size(); ++i)
        if (!columna[i].isEmpty())
            total += TextoANumero(QuitarPuntos(columna[i]));
    return total;
}

double TFQTRVCoop::SumaColumna(const TStringAlignGrid* tabla, int columna)
{
    if (!tabla)
        return 0;
    QStringList celdas;
    // The heading cell is collected as well, since the list overload expects it at index 0 and
    // skips it.
    for (int fila = 0; fila < tabla->RowCount(); ++fila)
        celdas << tabla->Cells(columna, fila);
    return SumaColumna(celdas);
}

void TFQTRVCoop::RecalcularTotales(TStringAlignGrid* tabla)
{
    const TDefTabla* t = DefTabla(tabla);
    if (!t)
        return;
    // Each Totales entry writes its column's sum, formatted by NumeroATexto, into the control
    // named by Campo; a table with no totals writes nothing.
    for (const TDefTotal& total : t->Totales)
        FijarTextoControl(Control(S(total.Campo)), NumeroATexto(SumaColumna(tabla, total.Columna)));
}

void TFQTRVCoop::VaciarTablaDeclaracion(TStringAlignGrid* tabla)
{
    if (!tabla)
        return;
    TModeloRejilla& m = tabla->Modelo();
    // Leaves the heading and one blank data row, selected, then refits and recomputes so the
    // totals show the empty table's sum.
    m.SetRowCount(2);
    for (int col = 0; col <= m.ColCount(); ++col)
        m.SetCells(col, 1, QString());
    m.SetRow(1);
    AjustarAltoTabla(tabla);
    RecalcularTotales(tabla);
}

// ---------------------------------------------------------------------------
// Capital distribution

void TFQTRVCoop::CapitalAfegirExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
    if (!Editable(g))
        return;
    // The key column decides whether the first data row is taken or may be reused for this add.
    const int clave = DefTabla(g)->ColumnaClave;
    AsegurarFilaDatos(g);
    // A filled first row gets a new row appended; an empty one is reused, so the table never holds
    // two blank rows because of this action.
    if (!g->Cells(clave, 1).isEmpty())
        g->Modelo().SetRowCount(g->RowCount() + 1);
    // The last row is selected so the dialog writes into it; e.g. heading plus two entries becomes
    // four rows with row 3 current.
    g->Modelo().SetRow(g->RowCount() - 1);
    bool anadido = false;
    {
        // The dialog lives in its own block, so it is destroyed before the heights are refitted.
        TFCapital d(this);
        d.Grid = g;
        anadido = d.AbrirAnadir();
    }
    if (!anadido)
        QuitarFilaSobrante(g, clave);
    AjustarAltoTabla(g);
}

void TFQTRVCoop::CapitalEliminarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
    if (!Editable(g) || !FilaDeDatos(g, g->Row()))
        return;
    // The capital table keeps no totals, so only the heights are refitted.
    EliminarFila(*g, g->Row());
    AjustarAltoTabla(g);
}

void TFQTRVCoop::CapitalEditarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("GridCapital"));
    // The key of the current row must be filled, so the blank placeholder row cannot be edited.
    if (!Editable(g) || !FilaDeDatos(g, g->Row()) || g->Cells(DefTabla(g)->ColumnaClave, g->Row()).isEmpty())
        return;
    {
        TFCapital d(this);
        d.Grid = g;
        d.AbrirModificar();
    }
    AjustarAltoTabla(g);
}

// ---------------------------------------------------------------------------
// External collaboration costs and other attendees

void TFQTRVCoop::dcd2_nuevoExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("dcd2"));
    if (!Editable(g))
        return;
    // No row is appended here; the dialog receives the grid in mode 0, the value the add action
    // passes, while edit passes 1.
    AsegurarFilaDatos(g);
    {
        TFGridColaboracion d(this);
        d.AsignarFormulario(this);
        d.AsignarGrid(g);
        d.AsignarModo(0);
        // Both dcd2 dialogs take their title from the text of the Label9 control.
        d.setWindowTitle(TextoControl(Control(QStringLiteral("Label9"))));
        EjecutarModal(d);
    }
    // Only the heading row is refitted here; data row heights are left as they are.
    AjustarCabecera(g);
    RecalcularTotales(g);
}

void TFQTRVCoop::dcd2_eliminarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("dcd2"));
    if (!Editable(g) || !FilaDeDatos(g, g->Row()))
        return;
    EliminarFila(*g, g->Row());
    AjustarCabecera(g);
    RecalcularTotales(g);
}

void TFQTRVCoop::dcd2_editarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("dcd2"));
    // Column 0 of the first data row is checked, not the current row, so editing is refused only
    // while the table has no entries.
    if (!Editable(g) || !FilaDeDatos(g, g->Row()) || g->Cells(0, 1).isEmpty())
        return;
    {
        TFGridColaboracion d(this);
        d.AsignarFormulario(this);
        d.AsignarGrid(g);
        d.AsignarModo(1);
        d.setWindowTitle(TextoControl(Control(QStringLiteral("Label9"))));
        EjecutarModal(d);
    }
    AjustarCabecera(g);
    RecalcularTotales(g);
}

void TFQTRVCoop::as2_nuevoExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("as2"));
    if (!Editable(g))
        return;
    AsegurarFilaDatos(g);
    {
        TFGridAssistent d(this);
        d.AsignarGrid(g);
        d.AsignarModo(0);
        EjecutarModal(d);
    }
    AjustarCabecera(g);
}

void TFQTRVCoop::as2_eliminarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("as2"));
    if (!Editable(g) || !FilaDeDatos(g, g->Row()))
        return;
    // The heights recomputed by the removal count the position at full width.
    TModeloRejilla& m = g->Modelo();
    const int ancho = m.ColWidths(1);
    m.SetColWidths(1, TFGridAssistent::AnchoCargo);
    EliminarFila(*g, g->Row());
    // The view's own width for the position column is restored once the row is gone.
    m.SetColWidths(1, ancho);
    AjustarCabecera(g);
}

void TFQTRVCoop::as2_editarExecute()
{
    auto* g = Control<TStringAlignGrid>(QStringLiteral("as2"));
    if (!Editable(g) || !FilaDeDatos(g, g->Row()) || g->Cells(0, 1).isEmpty())
        return;
    {
        TFGridAssistent d(this);
        d.AsignarGrid(g);
        d.AsignarModo(1);
        EjecutarModal(d);
    }
    AjustarCabecera(g);
}

void TFQTRVCoop::aepDblClick(TStringAlignGrid* tabla)
{
    if (!tabla)
        return;
    // The action name joins the table name with a suffix chosen by whether the first data row's
    // column 0 is empty; an empty dcd2 gives "dcd2_nuevo". If no action has that name, nothing
    // runs.
    const QString accion = tabla->objectName()
        + (tabla->Cells(0, 1).isEmpty() ? QStringLiteral("_nuevo") : QStringLiteral("_editar"));
    try {
        if (QAction* a = Accion(accion))
            a->trigger();
    } catch (...) {
        // Only a shortcut to the tool bar's actions: a failure is ignored.
    }
}

void TFQTRVCoop::aepKeyDown(TStringAlignGrid* tabla, int tecla)
{
    // The event filter already checks the key, so through it this test always passes.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        aepDblClick(tabla);
}

// ---------------------------------------------------------------------------
// Declaration tables

void TFQTRVCoop::AnadirDeclaracion(TStringAlignGrid* tabla)
{
    const TDefTabla* t = DefTabla(tabla);
    if (!t || !Editable(tabla))
        return;
    AsegurarFilaDatos(tabla);
    // Same reuse-or-append rule as the capital table: a blank first row is reused, otherwise a row
    // is appended and selected.
    if (!tabla->Cells(t->ColumnaClave, 1).isEmpty())
        tabla->Modelo().SetRowCount(tabla->RowCount() + 1);
    tabla->Modelo().SetRow(tabla->RowCount() - 1);
    bool anadido = false;
    // The mem2_5 dialog is not handed the grid; every other declaration table goes to the mem2_6
    // dialog with the grid set.
    if (tabla->objectName() == QLatin1String("mem2_5")) {
        TFmem2_5 d(this);
        anadido = d.AbrirAnadir();
    } else {
        TFmem2_6 d(this);
        d.Grid = tabla;
        anadido = d.AbrirAnadir();
    }
    if (!anadido)
        QuitarFilaSobrante(tabla, t->ColumnaClave);
    AjustarAltoTabla(tabla);
    RecalcularTotales(tabla);
}

void TFQTRVCoop::EliminarDeclaracion(TStringAlignGrid* tabla)
{
    // Tables without a catalogue entry are ignored, as are the heading row and an out-of-range
    // current row.
    if (!DefTabla(tabla) || !Editable(tabla) || !FilaDeDatos(tabla, tabla->Row()))
        return;
    EliminarFila(*tabla, tabla->Row());
    AjustarAltoTabla(tabla);
    RecalcularTotales(tabla);
}

void TFQTRVCoop::EditarDeclaracion(TStringAlignGrid* tabla)
{
    const TDefTabla* t = DefTabla(tabla);
    // Unlike dcd2 and as2, the current row's own key is checked, so the blank row is never edited.
    if (!t || !Editable(tabla) || !FilaDeDatos(tabla, tabla->Row())
        || tabla->Cells(t->ColumnaClave, tabla->Row()).isEmpty())
        return;
    if (tabla->objectName() == QLatin1String("mem2_5")) {
        TFmem2_5 d(this);
        d.AbrirModificar();
    } else {
        TFmem2_6 d(this);
        d.Grid = tabla;
        d.AbrirModificar();
    }
    AjustarAltoTabla(tabla);
    RecalcularTotales(tabla);
}

namespace {

// The table of the button that ran Action1 to Action3; without one (the
// action run otherwise), the table of the page shown.
TStringAlignGrid* TablaDeAccion(const TFQTRVCoop* f)
{
    QWidget* desde = nullptr;
    if (TEnlaceTablas* e = Enlace(f); e && e->origen)
        desde = e->origen;
    QScrollArea* scroll = desde ? ScrollDe(desde) : nullptr;
    if (!scroll && f->ControlPaginas())
        if (QWidget* pagina = f->ControlPaginas()->currentWidget())
            scroll = pagina->findChild<QScrollArea*>();
    const QString tabla = scroll ? TablaDeScroll(scroll->objectName()) : QString();
    // A scroll box with no mapped table gives null, and the declaration actions then return at
    // once.
    return tabla.isEmpty() ? nullptr : f->Control<TStringAlignGrid>(tabla);
}

void Pulsar(const TFQTRVCoop* f, const QString& boton)
{
    // A missing button makes this do nothing.
    if (auto* b = f->Control<QAbstractButton>(boton))
        b->click();
}

} // namespace

void TFQTRVCoop::Action1Execute() { AnadirDeclaracion(TablaDeAccion(this)); }
void TFQTRVCoop::Action2Execute() { EliminarDeclaracion(TablaDeAccion(this)); }
void TFQTRVCoop::Action3Execute() { EditarDeclaracion(TablaDeAccion(this)); }

void TFQTRVCoop::nuevomateixesExecute() { Pulsar(this, QStringLiteral("SpeedButton1")); }
void TFQTRVCoop::eliminarmateixesExecute() { Pulsar(this, QStringLiteral("SpeedButton2")); }
void TFQTRVCoop::editarmateixesExecute() { Pulsar(this, QStringLiteral("SpeedButton3")); }

void TFQTRVCoop::mem2_5DblClick(TStringAlignGrid* tabla)
{
    // A double-click on a declaration table always edits and never adds, so it is refused on an
    // empty table.
    EditarDeclaracion(tabla);
}

// ---------------------------------------------------------------------------
// Drawing

void TFQTRVCoop::GridCapitalDrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r)
{
    // A table without a catalogue entry is left unpainted, since the grids' default drawing is
    // turned off.
    if (const TDefTabla* t = DefTabla(tabla))
        DibujarCelda(*t, tabla, p, col, fila, r);
}

void TFQTRVCoop::aepDrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r)
{
    GridCapitalDrawCell(tabla, p, col, fila, r);
}

void TFQTRVCoop::as2DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r)
{
    GridCapitalDrawCell(tabla, p, col, fila, r);
}

void TFQTRVCoop::mem2_5DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r)
{
    GridCapitalDrawCell(tabla, p, col, fila, r);
}

void TFQTRVCoop::mem2_6DrawCell(TStringAlignGrid* tabla, QPainter& p, int col, int fila, const QRect& r)
{
    GridCapitalDrawCell(tabla, p, col, fila, r);
}

// ---------------------------------------------------------------------------
// Wiring

void TFQTRVCoop::ConectarTablas()
{
    // The one link object serves all the tables' Enter keys and all the shared buttons.
    auto* enlace = new TEnlaceTablas(this);
    using Dibujo = void (TFQTRVCoop::*)(TStringAlignGrid*, QPainter&, int, int, const QRect&);
    for (const TDefTabla& t : Tablas()) {
        auto* g = Control<TStringAlignGrid>(S(t.Nombre));
        if (!g)
            continue;
        // Any table not named below draws through mem2_6DrawCell; every handler ends in
        // DibujarCelda anyway.
        Dibujo dibujo = &TFQTRVCoop::mem2_6DrawCell;
        if (t.Nombre == u"GridCapital")
            dibujo = &TFQTRVCoop::GridCapitalDrawCell;
        else if (t.Nombre == u"dcd2")
            dibujo = &TFQTRVCoop::aepDrawCell;
        else if (t.Nombre == u"as2")
            dibujo = &TFQTRVCoop::as2DrawCell;
        else if (t.Nombre == u"mem2_5")
            dibujo = &TFQTRVCoop::mem2_5DrawCell;
        // With default drawing off, OnDrawCell is the only thing that paints the cells.
        g->DefaultDrawing = false;
        g->OnDrawCell = [this, g, dibujo](QPainter& p, int c, int f, const QRect& r, TStringAlignGrid::Estado) {
            (this->*dibujo)(g, p, c, f, r);
        };
        // A change of the current row repaints the row left and the one
        // entered; the disabled look of dcd2 differs.
        connect(g, &TStringAlignGrid::CeldaCambiada, g, [g] { g->viewport()->update(); });

        // GridCapital double-clicks edit; dcd2 and as2 add or edit by content and also take Enter;
        // every other table edits a declaration.
        if (t.Nombre == u"GridCapital") {
            connect(g, &TStringAlignGrid::DobleClick, this, [this] { Protegido([this] { CapitalEditarExecute(); }); });
        } else if (t.Nombre == u"dcd2" || t.Nombre == u"as2") {
            connect(g, &TStringAlignGrid::DobleClick, this, [this, g] { Protegido([this, g] { aepDblClick(g); }); });
            g->installEventFilter(enlace);
        } else {
            connect(g, &TStringAlignGrid::DobleClick, this, [this, g] { Protegido([this, g] { mem2_5DblClick(g); }); });
        }
    }

    // Each name is looked up with Accion; any action the form lacks is left unconnected.
    const QList<QPair<QString, void (TFQTRVCoop::*)()>> acciones = {
        {QStringLiteral("CapitalAfegir"), &TFQTRVCoop::CapitalAfegirExecute},
        {QStringLiteral("CapitalEliminar"), &TFQTRVCoop::CapitalEliminarExecute},
        {QStringLiteral("CapitalEditar"), &TFQTRVCoop::CapitalEditarExecute},
        {QStringLiteral("dcd2_nuevo"), &TFQTRVCoop::dcd2_nuevoExecute},
        {QStringLiteral("dcd2_eliminar"), &TFQTRVCoop::dcd2_eliminarExecute},
        {QStringLiteral("dcd2_editar"), &TFQTRVCoop::dcd2_editarExecute},
        {QStringLiteral("as2_nuevo"), &TFQTRVCoop::as2_nuevoExecute},
        {QStringLiteral("as2_eliminar"), &TFQTRVCoop::as2_eliminarExecute},
        {QStringLiteral("as2_editar"), &TFQTRVCoop::as2_editarExecute},
        {QStringLiteral("Action1"), &TFQTRVCoop::Action1Execute},
        {QStringLiteral("Action2"), &TFQTRVCoop::Action2Execute},
        {QStringLiteral("Action3"), &TFQTRVCoop::Action3Execute},
        {QStringLiteral("nuevomateixes"), &TFQTRVCoop::nuevomateixesExecute},
        {QStringLiteral("eliminarmateixes"), &TFQTRVCoop::eliminarmateixesExecute},
        {QStringLiteral("editarmateixes"), &TFQTRVCoop::editarmateixesExecute},
    };
    for (const auto& [nombre, manejador] : acciones) {
        if (QAction* a = Accion(nombre)) {
            auto m = manejador;
            // The member pointer is copied into the lambda, so each connection runs its own
            // handler inside Protegido.
            connect(a, &QAction::triggered, this, [this, m] { Protegido([this, m] { (this->*m)(); }); });
        }
    }

    // The buttons that carry the shared actions tell which table they serve.
    for (const TDefControl& c : Controles()) {
        // Only speed buttons bound to Action1, Action2 or Action3 report their origin.
        if (c.Tipo != TTipoControl::BotonRapido)
            continue;
        if (c.Accion != u"Action1" && c.Accion != u"Action2" && c.Accion != u"Action3")
            continue;
        auto* b = Control<QAbstractButton>(S(c.Nombre));
        if (!b)
            continue;
        // Press sets the origin and release clears it, so TablaDeAccion sees the button only
        // during that span.
        connect(b, &QAbstractButton::pressed, enlace, [enlace, b] { enlace->origen = b; });
        connect(b, &QAbstractButton::released, enlace, [enlace] { enlace->origen = nullptr; });
    }
}
