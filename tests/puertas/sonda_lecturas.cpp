// What the door check at run time is tried on (tst_vigia_lecturas.py): the
// program's own code reading files through its doors and by a function of
// its own (the companion folder's copy), the test's own reads, a child
// process, and each way of opening a file the watch must see or leave
// alone.
//   sonda_lecturas MODE FILE
#include "UAlmacenSolicitudes.h"
#include "UFAyuda00.h"
#include "UFicheroDatos.h"
#include "UIconos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

// Each way of opening FILE for reading, from the test's own code: the watch
// writes down every one (they pass, being the test's).
int Lecturas(const QByteArray& f)
{
    int n = 0;
    const int a = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
    n += a >= 0;
    ::close(a);
    const int b = ::open64(f.constData(), O_RDWR);
    n += b >= 0;
    ::close(b);
    const int c = ::openat(AT_FDCWD, f.constData(), O_CLOEXEC);
    n += c >= 0;
    ::close(c);
    if (FILE* d = std::fopen(f.constData(), "rb")) {
        ++n;
        std::fclose(d);
    }
    if (FILE* e = fopen64(f.constData(), "a+")) {
        ++n;
        std::fclose(e);
    }
    if (FILE* g = std::freopen(f.constData(), "r", stdin))
        n += g != nullptr;
    std::ifstream h(f.constData());
    n += h.good();
    QFile i(QString::fromLocal8Bit(f));
    n += i.open(QIODevice::ReadOnly);
    return n;
}

// What opens FILE or its folder without reading it: nothing written down.
int NoLecturas(const QByteArray& f)
{
    int n = 0;
    const QByteArray nuevo = f + ".nuevo";
    const int a = ::open(nuevo.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    n += a >= 0;
    ::close(a);
    const int b = ::open(f.constData(), O_RDWR | O_TRUNC | O_CLOEXEC);
    n += b >= 0;
    ::close(b);
    const QByteArray otro = f + ".excl";
    const int c = ::open(otro.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    n += c >= 0;
    ::close(c);
    const int d = ::open(f.constData(), O_PATH | O_CLOEXEC);
    n += d >= 0;
    ::close(d);
    const QByteArray carpeta = f.left(f.lastIndexOf('/'));
    const int e = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    n += e >= 0;
    ::close(e);
    const QByteArray falta = f + ".no-existeix";
    n += ::open(falta.constData(), O_RDONLY | O_CLOEXEC) < 0;
    if (FILE* g = std::fopen(f.constData(), "w")) {
        ++n;
        std::fclose(g);
    }
    QSaveFile s(QString::fromLocal8Bit(f));
    n += s.open(QIODevice::WriteOnly) && s.write("x") == 1 && s.commit();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sonda_lecturas MODE FILE\n");
        return 2;
    }
    const QByteArray modo = argv[1];
    const QString fichero = QString::fromLocal8Bit(argv[2]);
    if (modo == "puerta") {
        // The program's one reader.
        std::printf("%lld\n", static_cast<long long>(LeerFicheroRegular(fichero, ReglaLecturaFichero(kMB)).size()));
    } else if (modo == "ayuda") {
        // A help page and its picture, loaded by the help viewer.
        TNavegadorAyuda visor;
        visor.setSource(QUrl::fromLocalFile(fichero));
        std::printf("%lld\n", static_cast<long long>(visor.toPlainText().size()));
    } else if (modo == "icono") {
        // An icon drawn from a picture on disk.
        const QIcon icono = IconoPorTamanos(QMap<int, QString>{{16, fichero}});
        std::printf("%d\n", icono.pixmap(16, 16).isNull() ? 0 : 1);
    } else if (modo == "copiar") {
        // A companion folder (FILE is one of its files) copied beside it:
        // each file copied by QFile::copy.
        QDir carpeta = QFileInfo(fichero).absoluteDir();
        const QString origen = carpeta.absolutePath();
        carpeta.cdUp();
        const QString contenedor = carpeta.absolutePath();
        const bool copiado = TAlmacenSolicitudes::CopiarCarpeta(origen, contenedor + QStringLiteral("/copia"), contenedor);
        std::printf("%d\n", copiado ? 1 : 0);
        if (!copiado)
            return 1;
    } else if (modo == "prueba") {
        QFile f(fichero);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        std::printf("%lld\n", static_cast<long long>(f.readAll().size()));
    } else if (modo == "hijo") {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("copiar"), fichero});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return 1;
    } else if (modo == "lecturas") {
        std::printf("%d\n", Lecturas(QFile::encodeName(fichero)));
    } else if (modo == "no-lecturas") {
        std::printf("%d\n", NoLecturas(QFile::encodeName(fichero)));
    } else {
        return 2;
    }
    return 0;
}
