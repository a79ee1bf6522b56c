// One exchange of the program with a server, in a process of its own, so
// that a test can judge it from outside: what the process holds (its
// /proc/PID/status) and how long its window's event loop stalls. It runs
// the code request's record on 127.0.0.1:PORT through the program's own
// progress window (EjecutarConexion, offscreen) and tells, on standard
// output, one line each:
//   LISTO                     the application is up (and has paid what a
//                             first use of its window and of TLS costs);
//                             the exchange starts
//   CORTE ms codigo\tmensaje  the exchange is over after ms milliseconds:
//                             the record's code and the last error the
//                             code request would leave (MensajeIntercambio),
//                             or "RESPUESTA n" with the reply's size
//   FI cpu bloqueo pared      standard input has ended: the event loop's
//                             longest stalls since LISTO, in ms
//                             (MedidaBucle.h): busy, blocked, on the wall
//                             clock
// then ends. It stays up after CORTE, its memory as the exchange left it,
// until its standard input ends.
//
//   intercambio_hostil PORT [--tls AUTHORITY.pem]
//
// With --tls the exchange is HTTPS, the authority trusted besides the
// system's.
#include "MedidaBucle.h"
#include "UEnvioDatos.h"
#include "UFSocket.h"
#include "UThttpRTC.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void Decir(const QString& linea)
{
    QString l = linea;
    l.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    std::fprintf(stdout, "%s\n", l.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The progress window closes by itself: the process stays.
    app.setQuitOnLastWindowClosed(false);
    if (app.arguments().size() < 2)
        return 2;
    const QString puerto = app.arguments().at(1);
    const qsizetype tls = app.arguments().indexOf(QStringLiteral("--tls"));
    if (tls > 0)
        FijarCertificadosConfianza(QSslCertificate::fromPath(app.arguments().value(tls + 1)));
    {
        // What any first use costs once (the fonts, the progress window's
        // looks, the TLS library and the system's authorities) is paid
        // before the measure: it is not the exchange's.
        TFSocket calentar;
        calentar.AplicarCatalan();
        calentar.show();
        calentar.grab();
        calentar.close();
        QSslConfiguration::defaultConfiguration().caCertificates();
    }
    TMedidaBucle medida;
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    entrada.setEnabled(false);
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
        char b[256];
        if (::read(STDIN_FILENO, b, sizeof b) > 0)
            return;
        entrada.setEnabled(false);
        Decir(QStringLiteral("FI ") + medida.Texto());
        app.quit();
    });
    Decir(QStringLiteral("LISTO"));
    QTimer::singleShot(0, &app, [&] {
        tfConexion r;
        r.Servidor = QStringLiteral("127.0.0.1");
        r.Puerto = puerto;
        r.Ruta = QStringLiteral("/zovan/ObtenerCodigo");
        r.Metodo = QStringLiteral("POST");
        r.SSL = tls > 0;
        r.Parametros = QStringList{QStringLiteral("proyecto=DOLVA_2010"), QStringLiteral("aplicacion=ZVN19")};
        QElapsedTimer t;
        t.start();
        EjecutarConexion(r, 3, QStringLiteral("cat"));
        const qint64 ms = t.elapsed();
        Decir(QStringLiteral("CORTE %1 %2\t%3")
                  .arg(ms)
                  .arg(r.CodigoError.isEmpty() ? QStringLiteral("-") : r.CodigoError,
                       r.Respuesta ? QStringLiteral("RESPUESTA %1").arg(r.Respuesta->size())
                                   : MensajeIntercambio(r)));
        entrada.setEnabled(true);
    });
    return app.exec();
}
