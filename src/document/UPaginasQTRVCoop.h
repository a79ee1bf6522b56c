#pragma once
// The look of the questionnaire's pages: each page is a sheet of paper in its
// scroll area, with a heading, the application code at the top right and the
// fields in framed sections, each field under its label, tables full width
// with their buttons above them and their totals below.
//
// The controls already exist (made from the field catalogue); a page design
// only places them, by name, and adds the texts of the printed form: titles,
// section headings, labels, the questions and the captions of the check
// boxes. The order in which a design places the controls is the keyboard
// order of the page.
//
// Controls that the catalogue hides are not placed, except the bar-code
// image of the first page, which the program shows later in its place.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

class TMaquetador {
public:
    // Finds a control by its component name (null when there is none).
    using TBuscador = std::function<QWidget*(const QString&)>;

    // `hoja`: the sheet the controls are children of; its layout is made
    // here.
    TMaquetador(QWidget* hoja, TBuscador buscar);
    ~TMaquetador();

    // A field under its label, with the buttons that go with it on its right.
    struct TCelda {
        TCelda(const QString& campo, const QString& etiqueta = QString(), int peso = 1,
               const QStringList& botones = QStringList())
            : Campo(campo), Etiqueta(etiqueta), Peso(peso), Botones(botones)
        {
        }
        QString Campo;      // empty: an empty share of the row
        QString Etiqueta;   // empty: the field's name in messages, capitalised
        int Peso = 1;       // share of the row's width
        QStringList Botones;
    };

    // The height of one line of the pages' text.
    static int AltoLinea();

    // The page heading and the page's code field (with the bar-code image
    // beside it on the first page).
    void Cabecera(const QString& titulo, const QString& subtitulo, const QString& campoCodigo,
                  const QString& imagen = QString());
    // Starts a framed section; what follows goes into it. With `etiqueta` the
    // heading is that existing label.
    void Seccion(const QString& titulo);
    void SeccionConEtiqueta(const QString& etiqueta);
    // A row of fields.
    void Fila(const QList<TCelda>& celdas);
    // A question answered by checking one of its boxes (name, caption), with
    // an optional note under it.
    void Pregunta(const QString& texto, const QList<QPair<QString, QString>>& casillas,
                  const QString& nota = QString());
    // A check box with a caption that may run over several lines.
    void Casilla(const QString& campo, const QString& texto);
    // A paragraph of the printed form.
    void Texto(const QString& texto);
    // A table full width: the buttons or tool bar that act on it on the
    // left above it, help buttons on the right.
    void Tabla(const QString& tabla, const QStringList& botones, const QStringList& ayuda, int altoMinimo);
    // The total fields of a table, each under the heading of its column.
    void Totales(const QString& tabla);
    // Ends the page.
    void Fin();

    // The controls placed, in order.
    const QList<QWidget*>& Colocados() const { return colocados_; }

    // The label text of a field: its name in messages with the first letter
    // in upper case.
    static QString EtiquetaPorDefecto(const QString& campo);
    // The caption of a button that has none of its own.
    static QString TextoBoton(const QString& boton);

private:
    QWidget* Tomar(const QString& nombre);
    QWidget* Boton(const QString& nombre);
    QLabel* Etiqueta(const QString& texto, QWidget* buddy);
    QWidget* CeldaConBotones(QWidget* campo, const QStringList& botones);

    QWidget* hoja_;
    TBuscador buscar_;
    QVBoxLayout* hojaLayout_;
    QVBoxLayout* destino_;
    QList<QWidget*> colocados_;
};

// Lays out one page (by its name) with the builder.
void MaquetarPagina(const QString& pagina, TMaquetador& m);

// The colours of the pages.
namespace ColoresPagina {
QColor Fondo();      // behind the sheets
QColor Hoja();       // the sheet
QColor Seccion();    // the heading band of a section
QColor Marco();      // frames
QColor Titulo();     // headings' text
QColor Etiqueta();   // labels' text
QColor Nota();       // notes' text
} // namespace ColoresPagina
