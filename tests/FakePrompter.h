#pragma once
// A prompter for tests: records every message and answers from a script.

#include "UPrompter.h"

#include <QList>
#include <QString>

class TFakePrompter : public TPrompter {
public:
    struct Registro {
        Tipo tipo;
        QString texto;
        Botones botones;
        // The button Enter would press (Ninguno: the box's usual one).
        Boton defecto = Ninguno;
    };
    QList<Registro> mensajes;
    // Answers to questions, in order; when they run out the default button
    // is given, as if the user pressed Enter: the one asked for, else the
    // first offered of Si / Aceptar.
    QList<Boton> respuestas;

    Boton Mensaje(Tipo tipo, const QString& texto, Botones botones, Boton defecto = Ninguno) override
    {
        mensajes.append({tipo, texto, botones, defecto});
        if (!respuestas.isEmpty())
            return respuestas.takeFirst();
        if (defecto != Ninguno && botones.testFlag(defecto))
            return defecto;
        if (botones.testFlag(Si))
            return Si;
        return Aceptar;
    }
    void Reiniciar()
    {
        mensajes.clear();
        respuestas.clear();
    }
    QStringList Textos() const
    {
        QStringList r;
        for (const Registro& m : mensajes)
            r << m.texto;
        return r;
    }
};
