// The data-file container and the digests, against published vectors,
// openssl and an independent python implementation of the container.
#include "UCrypto.h"
#include "UServicios.h"
#include "common/Oraculo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Hands out the given bytes in order, then fails.
class TAleatorioFijo : public TAleatorio {
public:
    // Holds exactly the bytes a test expects the code under test to draw; the tests here pass 24,
    // the salt followed by the IV.
    explicit TAleatorioFijo(QByteArray bytes) : bytes_(std::move(bytes)) {}
    void Bytes(unsigned char* destino, std::size_t n) override
    {
        // Any draw past the given bytes throws, so an extra random request by the code under test
        // fails the test instead of silently using other bytes.
        if (pos_ + qsizetype(n) > bytes_.size())
            throw std::runtime_error("no more fixed bytes");
        memcpy(destino, bytes_.constData() + pos_, n);
        pos_ += qsizetype(n);
    }
private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// A pass phrase of 50 bytes, one of them outside ASCII, so that the bytes
// are proven to be used as they are.
const QByteArray kFrase = QByteArray("Frase de proves per al contenidor xifrat, \xB7 2019!").left(50);

// Deterministic test data from a 32-bit xorshift generator started at a fixed constant plus
// semilla; each byte is the top 8 bits of the state after one step, so equal (n, semilla) always
// give equal bytes.
QByteArray Patron(qsizetype n, int semilla)
{
    QByteArray d(n, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(semilla);
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        d[i] = char(x >> 24);
    }
    return d;
}

// Returns an empty array both for an empty file and for one that cannot be opened, so callers
// cannot tell these apart.
QByteArray LeerTodo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper: the failure is recorded, but the calling
// test goes on.
void Escribir(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(datos), datos.size());
}

// Returns the what() text of a std::exception thrown by accion, or an empty string when nothing is
// thrown; other exception types propagate.
QString ErrorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class tst_Crypto : public QObject {
    Q_OBJECT
private slots:
    // Clears the global random source after every test, so a test that stopped early never leaves
    // it pointing at its destroyed TAleatorioFijo.
    void cleanup() { FijarAleatorio(nullptr); }

    void EncadenadoConocido_data()
    {
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("claro");
        QTest::addColumn<QByteArray>("cifrado");
        // One block with a zero IV is the plain block cipher.
        QTest::newRow("FIPS-197 C.3")
            << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
            << QByteArray(16, '\0')
            << QByteArray::fromHex("00112233445566778899aabbccddeeff")
            << QByteArray::fromHex("8ea2b7ca516745bfeafc49904b496089");
        QTest::newRow("SP 800-38A F.2.5/F.2.6 CBC-AES256")
            << QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4")
            << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
            << QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a" "ae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52ef" "f69f2445df4f9b17ad2b417be66c3710")
            << QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6" "9cfc4e967edb808d679f777bc6702c7d"
                                   "39f23369a9d9bacfa530e26304231461" "b2eb05e2c39be9fcda6c19078c6a9d1b");
    }

    void EncadenadoConocido()
    {
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, claro);
        QFETCH(QByteArray, cifrado);
        const auto* k = reinterpret_cast<const unsigned char*>(clave.constData());
        const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
        // The last argument picks the direction: true enciphers, false deciphers, with the same
        // 32-byte key and 16-byte IV; every vector here is a whole number of 16-byte blocks.
        QCOMPARE(TCrypto::Encadenar(k, v, claro.constData(), claro.size(), true).toHex(), cifrado.toHex());
        QCOMPARE(TCrypto::Encadenar(k, v, cifrado.constData(), cifrado.size(), false).toHex(), claro.toHex());
    }

    void Resumenes_data()
    {
        QTest::addColumn<QString>("algoritmo");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QString>("esperado");
        const QString sha = QStringLiteral("SHA256"), md5 = QStringLiteral("MD5");
        QTest::newRow("sha256 empty") << sha << QByteArray()
            << "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
        QTest::newRow("sha256 abc") << sha << QByteArray("abc")
            << "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
        QTest::newRow("sha256 two blocks") << sha
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1";
        // RFC 1321 A.5, leading zero digits removed.
        QTest::newRow("md5 empty") << md5 << QByteArray() << "D41D8CD98F00B204E9800998ECF8427E";
        // With one leading zero removed, this 32-digit digest becomes 31 digits.
        QTest::newRow("md5 a") << md5 << QByteArray("a") << "CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("md5 abc") << md5 << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("md5 message digest") << md5 << QByteArray("message digest") << "F96B697D7CB7938D525A2F31AAF161D0";
        QTest::newRow("md5 alphabet") << md5 << QByteArray("abcdefghijklmnopqrstuvwxyz") << "C3FCD3D76192E4007DFB496CCA67E13B";
        QTest::newRow("md5 alphanumeric") << md5
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "D174AB98D277D9F5A5611C2C9F419D9F";
        QTest::newRow("md5 digits") << md5 << QByteArray("1234567890").repeated(8) << "57EDF4A22BE3C955AC49DA2E2107B67A";
        // Digest 00003e3b...: every leading zero goes.
        QTest::newRow("md5 several leading zeros") << md5 << QByteArray("5329") << "3E3B9E5336685200AE85D21B4F5E";
        // Bigger than one 8192-byte piece.
        QTest::newRow("md5 20000 bytes") << md5 << QByteArray(20000, 'x')
            << QString::fromLatin1(QCryptographicHash::hash(QByteArray(20000, 'x'), QCryptographicHash::Md5).toHex().toUpper());
    }

    void Resumenes()
    {
        QFETCH(QString, algoritmo);
        QFETCH(QByteArray, entrada);
        QFETCH(QString, esperado);
        TCrypto c;
        // HashSHA256 takes the text itself, while HashMD5 reads a device, so the MD5 rows wrap
        // their bytes in a read-only QBuffer.
        if (algoritmo == QLatin1String("SHA256")) {
            QCOMPARE(c.HashSHA256(entrada), esperado);
        } else {
            QBuffer b(&entrada);
            QVERIFY(b.open(QIODevice::ReadOnly));
            QCOMPARE(c.HashMD5(b), esperado);
        }
    }

    void ResumenSha256DeTextoEnCp1252()
    {
        // The text's Windows-1252 bytes are hashed, not its UTF-8 bytes.
        const QString texto = QString::fromUtf8("Sol\u00B7licituds \u20AC");
        // U+00B7 is 0xB7 and U+20AC is 0x80 in Windows-1252; in UTF-8 they would take two and
        // three bytes.
        const QByteArray bytes("Sol\xB7licituds \x80");
        QCOMPARE(TCrypto().HashSHA256(texto),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper()));
    }

    void Contenedor_data()
    {
        QTest::addColumn<int>("largo");
        // Lengths around the 16-byte block and the 8192-byte piece: empty, shorter than one block,
        // exact blocks, a block plus one byte, and a piece plus one block and one byte.
        for (int n : {0, 5, 15, 16, 17, 33, 8192, 8208, 8209})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }

    void Contenedor()
    {
        ZOVAN_REQUIERE_ORACULOS("python3", "openssl");
        QFETCH(int, largo);
        const QByteArray claro = Patron(largo, largo);
        // Seeds shifted by 1000 and 2000 keep the salt, the IV and the plain text different for
        // every row; for largo 16 they are 1016, 2016 and 16.
        const QByteArray sal = Patron(8, 1000 + largo), iv = Patron(16, 2000 + largo);
        // Salt first, then IV: the order in which CifrarBytes draws them, as the checks below on
        // the header confirm.
        TAleatorioFijo fijo(sal + iv);
        FijarAleatorio(&fijo);
        TCrypto c(kFrase);
        const QByteArray nuestro = c.CifrarBytes(claro);
        // Reset before the checks, which may return early, so that no later call in this test
        // draws from the exhausted fixed source.
        FijarAleatorio(nullptr);
        // No padding: the body is as long as the plain text, so 17 bytes give a 41-byte container.
        QCOMPARE(nuestro.size(), 24 + largo);
        QCOMPARE(nuestro.left(8), sal);
        QCOMPARE(nuestro.mid(8, 16), iv);

        // The python implementation makes the same container from the same salt and IV.
        bool ok = false;
        const QByteArray python = Oraculo::Python(QStringLiteral("contenedor.py"),
            {QStringLiteral("cifrar"), QString::fromLatin1(kFrase.toHex()), QString::fromLatin1(sal.toHex()),
             QString::fromLatin1(iv.toHex())}, claro, &ok);
        QVERIFY(ok);
        QVERIFY2(python == nuestro, "container differs from the python implementation");

        // Both directions: python reads ours, we read one python made with its own salt and IV.
        QCOMPARE(Oraculo::Python(QStringLiteral("contenedor.py"),
                     {QStringLiteral("descifrar"), QString::fromLatin1(kFrase.toHex())}, nuestro, &ok), claro);
        QVERIFY(ok);
        // Without a salt and an IV, python picks its own, so DescifrarBytes must take both from
        // the container's header.
        const QByteArray suyo = Oraculo::Python(QStringLiteral("contenedor.py"),
            {QStringLiteral("cifrar"), QString::fromLatin1(kFrase.toHex())}, claro, &ok);
        QVERIFY(ok);
        QCOMPARE(c.DescifrarBytes(suyo), claro);

        // openssl's CBC over the whole blocks, with the key derived by Qt's own SHA-256.
        const qsizetype enteros = largo - largo % 16;
        if (enteros > 0) {
            // The key is the SHA-256 of the salt followed by the pass phrase; a match with openssl
            // confirms both this derivation and plain CBC.
            const QByteArray clave = QCryptographicHash::hash(sal + kFrase, QCryptographicHash::Sha256);
            const QByteArray openssl = Oraculo::Ejecutar(QStringLiteral("openssl"),
                {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nopad"),
                 QStringLiteral("-K"), QString::fromLatin1(clave.toHex()),
                 QStringLiteral("-iv"), QString::fromLatin1(iv.toHex())}, claro.left(enteros), &ok);
            QVERIFY(ok);
            // The body starts after the 24-byte header of salt and IV.
            QVERIFY2(openssl == nuestro.mid(24, enteros), "whole blocks differ from openssl");
        }
    }

    void DosCifradosDifieren()
    {
        TCrypto c;
        const QByteArray claro = Patron(100, 7);
        const QByteArray a = c.CifrarBytes(claro), b = c.CifrarBytes(claro);
        // The default random source gives each call a new salt and IV, so both the headers and the
        // bodies differ, yet each container deciphers back.
        QVERIFY(a.left(24) != b.left(24));
        QVERIFY(a.mid(24) != b.mid(24));
        QCOMPARE(c.DescifrarBytes(a), claro);
        QCOMPARE(c.DescifrarBytes(b), claro);
    }

    void OtraFraseNoDescifra()
    {
        const QByteArray claro = Patron(40, 3);
        const QByteArray contenedor = TCrypto(kFrase).CifrarBytes(claro);
        const QByteArray otro = TCrypto().DescifrarBytes(contenedor);
        // A wrong pass phrase raises nothing and gives as many bytes as the plain text, so the
        // result alone cannot show the phrase was wrong.
        QCOMPARE(otro.size(), claro.size()); // no error, only other bytes
        QVERIFY(otro != claro);
    }

    void PosicionesDeLosStreams()
    {
        TCrypto c;
        QByteArray claro = Patron(50, 9);
        QBuffer fuente(&claro);
        QVERIFY(fuente.open(QIODevice::ReadOnly));
        fuente.seek(30);
        // Enciphering takes the whole source whatever its position.
        const std::unique_ptr<QBuffer> cifrado = c.CifrarStream(fuente);
        // 24 + 50 even though the source was at 30, so the whole source was enciphered.
        QCOMPARE(cifrado->size(), 24 + 50);
        // The returned buffer is left at its end; a reader must seek(0) before reading it.
        QCOMPARE(cifrado->pos(), cifrado->size());

        // Deciphering starts at the current position.
        QByteArray conPrefijo = QByteArray("prefix") + cifrado->data();
        QBuffer leido(&conPrefijo);
        QVERIFY(leido.open(QIODevice::ReadOnly));
        // Skips the six bytes of "prefix", so deciphering must start at the header placed after
        // them.
        leido.seek(6);
        const std::unique_ptr<QBuffer> descifrado = c.DescifrarStream(leido);
        QCOMPARE(descifrado->data(), claro);
        QCOMPARE(descifrado->pos(), descifrado->size());

        // MD5 also starts at the current position.
        QByteArray texto("xxabc");
        QBuffer md(&texto);
        QVERIFY(md.open(QIODevice::ReadOnly));
        md.seek(2);
        // From position 2 only "abc" is hashed, giving the digest of the "md5 abc" row.
        QCOMPARE(c.HashMD5(md), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    }

    void FicherosYMismaRuta()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("dades.dlv"));
        const QString otra = dir.filePath(QStringLiteral("claro.xml"));
        const QByteArray claro = Patron(8209, 5);
        Escribir(ruta, claro);
        TCrypto c;
        // Source and destination are the same path, so the file is replaced in place by its
        // container.
        QVERIFY(c.CifrarFichero(ruta, ruta));
        const QByteArray contenedor = LeerTodo(ruta);
        QCOMPARE(contenedor.size(), 24 + claro.size());
        QCOMPARE(c.DescifrarBytes(contenedor), claro);

        QVERIFY(c.DescifrarFichero(ruta, otra));
        QCOMPARE(LeerTodo(otra), claro);
        // A new plain file is for its owner only.
        QCOMPARE(QFile::permissions(otra) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        QVERIFY(c.DescifrarFichero(ruta, ruta));
        QCOMPARE(LeerTodo(ruta), claro);
        // Nothing but the two files is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void ContenedorCorto()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString corto = dir.filePath(QStringLiteral("corto.bd"));
        const QString destino = dir.filePath(QStringLiteral("destino.xml"));
        const QString nuevo = dir.filePath(QStringLiteral("nuevo.xml"));
        const QByteArray veinte = Patron(20, 1);
        Escribir(corto, veinte);
        Escribir(destino, "old contents");
        TCrypto c;
        // 20 bytes are shorter than the 24-byte header; the error leaves the existing destination
        // as it was.
        QCOMPARE(ErrorDe([&] { c.DescifrarFichero(corto, destino); }), QStringLiteral("Stream read error"));
        QCOMPARE(LeerTodo(destino), QByteArray("old contents"));
        QCOMPARE(ErrorDe([&] { c.DescifrarFichero(corto, nuevo); }), QStringLiteral("Stream read error"));
        // A destination that did not exist is not created when deciphering fails.
        QVERIFY(!QFile::exists(nuevo));
        QCOMPARE(ErrorDe([&] { c.DescifrarFichero(corto, corto); }), QStringLiteral("Stream read error"));
        // In place, the failed source keeps its own bytes.
        QCOMPARE(LeerTodo(corto), veinte);
        QBuffer b;
        b.setData(veinte);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(ErrorDe([&] { c.DescifrarStream(b); }), QStringLiteral("Stream read error"));
        // 24 bytes are a whole (empty) container.
        QCOMPARE(c.DescifrarBytes(Patron(24, 2)), QByteArray());

        const QString falta = dir.filePath(QStringLiteral("falta.bd"));
        // A missing source gives this Catalan message with the path, and the destination is left
        // as it was.
        QCOMPARE(ErrorDe([&] { c.DescifrarFichero(falta, destino); }),
                 QString::fromUtf8("No s'ha pogut llegir el fitxer «%1»: el fitxer no existeix.").arg(falta));
        QCOMPARE(LeerTodo(destino), QByteArray("old contents"));
    }

    void FalloAlEscribirConservaElFichero()
    {
        // The file-size limit makes the write fail half-way, as a full disk would.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("dades.dlv"));
        // Its container would be 30024 bytes, well past the 10000-byte limit set below.
        const QByteArray claro = Patron(30000, 4);
        Escribir(ruta, claro);
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // SIGXFSZ by default ends the process; ignoring it makes the write past the limit fail
        // with an error instead.
        const auto senal = signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes;
        limite.rlim_cur = 10000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        TCrypto c;
        const QString error = ErrorDe([&] { c.CifrarFichero(ruta, ruta); });
        // Limit and signal are restored before any check, because a failing check returns early
        // and would leave them set for the following tests.
        setrlimit(RLIMIT_FSIZE, &antes);
        signal(SIGXFSZ, senal);
        QVERIFY2(error.startsWith(QString::fromUtf8("No s'ha pogut escriure el fitxer «%1»: ").arg(ruta)), qPrintable(error));
        QCOMPARE(LeerTodo(ruta), claro);
        // Only the original file remains, so whatever the failed encipher had written is removed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Crypto)
#include "tst_Crypto.moc"
