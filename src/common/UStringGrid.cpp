/*
 * Keeps a string grid's data in TModeloRejilla and shows it in TStringAlignGrid, a scroll area
 * that owns one model. The model holds rows of cells with optional per-row height, colour and
 * wrap, sparse per-cell attributes, per-column width and alignment, fixed row and column counts
 * and a current cell; every setter ends in Cambio, which calls the AlCambiar callback. The widget
 * wires that callback to ModeloCambiado, which repaints, emits CeldaCambiada when the current cell
 * moved and defers the scroll ranges. Painting, hit testing and navigation convert between pixels
 * and cells by summing widths and heights, with fixed rows and columns pinned at the top and left.
 */
#include "UStringGrid.h"

#include "UTextoPantalla.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

// ---------------------------------------------------------------------------
// TModeloRejilla

TModeloRejilla::TModeloRejilla()
{
    // A new model starts with five empty rows.
    filas_.resize(5);
}

// Const so that any setter path can notify; nothing happens while AlCambiar is empty, as after the
// widget's destructor clears it.
void TModeloRejilla::Cambio() const
{
    if (AlCambiar)
        AlCambiar();
}

// Keeps the current cell out of the fixed band when there is room. Example: 5 rows with 1 fixed
// gives minFila 1, so row_ is clamped into 1..4; with 2 rows and 3 fixed, minFila is min(3, 1) = 1
// and row_ becomes 1; with no rows it becomes 0.
void TModeloRejilla::AjustarActual()
{
    const int n = RowCount();
    const int minFila = std::min(fixedRows_, std::max(0, n - 1));
    row_ = std::clamp(row_, minFila, std::max(minFila, n - 1));
    const int minCol = std::min(fixedCols_, std::max(0, colCount_ - 1));
    col_ = std::clamp(col_, minCol, std::max(minCol, colCount_ - 1));
}

void TModeloRejilla::SetColCount(int n)
{
    colCount_ = std::max(0, n);
    AjustarActual();
    Cambio();
}

// Shrinking drops the trailing rows with their cells and attributes; growing appends rows that
// hold nothing yet.
void TModeloRejilla::SetRowCount(int n)
{
    n = std::max(0, n);
    if (n < filas_.size())
        filas_.resize(n);
    while (filas_.size() < n)
        filas_.append(FilaDatos());
    AjustarActual();
    Cambio();
}

void TModeloRejilla::SetFixedRows(int n)
{
    fixedRows_ = std::max(0, n);
    AjustarActual();
    Cambio();
}

void TModeloRejilla::SetFixedCols(int n)
{
    fixedCols_ = std::max(0, n);
    AjustarActual();
    Cambio();
}

void TModeloRejilla::SetDefaultColWidth(int w)
{
    defaultColWidth_ = std::max(0, w);
    Cambio();
}

void TModeloRejilla::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = std::max(0, h);
    Cambio();
}

// A column never written, or with a negative stored width, reads as the default; the setter stores
// max(0, ancho), so a width set here is never negative.
int TModeloRejilla::ColWidths(int col) const
{
    if (col < 0 || col >= columnas_.size() || columnas_.at(col).ancho < 0)
        return defaultColWidth_;
    return columnas_.at(col).ancho;
}

// Grows the column list up to `col`, so the entries added on the way are default-constructed
// Columna values.
TModeloRejilla::Columna& TModeloRejilla::ColumnaEscritura(int col)
{
    while (columnas_.size() <= col)
        columnas_.append(Columna());
    return columnas_[col];
}

void TModeloRejilla::SetColWidths(int col, int ancho)
{
    if (col < 0)
        return;
    ColumnaEscritura(col).ancho = std::max(0, ancho);
    Cambio();
}

int TModeloRejilla::RowHeights(int fila) const
{
    if (!FilaValida(fila) || filas_.at(fila).alto < 0)
        return defaultRowHeight_;
    return filas_.at(fila).alto;
}

void TModeloRejilla::SetRowHeights(int fila, int alto)
{
    if (!FilaValida(fila))
        return;
    filas_[fila].alto = std::max(0, alto);
    Cambio();
}

// A row stores cells only up to the last one written, so any column past that reads as empty text.
QString TModeloRejilla::Cells(int col, int fila) const
{
    if (!FilaValida(fila) || col < 0)
        return QString();
    const QStringList& c = filas_.at(fila).celdas;
    return col < c.size() ? c.at(col) : QString();
}

// Writing empty text past the stored cells is a no-op with no notification; otherwise the list is
// padded. Example: a row with 2 cells and col 4 gets empty cells 2 and 3, then "x" at 4.
void TModeloRejilla::SetCells(int col, int fila, const QString& texto)
{
    if (!FilaValida(fila) || col < 0)
        return;
    QStringList& c = filas_[fila].celdas;
    if (col >= c.size()) {
        if (texto.isEmpty())
            return;
        while (c.size() <= col)
            c.append(QString());
    }
    c[col] = texto;
    Cambio();
}

QStringList TModeloRejilla::Fila(int fila) const
{
    return FilaValida(fila) ? filas_.at(fila).celdas : QStringList();
}

// Replaces the row's cells wholesale; the list's length is not checked against ColCount.
void TModeloRejilla::SetFila(int fila, const QStringList& celdas)
{
    if (!FilaValida(fila))
        return;
    filas_[fila].celdas = celdas;
    Cambio();
}

// The position is clamped, so -3 inserts at the top and anything past the end appends. row_ keeps
// its number, so inserting above it makes the current row the one that was just above.
void TModeloRejilla::InsertarFila(int fila)
{
    fila = std::clamp(fila, 0, RowCount());
    filas_.insert(fila, FilaDatos());
    AjustarActual();
    Cambio();
}

void TModeloRejilla::BorrarFila(int fila)
{
    if (!FilaValida(fila))
        return;
    filas_.removeAt(fila);
    AjustarActual();
    Cambio();
}

void TModeloRejilla::SetWordWrap(bool si)
{
    wordWrap_ = si;
    Cambio();
}

bool TModeloRejilla::WordWrapRow(int fila) const
{
    return FilaValida(fila) && filas_.at(fila).ajuste;
}

void TModeloRejilla::SetWordWrapRow(int fila, bool si)
{
    if (!FilaValida(fila))
        return;
    filas_[fila].ajuste = si;
    Cambio();
}

// Null when the row is invalid or the column has no stored attributes; the pointer refers into the
// row's map and is only good until that map changes.
const TModeloRejilla::Celda* TModeloRejilla::AtributosCelda(int col, int fila) const
{
    if (!FilaValida(fila))
        return nullptr;
    auto it = filas_.at(fila).atributos.constFind(col);
    return it == filas_.at(fila).atributos.constEnd() ? nullptr : &*it;
}

// operator[] creates the entry on first use; callers check FilaValida first, since the row index
// is not checked here.
TModeloRejilla::Celda& TModeloRejilla::AtributosCeldaEscritura(int col, int fila)
{
    return filas_[fila].atributos[col];
}

bool TModeloRejilla::WordWrapCell(int col, int fila) const
{
    const Celda* c = AtributosCelda(col, fila);
    return c && c->ajuste;
}

void TModeloRejilla::SetWordWrapCell(int col, int fila, bool si)
{
    if (!FilaValida(fila) || col < 0)
        return;
    AtributosCeldaEscritura(col, fila).ajuste = si;
    Cambio();
}

// Wrapping applies when any of the three levels asks for it: grid, row or cell.
bool TModeloRejilla::AjusteEfectivo(int col, int fila) const
{
    return wordWrap_ || WordWrapRow(fila) || WordWrapCell(col, fila);
}

Qt::Alignment TModeloRejilla::AlignCol(int col) const
{
    if (col < 0 || col >= columnas_.size())
        return Qt::AlignLeft;
    return columnas_.at(col).alineacion;
}

void TModeloRejilla::SetAlignCol(int col, Qt::Alignment a)
{
    if (col < 0)
        return;
    // Only the horizontal bits are kept; painting always adds AlignTop.
    ColumnaEscritura(col).alineacion = a & Qt::AlignHorizontal_Mask;
    Cambio();
}

std::optional<Qt::Alignment> TModeloRejilla::AlignCell(int col, int fila) const
{
    const Celda* c = AtributosCelda(col, fila);
    return c ? c->alineacion : std::nullopt;
}

void TModeloRejilla::SetAlignCell(int col, int fila, Qt::Alignment a)
{
    if (!FilaValida(fila) || col < 0)
        return;
    AtributosCeldaEscritura(col, fila).alineacion = a & Qt::AlignHorizontal_Mask;
    Cambio();
}

// Cell alignment wins over column alignment, which falls back to left.
Qt::Alignment TModeloRejilla::AlineacionEfectiva(int col, int fila) const
{
    if (auto a = AlignCell(col, fila))
        return *a;
    return AlignCol(col);
}

void TModeloRejilla::SetColor(const QColor& c)
{
    color_ = c;
    Cambio();
}

void TModeloRejilla::SetFontColor(const QColor& c)
{
    fontColor_ = c;
    Cambio();
}

std::optional<QColor> TModeloRejilla::ColorRow(int fila) const
{
    return FilaValida(fila) ? filas_.at(fila).color : std::nullopt;
}

void TModeloRejilla::SetColorRow(int fila, const QColor& c)
{
    if (!FilaValida(fila))
        return;
    filas_[fila].color = c;
    Cambio();
}

std::optional<QColor> TModeloRejilla::ColorCell(int col, int fila) const
{
    const Celda* c = AtributosCelda(col, fila);
    return c ? c->color : std::nullopt;
}

void TModeloRejilla::SetColorCell(int col, int fila, const QColor& c)
{
    if (!FilaValida(fila) || col < 0)
        return;
    AtributosCeldaEscritura(col, fila).color = c;
    Cambio();
}

std::optional<QColor> TModeloRejilla::ColorFontCell(int col, int fila) const
{
    const Celda* c = AtributosCelda(col, fila);
    return c ? c->colorTexto : std::nullopt;
}

void TModeloRejilla::SetColorFontCell(int col, int fila, const QColor& c)
{
    if (!FilaValida(fila) || col < 0)
        return;
    AtributosCeldaEscritura(col, fila).colorTexto = c;
    Cambio();
}

// Background resolves cell, then row, then grid colour; text colour has no row level.
QColor TModeloRejilla::ColorEfectivo(int col, int fila) const
{
    if (auto c = ColorCell(col, fila))
        return *c;
    if (auto c = ColorRow(fila))
        return *c;
    return color_;
}

QColor TModeloRejilla::ColorTextoEfectivo(int col, int fila) const
{
    if (auto c = ColorFontCell(col, fila))
        return *c;
    return fontColor_;
}

// Any value is accepted and then clamped by AjustarActual, so -5 lands on the first non-fixed row.
void TModeloRejilla::SetRow(int fila)
{
    row_ = fila;
    AjustarActual();
    Cambio();
}

void TModeloRejilla::SetCol(int col)
{
    col_ = col;
    AjustarActual();
    Cambio();
}

// Summed afresh on each call, so each call costs one pass over the columns.
int TModeloRejilla::AnchoTotal() const
{
    int total = 0;
    for (int c = 0; c < colCount_; ++c)
        total += ColWidths(c);
    return total;
}

int TModeloRejilla::AltoTotal() const
{
    int total = 0;
    for (int f = 0; f < RowCount(); ++f)
        total += RowHeights(f);
    return total;
}

namespace {

// CRLF, a lone CR and a lone LF each become one <br>; example: "a\r\nb" gives "a<br>b". A tab is
// kept.
QString EscaparHtml(const QString& texto)
{
    QString s;
    s.reserve(texto.size() + 16);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.unicode()) {
        case '&': s += QLatin1String("&amp;"); break;
        case '<': s += QLatin1String("&lt;"); break;
        case '>': s += QLatin1String("&gt;"); break;
        case '"': s += QLatin1String("&quot;"); break;
        case '\r':
            if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            s += QLatin1String("<br>");
            break;
        case '\n': s += QLatin1String("<br>"); break;
        default:
            // Other control characters have no place in an HTML document.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                s += QLatin1Char(' ');
            else
                s += c;
        }
    }
    return s;
}

// Right wins over centre; any other alignment, justify included, exports as left.
QString NombreAlineacion(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

} // namespace

// Builds a standalone HTML page: columns of zero width are omitted, each cell carries its
// effective colours and alignment, and the table background is the grid colour.
QString TModeloRejilla::ExportarHtml(const QString& titulo) const
{
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    h += EscaparHtml(titulo);
    h += QLatin1String("</title>\n</head>\n<body>\n");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;background-color:%1\">\n")
             .arg(color_.name());
    for (int f = 0; f < RowCount(); ++f) {
        h += QLatin1String("<tr>");
        for (int c = 0; c < colCount_; ++c) {
            const int ancho = ColWidths(c);
            if (ancho <= 0)
                continue;
            // A cell counts as a header when it lies in a fixed row or a fixed column.
            const bool fija = f < fixedRows_ || c < fixedCols_;
            h += QStringLiteral("<%1 width=\"%2\" style=\"background-color:%3;color:%4;text-align:%5\">")
                     .arg(fija ? QStringLiteral("th") : QStringLiteral("td"))
                     .arg(ancho)
                     .arg(ColorEfectivo(c, f).name(), ColorTextoEfectivo(c, f).name(),
                          NombreAlineacion(AlineacionEfectiva(c, f)));
            h += EscaparHtml(Cells(c, f));
            h += fija ? QLatin1String("</th>") : QLatin1String("</td>");
        }
        h += QLatin1String("</tr>\n");
    }
    h += QLatin1String("</table>\n</body>\n</html>\n");
    return h;
}

// ---------------------------------------------------------------------------
// TStringAlignGrid

TStringAlignGrid::TStringAlignGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAutoFillBackground(false);
    // The callback captures this widget; the destructor clears it before the model is destroyed.
    modelo_.AlCambiar = [this] { ModeloCambiado(); };
    // Mirrors the widget's object name into the model's Nombre on every change.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& n) { modelo_.Nombre = n; });
    ActualizarBarras();
}

TStringAlignGrid::~TStringAlignGrid()
{
    // Without this, a model change during teardown would call ModeloCambiado on a widget being
    // destroyed.
    modelo_.AlCambiar = nullptr;
}

QSize TStringAlignGrid::sizeHint() const
{
    // The hint is the content plus frame, capped at 600 by 400 pixels.
    return QSize(std::min(modelo_.AnchoTotal() + 2 * frameWidth(), 600),
                 std::min(modelo_.AltoTotal() + 2 * frameWidth(), 400));
}

void TStringAlignGrid::ModeloCambiado()
{
    // Compares with the last cell reported, so CeldaCambiada fires only on a real move and not on
    // every change.
    if (modelo_.Row() != ultimaFila_ || modelo_.Col() != ultimaCol_) {
        ultimaFila_ = modelo_.Row();
        ultimaCol_ = modelo_.Col();
        emit CeldaCambiada(ultimaCol_, ultimaFila_);
    }
    viewport()->update();
    // Many changes come in a row (a whole table is refilled): the scroll
    // ranges are worked out once, when the events are next processed.
    if (!barrasPendientes_) {
        barrasPendientes_ = true;
        // Only one timer is pending at a time: the flag is cleared when it runs, and further
        // changes before then are folded into it.
        QTimer::singleShot(0, this, [this] {
            barrasPendientes_ = false;
            ActualizarBarras();
        });
    }
}

int TStringAlignGrid::AltoFijas() const
{
    int alto = 0;
    // The min stops at the rows that exist when more rows are declared fixed than there are.
    for (int f = 0; f < std::min(modelo_.FixedRows(), modelo_.RowCount()); ++f)
        alto += modelo_.RowHeights(f);
    return alto;
}

int TStringAlignGrid::AnchoFijas() const
{
    int ancho = 0;
    for (int c = 0; c < std::min(modelo_.FixedCols(), modelo_.ColCount()); ++c)
        ancho += modelo_.ColWidths(c);
    return ancho;
}

void TStringAlignGrid::ActualizarBarras()
{
    const QSize vista = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The ranges run up to the content minus the viewport, and a page is the scrolling part of the
    // viewport. Example: 500 px of rows, a 200 px viewport and a 20 px fixed band give a range of
    // 0..300 and a page of 180.
    h->setRange(0, std::max(0, modelo_.AnchoTotal() - vista.width()));
    h->setPageStep(std::max(1, vista.width() - AnchoFijas()));
    h->setSingleStep(20);
    v->setRange(0, std::max(0, modelo_.AltoTotal() - vista.height()));
    v->setPageStep(std::max(1, vista.height() - AltoFijas()));
    v->setSingleStep(std::max(1, modelo_.DefaultRowHeight()));
}

void TStringAlignGrid::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    ActualizarBarras();
}

void TStringAlignGrid::scrollContentsBy(int, int)
{
    // Repaints instead of shifting pixels, because the fixed rows and columns must stay in place.
    viewport()->update();
}

int TStringAlignGrid::XColumna(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += modelo_.ColWidths(c);
    return x;
}

int TStringAlignGrid::YFila(int fila) const
{
    int y = 0;
    for (int f = 0; f < fila; ++f)
        y += modelo_.RowHeights(f);
    return y;
}

QRect TStringAlignGrid::RectCelda(int col, int fila) const
{
    int x = XColumna(col);
    int y = YFila(fila);
    // Only non-fixed columns and rows move with the scroll bars; the rectangle is in viewport
    // coordinates.
    if (col >= modelo_.FixedCols())
        x -= horizontalScrollBar()->value();
    if (fila >= modelo_.FixedRows())
        y -= verticalScrollBar()->value();
    return QRect(x, y, modelo_.ColWidths(col), modelo_.RowHeights(fila));
}

bool TStringAlignGrid::CeldaEn(const QPoint& p, int& col, int& fila) const
{
    col = -1;
    fila = -1;
    const int altoFijas = AltoFijas();
    const int anchoFijas = AnchoFijas();
    // Rows.
    {
        int y = 0;
        for (int f = 0; f < modelo_.RowCount(); ++f) {
            const bool fija = f < modelo_.FixedRows();
            int top = fija ? y : y - verticalScrollBar()->value();
            const int h = modelo_.RowHeights(f);
            // A scrolled row whose bottom lies under the fixed band is passed over, so a click
            // there hits the fixed row drawn on top. Rows of zero height are never hit.
            if (!fija && top + h <= altoFijas) {
                y += h;
                continue;
            }
            if (p.y() >= top && p.y() < top + h && h > 0) {
                fila = f;
                break;
            }
            y += h;
        }
    }
    {
        int x = 0;
        for (int c = 0; c < modelo_.ColCount(); ++c) {
            const bool fija = c < modelo_.FixedCols();
            int left = fija ? x : x - horizontalScrollBar()->value();
            const int w = modelo_.ColWidths(c);
            if (!fija && left + w <= anchoFijas) {
                x += w;
                continue;
            }
            if (p.x() >= left && p.x() < left + w && w > 0) {
                col = c;
                break;
            }
            x += w;
        }
    }
    return col >= 0 && fila >= 0;
}

void TStringAlignGrid::MostrarFila(int fila)
{
    if (fila < modelo_.FixedRows() || fila >= modelo_.RowCount())
        return;
    // Refreshes the ranges first, since a deferred update may still be pending after rows were
    // added.
    ActualizarBarras();
    // Measured in scroll units, with the fixed band taken off. Example: y 300, h 20, visible 180,
    // value 100: 320 > 280, so value becomes min(300, 140) = 140; for a row taller than the view,
    // the min keeps its top in sight.
    const int y = YFila(fila) - AltoFijas();
    const int h = modelo_.RowHeights(fila);
    const int visible = viewport()->height() - AltoFijas();
    QScrollBar* v = verticalScrollBar();
    if (y < v->value())
        v->setValue(y);
    else if (y + h > v->value() + visible)
        v->setValue(std::min(y, y + h - visible));
}

void TStringAlignGrid::DibujarCeldaPorDefecto(QPainter& p, int col, int fila, const QRect& r, Estado estado)
{
    QColor fondo = modelo_.ColorEfectivo(col, fila);
    QColor texto = modelo_.ColorTextoEfectivo(col, fila);
    // Fixed cells take the button palette and selected cells take the highlight, active or
    // inactive by focus; these override the model's colours.
    if (estado & Fija) {
        fondo = palette().color(QPalette::Button);
        texto = palette().color(QPalette::ButtonText);
    } else if (estado & Seleccionada) {
        fondo = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        texto = palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    }
    p.fillRect(r, fondo);
    // Grid lines on the right and at the bottom.
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(texto);
    // Vertical alignment is always top, whatever the model holds.
    int flags = int(modelo_.AlineacionEfectiva(col, fila)) | Qt::AlignTop;
    if (modelo_.AjusteEfectivo(col, fila))
        flags |= Qt::TextWordWrap;
    // The cell keeps its whole text; what is drawn is bounded.
    p.drawText(r.adjusted(2, 2, -2, -1), flags, TextoVisible(modelo_.Cells(col, fila)));
}

void TStringAlignGrid::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    p.fillRect(e->rect(), palette().color(QPalette::Base));
    p.setFont(font());
    const int altoFijas = AltoFijas();
    const int anchoFijas = AnchoFijas();
    const QRect vista = viewport()->rect();

    // Skips empty cells and those outside the damaged area. The default look is drawn when
    // DefaultDrawing is set or there is no handler; OnDrawCell then draws over it, clipped to the
    // cell.
    auto dibujar = [&](int c, int f, const QRect& r) {
        if (r.width() <= 0 || r.height() <= 0 || !r.intersects(e->rect()))
            return;
        Estado estado = Normal;
        if (f < modelo_.FixedRows() || c < modelo_.FixedCols())
            estado |= Fija;
        else if (f == modelo_.Row() && (RowSelect || c == modelo_.Col())) {
            estado |= Seleccionada;
            if (hasFocus() && c == modelo_.Col())
                estado |= Enfocada;
        }
        p.save();
        p.setClipRect(r);
        if (DefaultDrawing || !OnDrawCell)
            DibujarCeldaPorDefecto(p, c, f, r, estado);
        if (OnDrawCell)
            OnDrawCell(p, c, f, r, estado);
        p.restore();
    };

    // Scrolling cells first, fixed ones on top.
    for (int pasada = 0; pasada < 2; ++pasada) {
        for (int f = 0; f < modelo_.RowCount(); ++f) {
            const bool filaFija = f < modelo_.FixedRows();
            // Column 0's rectangle serves only for the row's vertical extent.
            QRect rf = RectCelda(0, f);
            if (!filaFija && rf.bottom() < altoFijas)
                continue;
            // Rows further down lie lower still, so the loop stops at the first scrolling row
            // below the view.
            if (rf.top() > vista.bottom() && !filaFija)
                break;
            for (int c = 0; c < modelo_.ColCount(); ++c) {
                const bool colFija = c < modelo_.FixedCols();
                const bool fija = filaFija || colFija;
                if ((pasada == 0) == fija)
                    continue;
                QRect r = RectCelda(c, f);
                if (!colFija && r.right() < anchoFijas)
                    continue;
                if (r.left() > vista.right() && !colFija)
                    break;
                dibujar(c, f, r);
            }
        }
    }
}

void TStringAlignGrid::IrA(int col, int fila)
{
    // With RowSelect only the row moves and the column stays as it was.
    if (RowSelect)
        col = modelo_.Col();
    const int filaAntes = modelo_.Row();
    const int colAntes = modelo_.Col();
    // SetRow and SetCol each notify, so a move that changes both emits CeldaCambiada twice, first
    // with the new row and the old column.
    modelo_.SetRow(fila);
    modelo_.SetCol(col);
    if (modelo_.Row() != filaAntes || modelo_.Col() != colAntes)
        MostrarFila(modelo_.Row());
}

void TStringAlignGrid::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    int c, f;
    // A click on a fixed cell takes the focus but leaves the current cell where it is.
    if (e->button() == Qt::LeftButton && CeldaEn(e->position().toPoint(), c, f)
        && f >= modelo_.FixedRows() && c >= modelo_.FixedCols())
        IrA(c, f);
    e->accept();
}

void TStringAlignGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    int c, f;
    if (e->button() == Qt::LeftButton && CeldaEn(e->position().toPoint(), c, f)) {
        if (f >= modelo_.FixedRows() && c >= modelo_.FixedCols())
            IrA(c, f);
        // Emitted for any cell hit, fixed ones included.
        emit DobleClick();
    }
    e->accept();
}

void TStringAlignGrid::keyPressEvent(QKeyEvent* e)
{
    const int fila = modelo_.Row();
    const int col = modelo_.Col();
    // Rows per page by the default height. Example: a 200 px viewport, a 20 px fixed band and 18
    // px rows give 180 / 18 = 10.
    const int paso = std::max(1, (viewport()->height() - AltoFijas()) / std::max(1, modelo_.DefaultRowHeight()));
    switch (e->key()) {
    case Qt::Key_Up: IrA(col, fila - 1); break;
    case Qt::Key_Down: IrA(col, fila + 1); break;
    case Qt::Key_PageUp: IrA(col, fila - paso); break;
    case Qt::Key_PageDown: IrA(col, fila + paso); break;
    case Qt::Key_Left: IrA(col - 1, fila); break;
    case Qt::Key_Right: IrA(col + 1, fila); break;
    case Qt::Key_Home:
        // With Ctrl, Home and End go to the first or last row, otherwise to the first or last
        // column; the model clamps, so 0 lands on the first non-fixed one.
        if (e->modifiers() & Qt::ControlModifier)
            IrA(col, 0);
        else
            IrA(0, fila);
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            IrA(col, modelo_.RowCount() - 1);
        else
            IrA(modelo_.ColCount() - 1, fila);
        break;
    default:
        // Other keys go to the scroll area and are not accepted here.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}
