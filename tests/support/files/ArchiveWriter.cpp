/*
 * Builds an archive in memory: a short header, a table of locales, types and entries, then the
 * data of each entry from the start of a sector. `Add` only collects; `GetBytes` computes all
 * positions, so it can be called again after further entries.
 */
#include "tests/support/files/ArchiveWriter.h"

#include "core/memory/Allocator.h"
#include "files/File.h"

#include <algorithm>

namespace support {
namespace {

uint32_t FindOrAdd(std::vector<std::string>& list, const std::string& text)
{
    const auto index = static_cast<uint32_t>(std::ranges::find(list, text) - list.begin());
    if (index == list.size()) {
        list.push_back(text);
    }
    return index;
}

/// Nothing in the table is aligned.
void PutInt(ChunkWriter& out, size_t value)
{
    const auto word = static_cast<uint32_t>(value);
    out.Raw(&word, sizeof(word));
}

void PutText(ChunkWriter& out, const std::string& text)
{
    PutInt(out, text.size());
    out.Raw(text.data(), text.size());
}

void PutTexts(ChunkWriter& out, const std::vector<std::string>& texts)
{
    PutInt(out, texts.size());
    for (const std::string& text : texts) {
        PutText(out, text);
    }
}

}  // namespace

ArchiveWriter& ArchiveWriter::Add(std::string name, Bytes data, const std::string& type,
                                  const std::string& locale)
{
    m_entries.push_back(
        {std::move(name), std::move(data), FindOrAdd(m_types, type),
         locale.empty() ? std::nullopt : std::optional(FindOrAdd(m_locales, locale))});
    return *this;
}

Bytes ArchiveWriter::GetBytes() const
{
    constexpr uint32_t kFormatMarker = 1;
    ChunkWriter out;
    // The size can be taken from a trial table, because the sector number changes values in it but
    // never its length.
    out.U32(kFormatMarker).U32(static_cast<uint32_t>(WriteTable(0).size()));

    // Sectors count from the one in which the table ends, so that one is usually lost to it.
    const bool endsOnSector = (out.GetSize() + WriteTable(0).size()) % kSectorSize == 0;
    out.Raw(WriteTable(endsOnSector ? 0 : 1)).Align(kSectorSize);
    for (const Entry& entry : m_entries) {
        out.Raw(entry.data).Align(kSectorSize);
    }
    return out.GetBytes();
}

Bytes ArchiveWriter::WriteTable(uint32_t firstSector) const
{
    ChunkWriter out;
    PutTexts(out, m_locales);
    PutTexts(out, m_types);
    PutInt(out, m_entries.size());

    size_t sector = firstSector;
    for (const auto& [name, data, type, locale] : m_entries) {
        PutInt(out, type);
        PutText(out, name);
        // The first locale has the highest bit: of three, they get 4, 2 and 1. This depends on the
        // final number of locales, so it cannot be settled in `Add`. No locale gives 0.
        PutInt(out, locale ? size_t{1} << (m_locales.size() - 1 - *locale) : 0);
        PutInt(out, sector);
        PutInt(out, data.size());
        // One byte takes a whole sector, while an empty entry takes none and shares its start with
        // the next.
        sector += RoundUp(data.size(), kSectorSize) / kSectorSize;
    }
    return out.GetBytes();
}

}  // namespace support
