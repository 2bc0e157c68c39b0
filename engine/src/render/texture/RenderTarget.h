#pragma once

#include "render/device/FrameList.h"
#include "render/texture/Texture.h"

namespace qelRender {

class GrabTarget;

/// A buffer at a fixed place in GS memory that scenes draw into, and that can be sampled.
class RenderTarget : public Texture {
public:
    RenderTarget(uint32_t width, uint32_t height, host::gs::PixelFormat format, uint32_t gsBlock);

private:
    ImageBlock m_image;
};

/// Writes the packet that fills a grab target, once the target has its place in GS memory.
struct GrabPacketBuilder {
    Packet (*build)(FrameList& list, const GrabTarget& target, void* argument) = nullptr;
    void* argument = nullptr;
};

/// A buffer that is drawn into with the GS's second context and then sampled, all within its place
/// in the texture ring.
class GrabTarget : public Texture {
public:
    /// 16 bits to the pixel.
    GrabTarget(uint32_t width, uint32_t height);
    GrabTarget(uint32_t pages, const GrabPacketBuilder& builder);

    /// Points the second context at the target, or runs the builder's packet.
    host::Qword* WrapPacket(FrameList& list, host::Qword* first) const override;

private:
    Packet WriteContextSetup(FrameList& list) const;

    ImageBlock m_image;
    GrabPacketBuilder m_builder;
};

}  // namespace qelRender
