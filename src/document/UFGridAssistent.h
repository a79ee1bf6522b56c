#pragma once
// The assistants dialog: one row of the table "as2" (name, position, and
// which of the six collective sessions the person attends). At least one
// session must be ticked.
//
// Used like TFGridColaboracion: AsignarGrid, then AsignarModo (0 adds rows
// and stays open, 1 rewrites the grid's selected row and closes).

#include "UFDialogoFila.h"

#include <QPointer>

class QPushButton;
class TCheckBoxEx;
class TGrupoEx;
#include "UStringGrid.h"

class TFGridAssistent : public TFDialogoFila {
    Q_OBJECT
public:
    explicit TFGridAssistent(QWidget* owner);

    TPBEditEx* as2_1 = nullptr;
    TPBEditEx* as2_2 = nullptr;
    // as2_3 to as2_8, in column order (columns 2 to 7).
    QList<TCheckBoxEx*> Jornadas;
    TGrupoEx* Gjornades2 = nullptr;
    QPushButton* AJUDA = nullptr;

    void AsignarGrid(TStringAlignGrid* grid) { grid_ = grid; }
    void AsignarModo(int modo);
    int Modo() const { return modo_; }
    int FilaModificada() const { return fila_; }

    // The width the hidden position column takes while a row is written, so
    // that the row's height counts the position text.
    static constexpr int AnchoCargo = 682;

protected:
    void AceptarExecute() override;

private:
    QPointer<TStringAlignGrid> grid_;
    int modo_ = 0;
    int fila_ = -1;
};
