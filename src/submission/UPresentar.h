#pragma once
// "Avís: Error a l'obtenir el codi ": shown when an application did not get
// its code from the agency's server. It shows the error and what the user
// can do, and offers to print the application without the server's code:
// after a confirmation (UFsensecodi.h) the application gets a local code and
// the state "PresentadaM", is saved, locked and its final annex is made.

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QPushButton;
class QTextBrowser;
class TFQTRVCoop;

// The text the next window shows (empty at start).
void PonerMensaje(const QString& texto);
QString MensajePresentar();

class TFPresentar : public QDialog {
    Q_OBJECT
public:
    // `formulario`: the questionnaire whose request failed.
    explicit TFPresentar(TFQTRVCoop* formulario, QWidget* parent = nullptr);

    void PonerMensaje(const QString& texto) { ::PonerMensaje(texto); }

    QTextBrowser* ayuda = nullptr;
    QPushButton* BitBtn1 = nullptr; // "&Imprimir sol·licitud sense codi"
    QPushButton* BitBtn2 = nullptr; // "&Torna al formulari"
    QPushButton* BitBtn3 = nullptr; // "&Ajuda"

    void FormShow();
    // Print without the server's code: confirmed in TFsensecodi, then the
    // local code, the state, the saves, the lock and the final annex. A
    // failure is shown and leaves the window open and the application as it
    // was.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The pane's paragraphs as plain text, one per block.
    QStringList Parrafos() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ImprimirSinCodigo(TFQTRVCoop& f);
    void AnadirLinea(const QString& texto);

    QPointer<TFQTRVCoop> formulario_;
    bool primera_ = true;
};

// What the questionnaire shows after a failed request: a TFPresentar with
// the last exchange error (ObtenerUltimoError), modal, freed on return.
void MostrarErrorEnvio(TFQTRVCoop& formulario);
