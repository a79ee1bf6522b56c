/*
 * Shows every modal dialog through one runner that can be swapped, and uses QDialog::exec until
 * another runner is installed.
 */
#include "UDialogosModales.h"

#include <QDialog>

namespace {

class TEjecutorExec : public TEjecutorModal {
public:
    int Ejecutar(QDialog& dialogo) override { return dialogo.exec(); }
};

TEjecutorExec ejecutorExec;
TEjecutorModal* ejecutor = &ejecutorExec;

} // namespace

int EjecutarModal(QDialog& dialogo)
{
    return ejecutor->Ejecutar(dialogo);
}

void FijarEjecutorModal(TEjecutorModal* e)
{
    // A null argument restores the exec runner, so ejecutor is never null when EjecutarModal calls
    // it.
    ejecutor = e ? e : &ejecutorExec;
}
