#pragma once

#include "anim/reel/AnimReel.h"
#include "core/object/WeakPtr.h"

namespace qelAnim {

/// One user's position in a reel, with what speeds up sampling near it.
class ReelCursor {
public:
    /// Makes channel cursors for the reel, unless they are there already.
    void Bind(AnimReel* reel);
    void FreeCursors() { m_cursors = Array<ChannelCursor>(AllocKind::AnimReel); }

    /// Binds the reel, which may be null, and limits the position to these times. A negative end
    /// stands for the last frame.
    void SetRange(AnimReel* reel, float start, float end);
    /// Does nothing without a reel.
    void SetTime(float time);
    void SetHold(bool hold) { m_position.hold = hold; }

    AnimStream* GetStream() const;
    void SetStream(AnimStream* stream);

    FramePosition GetPosition() const;
    /// Null when the reel is not the bound one, or needs no cursors.
    ChannelCursor* FindCursor(const AnimReel& reel, int channel)
    {
        return m_reel.Get() == &reel && !m_cursors.IsEmpty() ? &m_cursors[channel] : nullptr;
    }

private:
    float m_startFrame = 0;
    float m_endFrame = -1;
    FramePosition m_position;
    WeakPtr<AnimStream> m_stream;
    RefPtr<AnimReel> m_reel;
    Array<ChannelCursor> m_cursors{AllocKind::AnimReel};
};

}  // namespace qelAnim
