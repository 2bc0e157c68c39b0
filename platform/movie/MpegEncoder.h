#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Makes the video of the tests' and the sample disc's movies. The game itself never encodes.

namespace host {

struct CodedPicture {
    int frame;  ///< Its place in the order of showing.
    std::vector<uint8_t> bytes;
};

/// Fills in a frame's pixels, row by row, as bytes red, green, blue and one that is ignored.
using FramePainter = std::function<void(int frame, std::span<uint32_t> pixels)>;

/// MPEG-2 video of 30 frames a second with all three kinds of picture, in the order of decoding.
/// The sizes must be even. There is no sequence end code.
std::vector<CodedPicture> EncodeMpegVideo(uint32_t width, uint32_t height, int frameCount,
                                          const FramePainter& paint);

}  // namespace host
