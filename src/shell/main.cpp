// Start-up: the application object, the code lists, the windows in their
// order, then the event loop until the main window closes.

#include "UAplicacion.h"
#include "UArranque.h"
#include "UConfigImpresion.h"
#include "UFPrincipal.h"
#include "UFpobl.h"
#include "UListados.h"
#include "UPrompter.h"

#include <QApplication>
#include <exception>

namespace {

// The windows the program creates at start-up, the main window first. Only
// the main window is shown.
TFPrincipal* CrearVentanas()
{
    TEnganchesPrincipal enganches;
    EnganchesJava(enganches);
    auto* principal = new TFPrincipal(enganches);
    principal->setAttribute(Qt::WA_DeleteOnClose);

    InstalarGestorSolicitudes(*principal);
    CrearFpobl(principal);
    return principal;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Name, icon and Qt's own texts in Catalan.
    PrepararAplicacion();

    static TPrompterQt prompter;
    FijarPrompter(&prompter);

    // The activity-code lists stay in memory for the whole run; without them
    // the installation is broken, and the user is told which file is missing.
    try {
        CargarListados();
    } catch (const std::exception& e) {
        Prompter().MostrarError(QString::fromUtf8(e.what()));
        return 1;
    }

    TFPrincipal* principal = CrearVentanas();
    principal->showMaximized();
    principal->activateWindow();

    return app.exec();
}
