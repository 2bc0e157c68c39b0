/*
 * Performs a cinematic: each update passes the span from the old time to the new to the tracks,
 * then poses the actors and sets the camera. `OnStart` claims the data for this player and
 * `OnStop` gives it up, and both reset the tracks, which hold the state of the run. `Update`,
 * `Restart` and `Skip` all move the time through `SetTime`. Commands, doubles and listeners may
 * stop the player in the middle of that, which is why the state is tested again after such calls.
 */
#include "cinematic/CinematicPlayer.h"

#include "anim/graph/AnimEvent.h"
#include "cinematic/CinematicManager.h"
#include "cinematic/tracks/ActorTrack.h"
#include "cinematic/tracks/CommandTracks.h"
#include "cinematic/tracks/FovTrack.h"
#include "core/tasks/TimeGroup.h"
#include "render/view/View.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"

namespace qelScene {
namespace {

constexpr float kAmbientInterval = 0.01f;

const Symbol kCameraPreset = "default"_sym;

/// The main view, while it leaves its camera to cinematics.
View* GetCinematicView()
{
    View* view = GetMainView();
    return view && view->GetMode() == View::kCinematicMode ? view : nullptr;
}

void EnterCameraMode()
{
    // Pushed only if the view is not in this mode yet, because `LeaveCameraMode` pops the preset
    // just once.
    if (GetMainView() && !GetCinematicView()) {
        GetMainView()->PushPreset(View::kCinematicMode, kCameraPreset);
    }
}

void LeaveCameraMode()
{
    if (View* view = GetCinematicView()) {
        // `UpdateFov` writes to the camera directly, so the view's own field of view has to be put
        // back.
        view->GetCamera()->SetFov(view->GetFieldOfView());
        view->PopPreset(View::kCinematicMode, kCameraPreset);
    }
}

Mat44 FindOrigin(const Symbol& anchorName)
{
    const Creature* anchor = anchorName ? FindCreatureByName(anchorName.ToString()) : nullptr;
    // Without an anchor, or when no creature has its name, the paths are taken to be in world
    // space.
    return anchor ? anchor->GetWorldMatrix() : g_identityMatrix;
}

template <class Visit>
void ForEachActor(const CinematicData& data, Visit visit)
{
    for (const CinematicTrackPtr& track : data.GetTracks()) {
        if (ActorTrack* actor = track->AsActorTrack()) {
            visit(*actor);
        }
    }
}

}  // namespace

CinematicPlayer::AnimEventsOff::AnimEventsOff()
{
    ++s_count;
    SetAnimEventsEnabled(false);
}

CinematicPlayer::AnimEventsOff::~AnimEventsOff()
{
    // The objects nest: a running player holds one, and `SetTime` another. If a command stops the
    // only player, the count falls from 2 to 1 in `OnStop`, and events stay off until `SetTime`
    // returns.
    SetAnimEventsEnabled(--s_count == 0);
}

// The data must have been read already, as its director track is used here. The duration is
// measured once and not again for later runs.
CinematicPlayer::CinematicPlayer(CinematicData& data)
    : m_data(&data), m_duration(data.GetDuration()), m_directed(data.GetDirectorTrack().HasLists())
{
}

float CinematicPlayer::GetInterval() const
{
    return m_directed ? 0 : kAmbientInterval;
}

TimeGroup& CinematicPlayer::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

CommandMode CinematicPlayer::GetCommandMode() const
{
    if (!IsRunning()) {
        return CommandMode::NotRunning;
    }
    return m_skipping ? CommandMode::Skipping : CommandMode::Running;
}

void CinematicPlayer::AddListener(RefPtr<CinematicListener> listener)
{
    if (!m_listeners.Contains(listener.Get())) {
        m_listeners.PushFront(std::move(listener));
    }
}

void CinematicPlayer::TellListeners(void (CinematicListener::*tell)(CinematicPlayer&))
{
    const auto tellEach = [&](const CinematicListenerList& listeners) {
        for (CinematicListener* listener : listeners) {
            (listener->*tell)(*this);
        }
    };
    tellEach(m_listeners);
    if (CinematicManager::Exists()) {
        tellEach(CinematicManager::Get().GetListeners());
    }
}

RunPhase CinematicPlayer::OnStart(StartMode)
{
    if (m_data->IsPlaying()) {
        return RunPhase::Finished;
    }
    m_data->SetPlayer(this);
    m_animEventsOff.emplace();
    if (m_directed) {
        EnterCameraMode();
    }
    m_origin = FindOrigin(m_data->GetAnchorName());
    ResetTracks();
    BindActors();
    TellListeners(&CinematicListener::OnStart);
    return RunPhase::Update;
}

void CinematicPlayer::OnStop()
{
    ++m_stopCount;
    m_data->SetPlayer(nullptr);
    m_cameraName = kEmptySymbol;
    m_animEventsOff.reset();
    // Even an ambient cinematic does this, and so takes the camera from a directed one.
    LeaveCameraMode();
    ResetTracks();
    UnbindActors();
    m_time = 0;
    TellListeners(&CinematicListener::OnStop);
}

bool CinematicPlayer::Update(float dt)
{
    // Stopping may drop the last other reference to the player, and this one keeps it alive until
    // the function returns.
    const RefPtr<Thread> hold = this;
    // Kept unclamped, because `SetTime` limits `m_time` to the duration. With a duration of 10, a
    // step from 9.98 by 0.05 gives 10.03, and a loop goes on at 0.03.
    const float time = m_time + dt;
    SetTime(time);
    if (IsRunning() && m_time >= m_duration) {
        if (m_data->IsLooping()) {
            Restart(time - m_duration);
        } else {
            Stop();
        }
    }
    return false;
}

void CinematicPlayer::Restart(float time)
{
    TellListeners(&CinematicListener::OnLoop);
    // A listener may have stopped the player, and `OnStop` has then done the cleaning up.
    if (!IsRunning()) {
        return;
    }
    ResetTracks();
    UnbindActors();
    // Otherwise `SetTime` would look like a step back, and `UpdateTracks` would pass over the
    // actors without a path.
    m_time = 0;
    BindActors();
    if (IsRunning()) {
        SetTime(time);
    }
}

bool CinematicPlayer::Skip()
{
    // A script that answers an event by skipping is sent that event again, and may answer again.
    if (IsRunning() && !m_skipping) {
        const RefPtr<Thread> hold = this;
        // Set while the commands fire, so that they see `CommandMode::Skipping` and a nested
        // `Skip` does nothing.
        m_skipping = true;
        SetTime(m_duration);
        m_skipping = false;
        Stop();
    }
    return true;
}

void CinematicPlayer::SetTime(float time)
{
    assert(IsRunning());
    const AnimEventsOff animEventsOff;
    // `IsRunning` would not be enough afterwards: a script may stop the player and start it again,
    // and the old time and poses must not be applied to the new run.
    const uint32_t stopCount = m_stopCount;

    time = ClampFloat(time, 0, m_duration);
    UpdateTracks(time);
    if (m_stopCount == stopCount) {
        m_time = time;
        PoseActors(time);
        UpdateFov(time);
    }
}

void CinematicPlayer::UpdateTracks(float time)
{
    // A step back is played as a run from the start: going from 8 to 3 updates the tracks from 0
    // to 3. Actors with a path are rewound first, and those without one are left out.
    const bool rewinds = time < m_time;
    if (rewinds) {
        m_time = 0;
    }
    // A copy, since a command that stops the player sets `m_time` to 0 while this loop is still
    // going.
    const float from = m_time;
    for (const CinematicTrackPtr& track : m_data->GetTracks()) {
        if (ActorTrack* actor = track->AsActorTrack(); actor && rewinds) {
            if (!actor->HasPath()) {
                continue;
            }
            actor->Rewind();
        }
        track->Update(*this, from, time);
    }
}

void CinematicPlayer::ResetTracks()
{
    m_data->GetCommandTrack().Reset();
    ForEachActor(*m_data, [](ActorTrack& actor) { actor.Reset(); });
}

void CinematicPlayer::BindActors()
{
    ForEachActor(*m_data, [this](ActorTrack& actor) {
        // Binding may run a script that stops the player. Testing before each actor keeps further
        // doubles from being bound after `OnStop` has unbound them all.
        const bool wasStopped = m_data->GetPlayer() != this;
        if (actor.HasPath() && !wasStopped) {
            actor.Bind();
        }
    });
}

void CinematicPlayer::UnbindActors()
{
    ForEachActor(*m_data, [](ActorTrack& actor) { actor.Unbind(); });
}

void CinematicPlayer::PoseActors(float time)
{
    ForEachActor(*m_data, [&](ActorTrack& actor) {
        const bool isCamera = m_cameraName && actor.GetName() == m_cameraName;
        // The track that the camera follows is evaluated even when it has no double.
        if (!actor.HasPath() || !(isCamera || actor.GetDouble())) {
            return;
        }
        ActorPose pose = actor.EvaluatePose(*this, time);
        actor.PoseDouble(pose);
        if (View* view = isCamera ? GetCinematicView() : nullptr) {
            Mat44 placement = EulerToMatrix(pose.rotation);
            placement.SetTranslation(pose.position);
            view->SetCameraMatrix(view->GetAxisConversion() * placement);
        }
    });
}

void CinematicPlayer::UpdateFov(float time) const
{
    View* view = GetCinematicView();
    const FovTrack* track = m_data->GetFovTrack();
    if (view && track && !track->GetKeys().empty()) {
        // The keys are in degrees and the camera takes radians, so 90 becomes about 1.57.
        view->GetCamera()->SetFov(
            DegreesToRadians(EvaluateScalarCurve(track->GetKeys(), time).value));
    }
}

}  // namespace qelScene
