#pragma once
// The row dialog of the declarations of de minimis aid: one row of the
// questionnaire's table "mem2_6", or of "mem2_7" for the fisheries sector
// (whose captions and messages then say so).
//
// The caller sets the target table (Grid) and opens it like TFmem2_5. After
// each accepted row the totals of the requested cost and of the aid under
// the table are rewritten at once; those of the credit and of the gross
// grant equivalent when the questionnaire takes the dialog back. The type
// of aid (column 2) is never shown: a new row leaves it empty and a
// modified row keeps it.

#include "UFDialogoFila.h"

#include <QPointer>

class TFQTRVCoop;
class TStringAlignGrid;

class TFmem2_6 : public TFDialogoFila {
    Q_OBJECT
public:
    // The owner is the questionnaire whose table the dialog writes.
    explicit TFmem2_6(QWidget* owner);

    // The table the dialog writes (mem2_6 or mem2_7); set before opening.
    TStringAlignGrid* Grid = nullptr;

    TPBEditEx* expedient = nullptr;
    TPBEditEx* titol = nullptr;
    TPBEditEx* tajut = nullptr;
    TPBEditEx* cost = nullptr;
    TPBEditEx* import = nullptr;
    TPBEditEx* import_credit = nullptr;
    TPBEditEx* subvencio = nullptr;
    TPBEditEx* datasol = nullptr;
    TPBEditEx* datacon = nullptr;
    TPBEditEx* organisme = nullptr;
    TPBEditEx* observacions = nullptr;

    // The eleven fields in column order.
    QList<TPBEditEx*> Campos() const;

    bool AbrirAnadir();
    bool AbrirModificar();

    static QString Titulo();
    static QString TituloGrupo();
    static QString SufijoPesca();

protected:
    void AceptarExecute() override;
    void AlCancelar() override;

private:
    bool Pesca() const;
    void PrepararTitulos();
    void Refrescar();
    QPointer<TFQTRVCoop> formulario_;
    bool aceptado_ = false;
    bool modificar_ = false;
};
