#pragma once

#include "core/containers/Array.h"
#include "render/pixmap/Pixmap.h"

namespace qelNatives {

/// The numbered pixmaps of a flip-book. It keeps those loaded that were there when it was made.
class FrameSequence final : public RefCounted {
public:
    /// Whether so many frames are to be believed. There are none when `last` is below `first`.
    static bool IsSoundRange(int32_t first, int32_t last);

    /// The pattern makes a frame's name from its number: "water%02d".
    FrameSequence(Symbol pattern, int32_t first, int32_t last);

    const Symbol& GetPattern() const { return m_pattern; }
    int32_t GetFirst() const { return m_first; }
    int32_t GetLast() const { return m_last; }
    /// The default pixmap for a frame that is not loaded. Null outside the range, and without a
    /// pattern.
    RefPtr<Pixmap> FindFrame(int32_t frame) const;

private:
    /// Not put off, or its pixmaps would stay.
    void OnLastRelease() override { delete this; }

    Symbol m_pattern;
    int32_t m_first;
    int32_t m_last;
    Array<RefPtr<Pixmap>> m_heldFrames;
};

}  // namespace qelNatives
