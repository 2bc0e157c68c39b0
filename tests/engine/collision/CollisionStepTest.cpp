/*
 * Places a few bodies in a walled room, gives them velocities, runs one or more collision steps,
 * and checks where they end and which contacts their owners were told of. Velocities are distances
 * per step: a body at -50 with velocity 200 ends at 150 if nothing stops it. The bodies share the
 * one system behind the fixture, so each test sets its scene up first, then calls `Step`, then
 * reads positions and contact lists. Two tests go beneath the step: one drives the broad phase's
 * boxes directly, the other calls the velocity solver with bare planes.
 */
#include "collision/CollisionSystem.h"

#include "tests/support/collision/StageBody.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

namespace qelScene {
namespace {

using namespace support;

// Members are built in the order they are declared and destroyed in reverse, so `collision` exists
// before the room's body and outlives it, as well as the bodies a test makes.
class CollisionStepTest : public testing::Test {
protected:
    /// A floor and four walls that face inwards, 200 units across.
    static CollisionShape MakeRoom()
    {
        const Vec4 corners[] = {{-100, -100, 0}, {-100, 100, 0}, {100, 100, 0}, {100, -100, 0}};
        CollisionShape shape;
        for (int i = 0; i < 4; ++i) {
            // A wall faces to the right of the way from its first corner to its second: the one
            // from (100, 100) to (100, -100) has the normal -X. The corners therefore run
            // clockwise as seen from above, and the remainder closes the loop from the last back
            // to the first.
            shape.AddWall(corners[i], corners[(i + 1) % 4], 30000);
        }
        return shape.AddFloor(corners[0], corners[2]);
    }

    CollisionFixture collision;
    StageBody room{MakeRoom(), CollideableMode::Static};
    // A constant seed, so that a failing frame comes up again on the next run.
    std::mt19937 random{3};
};

TEST_F(CollisionStepTest, SlidesAlongAWallAndReportsIt)
{
    StageBody ball({70, 0, 50}, 10);
    // The ball touches the wall at x = 90, halfway through the step and at y = 10. The half that
    // is left keeps its y part and carries it on to y = 20.
    ball.motion.velocity = {40, 20, 0};
    collision.Step();

    EXPECT_NEAR(ball.GetPosition().x, 89.9f, 0.1f);
    EXPECT_NEAR(ball.GetPosition().y, 20, 0.01f);
    EXPECT_EQ(ball.reportedMatrix.GetTranslation(), ball.GetPosition());
    ASSERT_EQ(ball.solidContacts.size(), 1u);
    const auto& [self, other] = ball.solidContacts[0];
    EXPECT_EQ(self.featureKind, FeatureKind::Sphere);
    // A sphere's normal points out of the ball towards what it touched, so it is the opposite of
    // the wall's.
    EXPECT_EQ(self.normal, kAxisX);
    EXPECT_EQ(other.owner, &room);
    EXPECT_EQ(other.triangle.normal, -kAxisX);
    EXPECT_TRUE(room.solidContacts.empty()) << "static bodies are not told";
}

TEST_F(CollisionStepTest, StopsDeadOnContactWhenAskedTo)
{
    StageBody ball({70, 0, 50}, 10, GeometryKind::kSolid, {.stopOnContact = true});
    ball.motion.velocity = {40, 20, 0};
    collision.Step();
    // The same path as in the sliding test, but the second half of the step is dropped, so y stays
    // at 10.
    EXPECT_LT(Distance(ball.GetPosition(), {90, 10, 50}), 0.05f);
}

TEST_F(CollisionStepTest, FastBodiesNeverTunnelThroughThinWalls)
{
    // A deque, since adding at its end leaves the earlier balls where they are in memory. Contacts
    // identify owners by address.
    std::deque<StageBody> balls;
    for (int i = 0; i < 6; ++i) {
        balls.emplace_back(Vec4{-75.0f + 30 * i, 0, 20}, 10);
    }
    for (int frame = 0; frame < 5000; ++frame) {
        std::uniform_real_distribution<float> speed(-1, 1);
        // Odd frames allow up to 2000 units along x and y, ten times the room's width, where a
        // test of end positions alone would miss the walls. Even frames stay small, and the
        // constant fall of a tenth of the scale presses the balls to the floor.
        const float scale = frame % 2 ? 2000 : 30;
        for (StageBody& ball : balls) {
            ball.motion.velocity = Vec4{speed(random), speed(random), -0.1f} * scale;
        }
        // The first ball gets no speed of its own, yet must stay within the bounds when others run
        // into it.
        balls[0].motion.velocity = {};
        collision.Step();
        for (const StageBody& ball : balls) {
            const Vec4 at = ball.GetPosition();
            // The centre may come no nearer to a wall or the floor than the radius of 10, less 0.1
            // of tolerance.
            ASSERT_TRUE((Box3{{-90.1f, -90.1f, 9.9f}, {90.1f, 90.1f, 30000}}.Contains(at)))
                << frame << ": " << at.x << " " << at.y << " " << at.z;
        }
    }
}

TEST_F(CollisionStepTest, AFollowerKeepsThePaceOfWhatItCatches)
{
    StageBody leader({-40, 0, 50}, 10);
    StageBody follower({-70, 0, 50}, 10);
    leader.motion.velocity = {10, 0, 0};
    follower.motion.velocity = {50, 0, 0};
    // The gap of 10 closes at 40 a step, so they touch after a quarter, with the follower at
    // -57.5. It covers the other three quarters at the leader's 10 and ends at -50.
    collision.Step();
    EXPECT_NEAR(leader.GetPosition().x, -30, 0.1f);
    EXPECT_NEAR(follower.GetPosition().x, -50, 0.1f);
    EXPECT_EQ(leader.solidContacts.at(0).other.owner, &follower);
}

TEST_F(CollisionStepTest, ABodyThatHasJustStoppedIsStillInTheWay)
{
    StageBody leader({80, 0, 50}, 10);
    StageBody follower({50, 0, 50}, 10);
    // Both are at the same speed, so the gap closes only once the wall stops the leader at 90, a
    // quarter into the step. The follower is then at 60 and must find the leader standing there,
    // which leaves it 10 more units.
    leader.motion.velocity = follower.motion.velocity = {40, 0, 0};
    collision.Step();
    EXPECT_NEAR(leader.GetPosition().x, 90, 0.1f);
    EXPECT_NEAR(follower.GetPosition().x, 70, 0.1f);
}

TEST_F(CollisionStepTest, ATurningArmIsPushedOffTheWall)
{
    StageBody arm(CollisionShape().AddSphere({{0, -40, 0}, 5}), CollideableMode::Mover,
                  MatrixTranslation({75, 0, 50}));
    // The sphere's x is 75 + 40 sin(angle). It would reach its limit of 95 at an angle of about
    // 0.52, in the sixth frame, and about 115 after all fifteen, so the arm's pivot has to give
    // way.
    arm.motion.angularVelocity = {0, 0, 0.1f};
    for (int frame = 0; frame < 15; ++frame) {
        collision.Step();
        EXPECT_LT(MatrixTransformPoint(arm.GetBody().GetTransform(), {0, -40, 0, 1}).x, 95.1f)
            << frame;
    }
    EXPECT_FALSE(arm.solidContacts.empty());
}

TEST_F(CollisionStepTest, ATurningBodyIsPushedOffABallWhetherItIsMadeOfSpheresOrOfFaces)
{
    // Each shows the ball a surface 5 beyond it that turns towards it at 6 units a frame. The one
    // of spheres turns faster than the ball and is tested as the first body, the one of faces as
    // the second: either way its turning is its own to make room for.
    const struct {
        const char* what;
        CollisionShape shape;
        Vec4 ball;
    } paddles[] = {
        {"spheres", CollisionShape().AddSphere({{0, 60, 50}, 5}), {-20, 60, 50}},
        {"faces",
         CollisionShape().AddQuad({0, 0, 20}, {0, 0, 80}, {0, 80, 80}, {0, 80, 20}),
         {-15, 60, 50}},
    };
    for (const auto& [what, shape, start] : paddles) {
        StageBody paddle(shape, CollideableMode::Mover);
        paddle.motion.angularVelocity = {0, 0, 0.1f};
        StageBody ball(start, 10);
        ball.motion.velocity = {0.5f, 0, 0};
        for (int frame = 0; frame < 6; ++frame) {
            collision.Step();
        }
        EXPECT_FALSE(ball.solidContacts.empty()) << what;
        // Six frames turn the paddle by 0.6, which would bring a point 60 from the pivot about 34
        // units towards the ball. The paddle must make that room by shifting its own place, while
        // the ball stays within 1 of its start.
        EXPECT_GT(paddle.GetPosition().x, 10) << what;
        EXPECT_NEAR(ball.GetPosition().x, start.x, 1) << what;
    }
}

TEST_F(CollisionStepTest, AttacksAreReportedToBothAndStopNothing)
{
    StageBody fist({-50, 0, 50}, 5, GeometryKind::kAttack);
    StageBody target({0, 0, 50}, 5, GeometryKind::kGetHit);
    StageBody bystander({20, 0, 50}, 5);
    fist.motion.velocity = {200, 0, 0};
    collision.Step();

    // The fist goes through the target, the bystander and even the wall at x = 100 without losing
    // any of its 200 units.
    EXPECT_EQ(fist.GetPosition().x, 150);
    ASSERT_EQ(fist.detectorContacts.size(), 1u);
    EXPECT_EQ(fist.detectorContacts[0].other.kinds, GeometryKind::kGetHit);
    EXPECT_EQ(target.detectorContacts.at(0).other.owner, &fist);
    EXPECT_TRUE(bystander.detectorContacts.empty());
}

TEST_F(CollisionStepTest, AnOwnerMayDestroyAnotherWhileItIsTold)
{
    StageBody first({-30, 0, 50}, 10);
    auto second = std::make_unique<StageBody>(Vec4{0, 0, 50}, 10);
    StageBody third({35, 0, 50}, 10);
    first.motion.velocity = {20, 0, 0};
    third.motion.velocity = {-20, 0, 0};
    // The first ball touches the second after half the step, the third after three quarters. The
    // first owner is told before the second, so the second is gone before its own turn comes, and
    // the contact already noted for the third must have its owner cleared.
    first.onContacts = [&] { second.reset(); };
    second->onContacts = [] { ADD_FAILURE(); };
    collision.Step();
    EXPECT_EQ(third.solidContacts.at(0).other.owner, nullptr);
}

TEST_F(CollisionStepTest, SuspendedAndIgnoredBodiesArePassedThrough)
{
    StageBody obstacle({0, 0, 50}, 10);
    StageBody ball({-30, 0, 50}, 10);
    SuspendCollision(&obstacle);
    ball.motion.velocity = {60, 0, 0};
    collision.Step();
    EXPECT_EQ(ball.GetPosition().x, 30);

    // Moved while suspended, the obstacle must be met at its new place after it resumes: 60 less
    // both radii is 40.
    obstacle.matrix.SetTranslation({60, 0, 50});
    ResumeCollision(&obstacle);
    collision.Step();
    EXPECT_NEAR(ball.GetPosition().x, 40, 0.1f);

    CollisionSystem::SetCollisionFlags(obstacle, CollisionFlag::kWater | CollisionFlag::kStatic, 0);
    EXPECT_FALSE(obstacle.GetBody().GetFlags() & CollisionFlag::kStatic);
    // The ball's user word names the flags of bodies it passes through. It now ignores the
    // obstacle at 60, and the velocity of 60, not set again since the first step, takes it to the
    // wall at 90.
    ball.GetBody().SetUserWord(CollisionFlag::kWater);
    collision.Step();
    EXPECT_NEAR(ball.GetPosition().x, 90, 0.1f);
}

TEST_F(CollisionStepTest, TheBroadPhaseListsExactlyTheOverlapsInXAndY)
{
    // The room has to go, because `expected` is gathered from the balls alone.
    DestroyCollideables(&room);
    std::deque<StageBody> balls;
    std::vector<Box3> boxes(40);
    for (size_t i = 0; i < boxes.size(); ++i) {
        balls.emplace_back(Vec4{}, 1);
    }
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (size_t move = 0; move < 2000; ++move) {
        // The first forty moves place each box once; later ones pick a box at random.
        const size_t moved = move < boxes.size() ? move : random() % boxes.size();
        const Vec4 corner = {coordinate(random), coordinate(random)};
        boxes[moved] =
            MakeSweepBox(corner, corner + Vec4{coordinate(random), coordinate(random)} / 2, 1);
        if (move % 97 == 50) {
            // A box that is not finite must not leave the ends out of order for good. The finite
            // box that follows at once has to restore the lists, so `boxes` need not know of it.
            CollisionSystem::Get().GetExtents().SetBox(balls[moved].GetBody(),
                                                       {g_vecOne * NAN, g_vecOne * INFINITY});
        }
        CollisionSystem::Get().GetExtents().SetBox(balls[moved].GetBody(), boxes[moved]);
    }

    for (size_t i = 0; i < boxes.size(); ++i) {
        // Multisets, so that a pair listed twice counts as a difference.
        std::multiset<const CollisionOwner*> expected, listed;
        for (size_t j = 0; j < boxes.size(); ++j) {
            if (i != j && boxes[i].Overlaps(boxes[j])) {
                expected.insert(&balls[j]);
            }
        }
        for (const PairRecord* pair = balls[i].GetBody().GetPairs(); pair; pair = pair->next) {
            if (pair->other->CanBeHit()) {
                listed.insert(pair->other->GetOwner());
            }
        }
        EXPECT_EQ(listed, expected) << i;
    }
}

TEST_F(CollisionStepTest, ABodyPressedIntoACornerByAnotherStaysOutOfBothWalls)
{
    // The pusher presses up and into the corner from below, so that the ball rests on it; each
    // contact's gap then moves the ball a little towards the walls, where no sweep looks.
    const Vec4 push = Normalize(Vec4{0.4f, 0.8f, 0.44f});
    // With a radius of 16 the ball touches both walls at 84. The pusher starts 0.05 short of
    // touching it.
    const Vec4 pressed = {84, 84, 60};
    StageBody ball(pressed, 16);
    StageBody pusher(pressed - push * 32.05f, 16);
    const Vec4 struggles[] = {{14, 5, -10}, {-5, 4, -20}, {0, 0, -12}, {-2.5f, 0.5f, -15}};
    const auto isInside = [](const Vec4& at) { return at.x < 84.01f && at.y < 84.01f; };
    for (int frame = 0; frame < 200; ++frame) {
        ball.motion.velocity = struggles[frame % std::size(struggles)];
        // Halves the distance to the place where the pusher would just touch the ball, then adds 3
        // units of pressure, so it keeps pushing wherever the ball has struggled to.
        pusher.motion.velocity =
            (ball.GetPosition() - push * 32 - pusher.GetPosition()) / 2 + push * 3;
        collision.Step();
        ASSERT_PRED1(isInside, ball.GetPosition()) << frame;
    }
    ball.motion.velocity = {30, 20, 0};
    pusher.motion.velocity = {};
    collision.Step();
    EXPECT_PRED1(isInside, ball.GetPosition()) << "knocked outwards";
}

TEST_F(CollisionStepTest, ABallALittleInsideAWallIsTakenOutOfItAsItMovesFurtherIn)
{
    for (const float depth : {0.01f, 0.05f, 0.09f}) {
        StageBody ball({90 + depth, 0, 50}, 10);
        ball.motion.velocity = {20, 0, 0};
        collision.Step();
        // Even the smallest depth is five times the tolerance, so a ball left where it was would
        // fail.
        EXPECT_NEAR(ball.GetPosition().x, 90, 0.002f) << depth;
    }
}

TEST_F(CollisionStepTest, ABallAtRestALittleInsideAMovingFaceIsTakenOutOfIt)
{
    // The face is tested as the first body and the ball as the second; the ball does not move
    // this frame, so the step never writes its place back.
    for (const float depth : {0.01f, 0.05f, 0.09f}) {
        StageBody paddle(
            CollisionShape().AddQuad({0, -40, 20}, {0, -40, 80}, {0, 40, 80}, {0, 40, 20}),
            CollideableMode::Mover);
        paddle.motion.velocity = {-5, 0, 0};
        StageBody ball({-10 + depth, 0, 50}, 10);
        collision.Step();
        EXPECT_NEAR(ball.GetPosition().x, -10, 0.002f) << depth;
        // The correction has to reach both the owner's matrix and the body's transform, or the
        // next step would start from a stale place.
        EXPECT_EQ(ball.GetPosition(), ball.GetBody().GetTransform().GetTranslation()) << depth;
        EXPECT_GT(paddle.GetPosition().x, -0.1f) << depth;
    }
}

TEST(ContactSolver, FindsTheNearestAllowedVelocity)
{
    // The second member says how far a velocity may go into the plane. With 1, the wall cuts an x
    // of 3 to 1; with -1, the ceiling demands at least 1 away from it, which the floor forbids, so
    // that pair has no solution and gives a standstill.
    const ContactPlane floor = {kAxisZ}, wall = {-kAxisX, 1}, farWall = {-kAxisY},
                       ceiling = {-kAxisZ, -1};
    const struct {
        std::vector<ContactPlane> planes;
        Vec4 solved;
    } cases[] = {
        {{}, {3, 4, -5}},           {{floor, floor}, {3, 4, 0}},
        {{floor, wall}, {1, 4, 0}}, {{floor, wall, farWall}, {}},
        {{floor, ceiling}, {}},     {std::vector(10, floor), {}},
    };
    for (const auto& [planes, solved] : cases) {
        EXPECT_EQ(SolveVelocity({3, 4, -5}, planes), solved) << planes.size();
    }
}

}  // namespace
}  // namespace qelScene
