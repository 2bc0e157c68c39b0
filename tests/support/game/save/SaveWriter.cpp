/*
 * Writes a saved game in the layout of SaveFormat.h, from levels, regions and global data that a
 * test adds. GetBytes puts a header with a chunk table and the names first, then the chunks:
 * global data, levels, regions. Header and chunks all go through Seal, which pads them and adds a
 * checksum.
 */
#include "tests/support/game/save/SaveWriter.h"

#include "core/util/Crc32.h"
#include "game/app/save/SaveFormat.h"
#include "script/PersistentData.h"
#include "tests/support/script/ScriptAssembler.h"

namespace support {
namespace {

constexpr size_t kAlignment = 4;

Bytes MakeEmptyBlock()
{
    return Bytes(sizeof(PersistentData::Header));
}

/// Pads the bytes, and adds their check word.
Bytes Seal(const Bytes& data)
{
    ChunkWriter out;
    out.Raw(data).Align(kAlignment);
    // The checksum covers the padding too: 5 bytes become 8, and 12 with the check word.
    return out.U32(Crc32(out.GetBytes().data(), out.GetSize())).GetBytes();
}

}  // namespace

SaveWriter::SaveWriter() : globalData(MakeEmptyBlock()) {}

SaveWriter::SaveWriter(const ScriptAssembler& scripts)
    : globalData(scripts.WritePersistentData("global"))
{
}

SaveWriter& SaveWriter::Level(std::string name, size_t mapBytes)
{
    levels.push_back({std::move(name), Bytes(mapBytes)});
    return *this;
}

SaveWriter& SaveWriter::Region(const ScriptAssembler& scripts, const std::string& name)
{
    regions.push_back({name, scripts.WritePersistentData(name)});
    return *this;
}

SaveWriter& SaveWriter::Region(std::string name)
{
    regions.push_back({std::move(name), MakeEmptyBlock()});
    return *this;
}

Bytes SaveWriter::GetBytes() const
{
    std::vector<Bytes> chunks = {Seal(globalData)};
    ChunkWriter names;
    for (const std::vector<Entry>* entries : {&levels, &regions}) {
        for (const Entry& entry : *entries) {
            chunks.push_back(Seal(entry.data));
            // The length byte counts two more than the characters, 7 for "abbey", so a name can
            // have at most 253.
            names.U8(entry.name.size() + 2).Text(entry.name);
        }
    }
    // Aligned before it is measured, so that headerSize counts the padding.
    names.Align(kAlignment);

    const uint32_t headerSize = sizeof(game::SaveHeader) + chunks.size() * sizeof(game::SaveChunk) +
                                names.GetSize() + game::kSaveCheckWordSize;
    ChunkWriter header;
    header.U32(headerSize).U32(game::kSaveVersion).Float(percentComplete).U32(icon);
    header.S32(regionIndex).U32(levels.size()).U32(regions.size());

    ChunkWriter body;
    for (const Bytes& chunk : chunks) {
        // Offsets count from the start of the file: with a header of 100 bytes and a first chunk
        // of 12, the second starts at 112. Sizes include padding and check word.
        header.U32(headerSize + body.GetSize()).U32(chunk.size());
        body.Raw(chunk);
    }
    header.Raw(names.GetBytes());
    return ChunkWriter().Raw(Seal(header.GetBytes())).Raw(body.GetBytes()).GetBytes();
}

}  // namespace support
