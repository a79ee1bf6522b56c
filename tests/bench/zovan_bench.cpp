// The helper of scripts/bench for the operations timed inside one process
// (the start-up references are zovan_bench_ventana, which links nothing but
// Qt Widgets). One operation per run:
//
//   zovan_bench preparar CARPETA
//       Makes the application "Acme" in the applications folder of the
//       program folder CARPETA (a copy of the assembled one) as a user does:
//       a new application, opened in its window, filled and saved. Fails
//       unless the applications manager would open the saved file.
//   zovan_bench abrir-guardar CARPETA
//       Opens (deciphers and reads) and saves (writes and enciphers) Acme's
//       data file once.
//   zovan_bench validar CARPETA
//   zovan_bench borrador CARPETA
//   zovan_bench final CARPETA
//       Opens Acme in its window, then validates it, or makes its draft or
//       final annex PDF with the program folder's tool runtime.
//   zovan_bench comprobar CARPETA FICHERO
//       Checks FICHERO with the attachment checker as the program does when
//       a file is attached: a copy in a folder of its own, checked by the
//       program folder's tool runtime started through the program's runner
//       (its limits included). Prints, after the milliseconds, the
//       checker's peak resident memory in KiB and its verdict ("accepted",
//       "refused: REASON" or "failed: HOW").
//
// Every operation prints the milliseconds it took inside the process, then
// "ok"; any failure prints its reason and ends with status 1. The opening
// operations fail too when the applications manager would refuse Acme.

#include "EntornoFormulario.h"
#include "FakePrompter.h"
#include "SolicitudRellena.h"
#include "UAdjuntoQTRVCoop.h"
#include "UAlmacenSolicitudes.h"
#include "UAnexoQTRVCoop.h"
#include "UConstantes.h"
#include "UEjecutar.h"
#include "UFErrores.h"
#include "UPlataforma.h"
#include "UQTRVCoop.h"
#include "UXMLSolicitud.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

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

// Empty when the applications manager opens the application; else what it
// says instead.
QString Rechazo(const QString& nombre)
{
    const int v = TAlmacenSolicitudes::ComprobarVersion(nombre);
    if (v == 0)
        return {};
    return v < 0 ? QStringLiteral("the applications manager refuses it: it belongs to another program")
                 : QStringLiteral("the applications manager refuses it: it belongs to an earlier version");
}

// The attachment checker on `fichero`, as the program runs it.
int Comprobar(const QString& fichero)
{
    QTemporaryDir trabajo;
    if (!trabajo.isValid())
        return Fallo(QStringLiteral("no work folder"));
    const QString copia = trabajo.filePath(QStringLiteral("pdf_comprobado.pdf"));
    const QString resultado = trabajo.filePath(QStringLiteral("resultado.pdf"));
    if (!QFile::copy(fichero, copia))
        return Fallo(QStringLiteral("cannot copy ") + fichero);
    const QString java = CarpetaPrograma() + QStringLiteral("runtime/bin/java");
    QElapsedTimer t;
    t.start();
    TEjecutor::Resultado r;
    QString motivo;
    try {
        r = EjecutarYEsperar(java, ArgumentosAdjuntador(resultado, copia, copia), TModoVentana::Oculta,
                             CarpetaPrograma() + QStringLiteral("java/"));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The checker is the only process this one started.
    struct rusage uso {};
    ::getrusage(RUSAGE_CHILDREN, &uso);
    QString veredicto;
    const QString error = resultado + QStringLiteral(".txt");
    if (!motivo.isEmpty())
        veredicto = QStringLiteral("failed: ") + motivo;
    else if (r.terminadoConError || r.codigoSalida != 0)
        veredicto = QStringLiteral("failed: exit status %1%2").arg(r.codigoSalida).arg(r.terminadoConError ? ", crashed or killed" : "");
    else if (QFileInfo::exists(error)) {
        QFile f(error);
        veredicto = QStringLiteral("refused: ")
            + (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(4096)).simplified() : QString());
    } else if (QFileInfo(resultado).size() > 0)
        veredicto = QStringLiteral("accepted");
    else
        veredicto = QStringLiteral("failed: no verdict");
    std::printf("%.3f\n%ld\n%s\nok\n", ms, long(uso.ru_maxrss), qPrintable(veredicto));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString operacion = args.value(1);

    if (args.size() < 3)
        return Fallo(QStringLiteral("usage: zovan_bench preparar|abrir-guardar|validar|borrador|final CARPETA\n"
                                    "       zovan_bench comprobar CARPETA FICHERO"));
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
        if (operacion == QLatin1String("comprobar"))
            return Comprobar(args.value(3));
        if (operacion == QLatin1String("preparar")) {
            // As "Nova" makes it and the manager opens it in its window.
            TAlmacenSolicitudes::Crear(nombre);
            TFQTRVCoop f;
            if (!f.AbrirSolicitud(nombre))
                return Fallo(QStringLiteral("cannot open the new application: ") + prompter.Textos().join(QLatin1Char('|')));
            Rellenar(f, true, true);
            f.GuardarSolicitud();
            if (!QFile::exists(f.RutaFichero()))
                return Fallo(QStringLiteral("not saved: ") + prompter.Textos().join(QLatin1Char('|')));
            if (const QString r = Rechazo(nombre); !r.isEmpty())
                return Fallo(QStringLiteral("the saved application: ") + r);
            std::printf("%s\nok\n", qPrintable(f.RutaFichero()));
            return 0;
        }
        if (const QString r = Rechazo(nombre); !r.isEmpty())
            return Fallo(r);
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
