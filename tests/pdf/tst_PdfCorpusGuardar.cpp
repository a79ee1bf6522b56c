// Round trips over the public corpus (PDF files from the qpdf project and
// the inputs of its fuzz regressions): every file that the library reads is
// saved again, and
// - saving it twice gives the same bytes, and reading and saving what was
//   written gives those bytes again;
// - `qpdf --check` judges the output no worse than the input (no problem
//   at all when the input has none);
// - pdfinfo counts the same pages (qpdf where poppler cannot read the
//   input), pdftotext finds the same text and pdftoppm draws the same pages
//   at 36 dpi, wherever poppler reads the input.
// A form that the library finds gets /NeedAppearances true on reading, so
// poppler draws its fields anew: such inputs are compared in a copy that
// qpdf gives the same key. Files that cannot be saved must fail with the
// library's message for an enciphered document, for a reference nested in
// the trailer or for references to objects the file lacks. Skipped when the corpus or the programs are absent.
#include "OraculosPDF.h"

#include "ULibPDF.h"
#include "UMemoriaPDF.h"

#include <QtTest>

#include <atomic>

namespace {

struct TCaso {
    QString Nombre;        // relative to the corpus
    QString Entrada;
    QString Salida;
    bool ConFormulario = false;
    // Filled in by the oracles.
    QStringList Fallos;
    bool Poppler = false;
    bool Texto = false;
    bool Imagen = false;
};

std::string Leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

// The runs over an input are bounded tightly: poppler takes very long over
// some damaged inputs, and such an input is then judged by qpdf alone. The
// runs over the output get a limit far above that, so that a loaded machine
// cannot make an output that behaves as its input look different; only an
// output that hangs where its input did not is reported.
constexpr int LimiteEntrada = 15000;
constexpr int LimiteSalida = 180000;

void Juzgar(TCaso& c, const QString& carpeta)
{
    using namespace OraculosPDF;
    const TResultado qIn = Ejecutar("qpdf", {"--check", c.Entrada});
    const TResultado qOut = Ejecutar("qpdf", {"--check", c.Salida}, LimiteSalida);
    if (Gravedad(qOut) > Gravedad(qIn))
        c.Fallos << QString("qpdf --check: input %1, output %2: %3")
                        .arg(qIn.Codigo)
                        .arg(qOut.Codigo)
                        .arg(QString::fromLatin1(qOut.Salida.right(400) + qOut.Errores.right(400)));

    const auto pIn = PaginasPdfinfo(c.Entrada, LimiteEntrada);
    c.Poppler = pIn.has_value();
    if (!c.Poppler) {
        const auto qi = PaginasQpdf(c.Entrada), qo = PaginasQpdf(c.Salida);
        if (qi && qi != qo)
            c.Fallos << QString("qpdf counts %1 pages, %2 in the output").arg(*qi).arg(qo.value_or(-1));
        return;
    }
    const auto pOut = PaginasPdfinfo(c.Salida, LimiteSalida);
    if (pIn != pOut) {
        c.Fallos << QString("pdfinfo counts %1 pages, %2 in the output").arg(*pIn).arg(pOut.value_or(-1));
        return;
    }

    QString referencia = c.Entrada;
    if (c.ConFormulario) {
        const auto r = ConApariencias(c.Entrada, carpeta + "/referencia.pdf");
        if (!r) {
            c.Fallos << "qpdf could not set /NeedAppearances in a copy of the input";
            return;
        }
        referencia = *r;
    }
    const TResultado tRef = Texto(referencia), tOut = Texto(c.Salida, 0, LimiteSalida);
    if (tRef.Terminado) {
        c.Texto = true;
        if (tRef.Codigo != tOut.Codigo || tRef.Salida != tOut.Salida)
            c.Fallos << "pdftotext gives another text";
    }
    const auto iRef = Imagenes(referencia, carpeta + "/ref");
    if (iRef) {
        c.Imagen = true;
        const auto iOut = Imagenes(c.Salida, carpeta + "/out", LimiteSalida);
        if (!iOut || *iOut != *iRef)
            c.Fallos << "pdftoppm draws other pages";
    }
}

}  // namespace

class TestPdfCorpusGuardar : public QObject {
    Q_OBJECT

private slots:
    void idaYVuelta();
};

void TestPdfCorpusGuardar::idaYVuelta()
{
    const QString compartido = qEnvironmentVariable("ZOVAN_SHARED_DIR");
    const QDir corpus(compartido + "/corpus/pdf-qpdf");
    ZOVAN_REQUIERE_CORPUS(corpus);
    ZOVAN_REQUIERE_ORACULO(OraculosPDF::FaltanOraculos());

    QTemporaryDir tmp;
    QList<TCaso> casos;
    int archivos = 0, leidos = 0, cifrados = 0, noEnlazadas = 0, ausentes = 0;
    QStringList fallos;
    for (const QString& sub : {QString("qtest"), QString("fuzz-regressions")}) {
        const QDir d(corpus.filePath(sub));
        for (const QString& n : d.entryList(QDir::Files, QDir::Name)) {
            ++archivos;
            const QString entrada = d.filePath(n);
            std::unique_ptr<TLibPDF> pdf;
            try {
                pdf = TLibPDF::CreateArchivo(entrada.toStdString());
            } catch (const std::exception&) {
                continue;
            }
            ++leidos;
            TCaso c;
            c.Nombre = sub + "/" + n;
            c.Entrada = entrada;
            c.Salida = tmp.filePath(QString::number(casos.size()) + ".pdf");
            c.ConFormulario = pdf->Documento().AcroForm != nullptr;
            try {
                pdf->GuardarPDF(c.Salida.toStdString());
            } catch (const std::exception& e) {
                const QString m = QString::fromUtf8(e.what());
                if (m == "Error generando PDF: El documento esta cifrado y no se puede guardar."
                    && pdf->Documento().Cifrado())
                    ++cifrados;
                else if (m == "Error generando PDF: Error: imprimiendo una referencia no enlazada.")
                    ++noEnlazadas;
                else if (m.startsWith("Error generando PDF: El documento tiene referencias a objetos que no existen en "
                                      "la tabla ("))
                    ++ausentes;
                else
                    fallos << c.Nombre + ": " + m;
                continue;
            }
            // The same bytes when written again, and when what was written
            // is read and written.
            const std::string escrito = Leer(c.Salida);
            TSalidaMemoria otra;
            pdf->Documento().Imprimir(otra);
            if (otra.Datos != escrito)
                fallos << c.Nombre + ": a second save differs";
            try {
                auto releido = TLibPDF::CreateMemoria(escrito);
                TSalidaMemoria tercera;
                releido->Documento().Imprimir(tercera);
                if (tercera.Datos != escrito)
                    fallos << c.Nombre + ": the output read and saved again differs";
            } catch (const std::exception& e) {
                fallos << c.Nombre + ": the output cannot be read again: " + QString::fromUtf8(e.what());
            }
            casos << c;
        }
    }
    QVERIFY(archivos > 600);

    // The oracles, several files at a time.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    for (qsizetype i = 0; i < casos.size(); ++i) {
        const QString carpeta = tmp.filePath("t" + QString::number(i));
        QDir().mkpath(carpeta);
        TCaso* c = &casos[i];
        pool.start([c, carpeta] { Juzgar(*c, carpeta); });
    }
    pool.waitForDone();

    int sinPoppler = 0, textos = 0, imagenes = 0, formularios = 0;
    for (const TCaso& c : casos) {
        for (const QString& f : c.Fallos)
            fallos << c.Nombre + ": " + f;
        sinPoppler += c.Poppler ? 0 : 1;
        textos += c.Texto ? 1 : 0;
        imagenes += c.Imagen ? 1 : 0;
        formularios += c.ConFormulario ? 1 : 0;
    }
    qInfo("corpus: %d files, %d read; %lld saved, %d refused as enciphered, %d refused for a reference nested in "
          "the trailer, %d refused for references to objects the file lacks",
          archivos, leidos, static_cast<long long>(casos.size()), cifrados, noEnlazadas, ausentes);
    qInfo("saved files: all checked by qpdf; pages counted by pdfinfo for %lld, by qpdf for %d that poppler cannot "
          "read; text compared for %d, page images for %d; %d with a form compared through qpdf's copy",
          static_cast<long long>(casos.size()) - sinPoppler, sinPoppler, textos, imagenes, formularios);
    for (const QString& f : fallos)
        qWarning("%s", qPrintable(f));
    QVERIFY2(fallos.isEmpty(), qPrintable(QString("%1 failures").arg(fallos.size())));
    QCOMPARE(leidos, static_cast<int>(casos.size()) + cifrados + noEnlazadas + ausentes);
}

QTEST_GUILESS_MAIN(TestPdfCorpusGuardar)
#include "tst_PdfCorpusGuardar.moc"
