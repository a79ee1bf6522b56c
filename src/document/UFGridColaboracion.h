#pragma once
// The external-collaborations dialog: one row of the budget-breakdown table
// "dcd2" (entity, description, hours, amount, and the row's hidden
// identifier, kept in the cell after the table's last column).
//
// The caller gives it the table (AsignarGrid), then the mode (AsignarModo:
// 0 adds rows, 1 rewrites the grid's selected row), the questionnaire it
// belongs to and its caption, and shows it modally. In add mode each
// accepted row is added and the dialog stays open for the next one; in
// modify mode one accepted row closes it.

#include "UFDialogoFila.h"

#include <QPointer>
#include <QStringList>

class TFQTRVCoop;
#include "UStringGrid.h"

class TFGridColaboracion : public TFDialogoFila {
    Q_OBJECT
public:
    explicit TFGridColaboracion(QWidget* owner);

    TPBEditEx* Entidad = nullptr;
    TPBEditEx* Actividad = nullptr;
    TPBEditEx* Horas = nullptr;
    TPBEditEx* Importe = nullptr;
    TPBEditEx* ID = nullptr;

    void AsignarGrid(TStringAlignGrid* grid) { grid_ = grid; }
    // 0: add; 1: modify the grid's selected row (its five cells fill the
    // fields).
    void AsignarModo(int modo);
    void AsignarFormulario(TFQTRVCoop* formulario) { formulario_ = formulario; }

    int Modo() const { return modo_; }
    int FilaModificada() const { return fila_; }
    TFQTRVCoop* Formulario() const { return formulario_; }
    // The values of the last accepted row, column by column.
    const QStringList& Valores() const { return valores_; }

protected:
    void AceptarExecute() override;
    void AlEntrar(TPBEditEx* campo) override;

private:
    QPointer<TStringAlignGrid> grid_;
    QPointer<TFQTRVCoop> formulario_;
    int modo_ = 0;
    int fila_ = -1;
    QStringList valores_;
};
