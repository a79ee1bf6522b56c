#pragma once
// The shareholders dialog: one shareholder of the capital distribution
// table "GridCapital" (name, staff, turnover, share of the capital).
//
// The caller sets the target grid and opens it in add mode (AbrirAnadir)
// or on the grid's selected row (AbrirModificar). Each accepted
// shareholder is written into the grid's selected row; in add mode the
// dialog then appends an empty row, selects it and stays open for the next
// one, so the caller removes that empty last row afterwards. The shares of
// all rows may not exceed 100 %.

#include "UFDialogoFila.h"

class TStringAlignGrid;

class TFCapital : public TFDialogoFila {
    Q_OBJECT
public:
    explicit TFCapital(QWidget* owner);

    // The table the dialog writes; set before opening.
    TStringAlignGrid* Grid = nullptr;

    TPBEditEx* nom = nullptr;
    TPBEditEx* plantilla = nullptr;
    TPBEditEx* facturacio = nullptr;
    TPBEditEx* participacio = nullptr;

    // Shows the dialog; true only when a row was modified (always false
    // after adding).
    bool AbrirAnadir();
    bool AbrirModificar();
    bool Modificando() const { return modificar_; }

    // The share typed plus the shares of the grid's rows (in modify mode
    // without the row being modified), to 15 significant digits; 0 when not
    // positive.
    double CalculaParticipacio() const;

    static QString MensajeExceso();

protected:
    void AceptarExecute() override;
    void AlCancelar() override;
    void AlEntrar(TPBEditEx* campo) override;
    bool ComprobarTotal(TPBEditEx* campo) override;

private:
    bool TablaSinAccionistas() const;
    bool aceptado_ = false;
    bool modificar_ = false;
};
