#pragma once

#include "anim/reel/ChannelKey.h"
#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"
#include "files/resource/ChunkHeader.h"

namespace qelAnim {

/// A named marker on a reel's time line.
struct ReelEvent {
    Symbol name;
    float time = 0;
};

struct ChannelDesc {
    ChannelKey key;
    uint32_t kindWord = 0;  ///< A `ChannelKind`, or a constant's bits with the lowest one set.
};

/// A channel of the unpacked data versions. These are read, but no reel plays them.
struct AnimChannelData {
    ChunkTag tag = "chan_unc";
    float value = -1;
    uint32_t count = 0;
    Array<uint8_t> data{AllocKind::AnimReel};
};

/// Reel data as a file gives it, kept only until an `AnimReel` is built. A new one is empty.
struct AnimReelResource final : RefCounted {
    static constexpr int kVersionInStream = -1;
    static constexpr uint32_t kMaxChannels = 2048;

    /// Null for a data version other than 4 to 7, and for damaged data, which fails the input.
    static RefPtr<AnimReelResource> Read(ResourceInput& input, int version = kVersionInStream);

    uint32_t flags = 0;
    float frameRate = 0;
    uint32_t frameCount = 0;  ///< The reel takes the low 16 bits.
    uint32_t extraWord = 0;
    float extraFloats[2] = {};
    Array<ReelEvent> events{AllocKind::AnimReel};
    Array<ChannelDesc> descriptors{AllocKind::AnimReel};
    Array<AnimChannelData> channelRecords{AllocKind::AnimReel};

    bool isPacked = false;  ///< The descriptors have kind words and describe `packedData`.
    Array<uint8_t> packedData{AllocKind::AnimReel};
};

}  // namespace qelAnim
