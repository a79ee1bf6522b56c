/*
 * Shapes the grid tables that hold lists of rows: it works out row heights from how many wrapped
 * lines the cells need, tests for emptiness, writes, rewrites and removes data rows, and sums
 * columns. Every operation works on the model with the table's name, and the widget overload
 * passes its Modelo() and objectName() on. Row writes all go through EscribirFila, which writes
 * the cells, then recomputes the height of every row and turns any exception into a true failure
 * flag.
 */
#include "UUtilGrids.h"

#include "UAjusteLineas.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QColor>

namespace {
// Pixel height of one text line; a row needing 3 lines gets 3 × 18 = 54 pixels.
constexpr int kAltoLinea = 18;

// Characters per line of a column: the whole part of width / 7.2, plus one.
int LongitudLinea(const TModeloRejilla& grid, int col)
{
    return CaracteresPorAncho(grid.ColWidths(col)) + 1;
}

// Writes textos[col] into column col of row fila; columns past the list's size keep their text.
// Heights are recomputed for all rows, not just this one.
bool EscribirFila(TModeloRejilla& grid, const QString& nombre, int fila, const QStringList& textos)
{
    try {
        for (int col = 0; col < textos.size(); ++col)
            grid.SetCells(col, fila, textos[col]);
        AjustarAltoFilas(grid, nombre);
        return false;
    } catch (...) {
        return true;
    }
}
} // namespace

int NumeroLineasFila(int fila, const TModeloRejilla& grid, const QString& nombreGrid)
{
    // For "as2" at most the first two columns count, and qMin keeps a grid with fewer columns
    // inside its range.
    const int columnas = nombreGrid == QLatin1String("as2") ? qMin(2, grid.ColCount()) : grid.ColCount();
    // Starting at 1 gives an all-empty row one line of height.
    int lineas = 1;
    for (int col = 0; col < columnas; ++col)
        lineas = qMax(lineas, NumeroLineas(grid.Cells(col, fila), LongitudLinea(grid, col)));
    return lineas;
}

int NumeroLineasFila(int fila, const TStringAlignGrid& grid)
{
    return NumeroLineasFila(fila, grid.Modelo(), grid.objectName());
}

void AjustarAltoFilas(TModeloRejilla& grid, const QString& nombreGrid)
{
    for (int fila = 0; fila < grid.RowCount(); ++fila) {
        grid.SetWordWrapRow(fila, true);
        grid.SetWordWrapCell(0, fila, true);
        grid.SetRowHeights(fila, kAltoLinea * NumeroLineasFila(fila, grid, nombreGrid));
    }
    // The font colour is reset on every adjustment, so each add, change or removal applies it too.
    grid.SetFontColor(Qt::black);
}

void AjustarAltoFilas(TStringAlignGrid& grid)
{
    AjustarAltoFilas(grid.Modelo(), grid.objectName());
}

bool GridVacio(const TModeloRejilla* grid)
{
    if (!grid)
        return true;
    // Two or more data rows count as content, whatever their cells hold.
    if (grid->RowCount() > 2)
        return false;
    // Only the heading row, or no row at all, means no data.
    if (grid->RowCount() < 2)
        return true;
    // With exactly one data row, the table is empty only when every cell of row 1 is empty.
    for (int col = 0; col < grid->ColCount(); ++col)
        if (!grid->Cells(col, 1).isEmpty())
            return false;
    return true;
}

bool GridVacio(const TStringAlignGrid* grid)
{
    return GridVacio(grid ? &grid->Modelo() : nullptr);
}

bool AnadirFila(TModeloRejilla& grid, const QString& nombreGrid, const QStringList& textos)
{
    // An empty table reuses its data row 1 instead of growing.
    int fila = 1;
    if (!GridVacio(&grid)) {
        grid.SetRowCount(grid.RowCount() + 1);
        fila = grid.RowCount() - 1;
    } else if (grid.RowCount() < 2) {
        // A grid with only its heading row first gets row 1 created.
        grid.SetRowCount(2);
    }
    return EscribirFila(grid, nombreGrid, fila, textos);
}

bool AnadirFila(TStringAlignGrid& grid, const QStringList& textos)
{
    return AnadirFila(grid.Modelo(), grid.objectName(), textos);
}

bool ModificarFila(TModeloRejilla& grid, const QString& nombreGrid, int fila, const QStringList& textos)
{
    // The heading row and out-of-range rows are not written, and the result is false.
    if (fila <= 0 || fila >= grid.RowCount())
        return false;
    return EscribirFila(grid, nombreGrid, fila, textos);
}

bool ModificarFila(TStringAlignGrid& grid, int fila, const QStringList& textos)
{
    return ModificarFila(grid.Modelo(), grid.objectName(), fila, textos);
}

void EliminarFila(TModeloRejilla& grid, const QString& nombreGrid, int fila)
{
    if (fila < 1 || fila >= grid.RowCount())
        return;
    // The visible cells and the one hidden cell after them.
    const int columnas = grid.ColCount() + 1;
    // The only data row is cleared in place, so the table keeps its heading row plus one empty
    // data row.
    if (fila == 1 && grid.RowCount() == 2) {
        for (int col = 0; col < columnas; ++col)
            grid.SetCells(col, 1, QString());
    } else {
        // Later rows move up one, then the last is dropped: with 5 rows, removing row 2 copies
        // rows 3 and 4 into 2 and 3 and leaves 4 rows.
        for (int f = fila; f < grid.RowCount() - 1; ++f)
            for (int col = 0; col < columnas; ++col)
                grid.SetCells(col, f, grid.Cells(col, f + 1));
        grid.SetRowCount(grid.RowCount() - 1);
    }
    AjustarAltoFilas(grid, nombreGrid);
}

void EliminarFila(TStringAlignGrid& grid, int fila)
{
    EliminarFila(grid.Modelo(), grid.objectName(), fila);
}

QString TotalColumna(const TModeloRejilla& grid, int columna)
{
    double total = 0;
    // Row 0 is the heading and is not summed.
    for (int fila = 1; fila < grid.RowCount(); ++fila) {
        const QString celda = grid.Cells(columna, fila);
        if (!celda.isEmpty())
            total += TextoANumero(QuitarPuntos(celda));
    }
    // The sum is returned as text through NumeroATexto; with no numeric cells it is the text of 0.
    return NumeroATexto(total);
}

void TotalColumna(const TStringAlignGrid& grid, int columna, QString& salida)
{
    salida = TotalColumna(grid.Modelo(), columna);
}
