/*
 * Runs the frame and scroll tracks of one model as a single task. Adding a track either changes
 * one that exists or appends a new one and starts the task; each update advances the tracks, drops
 * those that have stopped, and stops the task once both lists are empty. The model is looked up
 * through its weak reference for each call, so tracks take their target as an argument and never
 * keep it.
 */
#include "render/textureanim/RenderAnimData.h"

#include "core/tasks/TimeGroup.h"

#include <algorithm>

namespace qelRender {
namespace {

constexpr float kIntervalWithoutCompanion = 0.01f;

/// The first track of which `getKey` gives `key`, or null.
auto* FindTrack(auto& tracks, const auto& key, auto getKey)
{
    // The result points into the array, so it must not be used after a track is added or removed.
    const auto found = std::ranges::find(tracks, key, getKey);
    return found == tracks.end() ? nullptr : found;
}

}  // namespace

void RenderAnimData::AddFrameTrack(const Symbol& name, const TextureClip& clip)
{
    if (auto* track = FindTrack(m_frameTracks, name, &TextureFrameTrack::GetName)) {
        track->Change(GetTarget(), clip);
        return;
    }
    m_frameTracks.EmplaceBack(GetTarget(), name, clip);
    Start();
}

void RenderAnimData::RemoveFrameTrack(const Symbol& name)
{
    if (const auto* track = FindTrack(m_frameTracks, name, &TextureFrameTrack::GetName)) {
        m_frameTracks.RemoveAtUnordered(static_cast<uint32_t>(track - m_frameTracks.begin()));
    }
}

bool RenderAnimData::HasFrameTrack(const Symbol& name) const
{
    return FindTrack(m_frameTracks, name, &TextureFrameTrack::GetName) != nullptr;
}

void RenderAnimData::SetFrame(int32_t frame, int32_t track)
{
    // A negative number seldom matches, because a frame track swaps it for a real track when it is
    // created. The frame then goes straight to the model, and tracks that are playing keep their
    // own positions.
    if (auto* playing = FindTrack(m_frameTracks, track, &TextureFrameTrack::GetTrack)) {
        playing->SetFrame(GetTarget(), frame);
    } else {
        GetTarget().SetObjectTextureFrame(track, frame);
    }
}

void RenderAnimData::AddScrollTrack(const TextureScroll& scroll)
{
    // The exact match comes first, so a second scroll of all tracks changes the first one. With
    // only a scroll of all tracks running, a request for track 2 narrows it to 2, and the new
    // period and offsets are not used.
    if (auto* same = FindTrack(m_scrollTracks, scroll.track, &TextureScrollTrack::GetTrack)) {
        same->Change(scroll);
    } else if (auto* ofAll =
                   FindTrack(m_scrollTracks, kAllTextureTracks, &TextureScrollTrack::GetTrack)) {
        ofAll->SetTrack(scroll.track);
    } else {
        m_scrollTracks.EmplaceBack(scroll);
        Start();
    }
}

float RenderAnimData::GetInterval() const
{
    return m_companion ? m_companion->GetInterval() : kIntervalWithoutCompanion;
}

TimeGroup& RenderAnimData::GetTimeGroup() const
{
    return TimeGroups::Get().GetUI();
}

bool RenderAnimData::Update(float dt)
{
    const TextureAnimTarget target = GetTarget();
    // Backwards, so that the track that fills a gap has had its turn.
    for (uint32_t i = m_frameTracks.GetCount(); i-- > 0;) {
        // A track that plays once turns inactive during its last update and is removed in the
        // next, so a script waiting for it goes on only then.
        if (m_frameTracks[i].IsActive()) {
            m_frameTracks[i].Update(target, dt);
        } else {
            m_frameTracks.RemoveAtUnordered(i);
        }
    }
    // The index stays put after a removal, because the track that fills the gap has not been
    // updated yet.
    for (uint32_t i = 0; i < m_scrollTracks.GetCount();) {
        if (m_scrollTracks[i].Update(target, dt)) {
            ++i;
        } else {
            m_scrollTracks.RemoveAtUnordered(i);
        }
    }
    if (m_frameTracks.IsEmpty() && m_scrollTracks.IsEmpty()) {
        Stop();
    }
    return false;
}

}  // namespace qelRender
