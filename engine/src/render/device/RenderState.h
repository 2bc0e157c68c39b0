#pragma once

#include "platform/graphics/microprograms/Microcode.h"
#include "platform/graphics/microprograms/Vu1Layout.h"
#include "render/RenderTypes.h"

#include <bit>

namespace qelRender {

enum class BlendMode : uint32_t {
    Opaque,
    DestAlpha,
    Alpha,
    Additive,
    Subtractive,
    Multiply,
    DestAlphaAdditive,
    Half,
};

enum class TestMode : uint32_t {
    Depth,
    AlphaAndDepth,
    DepthReadOnly,
    None,
};

/// The 64-bit key that says what state a draw needs. Draws of one texture and key are batched.
struct RenderState {
    bool clamp : 1 = false;
    BlendMode blend : 3 = BlendMode::Opaque;
    TestMode test : 2 = TestMode::Depth;
    uint32_t unused : 10 = 0;
    bool noColourWrite : 1 = false;
    bool noAlphaWrite : 1 = false;
    bool noDepthWrite : 1 = false;
    uint32_t unused2 : 4 = 0;
    /// The draw sets registers of its own, so that all must be written again after it.
    bool disturbsState : 1 = false;
    host::ProgramSet programs = 0;
    /// All zero for a draw that does not use VU1.
    host::Vu1Buffers buffers;

    static constexpr RenderState FromBits(uint64_t bits)
    {
        return std::bit_cast<RenderState>(bits);
    }
    constexpr uint64_t ToBits() const { return std::bit_cast<uint64_t>(*this); }

    constexpr RenderState WithProgram(host::ProgramSet set, host::Vu1Buffers layout) const
    {
        RenderState state = *this;
        state.programs = set;
        state.buffers = layout;
        return state;
    }

    bool operator==(const RenderState&) const = default;
};
static_assert(sizeof(RenderState) == sizeof(uint64_t));

struct MaterialState {
    RenderState key;
    bool translucent;  ///< Must be drawn back to front.
    bool blended;      ///< Must be drawn after what is opaque.
};

MaterialState MaterialToRenderState(MaterialFlags flags);

}  // namespace qelRender
