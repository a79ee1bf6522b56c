/*
 * Open-addressing hash table for non-negative 32-bit keys, with a string table built on it and a
 * keyed SipHash for strings. Slots are probed from Hash's home slot through SiguienteSlot, and the
 * table doubles before the item count reaches Limite(FSize). Get, Put, Add and Remove leave Cursor
 * on the slot they touched, and Current, Next and NextSameHash read it. For that reason
 * TStringTable::Find must call Get and then NextSameHash with no other table call in between.
 * TStringTable owns heap nodes holding the string and the value, stores them under the string's
 * hash, and puts strings with equal hashes in separate slots.
 */
#include "HashTables.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

// With MaxLoad 0.8, Limite(256) is 205, so 204 items fit before the next Add doubles the table to
// 512.
THashTable::THashTable()
    : HashFactor((std::sqrt(5.0) - 1.0) / 2.0), MaxLoad(0.8)
{
    SetCapacity(256);
}

std::int32_t THashTable::Limite(std::int32_t n) const
{
    // The result is rounded to the nearest integer: 256 * 0.8 = 204.8 gives 205, and 512 gives
    // 410.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(n) * MaxLoad));
}

std::int32_t THashTable::Hash(std::int32_t key)
{
    if (key < 0)
        throw EHashTableError("Keys must be positive");
    // Multiplicative hashing takes the fractional part of key * 0.618..., which is in [0, 1), and
    // scales it by FSize. For example, key 1 gives 0.618 * 256 = 158.2, so slot 158.
    const double producto = static_cast<double>(key) * HashFactor;
    const double fraccion = producto - std::trunc(producto);
    std::int32_t slot = static_cast<std::int32_t>(fraccion * FSize);
    // This guards against a fraction that rounds up to FSize itself.
    if (slot >= FSize)
        slot = FSize - 1;
    return slot;
}

std::int32_t THashTable::FindSlot(std::int32_t key)
{
    const std::int32_t inicio = Hash(key);
    std::int32_t slot = inicio;
    // The search ends at the key or at a Vacio slot. After FSize probes with neither, it returns
    // the home slot, which then does not hold the key.
    for (std::int32_t i = 0; i < FSize; ++i) {
        const std::int32_t k = Items[static_cast<std::size_t>(slot)].Key;
        if (k == key || k == Vacio)
            return slot;
        slot = SiguienteSlot(slot);
    }
    return inicio;
}

void* THashTable::Get(std::int32_t key)
{
    const std::int32_t slot = FindSlot(key);
    // Cursor is set even on a miss, because NextSameHash continues from it.
    Cursor = slot;
    const TSlot& s = Items[static_cast<std::size_t>(slot)];
    return s.Key == key ? s.Value : nullptr;
}

void THashTable::Grow()
{
    SetCapacity(FSize * 2);
}

void THashTable::Put(std::int32_t key, void* value)
{
    const std::int32_t slot = FindSlot(key);
    TSlot& s = Items[static_cast<std::size_t>(slot)];
    // On a miss, Add probes again from the home slot after any growth.
    if (s.Key == key) {
        Cursor = slot;
        s.Value = value;
    } else {
        Add(key, value);
    }
}

void THashTable::Clear()
{
    FCount = 0;
    Cursor = -1;
    // Capacity is kept; only the slots are reset.
    for (TSlot& s : Items)
        s = TSlot{Vacio, nullptr};
}

void* THashTable::Current()
{
    if (Cursor < 0 || Cursor >= FSize)
        return nullptr;
    const TSlot& s = Items[static_cast<std::size_t>(Cursor)];
    return s.Key >= 0 ? s.Value : nullptr;
}

void* THashTable::First()
{
    Cursor = -1;
    return Next();
}

void* THashTable::Next()
{
    // From Cursor -1 the first slot checked is 0. Once Cursor reaches FSize it stays there, and
    // every later Next returns null.
    while (Cursor < FSize) {
        ++Cursor;
        if (Cursor < FSize && Items[static_cast<std::size_t>(Cursor)].Key >= 0)
            return Items[static_cast<std::size_t>(Cursor)].Value;
    }
    return nullptr;
}

void** THashTable::Add(std::int32_t key, void* value)
{
    Hash(key);  // a negative key is refused before anything changes
    // The growth check comes before the count is raised. At FSize 256, the Add that finds FCount
    // at 204 sees 205 >= 205 and grows the table first.
    if (FCount + 1 >= Limite(FSize))
        Grow();
    ++FCount;
    // The hash is computed again because Grow may have changed FSize.
    std::int32_t slot = Hash(key);
    // Add does not look for the key, so adding an existing key takes a second slot. TStringTable
    // uses this for strings whose hashes are equal.
    while (Items[static_cast<std::size_t>(slot)].Key >= 0)
        slot = SiguienteSlot(slot);
    Items[static_cast<std::size_t>(slot)] = TSlot{key, value};
    Cursor = slot;
    // The returned address stays valid only until the next capacity change, which replaces Items.
    return &Items[static_cast<std::size_t>(slot)].Value;
}

void* THashTable::Remove(std::int32_t key)
{
    const std::int32_t slot = FindSlot(key);
    TSlot& s = Items[static_cast<std::size_t>(slot)];
    if (s.Key != key)
        return nullptr;
    // The value is handed back and not freed; the caller decides what happens to it.
    s.Key = Borrado;
    --FCount;
    Cursor = slot;
    return s.Value;
}

void THashTable::SetCapacity(std::int32_t n)
{
    // The count must stay below the load limit of the new size. For example, 204 items can move to
    // 256 but not to 128, whose Limite is 102.
    if (FCount >= Limite(n) || n > MaxCapacity)
        throw EHashTableError("Invalid capacity");
    if (n == FSize)
        return;
    // The new array is had first, so a failed allocation leaves the table
    // as it was.
    std::vector<TSlot> viejos(static_cast<std::size_t>(n), TSlot{Vacio, nullptr});
    viejos.swap(Items);
    const std::int32_t cuantos = FCount;
    FSize = n;
    FCount = 0;
    Cursor = -1;
    // Re-adding cannot grow the table again, since FCount + 1 never exceeds cuantos, which is
    // below Limite(n). The loop stops once all cuantos items are placed.
    for (const TSlot& s : viejos) {
        if (FCount >= cuantos)
            break;
        if (s.Key >= 0)
            Add(s.Key, s.Value);
    }
}

TStringTable::~TStringTable()
{
    TStringTable::Clear();
}

void TStringTable::Clear()
{
    // Only the nodes are deleted; the values they point to are not.
    for (void* v = First(); v; v = Next())
        delete static_cast<TStringTableNode*>(v);
    THashTable::Clear();
}

std::int32_t TStringTable::HashString(std::string_view text)
{
    std::uint32_t h = 0;
    // Unsigned arithmetic wraps modulo 2^32. For example, "ab" gives 97 * 131 + 98 = 12805.
    for (const char c : text)
        h = h * 131u + static_cast<unsigned char>(c);
    const auto s = static_cast<std::int32_t>(h);
    // INT32_MIN has no positive counterpart, so it stays negative and Hash later refuses it.
    if (s == INT32_MIN)
        return s;
    return s < 0 ? -s : s;
}

namespace {

std::uint64_t Rotar(std::uint64_t x, int b)
{
    // b must be within 1 .. 63, because shifting a 64-bit value by 64 is undefined.
    return (x << b) | (x >> (64 - b));
}

// The secret key, drawn once per process.
const std::array<std::uint64_t, 2>& ClaveSecreta()
{
    // A function-local static is initialised once, even with several threads. std::random_device
    // may throw when no entropy source is available.
    static const std::array<std::uint64_t, 2> clave = [] {
        std::array<std::uint64_t, 2> k{};
        try {
            std::random_device rd;
            k[0] = (std::uint64_t{rd()} << 32) ^ rd();
            k[1] = (std::uint64_t{rd()} << 32) ^ rd();
        } catch (...) {
            // No entropy source: the clock and an address still vary.
            k[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            k[1] = reinterpret_cast<std::uintptr_t>(&k) * 0x9E3779B97F4A7C15ull;
        }
        return k;
    }();
    return clave;
}

}  // namespace

std::uint64_t SipHash24(std::string_view m, std::uint64_t k0, std::uint64_t k1)
{
    std::uint64_t v0 = 0x736f6d6570736575ull ^ k0;
    std::uint64_t v1 = 0x646f72616e646f6dull ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ull ^ k0;
    std::uint64_t v3 = 0x7465646279746573ull ^ k1;
    const auto ronda = [&] {
        v0 += v1; v1 = Rotar(v1, 13); v1 ^= v0; v0 = Rotar(v0, 32);
        v2 += v3; v3 = Rotar(v3, 16); v3 ^= v2;
        v0 += v3; v3 = Rotar(v3, 21); v3 ^= v0;
        v2 += v1; v1 = Rotar(v1, 17); v1 ^= v2; v2 = Rotar(v2, 32);
    };
    // The message is read in 8-byte little-endian words, with two rounds per word, a final block
    // and four finishing rounds.
    const std::size_t n = m.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = 0;
        for (int b = 0; b < 8; ++b)
            w |= std::uint64_t{static_cast<unsigned char>(m[i + static_cast<std::size_t>(b)])} << (8 * b);
        v3 ^= w;
        ronda();
        ronda();
        v0 ^= w;
    }
    // The length modulo 256 goes into the top byte. For example, an 11-byte message takes one full
    // word, then puts bytes 8 .. 10 in the low three bytes and 11 in the top byte.
    std::uint64_t ultimo = std::uint64_t{n & 0xFF} << 56;
    for (std::size_t b = 0; i + b < n; ++b)
        ultimo |= std::uint64_t{static_cast<unsigned char>(m[i + b])} << (8 * b);
    v3 ^= ultimo;
    ronda();
    ronda();
    v0 ^= ultimo;
    v2 ^= 0xFF;
    ronda();
    ronda();
    ronda();
    ronda();
    return v0 ^ v1 ^ v2 ^ v3;
}

std::int32_t TStringTable::HashStringConClave(std::string_view text)
{
    const auto& k = ClaveSecreta();
    // Masking the top bit keeps the result within 0 .. INT32_MAX, so Hash never refuses it.
    return static_cast<std::int32_t>(SipHash24(text, k[0], k[1]) & 0x7FFFFFFF);
}

void** TStringTable::Add(std::string_view text, void* value)
{
    const std::int32_t h = HashDe(text);
    Hash(h);  // refuses the one hash that has no absolute value before a node is made
    auto* node = new TStringTableNode{std::string(text), value};
    // If the base Add throws, for example on an invalid capacity, the node is freed before the
    // exception goes on.
    try {
        THashTable::Add(h, node);
    } catch (...) {
        delete node;
        throw;
    }
    // The node lives on the heap, so this address, unlike the one from the base Add, survives the
    // table growing.
    return &node->Value;
}

TStringTableNode* TStringTable::Find(std::string_view text)
{
    const std::int32_t h = HashDe(text);
    auto* p = static_cast<TStringTableNode*>(THashTable::Get(h));
    // Different strings can share h, so the other slots with the same hash are checked until the
    // text matches.
    while (p && p->Key != text)
        p = NextSameHash(h);
    return p;
}

void* TStringTable::Get(std::string_view text)
{
    TStringTableNode* node = Find(text);
    return node ? node->Value : nullptr;
}

TStringTableNode* TStringTable::NextSameHash(std::int32_t h)
{
    if (FSize == 0)
        return nullptr;
    // The walk continues after the slot Get left in Cursor; with no cursor it starts at slot 0.
    const std::int32_t inicio = Cursor < 0 ? 0 : SiguienteSlot(Cursor);
    std::int32_t slot = inicio;
    do {
        Cursor = slot;
        const TSlot& s = Items[static_cast<std::size_t>(slot)];
        if (s.Key == h)
            return static_cast<TStringTableNode*>(s.Value);
        // A Vacio slot ends the probe chain, and the loop stops after one full turn.
        if (s.Key == Vacio)
            return nullptr;
        slot = SiguienteSlot(slot);
    } while (slot != inicio);
    return nullptr;
}
