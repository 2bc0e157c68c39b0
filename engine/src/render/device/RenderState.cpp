/*
 * Translates draw state between three forms: the packed word in a model part's data, the
 * `RenderState` key that batches draws, and material flags. `FromBits` and `ToBits` share one set
 * of shifts and masks, so they stay inverses for the fields they cover.
 */
#include "render/device/RenderState.h"

namespace qelRender {
namespace {

constexpr uint32_t kClampBit = 1 << 0;
// Three bits cover the eight blend modes and two the four test modes, so no packed value falls
// outside its enum. The enumerators' order is thus part of the data format.
constexpr uint32_t kBlendShift = 1, kBlendMask = 0x7;
constexpr uint32_t kTestShift = 4, kTestMask = 0x3;
constexpr uint32_t kNoColourWriteBit = 1 << 16;
constexpr uint32_t kNoAlphaWriteBit = 1 << 17;
constexpr uint32_t kNoDepthWriteBit = 1 << 18;

}  // namespace

// For example, 0x25 gives clamp from bit 0, blend 2 (`Alpha`) from bits 1 to 3, and test 2
// (`DepthReadOnly`) from bits 4 and 5. Other bits are ignored.
RenderState RenderState::FromBits(uint32_t bits)
{
    return {.clamp = bool(bits & kClampBit),
            .blend = BlendMode(bits >> kBlendShift & kBlendMask),
            .test = TestMode(bits >> kTestShift & kTestMask),
            .noColourWrite = bool(bits & kNoColourWriteBit),
            .noAlphaWrite = bool(bits & kNoAlphaWriteBit),
            .noDepthWrite = bool(bits & kNoDepthWriteBit)};
}

// Leaves out `disturbsState`, `programs` and `buffers`, so keys that differ in these alone give
// the same word.
uint32_t RenderState::ToBits() const
{
    return (clamp ? kClampBit : 0) | uint32_t(blend) << kBlendShift | uint32_t(test) << kTestShift |
           (noColourWrite ? kNoColourWriteBit : 0) | (noAlphaWrite ? kNoAlphaWriteBit : 0) |
           (noDepthWrite ? kNoDepthWriteBit : 0);
}

MaterialState MaterialToRenderState(MaterialFlags flags)
{
    // Indexed by the blend class, whose order is not that of `BlendMode`: class 5 is `DestAlpha`,
    // which is enumerator 1.
    constexpr BlendMode kBlendOfClass[] = {BlendMode::Opaque,
                                           BlendMode::Opaque,
                                           BlendMode::Alpha,
                                           BlendMode::Additive,
                                           BlendMode::Subtractive,
                                           BlendMode::DestAlpha,
                                           BlendMode::DestAlphaAdditive,
                                           BlendMode::Multiply};

    const MaterialFlags blendClass = flags & Material::kBlendClassMask;
    // Relies on the translucent classes being numbered from `kAlphaBlend` up. A class below it
    // other than `kOpaque` is tested by alpha and still writes depth.
    const bool translucent = blendClass >= Material::kAlphaBlend;
    const bool blended = blendClass != Material::kOpaque;
    const TestMode test = translucent ? TestMode::DepthReadOnly
                          : blended   ? TestMode::AlphaAndDepth
                                      : TestMode::Depth;
    return {.key = {.clamp = bool(flags & Material::kClamp),
                    .blend = kBlendOfClass[blendClass],
                    .test = test,
                    .noColourWrite = bool(flags & Material::kNoColourWrite),
                    .noAlphaWrite = bool(flags & Material::kNoAlphaWrite),
                    .noDepthWrite = bool(flags & Material::kNoDepthWrite)},
            .translucent = translucent,
            .blended = blended};
}

}  // namespace qelRender
