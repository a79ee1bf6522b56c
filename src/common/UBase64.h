#pragma once
// Base64 and zlib helpers over byte strings and memory streams.
//
// Texts handed in here are byte strings: a caller holding a QString turns it
// into bytes with ACp1252 (UCp1252.h) first. Encoded results are plain ASCII.
//
// Two base64 alphabets:
// - standard (RFC 4648): A-Z a-z 0-9 "+" "/", padding "=";
// - variant: the same with "-" and "*" in place of "+" and "/", padding "."
//   (the form of the application package sent on line).
// Encoding gives 4 * ceil(n / 3) characters, no line breaks. Decoding reads
// the standard alphabet only and skips every other character (padding,
// blanks, line breaks, the variant's symbols); at the end 3 pending symbols
// give 2 bytes, 2 give 1 byte and a single one is dropped.
//
// Compression writes the zlib format (RFC 1950) at zlib's default level.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QBuffer;
struct TReglaFichero;

QString CodificarBase64(const QByteArray& bytes);
QString CodificarBase64Variante(const QByteArray& bytes);
QByteArray DecodificarBase64(const QString& texto);

// The whole content of the stream, from its first byte whatever its
// position; the position is left at 0.
QByteArray StreamATexto(QIODevice& stream);
// Replaces the buffer's content by the bytes; the buffer is left open for
// reading and writing at position 0.
void TextoAStream(QBuffer& stream, const QByteArray& bytes);
// Standard / variant base64 of the whole stream.
QString StreamAB64(QIODevice& stream);
QString StreamAB64Variante(QIODevice& stream);
// Decodes standard base64 into the buffer, replacing its content; position 0.
void B64AStream(const QString& texto, QBuffer& stream);
// Standard base64 of the bytes.
QString CadenaAB64(const QByteArray& texto);

// The zlib-compressed bytes, not encoded.
QByteArray ComprimirCadena(const QByteArray& texto);
// Standard base64 of the compressed bytes.
QString ComprimirCadenaB64(const QByteArray& texto);
// Compresses the stream from its current position to its end and encodes the
// result in standard base64.
QString ComprimirStreamB64(QIODevice& stream);
// Reads the whole file through the one file reader, under the rule given
// (UFicheroDatos.h), and compresses it as ComprimirStreamB64. Throws
// EFicheroDatos with the rule's Catalan message when the file is missing,
// no regular file, larger than the rule's limit or unreadable.
QString ComprimirFicheroB64(const QString& ruta, const TReglaFichero& regla);
// The same under the plain messages and a limit of kTamanoMaximoPlantilla.
QString ComprimirFicheroB64(const QString& ruta);
// Decodes the standard base64 text and inflates the zlib data it holds. The
// result is open, positioned at its end. Any failure while inflating throws
// std::runtime_error("Error al descomprimir cadena ZLIB:" + zlib's message).
std::unique_ptr<QBuffer> DescomprimirB64(const QString& texto);
