#pragma once
// The PDF of an e-forms document, made by the outside tools
// (TXMLKORVIS::ConvertirPDF, UXMLKORVIS.h).
//
// Each generation works in a folder of its own under the tools' work folder,
// J "temporals/.zovan-anexo-XXXXXX" (PrefijoCarpetaGeneracion, one of the
// program's reserved names, UEscrituraAtomica.h), created readable by its
// owner only and removed
// with everything in it at the end, failures included. Each page is written
// there as B "temp" NN ".xml" (windows-1252), listed in a command document B
// "comunicacion.xml"; then three tools run one after the other, hidden, in
// the folder J, each through the Java runtime:
//   the converter   renders each page file into B "temp" NN ".pdf" and
//                   answers in the command document's `response`;
//   the merger      joins the pages of the generation's folder into B
//                   "tempTotal.pdf";
//   the header-and-footer tool  writes the finished PDF into the
//                   generation's folder from the total file with the
//                   templates "ini_t.xtf", "par_t.xtf" and "imp_t.xtf"
//                   (copies, in the generation's folder, of the shipped
//                   "xml_p_*_codigo.xtf" with the code in place of
//                   "#codigoDOLVA#") and, for a draft, J "xml_borrador.xtf";
//                   on failure it writes its reason into its output path
//                   followed by ".txt".
// Each tool's exit is judged: one that crashed, was stopped or ended with a
// status other than 0 has not made its file, whatever its reply says; one
// that could not write its file says the system's reason in its status
// (EstadoSalidaEscritura, UMotivoFichero.h), which the message gives in
// the step's words ("el disc és ple"...) without naming the generation's
// folder. Only then, and once the program's own PDF reader opens it, does
// the finished PDF replace the output, in one step: an earlier PDF of that
// name stays whole until the new one is complete, and a tool that writes
// nothing, or a cut file, never passes an old file off as new.
// B is the output file's name cut before its first "."; NN the page index
// from 0, two digits below 10.
//
// A generation holds a lock file (BloqueoCarpetaTrabajo) in its folder while
// it runs (TCarpetaTrabajo). A folder whose lock nobody holds is what an
// interrupted run (a killed program) left: LimpiarTrabajoAnexos, called at
// start-up, removes it.

#include "UEscrituraAtomica.h"

#include <QString>
#include <QStringList>

// Removes from the tools' work folder (carpetaJava + "/temporals") the
// folders of generations that no running program holds (the one clean-up,
// URestosGuardado.h: their lock's owner gone, or a lock nobody can read
// older than kEdadBloqueoIlegible). Nothing else there is the program's:
// other files and folders stay whatever their names, and nothing is done
// when the tools' folder or its work folder is a link (to a folder of the
// user's) rather than the program's own folder. Never throws.
void LimpiarTrabajoAnexos(const QString& carpetaJava);

// B: the output file's name without its folder, cut before its first ".".
QString BaseSalidaPDF(const QString& salida);
// NN: "00" to "09", then "10", "11", ...
QString NumeroPaginaPDF(int indice);
// The Java heap option: "-Xmx384M", or the physical memory in whole MiB
// when it is smaller, or "-Xmx64M" when the memory cannot be read.
QString OpcionMemoriaJava();

// The tools' main classes and class paths.
inline constexpr char ClaseConversor[] = "pdfConv";
inline constexpr char ClaseFusion[] = "es.dolva.pagina.PdfMerge";
inline constexpr char ClaseCabecerasPies[] = "es.dolva.pagina.PostProcesoCabsPies";
inline constexpr char RutaClasesConversor[] =
    ".;pdfConv.jar;XMLConv.jar;iText-2.0.8.jar;ss_css2.jar;jdom.jar;xercesImpl.jar;xml-apis.jar;saxpath.jar;"
    "jaxen-core.jar;jaxen-jdom.jar";
inline constexpr char RutaClasesPagina[] = ".;PaginaDOLVA.jar;XMLConv.jar;iText-2.0.8.jar;ss_css2.jar";

// The shipped header-and-footer templates and the copies made of them.
inline constexpr char PlantillaBorrador[] = "xml_borrador.xtf";
QStringList PlantillasCabecerasPies();     // xml_p_ini_codigo.xtf, xml_p_par_codigo.xtf, xml_p_imp_codigo.xtf
QStringList CopiasCabecerasPies();         // ini_t.xtf, par_t.xtf, imp_t.xtf

// A template's text with every "#codigoDOLVA#" replaced by the code, escaped
// for XML ("&" becomes "&amp;", "<" "&lt;"..., "#" "&#35;"), its lines
// ending in CR LF.
QByteArray CopiaPlantillaCabecerasPies(const QByteArray& plantilla, const QString& codigo);
