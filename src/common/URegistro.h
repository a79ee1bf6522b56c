#pragma once
// Read-only registry over the stand-in file "registre.ini" of the program
// folder (see data/registre.ini for the format):
//
//   [SOFTWARE\JavaSoft\Java Runtime Environment\1.8]   a key path
//   JavaHome = {PROGRAMA}/runtime                      a text value
//   @ = xdg-open                                       the key's default value
//   Nivel = dword:17                                   a 32-bit integer
//   Datos = hex:01,ff,20                               binary bytes
//   Ruta = expand:%HOME%/x                             expandable text (never expanded)
//   Otro = sz:dword:no                                 text that starts with a kind prefix
//
// - Key paths are compared ignoring case; a leading and a trailing "\" are
//   optional. A key exists when a section names it or lies below it.
// - Value names are compared ignoring case; "@" or an empty name is the
//   default value.
// - "{PROGRAMA}" in a text value stands for the folder of the file (the
//   program folder), without its trailing "/".
// - A key's sub-keys are the next names of the sections below it, in the
//   order in which they first appear in the file.
// - Lines starting with ";" or "#" are comments; other lines that are not a
//   section or "name = value" are ignored. A missing file is an empty
//   registry.
//
// Only the local-machine root is held.

#include <QString>
#include <QStringList>
#include <QVariant>

enum class TClaveRaiz { HKEY_LOCAL_MACHINE };

// Reads one value into `valor`: text (plain or expandable, not expanded) as
// QString, a 32-bit integer as int, binary as QByteArray. A missing key or
// value, or a value that cannot be read, leaves `valor` unchanged.
void LeerRegistro(TClaveRaiz raiz, const QString& clave, const QString& nombre, QVariant& valor);

// The names of the key's sub-keys in file order; empty when the key does not
// exist or has none.
QStringList SubclavesRegistro(TClaveRaiz raiz, const QString& clave);

// Whether the key exists.
bool ExisteClaveRegistro(TClaveRaiz raiz, const QString& clave);

// The registry file: CarpetaPrograma() + "registre.ini" unless a test fixes
// another one (an empty path restores the default).
QString FicheroRegistro();
void FijarFicheroRegistro(const QString& ruta);
