/*
 * Stores a key's values as an array whose element type is known only at run time, and keeps such
 * entries in a table that is searched from the front. `VisitType` turns the type code back into a
 * C++ type, so sizing, destroying and copying share one switch. A copy is built in a separate
 * entry and swapped in, and the old contents go away with the temporary.
 */
#include "core/config/KeywordEntry.h"

namespace qelSys {

namespace {

/// Calls `visit` with a value of the type's elements, unless it has none.
void VisitType(KeywordType type, auto visit)
{
    switch (type) {
    case KeywordType::Float:
        return visit(float{});
    case KeywordType::Int8:
        return visit(uint8_t{});
    case KeywordType::Int16:
        return visit(int16_t{});
    case KeywordType::Int32:
        return visit(int32_t{});
    case KeywordType::Symbol:
        return visit(Symbol{});
    case KeywordType::WString:
        return visit(WString{});
    case KeywordType::Empty:
        return;
    }
}

}  // namespace

uint32_t KeywordEntry::ElementSize(KeywordType type)
{
    // Stays 0 for `Empty`, for which the visitor is not called.
    uint32_t size = 0;
    VisitType(type, [&]<class T>(const T&) { size = sizeof(T); });
    return size;
}

uint32_t KeywordEntry::GetCount() const
{
    return m_inlineCount == kInBlock ? *GetBlock() : m_inlineCount;
}

void* KeywordEntry::Reset(const Symbol& key, uint32_t count, KeywordType type)
{
    m_key = key;
    Clear();
    m_type = type;

    const size_t size = size_t{count} * ElementSize(type);
    // Two `Int16` values take 4 bytes and stay inline; three take 6 and go into a block of 10 with
    // their count. An inline count is therefore at most 4 and cannot be mistaken for `kInBlock`.
    if (size <= sizeof(m_data)) {
        m_inlineCount = static_cast<uint8_t>(count);
        return &m_data;
    }
    auto* block = static_cast<uint32_t*>(
        AllocOrStop(GetDefaultAllocator(), sizeof(count) + size, AllocKind::Keyword));
    *block = count;
    m_data = AddressToWord(block);
    m_inlineCount = kInBlock;
    return block + 1;
}

void KeywordEntry::Clear()
{
    // Finding the elements needs the old type and count, so they are destroyed before the block is
    // freed and the fields are reset.
    VisitType(m_type, [this]<class T>(const T&) { std::ranges::destroy(GetElements<T>()); });
    if (m_inlineCount == kInBlock) {
        GetDefaultAllocator().Free(GetBlock());
    }
    m_type = KeywordType::Empty;
    m_inlineCount = 0;
}

void KeywordEntry::CopyFrom(const KeywordEntry& other)
{
    KeywordEntry copy(other.m_key);
    VisitType(other.m_type, [&]<class T>(const T&) { copy.Set(other.GetElements<T>()); });
    Swap(copy);
}

void KeywordEntry::Swap(KeywordEntry& other) noexcept
{
    std::swap(m_key, other.m_key);
    std::swap(m_type, other.m_type);
    std::swap(m_inlineCount, other.m_inlineCount);
    // Inline elements change places as plain bits, without their constructors, so an element type
    // must not hold pointers into itself.
    std::swap(m_data, other.m_data);
}

const KeywordEntry* KeywordTableRep::Find(const Symbol& key) const
{
    const KeywordEntry* found = std::ranges::find(m_entries, key, &KeywordEntry::GetKey);
    return found == m_entries.end() ? nullptr : found;
}

KeywordEntry& KeywordTableRep::FindOrAdd(const Symbol& key)
{
    KeywordEntry* found = std::ranges::find(m_entries, key, &KeywordEntry::GetKey);
    return found == m_entries.end() ? m_entries.EmplaceBack(key) : *found;
}

void KeywordTableRep::Remove(const Symbol& key)
{
    // The key is captured by value, since the caller's reference may point into an entry that is
    // being removed.
    m_entries.RemoveIf([key](const KeywordEntry& entry) { return entry.GetKey() == key; });
}

void KeywordTableRep::Compact()
{
    Array<KeywordEntry> exact(AllocKind::Keyword);
    exact.Reserve(m_entries.GetCount());
    for (KeywordEntry& entry : m_entries) {
        // Moving swaps each entry with an empty one, so a block changes its owner without being
        // copied.
        exact.PushBack(std::move(entry));
    }
    m_entries.Swap(exact);
}

}  // namespace qelSys
