#pragma once
// The new-application dialog: asks for a name and creates the application's
// data file and companion folder. Ends with Accepted when the application
// was created.

#include <QDialog>

class QAction;
class QLineEdit;
class QTextBrowser;

class TNsolicitud : public QDialog {
    Q_OBJECT
public:
    explicit TNsolicitud(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QAction* Accepta = nullptr;
    QAction* cancelar2 = nullptr;
    QTextBrowser* ayuda2 = nullptr;

    // The name of the application created (after Accepted).
    QString NombreCreado() const { return creado_; }

    void Aceptar2Execute();
    void Cancelar2Execute();

private:
    QString creado_;
};
