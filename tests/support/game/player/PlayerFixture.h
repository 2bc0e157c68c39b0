#pragma once

#include "files/tuning/TuningDataLoader.h"
#include "game/app/input/GameInputDevice.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace game {

/// The hero's tune block, written by offset.
struct HeroTune {
    static constexpr uint32_t kSize = 0x900;

    // Copies the bytes, so the offset needs no alignment; offset + 4 must not pass kSize, as
    // nothing checks it. Returns itself so that calls can be chained.
    HeroTune& Float(uint32_t offset, float value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    HeroTune& Int(uint32_t offset, int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }

    // Zeroed at first, so each field that a test does not write reads as 0.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kSize);
};

/// A stand-in behaviour of one kind: it uses as much of each slice as the test says, and counts
/// what happens to it.
struct FakeLog {
    int ticks = 0;
    int exits = 0;
    int inits = 0;
    // The sum of the slices as they were given, before any share is handed back.
    float timeGiven = 0;
};

template <PlayerBehaviorKind Kind>
class FakeBehavior final : public PlayerBehavior {
public:
    // Static, because the factory makes the object and the test never holds it; each Kind has a
    // record of its own.
    static inline FakeLog log;
    /// The share of each slice that it hands back.
    static inline float handBack = 0;
    static inline bool finished = false;

    void Init(const TuningData* argument) override
    {
        Bind(AsTransition(argument), kNoBlock, kNoBlock, kDefaultGravity);
        ++log.inits;
    }
    void OnExit() override { ++log.exits; }
    String GetName() const override { return GetPlayerBehaviorName(Kind).data(); }
    void UpdateBehavior(float& time) override
    {
        ++log.ticks;
        log.timeGiven += time;
        // With a slice of 0.1 and a handBack of 0.25, 0.1 is logged and 0.025 is left to the
        // caller; the default of 0 uses up the whole slice.
        time *= handBack;
        if (finished) {
            Finish();
        }
    }

    static void Reset()
    {
        log = {};
        handBack = 0;
        finished = false;
    }
    static BehaviorFactory Factory() { return &MakePlayerBehavior<FakeBehavior>; }
    static void Register() { SetPlayerBehaviorFactory(Kind, Factory()); }
};

/// A hero of the class "hero", with the player behaviour and its input, in an empty scene.
class PlayerFixture : public testing::Test {
protected:
    PlayerFixture()
    {
        CreateGameInputDevice();
        CreateGameInput();
        PlayerInput::Create();
        PlayerInput::Get()->Enable();
        RegisterPlayerBehaviors();
        // Cleared last, so that a test registers the behaviours it needs after this.
        ClearPlayerBehaviorFactories();
    }
    ~PlayerFixture() override
    {
        // The factories and a pending launch are not held by the fixture, so they are cleared here
        // lest they reach the next test. The input objects then go in the reverse order of their
        // making.
        ClearPlayerBehaviorFactories();
        ClearPendingLaunch();
        PlayerInput::Destroy();
        DestroyGameInput();
        DestroyGameInputDevice();
    }

    /// Births the hero with that tuning.
    Player& BirthHero(const HeroTune& tune = {})
    {
        support::TuningWriter writer;
        writer.Block().Raw(tune.bytes.data(), tune.bytes.size());
        // The tuning is loaded under the name that the class gives as its propertyName, before the
        // hero is born.
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddClass("hero", {.propertyName = "hero", .behavior = Player::kBehaviorName});
        Creature& hero = scene.Birth("hero");
        Player* player = GetPlayer();
        EXPECT_TRUE(player && player->GetCreature() == &hero);
        return *player;
    }

    static void Pad(uint16_t buttons, host::PadStick left = {})
    {
        host::SetPadInput(0, {.buttons = buttons, .left = left});
        // Updates at least once, so that the new input is taken in even if the pad was ready
        // before.
        do {
            UpdateGameInputDevice(0.0f);
        } while (!GetGamePad()->IsReady());
    }

    // Declared before the scene, so it is made first and destroyed last, after the scene has freed
    // what it holds.
    support::LeakCheck leaks;
    support::SceneFixture scene{{GetGameNativeTypes()}};
};

}  // namespace game
