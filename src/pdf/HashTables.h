#pragma once
// Open-addressing hash tables.
//
// THashTable maps non-negative 32-bit keys to untyped pointers: the home slot
// of a key comes from multiplying it by the golden-ratio fraction, collisions
// are resolved by linear probing, and the table doubles before it is 80 %
// full. The table never owns the values.
//
// TStringTable keys its entries by text: each entry is a node (text, value)
// owned by the table, stored under the text's hash. Equal texts added twice
// are kept twice; Find returns the one added first. A table made with a
// secret key hashes texts with SipHash under a key drawn once per process
// instead of h * 131 + byte: texts chosen by a hostile file (names, object
// numbers) then cannot be made to share slots and turn every look-up into a
// walk over the whole table.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EHashTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class THashTable {
public:
    THashTable();
    virtual ~THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    // The value stored under the key, or nullptr; the cursor is left on the
    // slot where the probe stopped.
    virtual void* Get(std::int32_t key);
    // Doubles the number of slots.
    virtual void Grow();
    // The home slot of a key; a negative key raises "Keys must be positive".
    virtual std::int32_t Hash(std::int32_t key);
    // Replaces the value of a stored key, or adds the key.
    virtual void Put(std::int32_t key, void* value);
    // Empties the table.
    virtual void Clear();
    // The value at the cursor when its slot holds an entry, else nullptr.
    virtual void* Current();
    // Starts a walk over the entries; the first value or nullptr.
    virtual void* First();
    // Stores a new entry (a key already present is stored again) and returns
    // the address of the stored value.
    virtual void** Add(std::int32_t key, void* value);
    // The next value of a walk, or nullptr past the last slot.
    virtual void* Next();
    // Deletes the entry of the key and returns its value, or nullptr.
    virtual void* Remove(std::int32_t key);

    // Rebuilds the table with n slots; raises "Invalid capacity" when the
    // entries would not stay below the load limit, or n > 67108863.
    void SetCapacity(std::int32_t n);

    std::int32_t Count() const { return FCount; }
    std::int32_t Size() const { return FSize; }

    static constexpr std::int32_t MaxCapacity = 67108863;

protected:
    struct TSlot {
        std::int32_t Key;  // -1 empty, -2 deleted, >= 0 an entry
        void* Value;
    };
    static constexpr std::int32_t Vacio = -1;
    static constexpr std::int32_t Borrado = -2;

    // The slot where a probe for the key stops: one holding the key or the
    // first empty one (the home slot after a full round).
    std::int32_t FindSlot(std::int32_t key);
    // Slots are probed with wrap-around.
    std::int32_t SiguienteSlot(std::int32_t slot) const { return slot + 1 >= FSize ? 0 : slot + 1; }
    std::int32_t Limite(std::int32_t n) const;

    double HashFactor;
    std::vector<TSlot> Items;
    std::int32_t FCount = 0;
    std::int32_t FSize = 0;
    double MaxLoad;
    std::int32_t Cursor = -1;
};

// SipHash-2-4 of the bytes under the 128-bit key (k0, k1).
std::uint64_t SipHash24(std::string_view texto, std::uint64_t k0, std::uint64_t k1);

struct TStringTableNode {
    std::string Key;
    void* Value;
};

class TStringTable : public THashTable {
public:
    TStringTable() = default;
    // With a secret key: texts are hashed by HashStringConClave.
    explicit TStringTable(bool conClave) : ConClave(conClave) {}
    ~TStringTable() override;

    // Frees every node, then empties the table.
    void Clear() override;

    // Adds a node (an equal text already present is not looked for) and
    // returns the address of its value.
    void** Add(std::string_view text, void* value);
    // The node added first whose text equals `text`, or nullptr.
    TStringTableNode* Find(std::string_view text);
    // The value of the found node, or nullptr.
    void* Get(std::string_view text);
    using THashTable::Get;

    // h = h * 131 + byte in 32-bit arithmetic with wrap-around, then its
    // absolute value (which stays negative for -2147483648).
    static std::int32_t HashString(std::string_view text);
    // SipHash-2-4 of the text under the process's secret key, as a
    // non-negative 31-bit key.
    static std::int32_t HashStringConClave(std::string_view text);
    // The key this table stores a text under.
    std::int32_t HashDe(std::string_view text) const { return ConClave ? HashStringConClave(text) : HashString(text); }

private:
    bool ConClave = false;

    // The next slot after the cursor holding key h, or nullptr at an empty
    // slot or after a full round; the cursor follows.
    TStringTableNode* NextSameHash(std::int32_t h);
};
