#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/packets/GifTag.h"

#include <span>
#include <vector>

namespace support {

/// A 32-bit colour as GS memory holds it.
constexpr uint32_t GsColour(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 0)
{
    return red | green << 8 | blue << 16 | alpha << 24;
}

/// A vertex in pixels of the target. `s` and `t` are texels for a primitive that uses UV.
struct GsVertex {
    float x = 0;
    float y = 0;
    uint32_t colour = GsColour(128, 128, 128, 128);
    float s = 0;
    float t = 0;
    float w = 1;  ///< The distance that perspective divides by.
    uint32_t z = 0;
    uint32_t fog = 255;
};

/// Builds GIF packets by hand, to test the GS without the engine.
class GsScript {
public:
    template <host::gs::RegisterValue... Values>
    GsScript& Set(Values... values)
    {
        return SetIn(host::gs::Context::First, values...);
    }

    template <host::gs::RegisterValue... Values>
    GsScript& SetIn(host::gs::Context context, Values... values)
    {
        m_packets.insert(m_packets.end(), {host::GifTag::Addressed(sizeof...(values)).ToQword(),
                                           host::packed::Addressed(values, context)...});
        return *this;
    }

    /// Sets the frame buffer, with an offset and scissor to match.
    GsScript& SetTarget(host::gs::Frame frame, uint32_t width, uint32_t height,
                        host::gs::Context context = host::gs::Context::First);
    GsScript& Draw(host::gs::Prim prim, const std::vector<GsVertex>& vertices);
    /// An untextured sprite.
    GsScript& Fill(float left, float top, float right, float bottom, uint32_t colour,
                   uint32_t z = 0, bool blended = false);

    template <typename Pixel>
    GsScript& Upload(host::gs::TransferBuffer buffer, uint32_t width, uint32_t height,
                     const std::vector<Pixel>& pixels)
    {
        return UploadBytes(buffer, {width, height}, std::as_bytes(std::span(pixels)));
    }

    std::span<const host::Qword> GetPackets() const { return m_packets; }
    /// Sends the packets and forgets them.
    void Send();

private:
    GsScript& UploadBytes(host::gs::TransferBuffer buffer, host::gs::TransferSize size,
                          std::span<const std::byte> bytes);

    std::vector<host::Qword> m_packets;
};

/// The top left pixels of a 32-bit buffer, row by row.
std::vector<uint32_t> ReadGsBuffer(host::gs::Frame frame, uint32_t width, uint32_t height);

}  // namespace support
