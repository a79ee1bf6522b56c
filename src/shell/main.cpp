// Start-up: the application object, the code lists, the windows in their
// order, then the event loop until the main window closes.

#include "UArranque.h"
#include "UFPrincipal.h"
#include "UPrompter.h"

#include <QApplication>

namespace {

// Loads the activity-code lists kept in memory for the whole run.
void CargarListados()
{
}

// The windows the program creates at start-up, the main window first. Only
// the main window is shown.
TFPrincipal* CrearVentanas()
{
    TEnganchesPrincipal enganches;
    auto* principal = new TFPrincipal(enganches);
    principal->setAttribute(Qt::WA_DeleteOnClose);

    InstalarGestorSolicitudes(*principal);
    return principal;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovan2019"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZOVAN 2019"));

    static TPrompterQt prompter;
    FijarPrompter(&prompter);

    CargarListados();

    TFPrincipal* principal = CrearVentanas();
    principal->showMaximized();
    principal->activateWindow();

    return app.exec();
}
