// The stand-in Java runtime of the program folder (runtime/bin/java).
//
// The program runs its outside PDF tools with Java command lines:
//
//   java -Djava.ext.dirs=FOLDER -Xmx384M -cp CLASSPATH MAINCLASS ARGUMENTS...
//
// This program takes the same command lines. What a virtual machine would
// consume (every option before the main class; -cp and -classpath with their
// value) is skipped; the main class chooses the tool by its simple name (the
// part after the last "." or "/"), and the rest of the line is the tool's.
//
//   pdfConv              the page converter (Conversor.cpp)
//   PdfMerge             the merger (Fusion.cpp)
//   PostProcesoCabsPies  the header-and-footer tool (CabecerasPies.cpp)
//   Adjuntador           the attachment checker (Adjuntador.cpp)
//
// The heap option ("-Xmx") bounds the runtime's memory as it would bound a
// virtual machine's (LimitarMemoria, Herramientas.h).
//
// Exit status: the tool's; 2 when there is no main class or it is unknown.

#include "Herramientas.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    // A write past the file-size limit the system sets fails with EFBIG,
    // which the write's own error handling reports, instead of ending the
    // tool at once.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList linea;
    for (int i = 1; i < argc; ++i)
        linea.append(QString::fromLocal8Bit(argv[i]));

    int i = 0;
    while (i < linea.size() && linea[i].startsWith(QLatin1Char('-'))) {
        const QString& opcion = linea[i];
        const bool conValor = opcion == QLatin1String("-cp") || opcion == QLatin1String("-classpath")
            || opcion == QLatin1String("--class-path");
        i += conValor ? 2 : 1;
    }
    if (i >= linea.size()) {
        Traza(QStringLiteral("Ús: java [opcions] classe [arguments...]"));
        return SalidaUso;
    }
    const QString clase = linea[i];
    const QStringList argumentos = linea.mid(i + 1);
    QString simple = clase;
    simple = simple.mid(simple.lastIndexOf(QLatin1Char('/')) + 1);
    simple = simple.mid(simple.lastIndexOf(QLatin1Char('.')) + 1);

    int (*herramienta)(const QStringList&) = nullptr;
    if (simple == QLatin1String("pdfConv"))
        herramienta = EjecutarConversor;
    else if (simple == QLatin1String("PdfMerge"))
        herramienta = EjecutarFusion;
    else if (simple == QLatin1String("PostProcesoCabsPies"))
        herramienta = EjecutarCabecerasPies;
    else if (simple == QLatin1String("Adjuntador"))
        herramienta = EjecutarAdjuntador;
    if (!herramienta) {
        Traza(QStringLiteral("Error: no s'ha trobat la classe principal %1").arg(clase));
        return SalidaUso;
    }

    LimitarMemoria(linea.mid(0, i));

    // The tools draw text (fonts, PDF writer) but never show a window; Qt's
    // own options are not taken from the tools' command line.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argcQt = 1;
    char* argvQt[] = {argv[0], nullptr};
    QGuiApplication app(argcQt, argvQt);

    int estado = SalidaError;
    try {
        estado = herramienta(argumentos);
    } catch (const std::exception& e) {
        Traza(TextoExcepcion(e));
    }
    if (MemoriaAgotada()) {
        // Memory ran out inside Qt's or qpdf's code, which does not unwind
        // its own objects when an allocation fails: they stay, some of them
        // half-built, and the destructors that run at exit would walk them.
        // The tool has said why it stopped; it ends here without them.
        std::fflush(nullptr);
        std::_Exit(estado);
    }
    return estado;
}
