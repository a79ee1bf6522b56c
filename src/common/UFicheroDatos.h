#pragma once
// The one way the program reads a data file (an application, or a file
// offered for import): only a regular file, reached directly or through the
// user's own link, and only up to a size no real application comes near.
// A named pipe, a device, a folder or an oversized file is refused before a
// single byte is read, so nothing can hang the program or exhaust its memory.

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

// The same rule for another kind of file the user picks: its own size
// limit and its own messages. In each text "%1" stands for the file's name
// (it may be left out); in `noLegible` "%2" stands for the reason, and in
// `demasiadoGrande` for the limit in MB.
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

// The size of the regular file at `ruta`, reached directly or through a
// link, found without reading it and without waiting; -1 when it cannot be
// opened or is no regular file.
qint64 TamanoFicheroRegular(const QString& ruta);
