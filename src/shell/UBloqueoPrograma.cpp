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

bool TBloqueoPrograma::QuitarSiAbandonada(const QString& ruta)
{
    if (JuzgarEntradaBloqueo(ruta) != TEstadoBloqueo::Abandonado)
        return true;
    if (const int error = QuitarEntradaAbandonada(ruta); error != 0) {
        motivo_ = MotivoEntradaNoQuitada(ruta, error);
        return false;
    }
    return true;
}

TResultadoBloqueo TBloqueoPrograma::Tomar()
{
    // The removal's exclusion first: QLockFile opens it whenever it takes
    // over a lock, and an abandoned one blocks every take-over. Nothing
    // guards the exclusion itself: the checks on the entry removed stand
    // for it.
    const QString exclusion = ruta_ + QStringLiteral(".rmlock");
    if (!QuitarSiAbandonada(exclusion))
        return TResultadoBloqueo::EntradaExtrana;

    switch (JuzgarEntradaBloqueo(ruta_)) {
    case TEstadoBloqueo::Retenido:
        return TResultadoBloqueo::OtraCopia;
    case TEstadoBloqueo::Abandonado: {
        // Under the exclusion QLockFile takes to remove a stale lock: of
        // two programs judging the same lock together, one removes it, and
        // the other then finds the first one's new lock, readable and
        // young. The exclusion, if there is one, was judged above: a
        // copy's, or one that may be a copy's on its way. It guards the
        // removal only; the lock itself is made without it, since only one
        // program can create it.
        {
            QLockFile excluye(exclusion);
            if (!excluye.tryLock(0))
                return excluye.error() == QLockFile::LockFailedError ? TResultadoBloqueo::OtraCopia
                                                                      : TResultadoBloqueo::SinPermiso;
            if (!QuitarSiAbandonada(ruta_))
                return TResultadoBloqueo::EntradaExtrana;
        }
        bloqueo_.tryLock(0);
        break;
    }
    case TEstadoBloqueo::Ausente:
        bloqueo_.tryLock(0);
        break;
    }
    if (bloqueo_.isLocked())
        return TResultadoBloqueo::Tomado;
    return bloqueo_.error() == QLockFile::LockFailedError ? TResultadoBloqueo::OtraCopia
                                                          : TResultadoBloqueo::SinPermiso;
}
