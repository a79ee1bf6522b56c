#pragma once
// The main window: the MDI frame in which every application is edited in a
// document window of its own. It owns no application data; it carries the
// menus, tool bars, the bottom dock panel for the shared error list and the
// status bar, and the program-wide flags other windows read and write.

#include "UFSolicitud.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

class QAction;
class QFocusEvent;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QLabel;
class QSessionManager;
class QToolBar;
class TDockPanel;
class TDockableForm;
class TFErrores;

// What the main window needs at start-up from pieces that live elsewhere.
struct TEnganchesPrincipal {
    // Creates the shared error list (docked into DockPanel3); the real
    // TFErrores when unset.
    std::function<TFErrores*(QWidget* principal)> CrearListaErrores;
    // Looks for a Java runtime; returns its path, or empty when none is
    // installed. When a path is found, StoreJava keeps it in the settings.
    std::function<QString()> BuscarJava;
    std::function<void(const QString&)> GuardarJava;
};

class TFPrincipal : public QMainWindow, public IPrincipalSolicitud {
    Q_OBJECT
public:
    explicit TFPrincipal(const TEnganchesPrincipal& enganches = {}, QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // The one main window of the program (null before it exists).
    static TFPrincipal* Instancia();

    // Folders and identifiers.
    QString DirAyuda() const;
    QString DirListados() const;
    QString DirSolicitudes() const;
    QString RutaSolicitudes() const;
    bool Cifrado() const;
    QString ExtensionDatos() const;
    QString IdFormato() const;
    QString CodPrograma() const;
    QString FechaVersion() const;
    QString VersionAplicacion() const;

    bool PrimeraActivacion = true;
    bool IdiomaCatalan = true;
    bool CierreRechazado = false;

    // What the document windows ask of the main window.
    bool EsIdiomaCatalan() const override { return IdiomaCatalan; }
    void HabilitarEditar(bool habilitar) override;
    bool EstaCierreRechazado() const override { return CierreRechazado; }
    void FijarCierreRechazado(bool rechazado) override { CierreRechazado = rechazado; }
    TFErrores* ListaErrores() override { return listaErrores_; }
    void MostrarListaErrores() override;
    void OcultarListaErrores() override;

    QMdiArea* AreaMdi() const { return mdi_; }
    // The active document window, which the commands act on: the MDI area's
    // current one (even while a dialog or another program is in front),
    // else the one last activated; null when none is open.
    TFSolicitud* VentanaSolicitudActiva() const;
    TDockPanel* DockPanel3() const { return dockPanel3_; }
    QStatusBar* barra() const;

    // Actions by their component names ("Nueva", "Guardar", "Editar", ...).
    QAction* Accion(const QString& nombre) const { return acciones_.value(nombre); }
    QList<QAction*> Acciones() const { return acciones_.values(); }
    QToolBar* BarraHerramientas(const QString& nombre) const { return barras_.value(nombre); }

    // Handlers of actions that other windows provide. Unset ones do nothing.
    void FijarManejador(const QString& accion, std::function<void()> manejador);

    // Asks every document window to close, in the order of the MDI list;
    // stops at a window where the user went back at the save question.
    void CerrarSolicitudes();

    // The desktop session is ending (log-out, shut-down) and asks the
    // program to keep its data. When the session lets it ask, the program
    // ends as when its main window is closed (CerrarPorFinSesion); when that
    // does not happen the session's end is cancelled. Without leave to ask,
    // nothing is asked and nothing saved: the data files keep what they last
    // held.
    void FinSesion(QSessionManager& sesion);
    // Closes the main window for the session's end, with every question and
    // every document window's own close (pending fields checked first).
    // False when the program stays: the user answered No, a document window
    // refused to close, or a dialog or box is open, which the user finishes
    // first (closing it from here would lose what is typed in it, or end
    // the window it belongs to under it).
    bool CerrarPorFinSesion();

    // Keeps the status bar below the dock panel whatever the dock layout does.
    void ColocarBarraEstado();

    // The window commands: the document windows one above the other across
    // the whole width, side by side across the whole height, or overlapping
    // at two thirds of the area each.
    void MosaicoHorizontal();
    void MosaicoVertical();
    void Cascada();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CrearAcciones();
    void CrearMenus();
    void CrearBarras();
    QAction* NuevaAccion(const QString& nombre, const QString& caption, const QString& hint = QString());
    void FormCreate(const TEnganchesPrincipal& enganches);
    void FormActivate();
    bool FormCloseQuery();
    bool OperacionEnCurso() const;
    void CerrarTrasOperacion(QCloseEvent* e);
    void ActualizarAccionesVentana();
    // "Editar" follows the active document window: enabled only when it
    // shows its code.
    void ActualizarEditar();
    // The edit actions are enabled when the focused control can cut, copy or
    // paste; SeguirFoco follows a new focused control's selection.
    void SeguirFoco(QWidget* enfocado);
    void ActualizarAccionesEdicion();
    bool RetenerFoco(QWidget* control, QFocusEvent* e);
    void EnviarTeclaEdicion(Qt::Key tecla);

    QMdiArea* mdi_ = nullptr;
    TDockPanel* dockPanel3_ = nullptr;
    TFErrores* listaErrores_ = nullptr;
    QMap<QString, QAction*> acciones_;
    QMap<QString, QToolBar*> barras_;
    QMap<QString, std::function<void()>> manejadores_;
    QLabel* panelesBarra_[3] = {};
    QList<QMetaObject::Connection> conexionesFoco_;
    // The control the edit commands act on: the focused one, or the one
    // last focused while a menu or a tool bar has the focus.
    QPointer<QWidget> objetivoEdicion_;
    // The control left for a menu or a tool bar: it has not been left yet
    // (no exit check ran, its selection stays); it is when the focus goes on
    // to another control.
    QPointer<QWidget> campoEnPausa_;
    bool reenviandoFoco_ = false;
    bool enviandoTecla_ = false;
    // The exit was confirmed during a long operation; the close that follows
    // it asks no more.
    bool salidaConfirmada_ = false;
};
