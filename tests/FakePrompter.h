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
    };
    QList<Registro> mensajes;
    // Answers to questions, in order; when they run out the first offered of
    // Si / Aceptar is given.
    QList<Boton> respuestas;

    Boton Mensaje(Tipo tipo, const QString& texto, Botones botones) override
    {
        mensajes.append({tipo, texto, botones});
        if (!respuestas.isEmpty())
            return respuestas.takeFirst();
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
