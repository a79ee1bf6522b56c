// The PDF object model and its text utilities: the string codec both ways,
// number formatting, the owning list, dictionaries, arrays, streams,
// references, and the limits on nesting.
#include "UBooleano.h"
#include "UCadena.h"
#include "UDiccionario.h"
#include "UFlujo.h"
#include "UListaObj.h"
#include "UMemoriaPDF.h"
#include "UNombre.h"
#include "UNull.h"
#include "UNumero.h"
#include "URef.h"
#include "URefNoEn.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UUtilPDF.h"
#include "UVector.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <string>

Q_DECLARE_METATYPE(std::string)

namespace {

// Copies the bytes by explicit size rather than stopping at the first NUL, so embedded zero bytes
// reach the codec intact.
std::string B(const QByteArray& a)
{
    return std::string(a.constData(), static_cast<std::size_t>(a.size()));
}

// Prints into an in-memory sink and returns the bytes; any exception from Imprimir propagates,
// which the tests for infinite numbers, unlinked references and too-deep nesting rely on.
std::string Impreso(TObjetoPDF& o)
{
    TSalidaMemoria s;
    o.Imprimir(s);
    return s.Datos;
}

// Counts the objects alive, to prove what a list frees and what it hands back.
struct TContado : TObjetoPDF {
    // Shared by every instance, raised in the constructor and lowered in the destructor, so it
    // equals the number of TContado objects alive.
    static inline int Vivos = 0;
    TContado() { ++Vivos; }
    ~TContado() override { --Vivos; }
    void Imprimir(TSalidaPDF& s) override { s.Escribir("c\n"); }
    // Each copy is a fresh counted object, so copying a list holding n of these raises Vivos by n.
    std::unique_ptr<TObjetoPDF> Copiar(TTablaRefCru&) const override { return std::make_unique<TContado>(); }
};

// An array nested `niveles` deep, built without recursion.
std::unique_ptr<TVector> Anidado(int niveles)
{
    auto raiz = std::make_unique<TVector>();
    TVector* actual = raiz.get();
    // Starts at 1 because the root is already one level; each pass appends a child and descends
    // into it, so niveles 3 gives root, child and grandchild.
    for (int i = 1; i < niveles; ++i) {
        auto hijo = std::make_unique<TVector>();
        // The raw pointer is taken before the move, since hijo is empty once the list owns the
        // child.
        TVector* p = hijo.get();
        actual->Elementos.Anadir(std::move(hijo));
        actual = p;
    }
    return raiz;
}

}  // namespace

class TestObjetosPDF : public QObject {
    Q_OBJECT

private slots:
    void codificar_data();
    void codificar();
    void decodificar_data();
    void decodificar();
    void decodificarErrores_data();
    void decodificarErrores();
    void idaYVuelta();
    void formatearNumero_data();
    void formatearNumero();
    void formatearNoFinito();
    void enteroPDF();
    void utilidades();
    void listaPropiedad();
    void diccionario();
    void vectorMovimientos();
    void impresionDeCadaClase();
    void flujoComparteDatos();
    void refRenumerada();
    void anidamientoProfundo();
};

void TestObjetosPDF::codificar_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("vacio") << QByteArray("") << QByteArray("()");
    QTest::newRow("parentesis") << QByteArray("a (b) c") << QByteArray("(a \\(b\\) c)");
    QTest::newRow("barra") << QByteArray("a\\b") << QByteArray("(a\\\\b)");
    QTest::newRow("control") << QByteArray("\r\t\b\f") << QByteArray("(\\r\\t\\b\\f)");
    // LF is dropped while CR becomes \r, so "a\r\nb\nc" encodes as (a\rbc).
    QTest::newRow("lf se pierde") << QByteArray("a\r\nb\nc") << QByteArray("(a\\rbc)");
    QTest::newRow("euro y comillas") << QByteArray("\x80\x93x\x94") << QByteArray("(\xA0\x8Dx\x8E)");
    QTest::newRow("filas 82-9B")
        << QByteArray("\x82\x83\x84\x85\x86\x87\x88\x89\x8B\x91\x92\x95\x96\x97\x98\x99\x9A\x9B")
        << QByteArray("(\x91\x86\x8C\x83\x81\x82\x1A\x8B\x88\x8F\x90\x80\x85\x84\x1F\x92\x9D\x89)");
    QTest::newRow("sin cambio") << QByteArray("\x8A\x8C\x8E\x9C\x9E\x9F\xE9~") << QByteArray("(\x8A\x8C\x8E\x9C\x9E\x9F\xE9~)");
    // 0xA0 becomes a space and 0xFF a hyphen.
    QTest::newRow("A0 y FF") << QByteArray("a\xA0" "b\xFF") << QByteArray("(a b-)");
}

void TestObjetosPDF::codificar()
{
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, esperado);
    QCOMPARE(QByteArray::fromStdString(CodificarCadenaPDF(B(texto))), esperado);
}

void TestObjetosPDF::decodificar_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("simple") << QByteArray("(Hola)") << QByteArray("Hola");
    QTest::newRow("escapes") << QByteArray("(\\(\\)\\\\\\t\\b\\f)") << QByteArray("()\\\t\b\f");
    // Decoding \r yields CR LF, the counterpart of the encoder dropping LF, so a CR LF pair
    // survives a round trip.
    QTest::newRow("r da CR LF") << QByteArray("(a\\rb)") << QByteArray("a\r\nb");
    QTest::newRow("n no da nada") << QByteArray("(a\\nb)") << QByteArray("ab");
    QTest::newRow("continuacion CR LF") << QByteArray("(a\\\r\nb)") << QByteArray("ab");
    QTest::newRow("continuacion LF") << QByteArray("(a\\\nb)") << QByteArray("ab");
    // An octal escape takes at most three digits: \101 is 'A' and the fourth digit 4 stays a
    // literal character.
    QTest::newRow("octal tres y un digito") << QByteArray("(\\1014)") << QByteArray("A4");
    QTest::newRow("octal uno") << QByteArray("(\\7x)") << QByteArray("\x07x");
    // \777 is 511; only its low byte, 0xFF, is kept.
    QTest::newRow("octal byte bajo") << QByteArray("(\\777)") << QByteArray("\xFF");
    // Only parenthesized strings are decoded; hexadecimal strings and unclosed input come back
    // unchanged.
    QTest::newRow("hexadecimal intacta") << QByteArray("<48 6F>") << QByteArray("<48 6F>");
    QTest::newRow("sin cierre intacta") << QByteArray("(a\\b") << QByteArray("(a\\b");
    QTest::newRow("solo abre") << QByteArray("(") << QByteArray("(");
}

void TestObjetosPDF::decodificar()
{
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, esperado);
    QCOMPARE(QByteArray::fromStdString(DecodificarCadenaPDF(B(texto))), esperado);
}

void TestObjetosPDF::decodificarErrores_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::newRow("barra 8") << QByteArray("(a\\8)");
    QTest::newRow("barra x") << QByteArray("(\\x)");
    QTest::newRow("barra final") << QByteArray("(ab\\)");
}

void TestObjetosPDF::decodificarErrores()
{
    QFETCH(QByteArray, texto);
    // The message carries the string without its outer parentheses: for "(a\8)" the suffix is
    // "a\8".
    const std::string interior = B(texto.mid(1, texto.size() - 2));
    try {
        DecodificarCadenaPDF(B(texto));
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()),
                 "Error decodificando cadena PDF. Codigo de cadena PDF no reconocido: " + interior);
    }
}

void TestObjetosPDF::idaYVuelta()
{
    // Every byte but LF survives encoding and decoding; CR LF comes back
    // as CR LF.
    std::string todo;
    // Leaves out LF, CR, the whole 0x80–0x9B range, 0xA0 and 0xFF; that set includes every byte
    // codificar_data shows being rewritten.
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r' && !(c >= 0x80 && c <= 0x9B) && c != 0xA0 && c != 0xFF)
            todo += static_cast<char>(c);
    QCOMPARE(DecodificarCadenaPDF(CodificarCadenaPDF(todo)), todo);
    QCOMPARE(DecodificarCadenaPDF(CodificarCadenaPDF("uno\r\ndos\r\n")), std::string("uno\r\ndos\r\n"));
    // A lone LF is lost: "uno\ndos" comes back as "unodos".
    QCOMPARE(DecodificarCadenaPDF(CodificarCadenaPDF("uno\ndos")), std::string("unodos"));
}

void TestObjetosPDF::formatearNumero_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("entero") << 612.0 << "612";
    QTest::newRow("medio") << 0.5 << "0.5";
    QTest::newRow("negativo") << -12.25 << "-12.25";
    QTest::newRow("diezmilesima") << 0.0001 << "0.0001";
    QTest::newRow("sin exponente pequeno") << 0.00005 << "0.00005";
    // Fixed notation, never an exponent: 1.5e20 is written with all 21 digits.
    QTest::newRow("sin exponente grande") << 1.5e20 << "150000000000000000000";
    QTest::newRow("1e15") << 1e15 << "1000000000000000";
    // At most 15 significant digits, so 0.1 + 0.2 prints as 0.3, and the next row rounds to
    // 1.23456789012346.
    QTest::newRow("15 cifras") << 0.1 + 0.2 << "0.3";
    QTest::newRow("redondeo") << 1.23456789012345678 << "1.23456789012346";
    QTest::newRow("cero") << 0.0 << "0";
    // Negative zero prints as plain 0.
    QTest::newRow("menos cero") << -0.0 << "0";
    QTest::newRow("pequeno negativo") << -3.2e-7 << "-0.00000032";
    QTest::newRow("2^31") << 2147483648.0 << "2147483648";
}

void TestObjetosPDF::formatearNumero()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(QString::fromStdString(FormatearNumeroPDF(valor)), esperado);
    // What is written reads back as the same value within 15 digits.
    const double leido = std::stod(FormatearNumeroPDF(valor));
    // A relative tolerance of 1e-14 fits 15-digit rounding; for zero the bound is 0, so zero must
    // read back exactly.
    QVERIFY(std::fabs(leido - valor) <= std::fabs(valor) * 1e-14);
}

void TestObjetosPDF::formatearNoFinito()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FormatearNumeroPDF(std::numeric_limits<double>::infinity()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FormatearNumeroPDF(std::nan("")));
    // Constructing a TNumero with infinity does not throw; the failure appears only when it is
    // printed.
    TNumero n(std::numeric_limits<double>::infinity());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Impreso(n));
}

void TestObjetosPDF::enteroPDF()
{
    // Truncates toward zero: 12.9 gives 12 and -12.9 gives -12.
    QCOMPARE(EnteroPDF(12.9, 0, 100), 12);
    QCOMPARE(EnteroPDF(-12.9, -100, 100), -12);
    QCOMPARE(EnteroPDF(2147483647.0, 0, INT32_MAX), INT32_MAX);
    // Bounds are inclusive: INT32_MAX passes and one above it throws; NaN and 1e300 also throw
    // rather than wrap.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EnteroPDF(2147483648.0, 0, INT32_MAX));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EnteroPDF(-1, 0, INT32_MAX));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EnteroPDF(1e300, 0, INT32_MAX));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EnteroPDF(std::nan(""), 0, INT32_MAX));
}

void TestObjetosPDF::utilidades()
{
    QCOMPARE(RellenarConCeros("15", 10), std::string("0000000015"));
    // A width equal to the length returns the string unchanged; a longer string throws.
    QCOMPARE(RellenarConCeros("65535", 5), std::string("65535"));
    try {
        RellenarConCeros("123456", 5);
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("La cadena es mas ancha de lo permitido."));
    }
    // An empty octal string is 0, "777" is 511, and a digit 8 throws.
    QCOMPARE(OctalAEntero(""), 0u);
    QCOMPARE(OctalAEntero("777"), 511u);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, OctalAEntero("78"));
    // Bits are numbered from 1: bit 17 is 1 << 16, so 1 << 16 is false at bit 16, and 0x80000000
    // is bit 32.
    QVERIFY(BitActivo(1u << 16, 17));
    QVERIFY(!BitActivo(1u << 16, 16));
    QVERIFY(BitActivo(0x80000000u, 32));
    QCOMPARE(MascaraBit(1), 1u);
}

void TestObjetosPDF::listaPropiedad()
{
    // Vivos is static and persists between tests, so it is reset before counting.
    TContado::Vivos = 0;
    TTablaRefCru tabla;
    {
        TListaObj l;
        for (int i = 0; i < 3; ++i)
            l.Anadir(std::make_unique<TContado>());
        QCOMPARE(TContado::Vivos, 3);
        QVERIFY(l.Elemento(3) == nullptr);

        // Past the end nothing changes and the object comes back unfreed.
        auto devuelto = l.Reemplazar(3, std::make_unique<TContado>());
        QVERIFY(devuelto != nullptr);
        QCOMPARE(TContado::Vivos, 4);
        devuelto.reset();

        // Replacing a filled slot frees the old object inside the list and returns nothing: the
        // new object makes 4 and freeing the old one brings Vivos back to 3.
        QVERIFY(l.Reemplazar(0, std::make_unique<TContado>()) == nullptr);
        QCOMPARE(TContado::Vivos, 3);
        // Asignar hands the old object back instead of freeing it and leaves a null slot; Vivos
        // stays 3 until viejo.reset brings it to 2.
        auto viejo = l.Asignar(1, nullptr);
        QVERIFY(viejo != nullptr && l.Elemento(1) == nullptr);
        QCOMPARE(TContado::Vivos, 3);
        viejo.reset();
        QCOMPARE(TContado::Vivos, 2);

        // The copy keeps all three slots, the null one included, and copies the two live objects:
        // Vivos goes from 2 to 4.
        TListaObj copia = l.Copiar(tabla);
        QCOMPARE(copia.Cantidad(), std::size_t(3));
        QCOMPARE(TContado::Vivos, 4);
        // Extraer removes slot 0 and hands its object out; Vivos is unchanged because extraido
        // still holds it.
        auto extraido = l.Extraer(0);
        QCOMPARE(l.Cantidad(), std::size_t(2));
        // Borrar past the end does nothing; Borrar(1) frees the remaining live object, so Vivos
        // drops from 4 to 3.
        l.Borrar(5);
        l.Borrar(1);
        QCOMPARE(TContado::Vivos, 3);
        // Only the null slot remains, so emptying frees nothing; the three live objects are the
        // copy's two and extraido.
        l.Vaciar();
        QCOMPARE(l.Cantidad(), std::size_t(0));
        QCOMPARE(TContado::Vivos, 3);
    }
    // Leaving the scope frees the copy, extraido and the list, returning Vivos to 0.
    QCOMPARE(TContado::Vivos, 0);
}

void TestObjetosPDF::diccionario()
{
    TDiccionario d;
    d.Poner("A", std::make_unique<TNumero>(1));
    d.Poner("B", std::make_unique<TNombre>("Image"));
    // AnadirPar appends without checking for an existing key, unlike Poner, which replaces the
    // value of the first match and keeps its position.
    d.AnadirPar(std::make_unique<TNumero>(7), std::make_unique<TNumero>(8));  // a parsed non-name key
    d.AnadirPar(std::make_unique<TNombre>("A"), std::make_unique<TNumero>(2));
    QCOMPARE(d.ObtenerNumero("A"), 1.0);  // the first of two equal keys
    d.Poner("A", std::make_unique<TNumero>(3));
    QCOMPARE(d.ObtenerNumero("A"), 3.0);
    QCOMPARE(Como<TNombre>(d.Claves.Elemento(0))->Texto, std::string("A"));  // keeps its place
    QVERIFY(d.NombreIgual("B", "Image"));
    QVERIFY(!d.NombreIgual("A", "Image"));
    // The numeric key 7 is not found by the name "7".
    QVERIFY(d.Obtener("7") == nullptr);
    try {
        d.ObtenerNumero("B");
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("No hay en el diccionario un numero con el nombre: B"));
    }
    auto b = d.Desenganchar("B");
    QVERIFY(Como<TNombre>(b.get()));
    QVERIFY(!d.Existe("B"));
    // EliminarClave removes only the first "A", exposing the value 2 behind it; removing the
    // absent "Z" does nothing.
    d.EliminarClave("A");
    QCOMPARE(d.ObtenerNumero("A"), 2.0);  // the second "A" is now the first
    d.EliminarClave("Z");
    // What remains prints in insertion order, the pair with the numeric key first.
    QCOMPARE(Impreso(d), std::string("<<\n7\n8\n/A\n2\n>>\n"));
}

void TestObjetosPDF::vectorMovimientos()
{
    auto hacer = [](std::initializer_list<const char*> nombres) {
        auto v = std::make_unique<TVector>();
        for (const char* n : nombres)
            v->Elementos.Anadir(std::make_unique<TNombre>(n));
        return v;
    };
    auto ab = hacer({"a", "b"});
    auto cd = hacer({"c", "d"});
    // AnteponerDe moves cd's elements to the front and leaves cd empty; AnadirDe below moves ef's
    // elements to the end the same way.
    ab->AnteponerDe(*cd);
    QCOMPARE(Impreso(*ab), std::string("[\n/c\n/d\n/a\n/b\n]\n"));
    QCOMPARE(cd->Elementos.Cantidad(), std::size_t(0));
    auto ef = hacer({"e", "f"});
    ab->AnadirDe(*ef);
    QCOMPARE(Impreso(*ab), std::string("[\n/c\n/d\n/a\n/b\n/e\n/f\n]\n"));
    QCOMPARE(ef->Elementos.Cantidad(), std::size_t(0));

    // PonerEnHijos sets the key in every referenced dictionary only.
    TTablaRefCru tabla;
    auto e1 = std::make_unique<TReferencia>(0, 1, 0, "n");
    e1->Objeto = std::make_unique<TDiccionario>();
    auto e2 = std::make_unique<TReferencia>(0, 2, 0, "n");
    e2->Objeto = std::make_unique<TNumero>(5);
    TReferencia* p1 = e1.get();
    tabla.AnadirEntrada(std::move(e1));
    tabla.AnadirEntrada(std::move(e2));
    TVector hijos;
    hijos.Elementos.Anadir(std::make_unique<TRef>(p1));
    // BuscarEntrada finds the second entry by its number 2 and generation 0.
    hijos.Elementos.Anadir(std::make_unique<TRef>(tabla.BuscarEntrada(2, 0)));
    hijos.Elementos.Anadir(std::make_unique<TNumero>(3));
    TNombre valor("X");
    hijos.PonerEnHijos("Parent", valor, tabla);
    QVERIFY(static_cast<TDiccionario*>(p1->Objeto.get())->NombreIgual("Parent", "X"));
}

void TestObjetosPDF::impresionDeCadaClase()
{
    TNombre n("Type");
    TNumero num(612);
    // TCadena prints its text exactly as stored, escapes included.
    TCadena c("(a\\)b)");
    TBooleano t(true), f(false);
    TNull nulo;
    QCOMPARE(Impreso(n), std::string("/Type\n"));
    QCOMPARE(Impreso(num), std::string("612\n"));
    QCOMPARE(Impreso(c), std::string("(a\\)b)\n"));
    QCOMPARE(Impreso(t), std::string("true\n"));
    QCOMPARE(Impreso(f), std::string("false\n"));
    QCOMPARE(Impreso(nulo), std::string("null\n"));
    // Printing this TRefNoEn, built with 3 and 0, must throw rather than write anything.
    TRefNoEn noEn(3, 0);
    try {
        Impreso(noEn);
        QFAIL("debia fallar");
    } catch (const std::runtime_error& e) {
        QCOMPARE(std::string(e.what()), std::string("Error: imprimiendo una referencia no enlazada."));
    }
    auto dic = std::make_unique<TDiccionario>();
    dic->Poner("Length", std::make_unique<TNumero>(3));
    TFlujo flujo(std::move(dic), TDatosPDF(std::string("a\0b", 3)));
    // The stream body is written raw with its NUL byte; the explicit length 37 keeps the NUL
    // inside the expected string.
    QCOMPARE(Impreso(flujo), std::string("<<\n/Length\n3\n>>\nstream\na\0b\nendstream\n", 37));
}

void TestObjetosPDF::flujoComparteDatos()
{
    TTablaRefCru tabla;
    auto dic = std::make_unique<TDiccionario>();
    dic->Poner("Type", std::make_unique<TNombre>("XObject"));
    dic->Poner("Subtype", std::make_unique<TNombre>("Image"));
    // A 1000-byte body, so a duplicated buffer would be obvious in the pointer comparison below.
    TFlujo flujo(std::move(dic), TDatosPDF(std::string(1000, 'x')));
    QVERIFY(flujo.EsImagen());
    QVERIFY(!flujo.EsFormulario());
    auto copia = flujo.Copiar(tabla);
    auto* f = Como<TFlujo>(copia.get());
    QVERIFY(f);
    QCOMPARE(f->Datos.Vista().data(), flujo.Datos.Vista().data());  // shared, not duplicated
    QCOMPARE(Impreso(*f), Impreso(flujo));
    f->Diccionario->Poner("Subtype", std::make_unique<TNombre>("Form"));
    QVERIFY(f->EsFormulario());
    QVERIFY(flujo.EsImagen());  // the copy's dictionary is its own
    flujo.Diccionario->EliminarClave("Type");
    QVERIFY(!flujo.EsImagen());  // both tests need /Type
}

void TestObjetosPDF::refRenumerada()
{
    TTablaRefCru tabla;
    tabla.AnadirEntrada(std::make_unique<TReferencia>(10, 12, 0, "n"));
    TRef ref(tabla.BuscarEntrada(12, 0));
    QCOMPARE(Impreso(ref), std::string("12 0 R\n"));
    // TRef reads its entry's number when printing, so renumbering the table from 1 changes the
    // output without touching ref.
    tabla.Renumerar(1);
    QCOMPARE(Impreso(ref), std::string("1 0 R\n"));
    TRef ausente(nullptr);
    // A reference with no entry prints as 0 65535 R.
    QCOMPARE(Impreso(ausente), std::string("0 65535 R\n"));
}

void TestObjetosPDF::anidamientoProfundo()
{
    TTablaRefCru tabla;
    // At the limit a structure is written and copied.
    auto limite = Anidado(ProfundidadMaximaPDF);
    TSalidaMemoria s;
    limite->Imprimir(s);
    // Each level prints "[\n" and "]\n", four bytes, so the output is exactly ProfundidadMaximaPDF
    // times 4 bytes.
    QCOMPARE(s.Datos.size(), std::size_t(ProfundidadMaximaPDF) * 4);
    QVERIFY(limite->Copiar(tabla) != nullptr);
    // One level more is refused, and nothing is left half-counted.
    auto pasado = Anidado(ProfundidadMaximaPDF + 1);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Impreso(*pasado));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pasado->Copiar(tabla));
    // Copying at the limit succeeds again after the failed attempts, showing the depth count was
    // restored after the exceptions.
    QVERIFY(limite->Copiar(tabla) != nullptr);
    // A structure far deeper than any stack is freed without recursion.
    auto enorme = Anidado(1000000);
    enorme.reset();
    TDiccionario d;
    // The dictionary takes ownership of the deep array and frees it when d is destroyed at the end
    // of the test.
    d.Poner("V", Anidado(1000000));
}

// Runs every private slot without creating a Qt application object.
QTEST_APPLESS_MAIN(TestObjetosPDF)
#include "tst_ObjetosPDF.moc"
