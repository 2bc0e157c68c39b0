/*
 * Script calls are made by name through Probe objects on native values, and the tests then compare
 * what the calls return with the C++ state behind them, such as Render2D's statics or the
 * AlphaAnim2D that a Probe holds. The fixture builds a world with the game's native types.
 * Render2D's state is global and outlives the world, so the fixture's destructor resets it to keep
 * a viewport, transform or letterbox from reaching the next test.
 */
#include "game/bindings/GameNativeTypes.h"
#include "game/ui/Anim2DKinds.h"
#include "game/ui/LineSegFloatThread.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

/// The stored form of a fade from 1 to 0 over 0.5 s, then 0.5 s at 0.
AsmValue StoredFade()
{
    // The leading 2 matches the two value and time pairs that end the record: (1, 0.5) and (0,
    // 0.5). The rotation record further down has one pair and starts with 1.
    return NativeData([](ChunkWriter& out) {
        out.S32(2).S32(1).S32(-1).Float(1).Float(0.5f).Float(0).Float(0.5f);
    });
}

class Render2DBindingsTest : public testing::Test {
protected:
    ~Render2DBindingsTest() override { Render2D::Reset(); }

    NativeWorld world{{GetGameNativeTypes()}};
};

TEST_F(Render2DBindingsTest, TheScreenSizeDoesNotFollowTheViewport)
{
    const Probe render = world.Value("render2d");
    render.Call("setviewport2d", 0.25f, 0.25f, 0.5f, 0.5f);
    EXPECT_EQ(render.Call<float>("getscreenpixelwidth"), 512);
    EXPECT_EQ(render.Call<float>("getscreenpixelheight"), 448);
    float x, y, width, height;
    Render2D::GetViewport2D(x, y, width, height);
    EXPECT_EQ(width, 0.5f);
}

TEST_F(Render2DBindingsTest, TheScriptsFullScreenColourLoopsUntilStopped)
{
    const Probe render = world.Value("render2d");
    render.Call("startfullcoloranim", 0, 0.1f, 0.1f, 0.1f, 1, 1, 1, 1);
    NativeWorld::Run(2);
    EXPECT_TRUE(render.Call<bool>("isfullcoloranimrunning"));
    render.Call("stopfullcoloranim");
    EXPECT_FALSE(render.Call<bool>("isfullcoloranimrunning"));
    render.Call("drawletterbox", 1, 0, 0, 0, 1, 0.1f, 0.1f);
    EXPECT_TRUE(Render2D::IsLetterboxActive());
    render.Call("stopletterbox");
    EXPECT_FALSE(Render2D::IsLetterboxActive());
}

TEST_F(Render2DBindingsTest, AnimationValuesShareKeysButRunOnTheirOwn)
{
    const Probe first = world.Value("alphaanim2d", StoredFade());
    const Probe second = world.Value("alphaanim2d");
    first.Call("startanim");
    NativeWorld::Run(0.25f);
    second.Assign(first);
    AlphaAnim2D& a = first.Get<AlphaAnim2D>();
    AlphaAnim2D& b = second.Get<AlphaAnim2D>();
    // Equal data pointers prove that the assignment shared the key storage; equal contents would
    // not.
    EXPECT_EQ(a.GetKey(0).data(), b.GetKey(0).data());
    EXPECT_TRUE(second.Call<bool>("isstopped"));
    EXPECT_EQ(second.Call<float>("alphavalue"), 1);
    EXPECT_LT(first.Call<float>("alphavalue"), 0.8f);

    second.Call("startanim");
    first.Assign(second);  // over a running one: it stops, and the thread forgets it
    EXPECT_TRUE(first.Call<bool>("isstopped"));
    EXPECT_FALSE(LineSegFloatThread::Holds(a));
    EXPECT_FALSE(first.Call<bool>("islooping"));
    first.Call("setloopstart", 1);
    EXPECT_TRUE(first.Call<bool>("islooping"));

    // The two keys last 1 s together, so 1.5 s takes the animation past its end.
    NativeWorld::Run(1.5f);
    EXPECT_TRUE(second.Call<bool>("isdone"));
    second.Call("resetanim", 1);
    EXPECT_TRUE(second.Call<bool>("isstopped"));
    EXPECT_EQ(b.GetCurrentKey(), 1);
    second.Call("startanim");
    // Starting goes back to key 0, whose value is 1, although the reset had just made key 1
    // current.
    EXPECT_EQ(second.Call<float>("alphavalue"), 1);
    second.Call("stopanim");
}

TEST_F(Render2DBindingsTest, ApplyAndRestoreWorkOnTheGlobalState)
{
    const Probe turn = world.Value("rotatexyanim2d", NativeData([](ChunkWriter& out) {
                                       out.S32(1).S32(1).S32(-1).Float(90).Float(1);
                                   }));
    turn.Call("setorigin", 0.5f, 0.5f);
    turn.Call("apply");
    EXPECT_FALSE(Render2D::IsXYIdentity());
    const UITransform::Matrix m = Render2D::GetXYTransform();
    EXPECT_NEAR(m[0] * 0.5f + m[2] * 0.5f + m[4], 0.5f, 1e-5f);  // the origin stays
    turn.Call("restore");
    EXPECT_TRUE(Render2D::IsXYIdentity());
}

}  // namespace
}  // namespace game
