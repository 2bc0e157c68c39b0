// The binary form of a keyword table.

#include "core/config/KeywordEntry.h"
#include "core/config/KeywordTable.h"
#include "core/memory/Stack.h"
#include "files/resource/ResourceInput.h"

#include <functional>
#include <optional>

namespace qelResource {

namespace {

constexpr int32_t kVersionWithoutFormat = 0;
constexpr int32_t kVersionWithFormat = 1;
constexpr uint8_t kHasCount = 1 << 0;
constexpr uint32_t kEntryAlignment = 4;

/// The generations of the entries' layout, named for what each brought.
enum class EntryFormat : uint32_t { First = 0, InlineText = 1, WideStrings = 2 };

// The value 2 is unassigned. A code outside this list passes IsAllowed, but ReadElements returns
// an empty entry for it, which ends the load.
enum class TypeCode : uint8_t {
    Float = 0,
    Vector = 1,
    Int8 = 3,
    Int16 = 4,
    Int32 = 5,
    Text = 6,
    Symbol = 7,
    WString = 8,
};

Symbol ReadInlineText(ResourceInput& input)
{
    return Symbol(input.ReadString());
}

WString ReadWideString(ResourceInput& input)
{
    const uint32_t length = input.ReadCount(sizeof(uint16_t));
    if (length == 0) {
        return {};
    }
    // The scratch memory lasts until the return, when the string has been built from it.
    StackScope scratch;
    auto* codes = scratch.Alloc<uint16_t>(length);
    // Marks the input as failed, so that the empty string returned here is not taken for real
    // text.
    if (!input.Require(codes != nullptr)) {
        return {};
    }
    input.Read(codes, length * sizeof(uint16_t));
    return WString(codes, static_cast<int32_t>(length));
}

class EntryReader {
public:
    EntryReader(ResourceInput& input, EntryFormat format) : m_input(input), m_format(format) {}

    /// An entry that is invalid, or cut short, comes back without a type.
    KeywordEntry Read()
    {
        // An entry is a type byte, a flag byte, the key, a 32-bit count if the flag asks for one,
        // the elements, and padding to a multiple of 4.
        const auto code = static_cast<TypeCode>(m_input.ReadU8());
        const uint8_t flags = m_input.ReadU8();
        m_key = m_input.ReadSymbol();
        m_count = flags & kHasCount ? m_input.ReadU32() : 1;
        KeywordEntry entry = IsAllowed(code) ? ReadElements(code) : KeywordEntry();
        m_input.Align(kEntryAlignment);
        // Reads are not checked one by one; a failure in any of them surfaces here and discards
        // the entry.
        return m_input.HasFailed() ? KeywordEntry() : std::move(entry);
    }

private:
    bool IsAllowed(TypeCode code) const
    {
        switch (code) {
        case TypeCode::Vector:
            // The count must be 1 because ReadElements replaces it with 3.
            return m_format == EntryFormat::First && m_count == 1;
        case TypeCode::Text:
            return m_format != EntryFormat::WideStrings;
        case TypeCode::Symbol:
            return m_format != EntryFormat::First;
        case TypeCode::WString:
            return m_format == EntryFormat::WideStrings;
        default:
            return true;
        }
    }

    KeywordEntry ReadElements(TypeCode code)
    {
        switch (code) {
        case TypeCode::Float:
            return ReadArray<float>(&ResourceInput::ReadFloat);
        case TypeCode::Vector:
            // A vector has no type of its own in the table: it becomes an array of three floats.
            m_count = 3;
            return ReadArray<float>(&ResourceInput::ReadFloat);
        case TypeCode::Int8:
            // Unsigned, unlike the wider integers: a byte of 0xFF is read as 255, not -1.
            return ReadArray<uint8_t>(&ResourceInput::ReadU8);
        case TypeCode::Int16:
            return ReadArray<int16_t>(&ResourceInput::ReadS16);
        case TypeCode::Int32:
            return ReadArray<int32_t>(&ResourceInput::ReadS32);
        case TypeCode::Text:
            if (m_format == EntryFormat::InlineText) {
                // The least size is that in the file, not in memory: an inline text takes at least
                // one byte, a wide string at least the four of its length.
                return ReadArray<Symbol>(ReadInlineText, sizeof(char));
            }
            return ReadArray<Symbol>(&ResourceInput::ReadSymbol);
        case TypeCode::Symbol:
            return ReadArray<Symbol>(&ResourceInput::ReadSymbol);
        case TypeCode::WString:
            return ReadArray<WString>(ReadWideString, sizeof(uint32_t));
        }
        return {};
    }

    template <class T>
    KeywordEntry ReadArray(auto readElement, uint32_t leastElementSize = sizeof(T))
    {
        KeywordEntry entry;
        // The count comes from the file, so it is checked against the least size of an element
        // before the entry makes room for that many.
        for (T& element : entry.Reset<T>(m_key, m_input.CheckCount(m_count, leastElementSize))) {
            // Invoke accepts both kinds of reader passed in: members of ResourceInput and free
            // functions.
            element = std::invoke(readElement, m_input);
        }
        return entry;
    }

    ResourceInput& m_input;
    EntryFormat m_format;
    Symbol m_key;
    uint32_t m_count = 0;
};

/// Nothing for a version or a format that is unknown.
std::optional<EntryFormat> ReadEntryFormat(ResourceInput& input, int32_t version)
{
    if (version == kVersionWithoutFormat) {
        return EntryFormat::First;
    }
    if (version != kVersionWithFormat) {
        return std::nullopt;
    }
    const auto format = static_cast<EntryFormat>(input.ReadU32());
    // The enum has a fixed underlying type, so any 32-bit value can be cast first and compared
    // afterwards; 3 is turned down here.
    return format <= EntryFormat::WideStrings ? std::optional(format) : std::nullopt;
}

bool ReadKeywordChunk(ResourceInput& input, KeywordTableRep& table)
{
    const ChunkScope chunk(input);
    const std::optional<EntryFormat> format = ReadEntryFormat(input, chunk.GetVersion());
    if (!format) {
        return false;
    }
    for (EntryReader reader(input, *format); input.HasMore();) {
        KeywordEntry entry = reader.Read();
        // An empty type is how the reader reports a bad entry. Those stored before it remain in
        // the table, so a caller that gets false should not use it; StringTableManager::Load drops
        // its table.
        if (entry.GetType() == KeywordType::Empty) {
            return false;
        }
        table.Store(std::move(entry));
    }
    table.Compact();
    return !input.HasFailed();
}

}  // namespace

}  // namespace qelResource

bool qelSys::KeywordTable::LoadBinary(qelResource::ResourceInput& input)
{
    return qelResource::ReadKeywordChunk(input, Edit());
}
