#pragma once
// The name prompt of the import: asks for another name when an imported
// application would take the name of an existing one. The caller reads the
// text of Edit1 and Cancelado.

#include <QDialog>

class QAction;
class QLineEdit;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QAction* Accepta = nullptr;
    QAction* cancelar2 = nullptr;
    bool Cancelado = true;

    void AceptarExecute();
    void CancelarExecute();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};
