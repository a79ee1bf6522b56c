/*
 * Wires print configuration to the Java dialog: the main window's "Action3" opens it in the
 * window's language, and the configure-print hook reuses that action.
 */
#include "UConfigImpresion.h"

#include "UFJava.h"
#include "UFPrincipal.h"

#include <QAction>
#include <QPointer>

void InstalarJava(TFPrincipal& principal)
{
    // If the window has been destroyed, the guarded pointer is null and both handlers show the
    // dialog in Catalan.
    QPointer<TFPrincipal> p(&principal);
    principal.FijarManejador(QStringLiteral("Action3"), [p] {
        MostrarConfiguracionImpresion(p ? p->IdiomaCatalan : true);
    });
    FijarConfigurarImpresion([p] {
        if (p && p->Accion(QStringLiteral("Action3")))
            p->Accion(QStringLiteral("Action3"))->trigger();
        else
            MostrarConfiguracionImpresion(true);
    });
}

void EnganchesJava(TEnganchesPrincipal& enganches)
{
    enganches.BuscarJava = [] { return BuscarJavaInstalada(); };
    enganches.GuardarJava = [](const QString& java) { GuardarJavaInstalada(java); };
}
