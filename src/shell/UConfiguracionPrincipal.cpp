/*
 * Sets the handlers of the three configuration actions. The configuration panel's print button is
 * routed to "Action3", so it behaves like the main window's print configuration.
 */
#include "UConfiguracionPrincipal.h"

#include "UFConfcentral.h"
#include "UFConfiguracion.h"
#include "UFPrincipal.h"

#include <QAction>

void InstalarConfiguracion(TFPrincipal& principal)
{
    // The handlers are stored in this window's own table, so they never outlive it.
    TFPrincipal* p = &principal;
    principal.FijarManejador(QStringLiteral("ConfInt"), [p] { ConfIntExecute(p); });
    principal.FijarManejador(QStringLiteral("CheckConfig"), [p] { CheckConfigExecute(p); });
    // The panel's print button runs the main window's print configuration.
    principal.FijarManejador(QStringLiteral("ConfigCentral"), [p] {
        ConfigCentralExecute(p, [p] {
            // If "Action3" is missing, the print button does nothing.
            if (QAction* a = p->Accion(QStringLiteral("Action3")))
                a->trigger();
        });
    });
}
