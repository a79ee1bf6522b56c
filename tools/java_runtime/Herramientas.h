#pragma once
// The tools that the stand-in runtime runs, by the simple name of the main
// class on their command line, and the few helpers they share.

#include "UFicheroDatos.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <exception>

// Exit statuses of the runtime.
enum : int {
    SalidaCorrecta = 0,
    SalidaError = 1, // the tool failed (and said so where its caller reads it)
    SalidaUso = 2,   // a command line the runtime or the tool cannot take
};

// The page converter: `pdfConv <command document> [fonts folder]`. Renders
// every page file that the command document lists into a PDF file beside it
// (same name, extension ".pdf") and writes its reply into the command
// document's `response`: `state` "0" when every page was rendered; "1" with
// `error`/`code` "0" and a `description` when pages were rendered with a
// warning; "1" with another code and the reason when it failed.
int EjecutarConversor(const QStringList& argumentos);

// The merger: `PdfMerge <work folder> <total file>`. Joins the page PDFs of
// the work folder that belong to the total file (named like it, with
// "temp" NN ".pdf" in place of "tempTotal.pdf", in the order of NN) into the
// total file.
int EjecutarFusion(const QStringList& argumentos);

// The header-and-footer tool: `PostProcesoCabsPies` with thirteen
// arguments (see CabecerasPies.cpp). Writes the output PDF from the total
// file with headers and footers drawn from the templates; on failure writes
// the reason into the output path followed by ".txt".
int EjecutarCabecerasPies(const QStringList& argumentos);

// The attachment checker: `Adjuntador <result file> <PDF file> <copy>` (see
// Adjuntador.cpp). Writes a non-empty result file when the PDF is accepted,
// the result file plus ".txt" with the reason when it is rejected.
int EjecutarAdjuntador(const QStringList& argumentos);

// Reads a file the tool was given through the program's one file reader
// (UFicheroDatos.h): a regular file of at most `maximo` bytes. `que` names
// the kind of file in the message ("la plantilla", "la pàgina"...). Throws
// EFicheroDatos with "No s'ha pogut llegir QUE 'RUTA': MOTIU".
QByteArray LeerFicheroHerramienta(const QString& ruta, const QString& que, qint64 maximo);

// The largest PDFs the tools hand on to each other. A page PDF is one page
// of the e-forms document as the converter draws it, from a template of at
// most kTamanoMaximoPlantilla whose pictures may take more room in the PDF;
// the joined annex is at most four such pages (the attached project report
// is no page and never reaches it).
constexpr qint64 kTamanoMaximoPaginaPdf = 2 * kTamanoMaximoPlantilla;
constexpr qint64 kTamanoMaximoAnexoPdf = 4 * kTamanoMaximoPaginaPdf;

// Text of an XML file's bytes: windows-1252 when its declaration says so
// (or ISO-8859-1), UTF-8 otherwise.
QString TextoDeXml(const QByteArray& bytes);

// The first child element of that name, created at the end of the parent
// when there is none.
QDomElement HijoCreado(QDomElement padre, const QString& nombre);
// The element's text replaced by the given one.
void FijarTexto(QDomElement e, const QString& texto);

// The tools' own writes. Every write, the flush to disk and the close are
// checked: a file is whole when they say so, and a library writer that
// closes its file without looking (QPDFWriter or QPdfWriter given a file
// name) writes into memory instead, whose bytes go out through these.
//
// Makes a new file ".zovan-desa-" and six letters or digits in the folder,
// readable and writable by its owner only, and returns its descriptor (its
// path in `ruta`); -1 with errno set when no such file can be made.
int CrearTemporalSalida(const QString& carpeta, QString* ruta);
// Writes the bytes whole into the descriptor, flushes them to disk and
// closes it (always). 0 when all of it took, else the system's error number.
int VolcarYCerrar(int fd, const QByteArray& bytes);
// How EscribirComprobado opens its file.
enum class TCreacion {
    Nueva,    // a new file: whatever entry has that name is removed first
    Existente // an existing regular file written over in place, keeping its owner and permissions
};
// Writes the bytes into the file at the path, never through a link. 0 when
// the file holds them; else the system's error number, and a new file is
// removed (an existing one is left as the failed write left it).
int EscribirComprobado(const QString& ruta, const QByteArray& bytes, TCreacion creacion);
// The error of a tool's file that could not be written, in the program's
// words: "No s'ha pogut escriure el fitxer «RUTA»: MOTIU."
QString TextoErrorEscritura(const QString& ruta, int error);

// Writes the bytes to the path through a temporary file in the same folder
// (".zovan-desa-" and six letters or digits), which is then renamed over
// the path; an earlier file stays whole when anything fails. False with the
// reason on failure.
bool EscribirAtomico(const QString& ruta, const QByteArray& bytes, QString* motivo);
// Renames a finished file over the path (the rename replaces it in one
// step). False with the reason on failure; the source is then removed.
bool RenombrarSobre(const QString& origen, const QString& destino, QString* motivo);

// Gives a file the permissions a new file gets by default (read and write
// as the process's file-creation mask allows); temporary files are made
// readable by their owner only.
void PermisosHabituales(const QString& ruta);

// A message on the standard error, as a Java tool writes its traces.
void Traza(const QString& texto);

// The runtime's memory: a virtual machine takes at most the heap its
// command line names ("-Xmx384M"; k, m and g for kilobytes, megabytes and
// gigabytes; the last option counts), and so does this runtime, with room
// added for its own code and libraries. Without the option, the heap the
// program names on its largest machines. LimitarMemoria sets the limit on
// the process (the address space it may map) from the options before the
// main class; a tool that then runs out of memory fails with
// MensajeMemoria() where its caller reads its reasons.
void LimitarMemoria(const QStringList& opciones);
// Whether an allocation has failed in this run.
bool MemoriaAgotada();
// "L'eina ha superat el límit de memòria de N MB i no ha pogut acabar."
QString MensajeMemoria();
// The text of an exception, in Catalan for running out of memory.
QString TextoExcepcion(const std::exception& e);
