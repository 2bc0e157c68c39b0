#pragma once

#include "platform/sound/Stereo.h"

#include <cstddef>
#include <span>

namespace host {

/// The block-transfer input: loops over a ring of 16-bit little-endian samples at the output rate.
/// The ring is made of units that hold 512 bytes of the left channel and then 512 of the right.
class PcmInput {
public:
    static constexpr size_t kUnitSize = 1024;

    /// The ring must stay valid until `Stop`. A last, partial unit is not played.
    void Start(std::span<const std::byte> ring);
    void Stop() { Start({}); }
    void SetVolume(Stereo gain) { m_gain = gain; }

    /// The byte offset of the unit being played; the ones before it may be filled anew.
    size_t GetPosition() const { return m_unitOffset; }

    /// Adds the next frames to `bus`.
    void MixInto(std::span<Stereo> bus);

private:
    std::span<const std::byte> m_ring;
    size_t m_unitOffset = 0;
    size_t m_frameInUnit = 0;
    Stereo m_gain;
};

}  // namespace host
