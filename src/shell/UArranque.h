#pragma once
// What start-up wires into the main window: the applications manager and
// the questionnaires it opens.

class TFPrincipal;

// The manager's "Panel" and "Nueva" commands, opening applications in
// questionnaires of the main window's MDI area, and the Code 128 drawing of
// the bar code those questionnaires show on their first page.
void InstalarGestorSolicitudes(TFPrincipal& principal);
