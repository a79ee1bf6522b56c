// Renders SVG pictures into PNG files at the sizes the program draws them:
//
//   zovan_iconos_png CARPETA 16,22,32 a.svg b.svg ...
//
// writes CARPETA/a-16.png, CARPETA/a-22.png, ... Drawing an SVG means parsing
// it, and the main window would otherwise parse some twenty large ones before
// it first shows; a small PNG is read in a fraction of that. The SVG reader
// is Qt's own image plugin, the one the program would use.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>

int main(int argc, char* argv[])
{
    // No screen is needed to draw into an image.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: zovan_iconos_png CARPETA TAMANYS FITXER.svg...\n");
        return 2;
    }
    const QDir carpeta(args[1]);
    if (!carpeta.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zovan_iconos_png: no es pot crear %s\n", qPrintable(args[1]));
        return 1;
    }
    QList<int> tamanos;
    for (const QString& t : args[2].split(QLatin1Char(','))) {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n <= 0 || n > 1024) {
            std::fprintf(stderr, "zovan_iconos_png: mida no vàlida: %s\n", qPrintable(t));
            return 2;
        }
        tamanos << n;
    }
    for (int i = 3; i < args.size(); ++i) {
        const QString base = QFileInfo(args[i]).completeBaseName();
        for (int n : tamanos) {
            QImageReader lector(args[i], "svg");
            // The pictures keep their proportions inside the square.
            QSize tam = lector.size();
            tam = tam.isValid() ? tam.scaled(n, n, Qt::KeepAspectRatio) : QSize(n, n);
            lector.setScaledSize(tam);
            QImage img = lector.read();
            if (img.isNull()) {
                std::fprintf(stderr, "zovan_iconos_png: %s: %s\n", qPrintable(args[i]),
                             qPrintable(lector.errorString()));
                return 1;
            }
            if (tam != QSize(n, n)) {
                QImage cuadrado(n, n, QImage::Format_ARGB32_Premultiplied);
                cuadrado.fill(Qt::transparent);
                QPainter(&cuadrado).drawImage((n - tam.width()) / 2, (n - tam.height()) / 2, img);
                img = cuadrado;
            }
            const QString salida = carpeta.filePath(QStringLiteral("%1-%2.png").arg(base).arg(n));
            if (!img.save(salida, "PNG")) {
                std::fprintf(stderr, "zovan_iconos_png: no es pot escriure %s\n", qPrintable(salida));
                return 1;
            }
        }
    }
    return 0;
}
