#pragma once
// The main window's hidden action "Obtenir Codi KALDE" ("Enviar"): it stands
// on no menu or tool bar and has no shortcut; only code that triggers it
// reaches it.
//
// On the active questionnaire: an application that shows a code is offered
// for printing; otherwise it is validated (errors go to the shared error
// list), the user confirms (TFConfirmacion), the code is asked for and the
// package sent (UEnvioDatos.h). When the application has no state after
// that, its code is cleared, it is saved and the failed request's window
// (TFPresentar) offers to print it without the server's code.

class TFPrincipal;

// Sets the action's handler and the questionnaire's failed-request window.
void InstalarEnvio(TFPrincipal& principal);
