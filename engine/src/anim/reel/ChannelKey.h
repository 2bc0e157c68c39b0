#pragma once

#include "core/Namespaces.h"

#include <compare>
#include <cstdint>

namespace qelAnim {

/// The top bits of a track's id.
enum class TrackCategory : uint16_t {
    Bone = 0,
    Group1000 = 0x1000,
    Group2000 = 0x2000,
    Group3000 = 0x3000,
};

/// The quantities of a bone's track.
enum BonePart : uint8_t {
    kRotationPart = 0,
    kTranslationPart = 1,
    kScalePart = 2,
    kBoundsPart = 20,
};

inline constexpr int kTransformPartCount = 3;
inline constexpr int kAxisCount = 3;
/// In the bounds part, the axis at which the half extents start.
inline constexpr uint8_t kHalfExtentsAxis = 4;
/// In the rotation part, the axis of the flag that makes frames hold instead of interpolating.
inline constexpr uint8_t kFlagAxis = 8;

/// What a channel animates. A reel's channels are sorted by it.
struct ChannelKey {
    uint16_t track = 0;
    uint8_t part = 0;
    uint8_t axis = 0;

    TrackCategory GetCategory() const { return static_cast<TrackCategory>(track & 0x7000); }
    bool IsTransformComponent() const { return part < kTransformPartCount && axis < kAxisCount; }

    auto operator<=>(const ChannelKey&) const = default;
};

}  // namespace qelAnim
