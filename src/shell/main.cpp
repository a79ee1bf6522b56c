// Start-up: the application object, the code lists, the windows in their
// order, then the event loop until the main window closes.

#include "UArranque.h"
#include "UConfigImpresion.h"
#include "UFPrincipal.h"
#include "UFpobl.h"
#include "UListados.h"
#include "UPrompter.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <exception>
#include <unistd.h>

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

// scripts/bench measures start-up with ZOVAN_BENCH_ARRANQUE set: the program
// then prints the wall-clock time in nanoseconds when the applications
// manager is shown, and ends at once. Without the variable none of this runs.
class TMedidaArranque : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->inherits("TUPanel")) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::printf("%lld\n", static_cast<long long>(ns.count()));
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovan2019"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZOVAN 2019"));

    static TMedidaArranque medida;
    if (qEnvironmentVariableIsSet("ZOVAN_BENCH_ARRANQUE"))
        app.installEventFilter(&medida);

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
