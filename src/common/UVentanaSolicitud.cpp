/*
 * Collects the MDI sub-windows that implement IVentanaSolicitud, either directly or through their
 * widget; a null area gives an empty list.
 */
#include "UVentanaSolicitud.h"

#include <QMdiArea>
#include <QMdiSubWindow>

QList<IVentanaSolicitud*> VentanasSolicitudDe(const QMdiArea* area)
{
    QList<IVentanaSolicitud*> r;
    if (!area)
        return r;
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Walking the activation history backwards puts the latest active window first.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QMdiSubWindow* s = *it;
        if (auto* v = dynamic_cast<IVentanaSolicitud*>(s))
            r.append(v);
        else if (auto* w = dynamic_cast<IVentanaSolicitud*>(s->widget()))
            r.append(w);
    }
    return r;
}
