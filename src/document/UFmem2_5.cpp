/*
 * Fills one row of the questionnaire's "mem2_5" table from eleven edit fields and keeps the totals
 * under the table up to date. The table is looked up by name on the owning questionnaire each time
 * it is needed, so an owner that is not a TFQTRVCoop leaves the dialog with no table. A field's
 * position in Campos is the table column it reads and writes, and both AbrirModificar and
 * AceptarExecute rely on that. In add mode the dialog stays open after each accepted row, ready
 * for the next one; in modify mode an accepted row closes it.
 */
#include "UFmem2_5.h"

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QAction>
#include <QGroupBox>

namespace {

const QString Tabla = QStringLiteral("mem2_5");
const QString Sufijo = QString::fromUtf8(" del full adjunt de la declaració d'ajuts per a les mateixes despeses");
// A row is there when its title is.
constexpr int kColClave = 2;

} // namespace

QString TFmem2_5::Titulo()
{
    return QString::fromUtf8("Declaració de les ajudes rebudes/solicitades  per a les mateixes despeses");
}

// qobject_cast gives null for an owner of another class, and the QPointer also becomes null once
// the questionnaire is destroyed.
TFmem2_5::TFmem2_5(QWidget* owner) : TFDialogoFila(owner), formulario_(qobject_cast<TFQTRVCoop*>(owner))
{
    setObjectName(QStringLiteral("Fmem2_5"));
    setWindowTitle(Titulo());
    GroupBox1->setTitle(Titulo());

    using T = TTipoCampo;
    organisme = CrearCampo(QStringLiteral("organisme"), QStringLiteral("Organisme atorgant:"), 40, T::Texto);
    expedient = CrearCampo(QStringLiteral("expedient"), QString::fromUtf8("Núm. Expedient:"), 30, T::Texto);
    titol = CrearCampo(QStringLiteral("titol"), QString::fromUtf8("Títol projecte:"), 40, T::Texto);
    datasol = CrearCampo(QStringLiteral("datasol"), QString::fromUtf8("Data sol·licitud:"), 10, T::FechaDesde1900);
    costprev = CrearCampo(QStringLiteral("costprev"), QStringLiteral("Cost previst:"), 15, T::Importe);
    datacon = CrearCampo(QStringLiteral("datacon"), QString::fromUtf8("Data concessió:"), 10, T::FechaDesde1900);
    costatorgat = CrearCampo(QStringLiteral("costatorgat"), QStringLiteral("Cost subvencionable atorgat:"), 14, T::Importe);
    import = CrearCampo(QStringLiteral("import"), QString::fromUtf8("Import subvenció atorgat:"), 13, T::Importe);
    costcredit = CrearCampo(QStringLiteral("costcredit"), QString::fromUtf8("Cost crèdit atorgat:"), 14, T::Importe);
    importcredit = CrearCampo(QStringLiteral("importcredit"), QString::fromUtf8("Import crèdit atorgat:"), 14, T::Importe);
    observacions = CrearCampo(QStringLiteral("observacions"), QStringLiteral("Observacions:"), 50, T::Texto);
    FijarUltimoCampo(observacions);
}

QList<TPBEditEx*> TFmem2_5::Campos() const
{
    return {organisme, expedient, titol, datasol, costprev, datacon, costatorgat, import, costcredit, importcredit,
            observacions};
}

// Looked up anew on each call, so it is null whenever there is no questionnaire or the
// questionnaire has no control named "mem2_5".
TStringAlignGrid* TFmem2_5::Grid() const
{
    return formulario_ ? formulario_->Control<TStringAlignGrid>(Tabla) : nullptr;
}

bool TFmem2_5::AbrirAnadir()
{
    modificar_ = false;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("&Afegir"));
    organisme->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

// Loads the selected row: field i takes the cell in column i, for example organisme from column 0
// and costprev from column 4. With no table, the fields keep whatever text they already held.
bool TFmem2_5::AbrirModificar()
{
    modificar_ = true;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("Modificar"));
    if (TStringAlignGrid* g = Grid()) {
        const QList<TPBEditEx*> campos = Campos();
        for (int col = 0; col < campos.size(); ++col)
            campos[col]->setText(g->Cells(col, g->Row()));
    }
    organisme->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

void TFmem2_5::Refrescar()
{
    TStringAlignGrid* g = Grid();
    if (formulario_ && g) {
        formulario_->AjustarAltoTabla(g);
        g->viewport()->update();
    }
}

void TFmem2_5::AceptarExecute()
{
    struct Obligatorio {
        TPBEditEx* campo;
        const char* descripcion;
    };
    // The first empty field in this order is reported and focused, and the dialog stays open with
    // nothing written.
    QList<Obligatorio> obligatorios = {
        {organisme, "organisme atorgant"},
        {titol, "títol del projecte"},
        {datasol, "data sol·licitud"},
        {costprev, "cost previst"},
    };
    // The granted amounts once the grant date is there.
    if (!datacon->text().isEmpty())
        obligatorios += {{costatorgat, "cost subvencionable atorgat"},
                         {import, "import subvenció atorgat"},
                         {costcredit, "cost crèdit atorgat"},
                         {importcredit, "import crèdit atorgat"}};
    for (const Obligatorio& o : obligatorios) {
        if (o.campo->text().isEmpty()) {
            Prompter().Informar(MensajeCampoVacio(QString::fromUtf8(o.descripcion) + Sufijo, false));
            o.campo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!MoverFoco(GroupBox1))
        return;
    TStringAlignGrid* g = Grid();
    if (!formulario_ || !g)
        return;
    // Only rows 1 to RowCount-1 are written. Row 0 and an out-of-range selection leave the table
    // untouched and the dialog open with its fields.
    const int fila = g->Row();
    if (fila < 1 || fila >= g->RowCount())
        return;
    const QList<TPBEditEx*> campos = Campos();
    for (int col = 0; col < campos.size(); ++col)
        g->SetCells(col, fila, campos[col]->text());
    // Columns 4, 6, 7, 8 and 9 hold the planned cost and the four granted amounts. Each column's
    // sum goes to the control mem2_5_11_ followed by that column number, for example the sum of
    // column 7 goes to mem2_5_11_7.
    for (int col : {4, 6, 7, 8, 9})
        FijarTextoControl(formulario_->Control(QStringLiteral("mem2_5_11_%1").arg(col)),
                          RealATexto(TFQTRVCoop::SumaColumna(g, col)));
    // Example: with a header and one empty row (RowCount 2, row 1 selected), the new row is
    // written into row 1, which now has a title. RowCount then becomes 3 and the empty row 2 is
    // selected. If row 1 has no title, only the selection moves to the last row.
    if (!modificar_) {
        if (g->RowCount() > 1 && !g->Cells(kColClave, 1).isEmpty()) {
            g->Modelo().SetRowCount(g->RowCount() + 1);
            Refrescar();
        }
        g->Modelo().SetRow(g->RowCount() - 1);
    }
    for (TPBEditEx* campo : campos)
        campo->clear();
    organisme->setFocus(Qt::OtherFocusReason);
    // Only a modification sets the result and closes the dialog; in add mode aceptado_ stays
    // false.
    if (modificar_) {
        aceptado_ = true;
        accept();
        Refrescar();
    }
}

// Rows written before the cancel stay in the table; only the result is reset and the table
// redrawn.
void TFmem2_5::AlCancelar()
{
    aceptado_ = false;
    Refrescar();
}
