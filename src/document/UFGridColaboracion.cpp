/*
 * Builds the external-collaborations row dialog and moves its five values between the fields and
 * the grid. The constructor creates four mandatory fields (two text, two amount) and a hidden
 * field for the row's identifier. AsignarModo fills the fields from the grid's selected row in
 * modify mode. AceptarExecute checks the fields, keeps their texts in valores_, clears them and
 * writes the row.
 */
#include "UFGridColaboracion.h"

#include "UControlesEx.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UUtilGrids.h"

#include <QAction>
#include <QGroupBox>

TFGridColaboracion::TFGridColaboracion(QWidget* owner) : TFDialogoFila(owner)
{
    setObjectName(QStringLiteral("FGridColaboracion"));
    GroupBox1->setTitle(QStringLiteral(" Dades de la despesa "));

    Entidad = CrearCampo(QStringLiteral("Entidad"), QStringLiteral("Nom de l'entitat:"), 50, TTipoCampo::Texto);
    Entidad->Obligado = true;
    Entidad->NombreCampo = QStringLiteral("Nom de l'entitat");
    Actividad = CrearCampo(QStringLiteral("Actividad"), QString::fromUtf8("Descripció despesa:"), 80, TTipoCampo::Texto);
    Actividad->Obligado = true;
    Actividad->NombreCampo = QStringLiteral("Activitat subcontratada");
    Horas = CrearCampo(QStringLiteral("Horas"), QStringLiteral("Hores dedicades:"), 7, TTipoCampo::Importe);
    Horas->Obligado = true;
    Horas->NombreCampo = QStringLiteral("Hores dedicades");
    Importe = CrearCampo(QStringLiteral("Importe"), QString::fromUtf8("Import (€):"), 13, TTipoCampo::Importe);
    Importe->Obligado = true;
    Importe->NombreCampo = QStringLiteral("Import");
    // Enter in Importe runs Aceptar; in the fields before it, Enter moves on.
    FijarUltimoCampo(Importe);

    // The row's identifier: never shown nor typed; it travels with the row.
    ID = new TPBEditEx(GroupBox1);
    ID->setObjectName(QStringLiteral("ID"));
    ID->SetMaxLength(10);
    // Made without CrearCampo, so it has no label; being disabled and hidden, it can be neither
    // typed into nor tabbed to.
    ID->setEnabled(false);
    ID->hide();
}

void TFGridColaboracion::AsignarModo(int modo)
{
    modo_ = modo;
    if (modo == 0) {
        Aceptar->setText(QStringLiteral("Afegir"));
        fila_ = -1;
        return;
    }
    fila_ = grid_ ? grid_->Row() : -1;
    if (grid_ && fila_ >= 1) {
        // Array order is column order: ID takes column 4, the hidden cell after the table's last
        // column.
        TPBEditEx* campos[] = {Entidad, Actividad, Horas, Importe, ID};
        for (int col = 0; col < 5; ++col)
            campos[col]->setText(grid_->Cells(col, fila_));
    }
}

void TFGridColaboracion::AlEntrar(TPBEditEx* campo)
{
    // Help for the first row of an empty table.
    if (campo == Entidad && campo->text().isEmpty() && grid_ && grid_->RowCount() == 2
        && grid_->Cells(1, 1).isEmpty())
        MostrarAyudaFila(QStringLiteral("ajuda73.rvf"), 205, 328);
}

void TFGridColaboracion::AceptarExecute()
{
    if (!MoverFoco(Entidad))
        return;
    if (!ComprobarObligatorios())
        return;
    // Valores() then holds only this row, even when no grid is set.
    valores_.clear();
    // ID goes with the row, so a modified row keeps its identifier; in add mode it is empty.
    for (TPBEditEx* campo : {Entidad, Actividad, Horas, Importe, ID}) {
        valores_ << campo->text();
        campo->clear();
    }
    if (!grid_)
        return;
    if (modo_ == 1) {
        ModificarFila(*grid_, fila_, valores_);
        accept();
    } else {
        AnadirFila(*grid_, valores_);
        Entidad->setFocus(Qt::OtherFocusReason);
    }
}
