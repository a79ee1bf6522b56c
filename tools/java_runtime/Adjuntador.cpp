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
// what the page shows: every content stream its drawing can reach (its
// content, and the forms, tiling patterns, Type 3 glyphs, soft-mask groups
// and annotation appearances it leads to, however deep; TDibujoPagina) must
// decode whole through every filter, image codecs included; content that
// cannot (garbage under any filter, a filter nobody knows, JBIG2, JPX,
// CCITT, or DCT data that is no JPEG) is no readable page. The data a
// drawing uses (an image, a shading, a font) is not content: a viewer
// draws the page without a picture it cannot decode, so such a stream
// refuses the file only as other readers may overrule.
//
// What decoding yields is counted stage by stage (FiltrosContados.h), for
// every stream libqpdf decodes: a stage that yields more than any report
// holds, or a file that yields more than its own bytes can through one
// stage of compression (compression nested to inflate without end, even to
// nothing in the end), is refused as soon as the count passes the limit,
// instead of being decoded for as long as it lasts.
//
// What libqpdf says while reading refuses the file, except the few slips
// that every PDF reader passes over (Tolerable).
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason; no result file.
//   A refusal that no other reader may overrule has a second line,
//   LineaDefinitiva ("definitiu"): a file that decodes without end, a page
//   whose content cannot be decoded (or is cut short before any of it
//   comes out), a page tree too deep to walk or that reaches a node twice,
//   a run that ran out of memory.
// Exit status 0 with either verdict; 1 when the verdict cannot be written;
// 2 for a wrong command line. The working copy is not used: the file is
// only read.

#include "FiltrosContados.h"
#include "Herramientas.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/Constants.h>
#include <qpdf/Pl_Count.hh>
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

// The page tree walked without recursion: empty when it is no deeper than
// ProfundidadMaximaArbol and reaches every node once, the reason otherwise.
// A node reached twice (a page, or a node that lists the same child again
// and again) would make of a few kilobytes as many pages as the file has
// repetitions multiplied level by level, and of a node reached from below
// a loop: libqpdf takes neither for a page tree.
QString ComprobarArbolPaginas(QPDF& pdf)
{
    std::vector<std::pair<QPDFObjectHandle, int>> pendientes{{pdf.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> vistos;
    while (!pendientes.empty()) {
        auto [nodo, nivel] = pendientes.back();
        pendientes.pop_back();
        if (!nodo.isDictionary())
            continue;
        if (nodo.isIndirect() && !vistos.insert(nodo.getObjGen()).second)
            return QStringLiteral("L'arbre de pàgines del fitxer PDF arriba més d'una vegada al mateix node.");
        if (nivel > ProfundidadMaximaArbol)
            return QStringLiteral("L'arbre de pàgines del fitxer PDF té més de %1 nivells.").arg(ProfundidadMaximaArbol);
        QPDFObjectHandle hijos = nodo.getKey("/Kids");
        if (hijos.isArray())
            for (int i = 0; i < hijos.getArrayNItems(); ++i)
                pendientes.emplace_back(hijos.getArrayItem(i), nivel + 1);
    }
    return QString();
}

// What a page draws: every content stream its drawing can reach. From the
// page's content (one stream, or an array of them), its resources (its
// own, or the nearest ancestor's), its transparency group and its
// annotations, every dictionary and array value is followed, whatever
// leads to it (a form drawn by Do, a pattern, a Type 3 font, a graphics
// state's soft mask, a form inside any of them...), without recursion,
// each object once. A stream found on the way is drawn, and so its content
// must decode, when its dictionary makes it a content stream (a form, a
// tiling pattern) or its place does: a page's content, a Type 3 glyph, an
// annotation's appearance (/AP, and the icons of /MK), the group of a soft
// mask. Any other stream (an image, a shading, a font program, a function,
// a colour profile...) is data, read with every other stream at the end.
// The walk leaves the drawing at the page tree (its nodes, /Parent) and at
// an annotation's page (/P), so that no other page is walked from this one.
// `vistos` and `dibujados` hold what was walked and what was found drawn,
// for this page and the pages before it: what pages share is walked once.
class TDibujoPagina {
public:
    TDibujoPagina(std::set<std::pair<QPDFObjGen, bool>>& vistos, std::set<QPDFObjGen>& dibujados)
        : vistos_(vistos), dibujados_(dibujados)
    {
    }

    std::vector<QPDFObjectHandle> Flujos(QPDFObjectHandle hoja)
    {
        flujos_.clear();
        QPDFObjectHandle c = hoja.getKey("/Contents");
        if (c.isArray()) {
            for (int i = 0; i < c.getArrayNItems(); ++i)
                Poner(c.getArrayItem(i), TLugar::Dibujo);
        } else {
            Poner(c, TLugar::Dibujo);
        }
        // The resources are the page's own, or the nearest ancestor's
        // (walked once for all the pages that share them).
        QPDFObjectHandle nodo = hoja;
        std::set<QPDFObjGen> ascendientes;
        while (nodo.isDictionary()) {
            QPDFObjectHandle r = nodo.getKey("/Resources");
            if (!r.isNull()) {
                Poner(r, TLugar::Dato);
                break;
            }
            nodo = nodo.getKey("/Parent");
            if (!nodo.isIndirect() || !ascendientes.insert(nodo.getObjGen()).second)
                break;
        }
        Poner(hoja.getKey("/Group"), TLugar::Dato);
        Poner(hoja.getKey("/Annots"), TLugar::Dato);
        while (!pendientes_.empty()) {
            auto [o, lugar] = pendientes_.back();
            pendientes_.pop_back();
            Recorrer(o, lugar);
        }
        return std::move(flujos_);
    }

private:
    // What the place an object is found at makes of it: nothing of its own
    // (Dato), a content stream (Dibujo), or a dictionary or array whose
    // streams are drawn (Dibujos: an appearance and its states, the icons
    // of /MK, the glyphs of a Type 3 font).
    enum class TLugar { Dato, Dibujo, Dibujos };

    // A stream is drawn by its place, or by its dictionary: a form or a
    // tiling pattern, wherever it is found.
    static bool EsDibujo(QPDFObjectHandle f, TLugar lugar)
    {
        if (lugar == TLugar::Dibujo)
            return true;
        QPDFObjectHandle d = f.getDict();
        QPDFObjectHandle patron = d.getKey("/PatternType");
        return d.getKey("/Subtype").isNameAndEquals("/Form") || (patron.isInteger() && patron.getIntValue() == 1);
    }

    // The nodes of the page tree are left: pages are walked one by one.
    static bool EsNodoArbol(QPDFObjectHandle d)
    {
        QPDFObjectHandle t = d.getKey("/Type");
        return t.isNameAndEquals("/Page") || t.isNameAndEquals("/Pages");
    }

    void Poner(QPDFObjectHandle o, TLugar lugar)
    {
        if (o.isStream()) {
            if (EsDibujo(o, lugar) && dibujados_.insert(o.getObjGen()).second)
                flujos_.push_back(o);
            // What a stream's dictionary holds (its resources...) has no
            // place of its own.
            lugar = TLugar::Dato;
        } else if (o.isDictionary() || o.isArray()) {
            if (lugar == TLugar::Dibujo)
                lugar = TLugar::Dibujos;
        } else {
            return;
        }
        // A dictionary found at a drawn place after it was walked as data
        // is walked again, once, for its streams.
        if (o.isIndirect() && !vistos_.emplace(o.getObjGen(), lugar == TLugar::Dibujos).second)
            return;
        pendientes_.emplace_back(o, lugar);
    }

    void Recorrer(QPDFObjectHandle o, TLugar lugar)
    {
        if (o.isArray()) {
            for (int i = 0; i < o.getArrayNItems(); ++i)
                Poner(o.getArrayItem(i), lugar == TLugar::Dibujos ? TLugar::Dibujo : TLugar::Dato);
            return;
        }
        QPDFObjectHandle d = o.isStream() ? o.getDict() : o;
        if (!d.isDictionary() || (!o.isStream() && EsNodoArbol(d)))
            return;
        // The group of a soft mask (its /S says which kind) is drawn.
        const bool mascara = d.getKey("/S").isNameAndEquals("/Luminosity") || d.getKey("/S").isNameAndEquals("/Alpha");
        for (const std::string& clave : d.getKeys()) {
            if (clave == "/Parent" || clave == "/P")
                continue;
            TLugar hijo = TLugar::Dato;
            if (lugar == TLugar::Dibujos || (mascara && clave == "/G"))
                hijo = TLugar::Dibujo;
            else if (clave == "/AP" || clave == "/MK" || clave == "/CharProcs")
                hijo = TLugar::Dibujos;
            Poner(d.getKey(clave), hijo);
        }
    }

    std::set<std::pair<QPDFObjGen, bool>>& vistos_;
    std::set<QPDFObjGen>& dibujados_;
    std::vector<std::pair<QPDFObjectHandle, TLugar>> pendientes_;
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
    const QFileInfo info(ruta);
    if (!info.isFile())
        return QStringLiteral("El fitxer no és un fitxer normal.");
    RegistrarFiltrosContados(info.size());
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
        std::set<std::pair<QPDFObjGen, bool>> vistos;
        std::set<QPDFObjGen> dibujados;
        TDibujoPagina dibujo(vistos, dibujados);
        for (int i = 0; i < paginas; ++i) {
            for (QPDFObjectHandle& contenido : dibujo.Flujos(hojas[size_t(i)].getObjectHandle())) {
                Pl_Discard descarte;
                Pl_Count cuenta("contingut", &descarte);
                const size_t avisos = pdf.numWarnings();
                bool filtrado = false;
                const bool leido = contenido.pipeStreamData(&cuenta, &filtrado, 0, qpdf_dl_all);
                if (LimiteExcedido())
                    return excedido();
                // Data that ends before its compressed stream says it does
                // raises a warning of its own, judged with the rest at the
                // end when something came out (that can be shown); when
                // nothing did, nothing of the content is there.
                const bool cortadoEnNada = cuenta.getCount() == 0 && pdf.numWarnings() > avisos;
                if (!leido || !filtrado || cortadoEnNada) {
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
            if (!objeto.isStream() || dibujados.count(objeto.getObjGen()))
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
