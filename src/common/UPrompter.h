#pragma once
// Message boxes. Every message the program shows goes through a TPrompter so
// that tests can script the answers. Captions and buttons are the program's
// Catalan ones: "Informació", "Avis", "Confirmació", "Error"; "&Sí", "&No",
// "Accepta", "Cancel·la".

#include <QString>

class QWidget;

class TPrompter {
public:
    enum Tipo { Informacion, Aviso, Confirmacion, Error };
    // EscapeVuelve is not a button: given with Si and No, it makes Escape
    // and closing the box answer Cancelar (go back, nothing done) instead
    // of No, for a question whose No throws away what the user typed.
    enum Boton { Ninguno = 0, Aceptar = 1, Si = 2, No = 4, Cancelar = 8, EscapeVuelve = 16 };
    Q_DECLARE_FLAGS(Botones, Boton)

    virtual ~TPrompter() = default;

    // Shows a message box of the given kind with the given buttons and
    // returns the button pressed. A box closed otherwise (Escape, its close
    // button, the window system) answers Cancelar when it offers it or asks
    // EscapeVuelve, else No when it offers it, else Aceptar.
    // `defecto` is the button Enter presses; Ninguno leaves the box's usual
    // one (the first button offered).
    virtual Boton Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto = Ninguno) = 0;

    // Shorthands.
    void Informar(const QString& texto) { Mensaje(Informacion, texto, Aceptar); }
    void Avisar(const QString& texto) { Mensaje(Aviso, texto, Aceptar); }
    void MostrarError(const QString& texto) { Mensaje(Error, texto, Aceptar); }
    bool PreguntarSiNo(const QString& texto, Tipo tipo = Confirmacion, Boton defecto = Ninguno)
    {
        return Mensaje(tipo, texto, Botones(Si) | No, defecto) == Si;
    }
    // Sí / No where No throws away what the user typed (the save question
    // before a window closes): Escape or closing the box is neither, and
    // answers Cancelar, after which the caller leaves everything as it was.
    Boton PreguntarSiNoOVolver(const QString& texto, Tipo tipo = Confirmacion)
    {
        return Mensaje(tipo, texto, Botones(Si) | No | EscapeVuelve);
    }

    static QString Titulo(Tipo tipo);
    static QString TextoBoton(Boton boton);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TPrompter::Botones)

// The prompter of the running program: real QMessageBox windows, modal to the
// active window.
class TPrompterQt : public TPrompter {
public:
    Boton Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto = Ninguno) override;
};

// The prompter in use. The program installs TPrompterQt at start-up; tests
// install a scripted one. Never null after start-up.
TPrompter& Prompter();
void FijarPrompter(TPrompter* prompter);
