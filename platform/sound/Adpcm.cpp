#include "platform/sound/Adpcm.h"

namespace host {

void AdpcmDecoder::Decode(const AdpcmBlock& block, std::span<int16_t, kAdpcmBlockSamples> samples)
{
    const int shift = block.coding & 0xF;
    const size_t filterNumber = block.coding >> 4;
    const AdpcmFilter filter =
        kAdpcmFilters[filterNumber < kAdpcmFilters.size() ? filterNumber : 0];

    // Each sample waits for the one before it, so this chain sets the pace of the whole mixer. It
    // is kept in registers, and the rare clamp is a branch rather than a part of it.
    int last = m_last;
    int beforeLast = m_beforeLast;
    const auto next = [&](int nibble) {
        const int residual = static_cast<int16_t>(nibble << 12) >> shift;
        int sample = residual + (last * filter.last + beforeLast * filter.beforeLast) / 64;
        if (sample != static_cast<int16_t>(sample)) [[unlikely]] {
            sample = sample < 0 ? INT16_MIN : INT16_MAX;
        }
        beforeLast = last;
        last = sample;
        return static_cast<int16_t>(sample);
    };
    for (size_t i = 0; i < block.nibbles.size(); ++i) {
        samples[2 * i] = next(block.nibbles[i] & 0xF);
        samples[2 * i + 1] = next(block.nibbles[i] >> 4);
    }
    m_last = last;
    m_beforeLast = beforeLast;
}

}  // namespace host
