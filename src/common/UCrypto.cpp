/*
 * Enciphers and deciphers data into a container of an 8-byte salt, a 16-byte IV and a ciphertext
 * exactly as long as the plaintext, and computes SHA-256 and MD5 digests as uppercase hex.
 * CifrarBytes and DescifrarBytes are the core; the stream and file methods only read their input
 * whole and hand it to them. Procesar derives the key from the salt and the pass phrase, and
 * Encadenar runs AES-256: CBC over the whole blocks, then a keystream for the tail. Every failure
 * throws std::runtime_error, and key material is wiped on every way out.
 */
#include "UCrypto.h"

#include "UCp1252.h"
#include "UEscrituraAtomica.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"
#include "UServicios.h"
#include "ZovanFraseClave.h"

#include <QBuffer>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace {

constexpr int kSal = 8;
constexpr int kIv = 16;
constexpr int kBloque = 16;
// The container header; a 37-byte plaintext gives a 24 + 37 = 61-byte container.
constexpr qsizetype kCabecera = kSal + kIv;
// Whole blocks go to the cipher in pieces small enough for its int lengths.
constexpr qsizetype kTrozo = qsizetype(1) << 20;

// toStdString gives the message as UTF-8.
[[noreturn]] void Fallar(const QString& mensaje)
{
    throw std::runtime_error(mensaje.toStdString());
}

[[noreturn]] void FallarCifrado()
{
    Fallar(QString::fromUtf8("Error intern del xifratge (OpenSSL)."));
}

struct TContexto {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    TContexto() { if (!ctx) FallarCifrado(); }
    ~TContexto() { EVP_CIPHER_CTX_free(ctx); } // also wipes the key schedule
};

QString Hex(const unsigned char* d, int n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), n).toHex().toUpper());
}

// An enciphered file is read through the one file reader: a regular file
// only, of at most the limit of the largest kind (the templates).
QByteArray LeerFichero(const QString& ruta)
{
    return LeerFicheroLimitado(ruta, kTamanoMaximoPlantilla);
}

// Writes through a temporary file in the target's folder and renames it over
// the target. `privado`: a new file is readable by its owner only.
void EscribirFichero(const QString& ruta, const QByteArray& datos, bool privado)
{
    int error = 0;
    // Decrypted output gets owner-only permissions when the file is new; an encrypted output keeps
    // the target's existing permissions.
    if (!EscribirFicheroAtomico(ruta, datos, privado ? TPermisosEscritura::PrivadoSiNuevo : TPermisosEscritura::Conservar,
                                &error))
        Fallar(ErrorEscrituraFichero(ruta, error));
}

// The buffer is returned open and positioned at its end, so a reader must seek(0) first.
std::unique_ptr<QBuffer> BufferAlFinal(QByteArray datos)
{
    auto b = std::make_unique<QBuffer>();
    b->setData(std::move(datos));
    b->open(QIODevice::ReadWrite);
    b->seek(b->size());
    return b;
}

} // namespace

TCrypto::TCrypto()
    : frase_(reinterpret_cast<const char*>(kFraseClave), sizeof(kFraseClave))
{
}

TCrypto::TCrypto(const QByteArray& fraseClave)
    : frase_(fraseClave)
{
}

TCrypto::~TCrypto()
{
    // Detaching first gives frase_ its own buffer, so the wipe cannot clear bytes that another
    // QByteArray shares.
    frase_.detach();
    OPENSSL_cleanse(frase_.data(), static_cast<size_t>(frase_.size()));
}

// The key is SHA-256 over the 8 salt bytes followed by the pass phrase, so each fresh salt gives a
// different key.
void TCrypto::DerivarClave(const unsigned char* sal, unsigned char clave[32]) const
{
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    unsigned int largo = 0;
    const bool bien = md && EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1
        && EVP_DigestUpdate(md, sal, kSal) == 1
        && EVP_DigestUpdate(md, frase_.constData(), static_cast<size_t>(frase_.size())) == 1
        && EVP_DigestFinal_ex(md, clave, &largo) == 1 && largo == 32;
    EVP_MD_CTX_free(md);
    if (!bien)
        FallarCifrado();
}

QByteArray TCrypto::Procesar(const unsigned char* sal, const unsigned char* iv,
                             const char* datos, qsizetype n, bool cifrar)
{
    unsigned char clave[32];
    // The derived key is wiped on return or on throw.
    struct TLimpiar { unsigned char* c; ~TLimpiar() { OPENSSL_cleanse(c, 32); } } limpiar{clave};
    DerivarClave(sal, clave);
    return Encadenar(clave, iv, datos, n, cifrar);
}

// No padding is used, so the output is as long as the input; n = 0 gives an empty result.
QByteArray TCrypto::Encadenar(const unsigned char* clave, const unsigned char* iv,
                              const char* datos, qsizetype n, bool cifrar)
{
    unsigned char cadena[kBloque];
    unsigned char flujo[kBloque];
    struct TLimpiar {
        unsigned char *a, *b;
        ~TLimpiar() { OPENSSL_cleanse(a, kBloque); OPENSSL_cleanse(b, kBloque); }
    } limpiar{cadena, flujo};
    // With no whole block, the tail chains from the IV itself; for n = 5 the keystream is the
    // encryption of the IV.
    std::memcpy(cadena, iv, kBloque);

    QByteArray salida(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(salida.data());
    const auto* in = reinterpret_cast<const unsigned char*>(datos);
    // For n = 37 this gives 32 bytes in CBC and a 5-byte tail.
    const qsizetype enteros = n - n % kBloque;
    TContexto c;

    if (enteros > 0) {
        if (EVP_CipherInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, clave, iv, cifrar ? 1 : 0) != 1
            || EVP_CIPHER_CTX_set_padding(c.ctx, 0) != 1)
            FallarCifrado();
        for (qsizetype hecho = 0; hecho < enteros;) {
            // kTrozo is 1 MiB, a multiple of 16, so each piece holds whole blocks and fits the int
            // length the cipher takes.
            const int trozo = static_cast<int>(std::min(kTrozo, enteros - hecho));
            int escrito = 0;
            if (EVP_CipherUpdate(c.ctx, out + hecho, &escrito, in + hecho, trozo) != 1 || escrito != trozo)
                FallarCifrado();
            hecho += trozo;
        }
        // The last ciphertext block chains into the tail: the output when
        // enciphering, the input when deciphering.
        std::memcpy(cadena, (cifrar ? out : in) + enteros - kBloque, kBloque);
    }

    const qsizetype resto = n - enteros;
    if (resto > 0) {
        // The tail uses the cipher in its encrypting direction both ways.
        int escrito = 0;
        // Enciphering one chaining block in ECB and XORing it with the tail makes the same
        // operation undo itself, so deciphering needs the encrypting direction too.
        if (EVP_CipherInit_ex(c.ctx, EVP_aes_256_ecb(), nullptr, clave, nullptr, 1) != 1
            || EVP_CIPHER_CTX_set_padding(c.ctx, 0) != 1
            || EVP_CipherUpdate(c.ctx, flujo, &escrito, cadena, kBloque) != 1 || escrito != kBloque)
            FallarCifrado();
        for (qsizetype i = 0; i < resto; ++i)
            out[enteros + i] = in[enteros + i] ^ flujo[i];
    }
    return salida;
}

QByteArray TCrypto::CifrarBytes(const QByteArray& claro)
{
    unsigned char cabecera[kCabecera];
    // A fresh random salt and IV for every call make two encryptions of the same data differ.
    Aleatorio().Bytes(cabecera, kSal);
    Aleatorio().Bytes(cabecera + kSal, kIv);
    QByteArray contenedor(reinterpret_cast<const char*>(cabecera), kCabecera);
    contenedor += Procesar(cabecera, cabecera + kSal, claro.constData(), claro.size(), true);
    return contenedor;
}

QByteArray TCrypto::DescifrarBytes(const QByteArray& contenedor)
{
    // A container shorter than the header fails; one of exactly 24 bytes deciphers to empty.
    if (contenedor.size() < kCabecera)
        Fallar(QStringLiteral("Stream read error"));
    const auto* cabecera = reinterpret_cast<const unsigned char*>(contenedor.constData());
    return Procesar(cabecera, cabecera + kSal, contenedor.constData() + kCabecera,
                    contenedor.size() - kCabecera, false);
}

std::unique_ptr<QBuffer> TCrypto::CifrarStream(QIODevice& fuente)
{
    // The whole stream is enciphered from its start, whatever its position; DescifrarStream reads
    // from the current position onward.
    if (!fuente.seek(0))
        Fallar(QStringLiteral("Stream read error"));
    const QByteArray claro = fuente.readAll();
    return BufferAlFinal(CifrarBytes(claro));
}

std::unique_ptr<QBuffer> TCrypto::DescifrarStream(QIODevice& fuente)
{
    return BufferAlFinal(DescifrarBytes(fuente.readAll()));
}

bool TCrypto::CifrarFichero(const QString& origen, const QString& destino)
{
    // Failures throw instead of returning false, so the result is always true.
    CifrarAFichero(LeerFichero(origen), destino);
    return true;
}

bool TCrypto::DescifrarFichero(const QString& origen, const QString& destino)
{
    EscribirFichero(destino, DescifrarDeFichero(origen), true);
    return true;
}

void TCrypto::CifrarAFichero(const QByteArray& claro, const QString& destino)
{
    EscribirFichero(destino, CifrarBytes(claro), false);
}

QByteArray TCrypto::DescifrarDeFichero(const QString& origen)
{
    return DescifrarBytes(LeerFichero(origen));
}

QByteArray TCrypto::DescifrarDeFichero(const QString& origen, const TReglaFichero& regla)
{
    // Reads the source under the given file rule instead of the template size limit that
    // LeerFichero applies.
    return DescifrarBytes(LeerFicheroRegular(origen, regla));
}

QString TCrypto::HashSHA256(const QString& texto)
{
    // Characters that Windows-1252 lacks hash as '?', so two texts that differ only in such
    // characters share one digest.
    return HashSHA256(ACp1252(texto));
}

QString TCrypto::HashSHA256(const QByteArray& bytes)
{
    unsigned char md[32];
    unsigned int largo = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), md, &largo, EVP_sha256(), nullptr) != 1)
        FallarCifrado();
    // Gives 64 uppercase hex digits.
    return Hex(md, 32);
}

QString TCrypto::HashMD5(QIODevice& stream)
{
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    struct TLibera { EVP_MD_CTX* m; ~TLibera() { EVP_MD_CTX_free(m); } } libera{md};
    if (!md || EVP_DigestInit_ex(md, EVP_md5(), nullptr) != 1)
        FallarCifrado();
    char trozo[8192];
    for (;;) {
        const qint64 leido = stream.read(trozo, sizeof trozo);
        // A read error throws; a read of zero bytes ends the digest.
        if (leido < 0)
            Fallar(QStringLiteral("Stream read error"));
        if (leido == 0)
            break;
        if (EVP_DigestUpdate(md, trozo, static_cast<size_t>(leido)) != 1)
            FallarCifrado();
    }
    unsigned char resumen[16];
    unsigned int largo = 0;
    if (EVP_DigestFinal_ex(md, resumen, &largo) != 1)
        FallarCifrado();
    // Leading zeros are removed from the hex, so a digest of "00A1…" comes back as "A1…" and the
    // result can be shorter than 32 characters.
    QString texto = Hex(resumen, 16);
    qsizetype ceros = 0;
    while (ceros < texto.size() && texto.at(ceros) == QLatin1Char('0'))
        ++ceros;
    return texto.mid(ceros);
}
