#pragma once

#include "platform/graphics/microprograms/Microcode.h"
#include "platform/graphics/microprograms/Vu1Layout.h"
#include "render/RenderTypes.h"

namespace qelRender {

enum class BlendMode : uint8_t {
    Opaque,
    DestAlpha,
    Alpha,
    Additive,
    Subtractive,
    Multiply,
    DestAlphaAdditive,
    Half,
};

enum class TestMode : uint8_t {
    Depth,
    AlphaAndDepth,
    DepthReadOnly,
    None,
};

/// The key that says what state a draw needs. Draws of one texture and key are batched.
struct RenderState {
    bool clamp = false;
    BlendMode blend = BlendMode::Opaque;
    TestMode test = TestMode::Depth;
    bool noColourWrite = false;
    bool noAlphaWrite = false;
    bool noDepthWrite = false;
    /// The draw sets registers of its own, so that all must be written again after it.
    bool disturbsState = false;
    host::ProgramSet programs = 0;
    /// All zero for a draw that does not use VU1.
    host::Vu1Buffers buffers = {};

    /// The fields that a model's part chooses, in the form that its data give them.
    static RenderState FromBits(uint32_t bits);
    uint32_t ToBits() const;

    constexpr RenderState WithProgram(host::ProgramSet set, host::Vu1Buffers layout) const
    {
        RenderState state = *this;
        state.programs = set;
        state.buffers = layout;
        return state;
    }

    bool operator==(const RenderState&) const = default;
};

struct MaterialState {
    RenderState key;
    bool translucent;  ///< Must be drawn back to front.
    bool blended;      ///< Must be drawn after what is opaque.
};

MaterialState MaterialToRenderState(MaterialFlags flags);

}  // namespace qelRender
