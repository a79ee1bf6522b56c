// The bar code of an application's code: Code 128 symbols read back by
// zbarimg from the JPEG the program makes, their geometry in the image, and
// the JPEG checked as baseline at quality 90 by an independent reader.

#include "UCodigoBarras.h"

#include "common/Oraculo.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestCodigoBarras : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

    static QImage Imagen(const QString& texto)
    {
        QImage img(300, 37, QImage::Format_RGB32);
        img.fill(Qt::red);
        DibujarCodigoBarras(img, texto);
        return img;
    }

    QString Guardar(const QByteArray& bytes, const QString& nombre)
    {
        const QString ruta = tmp_.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(ruta));
        return ruta;
    }

    static bool Oscuro(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        ZOVAN_REQUIERE_ORACULOS("zbarimg");
    }

    // zbarimg reads back the exact text from the JPEG the package carries.
    void leeElTextoDelJpeg_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("codigo local de 15 cifras") << QStringLiteral("ZVN19-201910291230451");
        QTest::newRow("codigo corto") << QStringLiteral("ZVN19-7");
        QTest::newRow("codigo vacio") << QStringLiteral("ZVN19-");
        QTest::newRow("solo cifras") << QStringLiteral("0123456789");
        QTest::newRow("mayusculas y signos") << QStringLiteral("AZ -.$/+%*");
        QTest::newRow("una minuscula") << QStringLiteral("ZVN19a-1");
        QTest::newRow("minusculas seguidas") << QStringLiteral("Zvn19-abc");
        QTest::newRow("empieza en minuscula") << QStringLiteral("abc-12");
    }
    void leeElTextoDelJpeg()
    {
        QFETCH(QString, texto);
        const QString ruta = Guardar(CodificarJpeg(Imagen(texto), 90), QStringLiteral("c.jpg"));
        bool ok = false;
        const QByteArray leido = Oraculo::Ejecutar(QStringLiteral("zbarimg"),
                                                   {QStringLiteral("-q"), QStringLiteral("--raw"), ruta}, {}, &ok);
        QVERIFY2(ok, "zbarimg found no bar code");
        QCOMPARE(QString::fromLatin1(leido).trimmed(), texto);
        const QByteArray tipo = Oraculo::Ejecutar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), ruta});
        QVERIFY2(tipo.startsWith("CODE-128:"), tipo.constData());
    }

    // A text of any length encodes: the start and check values (against
    // python's, which picks the start from the first character and sums
    // exactly) stay in the table, and zbarimg reads a long one back. Texts
    // of one code set each, so the values are the characters' own; set B's
    // start is not 0 modulo 103, so a check sum that leaves the start out is
    // seen there.
    void textosLargos_data()
    {
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QString>("alfabeto");
        QTest::addColumn<bool>("leer");
        const QString a = QStringLiteral("ZVN19-0123456789XYZ");
        const QString b = QStringLiteral("abcdefghijklmnopqrstuvwxyz{|}~");
        // zbar reads symbols of up to some two hundred characters.
        QTest::newRow("150") << 150 << a << true;
        QTest::newRow("150 en B") << 150 << b << true;
        QTest::newRow("3.000") << 3000 << a << false;
        QTest::newRow("3.000 en B") << 3000 << b << false;
        QTest::newRow("20.000") << 20000 << a << false;
        QTest::newRow("1.000.000") << 1000000 << a << false;
    }
    void textosLargos()
    {
        QFETCH(int, longitud);
        QFETCH(QString, alfabeto);
        QFETCH(bool, leer);
        QString texto;
        texto.reserve(longitud);
        for (int i = 0; i < longitud; ++i)
            texto += alfabeto.at(i % alfabeto.size());
        const QList<int> valores = ValoresCode128(texto);
        QCOMPARE(valores.size(), longitud + 3);
        bool ok = false;
        const QByteArray salida = Oraculo::Ejecutar(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\nt=sys.stdin.read()\nb=set(map(chr,range(96,128)))\n"
                            "s=104 if t and t[0] in b else 103\nv=[s]+[ord(c)-32 for c in t]\n"
                            "print(s,(v[0]+sum(i*x for i,x in enumerate(v) if i>0))%103)")},
            texto.toLatin1(), &ok);
        QVERIFY(ok);
        const QList<QByteArray> oraculo = salida.trimmed().split(' ');
        QCOMPARE(oraculo.size(), 2);
        QCOMPARE(valores.first(), oraculo.at(0).toInt());
        QCOMPARE(valores.at(valores.size() - 2), oraculo.at(1).toInt());
        // Drawn into the program's image: cut off at its edge.
        QImage img = Imagen(texto);
        QVERIFY(Oscuro(img, 1, 1));
        if (!leer)
            return;
        const QByteArray modulos = ModulosCode128(texto);
        QImage ancha(int(modulos.size()) + 40, 40, QImage::Format_RGB32);
        DibujarCodigoBarras(ancha, texto);
        const QString ruta = tmp_.filePath(QStringLiteral("llarg.png"));
        QVERIFY(ancha.save(ruta));
        const QByteArray leido = Oraculo::Ejecutar(QStringLiteral("zbarimg"),
                                                   {QStringLiteral("-q"), QStringLiteral("--raw"), ruta}, {}, &ok);
        QVERIFY2(ok, "zbarimg found no bar code");
        QCOMPARE(QString::fromLatin1(leido).trimmed(), texto);
    }

    // Outside ASCII the renderer draws "?", so the symbol stays readable.
    void fueraDeAsciiEsInterrogante()
    {
        const QString ruta = Guardar(CodificarJpeg(Imagen(QStringLiteral("ZVN19-\u00B71"))), QStringLiteral("q.jpg"));
        const QByteArray leido = Oraculo::Ejecutar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), ruta});
        QCOMPARE(leido.trimmed(), QByteArray("ZVN19-?1"));
    }

    // Bars start one pixel from the left and top edges and are 30 pixels
    // high; everything else of the image is white.
    void geometria()
    {
        const QString texto = QStringLiteral("ZVN19-201910291230451");
        const QImage img = Imagen(texto);
        const QByteArray modulos = ModulosCode128(texto);
        // Start, 21 data symbols and the check symbol, 11 modules each; stop 13.
        QCOMPARE(modulos.size(), 23 * 11 + 13);
        for (int x = 0; x < img.width(); ++x) {
            for (int y = 0; y < img.height(); ++y) {
                const bool dentro = x >= 1 && x <= modulos.size() && y >= 1 && y <= 30;
                const bool esperado = dentro && modulos.at(x - 1) == '1';
                if (Oscuro(img, x, y) != esperado)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
                if (!esperado && img.pixel(x, y) != qRgb(255, 255, 255))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not white").arg(x).arg(y)));
            }
        }
        // The symbol begins with the start of code set A and ends with the
        // stop's final bar.
        QVERIFY(modulos.startsWith("11010000100"));
        QVERIFY(modulos.endsWith("1100011101011"));
    }

    // Drawing a second text first clears the earlier picture.
    void segundoDibujoBorraElPrimero()
    {
        QImage img(300, 37, QImage::Format_RGB32);
        DibujarCodigoBarras(img, QStringLiteral("ZVN19-201910291230451"));
        DibujarCodigoBarras(img, QStringLiteral("ZVN19-1"));
        const int fin = int(ModulosCode128(QStringLiteral("ZVN19-1")).size());
        for (int x = fin + 1; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    }

    // The JPEG is baseline, JFIF, 300 x 37, colour, with the quantisation
    // tables of quality 90.
    void jpegBaselineCalidad90()
    {
        const QString ruta = Guardar(CodificarJpeg(Imagen(QStringLiteral("ZVN19-123"))), QStringLiteral("b.jpg"));
        const QByteArray info = Oraculo::Python(QStringLiteral("jpeg_info.py"), {ruta});
        QCOMPARE(QString::fromLatin1(info).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("frame SOF0"), QStringLiteral("size 300x37"), QStringLiteral("components 3"),
                              QStringLiteral("quality 90"), QStringLiteral("jfif yes")}));
        if (ZOVAN_HAY_ORACULOS("file")) {
            const QByteArray tipo = Oraculo::Ejecutar(QStringLiteral("file"), {QStringLiteral("-b"), ruta});
            QVERIFY2(tipo.contains("JPEG image data") && tipo.contains("baseline") && tipo.contains("300x37"),
                     tipo.constData());
        }
    }

    // Failures are exceptions, also one that libjpeg itself reports.
    void jpegQueNoSePuedeCodificar()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CodificarJpeg(QImage()));
        QImage ancha(70000, 1, QImage::Format_RGB32);
        ancha.fill(Qt::white);
        try {
            CodificarJpeg(ancha);
            QFAIL("no exception");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QByteArray(e.what()).contains("65500"), e.what());
        }
    }
};

QTEST_MAIN(TestCodigoBarras)
#include "tst_CodigoBarras.moc"
