/*
 * Appends values to one growing byte vector, from which the writers of the other formats take
 * their output. Chunks nest through a stack of start positions: a header goes out before its size
 * is known, and ending the chunk patches the size in. Offsets and alignment count from the start
 * of this writer's bytes.
 */
#include "tests/support/files/ChunkWriter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace support {

ChunkWriter& ChunkWriter::Floats(const std::vector<float>& values)
{
    for (const float value : values) {
        Float(value);
    }
    return *this;
}

ChunkWriter& ChunkWriter::Raw(const void* data, size_t size)
{
    const auto* first = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), first, first + size);
    return *this;
}

ChunkWriter& ChunkWriter::Zeros(size_t count)
{
    m_bytes.resize(m_bytes.size() + count);
    return *this;
}

ChunkWriter& ChunkWriter::Text(std::string_view text)
{
    return Raw(text.data(), text.size()).Zeros(1);
}

ChunkWriter& ChunkWriter::Align(size_t alignment)
{
    // The outer modulo keeps an aligned size unpadded: with alignment 4, size 6 gets 2 zeros, and
    // size 8 gets 0 instead of 4.
    return Zeros((alignment - m_bytes.size() % alignment) % alignment);
}

uint16_t ChunkWriter::AddSymbol(std::string_view name)
{
    const size_t index = std::ranges::find(m_symbols, name) - m_symbols.begin();
    if (index == m_symbols.size()) {
        m_symbols.emplace_back(name);
    }
    return static_cast<uint16_t>(index);
}

ChunkWriter& ChunkWriter::BeginChunk(const ChunkTag& tag, int32_t version)
{
    Align(ChunkHeader::kAlignment);
    // Taken after the padding, which thus belongs to the enclosing chunk and not to this one.
    m_openChunks.push_back(GetSize());
    const ChunkHeader header{.tag = tag, .version = version};
    return Raw(&header, sizeof(header));
}

ChunkWriter& ChunkWriter::EndChunk()
{
    assert(!m_openChunks.empty());
    const uint32_t start = m_openChunks.back();
    m_openChunks.pop_back();
    // The size covers the header and all nested chunks.
    PatchU32(start + offsetof(ChunkHeader, size), GetSize() - start);
    return *this;
}

ChunkWriter& ChunkWriter::BeginTable(const ChunkTag& tag, size_t count)
{
    constexpr uint16_t kReserved = 0;
    return BeginChunk(tag).U16(static_cast<uint16_t>(count)).U16(kReserved);
}

ChunkWriter& ChunkWriter::SymbolTableChunk(std::span<const std::string> names)
{
    BeginTable("symbols", names.size());
    for (const std::string& name : names) {
        Text(name);
    }
    return EndChunk();
}

ChunkWriter& ChunkWriter::StringTableChunk(std::span<const std::string> names)
{
    BeginTable("strings", names.size());
    for (const std::string& name : names) {
        Name(name);
    }
    return EndChunk();
}

uint32_t ChunkWriter::ReserveU32()
{
    // Measured back from the end, as `U32` may pad first: at size 5 the word lands at 8, not 5.
    return U32(0).GetSize() - sizeof(uint32_t);
}

void ChunkWriter::PatchU32(uint32_t position, uint32_t value)
{
    assert(position + sizeof(value) <= m_bytes.size());
    std::memcpy(&m_bytes[position], &value, sizeof(value));
}

const Bytes& ChunkWriter::GetBytes() const
{
    assert(m_openChunks.empty());
    return m_bytes;
}

}  // namespace support
