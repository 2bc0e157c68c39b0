/*
 * Turns the collected resources into one bigfile, held in memory. Every resource becomes a chunk
 * of its own inside a single outer chunk, behind the symbol table that their names index.
 */
#include "tests/support/files/BundleWriter.h"

namespace support {

BundleWriter& BundleWriter::Add(const ChunkTag& tag, std::string name, ChunkWriter payload,
                                std::string locale)
{
    m_resources.push_back({tag, std::move(name), std::move(locale), std::move(payload)});
    return *this;
}

Bytes BundleWriter::GetBytes() const
{
    constexpr int32_t kVersion = 1;
    constexpr size_t kPayloadAlignment = 16;

    // The table comes first in the file, so it must know every name beforehand.
    ChunkWriter out;
    for (const Resource& resource : m_resources) {
        out.AddSymbol(resource.name);
        out.AddSymbol(resource.locale);
        for (const std::string& symbol : resource.payload.GetSymbols()) {
            out.AddSymbol(symbol);
        }
    }

    // Later `Name` calls find their names in this finished table; one that added a symbol now
    // would write an index that the file does not list.
    out.BeginChunk("qelfile", kVersion).SymbolTableChunk(out.GetSymbols());
    for (const auto& [tag, name, locale, payload] : m_resources) {
        out.BeginChunk(tag).Name(name).Name(locale).StringTableChunk(payload.GetSymbols());
        out.U32(payload.GetSize()).Align(kPayloadAlignment).Raw(payload.GetBytes()).EndChunk();
    }
    return out.EndChunk().GetBytes();
}

}  // namespace support
