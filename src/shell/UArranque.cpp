/*
 * Wires the main window at start-up. The applications panel gets two callbacks: one opens a saved
 * application in a new questionnaire, the other retitles open questionnaires when an application
 * is renamed. Bar code drawing is set, then the panel, commands, configuration, Java and sending
 * are installed in that order. The callbacks keep only the main window's address.
 */
#include "UArranque.h"

#include "UCodigoBarras.h"
#include "UComandos.h"
#include "UConfigImpresion.h"
#include "UConfiguracionPrincipal.h"
#include "UEnvioPrincipal.h"
#include "UFConfcentral.h"
#include "UEstadosQTRVCoop.h"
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
        // If opening fails, the new form is deleted and the exception goes on to the caller, so a
        // failed open leaves no half-built form behind.
        try {
            f->AbrirSolicitud(nombre);
        } catch (...) {
            delete f;
            throw;
        }
        MostrarEnAreaMdi(p->AreaMdi(), f);
    };
    documentos.Renombrar = [p](const QString& anterior, const QString& nuevo) {
        // Every subwindow showing the application is retitled, and its frame copies the form's
        // title. Renaming "A" to "B" gives "Sol·licitud-B".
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
    // The bar code of an application's code on the questionnaire's first page.
    FijarDibujoCodigoBarras([](const QString& texto, const QSize& tamano) {
        // A fresh image of exactly the requested size, which the bar code of the text is drawn
        // onto.
        QImage imagen(tamano, QImage::Format_RGB32);
        DibujarCodigoBarras(imagen, texto);
        return imagen;
    });
    InstalarPanel(principal);
    InstalarComandos(principal);
    InstalarConfiguracion(principal);
    BorrarComprobacionSobrante();
    InstalarJava(principal);
    InstalarEnvio(principal);

}
