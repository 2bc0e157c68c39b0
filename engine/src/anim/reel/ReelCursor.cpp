/*
 * Turns times in seconds into frame positions of one reel, kept within a range, and holds the
 * channel cursors made for that reel. `SetRange` sets the limits and binds the reel, and `SetTime`
 * then moves between them.
 */
#include "anim/reel/ReelCursor.h"

#include "anim/AnimStream.h"

namespace qelAnim {

void ReelCursor::Bind(AnimReel* reel)
{
    if (reel == m_reel.Get() && !m_cursors.IsEmpty()) {
        return;
    }
    m_reel = reel;
    m_cursors.Clear();
    if (reel) {
        reel->CreateCursors(m_cursors);
    }
}

void ReelCursor::SetRange(AnimReel* reel, float start, float end)
{
    const float rate = reel ? reel->GetFrameRate() : 0;
    m_startFrame = start * rate;
    m_endFrame = end * rate;
    Bind(reel);
}

void ReelCursor::SetTime(float time)
{
    if (!m_reel) {
        return;
    }
    // At 30 frames a second, an end of -1 has become -30; still negative, it gives frame 60 of a
    // reel with 61.
    const float end = m_endFrame < 0 ? m_reel->GetFrameCount() - 1 : m_endFrame;
    const bool hold = m_position.hold;
    m_position =
        FramePosition::FromFrames(ClampFloat(time * m_reel->GetFrameRate(), m_startFrame, end));
    m_position.hold = hold;
}

AnimStream* ReelCursor::GetStream() const
{
    return m_stream;
}

void ReelCursor::SetStream(AnimStream* stream)
{
    m_stream = stream;
}

FramePosition ReelCursor::GetPosition() const
{
    FramePosition position = m_position;
    position.stream = m_stream;
    return position;
}

}  // namespace qelAnim
