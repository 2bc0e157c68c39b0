/*
 * Starts the grapple and the zipline on a solid hero and checks what each changes in the player's
 * requests, state and selector. Each request is raised before Start, so finding it cleared
 * afterwards shows that the behavior took it up.
 */
#include "game/player/behaviors/SwingBehaviors.h"
#include "tests/game/player/feats/FeatFixture.h"

namespace game {
namespace {

constexpr uint32_t kTuneDefaultGravity = 0x564;

using SwingBehaviorsTest = FeatFixture;

TEST_F(SwingBehaviorsTest, TheGrappleLeavesTheHeroToTheChainWithoutGravityOrDamping)
{
    Player& player = BirthSolidHero(HeroTune().Float(kTuneDefaultGravity, 980));
    player.GetRequests().grapple = true;
    player.GetState().doubleJump = true;
    Start(player, PlayerBehaviorKind::Grapple);
    EXPECT_FALSE(player.GetRequests().grapple);
    EXPECT_FALSE(player.GetState().doubleJump);
    EXPECT_EQ(player.GetMotionBlock(), nullptr);

    // With a gravity of 980, a tenth of a second of free fall would add about 98 to the speed, far
    // beyond the tolerance of 1e-4.
    player.GetState().airborne = true;
    player.GetBodyMass()->velocity = {10, 0, 0, 0};
    player.StepPhysics(0.1f);
    EXPECT_TRUE(Near(player.GetBodyMass()->velocity, {10, 0, 0, 0}, 1e-4f));
}

TEST_F(SwingBehaviorsTest, LeavingTheZiplineRestartsTheWaitForTheNextRail)
{
    Player& player = BirthSolidHero();
    player.GetRequests().zipline = true;
    // A wait of 5 beforehand makes the 0 read after OnExit a visible restart.
    player.GetSelector().SetTimeSinceZipline(5);
    Start(player, PlayerBehaviorKind::Zipline);
    EXPECT_FALSE(player.GetRequests().zipline);
    Slice(player);
    EXPECT_FALSE(player.IsBehaviorFinished()) << "only the chain ends it";
    auto& zipline = static_cast<PlayerZiplineBehavior&>(*player.GetCurrentBehavior());
    EXPECT_EQ(zipline.GetHeldTime(), 0) << "no swing kick without the ability";
    zipline.OnExit();
    EXPECT_EQ(player.GetSelector().GetTimeSinceZipline(), 0);
}

}  // namespace
}  // namespace game
