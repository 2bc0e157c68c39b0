#pragma once

#include "platform/graphics/gs/Memory.h"
#include "platform/graphics/gs/TextureCache.h"

namespace host::gs {

class DepthBounds;

/// The registers of one drawing context.
struct ContextRegisters {
    Tex0 tex0;
    Tex1 tex1;
    MipBases1 mipBases1;
    MipBases2 mipBases2;
    Clamp clamp;
    XyOffset offset;
    Scissor scissor;
    Alpha alpha;
    Test test;
    Frame frame;
    ZBuffer zBuffer;
};

/// The registers that bear on how a primitive is drawn.
struct Registers {
    Prim prim;
    ContextRegisters contexts[2];
    TexAlpha texAlpha;
    FogColour fogColour;
    ColourClamp colourClamp{.on = true};

    const ContextRegisters& GetContext() const { return contexts[static_cast<int>(prim.context)]; }
    TextureSource GetTextureSource() const;
};

/// A rectangle of pixels that leaves out its right and bottom edges.
struct Bounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
    bool operator==(const Bounds&) const = default;
    Bounds Intersect(const Bounds& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

/// Every wrap mode as one rule: a texel coordinate is masked, then clamped.
struct TexelRange {
    int32_t mask = 0;
    int32_t first = 0;
    int32_t last = 0;
};

enum class MipFilter { None, Nearest, Linear };

/// Texel coordinates and levels of detail are fixed point with this many bits of fraction.
inline constexpr int32_t kFractionBits = 8;
inline constexpr int32_t kFixedOne = 1 << kFractionBits;

struct Sampler {
    const DecodedTexture* texture = nullptr;
    float scaleU = 0;  ///< From S / Q to fixed-point texels.
    float scaleV = 0;
    TexelRange u;
    TexelRange v;
    bool magnifyLinear = false;
    bool minifyLinear = false;
    MipFilter mipFilter = MipFilter::None;
    int32_t lastLevel = 0;
    float lodScale = 0;
    int32_t lodOffset = 0;
    TextureFunction function = TextureFunction::Modulate;
    bool hasAlpha = false;
    /// Set where the texels of a 32-bit texture of one level are read from GS memory as it stands,
    /// and `texture` gives only its shape: for shapes whose texels lie side by side on their
    /// pixels, one to each column, while nothing writes the texture's pages.
    const uint32_t* memoryWords = nullptr;
    BufferLayout<32> memoryLayout;
};

/// Every alpha test as one rule: pass within a range, or outside it.
struct AlphaRange {
    int32_t low = 0;
    int32_t high = UINT8_MAX;
    bool inverted = false;
};

/// Whether each byte of `bits` is all set or all clear.
constexpr bool IsWholeBytes(uint32_t bits)
{
    // Each byte's top bit, spread over its byte.
    constexpr uint32_t kTopBits = 0x8080'8080;
    return ((bits & kTopBits) >> 7) * UINT8_MAX == bits;
}
static_assert(IsWholeBytes(0) && IsWholeBytes(UINT32_MAX) && IsWholeBytes(0xff00'ff00));
static_assert(!IsWholeBytes(0x7f00'0000) && !IsWholeBytes(0x0000'0080) &&
              !IsWholeBytes(0x0f0f'00f0));

/// The registers worked into the form that the pixel loops want. Never changes once it is in use.
struct DrawState {
    DrawState(const Registers& registers, Memory& memory);

    void SetTexture(const Registers& registers, const DecodedTexture& texture);
    bool UsesDepth() const { return testsDepth || writesDepth; }
    /// Works out `writesWholeBytes` from the written bits and the depth's, for a copy that changes
    /// them.
    void FindWholeBytes()
    {
        writesWholeBytes = IsWholeBytes(writtenBits) && IsWholeBytes(uint32_t(depthMask));
    }

    // The target.
    uint8_t* memory;
    uint32_t frameBlock;
    uint32_t depthBlock;
    uint32_t bufferWidth;
    bool frameIs16Bit;
    bool frameHasAlpha;
    Bounds scissor;
    /// Attributes are taken this many pixels above the pixel that they colour.
    float sampleRise = 0;

    // The colour.
    bool gouraud;
    Sampler sampler;
    bool fogged;
    int32_t fogColour;

    // The tests.
    bool testsAlpha;
    AlphaRange alphaRange;
    bool testsDestinationAlpha;
    bool destinationAlphaBit;
    bool testsDepth;
    int32_t depthMargin;  ///< By how much a pixel must be nearer to pass.
    int32_t depthMask;

    // The writes.
    bool blended;
    Alpha blend;
    bool clampsColour;
    uint32_t writtenBits;
    uint32_t writtenBitsOnAlphaFail;
    bool writesDepth;
    bool writesDepthOnAlphaFail;
    /// Whether each byte of the written bits and of the depth's is all set or all clear, so that
    /// both can be merged a byte at a time. Asked at every shape, so worked out once.
    bool writesWholeBytes;
    /// Of the stored depths, where the state tests the depth and its draws write no stored depth
    /// but by passing that test: its shapes that the test fails throughout are left out.
    DepthBounds* depthBounds = nullptr;
};

}  // namespace host::gs
