/*
 * Starts the hero's air behaviors one by one and checks what each does to the body's velocity, the
 * flags of the player's state and the double jump window. The speeds and times come from a tune
 * that the fixture fills, so the expected numbers follow from the values set there. The tests let
 * time pass in slices of an eighth of a second, which a float holds exactly, so the limits at
 * 0.25, 0.375 and 0.5 are met without rounding.
 */
#include "game/player/behaviors/AirBehaviors.h"
#include "tests/game/player/movement/HeroFixture.h"

namespace game {
namespace {

// The tune offsets of the jumps.
constexpr uint32_t kJumpSpeed = 0x55c;
constexpr uint32_t kFallRiseSpeed = 0x560;
constexpr uint32_t kDoubleJumpEarliest = 0x570;
constexpr uint32_t kDoubleJumpLatestDescent = 0x574;
constexpr uint32_t kDoubleJumpSpeed = 0x58c;
constexpr uint32_t kScriptedJumpSpeed = 0x59c;
constexpr uint32_t kGlideLongest = 0x71c;

class AirMovementTest : public HeroFixture {
protected:
    AirMovementTest()
    {
        tune.Float(kJumpSpeed, 300)
            .Float(kScriptedJumpSpeed, 200)
            .Float(kFallRiseSpeed, 100)
            .Float(kDoubleJumpEarliest, 0.25f)
            .Float(kDoubleJumpLatestDescent, 0.375f)
            .Float(kDoubleJumpSpeed, 450)
            .Float(kGlideLongest, 0.5f);
    }

    // The cast is unchecked: it holds only while the current behavior is one of the jumps.
    const PlayerJumpBase& CurrentJump(const Player& player) const
    {
        return *static_cast<const PlayerJumpBase*>(player.GetCurrentBehavior());
    }

    HeroTune tune;
};

TEST_F(AirMovementTest, JumpsTakeOffAtTheirTunedSpeeds)
{
    Player& player = BirthHeroAt({0, 0, 1, 1}, tune);
    PointMass& body = *player.GetBodyMass();
    const struct {
        const char* what;
        PlayerBehaviorKind kind;
        bool scripted;
        float startSpeed;
        float speed;
        bool doubleJumped;
    } cases[] = {
        {"a jump", PlayerBehaviorKind::SingleJump, false, -40, 300, false},
        {"a scripted jump", PlayerBehaviorKind::SingleJump, true, 0, 200, true},
        {"a double jump sets its speed", PlayerBehaviorKind::DoubleJump, false, 120, 450, true},
        {"a fall while rising", PlayerBehaviorKind::Fall, false, 50, 150, false},
        {"a fall while falling", PlayerBehaviorKind::Fall, false, -10, -10, false},
    };
    for (const auto& [what, kind, scripted, startSpeed, speed, doubleJumped] : cases) {
        // Landing first clears what the case before left; the fall after the double jump expects
        // no doubleJump flag.
        Start(player, PlayerBehaviorKind::Land);
        player.GetRequests().jump = scripted;
        // Set after the landing and right before the start under test: a jump replaces this speed,
        // while a fall adds 100 to a rising 50 and leaves a falling -10 alone.
        body.velocity = {0, 0, startSpeed, 0};
        Start(player, kind);
        EXPECT_FLOAT_EQ(body.velocity.z, speed) << what;
        EXPECT_TRUE(player.GetState().airborne) << what;
        EXPECT_EQ(player.GetState().doubleJump, doubleJumped) << what;
        EXPECT_FALSE(player.GetRequests().jump) << what;
    }
}

TEST_F(AirMovementTest, TheDoubleJumpWindowOpensAfterTheJumpAndClosesWhileDescending)
{
    Player& player = BirthHeroAt({0, 0, 1, 1}, tune);
    Start(player, PlayerBehaviorKind::SingleJump);
    const PlayerJumpBase& jump = CurrentJump(player);
    Slice(player, 0.125f);
    EXPECT_FALSE(jump.CanDoubleJump()) << "too soon";
    Slice(player, 0.125f);
    EXPECT_TRUE(jump.CanDoubleJump());

    // The descent has its own clock: two slices make 0.25, the third reaches 0.375 and closes the
    // window, though the jump time goes on to 0.625.
    player.GetBodyMass()->velocity.z = -5;
    Slice(player, 0.125f);
    Slice(player, 0.125f);
    EXPECT_TRUE(jump.CanDoubleJump()) << "descending for 0.25";
    Slice(player, 0.125f);
    EXPECT_FALSE(jump.CanDoubleJump()) << "descending for 0.375";
    EXPECT_FLOAT_EQ(jump.GetJumpTime(), 0.625f);
}

TEST_F(AirMovementTest, ALaunchFliesAtItsVelocityWithTheWindowOpenAndIsFreedAfterward)
{
    Player& player = BirthHeroAt({0, 0, 1, 1}, tune);
    // Has to be in place before the start, which takes its velocity; leaving the behavior frees
    // it, so the test deletes nothing.
    SetPendingLaunch(new (AllocKind::Player) PendingLaunch{&player, {100, 0, 200, 0}});
    Start(player, PlayerBehaviorKind::NoSpeedLimitJump);
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {100, 0, 200}));
    EXPECT_TRUE(CurrentJump(player).CanDoubleJump()) << "its jump time starts at the window";
    player.GetCurrentBehavior()->OnExit();
    EXPECT_EQ(GetPendingLaunch(), nullptr);
}

TEST_F(AirMovementTest, AGlideEndsAfterItsLongestTimeAndBlocksTheNextUntilLanding)
{
    Player& player = BirthHeroAt({0, 0, 1, 1}, tune);
    player.GetBodyMass()->velocity.z = -300;
    Start(player, PlayerBehaviorKind::Glide);
    EXPECT_EQ(player.GetBodyMass()->velocity.z, 0.0f);
    EXPECT_TRUE(player.GetState().glideBlocked);
    // Four slices land exactly on 0.5, which still glides; the fifth passes it.
    for (int slice = 0; slice < 4; ++slice) {
        Slice(player, 0.125f);
    }
    EXPECT_FALSE(player.IsBehaviorFinished()) << "0.5 is not past the longest";
    Slice(player, 0.125f);
    EXPECT_TRUE(player.IsBehaviorFinished());

    Start(player, PlayerBehaviorKind::Fall);
    EXPECT_TRUE(player.GetState().glideBlocked);
    // Falling keeps the block, and landing is what lifts it.
    Start(player, PlayerBehaviorKind::Land);
    EXPECT_FALSE(player.GetState().glideBlocked);
}

}  // namespace
}  // namespace game
