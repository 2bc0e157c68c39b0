#pragma once

#include "core/containers/Array.h"
#include "core/tasks/Thread.h"
#include "render/WeakFacet.h"
#include "render/textureanim/TextureTracks.h"
#include "script/ScriptTask.h"

namespace qelRender {

/// Animates the textures of one object's model. Adding a track starts it, and it stops itself when
/// none is left. It runs on while the game is paused, and harmlessly once the object is gone.
class RenderAnimData final : public Thread {
public:
    /// It is updated as often as `companion`, the object's own task, while that lives.
    explicit RenderAnimData(WeakFacet<TexturedModel> model, Thread* companion = nullptr)
        : m_model(std::move(model)), m_companion(companion)
    {
    }

    /// Changes the track of that name in place, if there is one.
    void AddFrameTrack(const Symbol& name, const TextureClip& clip);
    void RemoveFrameTrack(const Symbol& name);
    bool HasFrameTrack(const Symbol& name) const;
    /// A frame track that plays on this texture track goes on from the frame.
    void SetFrame(int32_t frame, int32_t track);

    /// Changes the scroll of the same texture track, if there is one; otherwise a scroll of all
    /// tracks, if there is one, is narrowed to this track and goes on as it was.
    void AddScrollTrack(const TextureScroll& scroll);

    /// 0 when the object is gone.
    int32_t GetTrackFrameCount(int32_t track) const
    {
        return GetTarget().GetObjectTrackFrameCount(track);
    }

    float GetInterval() const override;
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "RenderAnimData"; }

private:
    bool Update(float dt) override;
    TextureAnimTarget GetTarget() const { return TextureAnimTarget(m_model.Get()); }

    WeakFacet<TexturedModel> m_model;
    WeakPtr<Thread> m_companion;
    Array<TextureFrameTrack> m_frameTracks{AllocKind::Game};
    Array<TextureScrollTrack> m_scrollTracks{AllocKind::Game};
};

/// Lets a script wait until a frame track has ended.
class TextureAnimWait final : public ScriptTask {
public:
    /// Without `animData` there is nothing to wait for.
    TextureAnimWait(RenderAnimData* animData, const Symbol& name)
        : m_animData(animData), m_name(name)
    {
    }

    bool IsRunning() const override { return m_animData && m_animData->HasFrameTrack(m_name); }
    void Abort() override { m_animData.Reset(); }
    void Update(float) override {}

private:
    WeakPtr<RenderAnimData> m_animData;
    Symbol m_name;
};

}  // namespace qelRender
