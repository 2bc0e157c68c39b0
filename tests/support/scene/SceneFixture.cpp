/*
 * Runs a small world for tests: it starts the loaders and the creature manager, feeds them
 * resources from memory, bears creatures and steps frames by hand. Payloads written by the test go
 * through the same registered loaders that `StreamManager` finds by tag, and the fixture keeps a
 * reference to what comes back. Classes and models are then found by name, so they must be added
 * before a birth that uses them. The destructor first clears creatures and tasks, while scripts,
 * resources and managers still exist.
 */
#include "tests/support/scene/SceneFixture.h"

#include "collision/CollisionSystem.h"
#include "core/tasks/Scheduler.h"
#include "core/time/FrameNumber.h"
#include "files/tuning/TuningDataLoader.h"
#include "platform/kernel/Clock.h"
#include "render/view/RenderWorld.h"
#include "render/view/View.h"
#include "scene/behavior/BehaviorManager.h"
#include "scene/behavior/CreatureBehavior.h"
#include "scene/behavior/LevelKeeper.h"
#include "scene/components/LightingComponent.h"
#include "world/cells/visibility/CellRenderer.h"
#include "world/models/ModelManager.h"

namespace support {
namespace {

// Ignores presets, so that only `PlaceCamera` moves the camera.
class FixedView final : public View {
public:
    FixedView() : View(kPi / 2) {}

    // Returns the new mode, not the one it replaces.
    int SetMode(int mode, RefCounted*, bool) override { return m_mode = mode; }
    void PushPreset(int, const Symbol&) override {}
    void PopPreset(int, const Symbol&) override {}
    int GetMode() const override { return m_mode; }

private:
    int m_mode = 0;
};

Behavior* CreateInertBehavior(Creature&)
{
    return new (AllocKind::Behaviors) CreatureBehavior;
}

}  // namespace

ModelWriter MakeCube()
{
    return ModelWriter().Add({.mesh = Mesh::Box({-10, -10, -10}, {10, 10, 10})});
}

// The collideables are made from a raw pointer to `m_model`. The destructor body takes them down
// before the member is freed, so the two must stay in this order.
class SceneFixture::Scenery final : public CollisionOwner {
public:
    explicit Scenery(const CollisionShape& shape) : m_model(shape.Build())
    {
        constexpr uint32_t kFlags = CollisionFlag::kSolid | CollisionFlag::kStaticSolid |
                                    CollisionFlag::kBlocksSight | CollisionFlag::kCameraCollides;
        CreateCollideables(this, m_model.get(), CollideableMode::Static, "scenery"_sym);
        CollisionSystem::SetCollisionFlags(*this, kFlags, 0);
    }
    ~Scenery() override { DestroyCollideables(this); }

    Mat44 GetPartMatrix(int16_t) const override { return {}; }
    CollisionOwnerKind GetKind() const override { return CollisionOwnerKind::Terrain; }

private:
    std::unique_ptr<CollisionModel> m_model;
};

// The destructor undoes this in reverse: the creature manager goes first, then the loaders from
// last to first. A loader added here needs its stop at the mirrored place there.
SceneFixture::Managers::Managers()
{
    StartEtpDataLoader();
    StartTuningDataLoader();
    StartDefIntroTuneDataLoader();
    InitCreatureMessageTable();
    CreatureManager::Create();
    RegisterBehavior(kInert, CreateInertBehavior);
}

SceneFixture::Managers::~Managers()
{
    CreatureManager::Destroy();
    StopDefIntroTuneDataLoader();
    StopTuningDataLoader();
    StopEtpDataLoader();
    // Also ends the view that `PlaceCamera` installed, which thus lasts across calls until the
    // fixture goes.
    DestroyMainView();
}

SceneFixture::SceneFixture(std::vector<NativeTypeSet> moreTypes, bool streamCells)
    : CellFixture(streamCells), scripts(std::move(moreTypes))
{
    // Runs after the members are built, so the loaders are already started. `AddClass` and the
    // class-less `Birth` rely on this model being there under its name.
    AddModel(kCube);
}

SceneFixture::~SceneFixture()
{
    // Creatures go before the members are destroyed, since they may still use scripts, models and
    // scenery. The scripts are the last member and so the first to go, the managers outlast them
    // and the resources.
    RemoveAllCreatures();
    Scheduler::Get().StopAll();
    ForgetLevelKeeperData();
    RemoveCreatureFactories();
}

RefCounted* SceneFixture::Load(const ChunkTag& tag, const std::string& name,
                               const ChunkWriter& payload)
{
    MemoryInput input(payload);
    ResourceLoader* loader = StreamManager::Get().FindLoader(tag);
    // The reference in `m_resources` keeps the returned pointer valid for the fixture's lifetime.
    // A failed load leaves a null entry there, which does no harm.
    return m_resources.emplace_back(loader->Load(input, Symbol(name.c_str())));
}

Model& SceneFixture::AddModel(const std::string& name, const ModelSpec& model)
{
    // Dereferences the result, so the model has to load.
    return static_cast<Model&>(*Load(ModelManager::kTag, name, model.Payload()));
}

void SceneFixture::AddClass(const std::string& name, CreatureClassWriter properties)
{
    if (properties.parts.empty()) {
        properties.parts = {{kCube}};
    }
    // The inert behaviour is filled in only if both names are empty. With a script class alone,
    // `behavior` stays empty.
    if (properties.behavior.empty() && properties.scriptClass.empty()) {
        properties.behavior = kInert;
    }
    Load(EtpDataLoader::kTag, name, properties.GetPayload());
}

CollisionOwner& SceneFixture::AddScenery(const CollisionShape& shape)
{
    return *m_scenery.emplace_back(std::make_unique<Scenery>(shape));
}

Creature& SceneFixture::Birth(const char* className, const CreatureBirth& birth)
{
    scripts.Load();
    Creature* creature = BirthCreature(className, birth);
    if (!creature) {
        ADD_FAILURE() << "no creature of the class " << className;
        // `ADD_FAILURE` only records the failure and goes on, but a reference must be returned, so
        // the test program ends here.
        std::abort();
    }
    return *creature;
}

Creature& SceneFixture::Birth(const CreatureBirth& birth)
{
    // Works on a copy because the caller's record is const. A model that the caller set is kept.
    CreatureBirth withModel = birth;
    if (!withModel.model) {
        withModel.model = ModelManager::Get().FindModel(Symbol(kCube));
    }
    Creature& creature = *Creature::Create(withModel);
    creature.SetUpdateInterval(0);
    return creature;
}

void SceneFixture::PlaceCamera(const Vec4& position)
{
    // A second call only moves the camera of the view that is already there.
    if (!GetMainView()) {
        SetMainView(new FixedView);
    }
    GetMainView()->SetCameraMatrix(MatrixTranslation(position));
}

void SceneFixture::RunFrames(int count, float seconds)
{
    for (int frame = 0; frame < count; ++frame) {
        // The number moves on first, so all the work below sees the new frame. `PostUpdate` comes
        // after the collision step and can therefore act on its outcome.
        ++g_frameNumber;
        CreatureManager::Get().UpdateQueues();
        UpdateCellGroups();
        Scheduler::Get().Update(seconds);
        // The step is 1 per frame whatever `seconds` is.
        CollisionSystem::Get().Step(1);
        Scheduler::Get().PostUpdate();
        // Waits for the frame's length in clock cycles: for 0.5 seconds, half of
        // `kCyclesPerSecond`.
        host::WaitCycles(host::Cycles(seconds * host::kCyclesPerSecond));
    }
}

Image SceneFixture::Render()
{
    return RenderFixture::Render(
        [] { GetMainRenderWorld()->DrawFallbackList(NextVisibilityFrame()); });
}

}  // namespace support
