#pragma once

#include "render/RenderMemory.h"
#include "render/texture/Texture.h"

namespace qelRender {

/// An image that lives in render memory, and passes through GS memory in each scene that draws it.
class ImageTexture final : public Texture {
public:
    /// Null without a block, or without memory.
    static ImageTexture* Create(RenderBlock<ImageBlock> block);
    /// The texture of whatever has none.
    static ImageTexture* CreateWhite();

    /// In bytes: its block's, and a fixed size for the object itself, as memory reports count it.
    uint32_t GetMemoryUsage() const override;
    void Upload(FrameList& list, float depth) const override;

    /// The finest level that is sampled at this distance.
    uint32_t GetFirstLevel(float depth) const;

private:
    explicit ImageTexture(RenderBlock<ImageBlock> block);

    void UploadRecord(FrameList& list, const ImageRecord& record, FormatClass format,
                      uint32_t width, uint32_t height) const;

    RenderBlock<ImageBlock> m_block;
};

}  // namespace qelRender
