/*
 * A modal dialog that adds or edits one shareholder row (name, staff, turnover, participation) in
 * the capital grid held in Grid. AbrirAnadir and AbrirModificar set modificar_ and the button
 * text, then run the dialog modally and return aceptado_. AceptarExecute checks that each field
 * holds text and writes the four fields into the grid's current row. When adding, it makes the
 * last row current for the next shareholder. CalculaParticipacio sums the percentages over the
 * rows, and ComprobarTotal refuses a value that brings that sum above 100 by clearing the field.
 */
#include "UFCapital.h"

#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UPrompter.h"
#include "UStringGrid.h"
#include "UUtilidades.h"

#include <QAction>
#include <QGroupBox>

namespace {

const QString Titulo = QString::fromUtf8("Distribució del capital: Accionista");

// The grid's columns.
constexpr int kColNom = 0;
constexpr int kColPlantilla = 1;
constexpr int kColParticipacio = 3;

} // namespace

TFCapital::TFCapital(QWidget* owner) : TFDialogoFila(owner)
{
    setObjectName(QStringLiteral("FCapital"));
    setWindowTitle(Titulo);
    GroupBox1->setTitle(Titulo);

    nom = CrearCampo(QStringLiteral("nom"), QStringLiteral("Nom de l'accionista:"), 60, TTipoCampo::Texto);
    nom->NombreCampo = QStringLiteral("Nom de l'accionista");
    plantilla = CrearCampo(QStringLiteral("plantilla"), QStringLiteral("Plantilla:"), 8, TTipoCampo::Importe);
    plantilla->NombreCampo = QStringLiteral("Plantilla");
    facturacio = CrearCampo(QStringLiteral("facturacio"), QString::fromUtf8("Facturació (€):"), 15, TTipoCampo::Importe);
    facturacio->NombreCampo = QString::fromUtf8("Facturació (€)");
    participacio = CrearCampo(QStringLiteral("participacio"), QString::fromUtf8("% Participació:"), 6,
                              TTipoCampo::Porcentaje);
    participacio->NombreCampo = QString::fromUtf8("% Participació");
    FijarUltimoCampo(participacio);
}

QString TFCapital::MensajeExceso()
{
    return QString::fromUtf8("No pot superar el 100% de la participació.");
}

bool TFCapital::AbrirAnadir()
{
    modificar_ = false;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("Afegir"));
    nom->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

bool TFCapital::AbrirModificar()
{
    modificar_ = true;
    aceptado_ = false;
    Aceptar->setText(QStringLiteral("Modificar"));
    if (Grid) {
        const int fila = Grid->Row();
        nom->setText(Grid->Cells(0, fila));
        plantilla->setText(Grid->Cells(1, fila));
        facturacio->setText(Grid->Cells(2, fila));
        participacio->setText(Grid->Cells(3, fila));
    }
    nom->setFocus();
    EjecutarModal(*this);
    return aceptado_;
}

bool TFCapital::TablaSinAccionistas() const
{
    // The grid holds only the heading and one row, and that row's staff cell is empty; this means
    // no shareholder has been entered yet.
    return Grid && Grid->RowCount() == 2 && Grid->Cells(kColPlantilla, 1).isEmpty();
}

void TFCapital::AlEntrar(TPBEditEx* campo)
{
    // Help appears only for an empty field while the table still has no shareholders.
    if (!TablaSinAccionistas() || !campo->text().isEmpty())
        return;
    if (campo == facturacio)
        MostrarAyudaFila(QStringLiteral("ajuda13.rvf"), 205, 328);
    else if (campo == plantilla)
        MostrarAyudaFila(QStringLiteral("ajuda18.rvf"), 295, 350);
}

double TFCapital::CalculaParticipacio() const
{
    // The typed value plus every row's percentage. When modifying, the current row is skipped so
    // its old value is not counted twice: with rows 40 and 30, editing the 30 row and typing 50
    // gives 90.
    double total = participacio->text().isEmpty() ? 0.0 : TextoANumero(participacio->text());
    if (Grid) {
        for (int fila = 1; fila < Grid->RowCount(); ++fila) {
            if (modificar_ && fila == Grid->Row())
                continue;
            const QString celda = Grid->Cells(kColParticipacio, fila);
            if (!celda.isEmpty())
                total += TextoANumero(celda);
        }
    }
    // A sum that is 100 in decimals is exactly 100 after this.
    return total > 0 ? TextoANumero(RealATextoGeneral(total)) : 0.0;
}

bool TFCapital::ComprobarTotal(TPBEditEx* campo)
{
    // Exactly 100 is accepted; above it the field is cleared and refocused.
    if (CalculaParticipacio() <= 100)
        return true;
    Prompter().Informar(MensajeExceso());
    campo->clear();
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFCapital::AceptarExecute()
{
    for (TPBEditEx* campo : {nom, plantilla, facturacio, participacio}) {
        if (campo->text().isEmpty()) {
            Prompter().Informar(MensajeCampoVacio(campo->NombreCampo, false));
            campo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // When MoverFoco(GroupBox1) returns false, nothing is written.
    if (!MoverFoco(GroupBox1))
        return;
    if (!Grid)
        return;
    const int fila = Grid->Row();
    // Only a data row, between 1 and RowCount - 1, is written.
    if (fila < 1 || fila >= Grid->RowCount())
        return;
    Grid->SetCells(0, fila, nom->text());
    Grid->SetCells(1, fila, plantilla->text());
    Grid->SetCells(2, fila, facturacio->text());
    Grid->SetCells(3, fila, participacio->text());
    if (!modificar_) {
        // On the first add, row 1 has just received its staff value, so a row is appended; the
        // last row then becomes current, empty, for the next shareholder.
        if (Grid->RowCount() > 1 && !Grid->Cells(kColPlantilla, 1).isEmpty()) {
            Grid->Modelo().SetRowCount(Grid->RowCount() + 1);
            Grid->viewport()->update();
        }
        Grid->Modelo().SetRow(Grid->RowCount() - 1);
    }
    for (TPBEditEx* campo : {nom, plantilla, facturacio, participacio})
        campo->clear();
    nom->setFocus(Qt::OtherFocusReason);
    // Modifying closes the dialog as accepted; adding leaves it open with cleared fields for
    // another shareholder.
    if (modificar_) {
        aceptado_ = true;
        accept();
        Grid->viewport()->update();
    }
}

void TFCapital::AlCancelar()
{
    // Cancelling marks the dialog as not accepted; the grid is redrawn, and no cell is changed
    // here.
    aceptado_ = false;
    if (Grid)
        Grid->viewport()->update();
}
