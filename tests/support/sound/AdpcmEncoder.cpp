/*
 * Makes sine waves and encodes samples as ADPCM blocks by trial. `EncodeAdpcm` cuts the wave into
 * blocks, `EncodeBest` tries each allowed filter with each shift, and `Encode` decodes as it
 * encodes to measure the error. The winning attempt carries the decoder's last two samples into
 * the next block, so blocks must be encoded in order.
 */
#include "tests/support/sound/AdpcmEncoder.h"

#include "platform/sound/Adpcm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace support {
namespace {

using host::kAdpcmBlockSamples;
using BlockSamples = std::array<int16_t, kAdpcmBlockSamples>;

// At this shift a nibble counts single steps of 1; at shift 0 the step is 4096.
constexpr int kFinestShift = 12;

/// One way to encode a block, and the decoder's state after it.
struct Attempt {
    host::AdpcmBlock block{};
    int last = 0;
    int beforeLast = 0;
    double error = 0;
};

Attempt Encode(const BlockSamples& samples, const Attempt& previous, int filterNumber, int shift)
{
    const host::AdpcmFilter filter = host::kAdpcmFilters[filterNumber];
    const int step = 1 << (kFinestShift - shift);
    // The block starts zeroed, which the OR of the nibbles below relies on.
    Attempt attempt = {.last = previous.last, .beforeLast = previous.beforeLast};
    // Filter 2 with shift 5 gives 0x25.
    attempt.block.coding = filterNumber << 4 | shift;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Predicts from decoded samples, not from the input, so that rounding errors are corrected
        // later instead of adding up. The weights are in 64ths.
        const int prediction =
            (attempt.last * filter.last + attempt.beforeLast * filter.beforeLast) / 64;
        // A difference of 1000 at shift 4, where the step is 256, gives 3.9 and so nibble 4, which
        // decodes as 1024. What four signed bits cannot hold is clamped and shows up in the error.
        const int nibble =
            std::clamp<int>(std::lrint(float(samples[i] - prediction) / step), -8, 7);
        // Even samples take the low half of the byte, odd ones the high half.
        attempt.block.nibbles[i / 2] |= (nibble & 0xF) << 4 * (i % 2);
        attempt.beforeLast = attempt.last;
        attempt.last = std::clamp(prediction + nibble * step, INT16_MIN, INT16_MAX);
        const double miss = attempt.last - samples[i];
        attempt.error += miss * miss;
    }
    return attempt;
}

Attempt EncodeBest(const BlockSamples& samples, const Attempt& previous, int filterCount)
{
    // Infinite, so that the first attempt replaces it. On a tie the earlier attempt stays.
    Attempt best = {.error = INFINITY};
    for (int filter = 0; filter < filterCount; ++filter) {
        for (int shift = 0; shift <= kFinestShift; ++shift) {
            const Attempt attempt = Encode(samples, previous, filter, shift);
            best = attempt.error < best.error ? attempt : best;
        }
    }
    return best;
}

}  // namespace

Wave MakeTone(float hertz, size_t length, float rate, float amplitude)
{
    Wave wave(length);
    for (size_t i = 0; i < length; ++i) {
        wave[i] = std::lrint(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate));
    }
    return wave;
}

Bytes EncodeAdpcm(const Wave& wave, std::optional<size_t> loopStart)
{
    ChunkWriter out;
    Attempt attempt;
    for (size_t start = 0; start < wave.size(); start += kAdpcmBlockSamples) {
        BlockSamples samples{};
        std::copy_n(&wave[start], std::min(samples.size(), wave.size() - start), samples.begin());

        // The loop's first block is reached from two places, so it must predict nothing.
        const bool startsLoop = loopStart && *loopStart - start < kAdpcmBlockSamples;
        // A filter count of 1 leaves only filter 0. For blocks past the loop's start the unsigned
        // difference wraps to a huge number, so just one block matches: with `loopStart` 56, the
        // one at 56, not those at 28 or 84.
        attempt = EncodeBest(samples, attempt, startsLoop ? 1 : host::kAdpcmFilters.size());
        attempt.block.flags = (loopStart ? host::kAdpcmRepeat : 0) |
                              (startsLoop ? host::kAdpcmLoopStart : 0) |
                              (start + kAdpcmBlockSamples >= wave.size() ? host::kAdpcmEnd : 0);
        out.Raw(&attempt.block, sizeof attempt.block);
    }
    return out.GetBytes();
}

}  // namespace support
