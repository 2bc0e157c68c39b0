/*
 * Starts one thread for each piece of per-frame work that `kFrameJobs` describes. A `FrameJob`
 * only adapts its description to the `Thread` interface: the description supplies the name, the
 * time group, the phase and the functions to call. A new job therefore needs just a table entry,
 * placed with care, as the table's order is the order of starting.
 */
#include "game/app/Game.h"

#include "core/object/GarbageCollector.h"
#include "core/tasks/Scheduler.h"
#include "effects/EffectManager.h"
#include "game/app/input/RumbleManager.h"
#include "qelSound/SoundManager.h"
#include "regions/ScriptStreamEventForwarder.h"
#include "regions/WorldStreaming.h"
#include "render/Bendies.h"
#include "scene/CreatureManager.h"
#include "scene/components/LightingComponent.h"
#include "scene/senses/ProximitySet.h"
#include "world/cells/CellAnimAttr.h"
#include "world/cells/visibility/FogFader.h"
#include "world/models/VMOManager.h"

namespace game {
namespace {

enum class JobTime { Root, Game };

/// Work that happens once per frame, but belongs to no creature, script or region.
struct FrameJobDescription {
    const char* name;
    JobTime time;
    RunPhase phase;
    void (*update)(float dt);
    // Null for a job that has nothing more to do after its update. In the table, only
    // `UpdateSound` sets it.
    void (*postUpdate)() = nullptr;
};

class FrameJob final : public Thread {
public:
    explicit FrameJob(const FrameJobDescription& description) : m_description(description) {}

    const char* GetName() const override { return m_description.name; }
    TimeGroup& GetTimeGroup() const override
    {
        // `Game` picks the game's time group; `Root` keeps the one that `Thread` supplies by
        // default.
        const bool inGameTime = m_description.time == JobTime::Game;
        return inGameTime ? TimeGroups::Get().GetGame() : Thread::GetTimeGroup();
    }

private:
    RunPhase OnStart(StartMode) override { return m_description.phase; }
    void PostUpdate() override { m_description.postUpdate(); }
    bool Update(float dt) override
    {
        m_description.update(dt);
        // True only when there is a `postUpdate`. `PostUpdate` calls that pointer without testing
        // it, so it relies on this result.
        return m_description.postUpdate != nullptr;
    }

    // A reference, not a copy: the description has to outlive the thread. Entries of `kFrameJobs`
    // do, as they have static storage, but a temporary would not.
    const FrameJobDescription& m_description;
};

void CollectGarbage(float)
{
    constexpr int kFramesPerPass = 16;
    constexpr int kLeastWork = 200;

    GarbageCollector& collector = GarbageCollector::Get();
    collector.StartCycle();
    // Work grows with the number of objects but has a floor. A count of 8000 gives 500 for this
    // frame, while 1600 would give only 100 and is raised to 200.
    collector.Update(std::max(collector.GetCount() / kFramesPerPass, kLeastWork));
}

// Cell time and the material waves get the same `dt`, that of the game's time group, so they keep
// pace with each other.
void AnimateMaterials(float dt)
{
    AdvanceCellTime(dt);
    VMOManager::Instance().Update(dt);
}

void UpdateCreatureState(float)
{
    CreatureManager::Get().UpdateQueues();
    UpdateCellGroups();
}

void UpdateRumble(float dt)
{
    const TimeGroups& time = TimeGroups::Get();
    // Passes the frame's time twice, once at the game's scale and once at that of the UI. With a
    // `dt` of 0.02, a game scale of 0.5 and a UI scale of 1, the manager gets 0.01 and 0.02. The
    // job is listed under `Root` because the scales are applied here.
    GetRumbleManager()->Update(dt * time.GetGame().GetEffectiveScale(),
                               dt * time.GetUI().GetEffectiveScale());
}

/// In the order in which they run.
constexpr FrameJobDescription kFrameJobs[] = {
    {"UpdateSound", JobTime::Root, RunPhase::Update, [](float) { SoundManager::Get().Update(); },
     [] { SoundManager::Get().MusicStep(); }},
    {"GC", JobTime::Root, RunPhase::Update, CollectGarbage},
    {"CreatureState", JobTime::Root, RunPhase::Update, UpdateCreatureState},
    {"Prediction", JobTime::Root, RunPhase::Update, [](float) { WorldStreaming::Get().Update(); }},
    {"StreamEvent", JobTime::Root, RunPhase::Update,
     [](float) { ScriptStreamEventForwarder::Get().FlushLoaded(); }},
    {"Bendies", JobTime::Game, RunPhase::Update, UpdateBendies},
    {"RenderManager", JobTime::Root, RunPhase::Update,
     [](float dt) { FogFader::Get().Update(dt); }},
    {"RumbleManager", JobTime::Root, RunPhase::Update, UpdateRumble},
    {"VMOManager", JobTime::Game, RunPhase::Update, AnimateMaterials},
    {"Radar", JobTime::Root, RunPhase::PostUpdate, [](float) { ProximitySet::Get().Update(); }},
    {"EffectManager", JobTime::Game, RunPhase::PostUpdate,
     [](float dt) { EffectManager::Get().Update(dt); }},
};

}  // namespace

void Game::CreateFrameJobs()
{
    for (const FrameJobDescription& description : kFrameJobs) {
        // No reference to the job is kept here; the temporary one ends with the statement, after
        // `Start` has returned.
        MakeRef<FrameJob>(AllocKind::QelThread, description)->Start();
    }
}

}  // namespace game
