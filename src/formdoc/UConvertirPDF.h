#pragma once
// The PDF of an e-forms document, made by the outside tools
// (TXMLKORVIS::ConvertirPDF, UXMLKORVIS.h).
//
// Each page is written as B "temp" NN ".xml" (windows-1252) into the tools'
// work folder J "temporals/", listed in a command document B
// "comunicacion.xml"; then three tools run one after the other, hidden, in
// the folder J, each through the Java runtime:
//   the converter   renders each page file into B "temp" NN ".pdf" and
//                   answers in the command document's `response`;
//   the merger      joins them into B "tempTotal.pdf";
//   the header-and-footer tool  writes the output PDF from the total file
//                   with the templates J "ini_t.xtf", "par_t.xtf" and
//                   "imp_t.xtf" (copies of the shipped "xml_p_*_codigo.xtf"
//                   with the code in place of "#codigoDOLVA#") and, for a
//                   draft, "xml_borrador.xtf"; on failure it writes its
//                   reason into the output path followed by ".txt".
// B is the output file's name cut before its first "."; NN the page index
// from 0, two digits below 10. Every file written here (and every file the
// tools make from them) is deleted at the end, failures included. The plain
// files are readable by their owner only.

#include <QString>
#include <QStringList>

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

// A template's text with every "#codigoDOLVA#" replaced by the code, its
// lines ending in CR LF.
QByteArray CopiaPlantillaCabecerasPies(const QByteArray& plantilla, const QString& codigo);
