#pragma once
// The Windows-1252 code page: the one conversion used wherever the program
// turns text into bytes or bytes into text for files, digests, URL encoding
// and PDF strings.
//
// Rules:
// - The 251 characters that Windows-1252 defines map to their bytes and back
//   (0x80 is the euro sign, 0x9F is Y with diaeresis, 0xA0..0xFF are the
//   Latin-1 characters of the same value).
// - The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
//   0x90, 0x9D) decode to the control characters of the same value
//   (U+0081, U+008D, U+008F, U+0090, U+009D), as Windows itself does, and
//   those characters encode back to the same bytes. So every byte string
//   survives DeCp1252 followed by ACp1252 unchanged.
// - Every other character (anything outside the table, including characters
//   beyond U+FFFF, which count as one character) becomes one '?' (0x3F), the
//   replacement Windows uses. A lone surrogate also becomes '?'.

#include <QByteArray>
#include <QString>

// Text to Windows-1252 bytes; one byte per character.
QByteArray ACp1252(const QString& texto);

// Windows-1252 bytes to text; one character per byte.
QString DeCp1252(const QByteArray& bytes);
