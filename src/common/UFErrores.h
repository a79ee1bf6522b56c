#pragma once
// The shared list of validation errors, docked at the bottom of the main
// window. Each row names the application and keeps, in a hidden second cell,
// the component name of the control at fault, so that a double click takes
// the user there. The list can be printed.
//
// The main window creates the one instance, sets `VentanasSolicitud` (how to
// list the open document windows) and, before every validation,
// `IdiomaErrores`; it clears the list, the document window adds rows, and the
// main window docks and shows the list when its first cell is not empty.

#include "DockPanel.h"
#include "UStringGrid.h"
#include "UVentanaSolicitud.h"

#include <QLabel>
#include <QPointer>

class QTimer;

// The yellow hint of the error rows: Arial, italic, 10 points.
class THintConFont : public QLabel {
    Q_OBJECT
public:
    explicit THintConFont(QWidget* parent = nullptr);
    // Shows the text with its top left corner at the point (global
    // coordinates) for at most `milisegundos`.
    void Mostrar(const QString& texto, const QPoint& global, int milisegundos);

private:
    QTimer* ocultar_;
};

class TFErrores : public TDockableForm {
    Q_OBJECT
public:
    explicit TFErrores(QWidget* parent = nullptr);

    TStringAlignGrid* grid() const { return grid_; }

    // "cat" or "es": the row marker, the hint text and how rows are read back.
    QString IdiomaErrores = QStringLiteral("cat");
    // The open document windows, searched in order by a double click.
    TListaVentanasSolicitud VentanasSolicitud;

    // Adds a row "[Error] " + mensaje + marker + solicitud for the control
    // (its component name is kept; none for a null control). The first row
    // after LimpiarErrores reuses the empty row.
    void AnadirError(const QString& solicitud, const QString& mensaje, const QObject* control);
    void AnadirErrorNombre(const QString& solicitud, const QString& mensaje, const QString& nombreControl);
    // One empty row again.
    void LimpiarErrores();
    // True when the list holds at least one error (its first cell is not
    // empty).
    bool HayErrores() const;

    // Writes the messages to "errores.html" in the program folder and hands
    // it to the print service. Failures are ignored.
    void Imprimir1Click();

    // Row layout: word wrap, 15 pixels per display line, cream and white
    // rows in turn.
    void AjustarFilas();
    int LineasFila(int fila) const;
    // The application named in a row (after the marker of the current
    // language); empty when the row has no marker.
    QString SolicitudDeFila(int fila) const;
    QString MarcaSolicitud() const;
    QString TextoHint() const;

    // Handlers.
    void gridDblClick();
    void FormResize();

    // The row colours.
    static QColor ColorFilaPar();   // #FFFBF0
    static QColor ColorFilaImpar(); // white

    // The file the list is printed from.
    static QString RutaInforme();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void gridShowHintCell(const QPoint& local, const QPoint& global);
    TStringAlignGrid* grid_;
    THintConFont* hint_;
    int filaHint_ = -1;
};
