/*
 * Times whole scene frames in which fifty creatures cross a floor and come back. Walkers builds
 * the scene and gives every creature a mover; its RunFrame first hands new targets to the movers
 * that have stopped, then lets the scene advance. The benchmark runs some frames untimed before it
 * measures, and reports how many were walking at the end.
 */
#include "game/bindings/GameNativeTypes.h"
#include "game/planner/walkers/Mover.h"
#include "tests/support/scene/SceneFixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace game {
namespace {

using namespace support;

constexpr int kWalkers = 50;
constexpr int kWarmUpFrames = 120;

/// Walker creatures that walk and turn to and fro across a floor, each by its own mover, with
/// their scripts ticking.
class Walkers {
public:
    Walkers()
    {
        CollisionShape floor;
        // Twelve by twelve tiles reach 200 beyond the turning points at x = -1000 and 1000. The
        // walkers' lanes lie from y = -1000 to 960.
        for (float x = -1200; x < 1200; x += 200) {
            for (float y = -1200; y < 1200; y += 200) {
                floor.AddFloor({x, y, 0, 1}, {x + 200, y + 200, 0, 1});
            }
        }
        scene.AddScenery(floor);
        world.Class("walker", "walkerscript");
        for (int i = 0; i < kWalkers; ++i) {
            const Vec4 position = {-1000, 40.0f * static_cast<float>(i) - 1000, 0, 1};
            CreatureBirth birth{.position = position};
            birth.scriptClass = &world.GetLoadedClass("walker");
            Creature& creature = *Creature::Create(birth);
            creature.SetUpdateInterval(0);
            auto mover = std::make_unique<Mover>();
            mover->SetCreature(&creature);
            m_movers.push_back(std::move(mover));
        }
    }

    /// Sends each idle walker to the other side.
    void RunFrame()
    {
        for (const auto& mover : m_movers) {
            if (mover->IsRunning()) {
                continue;
            }
            const Vec4 at = mover->GetCreature()->GetPosition();
            // Keeping y holds each walker to its own lane, 40 from the next. An x of exactly 0
            // counts as the far side and leads to -1000.
            mover->MoveTurnToPosWithoutPathing({at.x < 0 ? 1000.0f : -1000.0f, at.y, 0, 1});
        }
        SceneFixture::RunFrame();
    }

    int CountWalking() const
    {
        int walking = 0;
        for (const auto& mover : m_movers) {
            // A running mover whose speed is 0 adds nothing.
            walking += mover->IsRunning() && mover->GetMoveSpeed() > 0;
        }
        return walking;
    }

private:
    // Declared before the movers and so destroyed after them. `world` refers into it and has to
    // follow it.
    SceneFixture scene{{GetGameNativeTypes()}};
    NativeWorld& world = scene.scripts;
    std::vector<std::unique_ptr<Mover>> m_movers;
};

/// One whole frame with 50 walkers: their walkers, their creatures and their scripts.
void WalkersTickingOf50(benchmark::State& state)
{
    Walkers walkers;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        walkers.RunFrame();
    }
    for (auto _ : state) {
        walkers.RunFrame();
    }
    state.counters["walking_at_end"] = walkers.CountWalking();
}
BENCHMARK(WalkersTickingOf50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
