/*
 * Prepares the buffers a scene draws into. `Allocate` takes a colour and a depth buffer from the
 * frame's GS memory, and `Begin` links one packet that sets the target's registers and then
 * clears, copies or keeps the picture. Clears and copies are ordinary sprites, so they obey the
 * scissor and the write masks set before them.
 */
#include "render/device/SceneTarget.h"

#include "render/device/GsStates.h"

namespace qelRender {

using namespace host;

namespace {

// Turns the viewport's fractions into pixels. The right and bottom edges are inclusive, hence the
// 1 taken off: x 0.5 and w 0.5 of a width of 640 give 320 to 639.
gs::Scissor GetScissor(const SceneParams& params)
{
    const auto toPixel = [](float position) -> uint32_t {
        // The fields are unsigned, so a negative position would wrap to a huge one.
        return std::max(0, FloatToInt(position));
    };
    const auto width = static_cast<float>(params.width);
    const auto height = static_cast<float>(params.height);
    return {.left = toPixel(params.x * width),
            .right = toPixel((params.x + params.w) * width - 1),
            .top = toPixel(params.y * height),
            .bottom = toPixel((params.y + params.h) * height - 1)};
}

// Without this, the state left by earlier draws could reject or blend the sprite's pixels.
void WriteOverwritingState(PacketWriter& out)
{
    out.SetRegisters(GetGsTest(TestMode::None), GetGsAlpha(BlendMode::Opaque));
}

void WriteClear(PacketWriter& out, const SceneTarget& target, SceneMode mode, gs::FogColour colour)
{
    // One sprite writes colour and depth together, so clearing just one of them means masking the
    // other in a copy of the target.
    SceneTarget masked = target;
    if (mode == SceneMode::ClearDepth) {
        masked.frame.keptBits = gs::Frame::kRgbBits | gs::Frame::kAlphaBits;
    }
    masked.depth.readOnly = mode == SceneMode::ClearColour;

    WriteOverwritingState(out);
    out.SetRegisters(masked.frame, masked.depth);
    WriteFillSprite(out, packed::Rgba(colour.red, colour.green, colour.blue, 0));
    // Lifts the masks again, or the scene's own draws would leave colour or depth unwritten too.
    out.SetRegisters(target.frame, target.depth);
}

void WriteCopy(PacketWriter& out, SceneMode mode)
{
    gs::Tex0 source = kBackBufferTexture;
    // Reads the depth buffer as if it were a texture, to show its contents as colours.
    if (mode == SceneMode::CopyDepthBuffer) {
        source.block = kDepthBufferBlock;
        source.format = gs::PixelFormat::Depth24;
    }
    WriteOverwritingState(out);
    out.SetRegisters(source, gs::Tex1{});
    WritePictureSprite(out, gs::Context::First, kScreenTextureSize, kScreenTextureSize);
}

}  // namespace

SceneTarget SceneTarget::Allocate(FrameList& list, uint32_t width, uint32_t height)
{
    constexpr uint32_t kPageHeight = 32;

    const uint32_t bufferWidth = RoundUp(width, gs::kBufferWidthUnit) / gs::kBufferWidthUnit;
    // Both buffers take whole pages of 64 x 32 pixels. For 100 x 50, the width is 2 units and the
    // height rounds up to 64, so each needs 4 pages and the cursor moves on by 8.
    const uint32_t pageCount = bufferWidth * RoundUp(height, kPageHeight) / kPageHeight;
    SceneTarget target;
    // The division drops any remainder, so the cursor must stand on a page boundary.
    target.frame = {.page = list.GetVramCursor() / gs::kBlocksPerPage, .bufferWidth = bufferWidth};
    target.depth.page = target.frame.page + pageCount;
    list.AdvanceVramCursor(2 * pageCount * gs::kBlocksPerPage);
    return target;
}

void SceneTarget::Begin(FrameList& list, const SceneParams& params, gs::FogColour fogColour) const
{
    // Must hold the registers plus the longest of the branches below; raise it when one grows.
    constexpr uint32_t kLargestSize = 20;

    DirectPacket out(list, kLargestSize);
    out.SetRegisters(GetScissor(params), fogColour, frame, depth,
                     GetCentredOffset(params.width, params.height));
    // Points at the last thing written, so the centred offset must stay the final argument above.
    if (!params.ownTarget) {
        list.AddFieldWord(out.GetPosition() - 1);
    }
    switch (params.mode) {
    case SceneMode::ClearColour:
    case SceneMode::ClearDepth:
    case SceneMode::Clear:
        WriteClear(out, *this, params.mode, fogColour);
        break;
    case SceneMode::CopyDepthBuffer:
    case SceneMode::CopyBackBuffer:
        WriteCopy(out, params.mode);
        break;
    case SceneMode::Keep:
    case SceneMode::Overlay:
        break;
    }
    list.Link(out.Close());
}

void WriteFillSprite(PacketWriter& out, Qword colour)
{
    constexpr uint32_t kStart = GetCentredStart(kScreenTextureSize);
    constexpr uint32_t kEnd = GetCentredEnd(kScreenTextureSize);

    using enum GifRegister;
    // The tag, the colour and two opposite corners make up `kFillSpriteSize`. Data must follow the
    // order of the register list.
    out.Write(
        GifTag::Packed(1, {.type = gs::PrimType::Sprite, .usesUv = true}, {Rgbaq, Xyzf, Xyzf}),
        colour, packed::Xyzf(kStart, kStart, 0, 0), packed::Xyzf(kEnd, kEnd, 0, 0));
}

void WritePictureSprite(PacketWriter& out, gs::Context context, uint32_t width, uint32_t height)
{
    constexpr uint32_t kFull = gs::kFullIntensity;
    const gs::Prim prim{
        .type = gs::PrimType::Sprite, .textured = true, .usesUv = true, .context = context};

    using enum GifRegister;
    // Writing a position completes a vertex, so each `Uv` has to come before its `Xyz`. The
    // texture area is always the screen's size, so other target sizes stretch or shrink it.
    out.Write(GifTag::Packed(1, prim, {Rgbaq, Uv, Xyz, Uv, Xyz}),
              packed::Rgba(kFull, kFull, kFull, kFull), packed::Uv(0, 0),
              packed::Xyz(GetCentredStart(width), GetCentredStart(height), 0),
              packed::Uv(ToSubpixels(kScreenWidth), ToSubpixels(kScreenHeight)),
              packed::Xyz(GetCentredEnd(width), GetCentredEnd(height), 0));
}

}  // namespace qelRender
