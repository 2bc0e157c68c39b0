/*
 * Advances a position in frames or a time in seconds, and passes the result to the model through a
 * target that tolerates a null model. Each update moves by rate times elapsed time, lets PassEnd
 * stop, wrap or reflect whatever ran past the end, turns round below zero, and then writes to the
 * model. A frame track writes only when its whole frame changes, a scroll track on every update
 * until it stops. The sign of the rate holds the direction, and 0 means stopped.
 */
#include "render/textureanim/TextureTracks.h"

#include "core/math/Random.h"
#include "core/math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace qelRender {
namespace {

// Gives -1, the same value as kAllTextureTracks, when no track has frames or the model is gone.
int32_t FindLastTrackWithFrames(TextureAnimTarget target)
{
    int32_t track = target.GetObjectTextureTrackCount() - 1;
    while (track >= 0 && target.GetObjectTrackFrameCount(track) == 0) {
        --track;
    }
    return track;
}

}  // namespace

int32_t TextureAnimTarget::GetObjectTextureTrackCount() const
{
    return m_model ? m_model->GetTextureTrackCount() : 0;
}

int32_t TextureAnimTarget::GetObjectTrackFrameCount(int32_t track) const
{
    return m_model ? m_model->GetTrackFrameCount(track) : 0;
}

void TextureAnimTarget::SetObjectTextureFrame(int32_t track, int32_t frame) const
{
    if (track >= 0) {
        // A count above 0 also proves that there is a model. The frame itself is not checked
        // against the count.
        if (GetObjectTrackFrameCount(track) > 0) {
            m_model->SetTextureFrame(track, frame);
        }
        return;
    }
    for (int32_t each = 0, count = GetObjectTextureTrackCount(); each < count; ++each) {
        // Frame 5 is set on a track of 8 frames, but a track of 4 keeps what it shows.
        if (GetObjectTrackFrameCount(each) > frame) {
            m_model->SetTextureFrame(each, frame);
        }
    }
}

void TextureAnimTarget::SetObjectTextureScroll(int32_t track, float u, float v) const
{
    // Only the upper bound is checked; a negative track is passed on to the model.
    if (m_model && track < m_model->GetTextureTrackCount()) {
        m_model->SetTextureScroll(track, u, v);
    }
}

TextureFrameTrack::TextureFrameTrack(TextureAnimTarget target, const Symbol& name,
                                     const TextureClip& clip)
    : m_rate(clip.rate),
      m_first(std::max(clip.start, 0)),
      m_track(clip.track < 0 ? FindLastTrackWithFrames(target) : clip.track),
      m_mode(clip.mode),
      m_end(clip.end),
      m_name(name)
{
    const int32_t trackCount = target.GetObjectTextureTrackCount();
    if (trackCount == 0 || m_track >= trackCount) {
        // With an end of 0, Update returns early and never touches the model.
        m_first = m_end = 0;
    } else if (m_track != kAllTextureTracks) {
        const int32_t frames = target.GetObjectTrackFrameCount(m_track);
        // For a track of 8 frames and a start of 2, an end of 12 or of -1 becomes 8, while an end
        // of 5 stays.
        m_end = frames < m_end || m_end < clip.start ? frames : m_end;
    }
    m_position = static_cast<float>(m_first);
    m_shown = m_first;
}

void TextureFrameTrack::Change(TextureAnimTarget target, const TextureClip& clip)
{
    const int32_t frames = target.GetObjectTrackFrameCount(clip.track);
    // A start of 0 leaves the position alone, so a clip can change rate or mode without a jump.
    if (clip.start > 0 && clip.start < frames) {
        m_position = static_cast<float>(clip.start);
    }
    if (clip.start < clip.end && clip.end < frames) {
        m_end = clip.end;
    }
    m_mode = clip.mode;
    m_rate = clip.rate;
}

void TextureFrameTrack::SetFrame(TextureAnimTarget target, int32_t frame)
{
    target.SetObjectTextureFrame(m_track, frame);
    // The position moves too, so that play goes on from this frame instead of returning to the old
    // one.
    m_position = static_cast<float>(frame);
    m_shown = frame;
}

bool TextureFrameTrack::Update(TextureAnimTarget target, float dt)
{
    if (m_rate == 0 || m_end <= 0) {
        return false;
    }
    const int32_t oldFrame = FloatToInt(m_position);
    m_position = Saturate(m_position + m_rate * dt);
    if (m_position >= static_cast<float>(m_end)) {
        PassEnd();
    } else if (m_position < 0) {
        m_rate = -m_rate;
        // Reflects so that frame 0 is not shown twice: -0.25 becomes 1.25. The turn is at frame 0,
        // not at the clip's start, and happens in every mode.
        m_position = 1 - m_position;
    }
    // A long step can reflect to below zero: with an end of 2, a position of 4.5 becomes -1.5.
    if (FloatToInt(m_position) < 0) {
        m_position = 0;
    }

    // The turn at zero lands on 1 or above, which is too high for a track with a single frame.
    const int32_t frame = std::min(FloatToInt(m_position), m_end - 1);
    if (frame == oldFrame) {
        return false;
    }
    // A random frame is drawn only when the position enters another frame, so the rate still sets
    // the pace.
    m_shown = m_mode == TextureAnimMode::Random ? DrawOtherFrame(frame) : frame;
    target.SetObjectTextureFrame(m_track, m_shown);
    return true;
}

void TextureFrameTrack::PassEnd()
{
    const auto end = static_cast<float>(m_end);
    switch (m_mode) {
    case TextureAnimMode::Once:
        m_rate = 0;
        m_active = false;
        m_position = end - 1;
        break;
    case TextureAnimMode::Loop: {
        // Keeps the overshoot: from 2 to 8, a position of 8.5 becomes 2.5. The start is held at
        // least one frame below the end, so fmod never divides by zero.
        const float first = std::min(static_cast<float>(m_first), end - 1);
        m_position = first + std::fmod(m_position - end, end - first);
        break;
    }
    default:
        m_rate = -m_rate;
        // Reflects without repeating the last frame: with an end of 8, 8.25 becomes 6.75.
        m_position = 2 * end - m_position - 1;
    }
}

/// `fallback` when there are too few frames to choose from.
int32_t TextureFrameTrack::DrawOtherFrame(int32_t fallback) const
{
    // With a single frame, the loop below could never find one that differs from the frame shown.
    if (m_first >= m_end - 1) {
        return fallback;
    }
    for (;;) {
        const int32_t step = FloatToInt(g_random.NextUnit() * static_cast<float>(m_end - m_first));
        // The limit matters if the random number comes out at 1, or rounds up to it.
        const int32_t frame = std::min(m_first + step, m_end - 1);
        if (frame != m_shown) {
            return frame;
        }
    }
}

void TextureScrollTrack::Change(const TextureScroll& scroll)
{
    m_scroll = scroll;
    // Also revives a scroll that had stopped or was running backwards.
    m_rate = 1;
}

bool TextureScrollTrack::Update(TextureAnimTarget target, float dt)
{
    if (m_rate == 0) {
        return false;
    }
    m_time += dt * m_rate;
    if (m_time >= m_scroll.period) {
        PassEnd();
    } else if (m_time < 0) {
        m_time = -m_time;
        m_rate = -m_rate;
    }
    // The offset grows in proportion to time: with a period of 2 and a u of 1, a time of 0.5 gives
    // 0.25.
    target.SetObjectTextureScroll(m_scroll.track, SafeDivide(m_scroll.u * m_time, m_scroll.period),
                                  SafeDivide(m_scroll.v * m_time, m_scroll.period));
    return true;
}

void TextureScrollTrack::PassEnd()
{
    // Keeps the time from landing on the end again.
    constexpr float kRebound = 0.01f;
    switch (m_scroll.mode) {
    case TextureAnimMode::Once:
        // This update still writes the full offset; the next one returns false, and the owner then
        // drops the track.
        m_rate = 0;
        m_time = m_scroll.period;
        break;
    case TextureAnimMode::Loop:
        // Takes off a single period and keeps the rest, so 1.2 becomes 0.2 for a period of 1.
        m_time -= m_scroll.period;
        break;
    default:
        m_rate = -m_rate;
        // For a period of 1, a time of 1.2 becomes 0.79, and one of exactly 1 becomes 0.99.
        m_time = 2 * m_scroll.period - m_time - kRebound;
    }
}

}  // namespace qelRender
