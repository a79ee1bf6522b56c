#pragma once
// The applications manager: a modal window listing the applications of the
// applications folder with their modification dates, from which they are
// created, opened, deleted, imported, exported, duplicated and renamed. The
// file work is TAlmacenSolicitudes'; this window asks the questions and
// shows the messages.

#include "UAlmacenSolicitudes.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QTableWidget;
class QTextBrowser;
class TFPrincipal;

// How the manager reaches the document windows.
struct TDocumentosPanel {
    // Creates a questionnaire as a document window of the main window and
    // opens the application NAME in it. Throws when it cannot be opened.
    std::function<void(const QString& nombre)> Abrir;
    // The NombreSolicitud of every open document window. When unset, the
    // windows of the main window's MDI area that are IVentanaSolicitud.
    std::function<QStringList()> Abiertas;
    // Gives every open document window named ANTERIOR the name NUEVO and the
    // caption "Sol·licitud-" + NUEVO.
    std::function<void(const QString& anterior, const QString& nuevo)> Renombrar;
};
const TDocumentosPanel& DocumentosPanel();
void FijarDocumentosPanel(const TDocumentosPanel& documentos);

// The modal dialogs the manager and the "Nova" command open. The program
// uses TDialogosPanelQt; tests install scripted ones.
class TDialogosPanel {
public:
    virtual ~TDialogosPanel() = default;
    // TNsolicitud: true when an application was created.
    virtual bool NuevaSolicitud(QWidget* padre) = 0;
    // TForm4: the name typed, or nothing when cancelled.
    virtual std::optional<QString> PedirNombre(QWidget* padre) = 0;
    // TFRenombre: the new name, or nothing unless accepted.
    virtual std::optional<QString> PedirNuevoNombre(QWidget* padre, const QString& anterior) = 0;
    // TSelDir: the target folder of an export, or nothing unless accepted.
    virtual std::optional<QString> ElegirCarpeta(QWidget* padre) = 0;
    // The open dialog "Importar": the chosen files (none when cancelled).
    virtual QStringList ElegirFicheros(QWidget* padre, const QString& carpeta) = 0;
    // The save dialog "Exportar": another file to export to, or nothing.
    virtual std::optional<QString> ElegirDestino(QWidget* padre, const QString& propuesta) = 0;
};

class TDialogosPanelQt : public TDialogosPanel {
public:
    bool NuevaSolicitud(QWidget* padre) override;
    std::optional<QString> PedirNombre(QWidget* padre) override;
    std::optional<QString> PedirNuevoNombre(QWidget* padre, const QString& anterior) override;
    std::optional<QString> ElegirCarpeta(QWidget* padre) override;
    QStringList ElegirFicheros(QWidget* padre, const QString& carpeta) override;
    std::optional<QString> ElegirDestino(QWidget* padre, const QString& propuesta) override;
};

// The dialogs in use (TDialogosPanelQt unless another was fixed; null
// restores it).
TDialogosPanel& DialogosPanel();
void FijarDialogosPanel(TDialogosPanel* dialogos);

class TUPanel : public QDialog {
    Q_OBJECT
public:
    explicit TUPanel(QWidget* parent = nullptr);

    QTableWidget* cuadro = nullptr;
    QLabel* Ltotales = nullptr;
    QTextBrowser* ayuda = nullptr;
    QAction* Nova = nullptr;
    QAction* Obrir = nullptr;
    QAction* Eliminar = nullptr;
    QAction* Importar = nullptr;
    QAction* Exportar = nullptr;
    QAction* Salir = nullptr;
    QAction* Renombrar = nullptr;
    QAction* Duplicar = nullptr;

    // Direction of the last column sort (true = ascending).
    bool SentidoOrden = true;

    int ComprobarVersion(const QString& nombre) const;
    int ComprobarVersionFichero(const QString& ruta) const;
    void Refrescar();
    bool EliminarSeleccionadas();
    int ImportarSolicitudes();
    int ExportarSolicitudes();
    // Where the import's open dialog starts: the folder of the files last
    // chosen there in this session while it still exists, otherwise the
    // user's home folder.
    static QString CarpetaInicialImportar();
    void OrdenarPorNombre(bool ascendente);
    void OrdenarPorFecha(bool ascendente);

    void NovaExecute();
    void ObrirExecute();
    void EliminarExecute();
    void ImportarExecute();
    void ExportarExecute();
    void SalirExecute();
    void DuplicarExecute();
    void RenombrarExecute();
    void cuadroDblClick();
    void cuadroColumnClick(int columna);

    // The rows as listed, the selected application (empty when none), and
    // the column that shows the sort arrow.
    QList<TAlmacenSolicitudes::TFila> Filas() const { return filas_; }
    QString Seleccionada() const;
    bool Seleccionar(const QString& nombre);
    int ColumnaOrden() const { return columnaOrden_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void MostrarFilas(int seleccion);
    void Reordenar(void (*ordenar)(QList<TAlmacenSolicitudes::TFila>&, bool), bool ascendente);
    void MostrarFlecha();
    int FilaSeleccionada() const;
    QStringList NombresAbiertos() const;
    bool Abierta(const QString& nombre) const;
    // Asks for another import name with TForm4; false when cancelled.
    bool OtroNombre(QString& nombre);

    QList<TAlmacenSolicitudes::TFila> filas_;
    int columnaOrden_ = 0;
};

// Sets the main window's "Panell de control" and "Nova" handlers (the first
// activation runs "Panell de control").
void InstalarPanel(TFPrincipal& principal);
