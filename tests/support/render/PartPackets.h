#pragma once

#include "platform/graphics/packets/Qword.h"
#include "tests/support/render/Mesh.h"

#include <optional>

namespace support {

/// The size of one unit of a packet's positions.
inline constexpr float kPositionUnit = 1.0f / 4096;

/// How a part's vertices go to VU1.
struct PacketFormat {
    uint32_t batchFlags = 0;  ///< `host::BatchFlag` bits.
    bool fogged = true;
    uint32_t beginSlot = 0;
    uint32_t resumeSlot = 0;  ///< For a skinned part's later packets.
    std::optional<Vec4> waveAmplitudes;
};

struct PartPacket {
    std::vector<host::Qword> chain;
    std::vector<uint32_t> bones;  ///< Those that must be in VU1 for it, in order.
};

/// One packet, or for a skinned mesh as many as its bones need.
std::vector<PartPacket> WritePartPackets(const Mesh& mesh, const PacketFormat& format);

}  // namespace support
