/*
 * Collects register settings, vertices and image data as GIF quadwords in one growing list, which
 * Send passes on and then empties. Methods append behind what is already there, so the GS meets
 * settings and primitives in the order of the calls, and a target must be set before drawing into
 * it. ReadGsBuffer works apart from that list and reads a frame buffer back as pixels.
 */
#include "tests/support/graphics/GsScript.h"

#include <cmath>
#include <cstring>

namespace support {

using namespace host;

namespace {

/// Leaves room for vertices to the left of the target and above it.
constexpr float kOrigin = 1024;

uint32_t ToSubpixels(float pixels)
{
    return static_cast<uint32_t>(std::lround(pixels * gs::kSubpixels));
}

}  // namespace

GsScript& GsScript::SetTarget(gs::Frame frame, uint32_t width, uint32_t height, gs::Context context)
{
    // The offset equals the origin that Draw adds to a vertex, so a vertex at 0, 0 lands on the
    // target's first pixel. Scissor bounds are inclusive: a width of 640 gives a right edge of
    // 639.
    return SetIn(context, frame, gs::XyOffset{ToSubpixels(kOrigin), ToSubpixels(kOrigin)},
                 gs::Scissor{.right = width - 1, .bottom = height - 1});
}

GsScript& GsScript::Draw(gs::Prim prim, const std::vector<GsVertex>& vertices)
{
    const GifRegister texel = prim.usesUv ? GifRegister::Uv : GifRegister::St;
    // The tag promises three registers per vertex, so the loop must push exactly three quadwords
    // for each, in this order. The position comes last because writing it is what completes a
    // vertex.
    m_packets.push_back(GifTag::Packed(uint32_t(vertices.size()), prim,
                                       {texel, GifRegister::Rgbaq, GifRegister::Xyzf})
                            .ToQword());
    for (const auto& [x, y, colour, s, t, w, z, fog] : vertices) {
        // The GS divides S and T by Q for each pixel, so all three carry the division by w: s = 1
        // with w = 2 is sent as 0.5 with a Q of 0.5, which gives 1 again.
        m_packets.push_back(prim.usesUv ? packed::Uv(ToSubpixels(s), ToSubpixels(t))
                                        : packed::St(s / w, t / w, 1 / w));
        m_packets.push_back(packed::Rgba(colour, colour >> 8, colour >> 16, colour >> 24));
        m_packets.push_back(
            packed::Xyzf(ToSubpixels(kOrigin + x), ToSubpixels(kOrigin + y), z, fog));
    }
    return *this;
}

GsScript& GsScript::Fill(float left, float top, float right, float bottom, uint32_t colour,
                         uint32_t z, bool blended)
{
    // A sprite takes its colour and depth from its second vertex, so the first needs only a
    // position.
    return Draw({.type = gs::PrimType::Sprite, .blended = blended},
                {{left, top}, {.x = right, .y = bottom, .colour = colour, .z = z}});
}

GsScript& GsScript::UploadBytes(gs::TransferBuffer buffer, gs::TransferSize size,
                                std::span<const std::byte> bytes)
{
    Set(buffer, gs::TransferPosition{}, size, gs::TransferStart{});
    // Rounds up to whole quadwords, so 20 bytes take two.
    const size_t count = (bytes.size() + sizeof(Qword) - 1) / sizeof(Qword);
    m_packets.push_back(GifTag::Image(uint32_t(count)).ToQword());
    m_packets.resize(m_packets.size() + count);
    // The address is taken after the resize, which may have moved the storage.
    std::memcpy(&m_packets[m_packets.size() - count], bytes.data(), bytes.size());
    return *this;
}

void GsScript::Send()
{
    SendToGif(m_packets);
    m_packets.clear();
}

std::vector<uint32_t> ReadGsBuffer(gs::Frame frame, uint32_t width, uint32_t height)
{
    std::vector<uint32_t> pixels(width * height);
    // A frame is addressed in pages but an image transfer in blocks, hence the factor.
    ReadGsImage({frame.page * gs::kBlocksPerPage, frame.bufferWidth, 0, 0, width, height}, pixels);
    return pixels;
}

}  // namespace support
