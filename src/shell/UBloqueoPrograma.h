#pragma once
// One running program per program folder: the lock file in that folder.

#include "UBloqueoIlegible.h"

#include <QLockFile>
#include <QString>

enum class TResultadoBloqueo { Tomado, OtraCopia, SinPermiso };

// The lock of a program folder, held from Tomar() until destruction. A lock
// whose owner is gone, or whose process is another program, is taken over at
// once; one nobody can read, once older than kEdadBloqueoIlegible, and so is
// the exclusion of its removal (".rmlock") that nobody can read. The lock of
// a live copy is respected however old it is.
class TBloqueoPrograma {
public:
    explicit TBloqueoPrograma(const QString& carpeta);
    TResultadoBloqueo Tomar();

private:
    QString ruta_;
    QLockFile bloqueo_;
};
