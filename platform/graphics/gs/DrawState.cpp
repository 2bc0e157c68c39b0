/*
 * Works register values into the few rules that the pixel loops follow, so that they need not know
 * every mode. The DrawState constructor settles the target, the tests and the writes from the
 * current context, and SetTexture fills in the sampler once there is a decoded texture.
 * GetTextureSource names the texture by its register bits. It shares GetLastLevel with SetTexture,
 * so both agree on how many levels count.
 */
#include "platform/graphics/gs/DrawState.h"

namespace host::gs {
namespace {

/// TEX1 gives its offset in sixteenths of a level.
constexpr int32_t kLodOffsetUnit = kFixedOne / 16;

MipFilter GetMipFilter(const Tex1& tex1)
{
    switch (tex1.minify) {
    case MinFilter::NearestMipNearest:
    case MinFilter::LinearMipNearest:
        return MipFilter::Nearest;
    case MinFilter::NearestMipLinear:
    case MinFilter::LinearMipLinear:
        return MipFilter::Linear;
    default:
        return MipFilter::None;
    }
}

uint32_t GetLastLevel(const Tex1& tex1)
{
    // Without a filter between levels only level 0 is sampled, whatever lastLevel says.
    return GetMipFilter(tex1) == MipFilter::None ? 0 : std::min(tex1.lastLevel, kMaxLevels - 1);
}

TexelRange GetTexelRange(Wrap wrap, int32_t sizeLog2, uint32_t regionFirst, uint32_t regionLast)
{
    const int32_t last = (1 << sizeLog2) - 1;
    switch (wrap) {
    case Wrap::Clamp:
        // A mask of all ones leaves the coordinate as it is, so only the clamp acts: -3 becomes 0.
        return {~0, 0, last};
    case Wrap::RegionClamp:
        return {~0, std::min<int32_t>(regionFirst, last), std::min<int32_t>(regionLast, last)};
    default:
        // Here the mask does the work and the clamp changes nothing: at 256 texels, 260 becomes 4
        // and -1 becomes 255.
        return {last, 0, last};
    }
}

AlphaRange GetAlphaRange(const Test& test)
{
    const auto reference = static_cast<int32_t>(test.alphaReference);
    switch (test.alphaTest) {
    case AlphaTest::Never:
        // The default range holds every 8-bit alpha, so its inverse passes none.
        return {.inverted = true};
    case AlphaTest::Always:
        break;
    case AlphaTest::Less:
        // With a reference of 0 the range ends at -1 and nothing passes, as nothing is less than
        // 0.
        return {.high = reference - 1};
    case AlphaTest::LessOrEqual:
        return {.high = reference};
    case AlphaTest::Equal:
        return {reference, reference};
    case AlphaTest::GreaterOrEqual:
        return {.low = reference};
    case AlphaTest::Greater:
        return {.low = reference + 1};
    case AlphaTest::NotEqual:
        return {reference, reference, true};
    }
    return {};
}

uint32_t GetBitsWrittenOnFail(AlphaFail fail)
{
    return fail == AlphaFail::FrameOnly ? ~0u : fail == AlphaFail::RgbOnly ? Frame::kRgbBits : 0;
}

/// Also keeps within the buffer's width, beyond which one row would run into another.
Bounds GetScissor(const ContextRegisters& context)
{
    if (context.test.testsDepth && context.test.depthTest == DepthTest::Never) {
        // Empty bounds draw nothing, so the depth test itself needs no case for Never.
        return {};
    }
    const Scissor& scissor = context.scissor;
    // The register's edges are inclusive and those of Bounds are not: a right edge of 639 becomes
    // 640.
    const uint32_t right =
        std::min(scissor.right + 1, context.frame.bufferWidth * kBufferWidthUnit);
    return {int32_t(scissor.left), int32_t(scissor.top), int32_t(right),
            int32_t(scissor.bottom + 1)};
}

}  // namespace

TextureSource Registers::GetTextureSource() const
{
    const ContextRegisters& context = GetContext();
    const uint32_t lastLevel = GetLastLevel(context.tex1);
    // Mip bases that no level uses are given as 0, so that leftovers in those registers do not
    // make one texture look like two.
    return {ToBits(context.tex0), lastLevel ? ToBits(context.mipBases1) : 0,
            lastLevel ? ToBits(context.mipBases2) : 0, ToBits(texAlpha), lastLevel};
}

DrawState::DrawState(const Registers& registers, Memory& target)
{
    const ContextRegisters& context = registers.GetContext();
    const Test& test = context.test;

    memory = target.GetBytes();
    frameBlock = context.frame.page * kBlocksPerPage;
    depthBlock = context.zBuffer.page * kBlocksPerPage;
    bufferWidth = context.frame.bufferWidth;
    frameIs16Bit = context.frame.format == PixelFormat::Colour16;
    frameHasAlpha = !Is24Bit(context.frame.format);
    scissor = GetScissor(context);

    gouraud = registers.prim.gouraud;
    fogged = registers.prim.fogged;
    fogColour = static_cast<int32_t>(ToBits(registers.fogColour));

    testsAlpha = test.testsAlpha && test.alphaTest != AlphaTest::Always;
    alphaRange = GetAlphaRange(test);
    // A 24-bit frame stores no alpha to test.
    testsDestinationAlpha = test.testsDestinationAlpha && frameHasAlpha;
    destinationAlphaBit = test.destinationAlphaBit;
    testsDepth = test.testsDepth && test.depthTest != DepthTest::Always;
    // Depths are whole numbers, so being greater is the same as being at least the stored depth
    // plus 1.
    depthMargin = test.depthTest == DepthTest::Greater ? 1 : 0;
    // Without the top bit, depths stay non-negative as signed numbers and compare in the right
    // order.
    depthMask = Is24Bit(context.zBuffer.format) ? int32_t(Frame::kRgbBits) : INT32_MAX;

    blend = context.alpha;
    // Where a equals b their difference is 0 and the blend comes to d alone; if that is the
    // source, the result is the plain colour.
    blended = registers.prim.blended && !(blend.a == blend.b && blend.d == BlendColour::Source);
    clampsColour = registers.colourClamp.on;
    writtenBits = ~context.frame.keptBits & (frameHasAlpha ? ~0u : Frame::kRgbBits);
    writtenBitsOnAlphaFail = writtenBits & GetBitsWrittenOnFail(test.alphaFail);
    // Goes by the register's bit, not the field testsDepth: under Always nothing is compared, yet
    // the depth is still written.
    writesDepth = test.testsDepth && !context.zBuffer.readOnly;
    writesDepthOnAlphaFail = test.alphaFail == AlphaFail::DepthOnly;
    // Must follow writtenBits and depthMask, which it reads. A depthMask of INT32_MAX has a partly
    // set top byte, so it makes writesWholeBytes false.
    FindWholeBytes();
}

void DrawState::SetTexture(const Registers& registers, const DecodedTexture& texture)
{
    const ContextRegisters& context = registers.GetContext();
    const Tex1& tex1 = context.tex1;
    const Clamp& clamp = context.clamp;
    const bool inTexels = registers.prim.usesUv;
    // Replaces the whole sampler, so memoryWords is null again. In a texture 256 wide, scaleU is
    // 65536, and an S / Q of 0.5 gives 32768, which is texel 128 with 8 bits of fraction. A fixed
    // level of detail has a lodScale of 0, which leaves lodOffset alone to choose the level. The
    // test for minifyLinear relies on the order of MinFilter's values.
    sampler = {
        .texture = &texture,
        .scaleU = float(kFixedOne << (inTexels ? 0 : texture.widthLog2)),
        .scaleV = float(kFixedOne << (inTexels ? 0 : texture.heightLog2)),
        .u = GetTexelRange(clamp.wrapU, texture.widthLog2, clamp.minU, clamp.maxU),
        .v = GetTexelRange(clamp.wrapV, texture.heightLog2, clamp.minV, clamp.maxV),
        .magnifyLinear = tex1.magnifyLinear,
        .minifyLinear =
            tex1.minify == MinFilter::Linear || tex1.minify >= MinFilter::LinearMipNearest,
        .mipFilter = GetMipFilter(tex1),
        .lastLevel = int32_t(GetLastLevel(tex1)),
        .lodScale = tex1.fixedLod ? 0.0f : float(kFixedOne << tex1.lodShift),
        .lodOffset = tex1.lodOffset * kLodOffsetUnit,
        .function = context.tex0.function,
        .hasAlpha = context.tex0.hasAlpha,
    };
}

}  // namespace host::gs
