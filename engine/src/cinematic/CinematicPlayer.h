#pragma once

#include "cinematic/CinematicData.h"
#include "cinematic/CinematicListener.h"
#include "cinematic/commands/CinematicCommand.h"
#include "core/math/Mat44.h"
#include "core/tasks/Thread.h"

#include <optional>

namespace qelScene {

/// The task that performs a cinematic, on the game's time. It can be started again once it has
/// stopped, but not while another player has the same cinematic.
///
/// A cinematic with commands on its director track is directed: it takes the camera and the screen,
/// and can be skipped. The others are ambient, and only move and command their actors.
class CinematicPlayer final : public Thread {
public:
    explicit CinematicPlayer(CinematicData& data);

    /// Passes the remaining commands in `CommandMode::Skipping` and stops, even if it loops. Does
    /// nothing unless it is running. Always true.
    bool Skip();
    /// Fires the commands up to that time, from the start if it lies in the past, and poses the
    /// actors and the camera. The player must be running.
    void SetTime(float time);

    /// Holds until the next start, which takes the origin from the anchor.
    void MoveRelative(const Mat44& origin) { m_origin = origin; }
    /// For this player alone, and for all of its runs. One that it has already is ignored.
    void AddListener(RefPtr<CinematicListener> listener);

    CinematicData& GetData() const { return *m_data; }
    bool IsDirected() const { return m_directed; }
    float GetDuration() const { return m_duration; }
    /// Seconds. While commands fire it is still the time before this update.
    float GetTime() const { return m_time; }
    /// From the space of the paths to the world.
    const Mat44& GetOrigin() const { return m_origin; }
    CommandMode GetCommandMode() const;

    /// The actor track that the camera follows; empty for none.
    const Symbol& GetCameraName() const { return m_cameraName; }
    void SetCameraName(const Symbol& name) { m_cameraName = name; }

    float GetInterval() const override;
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return m_data->GetName().GetText(); }

private:
    /// The game's animation events are off for as long as any of these exists.
    class AnimEventsOff {
    public:
        AnimEventsOff();
        ~AnimEventsOff();
        AnimEventsOff(const AnimEventsOff&) = delete;
        AnimEventsOff& operator=(const AnimEventsOff&) = delete;

    private:
        static inline int s_count = 0;
    };

    RunPhase OnStart(StartMode mode) override;
    void OnStop() override;
    bool Update(float dt) override;

    void Restart(float time);
    void UpdateTracks(float time);
    void ResetTracks();
    void BindActors();
    void UnbindActors();
    void PoseActors(float time);
    void UpdateFov(float time) const;
    void TellListeners(void (CinematicListener::*tell)(CinematicPlayer&));

    CinematicListenerList m_listeners;
    Mat44 m_origin;
    RefPtr<CinematicData> m_data;
    float m_time = 0;
    float m_duration;
    Symbol m_cameraName;
    bool m_skipping = false;
    bool m_directed;
    /// Commands and doubles call scripts, which may stop the player; this shows that they have.
    uint32_t m_stopCount = 0;
    std::optional<AnimEventsOff> m_animEventsOff;
};

}  // namespace qelScene
