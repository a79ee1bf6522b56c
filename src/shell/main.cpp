// Start-up: the application object, the code lists, the windows in their
// order, then the event loop until the main window closes.

#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UPanel.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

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

    // The applications manager opens applications in questionnaires of the
    // main window.
    TDocumentosPanel documentos;
    documentos.Abrir = [principal](const QString& nombre) {
        TFQTRVCoop* f = CrearFormularioSolicitud();
        try {
            f->AbrirSolicitud(nombre);
        } catch (...) {
            delete f;
            throw;
        }
        MostrarEnAreaMdi(principal->AreaMdi(), f);
    };
    documentos.Renombrar = [principal](const QString& anterior, const QString& nuevo) {
        for (QMdiSubWindow* s : principal->AreaMdi()->subWindowList()) {
            auto* f = qobject_cast<TFSolicitud*>(s->widget());
            if (f && f->NombreSolicitud() == anterior) {
                f->SetNombreSolicitud(nuevo);
                f->setWindowTitle(QString::fromUtf8("Sol·licitud-") + nuevo);
                s->setWindowTitle(f->windowTitle());
            }
        }
    };
    FijarDocumentosPanel(documentos);
    InstalarPanel(*principal);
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
