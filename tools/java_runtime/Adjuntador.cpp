// The attachment checker.
//
//   Adjuntador <result file> <PDF file> <working copy>
//
// Decides whether the PDF file can go with an application as its project
// report: it must be a PDF that opens as it stands (no repair of a damaged
// cross-reference), without a password (a file enciphered with an owner
// password only opens), whose page tree and every stream can be read. Any
// cross-reference form is read: classic tables, cross-reference streams,
// object streams and hybrid files.
//
// A stream can be read when its bytes come out of the file and every filter
// that has no loss (Flate, LZW, the ASCII encodings, RunLength) decodes
// them. Image codecs (DCT, JPX, JBIG2, CCITT) are the viewer's business:
// their data is read but not decoded.
//
// What libqpdf says while reading refuses the file, except the few slips
// that every PDF reader passes over (Tolerable).
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason; no result file.
// Exit status 0 with either verdict; 1 when the verdict cannot be written;
// 2 for a wrong command line. The working copy is not used: the file is
// only read.

#include "Herramientas.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/Constants.h>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <string>

namespace {

// The warnings that do not refuse a file. Every reader opens such a file the
// same way, and nothing of its content is lost or in doubt:
// - the trailer's /Size is not one more than the highest object number (a
//   writer that counted one object too many or too few);
// - the keyword "stream" ends with a lone carriage return rather than a
//   line feed or CR LF.
// Linearization hints that no longer describe the file (a linearized file
// updated afterwards) raise no warning at all: the hints are only read by a
// viewer that loads a file page by page, which falls back to the
// cross-reference. Anything else (a stream that cannot be decoded, a
// broken page tree, an object of the wrong kind, a dictionary with a key
// twice, a wrong stream length) refuses the file.
bool Tolerable(const QPDFExc& aviso)
{
    const std::string& texto = aviso.getMessageDetail();
    const auto empieza = [&texto](const char* prefijo) { return texto.rfind(prefijo, 0) == 0; };
    return (empieza("reported number of objects (")
            && texto.find(") is not one plus the highest object number (") != std::string::npos)
        || texto == "stream keyword followed by carriage return only";
}

// The reason the file is refused; empty when it is accepted, and then
// `paginas` holds its page count.
QString Examinar(const QString& ruta, int& paginas)
{
    if (!QFile::exists(ruta))
        return QStringLiteral("El fitxer no existeix.");
    // Asked of the path without opening it: a named pipe or a device would
    // block the reader or feed it without end.
    if (!QFileInfo(ruta).isFile())
        return QStringLiteral("El fitxer no és un fitxer normal.");
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file qpdf would have to rebuild is damaged: refused, not repaired.
        pdf.setAttemptRecovery(false);
        pdf.processFile(QFile::encodeName(ruta).constData(), "");
        if (pdf.isEncrypted() && !pdf.userPasswordMatched() && !pdf.ownerPasswordMatched())
            return QStringLiteral("El fitxer PDF està protegit amb contrasenya.");

        paginas = static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
        if (paginas < 1)
            return QStringLiteral("El fitxer PDF no té cap pàgina.");
        // Every object, and every stream's data through its lossless
        // filters. The answer is whether the data was read and decoded; a
        // stream whose filters are left alone is read as it stands.
        for (QPDFObjectHandle& objeto : pdf.getAllObjects()) {
            if (!objeto.isStream())
                continue;
            Pl_Discard descarte;
            bool filtrado = false;
            if (!objeto.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_specialized))
                return QStringLiteral("El fitxer PDF té un flux de dades que no es pot llegir.");
        }
        for (const QPDFExc& aviso : pdf.getWarnings())
            if (!Tolerable(aviso))
                return QStringLiteral("El fitxer PDF està malmès: %1").arg(QString::fromStdString(aviso.what()));
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            return QStringLiteral("El fitxer PDF està protegit amb contrasenya.");
        return QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception& e) {
        const QString texto = TextoExcepcion(e);
        return MemoriaAgotada() ? texto : QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(texto);
    }
    return QString();
}

} // namespace

int EjecutarAdjuntador(const QStringList& argumentos)
{
    if (argumentos.size() < 2) {
        Traza(QStringLiteral("Ús: Adjuntador <fitxer de resultat> <fitxer PDF> [còpia]"));
        return SalidaUso;
    }
    const QString resultado = argumentos[0];
    const QString rechazo = resultado + QStringLiteral(".txt");
    // No verdict of an earlier run survives into this one.
    QFile::remove(resultado);
    QFile::remove(rechazo);

    int paginas = 0;
    QString motivo = Examinar(argumentos[1], paginas);
    // libqpdf turns a failed allocation while it reads into a warning or a
    // stream it cannot read: the reason is the memory.
    if (MemoriaAgotada())
        motivo = MensajeMemoria();
    QString error;
    if (motivo.isEmpty()) {
        if (EscribirAtomico(resultado, QStringLiteral("PDF correcte (pàgines: %1)\n").arg(paginas).toUtf8(), &error)) {
            PermisosHabituales(resultado);
            return SalidaCorrecta;
        }
    } else {
        Traza(motivo);
        if (EscribirAtomico(rechazo, motivo.toUtf8() + '\n', &error)) {
            PermisosHabituales(rechazo);
            return SalidaCorrecta;
        }
    }
    Traza(QStringLiteral("No s'ha pogut escriure el resultat: %1").arg(error));
    return SalidaError;
}
