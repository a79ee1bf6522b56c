// Deferred pictures and the program's style: a picture is loaded only when
// first drawn, once for all its copies, and draws what the style itself
// would have drawn.

#include "UIconos.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <zlib.h>

class tst_Iconos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void porTamanos();
    void diferido();
    void estandar_data();
    void estandar();
    void compartido();
    void sobreviveAlEstilo();
};

namespace {
QImage Imagen(const QIcon& i, int tam, QIcon::Mode modo = QIcon::Normal)
{
    return i.pixmap(QSize(tam, tam), 1.0, modo).toImage().convertToFormat(QImage::Format_ARGB32);
}
// A one-colour PNG written by hand: Qt's own writer loads the image plugins.
QByteArray PngLiso(int lado, QRgb color)
{
    auto be = [](quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto trozo = [&](const char* tipo, const QByteArray& datos) {
        const QByteArray c = QByteArray(tipo, 4) + datos;
        png += be(quint32(datos.size())) + c
            + be(quint32(crc32(0, reinterpret_cast<const Bytef*>(c.constData()), uInt(c.size()))));
    };
    trozo("IHDR", be(quint32(lado)) + be(quint32(lado)) + QByteArray("\x08\x06\x00\x00\x00", 5));
    const char rgba[4] = {char(qRed(color)), char(qGreen(color)), char(qBlue(color)), char(0xff)};
    QByteArray fila(1, '\0');
    for (int i = 0; i < lado; ++i)
        fila.append(rgba, 4);
    trozo("IDAT", qCompress(fila.repeated(lado)).mid(4));
    trozo("IEND", QByteArray());
    return png;
}
} // namespace

void tst_Iconos::initTestCase()
{
    InstalarEstiloPrograma();
}

// A picture given at several sizes draws each size from its own file (the
// smallest at least as large, else the largest), reads it in the format its
// name says and so loads no image plugin (every one of them would be loaded
// and asked if the format were left to guess). First, before any other test
// draws a picture.
void tst_Iconos::porTamanos()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QMap<int, QString> ficheros;
    const QMap<int, QColor> colores{{16, Qt::red}, {32, Qt::blue}};
    for (auto it = colores.begin(); it != colores.end(); ++it) {
        const QString f = dir.filePath(QStringLiteral("icono-%1.png").arg(it.key()));
        QFile png(f);
        QVERIFY(png.open(QIODevice::WriteOnly) && png.write(PngLiso(it.key(), it.value().rgb())) > 0);
        ficheros.insert(it.key(), f);
    }
    const QIcon icono = IconoPorTamanos(ficheros);
    for (auto [tam, color] : {std::pair{16, QColor(Qt::red)}, {12, QColor(Qt::red)}, {20, QColor(Qt::blue)},
                              {32, QColor(Qt::blue)}, {48, QColor(Qt::blue)}}) {
        const QImage i = Imagen(icono, tam);
        QVERIFY2(!i.isNull(), qPrintable(QString::number(tam)));
        QCOMPARE(i.pixelColor(i.width() / 2, i.height() / 2), color);
    }

    QFile mapas(QStringLiteral("/proc/self/maps"));
    QVERIFY(mapas.open(QIODevice::ReadOnly));
    const QByteArray cargado = mapas.readAll();
    QVERIFY2(!cargado.contains("/imageformats/"), "an image plugin was loaded to read a PNG named .png");
}

// Nothing is loaded while the icon is copied, set on a button, measured or
// asked whether it is null; the first drawing loads it once for every copy.
void tst_Iconos::diferido()
{
    int veces = 0;
    QPixmap rojo(32, 32);
    rojo.fill(Qt::red);
    const QIcon icono = IconoDiferido([&veces, rojo] {
        ++veces;
        return QIcon(rojo);
    });
    QIcon copia = icono;
    QToolButton boton;
    boton.setIcon(copia);
    boton.adjustSize();
    QVERIFY(!icono.isNull());
    QVERIFY(boton.sizeHint().isValid());
    QCOMPARE(veces, 0);

    QCOMPARE(Imagen(icono, 32), rojo.toImage().convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(Imagen(copia, 16).size(), QSize(16, 16));
    QCOMPARE(Imagen(boton.icon(), 32, QIcon::Disabled), Imagen(QIcon(rojo), 32, QIcon::Disabled));
    QCOMPARE(icono.actualSize(QSize(64, 64)), QSize(32, 32));
    QCOMPARE(veces, 1);
}

void tst_Iconos::estandar_data()
{
    QTest::addColumn<int>("cual");
    QTest::newRow("ok") << int(QStyle::SP_DialogOkButton);
    QTest::newRow("cancel") << int(QStyle::SP_DialogCancelButton);
    QTest::newRow("back arrow") << int(QStyle::SP_ArrowBack);
    QTest::newRow("forward arrow") << int(QStyle::SP_ArrowForward);
    QTest::newRow("tool bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("title bar close") << int(QStyle::SP_TitleBarCloseButton);
    QTest::newRow("message box") << int(QStyle::SP_MessageBoxInformation);
}

// The program's style hands out the picture its base style would, for the
// direction the option asks for (arrows differ), asked in either order.
void tst_Iconos::estandar()
{
    QFETCH(int, cual);
    auto* estilo = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(estilo);
    const auto sp = QStyle::StandardPixmap(cual);
    for (Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
        QStyleOption o;
        o.direction = d;
        const QIcon esperado = estilo->baseStyle()->standardIcon(sp, &o);
        QVERIFY(!esperado.isNull());
        for (int tam : {16, 32})
            QCOMPARE(Imagen(estilo->standardIcon(sp, &o), tam), Imagen(esperado, tam));
    }
    // Without an option, the application's direction.
    QCOMPARE(Imagen(estilo->standardIcon(sp), 16), Imagen(estilo->baseStyle()->standardIcon(sp), 16));
}

// Every button showing a standard picture shares one icon.
void tst_Iconos::compartido()
{
    QStyle* estilo = QApplication::style();
    const QIcon a = estilo->standardIcon(QStyle::SP_DialogOkButton);
    const QIcon b = estilo->standardIcon(QStyle::SP_DialogOkButton);
    QCOMPARE(a.cacheKey(), b.cacheKey());
    QVERIFY(a.cacheKey() != estilo->standardIcon(QStyle::SP_DialogCancelButton).cacheKey());
}

// A button keeps its picture when the style that gave it is replaced before
// the picture was first drawn.
void tst_Iconos::sobreviveAlEstilo()
{
    const QIcon icono = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(!Imagen(icono, 16).isNull());
    QCOMPARE(Imagen(icono, 16), Imagen(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton), 16));
}

QTEST_MAIN(tst_Iconos)
#include "tst_Iconos.moc"
