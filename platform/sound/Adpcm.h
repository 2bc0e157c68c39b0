#pragma once

#include <array>
#include <cstdint>
#include <span>

// The sound processor's sample format: 16-byte blocks of 28 four-bit residuals.

namespace host {

inline constexpr uint32_t kAdpcmBlockSize = 16;
inline constexpr uint32_t kAdpcmBlockSamples = 28;

/// The bits of a block's second byte.
enum AdpcmFlag : uint8_t {
    kAdpcmEnd = 1,        ///< After this block the voice jumps to its loop address...
    kAdpcmRepeat = 2,     ///< ...if this is set too. If not, it ends.
    kAdpcmLoopStart = 4,  ///< This block becomes the loop address.
};

struct AdpcmBlock {
    uint8_t coding;  ///< The shift in the low nibble, the filter in the high one.
    uint8_t flags;
    std::array<uint8_t, kAdpcmBlockSamples / 2> nibbles;  ///< Low nibble first.
};
static_assert(sizeof(AdpcmBlock) == kAdpcmBlockSize);

/// The weights of the last two samples in the prediction of the next, in 64ths.
struct AdpcmFilter {
    int last;
    int beforeLast;
};
inline constexpr std::array<AdpcmFilter, 5> kAdpcmFilters = {
    {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}}};

/// Carries the prediction from one block to the next.
class AdpcmDecoder {
public:
    /// A filter number that does not exist predicts nothing.
    void Decode(const AdpcmBlock& block, std::span<int16_t, kAdpcmBlockSamples> samples);

    /// The last two samples decoded, from which the next block's are predicted.
    int GetLast() const { return m_last; }
    int GetBeforeLast() const { return m_beforeLast; }
    /// Stands as if it had just decoded `samples`.
    void Resume(std::span<const int16_t, kAdpcmBlockSamples> samples)
    {
        m_last = samples[kAdpcmBlockSamples - 1];
        m_beforeLast = samples[kAdpcmBlockSamples - 2];
    }

private:
    int m_last = 0;
    int m_beforeLast = 0;
};

/// The flags that make a buffer of `bufferSize` bytes play as an endless ring, for its block at
/// byte `offset`.
constexpr uint8_t GetRingFlags(uint32_t offset, uint32_t bufferSize)
{
    return kAdpcmRepeat | (offset == 0 ? kAdpcmLoopStart : 0) |
           (offset + kAdpcmBlockSize == bufferSize ? kAdpcmEnd : 0);
}

}  // namespace host
