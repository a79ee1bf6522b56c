// The merger.
//
//   PdfMerge <work folder> <total file>
//
// The page PDFs of one generation are named B "temp" NN ".pdf" where the
// total file is B "tempTotal.pdf"; they are joined in the order of NN (as
// numbers: 9 before 10). A total file named otherwise takes every other PDF
// of the folder, in the same order of their trailing numbers, then by name.
// Each page is read whole through the file reader, a regular file of at
// most kTamanoMaximoPaginaPdf bytes, the pages together at most
// kTamanoMaximoAnexoPdf. Exit status 1, with a trace naming the file, when
// there is no page, a page cannot be read or the join fails; when the total
// cannot be written, EstadoSalidaEscritura of the system's error number
// (UMotivoFichero.h). No total is then left.

#include "Herramientas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "UMotivoFichero.h"

#include <qpdf/Buffer.hh>
#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <list>
#include <memory>

namespace {

struct TPaginaPdf {
    qint64 numero;
    QString nombre;
};

// A page PDF as read, and libqpdf's document over those bytes.
struct TPaginaLeida {
    QByteArray bytes;
    QPDF pdf;
};

} // namespace

int EjecutarFusion(const QStringList& argumentos)
{
    if (argumentos.size() < 2) {
        Traza(QStringLiteral("Ús: PdfMerge <carpeta de treball> <fitxer total>"));
        return SalidaUso;
    }
    const QDir carpeta(argumentos[0]);
    const QString total = argumentos[1];
    const QString nombreTotal = QFileInfo(total).fileName();

    const QString sufijoTotal = QStringLiteral("tempTotal.pdf");
    QRegularExpression patron;
    if (nombreTotal.endsWith(sufijoTotal)) {
        const QString base = nombreTotal.left(nombreTotal.size() - sufijoTotal.size());
        patron.setPattern(QStringLiteral("^") + QRegularExpression::escape(base) + QStringLiteral("temp(\\d+)\\.pdf$"));
    } else {
        patron.setPattern(QStringLiteral("^.*?(\\d*)\\.pdf$"));
        patron.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    }

    QList<TPaginaPdf> paginas;
    const QFileInfo infoTotal(total);
    // Every entry named like a page is one, whatever it is: a pipe, a
    // device or a dangling link in its place is refused by the reader
    // below, never left out of the total without a word.
    for (const QFileInfo& fi : carpeta.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.absoluteFilePath() == infoTotal.absoluteFilePath())
            continue;
        const QRegularExpressionMatch m = patron.match(fi.fileName());
        if (m.hasMatch())
            paginas.append({m.captured(1).isEmpty() ? -1 : m.captured(1).toLongLong(), fi.absoluteFilePath()});
    }
    std::sort(paginas.begin(), paginas.end(), [](const TPaginaPdf& a, const TPaginaPdf& b) {
        return a.numero != b.numero ? a.numero < b.numero : a.nombre < b.nombre;
    });
    if (paginas.isEmpty()) {
        Traza(QStringLiteral("No hi ha cap pàgina per unir a '%1'.").arg(carpeta.path()));
        return SalidaError;
    }

    try {
        // The page PDFs stay in memory until the total is written: the
        // pages copied from them read their streams there.
        std::list<TPaginaLeida> leidas;
        qint64 leido = 0;
        QPDF unido;
        unido.emptyPDF();
        QPDFPageDocumentHelper destino(unido);
        QPDFAcroFormDocumentHelper formulariosUnido(unido);
        // The total keeps the highest version of its pages.
        PDFVersion version;
        for (const TPaginaPdf& p : std::as_const(paginas)) {
            TPaginaLeida& l = leidas.emplace_back();
            l.bytes = LeerFicheroHerramienta(p.nombre, QString::fromUtf8("la pàgina"), kTamanoMaximoPaginaPdf);
            leido += l.bytes.size();
            if (leido > kTamanoMaximoAnexoPdf)
                throw EFicheroDatos(QString::fromUtf8("Les pàgines per unir a '%1' ocupen més de %2 MB.")
                                        .arg(total)
                                        .arg(kTamanoMaximoAnexoPdf / kMB));
            l.pdf.processMemoryFile(QFile::encodeName(p.nombre).constData(), l.bytes.constData(), size_t(l.bytes.size()));
            version.updateIfGreater(l.pdf.getVersionAsPDFVersion());
            // A page's form fields come with its annotations, as its
            // fields of the total.
            QPDFAcroFormDocumentHelper formulariosPagina(l.pdf);
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(l.pdf).getAllPages()) {
                destino.addPage(pagina, false);
                if (formulariosPagina.hasAcroForm())
                    formulariosUnido.fixCopiedAnnotations(unido.getAllPages().back(), pagina.getObjectHandle(),
                                                          formulariosPagina);
            }
        }
        // Written into memory, then out through the tool's own checked
        // write: a writer given the file name closes it without looking,
        // and a full disk would leave a cut total behind a good exit.
        QPDFWriter escritor(unido);
        escritor.setOutputMemory();
        escritor.setMinimumPDFVersion(version);
        escritor.write();
        const std::shared_ptr<Buffer> bytes = escritor.getBufferSharedPointer();
        const int error = EscribirComprobado(
            total,
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize())),
            TCreacion::Nueva);
        if (error != 0) {
            Traza(TextoErrorEscritura(total, error));
            return EstadoSalidaEscritura(error);
        }
    } catch (const EFicheroDatos& e) {
        QFile::remove(total);
        Traza(e.Texto());
        return SalidaError;
    } catch (const std::exception& e) {
        QFile::remove(total);
        Traza(QStringLiteral("No s'han pogut unir les pàgines a '%1': %2").arg(total, TextoExcepcion(e)));
        return SalidaError;
    }
    return SalidaCorrecta;
}
