#pragma once
// The help window: shows one help page of the program folder's "Ajuda/"
// folder, with an "Accepta" button (and Enter) to close it.
//
// Help pages are HTML files. Callers ask for them by the names the program
// has always used ("ajuda13.rvf", "Ajuda28.rvf"): the page is found ignoring
// case, and a request for "name.rvf" finds "name.html".
//
//     if (ExisteAyuda("ajuda60.rvf")) {
//         TFAyuda00 ayuda(this);
//         ayuda.setWindowTitle("Ajuda");
//         ayuda.Accepta()->setText("&Accepta");
//         ayuda.MostrarAyuda(250, 450, "ajuda60.rvf");
//         ayuda.exec();
//     }

#include <QDialog>
#include <QTextBrowser>

class QAction;
class QTextDocument;
class QToolBar;

// The full path of a help page in the help folder, or empty when there is
// none (see above for how names are matched).
QString RutaAyuda(const QString& fichero);
bool ExisteAyuda(const QString& fichero);

// The viewer of help pages: every page and picture it loads from a file is
// read through the one file reader, under the help pages' limit (a named
// pipe, a device or an oversized file is never waited for nor held whole);
// a page that cannot be read shows why, in Catalan, naming the file. Other
// than local files and the program's own resources, nothing is loaded.
class TNavegadorAyuda : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFAyuda00 : public QDialog {
    Q_OBJECT
public:
    explicit TFAyuda00(QWidget* parent = nullptr);

    // Sizes the window (height × width of its client area; a size of 0 or
    // less keeps the designed 320 × 181) and loads the page. False when the
    // page does not exist (an empty viewer) or cannot be read (the viewer
    // shows why, in Catalan, naming the file).
    bool MostrarAyuda(int alto, int ancho, const QString& fichero);

    QTextBrowser* Memo() const { return memo_; }
    QAction* Accepta() const { return accepta_; }
    QToolBar* BarraAcciones() const { return barra_; }

    // The style sheet of the help pages, and what Qt's rich text does not
    // take from it (heading fonts, justified paragraphs).
    static QString HojaEstilo();
    static void AplicarEstilos(QTextDocument* doc);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void EnlacePulsado(const QUrl& url);
    QTextBrowser* memo_;
    QAction* accepta_;
    QToolBar* barra_;
};
