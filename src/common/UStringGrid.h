#pragma once
// The string grid of the error list and of every questionnaire table.
//
// TModeloRejilla holds everything a grid shows and keeps, without any widget:
// cells, column widths, row heights, word wrap, alignment and colours, the
// current cell, and the HTML export. Row 0 is an ordinary row (the tables
// keep their headings there). A row may hold more cells than the grid has
// columns: the cells after the last column are kept and travel with the row
// but are never shown (some tables keep an identifier there).
//
// TStringAlignGrid is the widget: it draws a TModeloRejilla, lets the user
// pick a cell or a row, scrolls, and hands the drawing of cells to its owner
// when asked to.

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TModeloRejilla {
public:
    TModeloRejilla();

    // Called after every change (the widget repaints). May be empty.
    std::function<void()> AlCambiar;

    // The grid's component name (the tables' data key, "as2", ...).
    QString Nombre;

    // --- size ---
    int ColCount() const { return colCount_; }
    void SetColCount(int n);
    int RowCount() const { return int(filas_.size()); }
    // Growing adds empty rows with default attributes; shrinking drops the
    // last rows with all they hold.
    void SetRowCount(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);

    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    // A width of 0 hides the column.
    int ColWidths(int col) const;
    void SetColWidths(int col, int ancho);
    int RowHeights(int fila) const;
    void SetRowHeights(int fila, int alto);

    // --- cells ---
    // Any column index from 0 on is valid: columns at or after ColCount are
    // the kept, hidden cells. Reading a cell that was never written gives "".
    QString Cells(int col, int fila) const;
    void SetCells(int col, int fila, const QString& texto);
    // Every cell the row holds, shown and hidden, from column 0.
    QStringList Fila(int fila) const;
    // Replaces every cell of the row.
    void SetFila(int fila, const QStringList& celdas);
    // Inserts an empty row before `fila` (or at the end), with default
    // attributes; removes a row with everything it holds.
    void InsertarFila(int fila);
    void BorrarFila(int fila);

    // --- word wrap: a cell wraps when the grid, its row or the cell says so ---
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool si);
    bool WordWrapRow(int fila) const;
    void SetWordWrapRow(int fila, bool si);
    bool WordWrapCell(int col, int fila) const;
    void SetWordWrapCell(int col, int fila, bool si);
    bool AjusteEfectivo(int col, int fila) const;

    // --- alignment: cell, else column, else left; vertically always top ---
    Qt::Alignment AlignCol(int col) const;
    void SetAlignCol(int col, Qt::Alignment a);
    std::optional<Qt::Alignment> AlignCell(int col, int fila) const;
    void SetAlignCell(int col, int fila, Qt::Alignment a);
    Qt::Alignment AlineacionEfectiva(int col, int fila) const;

    // --- colours: cell, else row, else the grid's ---
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& c);
    std::optional<QColor> ColorRow(int fila) const;
    void SetColorRow(int fila, const QColor& c);
    std::optional<QColor> ColorCell(int col, int fila) const;
    void SetColorCell(int col, int fila, const QColor& c);
    std::optional<QColor> ColorFontCell(int col, int fila) const;
    void SetColorFontCell(int col, int fila, const QColor& c);
    QColor ColorEfectivo(int col, int fila) const;
    QColor ColorTextoEfectivo(int col, int fila) const;

    // --- the current cell ---
    int Row() const { return row_; }
    int Col() const { return col_; }
    // Clipped to the grid; never a fixed row or column while others exist.
    void SetRow(int fila);
    void SetCol(int col);

    // Sum of the widths of the shown columns, of the heights of all rows.
    int AnchoTotal() const;
    int AltoTotal() const;

    // The grid as an HTML document: one table of the shown columns (width
    // above 0) of every row, each cell with its background colour and
    // alignment; texts are escaped and their line breaks become <br>.
    QString ExportarHtml(const QString& titulo = QString()) const;

private:
    struct Celda {
        bool ajuste = false;
        std::optional<Qt::Alignment> alineacion;
        std::optional<QColor> color;
        std::optional<QColor> colorTexto;
    };
    struct FilaDatos {
        QStringList celdas;
        int alto = -1;
        bool ajuste = false;
        std::optional<QColor> color;
        QHash<int, Celda> atributos;
    };
    struct Columna {
        int ancho = -1;
        Qt::Alignment alineacion = Qt::AlignLeft;
    };
    bool FilaValida(int fila) const { return fila >= 0 && fila < filas_.size(); }
    const Celda* AtributosCelda(int col, int fila) const;
    Celda& AtributosCeldaEscritura(int col, int fila);
    Columna& ColumnaEscritura(int col);
    void Cambio() const;
    void AjustarActual();

    int colCount_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    bool wordWrap_ = false;
    QColor color_ = Qt::white;
    QColor fontColor_ = Qt::black;
    int row_ = 1;
    int col_ = 1;
    QList<FilaDatos> filas_;
    QList<Columna> columnas_;
};

class TStringAlignGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TStringAlignGrid(QWidget* parent = nullptr);
    ~TStringAlignGrid() override;

    TModeloRejilla& Modelo() { return modelo_; }
    const TModeloRejilla& Modelo() const { return modelo_; }

    // Shorthands for the model.
    QString Cells(int col, int fila) const { return modelo_.Cells(col, fila); }
    void SetCells(int col, int fila, const QString& texto) { modelo_.SetCells(col, fila, texto); }
    int RowCount() const { return modelo_.RowCount(); }
    int ColCount() const { return modelo_.ColCount(); }
    int Row() const { return modelo_.Row(); }
    int Col() const { return modelo_.Col(); }

    // Whole-row selection: the current row is drawn selected across every
    // column.
    bool RowSelect = false;

    // What the drawing of a cell knows about it.
    enum EstadoCelda { Normal = 0, Fija = 1, Seleccionada = 2, Enfocada = 4 };
    Q_DECLARE_FLAGS(Estado, EstadoCelda)

    // Owner drawing. With DefaultDrawing on the grid draws each cell and
    // then calls OnDrawCell (when set); with it off, OnDrawCell alone draws.
    bool DefaultDrawing = true;
    std::function<void(QPainter& p, int col, int fila, const QRect& r, Estado estado)> OnDrawCell;
    // The grid's own drawing of a cell, for owners that draw part of it.
    void DibujarCeldaPorDefecto(QPainter& p, int col, int fila, const QRect& r, Estado estado);

    // The cell at a point of the viewport; false outside every cell.
    bool CeldaEn(const QPoint& puntoViewport, int& col, int& fila) const;
    // The rectangle of a cell in viewport coordinates.
    QRect RectCelda(int col, int fila) const;
    // Scrolls so that the row is in view.
    void MostrarFila(int fila);

signals:
    // The user double-clicked a cell (the current cell is the one clicked).
    void DobleClick();
    // The current cell changed.
    void CeldaCambiada(int col, int fila);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize sizeHint() const override;

private:
    void ModeloCambiado();
    void ActualizarBarras();
    int XColumna(int col) const;   // left edge in content coordinates
    int YFila(int fila) const;
    int AltoFijas() const;
    int AnchoFijas() const;
    void IrA(int col, int fila);

    TModeloRejilla modelo_;
    bool barrasPendientes_ = false;
    int ultimaFila_ = -1;
    int ultimaCol_ = -1;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringAlignGrid::Estado)
