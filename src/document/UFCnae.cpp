/*
 * Builds and drives the activity-code look-up: a note pane, a search line and a two-column grid of
 * codes and descriptions that the dialog draws itself. ModoCNAE or ModoIAE picks the list and
 * fills the grid through Rellenar, which copies the entries into mostrados_ so that grid row r
 * always matches entry r - 1. abuscarChange positions within that list and Buscar replaces it with
 * the matches. Row heights follow the wrapped width of the descriptions and are recomputed on
 * resize and on show. Every selection change passes through FilaCambiada, which moves off IAE
 * section rows using the subiendo_ flag that the upward keys and the wheel set, and Aceptar copies
 * the chosen row into the public result fields.
 */
#include "UFCnae.h"
#include "UMarcoDialogo.h"

#include "UAjusteLineas.h"
#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UFAyuda00.h"
#include "UGuarda.h"
#include "UPieConsulta.h"
#include "UPrompter.h"
#include "UStringGrid.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Backgrounds used by DibujarCelda: even data rows, IAE section rows, and the selected row.
const QColor kCrema(255, 251, 240);
const QColor kSeccion(227, 207, 206);
const QColor kSeleccion(216, 213, 249);

// The fixed-width face at the same pixel size as FuenteTahoma.
QFont FuenteCourier(bool negrita)
{
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(11);
    f.setBold(negrita);
    return f;
}

// Only these exact two-character codes, digit plus trailing space, mark a section; "1" without the
// space or "12 " does not.
bool EsCodigoSeccion(const QString& codigo)
{
    return codigo == QLatin1String("1 ") || codigo == QLatin1String("2 ") || codigo == QLatin1String("3 ");
}

} // namespace

TFCnae::TFCnae(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FCnae"));
    setWindowTitle(QStringLiteral("CCAE"));
    setModal(true);

    auto* vertical = new QVBoxLayout(this);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    // The note takes no focus, so Tab goes from the search box straight to the grid; links in it
    // are not followed, so the note cannot navigate away.
    nota_ = new QTextBrowser(this);
    nota_->setObjectName(QStringLiteral("nota"));
    nota_->setReadOnly(true);
    nota_->setOpenLinks(false);
    nota_->setFocusPolicy(Qt::NoFocus);
    nota_->setFixedHeight(AltoNota);
    nota_->document()->setDefaultStyleSheet(TFAyuda00::HojaEstilo());
    vertical->addWidget(nota_);

    auto* linea = new QWidget(this);
    linea->setObjectName(QStringLiteral("PanelBuscar"));
    auto* hl = new QHBoxLayout(linea);
    hl->setContentsMargins(8, 3, 8, 3);
    hl->setSpacing(6);
    etiqueta_ = new QLabel(QStringLiteral("Text a buscar"), linea);
    etiqueta_->setObjectName(QStringLiteral("Label1"));
    etiqueta_->setFont(FuenteTahoma(true));
    hl->addWidget(etiqueta_);
    abuscar = new QLineEdit(linea);
    abuscar->setObjectName(QStringLiteral("abuscar"));
    LimitarLongitud(abuscar, LongitudBusqueda);
    abuscar->setFixedWidth(320);
    etiqueta_->setBuddy(abuscar);
    // Enter here runs the filtering search, not the prefix positioning of abuscarChange.
    connect(abuscar, &QLineEdit::returnPressed, this, [this] { Protegido([this] { Buscar(); }); });
    // A double click in the search box does what it does in Windows: nothing.
    hl->addWidget(abuscar);
    auto* barraCerca = new QToolBar(linea);
    barraCerca->setObjectName(QStringLiteral("ToolBarCerca"));
    barraCerca->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barraCerca->setIconSize(QSize(16, 16));
    cerca_ = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Cerca"), this);
    cerca_->setObjectName(QStringLiteral("Cerca"));
    connect(cerca_, &QAction::triggered, this, [this] { Protegido([this] { Buscar(); }); });
    barraCerca->addAction(cerca_);
    hl->addWidget(barraCerca);
    hl->addStretch(1);
    vertical->addWidget(linea);

    // Default drawing is off, so every cell, header included, is painted by DibujarCelda through
    // OnDrawCell; row 0 is the fixed header.
    grid_ = new TStringAlignGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->RowSelect = true;
    grid_->DefaultDrawing = false;
    grid_->setFont(FuenteCourier(false));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TModeloRejilla& m = grid_->Modelo();
    m.SetColCount(2);
    m.SetFixedCols(0);
    m.SetFixedRows(1);
    m.SetRowCount(1);
    m.SetDefaultRowHeight(AltoLinea);
    m.SetRowHeights(0, 20);
    m.SetColWidths(0, AnchoColCodigo);
    // The description column first gets the rest of the designed width; AjustarAltos later sizes
    // it to the real viewport.
    m.SetColWidths(1, AnchoDiseno - AnchoColCodigo);
    m.SetCells(0, 0, QStringLiteral("Codi"));
    m.SetCells(1, 0, QStringLiteral("Activitat"));
    grid_->OnDrawCell = [this](QPainter& p, int col, int fila, const QRect& r, TStringAlignGrid::Estado estado) {
        DibujarCelda(p, col, fila, r, int(estado));
    };
    // Every selection change goes through FilaCambiada, which is where section rows are skipped.
    connect(grid_, &TStringAlignGrid::CeldaCambiada, this, [this](int, int fila) { FilaCambiada(fila); });
    connect(grid_, &TStringAlignGrid::DobleClick, this, [this] { Protegido([this] { Aceptar(); }); });
    // Keys arrive on the grid and wheel events on its viewport; eventFilter tells them apart by
    // the object.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    vertical->addWidget(grid_, 1);

    auto* pie = new QFrame(this);
    pie->setObjectName(QStringLiteral("Panel1"));
    pie->setFrameShape(QFrame::Panel);
    pie->setFrameShadow(QFrame::Sunken);
    pie->setFixedHeight(40);
    auto* hp = new QHBoxLayout(pie);
    hp->setContentsMargins(4, 2, 4, 2);
    const TAccionesPie acciones = CrearBarraAceptarCancelar(this, hp);
    accepta_ = acciones.Accepta;
    cancela_ = acciones.Cancela;
    connect(accepta_, &QAction::triggered, this, [this] { Protegido([this] { Aceptar(); }); });
    connect(cancela_, &QAction::triggered, this, &TFCnae::Cancelar);
    vertical->addWidget(pie);

    // The size is fixed and the layout activated here so the widgets have their geometry before
    // the first show.
    setFixedSize(AnchoDiseno, AltoDiseno);
    vertical->activate();
    setTabOrder(abuscar, grid_);
}

QString TFCnae::NotaCNAE()
{
    return QString::fromUtf8("A l'hora de cercar el seu ep\u00EDgraf cal tenir en compte que el llistat \u00E9s el del CCAE 2009.");
}

QString TFCnae::NotaIAE()
{
    return QString::fromUtf8(
        "A l'hora de cercar el seu ep\u00EDgraf cal tenir en compte que el llistat es divideix en tres "
        "classificacions segons es tracti d'activitats empresarials, professionals o art\u00EDstiques. "
        "Cal que afegeixin al seu ep\u00EDgraf com a primer d\u00EDgit el 1, 2 o 3 en funci\u00F3 de la "
        "classificaci\u00F3 si no s'ha considerat abans.");
}

void TFCnae::EscribirNota(const QString& parrafo)
{
    nota_->clear();
    // The paragraph is HTML-escaped so any "<" or "&" in it shows literally instead of being read
    // as markup.
    nota_->setHtml(QStringLiteral("<p><span style=\"font-family:Tahoma; font-size:10pt; font-weight:bold;\">NOTA: </span>")
                   + parrafo.toHtmlEscaped() + QStringLiteral("</p>"));
    TFAyuda00::AplicarEstilos(nota_->document());
    // Moving the cursor to the start keeps the note scrolled to its top.
    nota_->moveCursor(QTextCursor::Start);
}

void TFCnae::ModoCNAE()
{
    // The lists are loaded before either is read, and iae_ is set before Rellenar because section
    // detection and drawing depend on it.
    AsegurarListados();
    iae_ = false;
    setWindowTitle(QStringLiteral("CCAE"));
    Rellenar(ListadoCNAE);
}

void TFCnae::ModoIAE()
{
    AsegurarListados();
    iae_ = true;
    setWindowTitle(QString::fromUtf8("Ep\u00EDgraf IAE"));
    Rellenar(ListadoIAE);
}

bool TFCnae::EsFilaSeccion(int fila) const
{
    // Row 0 is the header and rows past the shown entries have no entry, so neither is ever a
    // section; in CCAE mode this is always false.
    return iae_ && fila >= 1 && fila - 1 < mostrados_.size() && EsCodigoSeccion(mostrados_.at(fila - 1).codigo);
}

int TFCnae::CaracteresPorLinea() const
{
    // Before the first layout the grid's width is 0, so the designed width stands in. Example:
    // width 721, code column 64 → CaracteresPorAncho(632) + 1 characters per line.
    const int ancho = grid_->width() > 0 ? grid_->width() : AnchoDiseno;
    return CaracteresPorAncho(ancho - grid_->Modelo().ColWidths(0) - 25) + 1;
}

int TFCnae::AltoFila(const QString& descripcion) const
{
    // Example: a description that wraps to 3 lines gets a row of 3 × 18 = 54 pixels.
    return AltoLinea * NumeroLineas(SinEspacioFinal(descripcion), CaracteresPorLinea());
}

void TFCnae::Rellenar(const L_registros& entradas)
{
    mostrados_ = entradas;
    TModeloRejilla& m = grid_->Modelo();
    // Cutting to the header row and then growing means every data row is written from the new
    // entries.
    m.SetRowCount(1);
    m.SetRowCount(int(mostrados_.size()) + 1);
    for (int i = 0; i < mostrados_.size(); ++i) {
        m.SetCells(0, i + 1, mostrados_.at(i).codigo);
        m.SetCells(1, i + 1, mostrados_.at(i).descripcion);
        m.SetWordWrapRow(i + 1, true);
        m.SetWordWrapCell(1, i + 1, true);
    }
    // Heights come after the cells because AltoFila measures column 1. FilaCambiada is called
    // directly so that a first row that is an IAE section is moved off at once.
    AjustarAltos();
    m.SetRow(1);
    grid_->verticalScrollBar()->setValue(0);
    FilaCambiada(m.Row());
    grid_->viewport()->update();
}

void TFCnae::AjustarAltos()
{
    TModeloRejilla& m = grid_->Modelo();
    // The description column takes the width the code column and the scroll
    // bar leave.
    const int vista = grid_->viewport()->width() > 0 ? grid_->viewport()->width() : AnchoDiseno;
    // At least 100 pixels however narrow the viewport.
    m.SetColWidths(1, std::max(100, vista - m.ColWidths(0)));
    for (int f = 1; f < m.RowCount(); ++f)
        m.SetRowHeights(f, AltoFila(m.Cells(1, f)));
}

void TFCnae::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A new size changes how the descriptions wrap, so every row height is recomputed.
    AjustarAltos();
}

void TFCnae::SituarArriba(int fila)
{
    TModeloRejilla& m = grid_->Modelo();
    // Header and out-of-range rows are ignored. filaArriba_ keeps the row so showEvent can scroll
    // again once the viewport has its real size.
    if (fila < m.FixedRows() || fila >= m.RowCount())
        return;
    m.SetRow(fila);
    grid_->MostrarFila(m.Row());
    filaArriba_ = fila;
    DesplazarArriba(fila);
}

void TFCnae::DesplazarArriba(int fila)
{
    const TModeloRejilla& m = grid_->Modelo();
    if (fila < m.FixedRows() || fila >= m.RowCount())
        return;
    grid_->MostrarFila(m.Row());
    // The offset is the sum of the heights of the data rows above the target. Example: rows 1 and
    // 2 of 18 and 36 pixels put row 3 on top at 54.
    int y = 0;
    for (int f = m.FixedRows(); f < fila; ++f)
        y += m.RowHeights(f);
    grid_->verticalScrollBar()->setValue(y);
}

void TFCnae::abuscarChange()
{
    // Only the code is matched, as a prefix, and the first match in display order wins.
    const QString texto = abuscar->text();
    if (texto.isEmpty())
        return;
    for (int i = 0; i < mostrados_.size(); ++i) {
        if (mostrados_.at(i).codigo.startsWith(texto, Qt::CaseInsensitive)) {
            SituarArriba(i + 1);
            return;
        }
    }
}

void TFCnae::Buscar()
{
    const QString texto = abuscar->text();
    // The search always runs over the whole list of the mode, not over the rows now shown, so a
    // second search does not narrow the first. Both sides are upper-cased for a case-free
    // substring test.
    const L_registros& todos = iae_ ? ListadoIAE : ListadoCNAE;
    L_registros encontrados;
    if (!texto.isEmpty()) {
        const QString buscado = texto.toUpper();
        for (const registro& r : todos)
            if (r.codigo.toUpper().contains(buscado) || r.descripcion.toUpper().contains(buscado))
                encontrados.append(r);
    }
    // Forgotten here so that a later show does not scroll to a row of a list that has been
    // replaced.
    filaArriba_ = -1;
    if (!encontrados.isEmpty()) {
        Rellenar(encontrados);
        return;
    }
    // With no match the whole list comes back; the message appears only when there was text to
    // look for.
    Rellenar(todos);
    if (!texto.isEmpty())
        Prompter().Informar(QString::fromUtf8("No s'ha trobat cap codi amb aquesta numeraci\u00F3."));
}

void TFCnae::Aceptar()
{
    // Header, out-of-range and section rows are ignored; the code and description lose their
    // trailing space.
    const int fila = grid_->Row();
    if (fila < 1 || fila >= grid_->RowCount() || EsFilaSeccion(fila))
        return;
    Codigo = SinEspacioFinal(grid_->Cells(0, fila));
    Descripcion = SinEspacioFinal(grid_->Cells(1, fila));
    Fila = fila;
    Aceptado = true;
    accept();
}

void TFCnae::Cancelar()
{
    Aceptado = false;
    reject();
}

void TFCnae::FilaCambiada(int fila)
{
    // Guards against re-entry when the SetRow below reports a change again.
    if (corrigiendo_)
        return;
    TModeloRejilla& m = grid_->Modelo();
    if (EsFilaSeccion(fila)) {
        // A section heads its rows and is never chosen: the selection goes to
        // the row below, or above when the user was moving up.
        int destino = -1;
        // Moving up, the nearest row above is tried first; otherwise the row below, and only then
        // above, e.g. for a section at the end of the list. With no other row the selection stays.
        if (subiendo_) {
            for (int f = fila - 1; f >= 1 && destino < 0; --f)
                if (!EsFilaSeccion(f))
                    destino = f;
        }
        for (int f = fila + 1; f < m.RowCount() && destino < 0; ++f)
            if (!EsFilaSeccion(f))
                destino = f;
        for (int f = fila - 1; f >= 1 && destino < 0; --f)
            if (!EsFilaSeccion(f))
                destino = f;
        if (destino >= 0) {
            corrigiendo_ = true;
            // The flag is cleared when this block is left, whatever way it is left.
            TAlSalir fin([this] { corrigiendo_ = false; });
            m.SetRow(destino);
            // Keep the section in sight above the row it heads.
            grid_->MostrarFila(destino);
        }
    }
}

void TFCnae::Rueda(int pasos)
{
    TModeloRejilla& m = grid_->Modelo();
    // A positive count is the wheel turned up. Each step moves one row and shows it.
    for (int i = 0; i < std::abs(pasos); ++i) {
        const int fila = m.Row();
        if (pasos > 0) {
            // Up: rows 0 and 1 are left alone.
            if (fila < 2)
                break;
            // Set only around SetRow, so that FilaCambiada, reached from it, knows the move went
            // up.
            subiendo_ = true;
            TAlSalir fin([this] { subiendo_ = false; });
            m.SetRow(fila - 1);
        } else {
            m.SetRow(fila + 1);
        }
        grid_->MostrarFila(m.Row());
    }
}

bool TFCnae::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == grid_->viewport() && evento->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(evento);
        // Deltas accumulate and each 120 units make one step; the remainder waits. Example: 60
        // then 60 gives one step up; -130 gives -1 step and keeps -10.
        restoRueda_ += w->angleDelta().y();
        const int pasos = restoRueda_ / 120;
        restoRueda_ %= 120;
        if (pasos != 0)
            Rueda(pasos);
        // The wheel event is always consumed so the grid's own scrolling never runs alongside
        // Rueda.
        return true;
    }
    if (objeto == grid_ && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Protegido([this] { Aceptar(); });
            return true;
        case Qt::Key_Up:
        case Qt::Key_PageUp: {
            // Page Up moves by the rows of one line height that fit below the header, at least 1.
            // Example: viewport 300, header 20 → 15 rows.
            const int visibles = std::max(1, (grid_->viewport()->height() - grid_->Modelo().RowHeights(0)) / AltoLinea);
            const int paso = k->key() == Qt::Key_Up ? 1 : visibles;
            TModeloRejilla& m = grid_->Modelo();
            // Only upward keys are handled here, to set the direction flag; downward keys keep the
            // grid's own handling.
            subiendo_ = true;
            TAlSalir fin([this] { subiendo_ = false; });
            m.SetRow(m.Row() - paso);
            grid_->MostrarFila(m.Row());
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFCnae::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Reset on every show so a result from an earlier showing never counts.
    Aceptado = false;
    // Spontaneous shows come from the window system; only shows the program asks for centre the
    // dialog, redo the heights and scroll. Without a screen the primary screen is used.
    if (!e->spontaneous()) {
        if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect zona = pantalla->availableGeometry();
            QRect marco = frameGeometry();
            marco.moveCenter(zona.center());
            move(marco.topLeft());
        }
        AjustarAltos();
        // The scroll of an earlier SituarArriba is redone now that the viewport has its real
        // height.
        if (filaArriba_ >= 1)
            DesplazarArriba(filaArriba_);
    }
    abuscar->setFocus(Qt::OtherFocusReason);
}

void TFCnae::DibujarCelda(QPainter& p, int col, int fila, const QRect& r, int estado)
{
    // Black first, then the cell one pixel smaller: thin black lines
    // between the cells.
    p.fillRect(r, Qt::black);
    // Each cell loses its right and bottom pixel, and code cells also their left one, leaving the
    // black lines between cells.
    const QRect celda = r.adjusted(col == 0 ? 1 : 0, 0, -1, -1);
    if (fila == 0) {
        p.fillRect(celda, palette().color(QPalette::Button));
        p.setFont(FuenteTahoma(true));
        p.setPen(Qt::black);
        p.drawText(celda.adjusted(10, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QLatin1Char(' ') + grid_->Cells(col, fila));
        return;
    }
    if (EsFilaSeccion(fila)) {
        p.fillRect(celda, kSeccion);
        if (col == 1) {
            p.setFont(FuenteTahoma(true));
            p.setPen(Qt::black);
            p.drawText(celda.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       SinEspacioFinal(grid_->Cells(col, fila)));
        }
        return;
    }
    // A selected row is drawn in bold Courier on its own colour; other even rows are cream, odd
    // rows white.
    const bool seleccionada = estado & TStringAlignGrid::Seleccionada;
    p.fillRect(celda, seleccionada ? kSeleccion : (fila % 2 == 0 ? kCrema : QColor(Qt::white)));
    p.setFont(FuenteCourier(seleccionada));
    p.setPen(Qt::black);
    // IAE entries are indented 10 pixels beyond the usual margin.
    const int sangria = iae_ ? 10 : 0;
    p.drawText(celda.adjusted(2 + sangria, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               SinEspacioFinal(grid_->Cells(col, fila)));
}

// The dialog lives inside Protegido, so it is destroyed on failure too. The field's text only
// positions the list by prefix; it never filters. The field changes only when the dialog was both
// accepted and Aceptado set.
bool BuscarActividad(QWidget* propietario, TListaActividad lista, QWidget* campo)
{
    bool elegido = false;
    Protegido([&] {
        TFCnae d(propietario);
        if (lista == TListaActividad::IAE) {
            d.ModoIAE();
            d.EscribirNota(TFCnae::NotaIAE());
        } else {
            d.ModoCNAE();
            d.EscribirNota(TFCnae::NotaCNAE());
        }
        const QString actual = TextoControl(campo);
        if (!actual.isEmpty()) {
            d.abuscar->setText(actual);
            d.abuscarChange();
        }
        if (EjecutarModal(d) == QDialog::Accepted && d.Aceptado) {
            FijarTextoControl(campo, d.Codigo);
            elegido = true;
        }
    });
    return elegido;
}
