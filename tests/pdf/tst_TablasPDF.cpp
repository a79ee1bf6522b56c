// Hash tables, the name index, the cross-reference table and the trailer:
// growth, collisions, renumbering, absorbing, deep copies, and references
// to absent objects that must never dangle.
#include "HashTables.h"
#include "UDiccionario.h"
#include "UHashObj.h"
#include "UMemoriaPDF.h"
#include "UNombre.h"
#include "UNumero.h"
#include "URef.h"
#include "UReferencia.h"
#include "UTablaRefCru.h"
#include "UTrailer.h"
#include "UVector.h"

#include <QtTest>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Prints any PDF object into an in-memory output and returns the bytes, so the tests can compare
// the exact text written.
std::string Impreso(TObjetoPDF& o)
{
    TSalidaMemoria s;
    o.Imprimir(s);
    return s.Datos;
}

// Two texts of equal length with equal hashes: "b" + "A" and "a" + (131 + 'A')
// collide, since ('b' - 'a') * 131 = 131.
const std::string Colision1 = std::string("b") + "A";
// Worked numbers, with HashString's base 131 (see clavesNegativas): 98 * 131 + 65 = 12903 and 97 *
// 131 + 196 = 12903.
const std::string Colision2 = std::string("a") + static_cast<char>('A' + 131);

// Each test entry gets offset number * 10 (entry 5 gets 50), so a check on the offset shows which
// of two entries with the same number was kept.
std::unique_ptr<TReferencia> Entrada(int numero, int generacion = 0, const char* tipo = "n")
{
    return std::make_unique<TReferencia>(std::int64_t{numero} * 10, numero, generacion, tipo);
}

}  // namespace

class TestTablasPDF : public QObject {
    Q_OBJECT

private slots:
    void crecimiento_data();
    void crecimiento();
    void capacidad();
    void clavesNegativas();
    void tablaDeTextos();
    void reservarHashObj();
    void sipHash();
    void nombresQueColisionan();
    void tablaNueva();
    void anadirEntrada();
    void buscarEntrada();
    void renumerar();
    void absorber();
    void copiarTabla();
    void referenciasAusentesNoCuelgan();
    void clavesDe64Bits();
    void lineaYTrailer();
};

void TestTablasPDF::crecimiento_data()
{
    QTest::addColumn<int>("entradas");
    QTest::addColumn<int>("huecos");
    QTest::newRow("nueva") << 0 << 256;
    QTest::newRow("204") << 204 << 256;
    QTest::newRow("205") << 205 << 512;
    QTest::newRow("409") << 409 << 512;
    QTest::newRow("410") << 410 << 1024;
    QTest::newRow("818") << 818 << 1024;
    QTest::newRow("819") << 819 << 2048;
}

void TestTablasPDF::crecimiento()
{
    QFETCH(int, entradas);
    QFETCH(int, huecos);
    THashTable t;
    QVERIFY(t.Get(5) == nullptr);
    // Static, so the stored addresses stay valid and distinct for every row; 1000 covers the
    // largest row, 819.
    static int valores[1000];
    for (int i = 0; i < entradas; ++i)
        t.Add(i * 7, &valores[i]);
    QCOMPARE(t.Size(), huecos);
    QCOMPARE(t.Count(), entradas);
    for (int i = 0; i < entradas; ++i)
        QCOMPARE(t.Get(i * 7), static_cast<void*>(&valores[i]));
    int vistos = 0;
    // First and Next walk every stored value once, so the count also shows that no entry was lost
    // or repeated when the table grew.
    for (void* v = t.First(); v; v = t.Next())
        ++vistos;
    QCOMPARE(vistos, entradas);
}

void TestTablasPDF::capacidad()
{
    static int valores[100];
    THashTable t;
    for (int i = 0; i < 80; ++i)
        t.Add(i, &valores[i]);
    try {
        t.SetCapacity(100);  // 80 entries do not stay below 80
        QFAIL("debia fallar");
    } catch (const EHashTableError& e) {
        QCOMPARE(std::string(e.what()), std::string("Invalid capacity"));
    }
    // A refused SetCapacity leaves the table as it was.
    QCOMPARE(t.Size(), 256);
    THashTable u;
    // Keys with a large step, checked after the resize to 100 slots, show that each entry was
    // placed again under the new size.
    for (int i = 0; i < 79; ++i)
        u.Add(i * 1000003, &valores[i]);
    u.SetCapacity(100);
    QCOMPARE(u.Size(), 100);
    for (int i = 0; i < 79; ++i)
        QCOMPARE(u.Get(i * 1000003), static_cast<void*>(&valores[i]));
    QVERIFY_THROWS_EXCEPTION(EHashTableError, u.SetCapacity(THashTable::MaxCapacity + 1));
    // Put replaces, Remove deletes, and a probe passes over the deleted slot.
    u.Put(0, &valores[99]);
    QCOMPARE(u.Get(0), static_cast<void*>(&valores[99]));
    QCOMPARE(u.Remove(0), static_cast<void*>(&valores[99]));
    QVERIFY(u.Get(0) == nullptr);
    // 79 entries less the one removed; Put on a key already present replaced its value and added
    // nothing.
    QCOMPARE(u.Count(), 78);
}

void TestTablasPDF::clavesNegativas()
{
    THashTable t;
    try {
        t.Add(-1, nullptr);
        QFAIL("debia fallar");
    } catch (const EHashTableError& e) {
        QCOMPARE(std::string(e.what()), std::string("Keys must be positive"));
    }
    // The rejected key left nothing behind.
    QCOMPARE(t.Count(), 0);
    // The hash starts at zero and takes h * 131 + byte for each byte: "ab" gives 97 * 131 + 98 =
    // 12805.
    QCOMPARE(TStringTable::HashString(""), 0);
    QCOMPARE(TStringTable::HashString("a"), 97);
    QCOMPARE(TStringTable::HashString("ab"), 97 * 131 + 98);
}

void TestTablasPDF::tablaDeTextos()
{
    QCOMPARE(TStringTable::HashString(Colision1), TStringTable::HashString(Colision2));
    static int a, b, c;
    TStringTable t;
    t.Add(Colision1, &a);
    t.Add(Colision2, &b);
    t.Add(Colision1, &c);  // equal text stored twice
    // Equal texts are not merged: both copies count.
    QCOMPARE(t.Count(), 3);
    QCOMPARE(t.Get(Colision1), static_cast<void*>(&a));  // the one added first
    QCOMPARE(t.Get(Colision2), static_cast<void*>(&b));
    QVERIFY(t.Get("otro") == nullptr);
    // A thousand more keys force several regrowths, after which the colliding texts must still be
    // found.
    for (int i = 0; i < 1000; ++i)
        t.Add("clave" + std::to_string(i), &a);
    QVERIFY(t.Find("clave999") != nullptr);
    // Find returns the stored record rather than the value, so Value is read from it.
    QCOMPARE(t.Find(Colision2)->Value, static_cast<void*>(&b));
}

void TestTablasPDF::reservarHashObj()
{
    THashObj h;
    // Reservar only grows, and to exactly the size asked for, not to a power of two.
    h.Reservar(100);  // not above the slots: nothing
    QCOMPARE(h.Tabla().Size(), 256);
    h.Reservar(1000);
    QCOMPARE(h.Tabla().Size(), 1000);
    TNumero n(1);
    h.Anadir("x", &n);
    QCOMPARE(h.Obtener("x"), static_cast<TObjetoPDF*>(&n));
    QVERIFY(h.Obtener("y") == nullptr);
}

void TestTablasPDF::sipHash()
{
    // The reference vectors: key 00..0F, messages 00..0E and empty.
    std::string m;
    // The message is the bytes 0 to 14 in order.
    for (char c = 0; c < 15; ++c)
        m += c;
    // Both results are compared to the full 64 bits, so any change to the rounds or to the byte
    // order fails here.
    QCOMPARE(SipHash24(m, 0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull), 0xA129CA6149BE45E5ull);
    QCOMPARE(SipHash24("", 0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull), 0x726FDB47DD0E0E31ull);
    // The keyed hash must stay non-negative, because the integer table rejects negative keys.
    QVERIFY(TStringTable::HashStringConClave("abc") >= 0);
}

void TestTablasPDF::nombresQueColisionan()
{
    // 2^15 names made of two blocks with equal h * 131 + b hashes all share
    // one hash; the index (keyed) still finds each at once.
    std::vector<std::string> nombres{""};
    // Fifteen doublings give 2^15 = 32768 names of 30 characters. Each step appends one of two
    // blocks of equal length and equal hash, so every name keeps the same hash.
    for (int i = 0; i < 15; ++i) {
        std::vector<std::string> mas;
        for (const auto& n : nombres) {
            mas.push_back(n + Colision1);
            mas.push_back(n + Colision2);
        }
        nombres.swap(mas);
    }
    QCOMPARE(TStringTable::HashString(nombres.front()), TStringTable::HashString(nombres.back()));
    const auto inicio = std::chrono::steady_clock::now();
    THashObj h;
    // Sized before any pointer is stored, so the addresses held by the index never move.
    std::vector<TNumero> valores(nombres.size());
    for (std::size_t i = 0; i < nombres.size(); ++i)
        h.Anadir(nombres[i], &valores[i]);
    for (std::size_t i = 0; i < nombres.size(); ++i)
        QCOMPARE(h.Obtener(nombres[i]), static_cast<TObjetoPDF*>(&valores[i]));
    // The time bound is what fails if every lookup has to walk one chain shared by all 32768
    // names.
    QVERIFY(std::chrono::steady_clock::now() - inicio < std::chrono::seconds(5));
}

void TestTablasPDF::tablaNueva()
{
    TTablaRefCru t;
    // A new table already holds entry 0, the free head with generation 65535.
    QCOMPARE(t.Cantidad(), std::size_t(1));
    // Each entry line is 20 bytes: a 10-digit offset, a 5-digit generation, the type and a space,
    // then the line break.
    QCOMPARE(Impreso(t), std::string("xref\n0 1\n0000000000 65535 f \n"));
}

void TestTablasPDF::anadirEntrada()
{
    TTablaRefCru t;
    t.AnadirEntrada(Entrada(4, 0, "f"));  // free: dropped
    t.AnadirEntrada(Entrada(5));
    auto segunda = Entrada(5);
    segunda->Desplazamiento = 999;
    t.AnadirEntrada(std::move(segunda));  // same number and generation: dropped
    t.AnadirEntrada(Entrada(5, 1));        // another generation: kept
    // Entry 0, 5 generation 0 and 5 generation 1.
    QCOMPARE(t.Cantidad(), std::size_t(3));
    // The offset is 50, not 999, so the first of the two equal entries is the one kept.
    QCOMPARE(t.BuscarEntrada(5, 0)->Desplazamiento, std::int64_t(50));
    QVERIFY(t.Existe(*Entrada(5, 1)));
    QVERIFY(!t.Existe(*Entrada(6)));
}

void TestTablasPDF::buscarEntrada()
{
    TTablaRefCru t;
    t.AnadirEntrada(Entrada(3));
    // An absent object: entry 0 before renumbering, nothing after.
    QCOMPARE(t.BuscarEntrada(7, 0), t.Entrada(0));
    // Absent objects, and the pair 0 65535 too, get one shared entry that lives outside any table,
    // so a reference never points into a table.
    QCOMPARE(t.EntradaParaReferencia(7, 0), EntradaInexistente());
    QCOMPARE(t.EntradaParaReferencia(0, 65535), EntradaInexistente());
    t.Renumerar(1);
    // Once renumbered, a lookup of an absent object finds nothing instead of entry 0.
    QVERIFY(t.BuscarEntrada(7, 0) == nullptr);
    QCOMPARE(t.EntradaParaReferencia(7, 0), EntradaInexistente());
    // Object 3, the only one, became number 1.
    QCOMPARE(t.BuscarEntrada(1, 0), t.Entrada(1));
}

void TestTablasPDF::renumerar()
{
    TTablaRefCru t;
    // Renumbering follows the order of insertion, not the old numbers: the second entry added (old
    // 3, offset 30) becomes number 2.
    for (int n : {12, 3, 40})
        t.AnadirEntrada(Entrada(n));
    // The reference holds the entry itself, so it prints whatever number the entry has when
    // printed.
    TRef ref(t.BuscarEntrada(12, 0));
    t.Renumerar(1);
    QCOMPARE(t.Entrada(1)->Numero, 1);
    QCOMPARE(t.Entrada(2)->Numero, 2);
    QCOMPARE(t.Entrada(3)->Numero, 3);
    QCOMPARE(t.Entrada(2)->Desplazamiento, std::int64_t(30));  // same order
    QCOMPARE(Impreso(ref), std::string("1 0 R\n"));
    QCOMPARE(t.Entrada(0)->Numero, 0);
    QCOMPARE(t.Entrada(0)->Generacion, 65535);
}

void TestTablasPDF::absorber()
{
    TTablaRefCru anfitrion;
    // The host holds entry 0 and objects 1 to 9, ten entries in all.
    for (int n = 1; n <= 9; ++n)
        anfitrion.AnadirEntrada(Entrada(n));
    TTablaRefCru otra;
    for (int n : {7, 8, 9})
        otra.AnadirEntrada(Entrada(n));
    // Old object 8 of the other table. After absorbing it must be the same object, moved rather
    // than copied, and numbered 10.
    TReferencia* movida = otra.Entrada(1);
    TRef ref(movida);
    anfitrion.Absorber(otra);
    // 10 host entries plus the 3 absorbed; the other table's entry 0 is not carried over.
    QCOMPARE(anfitrion.Cantidad(), std::size_t(13));
    for (std::size_t i = 1; i < 13; ++i)
        QCOMPARE(anfitrion.Entrada(i)->Numero, int(i));
    QCOMPARE(anfitrion.Entrada(10), movida);
    QCOMPARE(Impreso(ref), std::string("10 0 R\n"));
    // The lookup keys follow the new numbers.
    QCOMPARE(anfitrion.BuscarEntrada(12, 0), anfitrion.Entrada(12));
    // Absorbing leaves the source table empty, without even its entry 0.
    QCOMPARE(otra.Cantidad(), std::size_t(0));
}

void TestTablasPDF::copiarTabla()
{
    // 1: << /Next 2 0 R /Self 1 0 R >>   2: [1 0 R 42]
    TTablaRefCru t;
    t.AnadirEntrada(Entrada(1));
    t.AnadirEntrada(Entrada(2));
    t.Renumerar(1);
    auto d = std::make_unique<TDiccionario>();
    d->Poner("Next", std::make_unique<TRef>(t.Entrada(2)));
    d->Poner("Self", std::make_unique<TRef>(t.Entrada(1)));
    t.Entrada(1)->Objeto = std::move(d);
    auto v = std::make_unique<TVector>();
    v->Elementos.Anadir(std::make_unique<TRef>(t.Entrada(1)));
    v->Elementos.Anadir(std::make_unique<TNumero>(42));
    t.Entrada(2)->Objeto = std::move(v);

    // A deep copy: new objects and new entries, whose references point at the copy's own entries.
    auto copia = t.CopiarTabla();
    QCOMPARE(copia->Cantidad(), std::size_t(3));
    auto* d2 = Como<TDiccionario>(copia->Entrada(1)->Objeto.get());
    QVERIFY(d2 && d2 != t.Entrada(1)->Objeto.get());
    // References in the copy point at the copy's entries.
    QCOMPARE(Como<TRef>(d2->Obtener("Next"))->Entrada, copia->Entrada(2));
    QCOMPARE(Como<TRef>(d2->Obtener("Self"))->Entrada, copia->Entrada(1));
    TSalidaMemoria a, b;
    t.EscribirObjetos(a);
    copia->EscribirObjetos(b);
    QCOMPARE(b.Datos, a.Datos);
    QCOMPARE(b.Datos, std::string("1 0 obj\n<<\n/Next\n2 0 R\n/Self\n1 0 R\n>>\nendobj\n"
                                  "2 0 obj\n[\n1 0 R\n42\n]\nendobj\n"));
    // Writing records each object's offset: the first object is 8 + 3 + 6 + 6 + 6 + 6 + 3 + 7 = 45
    // bytes long.
    QCOMPARE(copia->Entrada(2)->Desplazamiento, std::int64_t(45));  // as written
}

void TestTablasPDF::referenciasAusentesNoCuelgan()
{
    // A reference to an absent object, through a copy, an absorb and the
    // destruction of every table it passed through, still prints the same.
    auto anfitrion = std::make_unique<TTablaRefCru>();
    anfitrion->AnadirEntrada(Entrada(1));
    auto t = std::make_unique<TTablaRefCru>();
    t->AnadirEntrada(Entrada(1));
    auto v = std::make_unique<TVector>();
    // Object 99 does not exist, so the reference gets the shared entry for absent objects.
    v->Elementos.Anadir(std::make_unique<TRef>(t->EntradaParaReferencia(99, 0)));
    t->Entrada(1)->Objeto = std::move(v);
    t->Renumerar(1);
    auto copia = t->CopiarTabla();
    // The source table goes before the absorb and the copy after it; the reference must survive
    // both.
    t.reset();
    anfitrion->Absorber(*copia);
    copia.reset();
    TSalidaMemoria s;
    anfitrion->EscribirObjetos(s);
    // The absorbed object became number 2. Its reference still prints the absent pair 0 65535.
    QCOMPARE(s.Datos, std::string("1 0 obj\nendobj\n2 0 obj\n[\n0 65535 R\n]\nendobj\n"));
}

void TestTablasPDF::clavesDe64Bits()
{
    // number * 100000 + generation passes 32 bits from object 21475 on:
    // 42951 0 and 1 32704 would share a 32-bit key (132704).
    QCOMPARE(TTablaRefCru::Clave(21475, 0), std::string("2147500000"));
    QCOMPARE(TTablaRefCru::Clave(2147483647, 99999), std::string("214748364799999"));
    QCOMPARE(TTablaRefCru::Clave(1, 100000), std::string());
    QCOMPARE(TTablaRefCru::Clave(-1, 0), std::string());
    TTablaRefCru t;
    t.AnadirEntrada(Entrada(42951));
    t.AnadirEntrada(Entrada(1, 32704));
    t.AnadirEntrada(Entrada(2000000000));
    // Entry 0 and three others, so the two numbers that would meet under a 32-bit key stayed
    // apart.
    QCOMPARE(t.Cantidad(), std::size_t(4));
    QCOMPARE(t.BuscarEntrada(42951, 0)->Numero, 42951);
    QCOMPARE(t.BuscarEntrada(1, 32704)->Numero, 1);
    QCOMPARE(t.BuscarEntrada(2000000000, 0)->Numero, 2000000000);
}

void TestTablasPDF::lineaYTrailer()
{
    TReferencia e(15, 3, 0, "n");
    // Offset 15, object 3, generation 0: the line carries the offset and the generation, not the
    // object number.
    QCOMPARE(Impreso(e), std::string("0000000015 00000 n \n"));
    QCOMPARE(Impreso(e).size(), std::size_t(20));
    // Eleven digits do not fit the ten-digit field, so printing throws instead of writing a longer
    // line.
    e.Desplazamiento = 12345678901;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Impreso(e));

    TTablaRefCru tabla;
    tabla.AnadirEntrada(Entrada(1));
    auto dic = std::make_unique<TDiccionario>();
    dic->Poner("Size", std::make_unique<TNumero>(2));
    dic->Poner("Root", std::make_unique<TRef>(tabla.Entrada(1)));
    TTrailer trailer(std::move(dic));
    trailer.Desplazamiento = 1234;
    // The trailer prints its dictionary, then startxref with the offset it holds.
    QCOMPARE(Impreso(trailer), std::string("trailer\n<<\n/Size\n2\n/Root\n1 0 R\n>>\nstartxref\n1234\n%%EOF\n"));
    // The copy is made against the table, and it must print exactly as the original does.
    auto copia = trailer.Copiar(tabla);
    QCOMPARE(Impreso(*copia), Impreso(trailer));
}

QTEST_APPLESS_MAIN(TestTablasPDF)
#include "tst_TablasPDF.moc"
