#pragma once
// The selection window: shows a selection-list document (UXMLSeleccion.h)
// and lets the user pick a row; the document says which columns are shown,
// searched and handed back.
//
// The questionnaire opens a shipped list ("Llistats/" + name + ".bd") for a
// field with BuscarEnLista, which writes the first handed-back value into the
// field when the user accepts:
//
//     // Bentitat_jur (entitat_jur made mandatory first)
//     BuscarEnLista(this, soltip->currentIndex() == 3 ? "TipoEmpresaOI" : "TipoEmpresa",
//                   Control("entitat_jur"), 450);
//     // BitBtndadestipussol
//     BuscarEnLista(this, "TipusSol", Control("dadestipussol"), 300, 500, 500);
//     // BitBtn11: the value is needed before it is written (change of type)
//     if (std::optional<QString> tipo = ElegirDeLista(this, "projtipus", projtipus->text(), 300))
//         ...
//
// A list that is missing or can't be deciphered shows nothing and says
// nothing; a document that can't be read is reported by the window's
// loading, and then no window is shown.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolBar;
class TStringAlignGrid;

class TFseleccion : public QDialog {
    Q_OBJECT
public:
    explicit TFseleccion(QWidget* parent = nullptr);

    // Loads a selection-list document (from a plain file, or from bytes
    // held in memory) and lays the window out. Any error is shown in a
    // message box with its own text; the window then holds what was loaded
    // before the error, and the result is false.
    bool CargarSeleccion(const QString& fichero);
    bool CargarSeleccionXml(const QByteArray& xml);

    // Sizes set by the caller after loading.
    void FijarAlto(int alto);
    void FijarAncho(int ancho);
    void FijarAnchoColumna(int col, int ancho);

    // Makes the first row whose column 0 equals the text (ignoring case) the
    // selected and the top row; false when there is none.
    bool SituarEnTexto(const QString& texto);

    // Hand-back and search columns, in column order.
    QList<int> ColumnasExportacion;
    QList<int> ColumnasBusqueda;
    // After the window closed: the accepted flag and one value per hand-back
    // column ("(vacio)" hands back an empty value).
    bool Aceptado = false;
    QStringList Valores;

    // Typing in the search box: the first row whose search column starts
    // with the text (ignoring case) becomes the selected and the top row.
    void BuscarChange();
    // A search choice was picked.
    void OpcionCambiada();
    void Aceptar();
    void Cancelar();

    TStringAlignGrid* Grid() const { return grid_; }
    QWidget* PanelBusqueda() const { return panelBusqueda_; }
    QLabel* Etiqueta() const { return etiqueta_; }
    QLineEdit* Buscar() const { return buscar_; }
    QRadioButton* Opcion1() const { return opcion1_; }
    QRadioButton* Opcion2() const { return opcion2_; }
    QAction* AccionAccepta() const { return accepta_; }
    QAction* AccionCancela() const { return cancela_; }
    QToolBar* BarraAccepta() const { return barraAccepta_; }
    QToolBar* BarraCancela() const { return barraCancela_; }
    // The column searched now.
    int ColumnaBuscada() const;

    // Cream and white, the two row colours.
    static QColor ColorCrema();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Cargar(const QByteArray& xml);
    void ColocarBotones();
    void AjustarBarraHorizontal();
    void ColocarBusqueda();
    void ColorearAlternando();
    void SituarArriba(int fila);

    QString idioma_;
    QWidget* panelBusqueda_ = nullptr;
    QLabel* etiqueta_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QRadioButton* opcion1_ = nullptr;
    QRadioButton* opcion2_ = nullptr;
    TStringAlignGrid* grid_ = nullptr;
    QWidget* pie_ = nullptr;
    QToolBar* barraAccepta_ = nullptr;
    QToolBar* barraCancela_ = nullptr;
    QAction* accepta_ = nullptr;
    QAction* cancela_ = nullptr;
    int filaArriba_ = -1;
};

// Opens the shipped list `lista` ("Llistats/" + lista + ".bd", deciphered in
// memory) in a selection window owned by `propietario`, with the height and,
// when given (above 0), the width and the width of column 0. The row whose
// column 0 equals `actual` is selected first. Returns the first handed-back
// value when the user accepts, nothing otherwise (also when the list can't be
// read or the document hands back no column).
std::optional<QString> ElegirDeLista(QWidget* propietario, const QString& lista, const QString& actual,
                                     int alto, int ancho = 0, int anchoColumna0 = 0);

// ElegirDeLista for a field: the field's text positions the list and an
// accepted value replaces it (FijarTextoControl, so the field's change
// handlers run). True when a value was written.
bool BuscarEnLista(QWidget* propietario, const QString& lista, QWidget* campo,
                   int alto, int ancho = 0, int anchoColumna0 = 0);
