// The public corpus (PDF files from the qpdf project and the inputs of its
// fuzz regressions), with qpdf as the oracle:
// - every file that `qpdf --check` accepts without warnings, whose
//   cross-reference is a classic table and that has no object streams, is
//   read, and its page tree counts the pages `qpdf --show-npages` counts;
// - every file that qpdf accepts whose cross-reference is a stream is
//   refused with "Se esperaba un "xref".";
// - every hybrid file (a classic table whose trailer names a
//   cross-reference stream with /XRefStm) is refused;
// - no file makes the reader fail other than with a message.
// Skipped when the corpus or qpdf is absent (qpdf missing fails where
// oracles are mandatory). The sanitizer run over the same
// files is pdf_corpus_asan.
#include "ULibPDF.h"
#include "UNumero.h"
#include "USemPDF.h"
#include "common/Oraculo.h"

#include <QtTest>

#include <optional>

namespace {

struct TArchivo {
    QString Ruta;
    QString Nombre;   // relative to the corpus
    QString Tipo;     // "clasica", "flujo" or "otro"
    bool Hibrido = false; // a trailer names a cross-reference stream
    int Qpdf = -1;    // exit status of qpdf --check, -1 when it did not end
    bool Comprimidos = false;
    int PaginasQpdf = -1;
};

// Deliberately malformed inputs of qpdf's own test suite that qpdf repairs
// without a warning; the library reads files as they are written.
const QMap<QString, QString> Excepciones = {
    {"qtest/bad-xref.pdf", "words after the entries of the cross-reference lines"},
    {"qtest/good1.pdf", "a stray word between the trailer and startxref"},
    {"qtest/leading-junk.pdf", "text before the header, offsets counted from the header"},
};

// Where startxref leads: "clasica" to a table, "flujo" to an object.
QString TipoDeReferencias(const QByteArray& datos)
{
    const qsizetype i = datos.lastIndexOf("startxref");
    if (i < 0)
        return "otro";
    static const QRegularExpression numero("^startxref\\s*(\\d{1,10})");
    const auto m = numero.match(QString::fromLatin1(datos.mid(i, 40)));
    if (!m.hasMatch())
        return "otro";
    qsizetype d = m.captured(1).toLongLong();
    while (d < datos.size() && QByteArray(" \t\r\n\f", 5).contains(datos[d]))
        ++d;
    if (d >= datos.size())
        return "otro";
    if (datos.mid(d, 4) == "xref")
        return "clasica";
    static const QRegularExpression objeto("^\\d+\\s+\\d+\\s+obj");
    return objeto.match(QString::fromLatin1(datos.mid(d, 40))).hasMatch() ? "flujo" : "otro";
}

// Runs qpdf with the arguments on each file, several at a time; the output
// and exit status of each, or nothing when it did not end in time.
QList<std::optional<std::pair<int, QByteArray>>> Qpdf(const QStringList& argumentos, const QStringList& rutas)
{
    QList<std::optional<std::pair<int, QByteArray>>> r(rutas.size());
    const int lote = std::max(2, QThread::idealThreadCount());
    for (qsizetype inicio = 0; inicio < rutas.size(); inicio += lote) {
        QList<QProcess*> procesos;
        for (qsizetype i = inicio; i < std::min(rutas.size(), inicio + lote); ++i) {
            auto* p = new QProcess;
            p->setProcessChannelMode(QProcess::MergedChannels);
            Oraculo::Iniciar(*p, "qpdf", QStringList(argumentos) << rutas[i]);
            procesos << p;
        }
        for (qsizetype k = 0; k < procesos.size(); ++k) {
            QProcess* p = procesos[k];
            if (p->waitForFinished(30000) && p->exitStatus() == QProcess::NormalExit)
                r[inicio + k] = std::make_pair(p->exitCode(), p->readAll());
            else
                p->kill(), p->waitForFinished(5000);
            delete p;
        }
    }
    return r;
}

}  // namespace

class TestPdfCorpus : public QObject {
    Q_OBJECT

private slots:
    void corpus();
};

void TestPdfCorpus::corpus()
{
    const QString compartido = qEnvironmentVariable("ZOVAN_SHARED_DIR");
    const QDir dir(compartido + "/corpus/pdf-qpdf");
    ZOVAN_REQUIERE_CORPUS(dir);
    ZOVAN_REQUIERE_ORACULOS("qpdf");

    QList<TArchivo> archivos;
    for (const QString& sub : {QString("qtest"), QString("fuzz-regressions")}) {
        const QDir d(dir.filePath(sub));
        for (const QString& n : d.entryList(QDir::Files, QDir::Name)) {
            TArchivo a;
            a.Ruta = d.filePath(n);
            a.Nombre = sub + "/" + n;
            QFile f(a.Ruta);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray datos = f.readAll();
                a.Tipo = TipoDeReferencias(datos);
                a.Hibrido = datos.contains("/XRefStm");
            }
            archivos << a;
        }
    }
    QVERIFY(archivos.size() > 600);

    // qpdf's verdict on the files whose verdict matters.
    QStringList candidatos;
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < archivos.size(); ++i)
        if (archivos[i].Tipo != "otro")
            candidatos << archivos[i].Ruta, indices << i;
    const auto check = Qpdf({"--check"}, candidatos);
    QStringList aceptados;
    QList<qsizetype> indicesAceptados;
    for (qsizetype k = 0; k < candidatos.size(); ++k) {
        TArchivo& a = archivos[indices[k]];
        a.Qpdf = check[k] ? check[k]->first : -1;
        if (a.Qpdf == 0 && a.Tipo == "clasica")
            aceptados << a.Ruta, indicesAceptados << indices[k];
    }
    const auto xref = Qpdf({"--show-xref"}, aceptados);
    const auto paginas = Qpdf({"--show-npages"}, aceptados);
    for (qsizetype k = 0; k < aceptados.size(); ++k) {
        TArchivo& a = archivos[indicesAceptados[k]];
        static const QRegularExpression comprimido("(^|\\n)\\d+/\\d+: compressed;");
        a.Comprimidos = !xref[k] || comprimido.match(QString::fromLatin1(xref[k]->second)).hasMatch();
        a.PaginasQpdf = paginas[k] && paginas[k]->first == 0 ? paginas[k]->second.trimmed().toInt() : -1;
    }

    int leidos = 0, rechazados = 0, debidos = 0, debidosLeidos = 0, flujos = 0, hibridos = 0;
    QStringList fallos;
    for (const TArchivo& a : archivos) {
        QString error;
        double paginasNuestras = -1;
        try {
            auto pdf = TLibPDF::CreateArchivo(a.Ruta.toStdString());
            if (const auto* c = Como<TNumero>(pdf->Documento().Paginas->Obtener("Count")))
                paginasNuestras = c->Valor;
            ++leidos;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            ++rechazados;
        } catch (...) {
            fallos << a.Nombre + ": an exception that is not a std::exception";
            continue;
        }
        if (a.Hibrido) {
            if (error.isEmpty())
                fallos << a.Nombre + ": a hybrid file was read";
            else if (error == QString::fromUtf8(MensajeHibrido))
                ++hibridos;
        }
        if (a.Qpdf == 0 && a.Tipo == "clasica" && !a.Comprimidos && !a.Hibrido && !Excepciones.contains(a.Nombre)) {
            ++debidos;
            if (!error.isEmpty())
                fallos << a.Nombre + ": qpdf accepts it, refused with " + error;
            else if (a.PaginasQpdf >= 0 && paginasNuestras != a.PaginasQpdf)
                fallos << a.Nombre + QString(": /Count %1, qpdf counts %2 pages").arg(paginasNuestras).arg(a.PaginasQpdf);
            else
                ++debidosLeidos;
        }
        if (a.Qpdf == 0 && a.Tipo == "flujo") {
            ++flujos;
            static const QRegularExpression esperado("^Error en desplazamiento: \\d+\\. Se esperaba un \"xref\"\\.$");
            if (!esperado.match(error).hasMatch())
                fallos << a.Nombre + ": cross-reference stream, got \"" + error + "\"";
        }
    }
    for (auto it = Excepciones.begin(); it != Excepciones.end(); ++it)
        qInfo("not required: %s (%s)", qPrintable(it.key()), qPrintable(it.value()));
    qInfo("corpus: %lld files, %d accepted, %d refused; %d/%d that qpdf accepts with a classic table read; "
          "%d with cross-reference streams refused, %d hybrid files refused as such",
          static_cast<long long>(archivos.size()), leidos, rechazados, debidosLeidos, debidos, flujos, hibridos);
    for (const QString& f : fallos)
        qWarning("%s", qPrintable(f));
    QVERIFY2(fallos.isEmpty(), qPrintable(QString("%1 files failed").arg(fallos.size())));
}

QTEST_GUILESS_MAIN(TestPdfCorpus)
#include "tst_PdfCorpus.moc"
