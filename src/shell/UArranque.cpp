#include "UArranque.h"

#include "UAnexoQTRVCoop.h"
#include "UComandos.h"
#include "UConfigImpresion.h"
#include "UExportacionQTRVCoop.h"
#include "UFJava.h"
#include "UConfiguracionPrincipal.h"
#include "UFPrincipal.h"
#include "UPanel.h"
#include "UQTRVCoop.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void InstalarGestorSolicitudes(TFPrincipal& principal)
{
    TFPrincipal* p = &principal;
    TDocumentosPanel documentos;
    documentos.Abrir = [p](const QString& nombre) {
        TFQTRVCoop* f = CrearFormularioSolicitud();
        try {
            f->AbrirSolicitud(nombre);
        } catch (...) {
            delete f;
            throw;
        }
        MostrarEnAreaMdi(p->AreaMdi(), f);
    };
    documentos.Renombrar = [p](const QString& anterior, const QString& nuevo) {
        for (QMdiSubWindow* s : p->AreaMdi()->subWindowList()) {
            auto* f = qobject_cast<TFSolicitud*>(s->widget());
            if (f && f->NombreSolicitud() == anterior) {
                f->SetNombreSolicitud(nuevo);
                f->setWindowTitle(QString::fromUtf8("Sol·licitud-") + nuevo);
                s->setWindowTitle(f->windowTitle());
            }
        }
    };
    FijarDocumentosPanel(documentos);
    InstalarPanel(principal);
    InstalarComandos(principal);
    InstalarConfiguracion(principal);
    InstalarJava(principal);

    // The annex generation finds the Java runtime and the PDF reader in the
    // registry, with the reader's notice, and embeds the company-and-project
    // export of the active questionnaire.
    EnganchesAnexo().BuscarJava = [] { return BuscarJavaInstalada(); };
    EnganchesAnexo().ComprobarAcrobat = [](QString& lector, QString& version) { return ComprobarAcrobat(lector, version); };
    EnganchesAnexo().GenerarXMLDades = [] { return GenerarXMLDades(); };
}
