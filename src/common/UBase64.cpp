/*
 * Encodes bytes as Base64 in the standard alphabet or in a variant that ends in '-' and '*' and
 * pads with '.'. It also decodes Base64 while skipping any character it does not recognise, and
 * moves the bytes of Qt devices and buffers to and from this text. For storage in text, data is
 * zlib-compressed and then encoded, and DescomprimirB64 undoes both into a fresh QBuffer. zlib
 * failures are reported as std::runtime_error.
 */
#include "UBase64.h"

#include "UFicheroDatos.h"

#include <QBuffer>

#include <zlib.h>

#include <stdexcept>

namespace {

constexpr char kEstandar[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kVariante[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-*";

QString Codificar(const QByteArray& bytes, const char* alfabeto, char relleno)
{
    QByteArray salida;
    // Exactly 4 characters for every 3 bytes or part of them. Example: 5 bytes reserve 8
    // characters.
    salida.reserve((bytes.size() + 2) / 3 * 4);
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        salida.append(alfabeto[d[i] >> 2]);
        salida.append(alfabeto[((d[i] & 3) << 4) | (d[i + 1] >> 4)]);
        salida.append(alfabeto[((d[i + 1] & 15) << 2) | (d[i + 2] >> 6)]);
        salida.append(alfabeto[d[i + 2] & 63]);
    }
    // A short tail is padded to 4 characters. Example: the single byte 0xFF gives indices 63 and
    // 48 and then two pads, which is "/w==" in the standard alphabet.
    if (n - i == 1) {
        salida.append(alfabeto[d[i] >> 2]);
        salida.append(alfabeto[(d[i] & 3) << 4]);
        salida.append(relleno);
        salida.append(relleno);
    } else if (n - i == 2) {
        salida.append(alfabeto[d[i] >> 2]);
        salida.append(alfabeto[((d[i] & 3) << 4) | (d[i + 1] >> 4)]);
        salida.append(alfabeto[(d[i + 1] & 15) << 2]);
        salida.append(relleno);
    }
    return QString::fromLatin1(salida);
}

// Only the standard alphabet is known. Every other character, padding and line breaks included,
// gives -1.
int ValorEstandar(char16_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

[[noreturn]] void Fallar(const QString& mensaje)
{
    throw std::runtime_error(mensaje.toStdString());
}

} // namespace

QString CodificarBase64(const QByteArray& bytes)
{
    return Codificar(bytes, kEstandar, '=');
}

QString CodificarBase64Variante(const QByteArray& bytes)
{
    return Codificar(bytes, kVariante, '.');
}

QByteArray DecodificarBase64(const QString& texto)
{
    QByteArray salida;
    salida.reserve(texto.size() / 4 * 3 + 2);
    quint32 grupo = 0;
    int pendientes = 0;
    for (const QChar ch : texto) {
        const int v = ValorEstandar(ch.unicode());
        // Unknown characters are skipped instead of being rejected, so the decoder never fails.
        if (v < 0)
            continue;
        grupo = (grupo << 6) | quint32(v);
        if (++pendientes == 4) {
            salida.append(char(grupo >> 16));
            salida.append(char(grupo >> 8));
            salida.append(char(grupo));
            grupo = 0;
            pendientes = 0;
        }
    }
    // The leftover 6-bit groups hold whole bytes in their high bits. Example: "/w==" leaves 63 and
    // 48, so grupo is 0xFF0 and grupo >> 4 gives the byte 0xFF. A single leftover group is
    // dropped.
    if (pendientes == 3) {
        salida.append(char(grupo >> 10));
        salida.append(char(grupo >> 2));
    } else if (pendientes == 2) {
        salida.append(char(grupo >> 4));
    }
    return salida;
}

QByteArray StreamATexto(QIODevice& stream)
{
    // Reads the whole device from its start whatever its position, and leaves it rewound. The
    // device must be seekable.
    stream.seek(0);
    QByteArray datos = stream.readAll();
    stream.seek(0);
    return datos;
}

void TextoAStream(QBuffer& stream, const QByteArray& bytes)
{
    // Closed first because QBuffer::setData is only allowed on a closed buffer.
    if (stream.isOpen())
        stream.close();
    stream.setData(bytes);
    stream.open(QIODevice::ReadWrite);
    stream.seek(0);
}

QString StreamAB64(QIODevice& stream)
{
    return CodificarBase64(StreamATexto(stream));
}

QString StreamAB64Variante(QIODevice& stream)
{
    return CodificarBase64Variante(StreamATexto(stream));
}

void B64AStream(const QString& texto, QBuffer& stream)
{
    TextoAStream(stream, DecodificarBase64(texto));
}

QString CadenaAB64(const QByteArray& texto)
{
    return CodificarBase64(texto);
}

QByteArray ComprimirCadena(const QByteArray& texto)
{
    // compressBound is zlib's worst case, so the output always fits. compress2 then sets largo to
    // the real length, and the buffer is cut to it.
    uLongf largo = compressBound(static_cast<uLong>(texto.size()));
    QByteArray salida(static_cast<qsizetype>(largo), Qt::Uninitialized);
    const int r = compress2(reinterpret_cast<Bytef*>(salida.data()), &largo,
                            reinterpret_cast<const Bytef*>(texto.constData()),
                            static_cast<uLong>(texto.size()), Z_DEFAULT_COMPRESSION);
    if (r != Z_OK)
        Fallar(QStringLiteral("Error al comprimir: %1").arg(QString::fromLatin1(zError(r))));
    salida.resize(static_cast<qsizetype>(largo));
    return salida;
}

QString ComprimirCadenaB64(const QByteArray& texto)
{
    return CodificarBase64(ComprimirCadena(texto));
}

QString ComprimirStreamB64(QIODevice& stream)
{
    // Reads from the device's current position, unlike StreamAB64, which rewinds first.
    return ComprimirCadenaB64(stream.readAll());
}

QString ComprimirFicheroB64(const QString& ruta, const TReglaFichero& regla)
{
    return ComprimirCadenaB64(LeerFicheroRegular(ruta, regla));
}

QString ComprimirFicheroB64(const QString& ruta)
{
    return ComprimirFicheroB64(ruta, ReglaLecturaFichero(kTamanoMaximoPlantilla));
}

std::unique_ptr<QBuffer> DescomprimirB64(const QString& texto)
{
    const QByteArray comprimido = DecodificarBase64(texto);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Fallar(QStringLiteral("Error al descomprimir cadena ZLIB:%1").arg(QString::fromLatin1(z.msg ? z.msg : "inflateInit")));
    // The guard calls inflateEnd on every exit, including the exceptions thrown by Fallar.
    struct TFin { z_stream* z; ~TFin() { inflateEnd(z); } } fin{&z};

    QByteArray salida;
    char trozo[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
    z.avail_in = static_cast<uInt>(comprimido.size());
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(trozo);
        z.avail_out = sizeof trozo;
        // Each pass inflates into the 16 KiB chunk and appends what was produced. Bytes after the
        // end of the zlib stream are ignored. Empty input makes inflate report Z_BUF_ERROR, so it
        // throws.
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            // Z_BUF_ERROR here means the data ended before the stream did.
            const char* causa = z.msg ? z.msg : (r == Z_BUF_ERROR ? "unexpected end of data" : zError(r));
            Fallar(QStringLiteral("Error al descomprimir cadena ZLIB:") + QString::fromLatin1(causa));
        }
        salida.append(trozo, static_cast<qsizetype>(sizeof trozo - z.avail_out));
    }
    auto b = std::make_unique<QBuffer>();
    b->setData(salida);
    b->open(QIODevice::ReadWrite);
    // The buffer is left positioned at its end, so a reader must seek(0) first, and writes append.
    b->seek(b->size());
    return b;
}
