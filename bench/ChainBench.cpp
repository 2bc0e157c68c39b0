#include "core/memory/Heap.h"
#include "files/tuning/TuningDataLoader.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/GameInputDevice.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/scene/SceneFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace game {
namespace {

using namespace support;

constexpr int32_t kLinks = 21;
constexpr int kWarmUpFrames = 600;
/// The hero walks a circle this wide, a turn every few seconds, on a floor, by a wall.
constexpr float kCircleRadius = 120;
constexpr float kTurnPerFrame = 0.02f;

/// The player's hero, the rabbit and a chain of 21 links, dragged round over a floor.
class Heroes {
public:
    Heroes()
    {
        CreateGameInputDevice();
        CreateGameInput();
        PlayerInput::Create();
        PlayerInput::Get()->Enable();
        RegisterPlayerBehaviors();
        RegisterChainBehavior();
        scene.AddScenery(CollisionShape()
                             .AddFloor({-2000, -2000, 0, 1}, {2000, 2000, 0, 1})
                             .AddWall({-2000, 100, 0, 1}, {2000, 100, 0, 1}, 200));
        scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
        scene.AddClass("rabbit");

        std::vector<uint8_t> tune(0x900);
        const auto put = [&tune](uint32_t offset, auto value) {
            std::memcpy(tune.data() + offset, &value, sizeof value);
        };
        put(Player::kTuneChainLinkCount, kLinks);
        put(Player::kTuneChainMinLinkLength, 5.0f);
        put(Player::kTuneChainMaxLinkLength, 6.0f);
        put(Player::kTuneChainCollisionTicks, int32_t{6});
        TuningWriter writer;
        writer.Block().Raw(tune.data(), tune.size());
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddClass("hero", {.propertyName = "hero", .behavior = Player::kBehaviorName});
        m_hero = &scene.Birth("hero", {.position = {kCircleRadius, 0, 20, 1}});
    }

    ~Heroes()
    {
        PlayerInput::Destroy();
        DestroyGameInput();
        DestroyGameInputDevice();
    }

    /// Moves the hero on along its circle, and runs a frame.
    void RunFrame()
    {
        m_angle += kTurnPerFrame;
        m_hero->SetPosition(
            {kCircleRadius * std::cos(m_angle), kCircleRadius * std::sin(m_angle), 20, 1});
        SceneFixture::RunFrame();
    }

    static int CountLinks() { return static_cast<int>(Chain::GetLinks().size()); }

private:
    SceneFixture scene{{GetGameNativeTypes()}};
    Creature* m_hero = nullptr;
    float m_angle = 0;
};

/// One frame of the game's tasks: the hero's update, the collision step and the chain's step.
/// The counters are per frame.
void HeroRabbitAndChainOf21(benchmark::State& state)
{
    Heroes heroes;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        heroes.RunFrame();
    }
    const uint32_t allocationsBefore = GetMainHeap().GetAllocCount();
    for (auto _ : state) {
        heroes.RunFrame();
    }
    const uint32_t allocations = GetMainHeap().GetAllocCount() - allocationsBefore;
    state.counters["heap_allocations"] =
        benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["links"] = Heroes::CountLinks();
    state.counters["rabbit"] = Chain::GetRabbitCreature() != nullptr;
}
BENCHMARK(HeroRabbitAndChainOf21)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
