/*
 * Fills one row of a de minimis table, either mem2_6 or mem2_7, which the caller assigns to Grid
 * before opening the dialog. Pesca tells the two apart by the table's objectName and adds the
 * fisheries suffix to both titles and to every missing-field message. Campos fixes each field's
 * column, including the hidden tajut at column 2: a modified row's column 2 is read into it and
 * written back unchanged, while a new row gets it empty. Accepting adds a row and keeps the dialog
 * open, except in modify mode, where it closes.
 */
#include "UFmem2_6.h"

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace {

const QString Sufijo = QString::fromUtf8(" del full adjunt de la declaració d'ajuts en concepte de minimis");
// A row is there when its title is.
constexpr int kColClave = 1;

} // namespace

QString TFmem2_6::Titulo()
{
    return QString::fromUtf8("Declaració de les ajudes rebudes/solicitades  en concepte de minimis");
}

QString TFmem2_6::TituloGrupo()
{
    return QString::fromUtf8("Declaració de les ajudes rebudes/solicitades en concepte de minimis");
}

QString TFmem2_6::SufijoPesca()
{
    return QStringLiteral(" en el sector pesquer");
}

TFmem2_6::TFmem2_6(QWidget* owner) : TFDialogoFila(owner), formulario_(qobject_cast<TFQTRVCoop*>(owner))
{
    setObjectName(QStringLiteral("Fmem2_6"));
    setWindowTitle(Titulo());
    GroupBox1->setTitle(TituloGrupo());

    using T = TTipoCampo;
    // Created in tab order; the type of aid is never shown.
    expedient = CrearCampo(QStringLiteral("expedient"), QString::fromUtf8("Núm. Expedient:"), 60, T::Texto);
    titol = CrearCampo(QStringLiteral("titol"), QString::fromUtf8("Títol projecte:"), 80, T::Texto);
    cost = CrearCampo(QStringLiteral("cost"), QString::fromUtf8("Cost subvencionable sol·licitat/atorgat:"), 14, T::Importe);
    import = CrearCampo(QStringLiteral("import"), QString::fromUtf8("Import ajut sol·licitat/atorgat:"), 13, T::Importe);
    import_credit = CrearCampo(QStringLiteral("import_credit"), QString::fromUtf8("Import crèdit atorgat:"), 14, T::Importe);
    subvencio = CrearCampo(QStringLiteral("subvencio"), QString::fromUtf8("Subvenció Bruta Equivalent (SBE):"), 13, T::Importe);
    datasol = CrearCampo(QStringLiteral("datasol"), QString::fromUtf8("Data sol·licitud:"), 10, T::FechaDesde2000);
    datacon = CrearCampo(QStringLiteral("datacon"), QString::fromUtf8("Data concessió:"), 10, T::FechaDesde2000);
    organisme = CrearCampo(QStringLiteral("organisme"), QStringLiteral("Organisme Atorgant:"), 54, T::Texto);
    observacions = CrearCampo(QStringLiteral("observacions"), QStringLiteral("Observacions:"), 66, T::Texto);
    FijarUltimoCampo(observacions);

    // Has no caption and is disabled and hidden, so the user never edits it; it only carries
    // column 2 from the read to the write.
    tajut = new TPBEditEx(GroupBox1);
    tajut->setObjectName(QStringLiteral("tajut"));
    tajut->setEnabled(false);
    tajut->hide();
}

// Column order: expedient 0, titol 1 (the key column), tajut 2, cost 3, import 4, import_credit 5,
// subvencio 6, datasol 7, datacon 8, organisme 9, observacions 10.
QList<TPBEditEx*> TFmem2_6::Campos() const
{
    return {expedient, titol, tajut, cost, import, import_credit, subvencio, datasol, datacon, organisme, observacions};
}

// A table with any other name, or no table at all, counts as mem2_6.
bool TFmem2_6::Pesca() const
{
    return Grid && Grid->objectName() == QLatin1String("mem2_7");
}

// Runs on each opening, because Grid may point at a different table between openings.
void TFmem2_6::PrepararTitulos()
{
    const QString sufijo = Pesca() ? SufijoPesca() : QString();
    setWindowTitle(Titulo() + sufijo);
    GroupBox1->setTitle(TituloGrupo() + sufijo);
}

bool TFmem2_6::AbrirAnadir()
{
    modificar_ = false;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("&Afegir"));
    PrepararTitulos();
    expedient->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

bool TFmem2_6::AbrirModificar()
{
    modificar_ = true;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("Modificar"));
    PrepararTitulos();
    // Field i takes column i of the selected row, tajut included. With Grid unset, the fields keep
    // their current text.
    if (Grid) {
        const QList<TPBEditEx*> campos = Campos();
        for (int col = 0; col < campos.size(); ++col)
            campos[col]->setText(Grid->Cells(col, Grid->Row()));
    }
    expedient->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

void TFmem2_6::Refrescar()
{
    if (formulario_ && Grid) {
        formulario_->AjustarAltoTabla(Grid);
        Grid->viewport()->update();
    }
}

void TFmem2_6::AceptarExecute()
{
    struct Obligatorio {
        TPBEditEx* campo;
        const char* descripcion;
    };
    QList<Obligatorio> obligatorios = {
        {titol, "Títol projecte"},
        {datasol, "Data sol·licitud"},
        {organisme, "Organisme atorgant"},
    };
    // Cost and aid amount become mandatory only once the grant date is filled; the credit and
    // gross grant equivalent fields are never mandatory.
    if (!datacon->text().isEmpty())
        obligatorios += {{cost, "Cost subvencionable sol·licitat/atorgat"}, {import, "Import d'ajut atorgat"}};
    // For mem2_7 a message reads the description, then Sufijo, then " en el sector pesquer"; for
    // mem2_6 the last part is empty.
    const QString pesca = Pesca() ? SufijoPesca() : QString();
    for (const Obligatorio& o : obligatorios) {
        if (o.campo->text().isEmpty()) {
            Prompter().Informar(MensajeCampoVacio(QString::fromUtf8(o.descripcion) + Sufijo + pesca, false));
            o.campo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!MoverFoco(GroupBox1))
        return;
    // Without a questionnaire or a table nothing is written, yet the fields are still cleared and
    // a modification still closes the dialog.
    if (formulario_ && Grid) {
        const int fila = Grid->Row();
        // Row 0 and a selection beyond the table are refused, leaving the dialog open with its
        // fields filled.
        if (fila < 1 || fila >= Grid->RowCount())
            return;
        const QList<TPBEditEx*> campos = Campos();
        for (int col = 0; col < campos.size(); ++col)
            Grid->SetCells(col, fila, campos[col]->text());
        // The total controls are named after the table. For mem2_7, the sum of column 3 goes to
        // mem2_7_11_2 and the sum of column 4 to mem2_7_11_3; only these two totals are recomputed
        // here.
        const QString nombre = Grid->objectName();
        FijarTextoControl(formulario_->Control(nombre + QStringLiteral("_11_2")),
                          RealATexto(TFQTRVCoop::SumaColumna(Grid, 3)));
        FijarTextoControl(formulario_->Control(nombre + QStringLiteral("_11_3")),
                          RealATexto(TFQTRVCoop::SumaColumna(Grid, 4)));
        if (!modificar_) {
            // Example: after row 1 of a two-row table is written, its title is set, so RowCount
            // becomes 3 and row 2 is selected for the next addition.
            if (Grid->RowCount() > 1 && !Grid->Cells(kColClave, 1).isEmpty()) {
                Grid->Modelo().SetRowCount(Grid->RowCount() + 1);
                Refrescar();
            }
            Grid->Modelo().SetRow(Grid->RowCount() - 1);
        }
    }
    // tajut is cleared too, so the next added row gets an empty column 2.
    for (TPBEditEx* campo : Campos())
        campo->clear();
    expedient->setFocus(Qt::OtherFocusReason);
    // aceptado_ becomes true only here, so AbrirAnadir always returns false.
    if (modificar_) {
        aceptado_ = true;
        accept();
        Refrescar();
    }
}

// Rows already added stay in the table; only the result is reset, and the row heights and view are
// refreshed.
void TFmem2_6::AlCancelar()
{
    aceptado_ = false;
    Refrescar();
}
