#pragma once
// The foot the look-up windows share (activity codes, towns): a tool bar
// "ActionToolBar1", centred in the foot's row, with the actions "Accepta" and
// "Cancel·la". The window connects them.

class QAction;
class QHBoxLayout;
class QWidget;

struct TAccionesPie {
    QAction* Accepta = nullptr;
    QAction* Cancela = nullptr;
};

// Adds the tool bar to `fila` (the layout of the foot widget); the actions
// belong to `ventana`.
TAccionesPie CrearBarraAceptarCancelar(QWidget* ventana, QHBoxLayout* fila);
