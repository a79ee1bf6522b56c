#pragma once
// Every modal window that the questionnaire and its row dialogs open (the
// row dialogs themselves, the help windows they show) is shown through one
// runner. The program's runner is QDialog::exec; tests install one that
// drives the real window and closes it, without a nested event loop.
//
//     TFCapital d(this);
//     ...
//     EjecutarModal(d);          // returns the dialog's result code

class QDialog;

class TEjecutorModal {
public:
    virtual ~TEjecutorModal() = default;
    // Shows the window modally and returns its result code once it is closed.
    virtual int Ejecutar(QDialog& dialogo) = 0;
};

// Shows the window through the runner in use.
int EjecutarModal(QDialog& dialogo);

// Installs a runner (null restores QDialog::exec).
void FijarEjecutorModal(TEjecutorModal* ejecutor);
