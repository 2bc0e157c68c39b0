#pragma once

#include "render/device/FrameList.h"

namespace qelRender {

class Texture;

/// Hands out the GS memory that a scene's textures pass through. It has two halves: while the draws
/// of one batch of textures use one, the next batch is uploaded into the other. A texture that is
/// larger than a half has the whole ring to itself.
class TextureRing {
public:
    /// Uses the blocks from the list's VRAM cursor up to `top`.
    TextureRing(FrameList& list, uint32_t top);

    /// Gives the texture a place, unless it has one. `depth` is that of its nearest draw. True when
    /// it is the first of its batch, whose draw must raise the interrupt that starts the next
    /// upload.
    bool Schedule(Texture& texture, float depth);

    /// Writes the batch's upload as the list's next GIF chain, and turns to the other half.
    void Flush();
    bool IsEmpty() const { return m_count == 0; }

    /// While on, an upload leaves out the mipmap levels that are too fine for the texture's depth.
    void SetLevelOfDetail(bool on) { m_levelOfDetail = on; }

private:
    static constexpr uint32_t kCapacity = 1024;

    struct Entry {
        Texture* texture;
        float depth;
    };

    void NoteNearerUse(const Texture& texture, float depth);
    void FreeBothHalves();

    FrameList& m_list;
    uint32_t m_start;
    uint32_t m_halfSize;
    bool m_inSecondHalf = false;
    bool m_levelOfDetail = false;
    uint32_t m_usedBlocks = 0;
    uint32_t m_count = 0;
    Entry m_entries[kCapacity];
};

}  // namespace qelRender
