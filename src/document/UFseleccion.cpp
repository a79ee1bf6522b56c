/*
 * Shows a selection-list document in a modal grid and hands back cells of the chosen row. Cargar
 * reads each column's heading, visibility, width, hand-back and search flags from the document's
 * config, then the data rows, the row colours and the language of the button texts. The search
 * line and the two footer bars are placed by hand in ColocarBusqueda and ColocarBotones, which
 * resizeEvent and showEvent call again. Typing or picking a search choice moves the selection
 * through SituarArriba; Aceptar copies the hand-back columns of the selected row into Valores and
 * sets Aceptado. ElegirDeLista deciphers a list, builds a window on the stack, sizes and positions
 * it, runs it and returns the first value, and BuscarEnLista writes that value into a field.
 */
#include "UFseleccion.h"
#include "UMarcoDialogo.h"

#include "UControlesEx.h"
#include "UGuarda.h"
#include "UDialogosModales.h"
#include "UListados.h"
#include "UFicheroDatos.h"
#include "UPrompter.h"
#include "UStringGrid.h"
#include "UXMLSeleccion.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A cell with exactly this text is handed back by Aceptar as an empty value.
const QString kVacio = QStringLiteral("(vacio)");
// Fixed heights of the search line and the footer, and the fixed width of the search box, all used
// by the manual placement below.
constexpr int kAltoBusqueda = 30;
constexpr int kAltoPie = 40;
constexpr int kAnchoCaja = 150;

// Both compare the whole text, ignoring case, with one letter; any other value, empty included, is
// neither yes nor no.
bool EsSi(const QString& s) { return s.toUpper() == QLatin1String("S"); }
bool EsNo(const QString& s) { return s.toUpper() == QLatin1String("N"); }

} // namespace

QColor TFseleccion::ColorCrema()
{
    return QColor(255, 251, 240);
}

TFseleccion::TFseleccion(QWidget* parent)
    : QDialog(parent)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("Fseleccion"));
    setModal(true);

    auto* vertical = new QVBoxLayout(this);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    // The search line: its children are placed by ColocarBusqueda.
    panelBusqueda_ = new QWidget(this);
    panelBusqueda_->setObjectName(QStringLiteral("PanelBusqueda"));
    panelBusqueda_->setFixedHeight(kAltoBusqueda);
    etiqueta_ = new QLabel(panelBusqueda_);
    etiqueta_->setObjectName(QStringLiteral("Label1"));
    buscar_ = new QLineEdit(panelBusqueda_);
    buscar_->setObjectName(QStringLiteral("Buscar"));
    buscar_->setFixedWidth(kAnchoCaja);
    etiqueta_->setBuddy(buscar_);
    connect(buscar_, &QLineEdit::textChanged, this, [this] { Protegido([this] { BuscarChange(); }); });
    opcion1_ = new QRadioButton(panelBusqueda_);
    opcion1_->setObjectName(QStringLiteral("RadioButton1"));
    opcion2_ = new QRadioButton(panelBusqueda_);
    opcion2_->setObjectName(QStringLiteral("RadioButton2"));
    opcion1_->setChecked(true);
    // toggled fires for the button being unchecked as well as the one being checked; only the
    // checked one runs OpcionCambiada, so one change runs it once.
    for (QRadioButton* o : {opcion1_, opcion2_})
        connect(o, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Protegido([this] { OpcionCambiada(); });
        });
    // Hidden until a loaded document names at least one search column.
    panelBusqueda_->hide();
    vertical->addWidget(panelBusqueda_);

    grid_ = new TStringAlignGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->RowSelect = true;
    TModeloRejilla& m = grid_->Modelo();
    m.SetFixedCols(0);
    m.SetFixedRows(1);
    m.SetColCount(1);
    m.SetRowCount(1);
    m.SetDefaultRowHeight(20);
    grid_->OnDrawCell = [this](QPainter& p, int col, int fila, const QRect& r, TStringAlignGrid::Estado estado) {
        // A run of equal keys shows its key on its first row only.
        if (col != 0 || fila < 1 || grid_->Cells(0, fila) != grid_->Cells(0, fila - 1))
            return;
        // A repeated key is hidden by filling its cell with the row's own colour, or with the
        // highlight colour of the grid's focus state when the row is selected.
        QColor fondo = grid_->Modelo().ColorEfectivo(col, fila);
        if (estado & TStringAlignGrid::Seleccionada)
            fondo = grid_->palette().color(grid_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        p.fillRect(r.adjusted(0, 0, -1, -1), fondo);
    };
    connect(grid_, &TStringAlignGrid::DobleClick, this, [this] { Protegido([this] { Aceptar(); }); });
    grid_->installEventFilter(this);
    vertical->addWidget(grid_, 1);

    // The two tool bars at the bottom: placed by ColocarBotones.
    pie_ = new QWidget(this);
    pie_->setObjectName(QStringLiteral("Panel1"));
    pie_->setFixedHeight(kAltoPie);
    barraAccepta_ = new QToolBar(pie_);
    barraAccepta_->setObjectName(QStringLiteral("ToolBarAccepta"));
    barraAccepta_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barraAccepta_->setIconSize(QSize(16, 16));
    // Texts given here are replaced in Cargar when the document's language is es or cat.
    accepta_ = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Accepta"), this);
    accepta_->setObjectName(QStringLiteral("Accepta"));
    connect(accepta_, &QAction::triggered, this, [this] { Protegido([this] { Aceptar(); }); });
    barraAccepta_->addAction(accepta_);
    barraCancela_ = new QToolBar(pie_);
    barraCancela_->setObjectName(QStringLiteral("ToolBarCancela"));
    barraCancela_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barraCancela_->setIconSize(QSize(16, 16));
    cancela_ = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("&Cancel\u00B7la"), this);
    cancela_->setObjectName(QStringLiteral("Cancela"));
    connect(cancela_, &QAction::triggered, this, &TFseleccion::Cancelar);
    barraCancela_->addAction(cancela_);
    vertical->addWidget(pie_);

    // Only a starting size: Cargar sets the width from the columns, and callers may set both.
    resize(300, 300);
}

bool TFseleccion::CargarSeleccion(const QString& fichero)
{
    return Protegido([&] {
        // The read is limited to kTamanoMaximoListado; Protegido turns any exception into the
        // false result.
        Cargar(LeerFicheroLimitado(fichero, kTamanoMaximoListado));
    });
}

bool TFseleccion::CargarSeleccionXml(const QByteArray& xml)
{
    return Protegido([&] { Cargar(xml); });
}

void TFseleccion::Cargar(const QByteArray& xml)
{
    TDocumentoSeleccion doc;
    doc.Cargar(xml);
    const TXMLFormType form = doc.Getform();
    const TXMLConfigType config = form.Getconfig();
    const QList<TXMLColumnaType> columnas = config.Getcolumnas().Columnas();

    TModeloRejilla& m = grid_->Modelo();
    // Shrinking to the heading row before changing the column count drops the previous document's
    // data rows.
    m.SetRowCount(1);
    m.SetColCount(int(columnas.size()));
    panelBusqueda_->hide();
    ColumnasExportacion.clear();
    ColumnasBusqueda.clear();
    Valores.clear();
    // Forgets the previous top row, so showEvent doesn't scroll to it.
    filaArriba_ = -1;

    setWindowTitle(config.Getcaption());

    int suma = 0;
    for (int c = 0; c < columnas.size(); ++c) {
        const TXMLColumnaType& col = columnas.at(c);
        m.SetCells(c, 0, col.Getnombre());
        // A column is shown only when oculto is N; any other value gives width 0, but the column
        // still holds data and can be handed back or searched.
        if (EsNo(col.Getoculto())) {
            bool ok = false;
            // The width is a trimmed decimal: " 120 " gives 120, 12px throws and ends the load,
            // and a negative width counts as 0.
            const int ancho = col.Gettamanyo().trimmed().toInt(&ok, 10);
            if (!ok)
                throw std::runtime_error(QString::fromUtf8("'%1' no \u00E9s un valor enter v\u00E0lid")
                                             .arg(col.Gettamanyo())
                                             .toStdString());
            m.SetColWidths(c, std::max(0, ancho));
            suma += std::max(0, ancho);
        } else {
            m.SetColWidths(c, 0);
        }
        if (EsSi(col.Getexportacion())) {
            ColumnasExportacion.append(c);
            // One empty entry per hand-back column, so Valores has its final size even before
            // anything is accepted.
            Valores.append(QString());
        }
        if (EsSi(col.Getbusqueda()))
            ColumnasBusqueda.append(c);
    }

    idioma_ = config.Getidioma();
    // For any other language the button texts stay as the constructor or an earlier load left
    // them.
    if (idioma_ == QLatin1String("es")) {
        accepta_->setText(QStringLiteral("&Aceptar"));
        cancela_->setText(QStringLiteral("&Cancelar"));
    } else if (idioma_ == QLatin1String("cat")) {
        accepta_->setText(QStringLiteral("&Accepta"));
        cancela_->setText(QString::fromUtf8("&Cancel\u00B7la"));
    }

    // Example: shown columns of 100 and 200 give a width of 325; the extra 25 is the margin
    // AjustarBarraHorizontal allows for.
    resize(suma + 25, height());

    if (!ColumnasBusqueda.isEmpty()) {
        const QString por = idioma_ == QLatin1String("es") ? QStringLiteral("Por ")
                            : idioma_ == QLatin1String("cat") ? QStringLiteral("Per ")
                                                              : QString();
        // The choice buttons appear only for exactly two search columns; with more, opcion2 stays
        // unchecked and hidden, so only the first column is searched.
        const bool dos = ColumnasBusqueda.size() == 2;
        opcion1_->setVisible(dos);
        opcion2_->setVisible(dos);
        {
            // Blocking the signals keeps OpcionCambiada from running while the document is still
            // half loaded.
            const QSignalBlocker b1(opcion1_);
            const QSignalBlocker b2(opcion2_);
            opcion1_->setChecked(true);
            opcion2_->setChecked(false);
        }
        if (ColumnasBusqueda.size() >= 2) {
            opcion1_->setText(por + m.Cells(ColumnasBusqueda.at(0), 0));
            opcion2_->setText(por + m.Cells(ColumnasBusqueda.at(1), 0));
        }
        etiqueta_->setText(m.Cells(ColumnasBusqueda.at(0), 0) + QLatin1Char(':'));
        panelBusqueda_->show();
        ColocarBusqueda();
    }

    const QList<TXMLFilaType> filas = form.Getdatos().Filas();
    // Data row f of the document goes to grid row f + 1, under the headings.
    m.SetRowCount(int(filas.size()) + 1);
    for (int f = 0; f < filas.size(); ++f) {
        const QStringList celdas = filas.at(f).Celdas();
        for (int c = 0; c < celdas.size(); ++c)
            m.SetCells(c, f + 1, celdas.at(c));
    }

    // Without duplicados, the first row of each run of equal keys is cream and the rest white;
    // keys A, A, B give cream, white, cream, with row 1 compared to the heading row.
    if (EsSi(config.Getduplicados())) {
        ColorearAlternando();
    } else {
        for (int f = 1; f < m.RowCount(); ++f)
            m.SetColorRow(f, m.Cells(0, f) != m.Cells(0, f - 1) ? ColorCrema() : QColor(Qt::white));
    }
    // Starts on the first data row, scrolled to the top.
    m.SetRow(1);
    grid_->verticalScrollBar()->setValue(0);
    ColocarBotones();
    AjustarBarraHorizontal();
}

void TFseleccion::ColorearAlternando()
{
    TModeloRejilla& m = grid_->Modelo();
    // Row 1 is white, row 2 cream, and so on; OpcionCambiada also uses this, replacing the key-run
    // colours.
    for (int f = 1; f < m.RowCount(); ++f)
        m.SetColorRow(f, f % 2 == 0 ? ColorCrema() : QColor(Qt::white));
}

void TFseleccion::FijarAlto(int alto)
{
    resize(width(), alto);
}

void TFseleccion::FijarAncho(int ancho)
{
    resize(ancho, height());
}

void TFseleccion::FijarAnchoColumna(int col, int ancho)
{
    grid_->Modelo().SetColWidths(col, ancho);
    // The total width changed, so the scroll bar rule is checked again.
    AjustarBarraHorizontal();
}

void TFseleccion::AjustarBarraHorizontal()
{
    // A window as wide as its columns leaves the last few pixels of the last
    // column under the vertical scroll bar: no horizontal scroll bar for
    // that. Wider columns get one.
    const int sobra = grid_->Modelo().AnchoTotal() - (width() - 2 * grid_->frameWidth());
    grid_->setHorizontalScrollBarPolicy(sobra > 0 && sobra <= 25 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TFseleccion::ColocarBotones()
{
    // The accept bar ends a little left of the middle, the cancel bar starts
    // as far right of it; wider windows leave a wider gap.
    const int ancho = width();
    // Width 200 gives k = -5, so the accept bar ends at medio + 1 and the cancel bar starts at
    // medio - 1; width 400 gives k = 10, a 14-pixel gap on each side of the middle. Both bars are
    // centred vertically in the footer.
    const int k = ancho < 201 ? -5 : ancho / 40;
    const int medio = pie_->width() / 2;
    const QSize a = barraAccepta_->sizeHint();
    const QSize c = barraCancela_->sizeHint();
    barraAccepta_->setGeometry(medio - (k + 4) - a.width(), (kAltoPie - a.height()) / 2, a.width(), a.height());
    barraCancela_->setGeometry(medio + (k + 4), (kAltoPie - c.height()) / 2, c.width(), c.height());
}

void TFseleccion::ColocarBusqueda()
{
    const int alto = panelBusqueda_->height();
    const QSize l = etiqueta_->sizeHint();
    const QSize b = buscar_->sizeHint();
    auto colocar = [&](QWidget* w, int x, int ancho, int altoW) {
        w->setGeometry(x, (alto - altoW) / 2, ancho, altoW);
    };
    // With no search column or more than two, the label and box sit at the left; one column
    // centres them, and two centre them with both choice buttons.
    if (ColumnasBusqueda.size() > 2 || ColumnasBusqueda.isEmpty()) {
        colocar(etiqueta_, 8, l.width(), l.height());
        colocar(buscar_, 8 + l.width() + 4, kAnchoCaja, b.height());
        return;
    }
    int total = l.width() + 4 + kAnchoCaja;
    int r1 = 0;
    int r2 = 0;
    if (ColumnasBusqueda.size() == 2) {
        // Each button's width is its text width plus 25 for the indicator and spacing.
        r1 = opcion1_->fontMetrics().horizontalAdvance(opcion1_->text()) + 25;
        r2 = opcion2_->fontMetrics().horizontalAdvance(opcion2_->text()) + 25;
        total += 8 + r1 + 4 + r2;
    }
    int x = (panelBusqueda_->width() - total) / 2;
    colocar(etiqueta_, x, l.width(), l.height());
    x += l.width() + 4;
    colocar(buscar_, x, kAnchoCaja, b.height());
    x += kAnchoCaja;
    if (ColumnasBusqueda.size() == 2) {
        const int altoR = opcion1_->sizeHint().height();
        colocar(opcion1_, x + 8, r1, altoR);
        colocar(opcion2_, x + 8 + r1 + 4, r2, altoR);
    }
}

void TFseleccion::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (QLayout* l = layout())
        l->activate();
    ColocarBotones();
    AjustarBarraHorizontal();
    if (panelBusqueda_->isVisibleTo(this))
        ColocarBusqueda();
}

int TFseleccion::ColumnaBuscada() const
{
    if (ColumnasBusqueda.isEmpty())
        return -1;
    // Cargar leaves opcion2 unchecked, so it only counts once the user picks it.
    if (ColumnasBusqueda.size() >= 2 && opcion2_->isChecked())
        return ColumnasBusqueda.at(1);
    return ColumnasBusqueda.at(0);
}

void TFseleccion::SituarArriba(int fila)
{
    TModeloRejilla& m = grid_->Modelo();
    // The heading row and rows out of range are ignored.
    if (fila < m.FixedRows() || fila >= m.RowCount())
        return;
    m.SetRow(fila);
    grid_->MostrarFila(fila);
    int y = 0;
    // The scroll value is the summed height of the data rows above; for example, row 4 with
    // 20-pixel rows gives 60.
    for (int f = m.FixedRows(); f < fila; ++f)
        y += m.RowHeights(f);
    grid_->verticalScrollBar()->setValue(y);
    // Kept so showEvent can scroll to this row again.
    filaArriba_ = fila;
}

bool TFseleccion::SituarEnTexto(const QString& texto)
{
    for (int f = 1; f < grid_->RowCount(); ++f) {
        // The whole text of column 0 must match, ignoring case; the first match wins.
        if (grid_->Cells(0, f).compare(texto, Qt::CaseInsensitive) == 0) {
            SituarArriba(f);
            return true;
        }
    }
    return false;
}

void TFseleccion::BuscarChange()
{
    const QString texto = buscar_->text();
    const int col = ColumnaBuscada();
    // Empty text, or no search column, leaves the selection where it is.
    if (texto.isEmpty() || col < 0)
        return;
    for (int f = 1; f < grid_->RowCount(); ++f) {
        if (grid_->Cells(col, f).startsWith(texto, Qt::CaseInsensitive)) {
            SituarArriba(f);
            return;
        }
    }
}

void TFseleccion::OpcionCambiada()
{
    const int col = ColumnaBuscada();
    // The label shows the new column's heading; its width changes, so the search line is placed
    // again.
    if (col >= 0)
        etiqueta_->setText(grid_->Cells(col, 0) + QLatin1Char(':'));
    ColocarBusqueda();
    ColorearAlternando();
    SituarArriba(1);
}

void TFseleccion::Aceptar()
{
    const int fila = grid_->Row();
    // Without a valid data row nothing happens and the window stays open.
    if (fila < 1 || fila >= grid_->RowCount())
        return;
    // Rebuilt in hand-back column order, one value per column.
    Valores.clear();
    for (int c : ColumnasExportacion) {
        const QString v = grid_->Cells(c, fila);
        Valores.append(v == kVacio ? QString() : v);
    }
    Aceptado = true;
    accept();
}

void TFseleccion::Cancelar()
{
    Aceptado = false;
    reject();
}

void TFseleccion::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Cleared on every show, so a reused window doesn't report an earlier acceptance.
    Aceptado = false;
    if (!e->spontaneous()) {
        ColocarBotones();
        // A top row set before showing, such as one from SituarEnTexto, is scrolled to again, and
        // the selected row is put back afterwards, because SituarArriba also selects.
        if (filaArriba_ >= 1) {
            const int fila = grid_->Row();
            SituarArriba(filaArriba_);
            grid_->Modelo().SetRow(fila);
        }
    }
    // The grid gets focus first; the search box takes it when the search line is shown.
    grid_->setFocus(Qt::OtherFocusReason);
    if (panelBusqueda_->isVisibleTo(this))
        buscar_->setFocus(Qt::OtherFocusReason);
}

bool TFseleccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grid_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Protegido([this] { Aceptar(); });
            // Returning true keeps the grid from also handling Enter.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

std::optional<QString> ElegirDeLista(QWidget* propietario, const QString& lista, const QString& actual,
                                     int alto, int ancho, int anchoColumna0)
{
    std::optional<QString> elegido;
    try {
        const QByteArray xml = DescifrarListado(lista + QStringLiteral(".bd"));
        // The window lives on the stack and is destroyed when this function returns.
        TFseleccion d(propietario);
        if (!d.CargarSeleccionXml(xml))
            return std::nullopt;
        // The height is always applied; the width and column width only when above 0.
        d.FijarAlto(alto);
        if (ancho > 0)
            d.FijarAncho(ancho);
        if (anchoColumna0 > 0)
            d.FijarAnchoColumna(0, anchoColumna0);
        if (!actual.isEmpty())
            d.SituarEnTexto(actual);
        // Only the first hand-back value is returned, even when the document hands back several.
        if (EjecutarModal(d) == QDialog::Accepted && d.Aceptado && !d.Valores.isEmpty())
            elegido = d.Valores.first();
    } catch (const std::exception&) {
        // A list that can't be read offers nothing.
    }
    return elegido;
}

bool BuscarEnLista(QWidget* propietario, const QString& lista, QWidget* campo,
                   int alto, int ancho, int anchoColumna0)
{
    // The field's current text positions the list, through ElegirDeLista's actual argument.
    const std::optional<QString> valor = ElegirDeLista(propietario, lista, TextoControl(campo), alto, ancho, anchoColumna0);
    if (!valor)
        return false;
    FijarTextoControl(campo, *valor);
    return true;
}
