#pragma once
// What the shared error list needs from a document window: its application's
// name and a way to take the user to one of its controls. The base document
// window implements it; the main window tells the error list how to list the
// open document windows.

#include <QList>
#include <QString>
#include <functional>

class QMdiArea;

class IVentanaSolicitud {
public:
    virtual ~IVentanaSolicitud() = default;
    // The name of the application the window holds (exact, case-sensitive
    // comparison with the name in an error row).
    virtual QString NombreSolicitud() const = 0;
    // Brings the window forward, activates the pages that hold the control
    // named `nombre` and gives it the focus; does nothing when no control has
    // that name.
    virtual void IrAControlPorNombre(const QString& nombre) = 0;
};

// Lists the open document windows, in the order of the main window's list.
using TListaVentanasSolicitud = std::function<QList<IVentanaSolicitud*>()>;

// The document windows of an MDI area, the most recently active first (the
// sub-window itself or its widget implements IVentanaSolicitud).
QList<IVentanaSolicitud*> VentanasSolicitudDe(const QMdiArea* area);
