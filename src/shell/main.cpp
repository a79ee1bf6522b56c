// Start-up: the application object, the code lists, the windows in their
// order, then the event loop until the main window closes.

#include "UAlmacenSolicitudes.h"
#include "UAplicacion.h"
#include "UArranque.h"
#include "UBloqueoPrograma.h"
#include "UConfigImpresion.h"
#include "UConstantes.h"
#include "UConvertirPDF.h"
#include "UFPrincipal.h"
#include "UFpobl.h"
#include "UListados.h"
#include "ULocaleCatalan.h"
#include "UPrecalentado.h"
#include "UMedidaArranque.h"
#include "UPrompter.h"
#include "URestosGuardado.h"

#include <QApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// The windows the program creates at start-up, the main window first. Only
// the main window is shown.
TFPrincipal* CrearVentanas()
{
    TEnganchesPrincipal enganches;
    EnganchesJava(enganches);
    auto* principal = new TFPrincipal(enganches);
    principal->setAttribute(Qt::WA_DeleteOnClose);

    InstalarGestorSolicitudes(*principal);
    CrearFpobl(principal);
    return principal;
}

} // namespace

int main(int argc, char* argv[])
{
    // A write past the file-size limit the system sets (ulimit -f) fails
    // with EFBIG, which the write's own error handling tells the user,
    // instead of ending the program at once with every window's unsaved
    // edits. Ignored signals pass to the programs started: the runner
    // gives them back their default.
    std::signal(SIGXFSZ, SIG_IGN);

    // The environment and the C library's locale change only here, while
    // the program has one thread: glibc's setenv, unsetenv and setlocale
    // free what another thread may be reading. So the dates in Catalan
    // first, then the application object (which sets the C library's
    // locale), and only then the threads.
    FechasSistemaEnCatalan();
    QApplication app(argc, argv);
    // Font and cipher tables, and the image plugins (the first tool bar
    // drawn finds them ready), load beside the rest of the start-up.
    TPrecalentado precalentado;
    TPrecalentado lectoresImagen = TPrecalentado::LectoresImagen();
    // Name, icon and Qt's own texts in Catalan; Catalan dates and numbers in
    // Qt's own widgets and dialogs.
    PrepararAplicacion();
    FijarLocaleCatalan();

    // scripts/bench measures start-up until the applications manager shows.
    if (qEnvironmentVariableIsSet("ZOVAN_BENCH_ARRANQUE"))
        MedirHastaMostrar([](const QObject* o) { return o->inherits("TUPanel"); });

    static TPrompterQt prompter;
    FijarPrompter(&prompter);

    // One running program per program folder, before anything in it is read
    // or written: two copies would save over each other's applications.
    TBloqueoPrograma bloqueo(CarpetaPrograma());
    if (const TResultadoBloqueo r = bloqueo.Tomar(); r != TResultadoBloqueo::Tomado) {
        const QString carpeta = QDir::toNativeSeparators(CarpetaPrograma());
        QString texto;
        if (r == TResultadoBloqueo::OtraCopia)
            texto = QString::fromUtf8("El programa ja s'està executant sobre la carpeta %1. "
                                      "Tanqui'l abans d'obrir-lo de nou.").arg(carpeta);
        else if (r == TResultadoBloqueo::EntradaExtrana)
            texto = QString::fromUtf8("No es pot obrir el programa sobre la carpeta %1. ").arg(carpeta) + bloqueo.Motivo();
        else
            texto = QString::fromUtf8("No es pot escriure a la carpeta del programa %1.").arg(carpeta);
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        // Without a screen (offscreen platform) nobody could answer the box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            Prompter().MostrarError(texto);
        return 2;
    }
    // What a killed run left: an interrupted annex generation in the tools'
    // work folder, an interrupted folder copy or write among the
    // applications, the temporary files of writes cut short in the program
    // and PDF folders, and attachment checks' private folders in the
    // temporary folder. Only the program's own names, only those no running
    // copy holds, and only in folders the program made: a folder that is a
    // link (to one of the user's) is never cleaned through.
    LimpiarTrabajoAnexos(UnirRuta(CarpetaPrograma(), QStringLiteral("java")));
    TAlmacenSolicitudes::LimpiarCopiasInterrumpidas();
    LimpiarRestosPrograma(CarpetaPrograma(), CarpetaTemporalDelEntorno());

    // The activity-code lists are read when a look-up first needs them (the
    // manager shown first needs none); a missing or damaged list is told
    // then, naming its file.
    CargarListadosAlUsar();

    precalentado.Esperar();
    TFPrincipal* principal = CrearVentanas();
    principal->showMaximized();
    principal->activateWindow();

    return app.exec();
}
