/*
 * Moves and turns a creature through a controller value and compares its place and angles with
 * results worked out by hand. The constructor binds the controller to the creature's script
 * object, and each test then issues motions and runs the world part way and past their end.
 * Whether the controller is waiting shows if a motion is still under way.
 */
#include "tests/engine/natives/creature/CreatureNativesFixture.h"

namespace qelNatives {
namespace {

using namespace support;

class CreatureController : public CreatureNativesFixture {
protected:
    CreatureController() { controller.Call("setcreature", lift.GetScriptObject()); }

    Creature& lift = Birth({.position = {10, 0, 0}});
    const Probe controller = world.Value("creaturecontroller");
};

TEST_F(CreatureController, PlacesItsCreature)
{
    controller.Call("translaterootmatrix", Vec4{0, 0, 5, 1});
    controller.Call("setposition", Vec4{1, 2, 3, 1});
    controller.Call("setrotation", NTRotation({0, 0, 1}));
    EXPECT_EQ(lift.GetPosition(), (Vec4{1, 2, 3, 1}));
    EXPECT_EQ(lift.GetRotation().z, 1);

    // Goes on from the root matrix that the first call left at (10, 0, 5), not from the position
    // set since, and so gives (10, 7, 5).
    controller.Call("translaterootmatrix", Vec4{0, 7, 0, 1});
    EXPECT_EQ(lift.GetPosition(), (Vec4{10, 7, 5, 1}));

    // Without a creature the controller still takes calls, but they move nothing.
    controller.Call("setcreature", nullptr);
    controller.Call("setposition", kOrigin);
    EXPECT_EQ(lift.GetPosition().x, 10);
}

TEST_F(CreatureController, TranslatesAtItsSpeedAndEndsOnTheTarget)
{
    // The vector is a way to go, not a place: x stays at 10. Its length is about 50.1, so at 25
    // units a second the motion lasts just over 2 s.
    controller.Call("translateto", Vec4{0, 30, 40.1f, 1}, 25);
    world.Run(1.0f);
    EXPECT_NEAR(lift.GetPosition().y, 15, 0.5f);
    EXPECT_TRUE(controller.IsWaiting());

    world.Run(1.1f);
    EXPECT_EQ(lift.GetPosition(), (Vec4{10, 30, 40.1f, 1}));
    EXPECT_FALSE(controller.IsWaiting());

    controller.Call("translateto", kOrigin, 25);
    world.Run(0.9f);
    EXPECT_TRUE(controller.IsWaiting()) << "no way at all takes a second";
}

TEST_F(CreatureController, TurnsAboutTheCreaturesOwnAxes)
{
    const auto getAxis = [&](int axis) { return EulerToMatrix(lift.GetRotation()).rows[axis]; };
    // A time of 0 counts as one second, so half the turn is done after 0.5 s.
    controller.Call("rotatezby", 90, 0);
    world.Run(0.5f);
    EXPECT_NEAR(lift.GetRotation().z, kPi / 4, 0.04f);
    world.Run(0.6f);

    controller.Call("rotatexby", 90, 0.1);
    world.Run(0.2f);
    // After the first turn the creature's own x axis points along y. Turning about it leaves that
    // axis alone and lifts the other to z.
    EXPECT_TRUE(Near(getAxis(0), kAxisY, 0.01f));
    EXPECT_TRUE(Near(getAxis(1), kAxisZ, 0.01f));

    // The length of the axis doesn't matter, but its sign does: this undoes the turn about x.
    controller.Call("rotateaxisby", Vec4{-5, 0, 0}, 90, 0.1);
    world.Run(0.2f);
    controller.Call("rotateyby", 30, 0.1);
    world.Run(0.2f);
    EXPECT_TRUE(Near(lift.GetRotation(), {0, kPi / 6, kHalfPi, 0}, 0.01f));

    // So short an axis gives no direction, and the call ends at once despite its 5 s.
    controller.Call("rotateaxisby", Vec4{0, 0, 0.00005f}, 90, 5);
    world.Run(0.1f);
    EXPECT_FALSE(controller.IsWaiting());
}

TEST_F(CreatureController, SwingsAroundAPoint)
{
    lift.SetRotation({0, 0, 0.5f});
    controller.Call("rotatezaround", 90, 0.5, Vec4{4, 0, 9, 1});
    world.Run(0.6f);
    // The creature starts 6 units along x from the point, and a quarter turn puts those 6 along y.
    // The point's height of 9 plays no part.
    EXPECT_TRUE(Near(lift.GetPosition(), {4, 6, 0, 1}, 0.05f));
    EXPECT_NEAR(lift.GetRotation().z, 0.5f + kHalfPi, 0.01f);
}

TEST_F(CreatureController, AMotionEndsWhereItIsAbortedAndWithItsCreature)
{
    controller.Call("translateto", Vec4{100, 0, 0}, 100);
    world.Run(0.5f);
    // Replaces the motion half a second in, when x is 10 + 50, and the creature must stay there.
    controller.Call("rotatezby", 90, 10);
    world.Run(1.0f);
    EXPECT_NEAR(lift.GetPosition().x, 60, 2);

    // About nine seconds of the turn remain, so the wait can end here just because the creature is
    // gone.
    lift.Destroy();
    world.Run(0.1f);
    EXPECT_FALSE(controller.IsWaiting());
}

}  // namespace
}  // namespace qelNatives
