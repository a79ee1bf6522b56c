#pragma once
// One running program per program folder: the lock file in that folder.

#include "UBloqueoIlegible.h"

#include <QLockFile>
#include <QString>

enum class TResultadoBloqueo { Tomado, OtraCopia, SinPermiso, EntradaExtrana };

// The lock of a program folder, held from Tomar() until destruction. What
// is found at the lock's place, and at that of the exclusion of its
// removal (".rmlock"), is judged before Qt opens it (UBloqueoIlegible.h):
// what no running copy can hold is taken over (a lock naming a process that
// is gone or is another program at once, one nobody can read once older
// than kEdadBloqueoIlegible, a folder, link, named pipe, socket or device
// at once); the lock of a running copy is respected however old it is.
class TBloqueoPrograma {
public:
    explicit TBloqueoPrograma(const QString& carpeta);
    TResultadoBloqueo Tomar();
    // With EntradaExtrana: the entry that could not be taken over and why,
    // in Catalan.
    QString Motivo() const { return motivo_; }

private:
    // Takes over the entry at `ruta` when it is abandoned; false (with
    // motivo_) when it is and cannot be removed.
    bool QuitarSiAbandonada(const QString& ruta);

    QString ruta_;
    QLockFile bloqueo_;
    QString motivo_;
};
