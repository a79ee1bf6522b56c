#pragma once
// The main window's commands that act on the active application window,
// and its help commands: "Desa", "Generar esborrany", "Validar document",
// "Validar i generar annex sol·licitud", "Imprimir Errors", "Editar",
// "Funcionamet de l'aplicació", "Web" and "Quant a l'aplicació ...".
//
// A command that needs an application window does nothing, and says nothing,
// when none is open. Validation rows go to the shared error list, which is
// docked and shown when it holds an error.

class QWidget;
class TFPrincipal;
class TFSolicitud;

// The modal windows the commands open. The program shows the real ones;
// tests install fakes with FijarVentanasComandos (null restores the real
// ones).
class TVentanasComandos {
public:
    virtual ~TVentanasComandos() = default;
    // The notice "Informació Important" before the final annex.
    virtual void AvisoImprimir(QWidget* principal) = 0;
    // The web help window, with its page loaded.
    virtual void AjudaWeb() = 0;
    // The about box.
    virtual void QuantA(QWidget* principal) = 0;
};

class TVentanasComandosQt : public TVentanasComandos {
public:
    void AvisoImprimir(QWidget* principal) override;
    void AjudaWeb() override;
    void QuantA(QWidget* principal) override;
};

TVentanasComandos& VentanasComandos();
void FijarVentanasComandos(TVentanasComandos* ventanas);

// The active application window of the main window; null when none is open.
TFSolicitud* SolicitudActiva(TFPrincipal& principal);

// Sets the handlers of the commands above with FijarManejador. ("Surt",
// "Panell de control" and "Nova" are set by the main window and the
// applications manager.)
void InstalarComandos(TFPrincipal& principal);
