#pragma once
// The one way the program and the tools it installs read a file: data files
// (an application, or a file offered for import), the settings, the
// registry file, the shipped lists, help pages and templates, the project
// report, and the files the outside tools hand back. Only a regular file,
// reached directly or through the user's own link, and only up to a size no
// real file of its kind comes near. A named pipe, a device, a socket, a
// folder or an oversized file is refused before a single byte is read; a
// file the system calls regular that never ends (a kernel log) is refused
// as soon as it has nothing to hand out at once, and one that keeps handing
// out data is cut one byte past the limit, whatever size it claimed. So
// nothing can hang the program or exhaust its memory; the reason is told in
// Catalan and names the file.
//
// Nothing else opens a file for reading: the suite's door check fails when
// code outside this unit does.

#include <QByteArray>
#include <QString>
#include <stdexcept>

// A file that is not read as a data file, with the text for the user.
class EFicheroDatos : public std::runtime_error {
public:
    explicit EFicheroDatos(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString Texto() const { return texto_; }

private:
    QString texto_;
};

// The largest data file read, in bytes.
constexpr qint64 kTamanoMaximoFicheroDatos = 4 * 1024 * 1024;

// The whole content of the data file at `ruta`. Throws EFicheroDatos with a
// Catalan message naming the file when it does not exist, is not a regular
// file, is larger than kTamanoMaximoFicheroDatos or cannot be read.
QByteArray LeerFicheroDatos(const QString& ruta);

// The same rule for another kind of file: its own size limit and its own
// messages. In each text "%1" stands for the file's name and "%3" for its
// whole path (either may be left out); in `noEncontrado`, `noLegible` and
// `noNormal` "%2" stands for the reason in Catalan ("el fitxer no existeix",
// "és una carpeta, no un fitxer"...), and in `demasiadoGrande` for the limit
// as it follows "més": "de 4 MB", "d'1 MB".
struct TReglaFichero {
    qint64 tamanoMaximo = 0;
    QString noEncontrado; // it does not exist
    QString noLegible;    // it cannot be opened or read
    QString noNormal;     // a folder, a named pipe, a device...
    QString demasiadoGrande;
};
// The whole content of the file at `ruta` under the rule; throws
// EFicheroDatos with the rule's message.
QByteArray LeerFicheroRegular(const QString& ruta, const TReglaFichero& regla);

// The rule with the program's plain messages, "No s'ha pogut llegir el
// fitxer «RUTA»: MOTIU.", and the size limit given.
TReglaFichero ReglaLecturaFichero(qint64 tamanoMaximo);

// The size limit of each kind of file, far above any real one.
constexpr qint64 kMB = 1024 * 1024;
constexpr qint64 kTamanoMaximoConfiguracion = 1 * kMB; // conf.bd
constexpr qint64 kTamanoMaximoRegistro = 1 * kMB;      // registre.ini
constexpr qint64 kTamanoMaximoListado = 8 * kMB;       // Llistats/*.bd and selection lists
constexpr qint64 kTamanoMaximoAyuda = 4 * kMB;         // help pages
constexpr qint64 kTamanoMaximoPlantilla = 16 * kMB;    // annex templates, header and footer templates
constexpr qint64 kTamanoMaximoDocumento = 128 * kMB;   // XML documents and PDFs the outside tools hand back
constexpr qint64 kTamanoMaximoTextoError = 1 * kMB;    // error texts the outside tools write

// Reads the file under the plain messages and the limit given.
QByteArray LeerFicheroLimitado(const QString& ruta, qint64 tamanoMaximo);

// The size of the regular file at `ruta`, reached directly or through a
// link, found without reading it and without waiting; -1 when it cannot be
// opened or is no regular file.
qint64 TamanoFicheroRegular(const QString& ruta);
