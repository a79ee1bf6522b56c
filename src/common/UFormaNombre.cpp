#include "UFormaNombre.h"

#include <QList>

bool EsInvisibleEnNombre(char32_t c)
{
    // Unicode's Default_Ignorable_Code_Point.
    const bool ignorable = c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160)
        || (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F)
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164
        || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8)
        || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
    // Fillers that draw an empty cell: the blank Braille pattern and the
    // musical null notehead (the Hangul fillers are ignorable above).
    const bool relleno = c == 0x2800 || c == 0x1D159;
    return ignorable || relleno;
}

QString FormaNombre(const QString& nombre)
{
    // Left out first, composed after: a letter and its accent kept apart by
    // an invisible mark come together once it is gone. (A lone surrogate
    // reads as U+FFFD.)
    QList<uint> visibles = nombre.toUcs4();
    visibles.removeIf([](uint c) { return EsInvisibleEnNombre(char32_t(c)); });
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(visibles.constData()), visibles.size())
        .normalized(QString::NormalizationForm_C);
}
