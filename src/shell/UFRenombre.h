#pragma once
// The rename dialog: asks for the new name of an application. The caller
// sets NombreAnterior before showing it and reads Aceptado and the text of
// `nombre`.

#include <QDialog>

class QAction;
class QLineEdit;

class TFRenombre : public QDialog {
    Q_OBJECT
public:
    explicit TFRenombre(QWidget* parent = nullptr);

    QLineEdit* nombre = nullptr;
    QAction* Accepta = nullptr;
    QAction* cancelar2 = nullptr;
    QString NombreAnterior;
    bool Aceptado = false;

    void AceptarExecute();
    void CancelarExecute();

protected:
    void showEvent(QShowEvent* e) override;
};
