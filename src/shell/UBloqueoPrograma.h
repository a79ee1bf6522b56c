#pragma once
// One running program per program folder: the lock file in that folder.

#include <QLockFile>
#include <QString>
#include <chrono>

// How old a lock nobody can read (empty, damaged, a link) must be before the
// program takes it over. A copy that is starting creates its lock file and
// writes it at once; an unreadable one younger than this may still be that
// copy on its way.
inline constexpr std::chrono::seconds kEdadBloqueoIlegible{5};

enum class TResultadoBloqueo { Tomado, OtraCopia, SinPermiso };

// The lock of a program folder, held from Tomar() until destruction. A lock
// whose owner is gone, or whose process is another program, is taken over at
// once; one nobody can read, once older than kEdadBloqueoIlegible. The lock of
// a live copy is respected however old it is.
class TBloqueoPrograma {
public:
    explicit TBloqueoPrograma(const QString& carpeta);
    TResultadoBloqueo Tomar();

private:
    bool EsIlegible() const;
    bool QuitarIlegible();

    QString ruta_;
    QLockFile bloqueo_;
};
