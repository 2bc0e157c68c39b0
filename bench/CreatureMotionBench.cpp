/*
 * Times frames of a scene with one hero and 200 scripted drones, each with a physics script of its
 * own. The swarm is built and run through its warm-up before timing starts, so the figures
 * describe a scene in motion and not its setup. Each frame advances the state that the last one
 * left. Heap allocations are counted over the timed frames alone, and the number of drones with a
 * physics body is reported beside them as a check that the work was there.
 */
#include "core/memory/Heap.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "game/creatures/targets/AutoTarget.h"
#include "game/creatures/targets/PlayerBehaviorEvent.h"
#include "tests/support/scene/SceneFixture.h"

#include <benchmark/benchmark.h>

namespace game {
namespace {

using namespace support;

constexpr int kCreatures = 200;
constexpr int kWarmUpFrames = 1200;

/// Game creatures with scripts that sense the hero and physics bodies that move: half of them
/// slide on the floor, in contact with it, and half drift in the air without gravity.
class Swarm {
public:
    Swarm()
    {
        PlayerBehaviorEventRegistry::Create();
        AutoTargetRegistry::Create();
        scene.AddScenery(CollisionShape().AddFloor({-6000, -6000, 0, 1}, {6000, 6000, 0, 1}));
        // Each drone's script owns a sensor, and its body calls setrangecallback on that sensor
        // with 300.
        AsmClass& drone = world.Class("drone", "zubcreaturescript");
        drone.Member("eyes", "playersensor");
        drone.Body().Push(300.0f).Get("eyes").CallOn("setrangecallback");
        world.Class("dronebody", "creaturephysicsscript");
        m_sphere = CellFixture::LoadModel(
            "drone",
            {.render = MakeCube(), .collision = CollisionShape().AddSphere({.radius = 10})});

        Creature& hero = scene.Birth({.position = {0, 0, 10, 1}});
        CreatureManager::Get().AddPlayer(hero);
        for (int i = 0; i < kCreatures; ++i) {
            // Rows of 20, 60 units apart, with sliders and drifters in alternate columns. Drone 25
            // stands in column 5 of row 1, at x = -300 and y = -240, and drifts at 200. Sliders
            // start at 10, the sphere's radius, so they just touch the floor.
            const bool sliding = i % 2 == 0;
            const float x = 60.0f * (i % 20) - 600;
            const float y = 60.0f * (i / 20) - 300;
            AddDrone({x, y, sliding ? 10.0f : 200.0f, 1}, sliding);
        }
    }

    // The body of the destructor runs before the members go, so the registries are destroyed while
    // the scene still stands, in the reverse order of their creation.
    ~Swarm()
    {
        AutoTargetRegistry::Destroy();
        PlayerBehaviorEventRegistry::Destroy();
    }

    static void RunFrame() { SceneFixture::RunFrame(); }

    // Counts the drones whose physics script exists and has a body. Speed does not matter, so one
    // that has come to rest still counts.
    int CountMoving() const
    {
        int moving = 0;
        for (const Creature* drone : m_drones) {
            const CreaturePhysicsScript* physics = ZubCreatureScript::Of(drone)->GetPhysics();
            moving += physics && physics->HasBody();
        }
        return moving;
    }

private:
    void AddDrone(const Vec4& position, bool sliding)
    {
        CreatureBirth birth{.position = position, .model = m_sphere.Get()};
        birth.scriptClass = &world.GetLoadedClass("drone");
        Creature& drone = *Creature::Create(birth);
        ScriptObject& physics = world.Start("dronebody");
        Member<Vec4>(physics, "gravityaccel") = {0, 0, sliding ? -980.0f : 0.0f, 0};
        Member<float>(physics, "simtickseconds") = 0.01f;
        Member<float>(physics, "maxspeed") = 1000;
        Member<float>(physics, "inertiafactor") = 1;
        Member<float>(physics, "grabgrounddist") = 2;
        Member<float>(physics, "bouncereduction") = 0.5f;
        Member<float>(physics, "stopspeed") = 1;
        // Drones that bump into each other are too slow to hurt: a hit allocates its record.
        Member<float>(physics, "mindamagespeed") = 200;
        // Ties the two scripts together both ways: the creature's script finds its physics here,
        // and the physics learns its creature from SetCreature below.
        Member<ScriptRef<ScriptObject>>(*drone.GetScriptObject(), "physics") = &physics;
        auto& body = static_cast<CreaturePhysicsScript&>(physics);
        body.SetCreature(&drone);
        // Fans the courses out evenly by the number of drones made so far, 1.8 degrees apart: the
        // first heads along x, the one after 50 others along y. The drone must therefore join the
        // list only after this.
        const float angle = kTwoPi * static_cast<float>(m_drones.size()) / kCreatures;
        body.ApplyVel({20 * std::cos(angle), 20 * std::sin(angle), sliding ? -1.0f : 0.0f, 0});
        m_drones.push_back(&drone);
    }

    SceneFixture scene{{GetGameNativeTypes()}};
    // Refers into the scene, so it must be declared after it.
    NativeWorld& world = scene.scripts;
    RefPtr<Model> m_sphere;
    std::vector<Creature*> m_drones;
};

/// One frame of the scheduler and the collision step. The counters are per frame.
void CreatureMotionOf200(benchmark::State& state)
{
    Swarm swarm;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        Swarm::RunFrame();
    }
    const uint32_t allocationsBefore = GetMainHeap().GetAllocCount();
    for (auto _ : state) {
        Swarm::RunFrame();
    }
    const uint32_t allocations = GetMainHeap().GetAllocCount() - allocationsBefore;
    state.counters["heap_allocations"] =
        benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["moving_bodies"] = swarm.CountMoving();
}
BENCHMARK(CreatureMotionOf200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
