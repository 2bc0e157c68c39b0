#pragma once

#include "tests/support/files/ChunkWriter.h"

#include <optional>

namespace support {

/// One channel of 16-bit samples.
using Wave = std::vector<int16_t>;

inline constexpr float kToneAmplitude = 16000;

/// A sine wave. It loops without a seam when `length` holds whole periods and whole blocks of 28.
Wave MakeTone(float hertz, size_t length, float rate = 48000, float amplitude = kToneAmplitude);

/// Sound-processor blocks, the last one filled up with silence. Their flags end the voice there, or
/// send it back to the block that holds the sample `loopStart`.
Bytes EncodeAdpcm(const Wave& wave, std::optional<size_t> loopStart = std::nullopt);

}  // namespace support
