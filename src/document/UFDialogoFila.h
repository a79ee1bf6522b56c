#pragma once
// What the row dialogs of the questionnaire's tables share.
//
// A row dialog is a small fixed-size window with one field per column of
// its table, laid out in a group box, and a tool bar with two actions,
// `Aceptar` ("Accepta") and `Cancelar` ("Cancel·la"). The user never types
// into a table: each accepted row is written by the dialog.
//
// Fields are of a kind that decides their key filter, their rewrite on entry
// and their check on exit:
// - text: none;
// - amount: digits and one comma typed; "1.234,00" becomes "1234" for
//   editing; on exit the amount check (two decimals, thousands marks) and
//   the maximum its length allows;
// - percentage: as an amount on typing and entry; on exit the percentage
//   check (shown with two decimals), then the dialog's own total check;
// - date (from 1900 or from 2000): digits, "/" and "-" typed; on exit the
//   date check, shown as dd/mm/yyyy.
// A text pasted or dropped into an amount, percentage or date field goes in
// whole, as it is typed (an amount without its thousands points), or not at
// all, with the message the exit check gives for a text that is no value.
// A refused value is never kept: the message is shown, the field is emptied
// and gets the focus back.
//
// Keys in a field: Enter goes to the next field, or runs `Aceptar` in the
// dialog's last field; Escape runs `Cancelar`. Cancelling, Escape and the
// close box all end the dialog through reject().
//
// Dialogs are shown with EjecutarModal (UDialogosModales.h).

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QFormLayout;
class QGroupBox;
class QToolBar;
class TPBEditEx;

class TFDialogoFila : public QDialog {
    Q_OBJECT
public:
    enum class TTipoCampo { Texto, Importe, Porcentaje, FechaDesde1900, FechaDesde2000 };

    explicit TFDialogoFila(QWidget* owner);
    ~TFDialogoFila() override;

    QToolBar* Barra = nullptr;
    QAction* Aceptar = nullptr;
    QAction* Cancelar = nullptr;
    QGroupBox* GroupBox1 = nullptr;

    // The kind of a field of this dialog (text for any other control).
    TTipoCampo TipoCampo(const TPBEditEx* campo) const;

    // The check a field runs when the user leaves it: true when its value is
    // accepted (the field then shows it in its normal form); false once the
    // message was shown and the field emptied and focused again.
    bool ComprobarSalida(TPBEditEx* campo);

    // "El camp "<name>" no pot estar buit", with or without a final full stop.
    static QString MensajeCampoVacio(const QString& nombre, bool puntoFinal);

    // The message of the date check of fields from 2000 on.
    static QString MensajeFecha2000();

    // What the exit check of a field of that kind says of a text that is no
    // value at all; also what a refused paste shows.
    static QString MensajeValorNoValido(TTipoCampo tipo);

protected:
    // A labelled field in the group box, in tab order. `ancho` is its width
    // in pixels (0: from the maximum length).
    TPBEditEx* CrearCampo(const QString& nombre, const QString& etiqueta, int maxLength, TTipoCampo tipo,
                          int ancho = 0);
    // Another control in the group box with its label (none for an empty
    // text), in tab order.
    void AnadirControl(const QString& etiqueta, QWidget* control);
    QFormLayout* Formulario() const { return formulario_; }
    // The field in which Enter runs Aceptar.
    void FijarUltimoCampo(QWidget* campo) { ultimo_ = campo; }

    // The controls of the dialog in creation order (fields and check boxes).
    const QList<QWidget*>& Componentes() const { return componentes_; }

    // Moves the focus to `destino`, after the exit check of the field being
    // left. False (and the focus on that field) when the check refused it.
    bool MoverFoco(QWidget* destino);

    // The first mandatory field (TPBEditEx::Obligado) that is empty, or the
    // first check box of a mandatory group of which no box is ticked, in
    // creation order: its message (with a final full stop) is shown, the
    // focus goes to it (or to its CompoFoco) and the result is false.
    bool ComprobarObligatorios();

    // Shows a help page of the help folder modally, when it exists. Errors
    // while showing it are ignored.
    void MostrarAyudaFila(const QString& fichero, int alto, int ancho);

    // The user accepted / cancelled. Cancelling ends the dialog.
    virtual void AceptarExecute() = 0;
    virtual void AlCancelar() {}
    // A field was entered (before its entry rewrite).
    virtual void AlEntrar(TPBEditEx*) {}
    // The dialog's own check of a percentage field after the percentage
    // check; the default accepts.
    virtual bool ComprobarTotal(TPBEditEx*) { return true; }

    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* e) override;

private:
    bool Rechazar(TPBEditEx* campo, const QString& mensaje);
    static bool PasaCaracter(TTipoCampo tipo, const QString& texto, QChar c);

    QFormLayout* formulario_ = nullptr;
    QHash<const TPBEditEx*, TTipoCampo> tipos_;
    QList<QWidget*> componentes_;
    QPointer<QWidget> ultimo_;
    bool omitirSalida_ = false;
    bool cancelando_ = false;
};
