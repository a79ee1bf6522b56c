/*
 * Runs the hidden "Enviar" command on the active questionnaire window, and installs the window
 * shown when a code request fails.
 */
#include "UEnvioPrincipal.h"

#include "UComandos.h"
#include "UConUsuario.h"
#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UEnvioDatos.h"
#include "UEnvioQTRVCoop.h"
#include "UFErrores.h"
#include "UFPrincipal.h"
#include "UPresentar.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"

#include <QAction>
#include <QPointer>

namespace {

void EnviarExecute(TFPrincipal& p)
{
    // A guarded pointer is used because the window may close while a question or modal dialog is
    // open. That is why it is checked again after each such step.
    QPointer<TFQTRVCoop> v = qobject_cast<TFQTRVCoop*>(SolicitudActiva(p));
    if (!v)
        return;

    // A code already: only printing is offered.
    if (!TextoControl(v->Control(QStringLiteral("codDOLVA_S_1"))).isEmpty()) {
        if (Prompter().PreguntarSiNo(QString::fromUtf8(
                "Aquesta sol·licitud ja ha obtingut el codi KALDE amb anterioritat, desitja imprimir-la ara?")))
            if (QAction* imprimir = p.Accion(QStringLiteral("Imprimir")))
                imprimir->trigger();
        return;
    }

    // A value the field being edited refuses stops the command, as it
    // stops "Validar document": nothing is validated or sent meanwhile.
    if (!v->ConfirmarEdicion() || !v)
        return;
    TFErrores* lista = p.ListaErrores();
    if (!lista)
        return;
    // The error rows follow the main window's language, "cat" or "es".
    lista->IdiomaErrores = p.IdiomaCatalan ? QStringLiteral("cat") : QStringLiteral("es");
    // The list is cleared first, so HayErrores reflects only this validation.
    lista->LimpiarErrores();
    v->ValidarSolicitud();
    if (lista->HayErrores()) {
        p.MostrarListaErrores();
        return;
    }

    {
        TFConfirmacion confirmacion(nullptr);
        EjecutarModal(confirmacion);
        if (!confirmacion.Aceptado)
            return;
    }
    if (!v)
        return;

    // If ObtenerCodigo fails, nothing is saved or sent, but the empty-state cleanup below still
    // runs.
    if (ObtenerCodigo(*v) && v) {
        v->GuardarSolicitud();
        EnviarSolicitud(*v);
    }
    // An empty state after the attempt means no code was obtained. The stored code is wiped from
    // the header and the form, the application is saved without it, and the error window is shown.
    if (v && v->EstadoSolicitud.isEmpty()) {
        v->Raiz().cabecera().SetcodigoDOLVA(QString());
        v->BorrarCodigo();
        v->GuardarSolicitud();
        v->MostrarErrorCodigo();
    }
}

} // namespace

void InstalarEnvio(TFPrincipal& principal)
{
    TFPrincipal* p = &principal;
    principal.FijarManejador(QStringLiteral("Enviar"), [p] { EnviarExecute(*p); });
    FijarDialogoErrorCodigo([](TFQTRVCoop& formulario) { MostrarErrorEnvio(formulario); });
}
