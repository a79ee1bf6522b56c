#pragma once
// What a killed run of the program left: the temporary files of writes cut
// short and the private work folders of attachment checks (their names are
// in UEscrituraAtomica.h). Each clean-up removes only those names, only in
// the folder it is given, which must be one the program owns (the program
// folder, the applications folder and its companion folders, the PDF folder,
// the temporary folder). A file is never judged by any other name: a user's
// "Acme.dlv.backup" or "conf.bd.origin" is the user's. Nothing here follows
// a link. None of them throws.

#include <QString>

// Removes from `carpeta` (not its subfolders) every regular file named
// PrefijoEscritura + six letters or digits.
void LimpiarTemporalesEscritura(const QString& carpeta);

// Removes from `contenedor` every work folder (PrefijoCarpetaTrabajo + six
// letters or digits) of this user that no running program holds: its lock
// (BloqueoCarpetaTrabajo) is free (its owner has ended), or nobody can read
// it, or it is missing (a kill while the folder was being removed), once
// the folder or lock is older than kEdadBloqueoIlegible (UBloqueoIlegible.h),
// since a program that has just made its folder is about to take its lock.
void LimpiarCarpetasTrabajo(const QString& contenedor);

// The start-up clean-up outside the applications folder (which
// TAlmacenSolicitudes::LimpiarCopiasInterrumpidas looks after): the
// temporary files in the program folder `carpetaPrograma` and in its PDF
// folder, and the work folders in the temporary folder `temporal`.
void LimpiarRestosPrograma(const QString& carpetaPrograma, const QString& temporal);
