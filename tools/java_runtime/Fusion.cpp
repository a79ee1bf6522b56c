// The merger.
//
//   PdfMerge <work folder> <total file>
//
// The page PDFs of one generation are named B "temp" NN ".pdf" where the
// total file is B "tempTotal.pdf"; they are joined in the order of NN (as
// numbers: 9 before 10). A total file named otherwise takes every other PDF
// of the folder, in the same order of their trailing numbers, then by name.
// Exit status 1, with a trace, when there is no page or the join fails.

#include "Herramientas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <qpdf/QPDFJob.hh>

#include <algorithm>
#include <exception>

namespace {

struct TPaginaPdf {
    qint64 numero;
    QString nombre;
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
    for (const QFileInfo& fi : carpeta.entryInfoList(QDir::Files)) {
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
        QPDFJob job;
        job.setMessagePrefix("PdfMerge");
        // The configuration object must outlive the page list built on it.
        const auto config = job.config();
        auto paginasJob = config->emptyInput()->outputFile(QFile::encodeName(total).toStdString())->pages();
        for (const TPaginaPdf& p : std::as_const(paginas))
            paginasJob->pageSpec(QFile::encodeName(p.nombre).toStdString(), "1-z");
        paginasJob->endPages()->checkConfiguration();
        job.run();
        if (job.getExitCode() == QPDFJob::EXIT_ERROR) {
            QFile::remove(total);
            Traza(QStringLiteral("No s'han pogut unir les pàgines a '%1'.").arg(total));
            return SalidaError;
        }
    } catch (const std::exception& e) {
        QFile::remove(total);
        Traza(QStringLiteral("No s'han pogut unir les pàgines a '%1': %2").arg(total, TextoExcepcion(e)));
        return SalidaError;
    }
    return SalidaCorrecta;
}
