#pragma once

#include "platform/graphics/packets/GifTag.h"
#include "render/RenderTypes.h"

// Where the screen's buffers lie in GS memory, and where pictures lie in its drawing space.

namespace qelRender {

/// One interlaced field: half the picture's lines.
inline constexpr uint32_t kDisplayPage = 0;
inline constexpr uint32_t kDisplayHeight = kScreenHeight / 2;
inline constexpr uint32_t kBackBufferPage = 0x40;
inline constexpr uint32_t kDepthBufferPage = 0xc0;
inline constexpr uint32_t kBackBufferBlock = kBackBufferPage * host::gs::kBlocksPerPage;
inline constexpr uint32_t kDepthBufferBlock = kDepthBufferPage * host::gs::kBlocksPerPage;
inline constexpr uint32_t kScreenBufferWidth = kScreenWidth / host::gs::kBufferWidthUnit;
/// The back buffer as a texture is a square of this size, whose top part is the picture.
inline constexpr uint32_t kScreenTextureLog2 = 9;
inline constexpr uint32_t kScreenTextureSize = 1 << kScreenTextureLog2;

/// Every target is centred on this coordinate of the 4096-unit drawing space.
inline constexpr uint32_t kDrawingCentre = 2048;

/// Whole pixels or texels in the GS's fixed point.
constexpr uint32_t ToSubpixels(uint32_t pixels)
{
    return pixels * host::gs::kSubpixels;
}

/// In fixed point, where a centred span of `size` pixels begins and ends.
constexpr uint32_t GetCentredStart(uint32_t size)
{
    return ToSubpixels(kDrawingCentre - size / 2);
}
constexpr uint32_t GetCentredEnd(uint32_t size)
{
    return ToSubpixels(kDrawingCentre + size / 2);
}

constexpr host::gs::XyOffset GetCentredOffset(uint32_t width, uint32_t height)
{
    return {.x = GetCentredStart(width), .y = GetCentredStart(height)};
}

inline constexpr host::gs::Tex0 kBackBufferTexture{.block = kBackBufferBlock,
                                                   .bufferWidth = kScreenBufferWidth,
                                                   .widthLog2 = kScreenTextureLog2,
                                                   .heightLog2 = kScreenTextureLog2,
                                                   .hasAlpha = true};

inline constexpr host::gs::Tex1 kBilinearFilter{.magnifyLinear = true,
                                                .minify = host::gs::MinFilter::Linear};

}  // namespace qelRender
