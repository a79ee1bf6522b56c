#pragma once
// The activity-code look-up: shows the CCAE classes or the IAE headings
// (UListados.h), positions on a code, filters by any text and hands back the
// chosen code and description.
//
// The questionnaire opens it through BuscarActividad:
//
//     // BitBtncnae: the CCAE code of dadescnae
//     BuscarActividad(this, TListaActividad::CNAE, Control<TPBEditEx>("dadescnae"));
//     // BitBtn1: the IAE heading of dadesiae
//     BuscarActividad(this, TListaActividad::IAE, Control<TPBEditEx>("dadesiae"));
//
// Used on its own:
//
//     TFCnae d(parent);
//     d.ModoIAE();
//     d.abuscar->setText("1659");
//     d.abuscarChange();
//     d.EscribirNota(TFCnae::NotaIAE());
//     if (EjecutarModal(d) == QDialog::Accepted && d.Aceptado)
//         use(d.Codigo, d.Descripcion);
//
// In the IAE list the entries coded "1", "2" and "3" head their sections:
// they are drawn as headings and can't be chosen. A selection that lands on
// one moves to the row below it, or, when the user was moving up with the
// keys or the wheel, to the row above it.

#include "UListados.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolBar;
class TStringAlignGrid;

enum class TListaActividad { CNAE, IAE };

class TFCnae : public QDialog {
    Q_OBJECT
public:
    explicit TFCnae(QWidget* parent = nullptr);

    // Client size as designed.
    static constexpr int AnchoDiseno = 721;
    static constexpr int AltoDiseno = 402;
    static constexpr int AltoNota = 95;
    static constexpr int AnchoColCodigo = 64;
    static constexpr int AltoLinea = 18;

    // Fills the grid from ListadoCNAE (caption "CCAE"). Both modes read the
    // lists first when start-up left them for first use (AsegurarListados)
    // and throw its error when a list cannot be read.
    void ModoCNAE();
    // Caption "Epígraf IAE", the IAE drawing and wheel rule, the grid filled
    // from ListadoIAE.
    void ModoIAE();
    bool EsModoIAE() const { return iae_; }

    // The search box: at most LongitudBusqueda characters, cut as a
    // field's maximum cuts (LimitarLongitud).
    static constexpr int LongitudBusqueda = 52;
    QLineEdit* abuscar = nullptr;
    // Positions on the first data row whose code starts with the search
    // text (ignoring case): it becomes the selected and the top row. Nothing
    // moves without a match or with an empty text.
    void abuscarChange();
    // The filtering search (Enter in the search box, "Cerca"): only the
    // entries whose code or description contains the text (ignoring case);
    // the whole list when the text is empty or found nowhere, the latter
    // with a message.
    void Buscar();

    // The note pane above the search line, and its usual content: "NOTA: "
    // as a heading followed by the paragraph.
    QTextBrowser* Nota() const { return nota_; }
    void EscribirNota(const QString& parrafo);
    static QString NotaCNAE();
    static QString NotaIAE();

    // Takes the selected row (Accepta, double click, Enter in the grid) and
    // closes; nothing happens while the grid has no data row.
    void Aceptar();
    void Cancelar();

    // After the window closed.
    bool Aceptado = false;
    QString Codigo;        // without the stored trailing space
    QString Descripcion;   // likewise
    int Fila = -1;         // the grid row taken

    TStringAlignGrid* Grid() const { return grid_; }
    QAction* AccionCerca() const { return cerca_; }
    QAction* AccionAccepta() const { return accepta_; }
    QAction* AccionCancela() const { return cancela_; }
    // The entries the grid shows now, in order (row r holds entry r - 1).
    const L_registros& Mostrados() const { return mostrados_; }
    // An IAE section row of the grid (never in CCAE mode).
    bool EsFilaSeccion(int fila) const;
    // Makes the row the selected and the top visible row.
    void SituarArriba(int fila);
    // Characters per wrapped description line and the height of a row.
    int CaracteresPorLinea() const;
    int AltoFila(const QString& descripcion) const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Rellenar(const L_registros& entradas);
    void AjustarAltos();
    void DibujarCelda(QPainter& p, int col, int fila, const QRect& r, int estado);
    void FilaCambiada(int fila);
    void Rueda(int pasos);
    void DesplazarArriba(int fila);

    bool iae_ = false;
    L_registros mostrados_;
    QTextBrowser* nota_ = nullptr;
    QLabel* etiqueta_ = nullptr;
    TStringAlignGrid* grid_ = nullptr;
    QAction* cerca_ = nullptr;
    QAction* accepta_ = nullptr;
    QAction* cancela_ = nullptr;
    bool subiendo_ = false;
    bool corrigiendo_ = false;
    int filaArriba_ = -1;
    int restoRueda_ = 0;
};

// Opens the look-up for a field of the questionnaire: the field's code, when
// it holds one, positions the list; the note of the list is shown; an
// accepted code replaces the field's text (FijarTextoControl, so the field's
// change handlers run). Returns true when a code was accepted. Any failure is
// shown in the program's error box and leaves the field as it was.
bool BuscarActividad(QWidget* propietario, TListaActividad lista, QWidget* campo);
