#pragma once
// The help window of "Funcionamet de l'aplicació": the program's HTML help
// page "Ayuda.htm" of the help folder in a browser pane, under a panel with
// the programme's picture and version. It is a window of its own in the task
// bar; "Accepta" closes it.

#include <QDialog>

class QAction;
class QLabel;
class QTextBrowser;
class QUrl;

class TFAjudaWeb : public QDialog {
    Q_OBJECT
public:
    // Made without a parent window: a top-level window of its own.
    TFAjudaWeb();

    // With the value 1, shows the help page and sets the captions; any other
    // value does nothing.
    void Cargar(int valor);

    QTextBrowser* web() const { return web_; }
    QLabel* Label5() const { return label5_; }
    QAction* Action1() const { return action1_; }

    // The help page shown: the help folder's "Ayuda.htm" (or "Ayuda.html"),
    // found ignoring case; empty when there is none.
    static QString RutaPagina();

private:
    void EnlacePulsado(const QUrl& url);

    QTextBrowser* web_;
    QLabel* label5_;
    QAction* action1_;
};
