#pragma once
// The print configuration of the main window: its action "Action3" shows the
// Java dialog (UFJava.h), and the PDF reader warning's update button runs
// that action; plus the Java probe that the main window runs when it is
// created.

class TFPrincipal;
struct TEnganchesPrincipal;

// Sets the handler of "Action3" and makes it the reader warning's update
// action.
void InstalarJava(TFPrincipal& principal);

// Fills the main window's start-up Java probe: the registry look-up, and the
// storing of the launcher found in the settings.
void EnganchesJava(TEnganchesPrincipal& enganches);
