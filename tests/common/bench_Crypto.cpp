// Throughput of the data-file container beside `openssl enc -aes-256-cbc
// -nopad` on the same 64 MiB. Not a test: run it by hand,
//   bench_Crypto [MiB]
#include "UCrypto.h"
#include "UServicios.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Converts a byte count and a time in nanoseconds to MiB per second; for example 64 MiB in
// 500000000 ns gives 64 / 0.5 = 128 MiB/s. A time of zero or below gives 0 instead of dividing by
// zero.
double MiBs(qint64 bytes, qint64 ns)
{
    return ns > 0 ? (double(bytes) / (1024.0 * 1024.0)) / (double(ns) / 1e9) : 0.0;
}

// The best of three runs, in nanoseconds.
template <class F>
qint64 Mejor(F f)
{
    // -1 marks that no run has been timed yet, so the first run is always taken and each later run
    // replaces it only when faster.
    qint64 mejor = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ns = t.nsecsElapsed();
        if (mejor < 0 || ns < mejor)
            mejor = ns;
    }
    return mejor;
}

} // namespace

int main(int argc, char** argv)
{
    // Size in MiB from the first argument, 64 without one; atoi gives 0 for text that is not a
    // number, and max raises that and any negative value to 1. The byte count n is a whole number
    // of MiB, so it is always a multiple of 16, as -nopad needs.
    const qint64 mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    const qint64 n = mib * 1024 * 1024;
    QByteArray claro(n, Qt::Uninitialized);
    Aleatorio().Bytes(reinterpret_cast<unsigned char*>(claro.data()), std::size_t(n));

    TCrypto c;
    QByteArray contenedor, vuelta;
    // Each of the three runs enciphers the whole buffer again; the container from the last run is
    // the one deciphered and used below.
    const qint64 tCifrar = Mejor([&] { contenedor = c.CifrarBytes(claro); });
    const qint64 tDescifrar = Mejor([&] { vuelta = c.DescifrarBytes(contenedor); });
    // The figures are printed only after the round trip gives back the random plaintext byte for
    // byte.
    if (vuelta != claro) {
        std::fprintf(stderr, "round trip failed\n");
        return 1;
    }

    // openssl on the same data with a key and IV of the same shape.
    const QByteArray clave = QCryptographicHash::hash(contenedor.left(8), QCryptographicHash::Sha256);
    // 16 bytes, the AES block size, taken from the container; the key above is a SHA-256 digest,
    // 32 bytes, the AES-256 key size. Both are passed to openssl in hex.
    const QByteArray iv = contenedor.mid(8, 16);
    QTemporaryDir dir;
    const QString entrada = dir.filePath(QStringLiteral("claro.bin"));
    const QString salida = dir.filePath(QStringLiteral("cifrado.bin"));
    const QString vueltaOpenssl = dir.filePath(QStringLiteral("vuelta.bin"));
    {
        QFile f(entrada);
        // openssl reads files, so the plaintext is written out first; a short write ends with 1.
        if (!f.open(QIODevice::WriteOnly) || f.write(claro) != n)
            return 1;
    }
    // Each call starts a new openssl process, so its times include process start-up and file I/O,
    // as the table's "(files)" label says.
    auto openssl = [&](bool cifrar, const QString& de, const QString& a) {
        QStringList args{QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nopad"),
                         QStringLiteral("-K"), QString::fromLatin1(clave.toHex()),
                         QStringLiteral("-iv"), QString::fromLatin1(iv.toHex()),
                         QStringLiteral("-in"), de, QStringLiteral("-out"), a};
        // Inserted right after "enc", so the command becomes "enc -d ...".
        if (!cifrar)
            args.insert(1, QStringLiteral("-d"));
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        p.waitForFinished(-1);
    };
    const qint64 tOsslCifrar = Mejor([&] { openssl(true, entrada, salida); });
    // Deciphers the file the last encipher run wrote.
    const qint64 tOsslDescifrar = Mejor([&] { openssl(false, salida, vueltaOpenssl); });

    const double a = MiBs(n, tCifrar), b = MiBs(n, tDescifrar);
    const double oa = MiBs(n, tOsslCifrar), ob = MiBs(n, tOsslDescifrar);
    std::printf("data: %lld MiB (best of 3)\n", static_cast<long long>(mib));
    std::printf("%-26s %10s %10s\n", "", "encipher", "decipher");
    std::printf("%-26s %7.1f MiB/s %7.1f MiB/s\n", "TCrypto (in memory)", a, b);
    std::printf("%-26s %7.1f MiB/s %7.1f MiB/s\n", "openssl enc (files)", oa, ob);
    // A ratio above 1 means openssl was faster; 0 when the TCrypto rate is 0.
    std::printf("%-26s %10.2f %10.2f\n", "openssl / TCrypto", a > 0 ? oa / a : 0.0, b > 0 ? ob / b : 0.0);
    return 0;
}
