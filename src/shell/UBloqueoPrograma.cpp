#include "UBloqueoPrograma.h"

#include "UConstantes.h"

TBloqueoPrograma::TBloqueoPrograma(const QString& carpeta)
    : ruta_(UnirRuta(carpeta, QStringLiteral(".zovan2019.lock")))
    , bloqueo_(ruta_)
{
    // No stale time: QLockFile would then take over any lock older than it,
    // a live copy's included, and the program runs for hours. Age counts
    // only for the locks nobody can read (UBloqueoIlegible.h).
    bloqueo_.setStaleLockTime(0);
}

TResultadoBloqueo TBloqueoPrograma::Tomar()
{
    if (!bloqueo_.tryLock(0) && bloqueo_.error() == QLockFile::LockFailedError) {
        // The removal's exclusion first: an old one nobody can read blocks
        // the take-over of a dead copy's lock as well as of an unreadable one.
        const bool exclusionQuitada = QuitarExclusionIlegible(ruta_);
        if (QuitarBloqueoIlegible(ruta_) || exclusionQuitada)
            bloqueo_.tryLock(0);
    }
    if (bloqueo_.isLocked())
        return TResultadoBloqueo::Tomado;
    return bloqueo_.error() == QLockFile::LockFailedError ? TResultadoBloqueo::OtraCopia
                                                          : TResultadoBloqueo::SinPermiso;
}
