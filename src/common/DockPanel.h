#pragma once
// A small docking framework over Qt's dock widgets.
//
// TDockPanel is one edge of a main window into which dockable forms dock. It
// collapses to nothing while no visible form is docked in it, comes back at a
// remembered size when one is docked, and keeps a splitter beside itself
// while it holds forms. Two forms dropped onto each other become the tabs of
// a TPageControlHost, which dissolves when fewer than two visible forms
// remain in it. TDockHandler knows every panel, host and form, re-lays the
// panels out after every change and tells its owner that it did.

#include <QDockWidget>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTabWidget>
#include <functional>

class QMainWindow;
class QTimer;
class TDockPanel;
class TPageControlHost;
class TDockableForm;

class TDockHandler : public QObject {
    Q_OBJECT
public:
    // The one handler. The first call creates it with that owner (it lives as
    // long as the owner); later calls ignore the argument.
    static TDockHandler* GetDockHandler(QObject* owner = nullptr);

    QObject* Owner() const { return parent(); }

    bool ShowGrips = false;
    int TabStyle = 0;
    int UpdateCount = 0;
    // Raised at the end of every layout refresh.
    std::function<void()> OnLayoutChanged;
    // Raised when a form with a remembered host class is shown without a site:
    // the host's class name, "=" and the form's name.
    std::function<void(const QString&)> OnRestoreHost;

    virtual void SetTabStyle(int estilo);
    void RefreshLayout();
    void BeginUpdate();
    void EndUpdate();

    virtual void AddDockPanel(TDockPanel* panel);
    virtual void RemoveDockPanel(TDockPanel* panel);
    virtual void AddHost(TPageControlHost* host);
    virtual void RemoveHost(TPageControlHost* host);
    virtual void AddDockableForm(TDockableForm* form);
    virtual void RemoveDockableForm(TDockableForm* form);

    const QList<TDockPanel*>& DockPanels() const { return dockPanels_; }
    const QList<TPageControlHost*>& Hosts() const { return hosts_; }
    const QList<TDockableForm*>& DockableForms() const { return dockableForms_; }

    // Width of a host's tab for the tab style and grips in force.
    int AnchoPestana(bool pestanasLaterales) const;

signals:
    void LayoutChanged();

protected:
    explicit TDockHandler(QObject* owner);
    virtual void DoRefreshLayout();

private:
    QList<TDockPanel*> dockPanels_;
    QList<TPageControlHost*> hosts_;
    QList<TDockableForm*> dockableForms_;
};

// The number of dock clients of a panel that are visible.
int VisibleDockClientCount(const TDockPanel* panel);

class TDockPanel : public QObject {
    Q_OBJECT
public:
    // A dock panel along one edge of a main window.
    TDockPanel(QMainWindow* ventana, Qt::DockWidgetArea area, const QString& nombre);
    ~TDockPanel() override;

    int iWidth = 200;   // remembered size while it holds forms
    int MinSize = 50;   // smallest size while it holds a visible form
    bool DropAsTab = false;
    QTabWidget::TabPosition TabPosition = QTabWidget::South;

    QMainWindow* Ventana() const { return ventana_; }
    // False while the main window is being destroyed: its QWidget base then
    // hides the dock forms, and the window may no longer be used as a main
    // window. Asked through the QObject parent, which is still whole then.
    bool VentanaViva() const;
    Qt::DockWidgetArea Area() const { return area_; }
    bool Vertical() const { return area_ == Qt::TopDockWidgetArea || area_ == Qt::BottomDockWidgetArea; }

    // The panel's size in its docking dimension (height for a top or bottom
    // panel): 0 while no visible form is docked in it.
    int Size() const;
    void SetSize(int tamano);
    bool TieneSplitter() const { return splitter_; }

    // Forms docked here (tabbed ones included), visible or not.
    QList<TDockableForm*> DockClients() const;

    // Docks a form here, as the platform's ManualDock does: it leaves its
    // current site first, also when that is this panel.
    void ManualDock(TDockableForm* form);
    // Docks `form` as a tab beside `bajo`, which is already docked here.
    void DockComoPestana(TDockableForm* form, TDockableForm* bajo);
    // Floats a docked form as a window of its own.
    void ManualFloat(TDockableForm* form);

    // The drop test: the inner rectangle of a docked control's bounds, each
    // side moved inwards by a fifth of the width or height.
    static QRect RectanguloCentral(const QRect& bounds);
    static bool EsDropComoPestana(const QRect& bounds, const QPoint& puntero);

    // Called by the framework.
    void Refresh();
    void FormUndocking(TDockableForm* form);
    void FormDropped(TDockableForm* form);
    void SplitterMoved();
    // The user dragged the splitter: the panel now has this size.
    void SplitterArrastrado(int tamano);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<TDockableForm*> ClientesVisibles() const;
    void Aplicar();
    QMainWindow* ventana_;
    Qt::DockWidgetArea area_;
    int tamano_ = 0;
    bool splitter_ = false;
};

// A group of forms docked as tabs of one another.
class TPageControlHost : public QObject {
    Q_OBJECT
public:
    TPageControlHost(TDockPanel* panel, QObject* owner);
    ~TPageControlHost() override;

    TDockPanel* Panel() const { return panel_; }
    const QList<QPointer<TDockableForm>>& Formas() const { return formas_; }
    void Anadir(TDockableForm* form);
    bool Contiene(const TDockableForm* form) const;
    QString Caption() const;
    bool Closing = false;

    // A form leaves the host; when at most two visible ones remained (the
    // leaving one included) the host dissolves a moment later.
    void FormUndocking(TDockableForm* form);

private:
    void Disolver();
    TDockPanel* panel_;
    QList<QPointer<TDockableForm>> formas_;
    QTimer* tmr_;
};

class TDockableForm : public QDockWidget {
    Q_OBJECT
public:
    explicit TDockableForm(const QString& titulo, QWidget* parent = nullptr);
    ~TDockableForm() override;

    // Shows or hides the form at its site.
    void ShowDockable(bool mostrar);
    // True when the form is shown and so is its site (a form on an inactive
    // tab counts as visible).
    bool DockableVisible() const;
    // The panel the form is docked in, or null when it floats.
    TDockPanel* Panel() const { return panel_; }
    TPageControlHost* Host() const { return host_; }
    QString LastHostClass() const { return lastHostClass_; }
    bool Mostrado() const { return mostrado_; }

    virtual void ActualizarPanelTitulo() {}

    // A floating form is made to fit the available area of its screen.
    void AjustarAPantalla();

    // The size a form takes when it leaves its panel to float (none: the
    // size it had docked). Once floating, the size the user gives it is
    // remembered here for the next time.
    QSize TamanoFlotante() const { return tamanoFlotante_; }
    void SetTamanoFlotante(const QSize& tamano) { tamanoFlotante_ = tamano; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // A floating form dragged partly off its screen comes back onto it once
    // it stops moving.
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TDockPanel;
    friend class TPageControlHost;
    void RecordarSitio();
    void CambioFlotante(bool flotante);
    // Once it floats: its floating size, inside its screen.
    void EmpezarAFlotar();
    void AjustarTrasMover();
    QPointer<TDockPanel> panel_;
    QPointer<TPageControlHost> host_;
    QString lastHostClass_;
    bool mostrado_ = false;
    bool moviendo_ = false;
    QSize tamanoFlotante_;
    bool flotanteAjustado_ = false;
    QTimer* ajusteTrasMover_ = nullptr;
};
