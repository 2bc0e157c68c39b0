#pragma once

#include "core/Namespaces.h"

#include <array>
#include <cstdint>
#include <span>

namespace qelResource {

class ResourceInput;

/// The type of a chunk: the first 8 characters of its name, padded with zeros. Compares as raw
/// bytes, also against a literal: `header.tag == "model"`.
struct ChunkTag {
    static constexpr size_t kLength = 8;

    constexpr ChunkTag() = default;
    constexpr ChunkTag(const char* name)
    {
        for (size_t i = 0; i < kLength && name[i] != 0; ++i) {
            chars[i] = name[i];
        }
    }

    /// For the log. An 8-character tag has no terminator: print it with "%.8s".
    operator std::span<const char, kLength>() const { return chars; }
    const char* GetChars() const { return chars.data(); }

    friend constexpr bool operator==(const ChunkTag&, const ChunkTag&) = default;

    std::array<char, kLength> chars{};
};

constexpr bool ChunkTagEquals(const ChunkTag& a, const ChunkTag& b)
{
    return a == b;
}

/// What every chunk of a data file starts with, at a multiple of 4.
struct ChunkHeader {
    static constexpr int32_t kSize = 16;
    static constexpr uint32_t kAlignment = 4;

    void Read(ResourceInput& input);

    /// Negative for a damaged header.
    int32_t PayloadSize() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(size) - kSize);
    }

    ChunkTag tag;
    int32_t size = 0;  ///< Of the whole chunk, this header included.
    int32_t version = 0;
};

static_assert(sizeof(ChunkHeader) == ChunkHeader::kSize);

}  // namespace qelResource
