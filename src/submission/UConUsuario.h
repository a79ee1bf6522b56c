#pragma once
// "Confirmació d'obtenció del codi KALDE.": asked before the program asks
// the agency's server for an application's code. The pane explains what
// happens; "Acceptar" (or Enter in the pane) agrees, "Cancel·lar", Esc or
// the close box do not. The caller reads Aceptado once the window is closed.

#include <QDialog>
#include <QStringList>

class QAction;
class QTextBrowser;
class QToolBar;

class TFConfirmacion : public QDialog {
    Q_OBJECT
public:
    explicit TFConfirmacion(QWidget* parent = nullptr);

    bool Aceptado = false;

    QTextBrowser* ayuda = nullptr;
    QAction* Aceptar = nullptr;
    QAction* Cancelar = nullptr;
    QToolBar* BarraAceptar = nullptr;
    QToolBar* BarraCancelar = nullptr;

    void AceptarExecute();
    void CancelarExecute();

    // The pane's paragraphs as plain text, one per block (empty lines too).
    QStringList Parrafos() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void AnadirParrafo(const QString& texto, bool primero);
};
