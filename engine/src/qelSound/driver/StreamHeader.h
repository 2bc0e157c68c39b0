#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSound {

/// The start of a stream file. Its ADPCM blocks follow at `kSize`; in stereo they alternate between
/// the channels, left first.
struct StreamHeader {
    static constexpr int32_t kSize = 2048;
    static constexpr int32_t kNoLoop = -1;

    uint32_t format = 0;
    int32_t sampleRate = 0;
    int32_t loopStart = kNoLoop;  ///< In samples.
    int32_t sampleCount = 0;
    uint32_t storedChannelCount = 0;  ///< One less than the count in format 0.
    uint32_t reverbVolume = 0;

    bool IsLooping() const { return loopStart != kNoLoop; }
    uint32_t GetChannelCount() const { return storedChannelCount + (format == 0); }
};

}  // namespace qelSound
