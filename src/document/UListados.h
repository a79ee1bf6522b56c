#pragma once
// The code lists of the program folder's "Llistats/" and the two activity
// lists kept in memory for the whole run.
//
// A list file is an enciphered container (UCrypto.h) of Windows-1252 text:
// a header line, never interpreted, then one entry per line with its fields
// separated by TAB. Lines end with CR LF (a bare LF is taken as well). The
// code lists cut a line at its first TAB into code and description; a line
// without TAB gives an empty code and the whole line as description. Empty
// lines are skipped. Lists are deciphered in memory: no plain copy reaches
// the disk.
//
// An entry (registro) keeps its code and description with one space
// appended to the text read from the file ("4711" is kept as "4711 "), the
// form every reader of these lists expects; SinEspacioFinal gives the text
// back.
//
// Start-up only says the lists are wanted; they are read the first time a
// look-up window needs them (no window the program shows first reads them):
//
//     CargarListadosAlUsar();                  // start-up
//     AsegurarListados();                      // TFCnae, before filling
//
// A list that is missing or damaged then fails that first use with the
// message CargarListados gives (the look-up is not shown, the program and
// its open applications go on), and every later use tries again.
//
// The look-up windows that read these lists: UFCnae.h (activity codes),
// UFpobl.h (towns by postal code), UFseleccion.h (selection lists). They are
// shown modally through EjecutarModal (UDialogosModales.h), so that tests
// play the user's part on the real windows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct registro {
    QString codigo;        // as read, with one space appended
    QString descripcion;   // as read, with one space appended
};
using L_registros = QList<registro>;

// The IAE headings (from "IAE98.bd") and the CCAE classes (from "cnae.bd"),
// in file order. Filled by CargarListados; nothing changes them afterwards.
extern L_registros ListadoIAE;
extern L_registros ListadoCNAE;

// Fills ListadoIAE from "IAE98" and then ListadoCNAE from "cnae". Throws
// std::runtime_error (with the file named in its message) when a list is
// missing or cannot be deciphered; the lists then keep what they held.
void CargarListados();

// Start-up: the lists are to be read at first use (AsegurarListados).
void CargarListadosAlUsar();

// Reads the lists now when start-up left them for first use and they have
// not been read yet; otherwise does nothing (what the lists hold stays).
// Throws as CargarListados, and then tries again on the next call.
void AsegurarListados();

// Loads "Llistats/" + nombre + ".bd" into the list, replacing what it held.
// Throws as CargarListados.
void CargarListado(L_registros& lista, const QString& nombre);

// The entries of a plain code list (Windows-1252 bytes), header line dropped.
L_registros LeerListaCodigos(const QByteArray& texto);

// The data lines of a plain list (Windows-1252 bytes) as text: header line
// dropped, line ends removed, empty lines skipped.
QStringList LineasDeLista(const QByteArray& texto);

// The text without its last character (the space every entry carries).
QString SinEspacioFinal(const QString& texto);

// The path of a file of the lists folder, found ignoring case (callers spell
// the folder and some names both ways); the path it would have when there is
// no such file.
QString RutaListado(const QString& fichero);

// The plain content of an enciphered file of the lists folder, deciphered in
// memory. Throws std::runtime_error when the file is missing or unreadable.
QByteArray DescifrarListado(const QString& fichero);
