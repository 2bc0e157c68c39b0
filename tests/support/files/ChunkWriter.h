#pragma once

#include "files/resource/ChunkHeader.h"
#include "tests/support/core/Support.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace support {

using Bytes = std::vector<uint8_t>;

/// Writes what a `ResourceInput` reads: little-endian values at their natural alignment, nested
/// chunks, and symbols as indices into a table that it collects on the way. The writers of all
/// formats build on it, and one that holds a resource's bytes and symbols is that resource's
/// payload.
///
///     ChunkWriter out;
///     out.BeginChunk("mesh", 2).Name("door").U32(1).Floats({0, 0, 1}).EndChunk();
class ChunkWriter {
public:
    ChunkWriter& U8(uint8_t value) { return Value(value); }
    ChunkWriter& U16(uint16_t value) { return Value(value); }
    ChunkWriter& U32(uint32_t value) { return Value(value); }
    ChunkWriter& S16(int16_t value) { return Value(value); }
    ChunkWriter& S32(int32_t value) { return Value(value); }
    ChunkWriter& Float(float value) { return Value(value); }
    ChunkWriter& Floats(const std::vector<float>& values);
    ChunkWriter& Vector3(const auto& v) { return Floats({v.x, v.y, v.z}); }
    ChunkWriter& Vector4(const auto& v) { return Floats({v.x, v.y, v.z, v.w}); }

    // These do not align.
    ChunkWriter& Raw(const void* data, size_t size);
    ChunkWriter& Raw(std::span<const uint8_t> bytes) { return Raw(bytes.data(), bytes.size()); }
    ChunkWriter& Zeros(size_t count);
    /// The characters and a terminating zero.
    ChunkWriter& Text(std::string_view text);

    /// Pads with zeros to a multiple of `alignment`.
    ChunkWriter& Align(size_t alignment);

    /// A symbol, as `ReadSymbol` reads it.
    ChunkWriter& Name(std::string_view name) { return U16(AddSymbol(name)); }
    /// The name's index in this writer's table, where it is added if it is new.
    uint16_t AddSymbol(std::string_view name);

    ChunkWriter& BeginChunk(const ChunkTag& tag, int32_t version = 0);
    /// Fills in the size of the innermost open chunk. Adds no padding.
    ChunkWriter& EndChunk();

    /// The chunk that lists a stream's symbols as texts.
    ChunkWriter& SymbolTableChunk(std::span<const std::string> names);
    /// The chunk that lists a resource's symbols, as indices into this writer's table.
    ChunkWriter& StringTableChunk(std::span<const std::string> names);

    /// Writes a word whose value is not known yet, and returns its position for `PatchU32`.
    uint32_t ReserveU32();
    void PatchU32(uint32_t position, uint32_t value);

    uint32_t GetSize() const { return static_cast<uint32_t>(m_bytes.size()); }
    /// Every chunk must have been ended.
    const Bytes& GetBytes() const;
    /// By index.
    const std::vector<std::string>& GetSymbols() const { return m_symbols; }

private:
    template <class T>
    ChunkWriter& Value(T value)
    {
        return Align(sizeof(T)).Raw(&value, sizeof(T));
    }

    ChunkWriter& BeginTable(const ChunkTag& tag, size_t count);

    Bytes m_bytes;
    std::vector<std::string> m_symbols;
    std::vector<uint32_t> m_openChunks;  ///< Where their headers start.
};

}  // namespace support
