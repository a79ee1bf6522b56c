#pragma once
// The town look-up by postal code: the list "Llistats/cp.bd" (a code list of
// UListados.h with three fields: postal code, town, comarca), the look-up
// BuscarMunicipio and the chooser TFpobl ("Municipis") shown when several
// towns share a code.
//
// A postal code of the list may be written without its leading zeros (8001
// for 08001): it is padded to five characters before being compared, exactly,
// with the searched code. The list is deciphered in memory for each look-up;
// a list that is missing or can't be read counts as empty (nothing is found).
//
// Start-up names the chooser's owner (CrearFpobl with the main window); the
// chooser is made on the first look-up that needs it, then reused by every
// look-up and keeps the town and comarca last accepted.
//
// The questionnaire's postal-code field uses BuscarMunicipioCampo:
//
//     QString municipio, comarca;
//     switch (BuscarMunicipioCampo(cp, municipio, comarca)) {
//     case TResultadoMunicipio::NoEncontrado:
//         Prompter().Informar("No s'ha trobat cap codi amb aquesta numeració");
//         [[fallthrough]];   // the fields are emptied
//     case TResultadoMunicipio::Encontrado:
//         dadesmunici->setText(municipio);
//         dadescomarca->setText(comarca);
//         break;
//     case TResultadoMunicipio::Cancelado:   // the user closed the chooser
//         break;                             // the fields stay as they are
//     }

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QAction;
class TStringAlignGrid;

// One line of the postal-code list; the code as written in the file.
struct TLineaCp {
    QString cp;
    QString municipio;
    QString comarca;
};

// The data lines of the plain list (Windows-1252 bytes), each cut at its
// first two TABs.
QList<TLineaCp> LeerListaCp(const QByteArray& texto);

class TFpobl : public QDialog {
    Q_OBJECT
public:
    explicit TFpobl(QWidget* parent = nullptr);

    static constexpr int AnchoDiseno = 425;
    static constexpr int AltoDiseno = 170;

    // The searched postal code; set before CargarMunicipios.
    QString CodigoPostal;
    // The town and comarca of the last accepted row; opening or cancelling
    // the chooser leaves them as they are.
    QString Municipio;
    QString Comarca;
    // Set when the user cancels; cleared by CargarMunicipios.
    bool Cancelado = false;
    // Set when a row is accepted; cleared by CargarMunicipios.
    bool Aceptado = false;

    // Clears the flags and fills the grid with the heading row and every line
    // of the list whose padded code is CodigoPostal, in list order, the code
    // as written.
    void CargarMunicipios(const QList<TLineaCp>& lista);

    // The search box: typing selects the first town that agrees with the
    // text over the length of the shorter of the two (ASCII letters compared
    // in upper case).
    QLineEdit* ebuscar = nullptr;
    void ebuscarChange();

    // The selected row's town and comarca become the result, the search box
    // is emptied and the chooser closes (Accepta, Enter, double click).
    void Aceptar();
    // Sets Cancelado and closes (Cancel·la, Escape, the close button).
    void Cancelar();
    void reject() override;

    TStringAlignGrid* Grid() const { return grid_; }
    QAction* AccionAccepta() const { return accepta_; }
    QAction* AccionCancela() const { return cancela_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void DibujarCelda(QPainter& p, int col, int fila, const QRect& r, bool seleccionada);

    TStringAlignGrid* grid_ = nullptr;
    QAction* accepta_ = nullptr;
    QAction* cancela_ = nullptr;
};

// The chooser of the program: start-up gives its owner (the main window),
// FPobl makes it when first asked (without owner when start-up gave none,
// or the owner is gone).
// LiberarFpobl frees it (tests, and the end of a run without main window).
void CrearFpobl(QWidget* principal);
TFpobl* FPobl();
void LiberarFpobl();

// Looks the postal code up. One line with the code: its town and comarca go
// to the out texts. Several lines: the chooser is filled and shown, and the
// out texts are left alone (the choice is read from FPobl()). None: the out
// texts are left alone. The caller passes empty out texts.
void BuscarMunicipio(const QString& cp, QString& municipio, QString& comarca);
// The number of list lines that had the code in the last look-up.
int NumMunicipios();

enum class TResultadoMunicipio {
    NoEncontrado,   // no line has the code (out texts emptied)
    Encontrado,     // one line, or the row accepted in the chooser
    Cancelado,      // the chooser was closed without a choice (out texts untouched)
};
// BuscarMunicipio as the postal-code field needs it, with the answer in the
// out texts: see the example at the top.
TResultadoMunicipio BuscarMunicipioCampo(const QString& cp, QString& municipio, QString& comarca);
