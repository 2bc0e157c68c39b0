#pragma once

#include "files/resource/ChunkHeader.h"

// The fixed words of a level map file (".mp2").

namespace qelScene::MapFormat {

/// The word whose bytes lie in the file in this order.
constexpr uint32_t MakeTag(const char (&text)[5])
{
    return text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24;
}

inline constexpr ChunkTag kFileTag = "qelfile";
inline constexpr int32_t kFileVersion = 0;
inline constexpr uint32_t kMagic = MakeTag("MAP0");

// Each stands before an optional part; any other word in its place says that the part is absent.
inline constexpr uint32_t kSection = MakeTag("MPSN");
inline constexpr uint32_t kGeometry = MakeTag("MPGM");
inline constexpr uint32_t kEdges = MakeTag("MEDG");
inline constexpr uint32_t kItems = MakeTag("MPIM");
inline constexpr uint32_t kCellTable = MakeTag("MCEL");

inline constexpr uint32_t kSegmentSize = 24;
inline constexpr uint32_t kMarkerSize = 32;
inline constexpr uint32_t kItemSize = 20;
inline constexpr uint32_t kCellPairSize = 4;

}  // namespace qelScene::MapFormat
