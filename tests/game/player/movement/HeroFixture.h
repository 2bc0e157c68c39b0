#pragma once

#include "game/player/PlayerMoveInput.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/game/player/PlayerFixture.h"
#include "tests/support/world/CellFixture.h"

namespace game {

using support::Near;

/// The hero with its real movement behaviours, on a floor 400 across at height 0.
class HeroFixture : public PlayerFixture {
protected:
    static constexpr uint32_t kRunThresholds = 0x8e8;
    static constexpr uint32_t kRunThresholdCount = 0x8ec;
    static constexpr uint32_t kUnboundAcceleration = 0x8cc;

    HeroFixture() { RegisterPlayerMoveBehaviors(); }

    /// A motion block at the offset, switched on, with these acceleration, resistance and brake.
    static HeroTune& MotionBlock(HeroTune& tune, uint32_t offset, float acceleration,
                                 float resistance = 0, float brake = 1)
    {
        return tune.Int(offset + 0x0c, 1)
            .Float(offset + 0x1c, acceleration)
            .Float(offset + 0x20, resistance)
            .Float(offset + 0x24, brake);
    }

    /// Births the hero at the place, with the run's speed thresholds after the block and a script
    /// class when given.
    Player& BirthHeroAt(const Vec4& position, const HeroTune& tune = {},
                        const std::vector<float>& thresholds = {}, const char* script = "")
    {
        support::TuningWriter writer;
        writer.Block().Raw(tune.bytes.data(), tune.bytes.size());
        if (!thresholds.empty()) {
            writer.PointHere(kRunThresholds).Block().Floats(thresholds);
        }
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddClass("hero", {.propertyName = "hero", .behavior = Player::kBehaviorName});
        CreatureBirth birth{.position = position};
        if (*script) {
            birth.scriptClass = &scene.scripts.GetLoadedClass(script);
        }
        hero = &scene.Birth("hero", birth);
        Player* player = GetPlayer();
        EXPECT_TRUE(player && player->GetCreature() == hero);
        return *player;
    }

    /// Runs the current behaviour's own slice and its PostUpdate, without the selector.
    static void Slice(Player& player, float time = 1.0f / 60)
    {
        player.GetCurrentBehavior()->UpdateBehavior(time);
        player.GetCurrentBehavior()->PostUpdate(time);
    }

    static void Start(Player& player, PlayerBehaviorKind kind)
    {
        player.StartBehavior(GetPlayerBehaviorFactory(kind), player.MakeTransition());
    }

    static void SetStick(Player& player, float x, float forward)
    {
        player.GetMoveInput()->SetStick(x, -forward);
    }

    Creature* hero = nullptr;
    CollisionOwner& floor =
        scene.AddScenery(support::CollisionShape().AddFloor({-200, -200, 0}, {200, 200, 0}));
};

}  // namespace game
