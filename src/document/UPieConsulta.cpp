/*
 * Builds the foot shared by the look-up windows: a tool bar created as a child of the foot row's
 * widget, holding two actions owned by the window, and returns those actions for the window to
 * connect. The row's layout must already sit on a widget, since the bar takes
 * `fila->parentWidget()` as its parent.
 */
#include "UPieConsulta.h"

#include <QAction>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

TAccionesPie CrearBarraAceptarCancelar(QWidget* ventana, QHBoxLayout* fila)
{
    auto* barra = new QToolBar(fila->parentWidget());
    barra->setObjectName(QStringLiteral("ActionToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    TAccionesPie r;
    r.Accepta = new QAction(ventana->style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), ventana);
    r.Accepta->setObjectName(QStringLiteral("Accepta"));
    r.Cancela = new QAction(ventana->style()->standardIcon(QStyle::SP_DialogCancelButton),
                            QString::fromUtf8("Cancel\u00B7la"), ventana);
    r.Cancela->setObjectName(QStringLiteral("Cancela"));
    barra->addAction(r.Accepta);
    barra->addAction(r.Cancela);
    // Equal stretches on both sides keep the bar in the middle of the row at any width.
    fila->addStretch(1);
    fila->addWidget(barra);
    fila->addStretch(1);
    return r;
}
