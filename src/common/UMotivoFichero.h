#pragma once
// The program's own Catalan words for why a file could not be read or
// written, in place of the system's English error text, so that a Catalan
// message never carries "Permission denied" or "No such file or directory".

#include <QString>

// Why the file at `ruta` could not be opened or read: it does not exist, it
// is a folder, it may not be read, or the system refused it.
QString MotivoLecturaFichero(const QString& ruta);

// Why the file at `ruta` could not be written (through a temporary file in
// its folder that replaces it): its folder does not exist or may not be
// written, the file is read-only, the disk is full, or the system refused it.
QString MotivoEscrituraFichero(const QString& ruta);

// The two messages built from them, naming the file:
// "No s'ha pogut llegir el fitxer «RUTA»: MOTIU." and
// "No s'ha pogut escriure el fitxer «RUTA»: MOTIU."
QString ErrorLecturaFichero(const QString& ruta);
QString ErrorEscrituraFichero(const QString& ruta);
