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
// an image's data is read but not decoded. What a page draws, though, is
// what the page shows: its content and the content of the forms, tiling
// patterns, Type 3 glyphs and annotation appearances it draws must decode
// whole through every filter, image codecs included; content that cannot
// (garbage under any filter, a filter nobody knows, JBIG2, JPX, CCITT, or
// DCT data that is no JPEG) is no readable page.
//
// What decoding yields is counted stage by stage (FiltrosContados.h), for
// every stream libqpdf decodes: a file whose streams decode to more than
// any report holds at any stage (compression nested to inflate without
// end, even to nothing in the end) is refused as soon as the count passes
// the limit, instead of being decoded for as long as it lasts.
//
// What libqpdf says while reading refuses the file, except the few slips
// that every PDF reader passes over (Tolerable).
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason; no result file.
//   A refusal that no other reader may overrule has a second line,
//   LineaDefinitiva ("definitiu"): a file that decodes without end, a page
//   whose content cannot be decoded, a page tree too deep to walk, a run
//   that ran out of memory.
// Exit status 0 with either verdict; 1 when the verdict cannot be written;
// 2 for a wrong command line. The working copy is not used: the file is
// only read.

#include "FiltrosContados.h"
#include "Herramientas.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/Constants.h>
#include <qpdf/Pl_Discard.hh>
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

const char* const LineaDefinitiva = "definitiu";

// How deep a page tree may go. libqpdf walks the tree by recursion, and a
// tree deep enough ends the process on its stack; a report's tree, even
// one node per page, stays far below.
constexpr int ProfundidadMaximaArbol = 1000;

QString MotivoExcedido(qint64 limite)
{
    return limite == MaximoDecodificadoEtapa
        ? QStringLiteral("El fitxer PDF té un flux de dades que descomprimit ocupa més de %1 MB.").arg(limite / MB)
        : QStringLiteral("El fitxer PDF descomprimit ocupa més de %1 MB.").arg(limite / MB);
}

QString MotivoContenido(int pagina)
{
    return QStringLiteral("La pàgina %1 del fitxer PDF té un contingut que no es pot descodificar.").arg(pagina);
}

// The page tree walked without recursion, every node once: empty when it
// is no deeper than ProfundidadMaximaArbol, the reason otherwise.
QString ComprobarArbolPaginas(QPDF& pdf)
{
    std::vector<std::pair<QPDFObjectHandle, int>> pendientes{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> vistos;
    while (!pendientes.empty()) {
        auto [nodo, nivel] = pendientes.back();
        pendientes.pop_back();
        if (!nodo.isDictionary() || (nodo.isIndirect() && !vistos.insert(nodo.getObjGen()).second))
            continue;
        if (nivel > ProfundidadMaximaArbol)
            return QStringLiteral("L'arbre de pàgines del fitxer PDF té més de %1 nivells.").arg(ProfundidadMaximaArbol);
        QPDFObjectHandle hijos = nodo.getKey("/Kids");
        if (hijos.isArray())
            for (int i = 0; i < hijos.getArrayNItems(); ++i)
                pendientes.emplace_back(hijos.getArrayItem(i), nivel + 1);
    }
    return QString();
}

// What a page draws: its content streams (one, or an array of them) and
// the content streams its resources lead to, walked without recursion:
// forms (XObjects of subtype /Form), tiling patterns and the glyphs of
// Type 3 fonts, with the resources of each of them in turn, and the
// appearances of its annotations (forms too). `vistos` holds the objects
// already walked, for this page and the pages before it, so that shared
// resources are walked once and a form that draws itself ends the walk.
class TDibujoPagina {
public:
    explicit TDibujoPagina(std::set<QPDFObjGen>& vistos) : vistos_(vistos) {}

    std::vector<QPDFObjectHandle> Flujos(QPDFObjectHandle hoja)
    {
        flujos_.clear();
        QPDFObjectHandle c = hoja.getKey("/Contents");
        if (c.isArray()) {
            for (int i = 0; i < c.getArrayNItems(); ++i)
                Flujo(c.getArrayItem(i));
        } else {
            Flujo(c);
        }
        // The resources are the page's own, or the nearest ancestor's
        // (walked once for all the pages that share them).
        QPDFObjectHandle nodo = hoja;
        std::set<QPDFObjGen> ascendientes;
        while (nodo.isDictionary()) {
            QPDFObjectHandle r = nodo.getKey("/Resources");
            if (!r.isNull()) {
                Recursos(r, nodo);
                break;
            }
            nodo = nodo.getKey("/Parent");
            if (!nodo.isIndirect() || !ascendientes.insert(nodo.getObjGen()).second)
                break;
        }
        QPDFObjectHandle anotaciones = hoja.getKey("/Annots");
        for (int i = 0; anotaciones.isArray() && i < anotaciones.getArrayNItems(); ++i) {
            QPDFObjectHandle ap = anotaciones.getArrayItem(i).isDictionary()
                ? anotaciones.getArrayItem(i).getKey("/AP")
                : QPDFObjectHandle::newNull();
            if (!ap.isDictionary())
                continue;
            for (const char* clave : {"/N", "/R", "/D"}) {
                QPDFObjectHandle a = ap.getKey(clave);
                if (a.isStream()) {
                    Flujo(a);
                } else if (a.isDictionary()) {
                    for (const std::string& estado : a.getKeys())
                        Flujo(a.getKey(estado));
                }
            }
        }
        while (!pendientes_.empty()) {
            auto [recursos, dueno] = pendientes_.back();
            pendientes_.pop_back();
            Recorrer(recursos);
        }
        return std::move(flujos_);
    }

private:
    bool Nuevo(QPDFObjectHandle o) { return !o.isIndirect() || vistos_.insert(o.getObjGen()).second; }

    // A content stream to decode; its own resources are walked after.
    void Flujo(QPDFObjectHandle f)
    {
        if (!f.isStream() || !Nuevo(f))
            return;
        flujos_.push_back(f);
        Recursos(f.getDict().getKey("/Resources"), f);
    }

    // A resource dictionary to walk; `dueno` holds it, and stands for it
    // when it is no object of its own.
    void Recursos(QPDFObjectHandle r, QPDFObjectHandle dueno)
    {
        if (!r.isDictionary())
            return;
        if (r.isIndirect() ? !Nuevo(r) : (dueno.isIndirect() && !recursosVistos_.insert(dueno.getObjGen()).second))
            return;
        pendientes_.emplace_back(r, dueno);
    }

    void Recorrer(QPDFObjectHandle r)
    {
        const auto cada = [&r](const char* clave, auto&& hacer) {
            QPDFObjectHandle d = r.getKey(clave);
            if (d.isDictionary())
                for (const std::string& k : d.getKeys())
                    hacer(d.getKey(k));
        };
        cada("/XObject", [this](QPDFObjectHandle x) {
            if (x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                Flujo(x);
        });
        cada("/Pattern", [this](QPDFObjectHandle p) {
            if (p.isStream())
                Flujo(p);
        });
        cada("/Font", [this](QPDFObjectHandle f) {
            if (!f.isDictionary() || !f.getKey("/Subtype").isNameAndEquals("/Type3") || !Nuevo(f))
                return;
            QPDFObjectHandle glifos = f.getKey("/CharProcs");
            if (glifos.isDictionary())
                for (const std::string& k : glifos.getKeys())
                    Flujo(glifos.getKey(k));
            Recursos(f.getKey("/Resources"), f);
        });
    }

    std::set<QPDFObjGen>& vistos_;
    std::set<QPDFObjGen> recursosVistos_;
    std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> pendientes_;
    std::vector<QPDFObjectHandle> flujos_;
};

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
    RegistrarFiltrosContados();
    // A decoding that passed a limit settles the verdict, whatever libqpdf
    // made of it (an unreadable stream, a warning, an exception).
    const auto excedido = [&definitivo]() {
        definitivo = true;
        return MotivoExcedido(LimiteExcedido());
    };
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file qpdf would have to rebuild is damaged: refused, not repaired.
        pdf.setAttemptRecovery(false);
        pdf.processFile(QFile::encodeName(ruta).constData(), "");
        if (LimiteExcedido())
            return excedido();
        if (pdf.isEncrypted() && !pdf.userPasswordMatched() && !pdf.ownerPasswordMatched())
            return QStringLiteral("El fitxer PDF està protegit amb contrasenya.");
        if (const QString motivo = ComprobarArbolPaginas(pdf); !motivo.isEmpty()) {
            definitivo = true;
            return motivo;
        }

        const std::vector<QPDFPageObjectHelper> hojas = QPDFPageDocumentHelper(pdf).getAllPages();
        paginas = static_cast<int>(hojas.size());
        if (LimiteExcedido())
            return excedido();
        if (paginas < 1)
            return QStringLiteral("El fitxer PDF no té cap pàgina.");

        // What a page shows must decode whole, through every filter, image
        // codecs included: content that cannot be decoded (garbage under any
        // filter, a filter nobody knows, an image codec that cannot decode
        // it) leaves the page without anything to show.
        std::set<QPDFObjGen> vistos;
        TDibujoPagina dibujo(vistos);
        std::set<QPDFObjGen> leidos;
        for (int i = 0; i < paginas; ++i) {
            for (QPDFObjectHandle& contenido : dibujo.Flujos(hojas[size_t(i)].getObjectHandle())) {
                if (contenido.isIndirect())
                    leidos.insert(contenido.getObjGen());
                // A warning of its own (data that ends before its
                // compressed stream says it does) is judged with the rest at
                // the end: what came out can be shown.
                Pl_Discard descarte;
                bool filtrado = false;
                const bool leido = contenido.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_all);
                if (LimiteExcedido())
                    return excedido();
                if (!leido || !filtrado) {
                    definitivo = true;
                    return MotivoContenido(i + 1);
                }
            }
        }
        // Every object, and every other stream's data through its lossless
        // filters. The answer is whether the data was read and decoded; a
        // stream whose filters are left alone (an image codec) is read as it
        // stands.
        for (QPDFObjectHandle& objeto : pdf.getAllObjects()) {
            if (!objeto.isStream() || leidos.count(objeto.getObjGen()))
                continue;
            Pl_Discard descarte;
            bool filtrado = false;
            const bool leido = objeto.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_specialized);
            if (LimiteExcedido())
                return excedido();
            if (!leido)
                return QStringLiteral("El fitxer PDF té un flux de dades que no es pot llegir.");
        }
        for (const QPDFExc& aviso : pdf.getWarnings())
            if (!Tolerable(aviso))
                return QStringLiteral("El fitxer PDF està malmès: %1").arg(QString::fromStdString(aviso.what()));
    } catch (const QPDFExc& e) {
        if (LimiteExcedido())
            return excedido();
        if (e.getErrorCode() == qpdf_e_password)
            return QStringLiteral("El fitxer PDF està protegit amb contrasenya.");
        return QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (const std::exception& e) {
        if (LimiteExcedido())
            return excedido();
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
        definitivo = true;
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
