#pragma once

#include "game/Namespace.h"

#include <cstdint>

// The layout of a saved game, and of the new-game template; see docs/saves.md.

namespace game {

inline constexpr uint32_t kSaveVersion = 0x0001'0001;

/// The header block and every chunk end in the `Crc32` of their other bytes.
inline constexpr uint32_t kSaveCheckWordSize = 4;

/// The start of the header block. The chunk table follows, then the names.
struct SaveHeader {
    uint32_t blockSize;
    uint32_t version;
    float percentComplete;
    uint32_t icon;
    int32_t regionIndex;
    uint32_t levelCount;
    uint32_t regionCount;
};

/// An entry of the chunk table, which lists the global data, the levels, then the regions.
struct SaveChunk {
    uint32_t offset;
    uint32_t size;  ///< With the check word.
};

static_assert(sizeof(SaveHeader) == 28 && sizeof(SaveChunk) == 8);

}  // namespace game
