#pragma once
// What a start finds where the program's lock (QLockFile) or the exclusion
// of its removal (the lock's name + ".rmlock") should be, judged before Qt
// opens it. QLockFile opens whatever is there, blocking, and reads it whole:
// a named pipe there would stop the start for ever, a huge file would be
// read into memory, and a folder, or a file it may not open or remove,
// would look like a running copy for ever. So the entry is judged here by
// what it is (its kind, size and owner, from lstat), with a bounded read
// that never blocks, and only then is it left to Qt or taken over.
//
// A running copy holds its lock with a file lock (flock) and names itself in
// it (pid, program, machine). A lock nobody can read (empty, cut short,
// damaged, too large, not to be opened) may be a copy's between creating it
// and writing it, so it is judged by its age; no copy ever makes anything
// but a regular file, so a folder, a link, a named pipe, a socket or a
// device is nobody's lock, whatever its age.

#include <QString>
#include <chrono>
#include <sys/types.h>

// How old a lock nobody can read must be before it is taken over. A program
// taking a lock creates the file and writes it at once; an unreadable one
// younger than this may still be that program on its way.
inline constexpr std::chrono::seconds kEdadBloqueoIlegible{5};

// The largest lock a copy writes (its pid, its program's name, its machine's
// name and two identifiers, one a line) is far below this; a larger one is
// damaged and is not read.
inline constexpr qint64 kTamanoMaximoBloqueo = 4096;

enum class TEstadoBloqueo {
    Ausente,    // nothing there (or it cannot be looked at: QLockFile tells why)
    Retenido,   // a running copy's, or one that may be a copy on its way
    Abandonado, // no running copy holds it: to be taken over
};

// What the entry at `ruta` is, judged without blocking and without reading
// more than kTamanoMaximoBloqueo bytes of it.
TEstadoBloqueo JuzgarEntradaBloqueo(const QString& ruta);

// Removes the entry at `ruta` when it is still abandoned, judged again on
// the entry removed: a regular file with its file lock taken (so never one
// a program holds), a folder only when it is empty, a link itself (never
// what it points to). The caller holds the exclusion of the lock's removal
// where there is one. Returns 0 when it was removed or is no longer
// abandoned (someone else removed it, or a copy made its own meanwhile),
// else the system's error number of the refused removal.
int QuitarEntradaAbandonada(const QString& ruta);

// Why the entry at `ruta`, abandoned, could not be removed (`error`, from
// QuitarEntradaAbandonada), in Catalan and naming it: what the entry is and
// what the system refused.
QString MotivoEntradaNoQuitada(const QString& ruta, int error);
