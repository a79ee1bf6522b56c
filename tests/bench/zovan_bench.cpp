// The helper of scripts/bench. One operation per run:
//
//   zovan_bench ventana
//       An empty main window started as the program starts its own: prints
//       the wall-clock time in nanoseconds when it is shown, and ends.
//   zovan_bench dialogo
//       The program's start-up with empty windows: an empty main window
//       that opens an empty modal dialog on its first activation, as the
//       program opens its applications manager. Prints the time when the
//       dialog is shown, and ends.
//   zovan_bench conexion
//       Keeps a connection to the display open until its standard input
//       closes, as a desktop's other programs do: an X server left with no
//       client resets itself, and a program started meanwhile waits for it.
//       Prints "ok" once connected.
//   zovan_bench preparar CARPETA
//       Saves the filled application "Acme" into the applications folder of
//       the program folder CARPETA (a copy of the assembled one).
//   zovan_bench abrir-guardar CARPETA
//       Opens (deciphers and reads) and saves (writes and enciphers) Acme's
//       data file once.
//   zovan_bench validar CARPETA
//   zovan_bench borrador CARPETA
//   zovan_bench final CARPETA
//       Opens Acme in its window, then validates it, or makes its draft or
//       final annex PDF with the program folder's tool runtime.
//
// Every operation but `ventana`, `dialogo` and `conexion` prints the milliseconds the operation took
// inside the process, then "ok"; any failure prints its reason and ends with
// status 1.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "SolicitudRellena.h"
#include "UAnexoQTRVCoop.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UMedidaArranque.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

class TShellNulo : public TShell {
public:
    bool AbrirDocumento(const QString&) override { return true; }
    bool AbrirUrl(const QString&) override { return true; }
};

// Opens an empty modal dialog on its first activation.
class TVentanaConDialogo : public QMainWindow {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && primera_) {
            primera_ = false;
            QTimer::singleShot(0, this, [this] {
                QDialog dialogo(this);
                dialogo.setObjectName(QStringLiteral("dialogo"));
                dialogo.exec();
            });
        }
        return QMainWindow::event(e);
    }

private:
    bool primera_ = true;
};

int Fallo(const QString& texto)
{
    std::fprintf(stderr, "zovan_bench: %s\n", qPrintable(texto));
    return 1;
}

void Informar(const QElapsedTimer& t)
{
    std::printf("%.3f\nok\n", double(t.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString operacion = args.value(1);

    if (operacion == QLatin1String("ventana")) {
        QMainWindow w;
        MedirHastaMostrar([&w](const QObject* o) { return o == &w; });
        w.showMaximized();
        w.activateWindow();
        return app.exec();
    }

    if (operacion == QLatin1String("dialogo")) {
        TVentanaConDialogo w;
        MedirHastaMostrar([](const QObject* o) { return o->objectName() == QLatin1String("dialogo"); });
        w.showMaximized();
        w.activateWindow();
        return app.exec();
    }
    if (operacion == QLatin1String("conexion")) {
        QSocketNotifier entrada(0, QSocketNotifier::Read);
        QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&entrada] {
            char c;
            if (::read(0, &c, 1) <= 0) {
                entrada.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        std::printf("ok\n");
        std::fflush(stdout);
        return app.exec();
    }

    if (args.size() < 3)
        return Fallo(QStringLiteral("usage: zovan_bench ventana | dialogo | conexion | preparar|abrir-guardar|validar|borrador|final CARPETA"));
    FijarCarpetaPrograma(args[2]);
    TFakePrompter prompter;
    FijarPrompter(&prompter);
    TPrincipalRegistro principal;
    principal.lista = new TFErrores;
    FijarPrincipalSolicitud(&principal);
    TShellNulo shell;
    FijarShell(&shell);
    // Help pages and questions a filled form raises are answered at once.
    TEjecutorRegistro modales;
    const QString nombre = QStringLiteral("Acme");

    try {
        if (operacion == QLatin1String("preparar")) {
            TFQTRVCoop f;
            Rellenar(f, true, true);
            f.GuardarSolicitud();
            if (!QFile::exists(f.RutaFichero()))
                return Fallo(QStringLiteral("not saved: ") + prompter.Textos().join(QLatin1Char('|')));
            std::printf("%s\nok\n", qPrintable(f.RutaFichero()));
            return 0;
        }
        if (operacion == QLatin1String("abrir-guardar")) {
            const QString ruta = RutaSolicitudes() + nombre + ExtensionDatos();
            QElapsedTimer t;
            t.start();
            const TDocumentoSolicitud d = TFicheroSolicitud::Leer(ruta);
            TFicheroSolicitud::Escribir(d, ruta);
            Informar(t);
            return 0;
        }
        TFQTRVCoop f;
        if (!f.AbrirSolicitud(nombre))
            return Fallo(QStringLiteral("cannot open: ") + prompter.Textos().join(QLatin1Char('|')));
        prompter.Reiniciar();
        TEnganchesAnexo& e = EnganchesAnexo();
        e.BuscarJava = [] { return CarpetaPrograma() + QStringLiteral("runtime/bin/java"); };
        e.ComprobarAcrobat = [](QString& lector, QString& version) {
            lector = QStringLiteral("xdg-open");
            version = QStringLiteral("0.0");
            return 0;
        };
        QElapsedTimer t;
        if (operacion == QLatin1String("validar")) {
            t.start();
            f.ValidarSolicitud();
        } else if (operacion == QLatin1String("borrador")) {
            t.start();
            f.GenerarPDF(true, nullptr);
            if (!QFile::exists(CarpetaPrograma() + RutaAnexoPDF(nombre, true)))
                return Fallo(QStringLiteral("no draft: ") + prompter.Textos().join(QLatin1Char('|')));
        } else if (operacion == QLatin1String("final")) {
            f.Raiz().cabecera().SetcodigoDOLVA(QStringLiteral("201911051030001"));
            t.start();
            f.GenerarPDFFinal();
            if (!QFile::exists(CarpetaPrograma() + RutaAnexoPDF(nombre, false)))
                return Fallo(QStringLiteral("no final annex: ") + prompter.Textos().join(QLatin1Char('|')));
        } else {
            return Fallo(QStringLiteral("unknown operation ") + operacion);
        }
        Informar(t);
    } catch (const std::exception& ex) {
        return Fallo(QString::fromUtf8(ex.what()));
    }
    return 0;
}
