#pragma once
// Keeps a questionnaire table in shape: row heights by wrapped text lines,
// the empty test, adding, rewriting and removing data rows, and column
// totals. Row 0 is the heading row; data rows start at 1. An empty table has
// exactly its heading row and one empty data row, and keeps at least that.
//
// Each operation exists on the grid model (GUI-free; the table's name is
// given, since the assistants table "as2" counts only its first two columns)
// and on the grid widget.

#include <QString>
#include <QStringList>

class TModeloRejilla;
class TStringAlignGrid;

// The number of text lines row `fila` needs (at least 1).
int NumeroLineasFila(int fila, const TModeloRejilla& grid, const QString& nombreGrid);
int NumeroLineasFila(int fila, const TStringAlignGrid& grid);

// Every row set to word wrap and to 18 pixels per line; font colour black.
void AjustarAltoFilas(TModeloRejilla& grid, const QString& nombreGrid);
void AjustarAltoFilas(TStringAlignGrid& grid);

// True for an absent grid or an empty table.
bool GridVacio(const TModeloRejilla* grid);
bool GridVacio(const TStringAlignGrid* grid);

// Writes the texts into the empty data row of an empty table, otherwise into
// a new last row. Returns the failure flag: true when writing failed.
bool AnadirFila(TModeloRejilla& grid, const QString& nombreGrid, const QStringList& textos);
bool AnadirFila(TStringAlignGrid& grid, const QStringList& textos);

// Writes the texts into that row (never the heading row). Failure flag.
bool ModificarFila(TModeloRejilla& grid, const QString& nombreGrid, int fila, const QStringList& textos);
bool ModificarFila(TStringAlignGrid& grid, int fila, const QStringList& textos);

// Removes that data row (its hidden cell moves with it), or empties it when
// it is the only one.
void EliminarFila(TModeloRejilla& grid, const QString& nombreGrid, int fila);
void EliminarFila(TStringAlignGrid& grid, int fila);

// The amount text of the sum of the column's non-empty data cells. Throws
// the conversion error of a cell that is not a number.
QString TotalColumna(const TModeloRejilla& grid, int columna);
void TotalColumna(const TStringAlignGrid& grid, int columna, QString& salida);
