// The attachment checker's stream decoders, registered with libqpdf in this
// process in the place of its own: every filter and predictor, alone and in
// chains, decodes a stream to the bytes the qpdf program (libqpdf's own
// decoders) gives for it. What every stage yields is bounded at the edge:
// a stage of exactly the limit is decoded and one byte more stops it, in
// the middle of a chain too, and so for the file's total.

#include "FiltrosContados.h"
#include "common/Oraculo.h"
#include "common/PdfsHostiles.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <memory>

namespace {

using namespace PdfsHostiles;

QByteArray Azar(qsizetype n, quint32 semilla)
{
    QByteArray r(n, '\0');
    QRandomGenerator g(semilla);
    for (char& c : r)
        c = char(g.bounded(256));
    return r;
}

// Text with repetitions, as page content has: words from a small set.
QByteArray Texto(qsizetype n, quint32 semilla)
{
    static const char* const palabras[] = {"BT ", "ET ", "/F1 ", "12 ", "Tf ", "(Mem\xf2ria) ", "Tj ", "0 ", "-14 ",
                                           "Td ", "q ", "Q ", "re ", "f\n", "cm "};
    QByteArray r;
    QRandomGenerator g(semilla);
    while (r.size() < n)
        r += palabras[g.bounded(int(std::size(palabras)))];
    return r.left(n);
}

QByteArray Flate(const QByteArray& d)
{
    return qCompress(d, 9).mid(4);
}

// Rows for a PNG predictor: each its type byte (the types in turn, 0 to
// 4) and `bytesFila` bytes of chance.
QByteArray FilasPNG(int filas, int bytesFila, quint32 semilla)
{
    QByteArray r;
    const QByteArray azar = Azar(qsizetype(filas) * bytesFila, semilla);
    for (int i = 0; i < filas; ++i)
        r += char(i % 5) + azar.mid(qsizetype(i) * bytesFila, bytesFila);
    return r;
}

// Rows all of Paeth's type over few values, so that its ties (the left
// byte and the one above as near as each other) come up often.
QByteArray FilasPaeth(int filas, int bytesFila, quint32 semilla)
{
    QByteArray r;
    QRandomGenerator g(semilla);
    for (int i = 0; i < filas; ++i) {
        r += char(4);
        for (int k = 0; k < bytesFila; ++k)
            r += char(g.bounded(4) * 60);
    }
    return r;
}

QByteArray Hex(const QByteArray& d)
{
    QByteArray r;
    const QByteArray h = d.toHex();
    for (qsizetype i = 0; i < h.size(); i += 2) {
        r += (i % 6 == 0 ? h.mid(i, 2).toUpper() : h.mid(i, 2));
        if (i % 40 == 0)
            r += "\n ";
    }
    return r;
}

QByteArray Ascii85(const QByteArray& d)
{
    QByteArray r;
    for (qsizetype i = 0; i < d.size(); i += 4) {
        const QByteArray grupo = d.mid(i, 4);
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | quint8(k < grupo.size() ? grupo[k] : 0);
        if (v == 0 && grupo.size() == 4) {
            r += 'z';
            continue;
        }
        char c[5];
        for (int k = 4; k >= 0; --k) {
            c[k] = char('!' + v % 85);
            v /= 85;
        }
        r += QByteArray(c, int(grupo.size()) + 1);
        if (i % 64 == 0)
            r += '\n';
    }
    return r + "~>";
}

// Runs of one byte repeated and stretches copied as they are, then the end.
QByteArray RunLength(const QByteArray& d)
{
    QByteArray r;
    qsizetype i = 0;
    while (i < d.size()) {
        qsizetype j = i;
        while (j < d.size() && j - i < 128 && d[j] == d[i])
            ++j;
        if (j - i >= 3) {
            r += char(257 - (j - i)) + d.mid(i, 1);
            i = j;
            continue;
        }
        const qsizetype n = qMin<qsizetype>(128, d.size() - i);
        r += char(n - 1) + d.mid(i, n);
        i += n;
    }
    return r + char(128);
}

QByteArray Jpeg()
{
    QImage imagen(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            imagen.setPixel(x, y, qRgb(x * 5, y * 7, (x * y) % 256));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "JPG", 90);
    return bytes;
}

// A PDF whose object 4 is the stream of the entries and data (the page's
// content when `objetos` is empty), with the objects `objetos` after it.
QByteArray PdfConFlujo(const QByteArray& entradas, const QByteArray& datos, const QList<QByteArray>& objetos = {})
{
    QList<QByteArray> o{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R >>",
        Flujo(entradas, datos),
    };
    return PdfDeObjetos(o + objetos);
}

} // namespace

class TestFiltrosContados : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegistrarFiltrosContados(0); }

    void igualQueQpdf_data()
    {
        QTest::addColumn<QByteArray>("entradas");
        QTest::addColumn<QByteArray>("datos");
        const QByteArray texto = Texto(60000, 1);
        const auto png = [](int colores, int bits, int columnas) {
            return "/DecodeParms << /Predictor 15 /Colors " + QByteArray::number(colores) + " /BitsPerComponent "
                + QByteArray::number(bits) + " /Columns " + QByteArray::number(columnas) + " >>";
        };
        const auto tiff = [](int colores, int bits, int columnas) {
            return "/DecodeParms << /Predictor 2 /Colors " + QByteArray::number(colores) + " /BitsPerComponent "
                + QByteArray::number(bits) + " /Columns " + QByteArray::number(columnas) + " >>";
        };
        QTest::newRow("Flate") << QByteArray("/Filter /FlateDecode") << Flate(Azar(100000, 2));
        QTest::newRow("Flate, PNG, 3 colours of 8 bits")
            << "/Filter /FlateDecode " + png(3, 8, 17) << Flate(FilasPNG(40, 51, 3));
        QTest::newRow("Flate, PNG, 2 colours of 16 bits")
            << "/Filter /FlateDecode " + png(2, 16, 9) << Flate(FilasPNG(40, 36, 4));
        QTest::newRow("Flate, PNG, 1 bit") << "/Filter /FlateDecode " + png(1, 1, 21) << Flate(FilasPNG(40, 3, 5));
        QTest::newRow("Flate, PNG, 4 bits") << "/Filter /FlateDecode " + png(3, 4, 7) << Flate(FilasPNG(40, 11, 6));
        QTest::newRow("Flate, PNG, Paeth's ties") << "/Filter /FlateDecode " + png(3, 8, 17) << Flate(FilasPaeth(40, 51, 20));
        QTest::newRow("Flate, PNG, 12 colours") << "/Filter /FlateDecode " + png(12, 8, 5) << Flate(FilasPNG(25, 60, 7));
        QTest::newRow("Flate, TIFF, 3 colours of 8 bits")
            << "/Filter /FlateDecode " + tiff(3, 8, 17) << Flate(Azar(40 * 51, 8));
        QTest::newRow("Flate, TIFF, 16 bits") << "/Filter /FlateDecode " + tiff(1, 16, 9) << Flate(Azar(40 * 18, 9));
        QTest::newRow("Flate, TIFF, 1 bit, rows padded")
            << "/Filter /FlateDecode " + tiff(1, 1, 13) << Flate(Azar(40 * 2, 10));
        QTest::newRow("Flate, TIFF, 3 colours of 2 bits")
            << "/Filter /FlateDecode " + tiff(3, 2, 5) << Flate(Azar(40 * 4, 11));
        QTest::newRow("Flate, TIFF, 2 colours of 4 bits")
            << "/Filter /FlateDecode " + tiff(2, 4, 7) << Flate(Azar(40 * 7, 12));
        QTest::newRow("LZW") << QByteArray("/Filter /LZWDecode") << CodificarLZW(texto);
        QTest::newRow("LZW, without early change")
            << QByteArray("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>") << CodificarLZW(texto, false);
        QTest::newRow("LZW of chance, the table filled and cleared")
            << QByteArray("/Filter /LZWDecode") << CodificarLZW(Azar(30000, 13));
        QTest::newRow("LZW, PNG") << "/Filter /LZWDecode " + png(3, 8, 17) << CodificarLZW(FilasPNG(40, 51, 14));
        QTest::newRow("ASCIIHex, odd end") << QByteArray("/Filter /ASCIIHexDecode") << Hex(Azar(999, 15)) + "a>";
        QTest::newRow("ASCII85") << QByteArray("/Filter /ASCII85Decode")
                                 << Ascii85(Azar(1001, 16) + QByteArray(8, '\0') + Azar(7, 17));
        QTest::newRow("RunLength") << QByteArray("/Filter /RunLengthDecode")
                                   << RunLength(Azar(300, 18) + QByteArray(700, 'x') + Azar(5, 19));
        QTest::newRow("ASCII85, Flate") << QByteArray("/Filter [/ASCII85Decode /FlateDecode]") << Ascii85(Flate(texto));
        QTest::newRow("ASCIIHex, LZW") << QByteArray("/Filter [/AHx /LZW]") << Hex(CodificarLZW(texto)) + ">";
        QTest::newRow("three Flate") << QByteArray("/Filter [/FlateDecode /FlateDecode /FlateDecode]")
                                     << Flate(Flate(Flate(texto)));
        QTest::newRow("DCT") << QByteArray("/Filter /DCTDecode") << Jpeg();
        QTest::newRow("Flate, DCT") << QByteArray("/Filter [/FlateDecode /DCTDecode]") << Flate(Jpeg());
    }
    void igualQueQpdf()
    {
        QFETCH(QByteArray, entradas);
        QFETCH(QByteArray, datos);
        ZOVAN_REQUIERE_ORACULOS("qpdf");
        const QByteArray pdf = PdfConFlujo(entradas, datos);
        QTemporaryDir dir;
        {
            QFile f(dir.filePath("f.pdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pdf);
        }
        bool ok = false;
        const QByteArray esperado = Oraculo::Ejecutar(
            "qpdf", {"--show-object=4", "--filtered-stream-data", "--decode-level=all", dir.filePath("f.pdf")}, {}, &ok);
        QVERIFY(ok);
        QVERIFY(!esperado.isEmpty());

        RegistrarFiltrosContados(pdf.size());
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("f.pdf", pdf.constData(), size_t(pdf.size()));
        std::shared_ptr<Buffer> b = q.getObjectByID(4, 0).getStreamData(qpdf_dl_all);
        const QByteArray obtenido(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
        QVERIFY(q.getWarnings().empty());
        QCOMPARE(obtenido.size(), esperado.size());
        QVERIFY(obtenido == esperado);
        // Decoded by ours: every stage was counted.
        QVERIFY2(TotalDecodificado() >= obtenido.size(), qPrintable(QString::number(TotalDecodificado())));
        QCOMPARE(LimiteExcedido(), qint64(0));
    }

    // A stage of exactly the limit, and one byte more; the last stage of a
    // stream or the one before a predictor, whose own output stays below;
    // the file's total, exactly and one byte more, in stages each below
    // the limit of one: for a small file the least any file may yield, for
    // a larger one its share for each of its bytes, where a predictor's rows
    // are not counted again. The streams are decoded in turn, and the limit
    // passed is looked at after each. The data is zeros: the predictor's
    // rows are of type "none", a row of 1 MiB less one byte after its type
    // byte.
    void limites_data()
    {
        QTest::addColumn<qint64>("tamano");             // the file's size, as registered
        QTest::addColumn<QList<QByteArray>>("flujos"); // the entries and the data of each, alternately
        QTest::addColumn<QList<qint64>>("limites");    // the limit passed after each
        const QByteArray megas512 = ZlibDePiezas({{QByteArray(MiB, '\0'), 512}});
        const QByteArray mas1 = ZlibDePiezas({{QByteArray(MiB, '\0'), 512}, {QByteArray(1, '\0'), 1}});
        const QByteArray filas = "/Filter /FlateDecode /DecodeParms << /Predictor 10 /Columns 1048575 >>";
        const qint64 etapa = MaximoDecodificadoEtapa;
        QTest::newRow("one stage of 512 MiB") << qint64(0) << QList<QByteArray>{"/Filter /FlateDecode", megas512}
                                              << QList<qint64>{0};
        QTest::newRow("one stage of 512 MiB and a byte")
            << qint64(0) << QList<QByteArray>{"/Filter /FlateDecode", mas1} << QList<qint64>{etapa};
        QTest::newRow("512 MiB before a predictor") << qint64(0) << QList<QByteArray>{filas, megas512}
                                                    << QList<qint64>{0};
        QTest::newRow("512 MiB and a byte before a predictor")
            << qint64(0) << QList<QByteArray>{filas, mas1} << QList<qint64>{etapa};
        QList<QByteArray> cinco;
        for (int i = 0; i < 4; ++i)
            cinco << "/Filter /FlateDecode" << megas512;
        cinco << "/Filter /FlateDecode" << Flate(QByteArray(1, '\0'));
        QVERIFY(MaximoDecodificadoFichero(0) == 2048 * MiB);
        QTest::newRow("2048 MiB in four streams, a byte in a fifth")
            << qint64(0) << cinco << QList<qint64>{0, 0, 0, 0, MaximoDecodificadoFichero(0)};
        // The least size whose share passes 2048 MiB: 152 bytes more.
        const qint64 tamano = 1533917;
        QVERIFY(MaximoDecodificadoFichero(tamano) == 2048 * MiB + 152 && MaximoDecodificadoFichero(tamano - 1) == 2048 * MiB);
        QList<QByteArray> siete;
        for (int i = 0; i < 4; ++i)
            siete << filas << megas512;
        siete << "/Filter /FlateDecode" << Flate(QByteArray(152, '\0')) << "/Filter /FlateDecode"
              << Flate(QByteArray(1, '\0'));
        QTest::newRow("a file's share: 2048 MiB before predictors, 152 bytes, a byte")
            << tamano << siete << QList<qint64>{0, 0, 0, 0, 0, MaximoDecodificadoFichero(tamano)};
    }
    void limites()
    {
        QFETCH(qint64, tamano);
        QFETCH(QList<QByteArray>, flujos);
        QFETCH(QList<qint64>, limites);
        QList<QByteArray> objetos;
        for (qsizetype i = 2; i < flujos.size(); i += 2)
            objetos << Flujo(flujos[i], flujos[i + 1]);
        const QByteArray pdf = PdfConFlujo(flujos[0], flujos[1], objetos);

        RegistrarFiltrosContados(tamano);
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("f.pdf", pdf.constData(), size_t(pdf.size()));
        for (int k = 0; k < int(limites.size()); ++k) {
            const qint64 antes = TotalDecodificado();
            Pl_Discard descarte;
            bool filtrado = false;
            const bool leido = q.getObjectByID(4 + k, 0).pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_all);
            QCOMPARE(LimiteExcedido(), limites[k]);
            QCOMPARE(leido && filtrado, limites[k] == 0);
            // Every stage counted: at least the zlib data's 512 MiB.
            if (limites[k] == 0 && flujos[2 * k + 1].size() > 1000)
                QVERIFY2(TotalDecodificado() - antes >= 512 * MiB, qPrintable(QString::number(TotalDecodificado() - antes)));
        }
    }

    // The limit of one stage raised for a stream whose data is only
    // counted: what one stage of compression makes of the stream's own
    // bytes, at its edge (exactly, and one byte more), the stage counted
    // against it the one after the inflater; the limit of a stage held
    // whole again after it, for the same stream. A stream of a
    // kilobyte is held to the least limit, whatever its filters.
    void limiteDeDatos_data()
    {
        QTest::addColumn<qint64>("bytes");   // the stream's own, as the limit is raised for
        QTest::addColumn<qint64>("salida");  // what its one stage yields
        QTest::addColumn<bool>("pasa");
        const qint64 bytes = 400000;
        QVERIFY(MaximoDecodificadoDatos(bytes) == bytes * DecodificadoPorByte);
        QVERIFY(MaximoDecodificadoDatos(bytes) > MaximoDecodificadoEtapa);
        QVERIFY(MaximoDecodificadoDatos(1024) == MaximoDecodificadoEtapa);
        QTest::newRow("exactly the limit of 400000 bytes") << bytes << MaximoDecodificadoDatos(bytes) << false;
        QTest::newRow("one byte more") << bytes << MaximoDecodificadoDatos(bytes) + 1 << true;
        QTest::newRow("a kilobyte's limit, one byte more than a stage held whole")
            << qint64(1024) << MaximoDecodificadoEtapa + 1 << true;
    }
    void limiteDeDatos()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, salida);
        QFETCH(bool, pasa);
        const QByteArray datos = ZlibDePiezas({{QByteArray(MiB, '\0'), salida / MiB}, {QByteArray(salida % MiB, '\0'), 1}});
        const QByteArray pdf = PdfConFlujo("/Filter /FlateDecode", datos);
        RegistrarFiltrosContados(0);
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile("f.pdf", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle flujo = q.getObjectByID(4, 0);
        FijarLimiteEtapa(MaximoDecodificadoDatos(bytes));
        Pl_Discard descarte;
        bool filtrado = false;
        const bool leido = flujo.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_all);
        FijarLimiteEtapa(MaximoDecodificadoEtapa);
        QCOMPARE(LimiteExcedido(), pasa ? MaximoDecodificadoDatos(bytes) : qint64(0));
        QCOMPARE(LimiteExcedidoEtapa(), pasa);
        QCOMPARE(leido && filtrado, !pasa);
        if (pasa)
            return;
        QCOMPARE(TotalDecodificado(), salida);
        // Held whole, the same stream passes the stage's limit.
        RegistrarFiltrosContados(0);
        QVERIFY(!flujo.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_all) || !filtrado);
        QCOMPARE(LimiteExcedido(), MaximoDecodificadoEtapa);
        QVERIFY(LimiteExcedidoEtapa());
    }
};

QTEST_MAIN(TestFiltrosContados)
#include "tst_FiltrosContados.moc"
