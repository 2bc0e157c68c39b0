/*
 * Checks the behaviours that take the hero over at ledges and alignment points, above all that the
 * collision they switch off comes back. The grab, the pull-up and the align run without collision,
 * which returns when they are over. The tests start one behaviour after another and look at the
 * hero's collision and pose in between.
 */
#include "game/player/behaviors/EdgeBehaviors.h"
#include "game/player/motion/MotionParams.h"
#include "tests/game/player/feats/FeatFixture.h"

namespace game {
namespace {

// Tune key for the time during which a new grab is held off; its test stores 0.75 seconds under
// it.
constexpr uint32_t kTuneRegrabDelay = 0x414;

using EdgeBehaviorsTest = FeatFixture;

TEST_F(EdgeBehaviorsTest, AGrabWithoutItsLedgeDropsAtOnceAndHoldsOffTheNextGrab)
{
    Player& player = BirthSolidHero(HeroTune().Float(kTuneRegrabDelay, 0.75f));
    ASSERT_TRUE(HasCollision());
    Start(player, PlayerBehaviorKind::EdgeGrab);
    EXPECT_FALSE(HasCollision());
    EXPECT_FALSE(player.GetRequests().edgeGrab);

    // The hero was given no ledge, so the first slice ends the grab. The same slice starts the
    // regrab timer and restores the collision, without waiting for another behaviour.
    Slice(player);
    EXPECT_TRUE(player.IsBehaviorFinished());
    EXPECT_FLOAT_EQ(player.GetState().edgeRegrabTimer, 0.75f);
    EXPECT_TRUE(HasCollision());
}

TEST_F(EdgeBehaviorsTest, CollisionComesBackOnceWhateverReplacesTheGrab)
{
    Player& player = BirthSolidHero();
    // Replaced by another behaviour: the collision is back.
    Start(player, PlayerBehaviorKind::EdgeGrab);
    Start(player, PlayerBehaviorKind::Run);
    EXPECT_TRUE(HasCollision());

    // Into the pull-up, the collision stays off until the pull-up is over, and the grab's own
    // exit does not bring it back on the way.
    Start(player, PlayerBehaviorKind::EdgeGrab);
    Start(player, PlayerBehaviorKind::EdgePullup);
    EXPECT_FALSE(HasCollision());
    EXPECT_TRUE(player.IsInBehavior(PlayerBehaviorKind::EdgePullup));
    Start(player, PlayerBehaviorKind::Fall);
    EXPECT_TRUE(HasCollision());
    // Remembered to catch a second resume, which would build the collision anew and put another
    // object here.
    const Collideable* rebuilt = hero->GetCollisionOwner()->GetFirstCollideable();
    Start(player, PlayerBehaviorKind::Run);
    EXPECT_EQ(hero->GetCollisionOwner()->GetFirstCollideable(), rebuilt) << "resumed twice";
}

TEST_F(EdgeBehaviorsTest, APullupThatEndsInTheAirLeavesTheHeroWhereItWas)
{
    Player& player = BirthSolidHero();
    Start(player, PlayerBehaviorKind::EdgePullup);
    player.GetState().grounded = false;
    Slice(player);  // Without an animation, the pull-up's ends at once.
    EXPECT_TRUE(player.IsBehaviorFinished());
    EXPECT_TRUE(Near(hero->GetPosition(), Vec4{0, 0, 0, 1}, 0.01f));

    Start(player, PlayerBehaviorKind::EdgePullup);
    // The first pull-up left the hero at the origin, so standing on ground moves it 50 ahead and
    // 50 up from there. The copy of the position in the state has to follow.
    player.GetState().grounded = true;
    Slice(player);
    EXPECT_TRUE(Near(hero->GetPosition(), Vec4{50, 0, 50, 1}, 0.01f));
    EXPECT_TRUE(Near(player.GetState().positionCopy, Vec4{50, 0, 50, 1}, 0.01f));
}

TEST_F(EdgeBehaviorsTest, AnAlignWalksAlongItsBlockThenStandsAtItsEndAndLeavesAtTheExit)
{
    Player& player = BirthSolidHero();
    MotionParams& block = *player.GetAlignBlock();
    block.Set({60, 0, 0, 1}, {10, 20, 0, 1}, Symbol(), {70, 0, 0, 1}, {0, 0, 0.5f, 0}, 0, 1.0f,
              0.25f, 1.0f);
    Start(player, PlayerBehaviorKind::Align);
    EXPECT_FALSE(HasCollision());
    auto& align = static_cast<PlayerAlignBehavior&>(*player.GetCurrentBehavior());

    float half = 0.5f;
    // Half a second of a one-second walk from 0 to 60 brings the hero to 30.
    align.UpdateBehavior(half);
    EXPECT_NEAR(hero->GetPosition().x, 30, 0.01f);
    EXPECT_TRUE(align.IsMoving());
    for (int i = 0; i < 2; ++i) {
        // Declared inside the loop, so that each call gets a full half second whatever the one
        // before did to its argument.
        float slice = 0.5f;
        align.UpdateBehavior(slice);
    }
    EXPECT_FALSE(align.IsMoving());
    EXPECT_TRUE(Near(hero->GetPosition(), Vec4{70, 0, 0, 1}, 0.01f));
    // The 0.5 and 0.25 given to the block add up to this yaw.
    EXPECT_NEAR(hero->GetRotation().z, 0.75f, 1e-5f);

    // The exit pose is separate from the end of the walk: on leaving, the hero goes from (70, 0)
    // to (10, 20).
    align.OnExit();
    Start(player, PlayerBehaviorKind::Run);
    EXPECT_TRUE(Near(hero->GetPosition(), Vec4{10, 20, 0, 1}, 0.01f));
    EXPECT_NEAR(hero->GetRotation().z, 1.0f, 1e-5f);
    EXPECT_EQ(block.remainingTime, 0);
    EXPECT_TRUE(HasCollision());
}

}  // namespace
}  // namespace game
