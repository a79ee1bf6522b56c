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
// an image's data is read but not decoded. A page's content, though, is
// what the page shows: content under an image codec must decode all the
// same, and content that cannot (JBIG2, JPX, CCITT, or DCT data that is no
// JPEG) is no readable page.
//
// What decoding yields is counted, per stream and for the whole file: a
// file whose streams decode to more than any report holds (compression
// nested to inflate without end) is refused as soon as the count passes
// the limit, instead of being decoded for as long as it lasts.
//
// What libqpdf says while reading refuses the file, except the few slips
// that every PDF reader passes over (Tolerable).
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason; no result file.
//   A refusal that no other reader may overrule (a file that decodes
//   without end, a page whose content cannot be decoded) has a second
//   line, LineaDefinitiva ("definitiu").
// Exit status 0 with either verdict; 1 when the verdict cannot be written;
// 2 for a wrong command line. The working copy is not used: the file is
// only read.

#include "Herramientas.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/Constants.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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

constexpr qint64 MB = 1024 * 1024;
// The most one stream may decode to: a full-page scan of the largest paper
// at print resolution stays well below it.
constexpr qint64 MaximoDecodificadoFlujo = 512 * MB;
// The most all the streams of one file may decode to together: a report of
// at most 15 MB holds a fraction of it.
constexpr qint64 MaximoDecodificadoFichero = 2048 * MB;

const char* const LineaDefinitiva = "definitiu";

// The end of a stream's decoding: counts what arrives and discards it. Past
// a limit it notes which one and stops the decoding (libqpdf catches the
// exception and reports the stream as unreadable).
class TContador : public Pipeline {
public:
    explicit TContador(qint64& totalFichero) : Pipeline("comptador", nullptr), totalFichero_(totalFichero) {}

    void write(unsigned char const*, size_t len) override
    {
        flujo_ += qint64(len);
        totalFichero_ += qint64(len);
        if (flujo_ > MaximoDecodificadoFlujo)
            excedido_ = MaximoDecodificadoFlujo;
        else if (totalFichero_ > MaximoDecodificadoFichero)
            excedido_ = MaximoDecodificadoFichero;
        if (excedido_)
            throw std::length_error("decoded data beyond the limit");
    }
    void finish() override {}

    // The limit passed (in bytes); 0 when none was.
    qint64 Excedido() const { return excedido_; }
    // Starts counting another stream.
    void Reiniciar() { flujo_ = 0; }

private:
    qint64& totalFichero_;
    qint64 flujo_ = 0;
    qint64 excedido_ = 0;
};

QString MotivoExcedido(qint64 limite)
{
    return limite == MaximoDecodificadoFlujo
        ? QStringLiteral("El fitxer PDF té un flux de dades que descomprimit ocupa més de %1 MB.").arg(limite / MB)
        : QStringLiteral("El fitxer PDF descomprimit ocupa més de %1 MB.").arg(limite / MB);
}

// The content streams of a page (one, or an array of them).
std::vector<QPDFObjectHandle> Contenidos(QPDFObjectHandle pagina)
{
    std::vector<QPDFObjectHandle> r;
    QPDFObjectHandle c = pagina.getKey("/Contents");
    if (c.isStream())
        r.push_back(c);
    else if (c.isArray())
        for (int i = 0; i < c.getArrayNItems(); ++i)
            if (c.getArrayItem(i).isStream())
                r.push_back(c.getArrayItem(i));
    return r;
}

// Whether one of the stream's filters is an image codec.
bool ConCodecImagen(QPDFObjectHandle flujo)
{
    const auto codec = [](QPDFObjectHandle f) {
        if (!f.isName())
            return false;
        const std::string n = f.getName();
        return n == "/DCTDecode" || n == "/DCT" || n == "/JBIG2Decode" || n == "/JPXDecode" || n == "/CCITTFaxDecode"
            || n == "/CCF";
    };
    QPDFObjectHandle f = flujo.getDict().getKey("/Filter");
    if (f.isArray()) {
        for (int i = 0; i < f.getArrayNItems(); ++i)
            if (codec(f.getArrayItem(i)))
                return true;
        return false;
    }
    return codec(f);
}

// The reason the file is refused; empty when it is accepted, and then
// `paginas` holds its page count. `definitivo` says whether the refusal is
// one no other reader may overrule.
QString Examinar(const QString& ruta, int& paginas, bool& definitivo)
{
    definitivo = false;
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

        const std::vector<QPDFPageObjectHelper> hojas = QPDFPageDocumentHelper(pdf).getAllPages();
        paginas = static_cast<int>(hojas.size());
        if (paginas < 1)
            return QStringLiteral("El fitxer PDF no té cap pàgina.");
        qint64 total = 0;
        TContador contador(total);
        // A page's content under an image codec is decoded all the same: a
        // codec that cannot be decoded at all (JBIG2, JPX, CCITT), or data
        // it cannot decode, leaves the page without anything to show.
        // Content under lossless filters is read with every other stream.
        std::set<QPDFObjGen> leidos;
        for (int i = 0; i < paginas; ++i) {
            QPDFPageObjectHelper hoja = hojas[size_t(i)];
            for (QPDFObjectHandle& contenido : Contenidos(hoja.getObjectHandle())) {
                if (!ConCodecImagen(contenido) || !leidos.insert(contenido.getObjGen()).second)
                    continue;
                contador.Reiniciar();
                bool filtrado = false;
                const bool leido = contenido.pipeStreamData(&contador, &filtrado, 0, qpdf_dl_all);
                if (contador.Excedido()) {
                    definitivo = true;
                    return MotivoExcedido(contador.Excedido());
                }
                if (!leido || !filtrado) {
                    definitivo = true;
                    return QStringLiteral("La pàgina %1 del fitxer PDF té un contingut que no es pot descodificar.")
                        .arg(i + 1);
                }
            }
        }
        // Every object, and every other stream's data through its lossless
        // filters. The answer is whether the data was read and decoded; a
        // stream whose filters are left alone is read as it stands.
        for (QPDFObjectHandle& objeto : pdf.getAllObjects()) {
            if (!objeto.isStream() || leidos.count(objeto.getObjGen()))
                continue;
            contador.Reiniciar();
            bool filtrado = false;
            const bool leido = objeto.pipeStreamData(&contador, &filtrado, 0, qpdf_dl_specialized);
            if (contador.Excedido()) {
                definitivo = true;
                return MotivoExcedido(contador.Excedido());
            }
            if (!leido)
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
    bool definitivo = false;
    QString motivo = Examinar(argumentos[1], paginas, definitivo);
    // libqpdf turns a failed allocation while it reads into a warning or a
    // stream it cannot read: the reason is the memory.
    if (MemoriaAgotada()) {
        motivo = MensajeMemoria();
        definitivo = false;
    }
    QString error;
    if (motivo.isEmpty()) {
        if (EscribirAtomico(resultado, QStringLiteral("PDF correcte (pàgines: %1)\n").arg(paginas).toUtf8(), &error)) {
            PermisosHabituales(resultado);
            return SalidaCorrecta;
        }
    } else {
        Traza(motivo);
        QByteArray texto = motivo.toUtf8() + '\n';
        if (definitivo)
            texto += QByteArray(LineaDefinitiva) + '\n';
        if (EscribirAtomico(rechazo, texto, &error)) {
            PermisosHabituales(rechazo);
            return SalidaCorrecta;
        }
    }
    Traza(QStringLiteral("No s'ha pogut escriure el resultat: %1").arg(error));
    return SalidaError;
}
