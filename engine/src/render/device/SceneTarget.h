#pragma once

#include "render/device/FrameList.h"
#include "render/device/GsMemory.h"

namespace qelRender {

/// The colour and depth buffers that a scene draws into: the screen's, unless made by `Allocate`.
struct SceneTarget {
    /// Takes the buffers from the frame's free GS memory.
    static SceneTarget Allocate(FrameList& list, uint32_t width, uint32_t height);

    /// Links in the packet that points the GS at the target and clears or fills it as the scene
    /// asks.
    void Begin(FrameList& list, const SceneParams& params, host::gs::FogColour fogColour) const;

    host::gs::Frame frame{.page = kBackBufferPage, .bufferWidth = kScreenBufferWidth};
    host::gs::ZBuffer depth{.page = kDepthBufferPage, .format = host::gs::PixelFormat::Depth24};
};

/// Writes a sprite of one colour over the 512 x 512 units around the centre, at the farthest depth.
void WriteFillSprite(host::PacketWriter& out, host::Qword colour);
inline constexpr uint32_t kFillSpriteSize = 4;

/// Writes a sprite that draws the whole picture, from the bound texture, into a centred rectangle.
void WritePictureSprite(host::PacketWriter& out, host::gs::Context context, uint32_t width,
                        uint32_t height);
inline constexpr uint32_t kPictureSpriteSize = 6;

}  // namespace qelRender
