/*
 * Walks a ring unit by unit, pairing each left sample with the right one half a unit later, and
 * adds the scaled pairs to a bus.
 */
#include "platform/sound/PcmInput.h"

#include <cstring>

namespace host {
namespace {

constexpr size_t kFramesPerUnit = PcmInput::kUnitSize / sizeof(StereoFrame);

float ReadSample(const std::byte* unit, size_t index)
{
    int16_t sample;
    std::memcpy(&sample, unit + index * sizeof sample, sizeof sample);
    return sample;
}

}  // namespace

void PcmInput::Start(std::span<const std::byte> ring)
{
    // Cuts 2500 bytes to 2048, so that a unit read at any offset lies wholly inside the ring.
    m_ring = ring.first(ring.size() / kUnitSize * kUnitSize);
    m_unitOffset = 0;
    m_frameInUnit = 0;
}

void PcmInput::MixInto(std::span<Stereo> bus)
{
    // Also keeps the modulo below from dividing by zero.
    if (m_ring.empty()) {
        return;
    }
    for (Stereo& frame : bus) {
        const std::byte* unit = &m_ring[m_unitOffset];
        frame += m_gain * Stereo{ReadSample(unit, m_frameInUnit),
                                 ReadSample(unit, kFramesPerUnit + m_frameInUnit)};
        if (++m_frameInUnit == kFramesPerUnit) {
            m_frameInUnit = 0;
            m_unitOffset = (m_unitOffset + kUnitSize) % m_ring.size();
        }
    }
}

}  // namespace host
