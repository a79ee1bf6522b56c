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
// instead of being decoded for as long as it lasts. The data of an image
// is only counted, never held: a plan of the largest paper passes.
//
// The page tree is walked by its structure (RecorrerArbolPaginas): what a
// page inherits comes from the nodes above it, each node once; a page
// listed twice, or a root whose /Count says another number of pages than
// the tree holds, is a file readers show differently.
//
// What libqpdf says while reading refuses the file, except the few slips
// that every PDF reader passes over (Tolerable).
//
// The verdict goes where the program looks for it:
// - accepted: the result file, not empty (a line with the page count);
// - rejected: the result file plus ".txt", with the reason on one line
//   (UnaLinea); no result file. A refusal that no other reader may
//   overrule has a second line, LineaDefinitiva ("definitiu"): a file that
//   decodes without end, a page whose content cannot be decoded (or is cut
//   short before any of it comes out), a page tree too deep to walk, that
//   reaches a node twice or whose /Parent says otherwise than the tree, a
//   run that ran out of memory.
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

#include <cstdint>
#include <exception>
#include <map>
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

// The longest reason written: one line of a message box. What libqpdf or
// the system says of a file may hold any text of the file (a name decoded
// from it...), and is cut to it.
constexpr qsizetype LongitudMaximaMotivo = 300;

QString MotivoExcedido(qint64 limite, bool etapa)
{
    return etapa ? QStringLiteral("El fitxer PDF té un flux de dades que descomprimit ocupa més de %1 MB.").arg(limite / MB)
                 : QStringLiteral("El fitxer PDF descomprimit ocupa més de %1 MB.").arg(limite / MB);
}

QString MotivoContenido(int pagina)
{
    return QStringLiteral("La pàgina %1 del fitxer PDF té un contingut que no es pot descodificar.").arg(pagina);
}

// The reason as one line of text of our own: line ends and every other
// control or format character become blanks, and what passes
// LongitudMaximaMotivo is cut, so that no text of the file makes a line of
// the verdict or reaches the user's message box as anything but text.
QString UnaLinea(const QString& texto)
{
    QString r;
    r.reserve(qMin(texto.size(), LongitudMaximaMotivo));
    for (const QChar c : texto) {
        const QChar::Category categoria = c.category();
        const bool control = categoria == QChar::Other_Control || categoria == QChar::Other_Format
            || categoria == QChar::Separator_Line || categoria == QChar::Separator_Paragraph;
        r += control ? QChar(u' ') : c;
        if (r.size() > LongitudMaximaMotivo)
            break;
    }
    if (r.size() > LongitudMaximaMotivo) {
        qsizetype n = LongitudMaximaMotivo - 1;
        if (r.at(n - 1).isHighSurrogate())
            --n;
        r = r.left(n) + QChar(u'…');
    }
    return r;
}

// For a stream whose data is compressed once (one of the filters that
// make more of a byte than a few: Flate, LZW, RunLength; beside them ASCII
// encodings, or an image codec that is not decoded), the most its
// encodings make of each byte of its own before it is decompressed: 4 with
// ASCII85 (whose "z" stands for four zeros, as in a deflater's runs of
// them), 1 otherwise. 0 for any other stream.
qint64 FactorUnaCompresion(QPDFObjectHandle flujo)
{
    QPDFObjectHandle filtros = flujo.getDict().getKey("/Filter");
    std::vector<QPDFObjectHandle> lista;
    if (filtros.isArray()) {
        for (int i = 0; i < filtros.getArrayNItems(); ++i)
            lista.push_back(filtros.getArrayItem(i));
    } else {
        lista.push_back(filtros);
    }
    int compresiones = 0;
    qint64 factor = 1;
    for (QPDFObjectHandle& f : lista) {
        if (!f.isName())
            return 0;
        const std::string n = f.getName();
        if (n == "/FlateDecode" || n == "/Fl" || n == "/LZWDecode" || n == "/LZW" || n == "/RunLengthDecode" || n == "/RL")
            ++compresiones;
        else if (n == "/ASCII85Decode" || n == "/A85")
            factor = 4;
    }
    return compresiones == 1 ? factor : 0;
}

// The page tree as its walk found it: the pages in order, a page once for
// each time a node lists it; for each, the nodes above it whose resources
// it may draw with; every node once.
struct TArbolPaginas {
    struct THoja {
        QPDFObjectHandle pagina;
        // Indexes in `nodos` of the node whose resources a reader that
        // climbs /Parent takes (the nearest whose /Resources is not null on
        // the page's chain of /Parent), and of the one a reader that passes
        // resources down the tree takes (the nearest above the page whose
        // /Resources is a dictionary); -1 when there is none.
        int heredado = -1;
        int heredadoDiccionario = -1;
    };
    std::vector<QPDFObjectHandle> nodos;
    std::vector<THoja> hojas;
    // The nodes and the pages that are indirect objects.
    std::set<QPDFObjGen> objetos;
    bool paginaRepetida = false;
};

// Walks the page tree from the catalogue's /Pages, without recursion,
// reaching each node once: a cost in proportion to the file, whatever
// the tree. A kid with /Kids is a node, any other dictionary a page (as
// libqpdf takes them), whatever its /Type says; what a page inherits
// (its resources) comes from the nodes above it in this walk. A page listed
// again is another page (as every reader shows it), one for each reference
// in the file: repeated, the file is refused, though not for good. Empty
// when the tree can be taken; otherwise the reason, a refusal for good:
// - a node reached twice: listed again, it would make of a few kilobytes as
//   many pages as the file has repetitions multiplied level by level; reached
//   from below, a loop;
// - a tree deeper than ProfundidadMaximaArbol;
// - a /Parent that says otherwise than the tree: the root's (it has none),
//   a node's or a page's that is none of the nodes above it (for a page
//   listed more than once, above none of its places). A reader that takes
//   a page's resources by climbing /Parent would draw others than those of
//   the tree. A /Parent that skips nodes of the tree (as a writer may
//   leave a page it copied) is followed as such a reader follows it.
QString RecorrerArbolPaginas(QPDF& pdf, TArbolPaginas& arbol)
{
    const QString repetido = QStringLiteral("L'arbre de pàgines del fitxer PDF arriba més d'una vegada al mateix node.");
    const QString profundo =
        QStringLiteral("L'arbre de pàgines del fitxer PDF té més de %1 nivells.").arg(ProfundidadMaximaArbol);
    const QString padre = QStringLiteral("L'arbre de pàgines del fitxer PDF té un node que diu tenir un pare que no és el seu.");
    QPDFObjectHandle raiz = pdf.getRoot().getKey("/Pages");
    if (!raiz.isDictionary() || !raiz.hasKey("/Kids"))
        return QString();
    if (!raiz.getKey("/Parent").isNull())
        return padre;
    struct TMarco {
        int nodo;
        int nivel;
        int siguiente;
        int heredado;            // on the node's chain of /Parent
        int heredadoDiccionario; // down the tree
    };
    // The nodes from the root to the one being walked, and where each is
    // in `pila`.
    std::vector<TMarco> pila;
    std::map<QPDFObjGen, size_t> camino;
    // Where the /Parent of a kid is in `pila`: the nodes above it; `nulo`
    // when it has none, `fuera` when it is none of them.
    constexpr size_t nulo = SIZE_MAX, fuera = SIZE_MAX - 1;
    const auto padreEnCamino = [&camino](QPDFObjectHandle hijo) {
        QPDFObjectHandle p = hijo.getKey("/Parent");
        if (p.isNull())
            return nulo;
        if (!p.isIndirect())
            return fuera;
        const auto e = camino.find(p.getObjGen());
        return e == camino.end() ? fuera : e->second;
    };
    // What a kid whose /Parent is at `lugar` inherits by climbing it.
    const auto porPadre = [&pila](size_t lugar) { return lugar == nulo ? -1 : pila[lugar].heredado; };
    const auto entrar = [&](QPDFObjectHandle nodo, int nivel, int heredado, int heredadoDiccionario) {
        const int i = int(arbol.nodos.size());
        arbol.nodos.push_back(nodo);
        QPDFObjectHandle r = nodo.getKey("/Resources");
        if (nodo.isIndirect())
            camino.emplace(nodo.getObjGen(), pila.size());
        pila.push_back({i, nivel, 0, r.isNull() ? heredado : i, r.isDictionary() ? i : heredadoDiccionario});
    };
    // The pages none of whose places their /Parent is above, so far.
    std::set<QPDFObjGen> sinPadre;
    std::set<QPDFObjGen> hojasVistas;
    if (raiz.isIndirect())
        arbol.objetos.insert(raiz.getObjGen());
    entrar(raiz, 1, -1, -1);
    while (!pila.empty()) {
        TMarco& marco = pila.back();
        QPDFObjectHandle nodo = arbol.nodos[size_t(marco.nodo)];
        QPDFObjectHandle hijos = nodo.getKey("/Kids");
        if (!hijos.isArray() || marco.siguiente >= hijos.getArrayNItems()) {
            if (nodo.isIndirect())
                camino.erase(nodo.getObjGen());
            pila.pop_back();
            continue;
        }
        QPDFObjectHandle hijo = hijos.getArrayItem(marco.siguiente++);
        const TMarco m = marco;
        if (!hijo.isDictionary())
            continue;
        if (m.nivel + 1 > ProfundidadMaximaArbol)
            return profundo;
        const size_t suPadre = padreEnCamino(hijo);
        if (hijo.hasKey("/Kids")) {
            if (hijo.isIndirect() && !arbol.objetos.insert(hijo.getObjGen()).second)
                return repetido;
            if (suPadre == fuera)
                return padre;
            entrar(hijo, m.nivel + 1, porPadre(suPadre), m.heredadoDiccionario);
            continue;
        }
        if (hijo.isIndirect()) {
            const QPDFObjGen og = hijo.getObjGen();
            arbol.objetos.insert(og);
            if (hojasVistas.insert(og).second) {
                if (suPadre == fuera)
                    sinPadre.insert(og);
            } else {
                arbol.paginaRepetida = true;
                if (suPadre != fuera)
                    sinPadre.erase(og);
            }
        } else if (suPadre == fuera) {
            return padre;
        }
        arbol.hojas.push_back({hijo, suPadre == fuera ? -1 : porPadre(suPadre), m.heredadoDiccionario});
    }
    return sinPadre.empty() ? QString() : padre;
}

// What a page draws: every content stream its drawing can reach. From the
// page's content (one stream, or an array of them), its resources (its
// own, or those it inherits in the tree), its transparency group and its
// annotations, every dictionary and array value is followed, whatever
// leads to it (a form drawn by Do, a pattern, a Type 3 font, a graphics
// state's soft mask, a form inside any of them...), without recursion,
// each object once for each kind of place. A stream found on the way is
// drawn, and so its content must decode, when its dictionary makes it a
// content stream (a form, a tiling pattern) or its place does: a page's
// content, a Type 3 glyph, an annotation's appearance (/AP, and the icons
// of /MK), the group of a soft mask. Any other stream (an image, a
// shading, a font program, a function, a colour profile...) is data, read
// with every other stream at the end.
//
// Names chosen by the file (of resources, glyphs, appearance states) are
// never special. What the walk leaves is decided by the place an object is
// reached at: an annotation's page (/P) and parent field (/Parent), and
// the page tree. A node or a page of the tree (as its walk found it, not
// as its /Type says) reached from a page's drawing is put aside and walked
// after every page, as any other object but for its place in the tree
// (/Parent, /Kids), which the tree's walk has followed: a link to another
// page walks nothing of it with this one, whose reason names its own page.
// What pages share is walked once, by the first of them.
class TDibujoPagina {
public:
    explicit TDibujoPagina(const TArbolPaginas& arbol) : arbol_(arbol) {}

    // The content streams the page draws that no page before it drew.
    // `numero` is the page's number.
    std::vector<QPDFObjectHandle> Flujos(const TArbolPaginas::THoja& hoja, int numero)
    {
        flujos_.clear();
        numero_ = numero;
        QPDFObjectHandle pagina = hoja.pagina;
        // A page listed again draws what it drew before, but for what it
        // inherits through the node that lists it this time.
        if (!pagina.isIndirect() || paginas_.insert(pagina.getObjGen()).second) {
            QPDFObjectHandle c = pagina.getKey("/Contents");
            if (c.isArray()) {
                for (int i = 0; i < c.getArrayNItems(); ++i)
                    Poner(c.getArrayItem(i), TLugar::Dibujo);
            } else {
                Poner(c, TLugar::Dibujo);
            }
            Poner(pagina.getKey("/Resources"), TLugar::Dato);
            Poner(pagina.getKey("/Group"), TLugar::Dato);
            Poner(pagina.getKey("/Annots"), TLugar::Anotaciones);
        }
        // Readers that look the resources up and readers that pass them
        // down differ on a page whose /Resources is not a dictionary: both
        // are walked.
        QPDFObjectHandle propios = pagina.getKey("/Resources");
        if (propios.isNull())
            Heredados(hoja.heredado);
        if (!propios.isDictionary())
            Heredados(hoja.heredadoDiccionario);
        Vaciar();
        return std::move(flujos_);
    }

    // What the pages' drawings reached of the page tree, walked after every
    // page: the content streams found, each with the number of the page
    // that reached it first.
    std::vector<std::pair<QPDFObjectHandle, int>> Aplazados()
    {
        std::vector<std::pair<QPDFObjectHandle, int>> r;
        // The list grows as it is walked.
        for (size_t i = 0; i < aplazados_.size(); ++i) {
            const auto [o, lugar, numero] = aplazados_[i];
            flujos_.clear();
            numero_ = numero;
            if (vistos_.emplace(o.getObjGen(), lugar).second)
                pendientes_.emplace_back(o, lugar);
            Vaciar();
            for (QPDFObjectHandle& f : flujos_)
                r.emplace_back(f, numero);
        }
        flujos_.clear();
        return r;
    }

    // Every stream found drawn.
    const std::set<QPDFObjGen>& Dibujados() const { return dibujados_; }

private:
    // What the place an object is found at makes of it: nothing of its own
    // (Dato), a content stream (Dibujo), a dictionary or array whose
    // streams are drawn (Dibujos: an appearance and its states, the icons
    // of /MK, the glyphs of a Type 3 font), an annotation (Anotacion: in a
    // page's /Annots, an annotation's /Popup or /IRT) or an array of them.
    enum class TLugar { Dato, Dibujo, Dibujos, Anotacion, Anotaciones };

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

    bool EnArbol(QPDFObjectHandle o) const { return o.isIndirect() && arbol_.objetos.count(o.getObjGen()); }

    // The resources of the node `i` of the tree, once for all the pages
    // that inherit them.
    void Heredados(int i)
    {
        if (i >= 0 && recursos_.insert(i).second) {
            QPDFObjectHandle nodo = arbol_.nodos[size_t(i)];
            Poner(nodo.getKey("/Resources"), TLugar::Dato);
        }
    }

    void Poner(QPDFObjectHandle o, TLugar lugar)
    {
        if (o.isStream()) {
            if (EsDibujo(o, lugar) && dibujados_.insert(o.getObjGen()).second)
                flujos_.push_back(o);
            // What a stream's dictionary holds (its resources...) has no
            // place of its own.
            lugar = TLugar::Dato;
        } else if (o.isDictionary()) {
            if (lugar == TLugar::Dibujo)
                lugar = TLugar::Dibujos;
            else if (lugar == TLugar::Anotaciones)
                lugar = TLugar::Dato;
        } else if (o.isArray()) {
            if (lugar == TLugar::Dibujo)
                lugar = TLugar::Dibujos;
            else if (lugar == TLugar::Anotacion)
                lugar = TLugar::Dato;
        } else {
            return;
        }
        if (EnArbol(o)) {
            if (aplazadosVistos_.emplace(o.getObjGen(), lugar).second)
                aplazados_.push_back({o, lugar, numero_});
            return;
        }
        // An object found at another kind of place than before is walked
        // again, once, for what that place makes of it.
        if (o.isIndirect() && !vistos_.emplace(o.getObjGen(), lugar).second)
            return;
        pendientes_.emplace_back(o, lugar);
    }

    void Vaciar()
    {
        while (!pendientes_.empty()) {
            auto [o, lugar] = pendientes_.back();
            pendientes_.pop_back();
            Recorrer(o, lugar);
        }
    }

    void Recorrer(QPDFObjectHandle o, TLugar lugar)
    {
        if (o.isArray()) {
            const TLugar hijo = lugar == TLugar::Dibujos ? TLugar::Dibujo
                : lugar == TLugar::Anotaciones           ? TLugar::Anotacion
                                                         : TLugar::Dato;
            for (int i = 0; i < o.getArrayNItems(); ++i)
                Poner(o.getArrayItem(i), hijo);
            return;
        }
        QPDFObjectHandle d = o.isStream() ? o.getDict() : o;
        if (!d.isDictionary())
            return;
        const bool anotacion = lugar == TLugar::Anotacion;
        const bool arbol = !o.isStream() && EnArbol(o);
        // The group of a soft mask (its /S says which kind) is drawn.
        const bool mascara = d.getKey("/S").isNameAndEquals("/Luminosity") || d.getKey("/S").isNameAndEquals("/Alpha");
        for (const std::string& clave : d.getKeys()) {
            if ((clave == "/Parent" && (anotacion || arbol)) || (clave == "/P" && anotacion)
                || (clave == "/Kids" && arbol))
                continue;
            TLugar hijo = TLugar::Dato;
            if (lugar == TLugar::Dibujos || (mascara && clave == "/G"))
                hijo = TLugar::Dibujo;
            else if (clave == "/AP" || clave == "/MK" || clave == "/CharProcs")
                hijo = TLugar::Dibujos;
            else if (anotacion && (clave == "/Popup" || clave == "/IRT"))
                hijo = TLugar::Anotacion;
            else if (arbol && clave == "/Annots")
                hijo = TLugar::Anotaciones;
            Poner(d.getKey(clave), hijo);
        }
    }

    struct TAplazado {
        QPDFObjectHandle objeto;
        TLugar lugar;
        int numero;
    };

    const TArbolPaginas& arbol_;
    int numero_ = 0;
    std::set<std::pair<QPDFObjGen, TLugar>> vistos_;
    std::set<std::pair<QPDFObjGen, TLugar>> aplazadosVistos_;
    std::set<QPDFObjGen> dibujados_;
    std::set<QPDFObjGen> paginas_;
    std::set<int> recursos_;
    std::vector<TAplazado> aplazados_;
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
        return MotivoExcedido(LimiteExcedido(), LimiteExcedidoEtapa());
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
        TArbolPaginas arbol;
        if (const QString motivo = RecorrerArbolPaginas(pdf, arbol); !motivo.isEmpty()) {
            if (LimiteExcedido())
                return excedido();
            definitivo = true;
            return motivo;
        }
        if (LimiteExcedido())
            return excedido();
        paginas = int(arbol.hojas.size());
        if (paginas < 1)
            return QStringLiteral("El fitxer PDF no té cap pàgina.");
        // libqpdf's own reading of the tree, for what it says of it (a node
        // or a page whose /Type says otherwise...), judged with its other
        // warnings at the end. A page listed again it would copy, and the
        // file is refused for that already.
        QString motivoBiblioteca;
        if (!arbol.paginaRepetida) {
            try {
                pdf.getAllPages();
            } catch (const QPDFExc& e) {
                motivoBiblioteca = QStringLiteral("El fitxer no és un PDF vàlid: %1").arg(QString::fromLocal8Bit(e.what()));
            }
            if (LimiteExcedido())
                return excedido();
        }

        // What a page shows must decode whole, through every filter, image
        // codecs included: content that cannot be decoded (garbage under any
        // filter, a filter nobody knows, an image codec that cannot decode
        // it) leaves the page without anything to show.
        const auto decodifica = [&pdf](QPDFObjectHandle contenido) {
            Pl_Discard descarte;
            Pl_Count cuenta("contingut", &descarte);
            const size_t avisos = pdf.numWarnings();
            bool filtrado = false;
            const bool leido = contenido.pipeStreamData(&cuenta, &filtrado, 0, qpdf_dl_all);
            // Data that ends before its compressed stream says it does
            // raises a warning of its own, judged with the rest at the end
            // when something came out (that can be shown); when nothing
            // did, nothing of the content is there.
            const bool cortadoEnNada = cuenta.getCount() == 0 && pdf.numWarnings() > avisos;
            return leido && filtrado && !cortadoEnNada;
        };
        TDibujoPagina dibujo(arbol);
        for (int i = 0; i < paginas; ++i) {
            for (QPDFObjectHandle& contenido : dibujo.Flujos(arbol.hojas[size_t(i)], i + 1)) {
                const bool bien = decodifica(contenido);
                if (LimiteExcedido())
                    return excedido();
                if (!bien) {
                    definitivo = true;
                    return MotivoContenido(i + 1);
                }
            }
        }
        for (auto& [contenido, pagina] : dibujo.Aplazados()) {
            const bool bien = decodifica(contenido);
            if (LimiteExcedido())
                return excedido();
            if (!bien) {
                definitivo = true;
                return MotivoContenido(pagina);
            }
        }
        // Every object, and every other stream's data through its lossless
        // filters. The answer is whether the data was read and decoded; a
        // stream whose filters are left alone (an image codec) is read as it
        // stands. Its data is counted, never held: under one stage of
        // compression, that stage may yield what it makes of the stream's
        // own bytes; compression nested keeps the limit of a stage.
        const std::set<QPDFObjGen>& dibujados = dibujo.Dibujados();
        for (QPDFObjectHandle& objeto : pdf.getAllObjects()) {
            if (!objeto.isStream() || dibujados.count(objeto.getObjGen()))
                continue;
            if (const qint64 factor = FactorUnaCompresion(objeto)) {
                Pl_Discard descarte;
                Pl_Count crudo("crudo", &descarte);
                objeto.pipeStreamData(&crudo, 0, qpdf_dl_none, true);
                FijarLimiteEtapa(MaximoDecodificadoDatos(qint64(crudo.getCount()) * factor));
            }
            Pl_Discard descarte;
            bool filtrado = false;
            const bool leido = objeto.pipeStreamData(&descarte, &filtrado, 0, qpdf_dl_specialized);
            FijarLimiteEtapa(MaximoDecodificadoEtapa);
            if (LimiteExcedido())
                return excedido();
            if (!leido)
                return QStringLiteral("El fitxer PDF té un flux de dades que no es pot llegir.");
        }
        for (const QPDFExc& aviso : pdf.getWarnings())
            if (!Tolerable(aviso))
                return QStringLiteral("El fitxer PDF està malmès: %1").arg(QString::fromStdString(aviso.what()));
        if (!motivoBiblioteca.isEmpty())
            return motivoBiblioteca;
        // Every reader shows a page listed twice twice; whether the file
        // meant it, no reader can tell.
        if (arbol.paginaRepetida)
            return QStringLiteral("L'arbre de pàgines del fitxer PDF llista la mateixa pàgina més d'una vegada.");
        // Readers differ on a file whose root says another number of pages
        // than its tree holds: one shows no page, another as many as it says.
        QPDFObjectHandle cuenta = pdf.getRoot().getKey("/Pages").getKey("/Count");
        if (!cuenta.isInteger())
            return QStringLiteral("L'arbre de pàgines del fitxer PDF no diu quantes pàgines té.");
        if (cuenta.getIntValue() != paginas)
            return QStringLiteral("L'arbre de pàgines del fitxer PDF diu que té %1 pàgines, però en té %2.")
                .arg(cuenta.getIntValue())
                .arg(paginas);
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
        // The reason is one line; the line that makes the refusal final is
        // only ever the checker's own.
        motivo = UnaLinea(motivo);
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
