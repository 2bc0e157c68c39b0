#include "platform/sound/Adpcm.h"

#include <algorithm>

namespace host {

void AdpcmDecoder::Decode(const AdpcmBlock& block, std::span<int16_t, kAdpcmBlockSamples> samples)
{
    const int shift = block.coding & 0xF;
    const size_t filterNumber = block.coding >> 4;
    const AdpcmFilter filter =
        kAdpcmFilters[filterNumber < kAdpcmFilters.size() ? filterNumber : 0];

    const auto next = [&](int nibble) {
        const int residual = static_cast<int16_t>(nibble << 12) >> shift;
        const int prediction = (m_last * filter.last + m_beforeLast * filter.beforeLast) / 64;
        m_beforeLast = m_last;
        m_last = std::clamp(residual + prediction, INT16_MIN, INT16_MAX);
        return static_cast<int16_t>(m_last);
    };
    for (size_t i = 0; i < block.nibbles.size(); ++i) {
        samples[2 * i] = next(block.nibbles[i] & 0xF);
        samples[2 * i + 1] = next(block.nibbles[i] >> 4);
    }
}

}  // namespace host
