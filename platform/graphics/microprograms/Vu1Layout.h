#pragma once

#include "platform/graphics/packets/GifTag.h"

#include <cstdint>

// What packets and microprograms agree on: where things lie in VU1 data memory, in quadwords, and
// what their flags mean. docs/model-packets.md is the guide.

namespace host {

/// The two input buffers, as the VIF codes BASE and OFFSET set them.
struct Vu1Buffers {
    uint16_t base = 0;
    uint16_t offset = 0;

    bool operator==(const Vu1Buffers&) const = default;
};

inline constexpr Vu1Buffers kRigidBuffers{22, 448};
inline constexpr Vu1Buffers kSkinnedBuffers{252, 333};
inline constexpr Vu1Buffers kAnimatedMaterialBuffers{17, 450};
inline constexpr Vu1Buffers kSpriteBuffers{0, 459};

inline constexpr uint32_t kMatrixQwords = 4;

/// Absolute addresses, written once for each scene.
namespace SceneData {
inline constexpr uint32_t kWorldToView = 0x3f6;
inline constexpr uint32_t kWorldToClip = 0x3fa;
inline constexpr uint32_t kViewToClipLastRow = 0x3fe;
inline constexpr uint32_t kClipToViewScale = 0x3ff;
inline constexpr uint32_t kSize = 10;
}  // namespace SceneData

/// Absolute too: the matrices of a skinned sub-packet's bones.
namespace BoneData {
inline constexpr uint32_t kMatrices = 40;
inline constexpr uint32_t kMaxBones = (kSkinnedBuffers.base - kMatrices) / kMatrixQwords;
}  // namespace BoneData

/// In the buffer of a part's first batch.
namespace PartData {
inline constexpr uint32_t kObjectMatrix = 0xb2;
inline constexpr uint32_t kScreenScale = 0xb6;
inline constexpr uint32_t kScreenOffset = 0xb7;
inline constexpr uint32_t kPositionScale = 0xb8;  ///< Its w holds the `ObjectFlag` bits.
inline constexpr uint32_t kHeaderSize = 7;        ///< All of the above.

inline constexpr uint32_t kScreenCopyColour = 0xb9;
inline constexpr uint32_t kRefraction = 0xba;

inline constexpr uint32_t kLights = 0xbf;
inline constexpr uint32_t kDirectionalLightsSize = 6;
inline constexpr uint32_t kSHLightsSize = 13;
inline constexpr uint32_t kAmbient = 0xcb;
inline constexpr uint32_t kColour = 0xcc;
inline constexpr uint32_t kScroll = 0xcd;
inline constexpr uint32_t kBendVectors = 0xce;
inline constexpr uint32_t kBendVectorCount = 8;
inline constexpr uint32_t kGlow = 0xd6;
inline constexpr uint32_t kGlowSize = 2;
inline constexpr uint32_t kChannels = 0xd8;
inline constexpr uint32_t kChannelsSize = 12;
inline constexpr uint32_t kWaveAmplitudes = 0xe4;  ///< Sent by the part's own packet.
}  // namespace PartData

/// In place of `PartData` when a part casts a shadow.
namespace CasterData {
inline constexpr uint32_t kGifTag = 0xa0;
inline constexpr uint32_t kPositionScale = 0xa1;  ///< Only x counts, for all three axes.
inline constexpr uint32_t kMatrix = 0xa2;
inline constexpr uint32_t kSize = 6;
}  // namespace CasterData

/// In place of `PartData` when a part receives a shadow.
namespace ReceiverData {
inline constexpr uint32_t kObjectMatrix = 0xc9;
inline constexpr uint32_t kProjector = 0xcd;
inline constexpr uint32_t kShadowClip = 0xd1;
inline constexpr uint32_t kScreenScale = 0xd5;
inline constexpr uint32_t kScreenOffset = 0xd6;
inline constexpr uint32_t kPositionScale = 0xd7;
inline constexpr uint32_t kGifTag = 0xd8;
inline constexpr uint32_t kSize = 16;
}  // namespace ReceiverData

namespace SpriteData {
inline constexpr uint32_t kMaxSprites = 32;
inline constexpr uint32_t kGifTag = 0;
inline constexpr uint32_t kPositions = 0x01;
inline constexpr uint32_t kShapes = 0x21;  ///< Size x, size y, cosine and sine.
inline constexpr uint32_t kColours = 0x41;
// In the first batch only.
inline constexpr uint32_t kScreenScale = 0x61;
inline constexpr uint32_t kScreenOffset = 0x62;
inline constexpr uint32_t kProjectionScale = 0x63;
inline constexpr uint32_t kHeaderSize = 3;
}  // namespace SpriteData

/// A batch of strip vertices, at the start of a buffer.
namespace BatchData {
inline constexpr uint32_t kHeader = 0;
// The first vertex's three quadwords; those of the next follow.
inline constexpr uint32_t kPosition = 1;
inline constexpr uint32_t kTexture = 2;
inline constexpr uint32_t kColour = 3;
inline constexpr uint32_t kVertexSize = 3;

/// Texture coordinates and scrolling count in this many steps to the texture.
inline constexpr float kTextureUnit = 4096;
inline constexpr float kNormalUnit = 127;
inline constexpr float kWeightUnit = 128;
/// Full intensity is 255 halved, and in red, green and blue without the lowest bit.
inline constexpr uint32_t kFullColour = 126;
inline constexpr uint32_t kFullAlpha = 127;
}  // namespace BatchData

/// A vertex's colour as it is sent. The spare bits say what the vertex does in its strip.
struct StripColour {
    /// `noDraw`: it completes no triangle. `reversed`: the one that it completes runs clockwise.
    static constexpr StripColour Make(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                      bool noDraw, bool reversed)
    {
        return {red, uint8_t((green & ~1) | reversed), uint8_t((blue & ~1) | noDraw), alpha};
    }

    uint8_t red, greenAndReversed, blueAndNoDraw, alpha;
};
static_assert(sizeof(StripColour) == 4);

/// The last word of a batch's header.
namespace BatchFlag {
inline constexpr uint32_t kOneSided = 0x1;
inline constexpr uint32_t kLit = 0x2;
inline constexpr uint32_t kGlows = 0x4;
// Arrays of a quadword to the vertex, which follow the vertices in this order.
inline constexpr uint32_t kNormals = 0x10;
inline constexpr uint32_t kBones = 0x20;
inline constexpr uint32_t kWeights = 0x40;
inline constexpr uint32_t kBends = 0x80;
inline constexpr uint32_t kWaves = 0x100;
inline constexpr uint32_t kArrays = kNormals | kBones | kWeights | kBends | kWaves;
}  // namespace BatchFlag

/// A GIF tag for the batch's strip, with flags in the word that its three registers leave free.
constexpr Qword MakeBatchHeader(uint32_t vertexCount, bool textured, bool fogged, uint32_t flags)
{
    const gs::Prim prim{.type = gs::PrimType::TriangleStrip,
                        .gouraud = true,
                        .textured = textured,
                        .fogged = fogged,
                        .blended = true};
    Qword header =
        GifTag::Packed(vertexCount, prim, {GifRegister::St, GifRegister::Rgbaq, GifRegister::Xyzf})
            .ToQword();
    header.word[3] = flags;
    return header;
}

/// What the engine says about the object as a whole.
namespace ObjectFlag {
inline constexpr uint32_t kSHLit = 0x10;
inline constexpr uint32_t kOption20 = 0x20;  ///< No program here makes anything of it.
inline constexpr uint32_t kGlow = 0x40;
/// A hint, which the programs here do not need: inside the view, not tinted and not scrolled.
inline constexpr uint32_t kPlain = 0x100;
}  // namespace ObjectFlag

}  // namespace host
