// The helper of scripts/bench for the operations timed inside one process
// (the start-up references are zovan_bench_ventana, which links nothing but
// Qt Widgets). One operation per run:
//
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
// Every operation prints the milliseconds it took inside the process, then
// "ok"; any failure prints its reason and ends with status 1.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "SolicitudRellena.h"
#include "UAnexoQTRVCoop.h"
#include "UConstantes.h"
#include "UFErrores.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

class TShellNulo : public TShell {
public:
    bool AbrirDocumento(const QString&) override { return true; }
    bool AbrirUrl(const QString&) override { return true; }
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

    if (args.size() < 3)
        return Fallo(QStringLiteral("usage: zovan_bench preparar|abrir-guardar|validar|borrador|final CARPETA"));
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
