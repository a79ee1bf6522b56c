#pragma once
// The enciphered container of the program's private files, and the two text
// digests.
//
// Container (FicheroCifrado): 8 salt bytes, 16 IV bytes, then the ciphertext,
// exactly as long as the plaintext. No magic number, no length field, no
// padding, no integrity value.
// - key = SHA-256(salt followed by the 50 bytes of the pass phrase), AES-256;
// - whole blocks are chained in CBC mode;
// - a final partial block of r bytes is the data xor the first r bytes of
//   AES(key, last chaining block), the chaining block being the last whole
//   ciphertext block, or the IV when the data is shorter than one block. The
//   rule is the same in both directions.
// A container is not authenticated: a wrong pass phrase or a damaged file
// deciphers to bytes of the same length without error.
//
// The pass phrase is a build setting (ZOVAN_FRASE_CLAVE); salt and IV come
// from Aleatorio() (UServicios.h). Failures are thrown as std::runtime_error
// with the message the callers show: "Stream read error" for a container
// shorter than its 24-byte head, a file error otherwise.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QBuffer;

struct TReglaFichero;

class TCrypto {
public:
    // Uses the program's pass phrase.
    TCrypto();
    // Uses another pass phrase, as its bytes (tests).
    explicit TCrypto(const QByteArray& fraseClave);
    ~TCrypto();
    TCrypto(const TCrypto&) = delete;
    TCrypto& operator=(const TCrypto&) = delete;

    // The container for the whole source, from its first byte whatever its
    // position. The result is open, positioned at its end.
    std::unique_ptr<QBuffer> CifrarStream(QIODevice& fuente);
    // The plaintext of the container that runs from the source's current
    // position to its end. The result is open, positioned at its end.
    std::unique_ptr<QBuffer> DescifrarStream(QIODevice& fuente);

    // The same over bytes held in memory.
    QByteArray CifrarBytes(const QByteArray& claro);
    QByteArray DescifrarBytes(const QByteArray& contenedor);

    // Enciphers the whole source file into the target. The target is written
    // through a temporary file in its folder that is renamed over it, so
    // source and target may be the same path and a failure never leaves a
    // half-written target. Returns true; throws on failure.
    bool CifrarFichero(const QString& origen, const QString& destino);
    // Deciphers the source file into the target, in the same way. A new
    // target is readable by its owner only.
    bool DescifrarFichero(const QString& origen, const QString& destino);

    // Enciphers bytes held in memory into a file, written as CifrarFichero
    // writes its target: no plain copy ever reaches the disk.
    void CifrarAFichero(const QByteArray& claro, const QString& destino);
    // Reads a container file through the one file reader (a regular file of
    // at most kTamanoMaximoPlantilla bytes) and deciphers it in memory.
    QByteArray DescifrarDeFichero(const QString& origen);
    // The same under the rule of the file's kind (its limit and messages).
    QByteArray DescifrarDeFichero(const QString& origen, const TReglaFichero& regla);

    // SHA-256 of the text's Windows-1252 bytes as 64 upper-case hex digits.
    QString HashSHA256(const QString& texto);
    // SHA-256 of the bytes as 64 upper-case hex digits.
    QString HashSHA256(const QByteArray& bytes);
    // MD5 of the stream from its current position to its end, as upper-case
    // hex digits with every leading "0" removed (1 to 32 characters; an
    // all-zero digest would give an empty text).
    QString HashMD5(QIODevice& stream);

    // The chaining of the container with a given AES-256 key and IV, in
    // either direction (known-answer tests, the benchmark).
    static QByteArray Encadenar(const unsigned char* clave, const unsigned char* iv,
                                const char* datos, qsizetype n, bool cifrar);

private:
    QByteArray Procesar(const unsigned char* sal, const unsigned char* iv,
                        const char* datos, qsizetype n, bool cifrar);
    void DerivarClave(const unsigned char* sal, unsigned char clave[32]) const;

    QByteArray frase_;
};
