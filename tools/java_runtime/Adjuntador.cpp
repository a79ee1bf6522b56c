// The attachment checker.
//
//   Adjuntador <result file> <PDF file> <working copy>
//
// Decides whether the PDF file can go with an application as its project
// report: it must be a PDF that opens as it stands (no repair of a damaged
// cross-reference, no warning while reading), without a password (a file
// enciphered with an owner password only opens), whose page tree and every
// stream can be read. Any cross-reference form is read: classic tables,
// cross-reference streams, object streams and hybrid files.
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason; no result file.
// Exit status 0 with either verdict; 1 when the verdict cannot be written;
// 2 for a wrong command line. The working copy is not used: the file is
// only read.

#include "Herramientas.h"

#include <QFile>

#include <qpdf/Constants.h>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <string>

namespace {

// The reason the file is refused; empty when it is accepted, and then
// `paginas` holds its page count.
QString Examinar(const QString& ruta, int& paginas)
{
    if (!QFile::exists(ruta))
        return QStringLiteral("El fitxer no existeix.");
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
        // Every object, and every stream's data through its filters.
        for (QPDFObjectHandle& objeto : pdf.getAllObjects()) {
            if (!objeto.isStream())
                continue;
            Pl_Discard descarte;
            if (!objeto.pipeStreamData(&descarte, 0, qpdf_dl_generalized))
                return QStringLiteral("El fitxer PDF té un flux de dades que no es pot llegir.");
        }
        if (pdf.anyWarnings())
            return QStringLiteral("El fitxer PDF està malmès: %1")
                .arg(QString::fromStdString(pdf.getWarnings().front().what()));
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password)
            return QStringLiteral("El fitxer PDF està protegit amb contrasenya.");
        return QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception& e) {
        return QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(QString::fromLocal8Bit(e.what()));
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
    const QString motivo = Examinar(argumentos[1], paginas);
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
