#pragma once

#include "core/containers/Array.h"
#include "core/object/RefCounted.h"
#include "core/text/Symbol.h"
#include "core/text/WString.h"

#include <span>

namespace qelSys {

/// The values are the type codes of keyword chunks.
enum class KeywordType : uint8_t {
    Float = 0,
    Int8 = 3,
    Int16 = 4,
    Int32 = 5,
    Symbol = 7,
    WString = 8,
    Empty = 255,
};

template <class T>
inline constexpr KeywordType kKeywordTypeOf = std::same_as<T, float>     ? KeywordType::Float
                                              : std::same_as<T, uint8_t> ? KeywordType::Int8
                                              : std::same_as<T, int16_t> ? KeywordType::Int16
                                              : std::same_as<T, int32_t> ? KeywordType::Int32
                                              : std::same_as<T, Symbol>  ? KeywordType::Symbol
                                              : std::same_as<T, WString> ? KeywordType::WString
                                                                         : KeywordType::Empty;

template <class T>
concept KeywordElement = kKeywordTypeOf<T>
!= KeywordType::Empty;

/// A key and its array of one type, in two words. Up to four bytes of elements lie in the entry
/// itself; more go into a block that it owns.
class KeywordEntry {
public:
    KeywordEntry() = default;
    explicit KeywordEntry(const Symbol& key) : m_key(key) {}
    KeywordEntry(const KeywordEntry& other) { CopyFrom(other); }
    KeywordEntry(KeywordEntry&& other) noexcept { Swap(other); }
    KeywordEntry& operator=(KeywordEntry other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~KeywordEntry() { Clear(); }

    static uint32_t ElementSize(KeywordType type);

    const Symbol& GetKey() const { return m_key; }
    KeywordType GetType() const { return m_type; }
    uint32_t GetCount() const;

    /// Empty when the entry is of another type.
    template <KeywordElement T>
    std::span<const T> GetElements() const
    {
        return {static_cast<const T*>(GetData()), m_type == kKeywordTypeOf<T> ? GetCount() : 0};
    }

    /// Starts over with `count` zero or empty elements, for the caller to fill.
    template <KeywordElement T>
    std::span<T> Reset(const Symbol& key, uint32_t count)
    {
        auto* elements = static_cast<T*>(Reset(key, count, kKeywordTypeOf<T>));
        for (uint32_t i = 0; i < count; ++i) {
            new (elements + i) T();
        }
        return {elements, count};
    }

    /// The values may be the entry's own.
    template <KeywordElement T>
    void Set(std::span<const T> values)
    {
        KeywordEntry entry;
        std::ranges::copy(values, entry.Reset<T>(m_key, values.size()).begin());
        Swap(entry);
    }

    /// Drops the elements and keeps the key.
    void Clear();
    void CopyFrom(const KeywordEntry& other);
    void Swap(KeywordEntry& other) noexcept;

private:
    /// As the inline count: the elements are in a block, after a word with their count.
    static constexpr uint8_t kInBlock = 255;

    /// Returns raw room for the elements.
    void* Reset(const Symbol& key, uint32_t count, KeywordType type);
    uint32_t* GetBlock() const { return WordToAddress<uint32_t>(m_data); }
    const void* GetData() const { return m_inlineCount == kInBlock ? GetBlock() + 1 : &m_data; }

    Symbol m_key;
    KeywordType m_type = KeywordType::Empty;
    uint8_t m_inlineCount = 0;
    uint32_t m_data = 0;  ///< The elements, or the address of their block.
};

static_assert(sizeof(KeywordEntry) == 8);

/// The body that `KeywordTable` handles share: entries in the order of their first setting.
class KeywordTableRep final : public RefCounted {
public:
    const KeywordEntry* Find(const Symbol& key) const;
    /// A new entry is empty.
    KeywordEntry& FindOrAdd(const Symbol& key);
    /// Replaces the entry of the same key, or adds it.
    void Store(KeywordEntry entry) { FindOrAdd(entry.GetKey()).Swap(entry); }
    void Remove(const Symbol& key);
    /// Gives spare capacity back.
    void Compact();

private:
    Array<KeywordEntry> m_entries{AllocKind::Keyword};
};

}  // namespace qelSys
