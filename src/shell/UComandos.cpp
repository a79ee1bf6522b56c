/*
 * Runs the main window's commands on the active application window: save, draft, validate,
 * validate-and-print, print errors, edit, help, web and about. InstalarComandos binds each action
 * name to a handler that captures the main window. The modal windows the commands open go through
 * a replaceable TVentanasComandos, the Qt dialogs by default. Handlers hold the active window in a
 * QPointer and test it again after steps that can let it close, such as confirming edits or asking
 * a question.
 */
#include "UComandos.h"

#include "UDireccionesWeb.h"
#include "UFAjudaWeb.h"
#include "UFErrores.h"
#include "UFPrincipal.h"
#include "UFQuant.h"
#include "UFimprimir.h"
#include "UGuarda.h"
#include "UPlataforma.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "URegistro.h"
#include "UServicios.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace {

TVentanasComandosQt ventanasQt;
// Never null: FijarVentanasComandos falls back to ventanasQt when given null.
TVentanasComandos* ventanasActuales = &ventanasQt;

const QString MensajeValidada = QString::fromUtf8("Les dades han estat validades amb èxit.");

void FijarIdioma(TFPrincipal& p, TFErrores* lista)
{
    // Errors are listed with the code "cat" when the main window is set to Catalan, and "es"
    // otherwise.
    lista->IdiomaErrores = p.IdiomaCatalan ? QStringLiteral("cat") : QStringLiteral("es");
}

// "Desa"
void GuardarExecute(TFPrincipal& p)
{
    QPointer<TFSolicitud> v = SolicitudActiva(p);
    // v is tested again after ConfirmarEdicion because the window can be gone by then. A refused
    // confirmation skips the save.
    if (v && v->ConfirmarEdicion() && v)
        v->GuardarSolicitud();
}

// "Generar esborrany": the draft, neither validated nor committed first.
void BorradorExecute(TFPrincipal& p)
{
    QAction* borrador = p.Accion(QStringLiteral("Borrador"));
    if (borrador)
        borrador->setEnabled(false);
    // The action stays disabled while the draft is generated, and habilitar turns it back on when
    // this function leaves. The QPointer check covers an action deleted meanwhile.
    TAlSalir habilitar([borrador] {
        if (borrador)
            borrador->setEnabled(true);
    });
    if (TFSolicitud* v = SolicitudActiva(p))
        v->GenerarPDF(true, nullptr);
}

// "Validar i generar annex sol·licitud"
void ImprimirExecute(TFPrincipal& p)
{
    QPointer<TFSolicitud> v = SolicitudActiva(p);
    if (!v || !v->ConfirmarEdicion() || !v)
        return;
    TFErrores* lista = p.ListaErrores();
    if (!lista)
        return;
    FijarIdioma(p, lista);
    // The list is cleared before validating, so only this run's errors decide whether printing
    // goes on.
    lista->LimpiarErrores();
    v->ValidarSolicitud();
    if (lista->HayErrores()) {
        p.MostrarListaErrores();
        return;
    }
    // With no errors, the modal print notice comes before the annex is printed. With errors,
    // neither happens and the list is shown instead.
    VentanasComandos().AvisoImprimir(&p);
    // Only TFQTRVCoop questionnaires print here. Other TFSolicitud windows stop after the notice.
    if (auto* q = qobject_cast<TFQTRVCoop*>(v.data()))
        q->ImprimirSinCodigo();
}

// "Validar document"
void ValidarExecute(TFPrincipal& p)
{
    QPointer<TFSolicitud> v = SolicitudActiva(p);
    if (!v)
        return;
    // A non-empty state means the application was already validated. Instead of validating again,
    // the user may go to ImprimirExecute, which validates once more itself.
    if (!v->EstadoSolicitud.isEmpty()) {
        if (Prompter().PreguntarSiNo(QString::fromUtf8("La sol·licitud ja ha estat validada amb èxit, desitja imprimir-la?")))
            ImprimirExecute(p);
        return;
    }
    if (!v->ConfirmarEdicion() || !v)
        return;
    TFErrores* lista = p.ListaErrores();
    if (!lista)
        return;
    FijarIdioma(p, lista);
    lista->LimpiarErrores();
    v->ValidarSolicitud();
    if (lista->HayErrores()) {
        p.MostrarListaErrores();
    } else {
        p.OcultarListaErrores();
        Prompter().Informar(MensajeValidada);
    }
}

// "Imprimir Errors": the rows the list shows, or a validation first when it
// is hidden.
void Action1Execute(TFPrincipal& p)
{
    QPointer<TFSolicitud> v = SolicitudActiva(p);
    if (!v)
        return;
    if (!v->EstadoSolicitud.isEmpty()) {
        Prompter().Informar(QString::fromUtf8("La sol·licitud ja ha estat entregada i validada."));
        return;
    }
    TFErrores* lista = p.ListaErrores();
    if (!lista)
        return;
    // Edits are confirmed even when the list is visible. Only a hidden list needs the confirmation
    // to succeed, since only then is the application validated again.
    const bool confirmada = v->ConfirmarEdicion();
    const bool visible = lista->DockableVisible();
    if (!visible) {
        if (!confirmada || !v)
            return;
        // The printed rows are always in Catalan.
        lista->IdiomaErrores = QStringLiteral("cat");
        lista->LimpiarErrores();
        v->ValidarSolicitud();
    }
    // With the list visible, its current rows are printed as they stand, in whatever language they
    // were listed.
    if (lista->HayErrores())
        lista->Imprimir1Click();
    else
        Prompter().Informar(MensajeValidada);
}

// "Editar": the application loses its code and is unlocked.
void EditarExecute(TFPrincipal& p)
{
    // Only a locked application (one that shows its code) returns to
    // editing; whatever the action's state, an editable one is never read
    // again from its file over the changes typed in it.
    QPointer<TFSolicitud> v = SolicitudActiva(p);
    if (!v || !v->TieneCodigo())
        return;
    if (!Prompter().PreguntarSiNo(QString::fromUtf8(
            "Modificar les dades implica que perdrà el codi de control del peu de pàgina, i haurà de tornar a "
            "Validar i generar l'annex específic un cop fets els canvis oportuns. Desitja modificar les dades?")))
        return;
    // The question ran a nested event loop: the window may have gone, or
    // lost its code, meanwhile.
    if (!v || !v->TieneCodigo())
        return;
    // Unlocking is left to the form's own Bteditar button, so the same code runs as when the user
    // clicks it. A form without that button does nothing.
    if (auto* q = qobject_cast<TFQTRVCoop*>(v.data()))
        if (auto* boton = q->Control<QPushButton>(QStringLiteral("Bteditar")))
            boton->click();
}

} // namespace

void TVentanasComandosQt::AvisoImprimir(QWidget* principal)
{
    // Each dialog is modal and lives only as long as exec() runs.
    TFimprimir aviso(principal);
    aviso.exec();
}

void TVentanasComandosQt::AjudaWeb()
{
    TFAjudaWeb ayuda;
    ayuda.Cargar(1);
    ayuda.exec();
}

void TVentanasComandosQt::QuantA(QWidget* principal)
{
    TFQuant quant(principal);
    quant.exec();
}

TVentanasComandos& VentanasComandos()
{
    return *ventanasActuales;
}

void FijarVentanasComandos(TVentanasComandos* ventanas)
{
    // A null argument restores the Qt dialogs.
    ventanasActuales = ventanas ? ventanas : &ventanasQt;
}

TFSolicitud* SolicitudActiva(TFPrincipal& principal)
{
    return principal.VentanaSolicitudActiva();
}

void InstalarComandos(TFPrincipal& principal)
{
    TFPrincipal* p = &principal;
    principal.FijarManejador(QStringLiteral("Guardar"), [p] { GuardarExecute(*p); });
    principal.FijarManejador(QStringLiteral("Borrador"), [p] { BorradorExecute(*p); });
    principal.FijarManejador(QStringLiteral("Validar"), [p] { ValidarExecute(*p); });
    principal.FijarManejador(QStringLiteral("Imprimir"), [p] { ImprimirExecute(*p); });
    principal.FijarManejador(QStringLiteral("Action1"), [p] { Action1Execute(*p); });
    principal.FijarManejador(QStringLiteral("Editar"), [p] { EditarExecute(*p); });
    // Invisible: nothing reaches it.
    principal.FijarManejador(QStringLiteral("Contenidos"), [] {});
    principal.FijarManejador(QStringLiteral("Funcajuda"), [] { VentanasComandos().AjudaWeb(); });
    principal.FijarManejador(QStringLiteral("Web"), [] {
        // An empty address is reported together with where to set it: the WebAgencia value under
        // the key and in the registry file named in the message.
        const QString web = DireccionWebAgencia();
        if (web.isEmpty())
            Prompter().Informar(QString::fromUtf8("No s'ha configurat l'adreça del web de KALDE (valor WebAgencia de "
                                                  "la clau %1 del fitxer %2).")
                                    .arg(ClaveDireccionesWeb(), QDir::toNativeSeparators(FicheroRegistro())));
        else
            AbrirUrlAvisando(web);
    });
    principal.FijarManejador(QStringLiteral("Acercade"), [p] { VentanasComandos().QuantA(p); });
}
