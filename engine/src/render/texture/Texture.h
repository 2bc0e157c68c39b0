#pragma once

#include "platform/graphics/packets/Qword.h"
#include "render/texture/ImageBlock.h"

namespace qelRender {

class FrameList;
struct DrawBucket;

enum class TextureFormatCode {
    Unknown = 0,
    Colour16 = 1,
    Colour24 = 3,
    Colour32 = 5,
    Indexed4Palette16 = 6,
    Indexed8Palette16 = 7,
    Indexed4 = 8,
    Indexed8 = 9,
};

/// Whatever a draw can sample: an image in main memory, or a target in GS memory.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    /// Deletes the texture once no frame list can refer to it.
    void Release();

    virtual uint32_t GetMemoryUsage() const { return 0; }
    const ImageBlock& GetData() const { return *m_image; }
    uint32_t GetWidth() const { return m_image->width; }
    uint32_t GetHeight() const { return m_image->height; }
    TextureFormatCode GetFormatCode() const;

    /// Writes the GIF chain that fills the texture's place in GS memory. The levels that are too
    /// fine to be sampled at `depth` are left out; a depth of 0 asks for all.
    virtual void Upload(FrameList& /*list*/, float /*depth*/) const {}
    /// The packet with which a bucket starts when it binds this texture: `first`, or one before it.
    virtual host::Qword* WrapPacket(FrameList& /*list*/, host::Qword* first) const { return first; }

    /// The texture's first block in GS memory; 0 while it has no place there.
    uint32_t GetGsBlock() const { return m_gsBlock; }
    void SetGsBlock(uint32_t block) { m_gsBlock = block; }

    /// The buckets of the open scene that draw with this texture.
    struct Chains {
        DrawBucket* firstPass = nullptr;
        DrawBucket* secondPass = nullptr;
    };
    Chains& GetChains() { return m_chains; }

protected:
    explicit Texture(const ImageBlock* image, uint32_t gsBlock = 0)
        : m_image(image), m_gsBlock(gsBlock)
    {
    }

private:
    const ImageBlock* m_image;
    Chains m_chains;
    uint32_t m_gsBlock;
};

}  // namespace qelRender
