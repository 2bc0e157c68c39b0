/*
 * Describes GS buffers as image blocks, so that draws can sample them like other textures. A fixed
 * target gets its GS block in the constructor, while a grab target states a page count and starts
 * with block 0. When a bucket binds a grab target, a packet from the builder, or else the default
 * context setup, is linked in front of the bucket's own. The default setup reads the target's
 * block, so the block has to be set first.
 */
#include "render/texture/RenderTarget.h"

#include "render/device/GsMemory.h"
#include "render/device/GsStates.h"

#include <algorithm>

namespace qelRender {

using namespace host;

namespace {

ImageBlock DescribeTarget(uint32_t width, uint32_t height, gs::PixelFormat format,
                          uint32_t pageCount = 0)
{
    // Rounds up to a power of two: 640 becomes 1024 and gives 10. A size of 0 gives 0.
    const auto log2 = [](uint32_t size) -> uint32_t {
        return std::countr_zero(std::bit_ceil(size));
    };
    // The buffer width is at least 1, even for the 0 by 0 image of a target with a builder.
    const gs::Tex0 tex0{.bufferWidth = std::max(1u, width / gs::kBufferWidthUnit),
                        .format = format,
                        .widthLog2 = log2(width),
                        .heightLog2 = log2(height),
                        .hasAlpha = true};
    const gs::Tex1 tex1{.fixedLod = true, .magnifyLinear = true, .automaticMipBases = true};
    return {.width = width,
            .height = height,
            .targetFormat = format,
            .tex0 = gs::ToBits(tex0),
            .tex1 = gs::ToBits(tex1),
            .pageCount = pageCount};
}

uint32_t CountShortPages(uint32_t width, uint32_t height)
{
    // A 16-bit page is 64 by 64 pixels, and partly used pages count whole: 100 by 30 rounds up to
    // 128 by 64, which is 2 pages.
    constexpr uint32_t kPageSide = 64;
    return RoundUp(width, kPageSide) * RoundUp(height, kPageSide) / (kPageSide * kPageSide);
}

}  // namespace

// The base is constructed before the image and only stores its address, so nothing may read the
// image through it until the constructor is done.
RenderTarget::RenderTarget(uint32_t width, uint32_t height, gs::PixelFormat format,
                           uint32_t gsBlock)
    : Texture(&m_image, gsBlock), m_image(DescribeTarget(width, height, format))
{
}

GrabTarget::GrabTarget(uint32_t width, uint32_t height)
    : Texture(&m_image),
      m_image(
          DescribeTarget(width, height, gs::PixelFormat::Colour16, CountShortPages(width, height)))
{
}

GrabTarget::GrabTarget(uint32_t pages, const GrabPacketBuilder& builder)
    : Texture(&m_image),
      m_image(DescribeTarget(0, 0, gs::PixelFormat::Colour16, pages)),
      m_builder(builder)
{
}

Qword* GrabTarget::WrapPacket(FrameList& list, Qword* first) const
{
    const Packet setup = m_builder.build ? m_builder.build(list, *this, m_builder.argument)
                                         : WriteContextSetup(list);
    // The last tag of the setup leads on to the bucket's own packet, so the setup takes effect
    // before the bucket draws.
    setup.last->address = DmaAddress(first);
    return setup.first;
}

Packet GrabTarget::WriteContextSetup(FrameList& list) const
{
    // A frame buffer is addressed in pages, so the target has to start on a page boundary; the
    // division drops any remainder.
    const gs::Frame frame{.page = GetGsBlock() / gs::kBlocksPerPage,
                          .bufferWidth = gs::FromBits<gs::Tex0>(m_image.tex0).bufferWidth,
                          .format = m_image.targetFormat};
    DirectPacket out(list, 7);
    // Depth is read-only, so drawing into the target leaves the depth buffer alone. The scissor's
    // edges are inclusive, hence the 1 taken off.
    out.SetRegisters(gs::Context::Second, frame,
                     gs::ZBuffer{.format = gs::PixelFormat::Depth32, .readOnly = true},
                     gs::Scissor{.right = GetWidth() - 1, .bottom = GetHeight() - 1},
                     GetCentredOffset(GetWidth(), GetHeight()), GetGsAlpha(BlendMode::Opaque),
                     gs::Test{});
    return out.Close();
}

}  // namespace qelRender
