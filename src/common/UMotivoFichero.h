#pragma once
// The program's own Catalan words for why a file could not be read or
// written, in place of the system's English error text, so that a Catalan
// message never carries "Permission denied" or "No such file or directory".
//
// The reason comes from the system's error number when the caller has it:
// the one that made the read or the write fail (a full disk, a quota, an
// input/output error, a read-only disk, no permission...). Only when there
// is none (0) is it worked out from the path as it stands now, which can
// tell a missing folder or a read-only file but not what happened to a
// write that failed half-way.

#include <QString>

// Why the file at `ruta` could not be opened or read: it does not exist, it
// is a folder, it may not be read, the disk failed, or the system refused
// it. `error`: the errno value of the failed call, or 0.
QString MotivoLecturaFichero(const QString& ruta, int error = 0);

// Why the file at `ruta` could not be written (through a temporary file in
// its folder that replaces it): its folder does not exist or may not be
// written, the file is read-only, the disk is full or read-only, the user's
// quota is exhausted, the disk failed, or the system refused it. `error`:
// the errno value of the failed call (what EscribirFicheroAtomico returns),
// or 0.
QString MotivoEscrituraFichero(const QString& ruta, int error = 0);

// The two messages built from them, naming the file:
// "No s'ha pogut llegir el fitxer «RUTA»: MOTIU." and
// "No s'ha pogut escriure el fitxer «RUTA»: MOTIU."
QString ErrorLecturaFichero(const QString& ruta, int error = 0);
QString ErrorEscrituraFichero(const QString& ruta, int error = 0);

// The exit status with which an outside tool of ours ends when it could not
// write a file it was to make (its output, its reply): 64 plus the system's
// error number (1 to 191), so that the program can tell the user the
// system's reason in its own words. A tool that failed otherwise ends with
// a status below 64.
constexpr int kBaseEstadoEscritura = 64;
int EstadoSalidaEscritura(int error);
// The error number such a status carries; 0 for any other status.
int ErrorDeEstadoSalida(int estado);
