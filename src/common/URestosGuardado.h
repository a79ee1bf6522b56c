#pragma once
// What a save replacing a file in one step (QSaveFile) leaves when the
// program is killed at its last step: the new contents under the target's
// name followed by "." and six random letters (QSaveFile's temporary name),
// beside the target, for good. Removed at start-up, before anything is
// saved again.

#include <QString>
#include <QStringList>
#include <functional>

// The target whose save left `nombre` (a name without folder): the name
// before "." + six letters A-Z a-z at its end; empty when `nombre` is not
// of that form.
QString DestinoRestoGuardado(const QString& nombre);

// Removes from `carpeta` (not its subfolders) every regular file whose name
// is a save leftover of a target for which `esDestino` holds. Links,
// folders and every other name are left alone. Never throws.
void LimpiarRestosGuardado(const QString& carpeta, const std::function<bool(const QString&)>& esDestino);
// The same for the targets named in `destinos`.
void LimpiarRestosGuardado(const QString& carpeta, const QStringList& destinos);
