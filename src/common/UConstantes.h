#pragma once
// The program's folders and identifiers. Folder names are relative to the
// program folder and end with "/"; callers build a path as
// CarpetaPrograma() + folder + file name.

#include <QString>


// The folder of the running executable, with a trailing "/". Tests and tools
// may fix another folder with FijarCarpetaPrograma before anything reads it.
QString CarpetaPrograma();
void FijarCarpetaPrograma(const QString& carpeta);

QString DirAyuda();            // "Ajuda/"
QString DirListados();         // "Llistats/"
QString DirSolicitudes();      // "Sol·licituds/"
QString RutaSolicitudes();     // program folder + "Sol·licituds/", computed on each call
bool Cifrado();                // data files are always enciphered
QString ExtensionDatos();      // ".dlv"
QString IdFormato();           // "DOLVA_2010"
QString CodPrograma();         // "ZVN19"
QString FechaVersion();        // "29/10/2019"
QString VersionAplicacion();   // "1.0"

// Joins a folder (ending or not with "/") and a relative name with one "/".
QString UnirRuta(const QString& carpeta, const QString& nombre);

