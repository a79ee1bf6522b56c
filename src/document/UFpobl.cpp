/*
 * Finds the town and comarca for a postal code in the deciphered list and, when several lines
 * share the code, fills and shows one reused modal chooser so the user picks one. BuscarMunicipio
 * first counts the matching lines into numMunicipios, then either copies the single match or loads
 * the chooser through CargarMunicipios and runs it. BuscarMunicipioCampo reads that count, and the
 * chooser's Aceptado, Municipio and Comarca, afterwards to build its answer. The chooser sits
 * behind a guarded pointer that FPobl fills lazily, using the owner stored by CrearFpobl;
 * LiberarFpobl drops both. Inside the chooser, typing moves the selection, and Enter, a double
 * click or the accept action copy the selected row and close it.
 */
#include "UFpobl.h"
#include "UMarcoDialogo.h"

#include "UControlesEx.h"
#include "UGuarda.h"
#include "UPieConsulta.h"
#include "UDialogosModales.h"
#include "UListados.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Background of a selected data row in DibujarCelda; the heading row uses the palette's button
// colour instead.
const QColor kSeleccion(216, 213, 249);

// Count of matching lines from the last BuscarMunicipio; it is reset to 0 at the start of each
// look-up, so a list that can't be read leaves 0.
int numMunicipios = 0;

// The single chooser; being a QPointer, it reads as null once the dialog is deleted, and FPobl
// then makes a new one.
QPointer<TFpobl>& Instancia()
{
    static QPointer<TFpobl> instancia;
    return instancia;
}

// The owner start-up gave the chooser, until the chooser is made.
QPointer<QWidget>& PropietarioFpobl()
{
    static QPointer<QWidget> propietario;
    return propietario;
}

// Upper case for the ASCII letters only; every other character as it is.
QString MayusculasAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// Pads a list code to five characters so that, for example, a line written 8001 compares equal to
// a searched 08001.
QString CodigoCompleto(const QString& cp)
{
    return CompletarConCeros(cp, 5);
}

} // namespace

// One entry per line returned by LineasDeLista, in the same order; SepararCamposTab fills the
// three fields.
QList<TLineaCp> LeerListaCp(const QByteArray& texto)
{
    QList<TLineaCp> lista;
    const QStringList lineas = LineasDeLista(texto);
    lista.reserve(lineas.size());
    for (const QString& linea : lineas) {
        TLineaCp l;
        SepararCamposTab(linea, l.cp, l.municipio, l.comarca);
        lista.append(l);
    }
    return lista;
}

TFpobl::TFpobl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("Fpobl"));
    setWindowTitle(QStringLiteral("Municipis"));
    setModal(true);
    setFont(FuenteTahoma(false));

    auto* vertical = new QVBoxLayout(this);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    auto* linea = new QWidget(this);
    linea->setObjectName(QStringLiteral("PanelBuscar"));
    auto* hl = new QHBoxLayout(linea);
    hl->setContentsMargins(8, 3, 8, 3);
    hl->setSpacing(6);
    auto* etiqueta = new QLabel(QStringLiteral("Municipi:"), linea);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    etiqueta->setFont(FuenteTahoma(true));
    hl->addWidget(etiqueta);
    ebuscar = new QLineEdit(linea);
    ebuscar->setObjectName(QStringLiteral("ebuscar"));
    ebuscar->setFrame(false);
    etiqueta->setBuddy(ebuscar);
    // textEdited fires only for the user's typing, so the clear() calls in Aceptar and reject
    // don't move the selection.
    connect(ebuscar, &QLineEdit::textEdited, this, [this] { Protegido([this] { ebuscarChange(); }); });
    connect(ebuscar, &QLineEdit::returnPressed, this, [this] { Protegido([this] { Aceptar(); }); });
    // Lets eventFilter turn a double click in the search box into Aceptar.
    ebuscar->installEventFilter(this);
    hl->addWidget(ebuscar, 1);
    vertical->addWidget(linea);

    grid_ = new TStringAlignGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->RowSelect = true;
    // With default drawing off, every cell, heading included, is painted by DibujarCelda.
    grid_->DefaultDrawing = false;
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TModeloRejilla& m = grid_->Modelo();
    m.SetColCount(3);
    m.SetFixedCols(0);
    m.SetFixedRows(1);
    // Only the heading row until CargarMunicipios adds the matches.
    m.SetRowCount(1);
    m.SetDefaultRowHeight(20);
    m.SetColWidths(0, 88);
    m.SetColWidths(1, 197);
    m.SetColWidths(2, 117);
    grid_->OnDrawCell = [this](QPainter& p, int col, int fila, const QRect& r, TStringAlignGrid::Estado estado) {
        DibujarCelda(p, col, fila, r, estado.testFlag(TStringAlignGrid::Seleccionada));
    };
    connect(grid_, &TStringAlignGrid::DobleClick, this, [this] { Protegido([this] { Aceptar(); }); });
    // Lets eventFilter catch Enter in the grid before the grid handles it.
    grid_->installEventFilter(this);
    vertical->addWidget(grid_, 1);

    auto* pie = new QWidget(this);
    pie->setObjectName(QStringLiteral("Panel1"));
    auto* hp = new QHBoxLayout(pie);
    hp->setContentsMargins(4, 0, 4, 0);
    const TAccionesPie acciones = CrearBarraAceptarCancelar(this, hp);
    accepta_ = acciones.Accepta;
    cancela_ = acciones.Cancela;
    connect(accepta_, &QAction::triggered, this, [this] { Protegido([this] { Aceptar(); }); });
    connect(cancela_, &QAction::triggered, this, &TFpobl::Cancelar);
    vertical->addWidget(pie);

    setFixedSize(AnchoDiseno, AltoDiseno);
    vertical->activate();
    setTabOrder(ebuscar, grid_);
    // An empty list writes the headings and clears both flags, so a new chooser starts with no
    // rows and no result.
    CargarMunicipios({});
}

void TFpobl::CargarMunicipios(const QList<TLineaCp>& lista)
{
    Cancelado = false;
    Aceptado = false;
    TModeloRejilla& m = grid_->Modelo();
    m.SetRowCount(1);
    m.SetCells(0, 0, QStringLiteral("CP"));
    m.SetCells(1, 0, QStringLiteral("Municipis"));
    m.SetCells(2, 0, QStringLiteral("Comarca"));
    for (const TLineaCp& l : lista) {
        // Lines with other codes are skipped; matches keep their list order and their code as
        // written, so a row may show 8001.
        if (CodigoCompleto(l.cp) != CodigoPostal)
            continue;
        const int fila = m.RowCount();
        m.SetRowCount(fila + 1);
        m.SetCells(0, fila, l.cp);
        m.SetCells(1, fila, l.municipio);
        m.SetCells(2, fila, l.comarca);
    }
    // Starts on the first match; Aceptar checks the row bounds itself.
    m.SetRow(1);
    grid_->MostrarFila(m.Row());
}

void TFpobl::ebuscarChange()
{
    // Example: typing sant becomes SANT and selects the first town starting with SANT. Only the
    // shorter length is compared, so empty text selects row 1, and the text GIRONA NORD also
    // selects a town GIRONA. Accented letters are not upper-cased, so à and À differ.
    const QString texto = MayusculasAscii(ebuscar->text());
    for (int f = 1; f < grid_->RowCount(); ++f) {
        const QString municipio = MayusculasAscii(grid_->Cells(1, f));
        const qsizetype n = std::min(municipio.size(), texto.size());
        if (QStringView(municipio).left(n) == QStringView(texto).left(n)) {
            grid_->Modelo().SetRow(f);
            grid_->MostrarFila(f);
            return;
        }
    }
}

void TFpobl::Aceptar()
{
    const int fila = grid_->Row();
    // The heading row or an out-of-range row is not a choice: nothing is copied and the chooser
    // stays open.
    if (fila < 1 || fila >= grid_->RowCount())
        return;
    Municipio = grid_->Cells(1, fila);
    Comarca = grid_->Cells(2, fila);
    Aceptado = true;
    // Emptied so the next showing starts with a blank search box.
    ebuscar->clear();
    accept();
}

void TFpobl::Cancelar()
{
    reject();
}

void TFpobl::reject()
{
    // Cancel·la, Escape and the close button all end here through QDialog::reject.
    Cancelado = true;
    ebuscar->clear();
    QDialog::reject();
}

void TFpobl::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows asked for by the program recentre the chooser.
    if (e->spontaneous())
        return;
    // Centred on the main window (on the screen when there is none).
    QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr;
    // Without an owner, the first visible main window among the top-level widgets stands in.
    if (!principal) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
                principal = w;
                break;
            }
    }
    QRect zona;
    if (principal)
        zona = principal->frameGeometry();
    else if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        zona = pantalla->availableGeometry();
    // An empty zone, with no window and no screen, leaves the position as it is.
    if (zona.isValid()) {
        QRect marco = frameGeometry();
        marco.moveCenter(zona.center());
        move(marco.topLeft());
    }
    ebuscar->setFocus(Qt::OtherFocusReason);
}

bool TFpobl::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ebuscar && evento->type() == QEvent::MouseButtonDblClick) {
        Protegido([this] { Aceptar(); });
        // Returning true consumes the event, so the box's own double-click handling doesn't also
        // run.
        return true;
    }
    if (objeto == grid_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Protegido([this] { Aceptar(); });
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFpobl::DibujarCelda(QPainter& p, int col, int fila, const QRect& r, bool seleccionada)
{
    // The whole rectangle is filled black first, then all but its last column and row are
    // repainted, which leaves a one-pixel black grid line on the right and bottom of every cell.
    p.fillRect(r, Qt::black);
    const QRect celda = r.adjusted(0, 0, -1, -1);
    QColor fondo = Qt::white;
    QFont fuente = FuenteTahoma(false);
    if (fila == 0) {
        fondo = palette().color(QPalette::Button);
        fuente.setBold(true);
    } else if (seleccionada) {
        fondo = kSeleccion;
        fuente.setBold(true);
    }
    p.fillRect(celda, fondo);
    p.setFont(fuente);
    p.setPen(Qt::black);
    // The leading space and the inset keep the text off the cell's edges.
    p.drawText(celda.adjusted(1, 2, -1, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QLatin1Char(' ') + grid_->Cells(col, fila));
}

void CrearFpobl(QWidget* principal)
{
    // Once the chooser exists, a later owner is ignored.
    if (Instancia())
        return;
    PropietarioFpobl() = principal;
}

TFpobl* FPobl()
{
    // Made on first use with the stored owner, or without an owner when that owner is gone.
    if (!Instancia())
        Instancia() = new TFpobl(PropietarioFpobl());
    return Instancia();
}

void LiberarFpobl()
{
    // delete on a null pointer does nothing, so this may run when no chooser was made.
    delete Instancia().data();
    Instancia() = nullptr;
    PropietarioFpobl() = nullptr;
}

int NumMunicipios()
{
    return numMunicipios;
}

void BuscarMunicipio(const QString& cp, QString& municipio, QString& comarca)
{
    numMunicipios = 0;
    QByteArray texto;
    try {
        // The list is deciphered afresh for every look-up.
        texto = DescifrarListado(QStringLiteral("cp.bd"));
    } catch (const std::exception&) {
        // A list that can't be read counts as empty: nothing is found, and
        // the caller says so.
    }
    const QList<TLineaCp> lista = LeerListaCp(texto);
    // This first pass only counts, so the second pass knows whether to copy the match or open the
    // chooser; for example, three lines padded to the searched code give a count of 3, and the
    // chooser shows three rows.
    for (const TLineaCp& l : lista)
        if (CodigoCompleto(l.cp) == cp)
            ++numMunicipios;
    for (const TLineaCp& l : lista) {
        if (CodigoCompleto(l.cp) != cp)
            continue;
        // With a single match its fields are copied; otherwise the chooser gets the code and the
        // whole list, filters it again itself, and runs modally.
        if (numMunicipios < 2) {
            municipio = l.municipio;
            comarca = l.comarca;
        } else {
            TFpobl* chooser = FPobl();
            chooser->CodigoPostal = cp;
            chooser->CargarMunicipios(lista);
            EjecutarModal(*chooser);
        }
        // Either way, only the first matching line is acted on.
        break;
    }
}

TResultadoMunicipio BuscarMunicipioCampo(const QString& cp, QString& municipio, QString& comarca)
{
    QString m, c;
    BuscarMunicipio(cp, m, c);
    // A count of 2 or more means the chooser was shown; CargarMunicipios cleared its Aceptado
    // before showing, so only this run's choice counts.
    if (NumMunicipios() >= 2) {
        const TFpobl* chooser = FPobl();
        if (!chooser->Aceptado)
            return TResultadoMunicipio::Cancelado;
        municipio = chooser->Municipio;
        comarca = chooser->Comarca;
        return TResultadoMunicipio::Encontrado;
    }
    municipio = m;
    comarca = c;
    // A single line whose town and comarca are both empty is also reported as NoEncontrado.
    if (m.isEmpty() && c.isEmpty())
        return TResultadoMunicipio::NoEncontrado;
    return TResultadoMunicipio::Encontrado;
}
