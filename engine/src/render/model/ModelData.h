#pragma once

#include "core/math/Mat44.h"
#include "render/ColourLevels.h"

#include <cstdint>

// The records of a model's render data; docs/model-packets.md shows how they lie in the block.

namespace qelRender {

/// Any other value makes a model that draws nothing.
enum class ModelType : uint8_t {
    Rigid = 1,
    Skinned = 2,
    AnimatedMaterial = 3,
};

namespace ModelFlag {
inline constexpr uint32_t kUnlit = 0x100;
inline constexpr uint32_t kFollowsCamera = 0x200;
inline constexpr uint32_t kReadsConstants = 0x400;
inline constexpr uint32_t kTurnsToCamera = 0x800;  ///< About its z axis.
inline constexpr uint32_t kFacesScreen = 0x1000;
}  // namespace ModelFlag

struct ModelHeader {
    Vec4 GetCentre() const { return {sphereCentre[0], sphereCentre[1], sphereCentre[2], 1}; }

    ModelType type;
    uint8_t boneCount;
    uint8_t partCount;
    uint8_t textureTrackCount;
    uint16_t unused;
    uint16_t textureSlotCount;
    uint32_t flags;
    float value;
    float sphereCentre[3];
    float sphereRadius;
    Vec4 boxMin;
    Vec4 boxMax;
    /// Sent with every part: the size of one unit of the packets' whole-number positions.
    Vec4 constant;
};
static_assert(sizeof(ModelHeader) == 80);

namespace PartFlag {
inline constexpr uint16_t kTranslucent = 0x1;
inline constexpr uint16_t kSecondPass = 0x2;  ///< When translucent, it is batched and not sorted.
inline constexpr uint16_t kUnlit = 0x4;
inline constexpr uint16_t kFlatDepth = 0x40;
inline constexpr uint16_t kNoGlow = 0x80;
inline constexpr uint16_t kBends = 0x100;
inline constexpr uint16_t kScreenCopy = 0x200;
inline constexpr uint16_t kSharedPacket = 0x400;
}  // namespace PartFlag

struct PartRecord {
    uint16_t flags;
    uint16_t renderState;  ///< The low bits of the part's render-state key.
    float sortBias;
    /// The packet's offset, and its address once loaded. In a skinned model: how many sub-packets.
    uint32_t packet;
};
static_assert(sizeof(PartRecord) == 12);

struct PartMaterial {
    ColourLevels colour;
    uint16_t textureIndex;
    uint8_t frameCount;  ///< The frames' textures fill the slots from `textureIndex` on.
    uint8_t track : 7;
    uint8_t group : 1;
};
static_assert(sizeof(PartMaterial) == 8);

/// A piece of a skinned part whose bones fit into the vector unit's memory together.
struct SubPacketRecord {
    static constexpr uint16_t kEndOfBones = 0xffff;

    uint32_t packet;     ///< Its address, once loaded.
    uint16_t bones[60];  ///< Indices into the model's bone table.
};
static_assert(sizeof(SubPacketRecord) == 31 * 4);

}  // namespace qelRender
