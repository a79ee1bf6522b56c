/*
 * Reads a classic PDF in a fixed order: the header comment, startxref, the newest cross-reference
 * section and trailer, the /Prev chain of older sections, then every in-use object at its recorded
 * offset. A recursive-descent parser works over the lexer's single current token (Actual);
 * Siguiente advances it and Esperar checks it and advances. Two RAII helpers keep shared state
 * balanced on any exit: TNivelLectura counts open arrays and dictionaries in Nivel, and TEnLectura
 * keeps the stack of entries being read in EnLectura. Stream lengths held in other objects are
 * read out of order, and the lexer position is restored afterwards.
 */
#include "USemPDF.h"

#include "UBooleano.h"
#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "UNombre.h"
#include "UNull.h"
#include "UNumero.h"
#include "UPDF.h"
#include "URef.h"
#include "URefNoEn.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"
#include "UUtilPDF.h"
#include "UVector.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// One more array or dictionary open while reading.
class TNivelLectura {
public:
    explicit TNivelLectura(TSemPDF& s) : S(s)
    {
        // The check comes before the increment. When Error throws here the destructor never runs,
        // which is right because Nivel was not raised.
        if (S.Nivel >= ProfundidadMaximaPDF)
            S.Lexico->Error("Demasiados niveles de anidamiento de objetos.");
        ++S.Nivel;
    }
    ~TNivelLectura() { --S.Nivel; }

private:
    TSemPDF& S;
};

// An entry whose object is being read.
class TEnLectura {
public:
    // Pushed on construction and popped on destruction, including when an exception leaves the
    // scope, so EnLectura mirrors the objects currently being parsed.
    TEnLectura(TSemPDF& s, TReferencia* e) : S(s) { S.EnLectura.push_back(e); }
    ~TEnLectura() { S.EnLectura.pop_back(); }

private:
    TSemPDF& S;
};

TSemPDF::TSemPDF(std::unique_ptr<TCanal> canal)
    : Lexico(std::make_unique<TALexPDF>(std::move(canal)))
{
}

TSemPDF::~TSemPDF() = default;

std::unique_ptr<TPDF> TSemPDF::ObtenerPDF(const std::string& ruta, int modo)
{
    return Obtener(std::make_unique<TCanalArchivo>(ruta), modo);
}

std::unique_ptr<TPDF> TSemPDF::ObtenerPDFMemoria(std::string_view datos, int modo)
{
    return Obtener(std::make_unique<TCanalMemoria>(datos), modo);
}

std::unique_ptr<TPDF> TSemPDF::Obtener(std::unique_ptr<TCanal> canal, int modo)
{
    // The reader is a local: only the table and the trailer are moved out into the TPDF, and the
    // lexer ends with it.
    TSemPDF s(std::move(canal));
    s.LeerPDF();
    // Renumbering from 1 makes every entry's number equal to its position, which writing and deep
    // copies of the table require.
    if (modo == ModoRenumerar)
        s.Tabla->Renumerar(1);
    else if (modo != ModoOriginal)
        throw std::runtime_error("Modo de obtencion de PDF no valido.");
    return std::make_unique<TPDF>(std::move(s.Tabla), std::move(s.Trailer), s.Cabecera);
}

void TSemPDF::Siguiente()
{
    Actual = Lexico->SiguienteToken();
}

void TSemPDF::Esperar(std::uint8_t tipo, const std::string& mensaje)
{
    // A null Actual means the input has ended.
    if (!Actual || Actual->Tipo != tipo)
        Lexico->Error(mensaje);
    Siguiente();
}

std::int64_t TSemPDF::Entero(double valor, std::int64_t minimo, std::int64_t maximo)
{
    try {
        // EnteroPDF's range error is reported again through the lexer, so it is raised like any
        // other read error.
        return EnteroPDF(valor, minimo, maximo);
    } catch (const std::runtime_error& e) {
        Lexico->Error(e.what());
    }
}

void TSemPDF::LeerPDF()
{
    Lexico->Posicionar(0);
    // Comments are tokens only while the first one, the version header, is read; after that they
    // are skipped.
    Lexico->Comentarios = true;
    Siguiente();
    if (!Actual || Actual->Tipo != tkComentario)
        Lexico->Error("No se encuentra la version del PDF.");
    Cabecera = Actual->Texto;
    Lexico->Comentarios = false;

    const std::int64_t inicio = Lexico->LeerStartXref();
    Lexico->Posicionar(inicio);
    // Recording the newest section's offset lets a /Prev chain that points back to it stop there.
    Secciones.insert(inicio);
    Siguiente();
    LeerTablaRef();

    // The table is not complete until the /Prev chain is read. Trailer references therefore stay
    // unlinked TRefNoEn here and are linked by EnlazarReferencias afterwards.
    NoEnlazar = true;
    LeerTrailer();
    NoEnlazar = false;
    if (Trailer->Diccionario->Existe("XRefStm"))
        throw std::runtime_error(MensajeHibrido);

    // Room for the objects the trailer announces, but never more than the
    // file can hold (a cross-reference line takes at least six bytes).
    const double size = Trailer->Diccionario->ObtenerNumero("Size");
    // Example: /Size 1000 in a 3000-byte file gives 3000 / 6 + 16 = 516 possible entries, so 516 *
    // 1.2 = 619 entries are reserved.
    const double posibles = static_cast<double>(Lexico->Tamano()) / 6.0 + 16.0;
    const double reserva = std::min(size, posibles) * 1.2;
    if (reserva > 0)
        Tabla->Reservar(static_cast<std::size_t>(reserva));

    if (Trailer->Diccionario->Existe("Prev")) {
        const double prev = Trailer->Diccionario->ObtenerNumero("Prev");
        LeerTablaAnterior(EnteroPDF(prev, 0, TamanoMaximoPDF));
    }

    EnlazarReferencias(*Trailer->Diccionario);
    LeerObjetosIndirectos();
}

void TSemPDF::LeerTablaRef()
{
    Esperar(tkXref, "Se esperaba un \"xref\".");
    Tabla = std::make_unique<TTablaRefCru>();
    LeerSecciones();
}

void TSemPDF::LeerSecciones()
{
    // Subsections are read until the "trailer" keyword. Each one starts with its first object
    // number and its entry count.
    while (!Actual || Actual->Tipo != tkTrailer) {
        if (!Actual || Actual->Tipo != tkNumero)
            Lexico->Error("Se esperaba un \"numero de seccion primero\".");
        const std::int64_t primero = Entero(Actual->Valor, 0, INT32_MAX);
        Siguiente();
        if (!Actual || Actual->Tipo != tkNumero)
            Lexico->Error("Se esperaba un \"numero de seccion segundo\".");
        const std::int64_t cantidad = Entero(Actual->Valor, 0, INT32_MAX);
        Siguiente();
        // Every entry takes three tokens of the file, so the count never
        // makes the loop outlast the input.
        for (std::int64_t i = 0; i < cantidad; ++i) {
            if (!Actual || Actual->Tipo != tkNumero)
                Lexico->Error("Se esperaba un \"numero de desplazamiento de referencia a objeto\".");
            const std::int64_t desplazamiento = Entero(Actual->Valor, 0, 9999999999);
            Siguiente();
            if (!Actual || Actual->Tipo != tkNumero)
                Lexico->Error("Se esperaba un \"numero de generacion de referencia a objeto\".");
            const std::int64_t generacion = Entero(Actual->Valor, 0, 99999);
            Siguiente();
            if (!Actual || Actual->Tipo != tkTipoRef)
                Lexico->Error("Se esperaba un \"tipo de referencia a objeto\".");
            // Numbers run up from the subsection's first number. For example, a first number of
            // INT32_MAX with a count of 2 fails on the second entry.
            const std::int64_t numero = primero + i;
            if (numero > INT32_MAX)
                Lexico->Error("Numero fuera de rango: " + std::to_string(numero));
            // Entries the table rejects (free ones, or ones already added from a newer section)
            // are freed inside AnadirEntrada.
            Tabla->AnadirEntrada(std::make_unique<TReferencia>(desplazamiento, static_cast<std::int32_t>(numero),
                                                               static_cast<std::int32_t>(generacion), Actual->Texto));
            Siguiente();
        }
    }
}

void TSemPDF::LeerTrailer()
{
    Esperar(tkTrailer, "Se esperaba un \"trailer\".");
    std::unique_ptr<TObjetoPDF> objeto = LeerDiccionario();
    auto* dic = Como<TDiccionario>(objeto.get());
    if (!dic)
        Lexico->Error("El trailer debe tener un diccionario");
    // Once the type check has passed, ownership moves from the generic pointer to the TTrailer's
    // dictionary pointer.
    objeto.release();
    Trailer = std::make_unique<TTrailer>(std::unique_ptr<TDiccionario>(dic));

    // The startxref offset is only peeked at: the lexer state is saved before and restored after.
    // A missing number leaves Trailer->Desplazamiento unchanged.
    Lexico->GuardarEstado(Lexico->Posicion());
    Esperar(tkStartxref, "Se esperaba un \"startxref\".");
    if (Actual && Actual->Tipo == tkNumero)
        Trailer->Desplazamiento = Entero(Actual->Valor, 0, TamanoMaximoPDF);
    Lexico->RestaurarEstado();
}

void TSemPDF::LeerTablaAnterior(std::int64_t desplazamiento)
{
    // The chain is followed until a section without /Prev, or one already
    // read (a chain that loops back ends there).
    for (;;) {
        if (!Secciones.insert(desplazamiento).second)
            return;

        Lexico->Posicionar(desplazamiento);
        Lexico->GuardarEstado(desplazamiento);
        Siguiente();
        Esperar(tkXref, "Se esperaba un \"xref\".");
        LeerSecciones();
        // LeerSecciones stops on "trailer"; this step moves on to the dictionary opener.
        Siguiente();
        if (!Actual || Actual->Tipo != tkAbreDic)
            Lexico->Error("Se esperaba un diccionario de trailer.");
        bool hayPrev = false;
        std::int64_t prev = 0;
        Siguiente();
        // The older trailer is scanned token by token without building objects. Only /XRefStm and
        // /Prev matter, and a later /Prev overrides an earlier one.
        while (!Actual || Actual->Tipo != tkCierraDic) {
            if (Actual && Actual->Tipo == tkNombre && Actual->Texto == "XRefStm")
                throw std::runtime_error(MensajeHibrido);
            if (Actual && Actual->Tipo == tkNombre && Actual->Texto == "Prev") {
                Siguiente();
                if (!Actual || Actual->Tipo != tkNumero)
                    Lexico->Error("Se esperaba el desplazamiento a la siguiente tabla de referencias.");
                prev = Entero(Actual->Valor, 0, TamanoMaximoPDF);
                hayPrev = true;
            }
            Siguiente();
        }
        if (!hayPrev)
            return;
        desplazamiento = prev;
    }
}

void TSemPDF::EnlazarReferencias(TDiccionario& diccionario)
{
    for (std::size_t i = 0; i < diccionario.Valores.Cantidad(); ++i) {
        const auto* noEn = Como<TRefNoEn>(diccionario.Valores.Elemento(i));
        if (!noEn)
            continue;
        // Only the top-level values of the trailer dictionary are linked. A number and generation
        // the table lacks yield EntradaInexistente.
        TReferencia* e = Tabla->EntradaParaReferencia(noEn->Numero, noEn->Generacion);
        diccionario.Valores.Reemplazar(i, std::make_unique<TRef>(e));
    }
}

void TSemPDF::LeerObjetosIndirectos()
{
    // Position 0 is the free-list head and has no object. Entries are visited in table order,
    // newest section first.
    for (std::size_t i = 1; i < Tabla->Cantidad(); ++i) {
        TReferencia* e = Tabla->Entrada(i);
        if (e->Objeto)
            continue;  // read earlier as a stream length
        Lexico->Posicionar(e->Desplazamiento);
        Siguiente();
        TEnLectura enLectura(*this, e);
        e->Objeto = LeerObjetoIndirecto(*e);
    }
}

std::unique_ptr<TObjetoPDF> TSemPDF::LeerObjetoIndirecto(TReferencia& entrada)
{
    if (!Actual || Actual->Tipo != tkNumero)
        Lexico->Error("Se esperaba un numero de objeto indirecto.");
    // The header must name the entry's own number and generation, so an offset pointing at another
    // object fails. Values are truncated before the comparison, so "12.5" matches 12.
    if (std::trunc(Actual->Valor) != static_cast<double>(entrada.Numero))
        Lexico->Error("El numero de objeto indirecto no se corresponde con su referencia.");
    Siguiente();
    if (!Actual || Actual->Tipo != tkNumero)
        Lexico->Error("Se esperaba un numero de generacion de objeto indirecto.");
    if (std::trunc(Actual->Valor) != static_cast<double>(entrada.Generacion))
        Lexico->Error("El numero de generacion de objeto indirecto no se corresponde con su referencia.");
    Siguiente();
    Esperar(tkObj, "Se esperaba un \"obj\".");
    std::unique_ptr<TObjetoPDF> objeto = LeerObjeto();
    Esperar(tkEndobj, "Se esperaba un \"endobj\".");
    return objeto;
}

std::unique_ptr<TObjetoPDF> TSemPDF::LeerObjeto()
{
    if (!Actual)
        Lexico->Error("Fin de fichero alcanzado.");
    std::unique_ptr<TObjetoPDF> objeto;
    switch (Actual->Tipo) {
    case tkTrue:
        objeto = std::make_unique<TBooleano>(true);
        break;
    case tkFalse:
        objeto = std::make_unique<TBooleano>(false);
        break;
    case tkNumero:
        objeto = std::make_unique<TNumero>(Actual->Valor);
        break;
    case tkCadena:
        objeto = std::make_unique<TCadena>(Actual->Texto);
        break;
    case tkNombre:
        objeto = std::make_unique<TNombre>(Actual->Texto);
        break;
    case tkNull:
        objeto = std::make_unique<TNull>();
        break;
    case tkAbreVector:
        // Arrays and dictionaries consume their own closing token, so they return without the
        // final Siguiente.
        return LeerVector();
    case tkAbreDic:
        return LeerDiccionario();
    case tkReferencia: {
        // A reference token carries the object number in Numero and the generation in Valor.
        const auto numero = static_cast<std::int32_t>(Entero(Actual->Numero, INT32_MIN, INT32_MAX));
        const auto generacion = static_cast<std::int32_t>(Entero(Actual->Valor, INT32_MIN, INT32_MAX));
        // In unlinked mode (used for the trailer only) the reference keeps its numbers. Otherwise
        // it points straight at the table entry or at EntradaInexistente.
        if (NoEnlazar)
            objeto = std::make_unique<TRefNoEn>(numero, generacion);
        else
            objeto = std::make_unique<TRef>(Tabla->EntradaParaReferencia(numero, generacion));
        break;
    }
    default:
        Lexico->Error("Objeto no válido.");
    }
    Siguiente();
    return objeto;
}

std::unique_ptr<TObjetoPDF> TSemPDF::LeerVector()
{
    TNivelLectura nivel(*this);
    Esperar(tkAbreVector, "Se esperaba un \"[\".");
    auto vector = std::make_unique<TVector>();
    while (!Actual || Actual->Tipo != tkCierraVector)
        vector->Elementos.Anadir(LeerObjeto());
    Esperar(tkCierraVector, "Se esperaba un \"]\".");
    return vector;
}

std::unique_ptr<TObjetoPDF> TSemPDF::LeerDiccionario()
{
    TNivelLectura nivel(*this);
    Esperar(tkAbreDic, "Se esperaba un \"<<\".");
    auto dic = std::make_unique<TDiccionario>();
    // Each dictionary has its own /Length; one without it cannot be followed
    // by stream data.
    std::int32_t longitud = TALexPDF::SinLongitud;
    while (!Actual || Actual->Tipo != tkCierraDic) {
        // Keys are read as any object. The pair is stored before /Length is checked, so the
        // dictionary owns the value and v stays valid.
        std::unique_ptr<TObjetoPDF> clave = LeerObjeto();
        std::unique_ptr<TObjetoPDF> valor = LeerObjeto();
        const auto* nombre = Como<TNombre>(clave.get());
        const bool esLongitud = nombre && nombre->Texto == "Length";
        TObjetoPDF* v = valor.get();
        dic->AnadirPar(std::move(clave), std::move(valor));
        if (!esLongitud)
            continue;
        // If /Length appears twice, the last value is the one used.
        if (const auto* n = Como<TNumero>(v))
            longitud = static_cast<std::int32_t>(Entero(n->Valor, 0, INT32_MAX));
        else if (auto* r = Como<TRef>(v))
            longitud = LongitudStream(r->Entrada);
        else
            Lexico->Error("Se esperaba un número o referencia para la longitud del stream.");
    }
    // Reading the token after ">>" reads the stream data, if any.
    Lexico->LongitudStream = longitud;
    Esperar(tkCierraDic, "Se esperaba un \">>\".");
    // Reset right after the "stream" token is read, so a later dictionary without /Length cannot
    // inherit this length.
    Lexico->LongitudStream = TALexPDF::SinLongitud;
    if (!Actual || Actual->Tipo != tkStream)
        return dic;
    // The stream keeps the dictionary and takes over the raw data from the "stream" token;
    // "endstream" must then follow.
    auto flujo = std::make_unique<TFlujo>(std::move(dic), Actual->TomarDatos());
    Esperar(tkStream, "Se esperaba un \"stream\".");
    Esperar(tkEndstream, "Se esperaba un \"endstream\".");
    return flujo;
}

std::int32_t TSemPDF::LongitudStream(TReferencia* entrada)
{
    try {
        // There are four cases. A missing object fails, and an object already read is reused. An
        // object whose reading is in progress (e.g. object 5 whose /Length is "5 0 R") fails. Any
        // other object is read now.
        if (entrada->EsInexistente())
            Lexico->Error("La referencia apunta a un objeto que no existe en la tabla.");
        if (entrada->Objeto) {
            const auto* n = Como<TNumero>(entrada->Objeto.get());
            if (!n)
                Lexico->Error("La longitud del stream no es un numero.");
            return static_cast<std::int32_t>(Entero(n->Valor, 0, INT32_MAX));
        }
        if (std::find(EnLectura.begin(), EnLectura.end(), entrada) != EnLectura.end())
            Lexico->Error("La longitud del stream se refiere a un objeto que se esta leyendo.");

        // The length object is read where it stands, in direct mode, and the
        // reading goes back to where it was.
        TToken guardado;
        // The jump overwrites the lexer's single token buffer, so the current token is copied
        // aside and put back at the end.
        const bool habiaActual = Actual != nullptr;
        if (habiaActual)
            guardado.CopiarDe(*Actual);
        Lexico->GuardarEstado(entrada->Desplazamiento);
        Siguiente();
        std::unique_ptr<TObjetoPDF> objeto;
        {
            TEnLectura enLectura(*this, entrada);
            objeto = LeerObjetoIndirecto(*entrada);
        }
        const auto* n = Como<TNumero>(objeto.get());
        if (!n)
            Lexico->Error("La longitud del stream no es un numero.");
        const auto longitud = static_cast<std::int32_t>(Entero(n->Valor, 0, INT32_MAX));
        // The object is stored in its entry, so LeerObjetosIndirectos skips it later and a second
        // /Length reference to it reuses it.
        entrada->Objeto = std::move(objeto);
        Lexico->RestaurarEstado();
        if (habiaActual) {
            Lexico->Token.CopiarDe(guardado);
            Actual = &Lexico->Token;
        } else {
            Actual = nullptr;
        }
        return longitud;
    } catch (...) {
        // Any exception is passed to RelanzarConPrefijo with this prefix.
        RelanzarConPrefijo("Error obteniendo objeto de longitud de stream: ");
    }
}
