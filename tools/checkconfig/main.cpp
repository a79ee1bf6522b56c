// CheckConfig.exe: the configuration checker that the program starts from
// its folder with the argument "check.xml". It reads the check document,
// tries to reach each server address it names through the proxy the
// program would use (the one the document names, else the desktop's, which
// it inherits from the program), says which on its first line, and shows
// what it found in a window until the user closes it. Closing the window at
// any moment ends the check and the checker at once.
//
//   CheckConfig.exe [--informe report.txt] [--plazo MS] check.xml
//
// --informe writes the report to that file instead of showing a window and
// ends when done (exit status 2, with the reason on the standard error,
// when the report cannot be written whole); --plazo gives each address that many milliseconds instead
// of 20 seconds (both for tests and scripts).
//
// The document holds the proxy password: it is used for the proxy only and
// never shown or written. HTTPS addresses are checked with certificate and
// host-name verification on; redirects are not followed. Every exchange
// goes through the program's network door: a reply larger than 1 MB, with
// headers larger than theirs, or one that has not ended within the time
// allowed, is given up at once, and its line says why. Why an address cannot be reached is told in the program's own
// Catalan words, and Qt's own texts (the report's context menu) are
// Catalan too.

#include "UComprobador.h"
#include "UFicheroDatos.h"
#include "UMotivoFichero.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString Texto(const QDomElement& padre, const QString& nombre)
{
    return padre.firstChildElement(nombre).text();
}

bool Leer(const QString& ruta, TComprobacion& c, QString& error)
{
    // Through the program's one file reader: check.xml is a regular file of
    // a sane size, or the report says why not.
    QByteArray bytes;
    try {
        bytes = LeerFicheroRegular(ruta, ReglaLecturaFichero(kTamanoMaximoConfiguracion));
    } catch (const EFicheroDatos& e) {
        error = e.Texto();
        return false;
    }
    QDomDocument d;
    const auto r = d.setContent(bytes);
    if (!r || d.documentElement().tagName() != QLatin1String("CheckConfig")) {
        error = QStringLiteral("%1 no és un document de comprovació vàlid").arg(ruta);
        return false;
    }
    const QDomElement raiz = d.documentElement();
    const QDomElement internet = raiz.firstChildElement(QStringLiteral("conf_internet"));
    c.proxy = Texto(internet, QStringLiteral("proxy")) == QLatin1String("S");
    c.proxyServidor = Texto(internet, QStringLiteral("servidor"));
    c.proxyPuerto = Texto(internet, QStringLiteral("port"));
    c.usuario = Texto(internet, QStringLiteral("usuario"));
    c.clave = Texto(internet, QStringLiteral("password"));
    const QDomElement urls = raiz.firstChildElement(QStringLiteral("urls"));
    for (QDomElement u = urls.firstChildElement(QStringLiteral("url")); !u.isNull();
         u = u.nextSiblingElement(QStringLiteral("url"))) {
        TDireccionComprobacion x;
        x.descripcion = Texto(u, QStringLiteral("descripcion"));
        x.servidor = Texto(u, QStringLiteral("servidor"));
        x.puerto = Texto(u, QStringLiteral("port"));
        x.ruta = Texto(u, QStringLiteral("ruta"));
        x.metodo = Texto(u, QStringLiteral("metodo"));
        x.ssl = Texto(u, QStringLiteral("ssl")) == QLatin1String("S");
        c.direcciones.append(x);
    }
    return true;
}

// Writes the report whole into the descriptor, flushes it to disk and
// closes it (always): 0 when all of it took, else the system's error
// number. A report on a device or a pipe is not flushed to any disk.
int EscribirInforme(int fd, const QByteArray& bytes)
{
    int error = 0;
    const char* p = bytes.constData();
    qsizetype quedan = bytes.size();
    while (quedan > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, size_t(quedan));
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
        } else if (n == 0) {
            error = EIO;
        } else {
            p += n;
            quedan -= n;
        }
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    if (::close(fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

// The one line that says why the report could not be written.
void FalloInforme(const QString& informe, int error)
{
    std::fprintf(stderr, "%s\n", ErrorEscrituraFichero(informe, error).toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit the system sets fails with EFBIG,
    // which the write's own error handling reports, instead of ending the
    // tool at once.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    InstalarTraduccionQt();
    QStringList args = app.arguments().mid(1);
    QString informe;
    TLimitesComprobacion limites;
    for (const QString& opcion : {QStringLiteral("--informe"), QStringLiteral("--plazo")}) {
        const qsizetype i = args.indexOf(opcion);
        if (i < 0 || i + 1 >= args.size())
            continue;
        if (opcion == QLatin1String("--informe"))
            informe = args.at(i + 1);
        else if (const int ms = args.at(i + 1).toInt(); ms > 0)
            limites.plazoMs = ms;
        args.remove(i, 2);
    }
    const QString ruta = args.value(0, QStringLiteral("check.xml"));

    TComprobacion c;
    QString error;
    const bool leido = Leer(ruta, c, error);

    if (!informe.isEmpty()) {
        // Opened before the check, so that a report that cannot be made is
        // told at once.
        const int fd = ::open(QFile::encodeName(informe).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            FalloInforme(informe, errno);
            return 2;
        }
        QStringList lineas{error};
        if (leido) {
            TComprobador comprobador(c, limites);
            QObject::connect(&comprobador, &TComprobador::Acabado, &app, &QCoreApplication::quit);
            QTimer::singleShot(0, &comprobador, [&comprobador] { comprobador.Iniciar(); });
            app.exec();
            lineas = comprobador.Lineas();
        }
        if (const int fallo = EscribirInforme(fd, (lineas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            fallo != 0) {
            FalloInforme(informe, fallo);
            return 2;
        }
        return leido ? 0 : 1;
    }

    // The check runs in the window's own event loop: when the window
    // closes, exec returns at once and the checker ends, whatever address
    // was being tried.
    std::unique_ptr<TComprobador> comprobador;
    if (leido)
        comprobador = std::make_unique<TComprobador>(c, limites);
    TVentanaComprobacion ventana(comprobador.get(), error);
    if (comprobador)
        QTimer::singleShot(0, comprobador.get(), [&comprobador] { comprobador->Iniciar(); });
    ventana.exec();
    return leido ? 0 : 1;
}
