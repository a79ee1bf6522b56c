#pragma once
// The shell's small text windows: a read-only pane of justified paragraphs,
// filled each time the window is shown, and a bottom tool bar with one
// action, "&Accepta", that closes the window; Enter in the pane closes it
// too. A notice that must be read (SoloConBoton) has no close button and
// closes only through its button or Enter.

#include <QDialog>
#include <QPixmap>

class QAction;
class QTextBrowser;
class QToolBar;
class QVBoxLayout;

class TFNotaTexto : public QDialog {
    Q_OBJECT
public:
    // `soloConBoton`: no close button; Esc and the window system's close
    // request are refused.
    TFNotaTexto(QWidget* parent, bool soloConBoton);

    QTextBrowser* Memo() const { return memo_; }
    QAction* Action1() const { return action1_; }
    QToolBar* Barra() const { return barra_; }

    // The pane's paragraphs as plain text, one per block (empty lines
    // included).
    QStringList Parrafos() const;

    void done(int resultado) override;

protected:
    // Fills the pane; runs every time the window is shown.
    virtual void Rellenar() = 0;
    void Limpiar();
    // A justified paragraph; an empty text gives an empty line.
    void AnadirParrafo(const QString& texto);

    // What stands above the pane (the about box's picture).
    QVBoxLayout* Capa() const { return capa_; }

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    QTextBrowser* memo_;
    QAction* action1_;
    QToolBar* barra_;
    QVBoxLayout* capa_;
    bool soloConBoton_;
    bool cerrando_ = false;
    bool primero_ = true;
};

// The programme's emblem (the about box and the web help show it).
QPixmap EmblemaZovan(const QSize& tamano);
