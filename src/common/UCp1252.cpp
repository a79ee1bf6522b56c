#include "UCp1252.h"

namespace {

// Characters of the bytes 0x80..0x9F. The undefined bytes keep their own
// value (a C1 control character).
constexpr char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character outside 0x00..0x7F and 0xA0..0xFF, or '?'.
char ByteAlto(char16_t c)
{
    if (c >= 0x80 && c <= 0x9F) {
        // Only the undefined bytes stand for themselves in this range.
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return static_cast<char>(c);
        return '?';
    }
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QByteArray ACp1252(const QString& texto)
{
    QByteArray salida;
    salida.reserve(texto.size());
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            salida.append(static_cast<char>(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(texto.at(i + 1).unicode())) {
            // One character beyond U+FFFF: one replacement byte.
            salida.append('?');
            ++i;
        } else {
            salida.append(ByteAlto(c));
        }
    }
    return salida;
}

QString DeCp1252(const QByteArray& bytes)
{
    QString salida(bytes.size(), Qt::Uninitialized);
    QChar* d = salida.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kAlto[b - 0x80]) : QChar(b);
    }
    return salida;
}
