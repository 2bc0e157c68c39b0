#include "core/memory/Heap.h"
#include "files/tuning/TuningDataLoader.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/GameInputDevice.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "platform/pad/PadSocket.h"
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
    /// `collisionTicks`: the chain probes about one moved link in that many each frame.
    explicit Heroes(int32_t collisionTicks)
    {
        CreateGameInputDevice();
        CreateGameInput();
        PlayerInput::Create();
        PlayerInput::Get()->Enable();
        // A pad with nothing pressed: without one the hero would crouch and stand by turns.
        host::SetPadInput(0, {});
        do {
            UpdateGameInputDevice(0.0f);
        } while (!GetGamePad()->IsReady());
        RegisterPlayerBehaviors();
        RegisterChainBehavior();
        scene.AddScenery(CollisionShape()
                             .AddFloor({-2000, -2000, 0, 1}, {2000, 2000, 0, 1})
                             .AddWall({-2000, 100, 0, 1}, {2000, 100, 0, 1}, 200));
        scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
        // The heroes run scripts of their own classes, as the game's do: the rabbit's states and
        // body run, and it follows the hero.
        scene.scripts.Package("creatures").Class("herobody", "playerscript");
        scene.scripts.Class("rabbitbody", "baserabbitscript")
            .Body()
            .Set("runspeed", 40.0)
            .Set("runhysteresisup", 10.0)
            .Set("runhysteresisdown", 10.0)
            .Set("dragspeed", 320.0)
            .Set("draghysteresisup", 20.0)
            .Set("draghysteresisdown", 40.0)
            .Set("resist", 0.08)
            .Set("m_randomdesttime", 2.0)
            .Set("m_randomdestdist", 60.0)
            .Set("m_randomaccelmult", 0.5)
            .Set("m_targetaccelmult", 1.0);
        // Its body keeps it on the floor.
        scene.AddModel(
            "bunny",
            {MakeCube(), {}, CollisionShape().AddSphere({.centre = {0, 0, 10, 1}, .radius = 9})});
        scene.AddClass("rabbit", {.parts = {{"bunny"}}, .scriptClass = "rabbitbody"});

        std::vector<uint8_t> tune(0x900);
        const auto put = [&tune](uint32_t offset, auto value) {
            std::memcpy(tune.data() + offset, &value, sizeof value);
        };
        put(Player::kTuneChainLinkCount, kLinks);
        put(Player::kTuneChainMinLinkLength, 5.0f);
        put(Player::kTuneChainMaxLinkLength, 6.0f);
        put(Player::kTuneChainCollisionTicks, collisionTicks);
        TuningWriter writer;
        writer.Block().Raw(tune.data(), tune.size());
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddClass(
            "hero",
            {.propertyName = "hero", .behavior = Player::kBehaviorName, .scriptClass = "herobody"});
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

/// One frame of the game's tasks: the hero's update and its script's, the rabbit's script with its
/// states and body, the collision step and the chain's step. The counters are per frame. The
/// argument is the chain's collision ticks: 6 by default, 1 on the sample disc.
void HeroRabbitAndChainOf21(benchmark::State& state)
{
    Heroes heroes(static_cast<int32_t>(state.range(0)));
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
    state.counters["rabbit_states"] = BaseRabbitScript::Get() != nullptr;
}
BENCHMARK(HeroRabbitAndChainOf21)
    ->ArgName("collision_ticks")
    ->Arg(6)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
