#include "game/player/behaviors/AttackBehaviors.h"
#include "core/math/Angle.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/player/combat/CombatFixture.h"
#include "tests/support/script/ScriptWorld.h"

namespace game {
namespace {

using Run = FakeBehavior<PlayerBehaviorKind::Run>;

constexpr uint32_t kSmashNoChargeHeight = 0x75c;
constexpr uint32_t kSmashFullChargeHeight = 0x760;
constexpr uint32_t kSmashLandingHeight = 0x764;
constexpr uint32_t kSmashRiseSpeed = 0x76c;
constexpr uint32_t kJuggleSpeed = 0x530;
constexpr uint32_t kSpinRate = 0x7e4;

class AttackBehaviorsTest : public CombatFixture {
protected:
    AttackBehaviorsTest()
    {
        Run::Reset();
        Run::Register();
        RegisterPlayerAttackBehaviors();
    }
};

TEST_F(AttackBehaviorsTest, TheSmashIsChargedByItsHeightAboveTheGround)
{
    const struct {
        float height, charge, riseSpeed;
    } cases[] = {{30, 0, -7}, {150, 0.5f, 300}, {400, 1, 300}};
    HeroTune tune;
    tune.Float(kSmashNoChargeHeight, 50).Float(kSmashFullChargeHeight, 250);
    tune.Float(kSmashRiseSpeed, 300);
    Player& player = BirthHeroAt({0, 0, 0, 1}, tune);
    for (const auto& c : cases) {
        hero->SetPosition({0, 0, c.height, 1});
        player.GetBodyMass()->velocity.z = -7;
        Start(player, PlayerBehaviorKind::Smash);
        const auto& smash = static_cast<const PlayerSmashBehavior&>(*player.GetCurrentBehavior());
        EXPECT_NEAR(smash.GetCharge(), c.charge, 1e-5f) << c.height;
        EXPECT_EQ(player.GetBodyMass()->velocity.z, c.riseSpeed) << c.height;
        EXPECT_NEAR(smash.HeightAboveGround(), std::min(c.height, 250.0f), 1e-3f);
    }
}

TEST_F(AttackBehaviorsTest, TheLandingWritesTheAttackDirectionOnlyIntoAPlayersScript)
{
    // A plain creature script as large as the player's, every word of its own marked.
    scene.scripts.Class("myhero", "playerscript");
    const uint32_t attackDir =
        support::GetMemberOffset(scene.scripts.Start("myhero"), "m_attackdir");
    constexpr int32_t kMark = 7;
    support::AsmClass& plain = scene.scripts.Class("plainhero", "creaturescript");
    for (uint32_t i = 0; i <= attackDir / sizeof(int32_t); ++i) {
        plain.Member("pad" + std::to_string(i), support::kInt, kMark);
    }
    HeroTune tune;
    tune.Float(kSmashFullChargeHeight, 250).Float(kSmashLandingHeight, 100);
    Player& player = BirthHeroAt({0, 0, 10, 1}, tune, {}, "plainhero");
    const ScriptObject& script = *hero->GetScriptObject();
    ASSERT_EQ(script.GetMember<int32_t>(attackDir), kMark);

    Start(player, PlayerBehaviorKind::Smash);
    Slice(player);
    Slice(player);
    const auto& smash = static_cast<const PlayerSmashBehavior&>(*player.GetCurrentBehavior());
    ASSERT_EQ(smash.GetSmashState(), PlayerSmashBehavior::SmashState::Landing);
    EXPECT_EQ(script.GetMember<int32_t>(attackDir), kMark);
}

TEST_F(AttackBehaviorsTest, TheJuggleHopsWithTheDoubleJumpSpent)
{
    HeroTune tune;
    tune.Float(kJuggleSpeed, 420);
    Player& player = BirthHeroAt({0, 0, 0, 1}, tune);
    Start(player, PlayerBehaviorKind::Juggle);
    EXPECT_EQ(player.GetBodyMass()->velocity.z, 420);
    EXPECT_TRUE(player.GetState().doubleJump);
}

/// Without animation every state plays through at once: the spin plays its wind-down in the first
/// slice, its idle in the second, and is ending from then on.
class SpinTest : public AttackBehaviorsTest {
protected:
    /// The yaw in degrees at which a spin of that speed finished, or -1 when it had not after
    /// that many slices of 1/60 s.
    float SpinUntilItEnds(float degreesPerSlice, int slices)
    {
        HeroTune tune;
        tune.Float(kSpinRate, degreesPerSlice * 60);
        Player& player = BirthHeroAt({0, 0, 0, 1}, tune);
        Start(player, PlayerBehaviorKind::Spin);
        for (int i = 0; i < slices; ++i) {
            if (player.GetCurrentBehavior()->IsFinished()) {
                return -1;
            }
            Slice(player);
        }
        if (!player.GetCurrentBehavior()->IsFinished()) {
            return -1;
        }
        return RadiansToDegrees(player.GetCreature()->GetRotation().z);
    }
};

TEST_F(SpinTest, ASpinWithinThreeQuartersOfATurnWhenItWindsDownEndsAtOnce)
{
    // 6, 12 (ending from here), 18 degrees: within 270.
    EXPECT_NEAR(SpinUntilItEnds(6, 3), 18, 1e-3f);
}

TEST_F(SpinTest, ASpinBeyondThreeQuartersEndsWhereTheNextWholeTurnEnds)
{
    // 100, 200 (ending), 300 beyond 270, 400: a whole turn and 40 over, taken back.
    EXPECT_NEAR(SpinUntilItEnds(100, 4), 360, 1e-3f);
}

}  // namespace
}  // namespace game
