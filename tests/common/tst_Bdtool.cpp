// bdtool, the container tool of the data build.
#include "UCrypto.h"
#include "common/Oraculo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// codigo stays -1 when the tool did not finish in time or crashed, so it never matches the exit
// codes 0, 1 or 2 the rows expect.
struct TSalida {
    int codigo = -1;
    QByteArray error;
};

TSalida Bdtool(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(ZOVAN_BDTOOL), argumentos);
    // A tool still running after 180 s leaves the default result: -1 and no error text.
    if (!p.waitForFinished(180000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened reads as empty, which fails any comparison with the expected
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& d)
{
    QFile f(ruta);
    // A failed QVERIFY here returns from this helper only; the failure is still recorded for the
    // row.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(d);
}
} // namespace

class tst_Bdtool : public QObject {
    Q_OBJECT
private slots:
    void CifraYDescifraConLaFraseDelPrograma()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("llista.bd"));
        const QString claro = dir.filePath(QStringLiteral("llista.txt"));
        const QByteArray datos = QByteArray("codi\tnom\n").repeated(1000) + "x";
        Escribir(ruta, datos);
        // Source and destination are the same path: the tool enciphers in place.
        QCOMPARE(Bdtool({QStringLiteral("cifrar"), ruta, ruta}).codigo, 0);
        const QByteArray contenedor = Leer(ruta);
        // The container is exactly 24 bytes longer than the 9001 bytes of plaintext.
        QCOMPARE(contenedor.size(), datos.size() + 24);
        // The program reads what the tool wrote, and the other way round.
        QCOMPARE(TCrypto().DescifrarBytes(contenedor), datos);
        // Then the other way round: the program writes the container and the tool reads it, both
        // into another file and in place.
        TCrypto().CifrarAFichero(datos, ruta);
        QCOMPARE(Bdtool({QStringLiteral("descifrar"), ruta, claro}).codigo, 0);
        QCOMPARE(Leer(claro), datos);
        QCOMPARE(Bdtool({QStringLiteral("descifrar"), ruta, ruta}).codigo, 0);
        QCOMPARE(Leer(ruta), datos);
    }

    void Fallos()
    {
        QTemporaryDir dir;
        const QString corto = dir.filePath(QStringLiteral("corto.bd"));
        const QString destino = dir.filePath(QStringLiteral("destino.txt"));
        // 20 bytes, fewer than the 24-byte container overhead, cannot be a container.
        Escribir(corto, QByteArray(20, 'z'));
        Escribir(destino, "kept");
        const TSalida s = Bdtool({QStringLiteral("descifrar"), corto, destino});
        // A read failure exits with 1, and the existing destination keeps its content.
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.error.contains("Stream read error"), s.error.constData());
        QCOMPARE(Leer(destino), QByteArray("kept"));
        // A missing input also exits with 1 without touching the destination.
        QCOMPARE(Bdtool({QStringLiteral("cifrar"), dir.filePath(QStringLiteral("missing")), destino}).codigo, 1);
        QCOMPARE(Leer(destino), QByteArray("kept"));
        // An unknown command or a missing argument exits with 2.
        QCOMPARE(Bdtool({QStringLiteral("encrypt"), corto, destino}).codigo, 2);
        QCOMPARE(Bdtool({QStringLiteral("cifrar"), corto}).codigo, 2);
    }
};

QTEST_GUILESS_MAIN(tst_Bdtool)
#include "tst_Bdtool.moc"
