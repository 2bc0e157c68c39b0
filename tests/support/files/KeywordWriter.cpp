/*
 * Builds a keyword chunk in two steps: each typed method stores a closure that can write one
 * entry, and `Write` runs them in order of adding between the chunk's header and its end. Keys and
 * names therefore enter the symbol table of whichever writer is passed in then.
 */
#include "tests/support/files/KeywordWriter.h"

namespace support {

namespace {

constexpr int32_t kChunkVersion = 1;
constexpr uint32_t kEntryFormat = 2;
constexpr size_t kEntryAlignment = 4;
constexpr uint8_t kHasCount = 1;

enum TypeCode : uint8_t {
    kFloat = 0,
    kInt8 = 3,
    kInt16 = 4,
    kInt32 = 5,
    kSymbol = 7,
    kWString = 8,
};

void WriteWideString(ChunkWriter& out, const std::u16string& text)
{
    // The length counts UTF-16 units, not bytes, and no terminator follows.
    out.U32(static_cast<uint32_t>(text.size())).Raw(text.data(), text.size() * sizeof(char16_t));
}

}  // namespace

template <class T, class WriteValue>
Keywords& Keywords::Add(const std::string& key, uint8_t code, const std::vector<T>& values,
                        WriteValue writeValue)
{
    // Captures copies, so the entry outlives the caller's arguments and can be written more than
    // once.
    m_entries.push_back([=](ChunkWriter& out) {
        // Only a single value goes without a count; an empty list writes a count of 0. Three bytes
        // under one key take 1 + 1 + 2 for code, flag and key, 4 for the count, 3 for the values
        // and 1 of padding: 12 in all.
        const bool hasCount = values.size() != 1;
        out.U8(code).U8(hasCount ? kHasCount : 0).Name(key);
        if (hasCount) {
            out.U32(static_cast<uint32_t>(values.size()));
        }
        for (const T& value : values) {
            std::invoke(writeValue, out, value);
        }
        out.Align(kEntryAlignment);
    });
    return *this;
}

Keywords& Keywords::Int8s(const std::string& key, const std::vector<uint8_t>& values)
{
    return Add(key, kInt8, values, &ChunkWriter::U8);
}

Keywords& Keywords::Int16s(const std::string& key, const std::vector<int16_t>& values)
{
    return Add(key, kInt16, values, &ChunkWriter::S16);
}

Keywords& Keywords::Ints(const std::string& key, const std::vector<int32_t>& values)
{
    return Add(key, kInt32, values, &ChunkWriter::S32);
}

Keywords& Keywords::Floats(const std::string& key, const std::vector<float>& values)
{
    return Add(key, kFloat, values, &ChunkWriter::Float);
}

Keywords& Keywords::Names(const std::string& key, const std::vector<std::string>& values)
{
    return Add(key, kSymbol, values, &ChunkWriter::Name);
}

Keywords& Keywords::WideStrings(const std::string& key, const std::vector<std::u16string>& values)
{
    return Add(key, kWString, values, WriteWideString);
}

void Keywords::Write(ChunkWriter& out, const ChunkTag& tag) const
{
    out.BeginChunk(tag, kChunkVersion).U32(kEntryFormat);
    for (const auto& writeEntry : m_entries) {
        writeEntry(out);
    }
    out.EndChunk();
}

ChunkWriter WriteStringTable(const std::vector<std::pair<std::string, std::string>>& texts)
{
    Keywords keywords;
    for (const auto& [key, text] : texts) {
        // Texts go in as symbols, so the payload's bytes hold only their indices, and equal texts
        // share one.
        keywords.Name(key, text);
    }
    ChunkWriter out;
    keywords.Write(out);
    return out;
}

}  // namespace support
