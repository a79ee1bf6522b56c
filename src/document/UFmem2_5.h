#pragma once
// The row dialog of the declaration of other aid for the same costs: one
// row of the questionnaire's table "mem2_5" (granting body, file number,
// title, request date, planned cost, grant date, the four granted amounts,
// remarks).
//
// Opened by the questionnaire on its own table: AbrirAnadir with the table's
// last row selected (each accepted row goes there, then an empty row is
// appended and selected for the next one), or AbrirModificar on the selected
// row. After each accepted row the table's row heights and its five totals
// are refreshed.

#include "UFDialogoFila.h"

#include <QPointer>

class TFQTRVCoop;
class TStringAlignGrid;

class TFmem2_5 : public TFDialogoFila {
    Q_OBJECT
public:
    // The owner is the questionnaire whose table the dialog writes.
    explicit TFmem2_5(QWidget* owner);

    TPBEditEx* organisme = nullptr;
    TPBEditEx* expedient = nullptr;
    TPBEditEx* titol = nullptr;
    TPBEditEx* datasol = nullptr;
    TPBEditEx* costprev = nullptr;
    TPBEditEx* datacon = nullptr;
    TPBEditEx* costatorgat = nullptr;
    TPBEditEx* import = nullptr;
    TPBEditEx* costcredit = nullptr;
    TPBEditEx* importcredit = nullptr;
    TPBEditEx* observacions = nullptr;

    // The eleven fields in column order.
    QList<TPBEditEx*> Campos() const;

    // Show the dialog; true only when a row was modified.
    bool AbrirAnadir();
    bool AbrirModificar();

    static QString Titulo();

protected:
    void AceptarExecute() override;
    void AlCancelar() override;

private:
    TStringAlignGrid* Grid() const;
    void Refrescar();
    QPointer<TFQTRVCoop> formulario_;
    bool aceptado_ = false;
    bool modificar_ = false;
};
