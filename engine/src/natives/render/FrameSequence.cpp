/*
 * Looks up numbered pixmaps by a name pattern, and holds references to those of its whole range
 * from construction on.
 */
#include "natives/render/FrameSequence.h"

#include "core/text/NumberPattern.h"

namespace qelNatives {
namespace {

constexpr uint32_t kNameBufferSize = 512;
constexpr int64_t kMaxFrames = 4096;

}  // namespace

bool FrameSequence::IsSoundRange(int32_t first, int32_t last)
{
    // Subtracting in 64 bits avoids overflow. From 0 to 4095 passes, being 4096 frames; 0 to 4096
    // does not.
    return int64_t{last} - first < kMaxFrames;
}

FrameSequence::FrameSequence(Symbol pattern, int32_t first, int32_t last)
    : m_pattern(std::move(pattern)), m_first(first), m_last(last)
{
    assert(IsSoundRange(first, last));
    // A 32-bit counter could not step past a `last` of INT32_MAX.
    for (int64_t frame = first; frame <= last; ++frame) {
        m_heldFrames.PushBack(FindFrame(static_cast<int32_t>(frame)));
    }
}

RefPtr<Pixmap> FrameSequence::FindFrame(int32_t frame) const
{
    if (!m_pattern || frame < m_first || frame > m_last) {
        return nullptr;
    }
    const Symbol name(FormatNumber(m_pattern.GetText(), frame, kNameBufferSize));
    return PixmapManager::Get().GetPixmap(name);
}

}  // namespace qelNatives
