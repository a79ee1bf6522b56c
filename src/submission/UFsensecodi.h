#pragma once
// "Informació": asked before an application is printed without the code of
// the agency's server. "Acceptar" gives QDialog::Accepted, "Cancel·lar", Esc
// or closing give QDialog::Rejected. The window has no code of its own.

#include <QDialog>

class QLabel;
class QPushButton;
class TMemoEx;

class TFsensecodi : public QDialog {
    Q_OBJECT
public:
    explicit TFsensecodi(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    TMemoEx* mensaje = nullptr;
    QPushButton* Btaceptar = nullptr;
    QPushButton* BtCancelar = nullptr;

    // The message's two lines.
    static QStringList LineasMensaje();
};
