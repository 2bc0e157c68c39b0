#include "render/device/TextureRing.h"

#include "render/texture/Texture.h"

namespace qelRender {

using namespace host;

TextureRing::TextureRing(FrameList& list, uint32_t top)
    : m_list(list),
      m_start(list.GetVramCursor()),
      m_halfSize(top > m_start ? RoundDown((top - m_start) / 2, gs::kBlocksPerPage) : 0)
{
}

bool TextureRing::Schedule(Texture& texture, float depth)
{
    if (texture.GetGsBlock() != 0) {
        NoteNearerUse(texture, depth);
        return false;
    }

    // An empty batch is never flushed here: no draw would raise the interrupt that it uses up.
    const uint32_t size = texture.GetData().pageCount * gs::kBlocksPerPage;
    if (!IsEmpty() && (m_usedBlocks + size > m_halfSize || m_count == kCapacity)) {
        const bool batchesOverlap = std::max(m_usedBlocks, size) > m_halfSize;
        Flush();
        if (batchesOverlap) {
            FreeBothHalves();
        }
    }
    texture.SetGsBlock(m_start + (m_inSecondHalf ? m_halfSize : 0) + m_usedBlocks);
    m_usedBlocks += size;
    m_entries[m_count++] = {&texture, depth};
    return m_count == 1;
}

void TextureRing::NoteNearerUse(const Texture& texture, float depth)
{
    if (!m_levelOfDetail) {
        return;
    }
    for (Entry& entry : std::span(m_entries, m_count)) {
        if (entry.texture == &texture) {
            entry.depth = std::min(entry.depth, depth);
        }
    }
}

/// Holds the next upload back until the draws so far are done, by way of an empty batch with an
/// interrupt of its own.
void TextureRing::FreeBothHalves()
{
    Flush();
    PacketWriter out(m_list.Reserve(1));
    out.Tag(DmaTag::Next(0), VifCode::FlushAll().WithInterrupt());
    m_list.Link(out.GetStart());
    m_inSecondHalf = false;
}

void TextureRing::Flush()
{
    static const Qword s_flushTextureCache[] = {GifTag::Addressed(1).ToQword(),
                                                packed::Addressed(gs::TexFlush{})};

    m_list.AddGifKick();
    for (const auto& [texture, depth] : std::span(m_entries, m_count)) {
        texture->Upload(m_list, m_levelOfDetail ? depth : 0);
        texture->SetGsBlock(0);
    }
    PacketWriter(m_list.Reserve(1))
        .Tag(DmaTag::RefEnd(std::size(s_flushTextureCache), s_flushTextureCache));

    m_inSecondHalf = !m_inSecondHalf;
    m_usedBlocks = 0;
    m_count = 0;
}

}  // namespace qelRender
