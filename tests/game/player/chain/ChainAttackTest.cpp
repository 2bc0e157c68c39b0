#include "files/tuning/TuningDataLoader.h"
#include "game/app/math/GameMath.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/motion/SplineRegistry.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/game/player/ChainFakes.h"
#include "tests/support/scene/SceneFixture.h"
#include "world/splines/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace game {
namespace {

using namespace support;

constexpr float kPi = std::numbers::pi_v<float>;

/// A hero at the origin, facing +x, whose script gives the attacks a second each and counts the
/// chain's events; two links of 5 to 6; a rabbit without a script.
class ChainAttackTest : public ChainFixture {
protected:
    ChainAttackTest() : ChainFixture({GetGameNativeTypes()})
    {
        AddHeroClasses();
        AsmClass& script = scene.scripts.Class("attacker", "playerscript");
        for (const char* event :
             {"onendoverheadattack", "onstartwhipattack", "onendwhipattack", "onendjuggling",
              "onendthrowgrapple", "onstartgrapplerail", "onendgrapplerail"}) {
            script.Member(std::string("n") + event, kInt);
            script.Event(event).Increment(std::string("n") + event);
        }
        Chain::SetNumLinks(2);
        hero = &scene.Birth({.scriptClass = &scene.scripts.GetLoadedClass("attacker")});
        hero->UpdateWorldMatrix();
        for (const ScriptMember<float>* time :
             {&PlayerScriptHandles::s_overheadAttackTime, &PlayerScriptHandles::s_juggleAttackTime,
              &PlayerScriptHandles::s_whipAttackTime}) {
            time->Set(*hero->GetScriptObject(), 1);
        }
        Chain::Create(*hero);
    }

    static void ExpectNear(const Vec4& actual, const Vec4& expected, const char* what)
    {
        ChainFixture::ExpectNear(actual, expected, what, 1e-3f);
    }

    int Count(const char* event) const
    {
        return Member<int>(*hero->GetScriptObject(), (std::string("n") + event).c_str());
    }

    static Vec4 LinkAt(size_t index) { return Chain::GetLinks()[index]->GetPosition(); }

    Creature* hero = nullptr;
};

TEST_F(ChainAttackTest, TheOverheadArcSweepsOverTheHeroAndEndsOnTime)
{
    Chain::StartSwingAttack(nullptr, ChainState::OverheadAttack);
    ASSERT_EQ(Chain::GetState(), ChainState::OverheadAttack);
    Chain::Step(0.5f);
    // Half the time: the base angle is -pi + 0.5 * 3 pi / 2 = -pi / 4. The first link bends by
    // (sin(1 / 2 * pi / 2 + pi / 4) - sin(pi / 4)) * (1 - sin(pi / 4)) * pi / 3.
    const float quarter = std::sin(kPi / 4);
    const float bend = (1 - quarter) * (1 - quarter) * kPi / 3;
    ExpectNear(LinkAt(0), EulerToAxisX({0, -kPi / 4 + bend, 0, 0}) * 6, "first link");
    // The second lies on the unbent arc at 12, then is drawn in to within 6 of the first.
    const Vec4 arc = EulerToAxisX({0, -kPi / 4, 0, 0}) * 12;
    ExpectNear(LinkAt(1), LinkAt(0) + Normalize(arc - LinkAt(0)) * 6, "second link");
    EXPECT_EQ(Count("onendoverheadattack"), 0);

    Chain::Step(0.5f);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Count("onendoverheadattack"), 1);
    Chain::Step(0.5f);
    EXPECT_EQ(Count("onendoverheadattack"), 1);
}

TEST_F(ChainAttackTest, TheWhipThrowsTheRabbitOutAndBackAndFlingsIt)
{
    Chain::StartWhip(nullptr, 0);
    EXPECT_EQ(Count("onstartwhipattack"), 1);
    ASSERT_EQ(Chain::GetLinks().size(), 3u);
    Creature& bunny = *Chain::GetRabbitCreature();
    Chain::Step(0.25f);
    ExpectNear(bunny.GetPosition(), kOrigin, "at the start");
    Chain::Step(0.25f);
    // Half way out: 0.5 of 6 * 3 along the hero's facing, without a whip table's curl.
    ExpectNear(bunny.GetPosition(), {9, 0, 0, 1}, "half way out");
    Chain::Step(0.25f);
    ExpectNear(bunny.GetPosition(), {18, 0, 0, 1}, "at the peak");
    Chain::Step(0.25f);
    ExpectNear(bunny.GetPosition(), {9, 0, 0, 1}, "on the way back");
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Count("onendwhipattack"), 1);
    EXPECT_EQ(Chain::GetLinks().size(), 2u);
    // Flung back with v = 6 * 2 / 1, a tenth of it up.
    EXPECT_EQ(rabbit.velocity, Vec4(-12, 0, 1.2f, 0));
}

TEST_F(ChainAttackTest, TheFloorUnderTheRabbitDoesNotEndAWhipButAWallDoes)
{
    Chain::StartWhip(nullptr, 0);
    EXPECT_EQ(Chain::OnRabbitImpact(kOrigin, {0, 0, 1, 0}), 0);
    EXPECT_EQ(Chain::GetState(), ChainState::WhipAttack);
    Chain::Step(0.25f);
    EXPECT_EQ(Chain::OnRabbitImpact({3, 0, 0, 1}, {-1, 0, 0, 0}), 0);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Count("onendwhipattack"), 1);
}

TEST_F(ChainAttackTest, TheJuggleStopsTheRabbitAndEndsOnce)
{
    rabbit.velocity = {5, 5, 5, 0};
    Chain::StartSwingAttack(nullptr, ChainState::Juggle);
    Chain::Step(0.5f);
    // Half the time: pi / 2 - 0.5 * pi = 0, level before the hero; the first link bends as in
    // the overhead arc, and the unbent last is drawn in to 6 from it.
    const float quarter = std::sin(kPi / 4);
    const float bend = (1 - quarter) * (1 - quarter) * kPi / 3;
    ExpectNear(LinkAt(0), EulerToAxisX({0, bend, 0, 0}) * 6, "first link");
    ExpectNear(LinkAt(1), LinkAt(0) + Normalize(Vec4{12, 0, 0, 1} - LinkAt(0)) * 6, "level");
    EXPECT_EQ(rabbit.velocity, Vec4(5, 5, 5, 0));
    Chain::Step(0.5f);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(rabbit.velocity, g_vecZero);
    EXPECT_EQ(Count("onendjuggling"), 1);
}

TEST_F(ChainAttackTest, AWhipHitOnAGrappleSphereSwingsTheHeroBelowItUntilTheSphereLetsGo)
{
    AsmClass& post = scene.scripts.Class("post", "zubcreaturescript").Member("holds", kBool);
    post.Function("isgrapplesphere", kBool, {{"id", kInt}}).Get("holds").ReturnValue();
    post.Body().Set("holds", true);
    Creature& hold = scene.Birth(
        {.position = {0, 0, 50, 1}, .scriptClass = &scene.scripts.GetLoadedClass("post")});
    SceneFixture::RunFrame();

    Chain::StartWhip(nullptr, 0);
    player.inGroundBehavior = false;
    Chain::RecordWhipHit(&hold, 3, 0, false);
    Chain::Step(kFrameTime);
    ASSERT_EQ(Chain::GetState(), ChainState::Grappled);
    EXPECT_EQ(player.grappleRequests, 1);
    EXPECT_EQ(Count("onendwhipattack"), 1) << "the whip ended first";
    ExpectNear(Chain::GetGrapplePoint(), hold.GetPosition(), "grapple point");

    // The rabbit holds on at the point; the links and the hero hang from it in one line, 6 apart.
    Chain::Step(kFrameTime);
    ExpectNear(Chain::GetRabbitCreature()->GetPosition(), hold.GetPosition(), "rabbit");
    const Vec4 down = Normalize(LinkAt(1) - hold.GetPosition());
    EXPECT_LT(down.z, -0.99f) << "a small swing hangs almost straight down";
    ExpectNear(LinkAt(1), hold.GetPosition() + down * 6, "last link");
    ExpectNear(LinkAt(0), hold.GetPosition() + down * 12, "first link");
    ExpectNear(GetChainAttachPosition(*hero), hold.GetPosition() + down * 18, "hero");
    EXPECT_TRUE(player.launches.empty());

    Member<bool>(*hold.GetScriptObject(), "holds") = false;
    Chain::Step(kFrameTime);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(player.launches.size(), 1u);
    EXPECT_EQ(Chain::GetWhipHitCreature(), nullptr);
    EXPECT_EQ(Chain::GetLinks().size(), 2u);
}

TEST_F(ChainAttackTest, AWhipNearARailGrindsTheRabbitAlongItUntilTheHeroJumps)
{
    // The hero's rail values: entry speed 100, between 50 and 300, no slope factors' effect on the
    // level rail, all of the speed kept on leaving.
    std::vector<float> tune(0xa30 / 4);
    const float rail[] = {100, 50, 300, 1, 1, 1, 0, 0};
    std::copy(std::begin(rail), std::end(rail), tune.begin() + 0xa10 / 4);
    TuningWriter writer;
    writer.Block().Floats(tune);
    scene.Load(TuningDataLoader::kTag, "railhero", writer.GetPayload());
    scene.AddClass("railhero", {.propertyName = "railhero"});
    Chain::Destroy();
    hero = &scene.Birth("railhero", {.scriptClass = &scene.scripts.GetLoadedClass("attacker")});
    hero->UpdateWorldMatrix();
    PlayerScriptHandles::s_whipAttackTime.Set(*hero->GetScriptObject(), 1);
    ASSERT_NE(Chain::Create(*hero), nullptr);

    SplineRegistry::CreateOnce();
    const Vec4 points[] = {{-500, 0, 60, 1}, {500, 0, 60, 1}};
    const Vec4 before[] = {points[0], {500.0f / 3, 0, 60, 1}};
    const Vec4 after[] = {{-500.0f / 3, 0, 60, 1}, points[1]};
    const RefPtr<Spline> pipe = new Spline(Symbol("pipe_rail"), points, before, after);
    SplineRegistry::Get().AddRailSplines(SplineRegistry::kRailRadius);

    Chain::StartWhip(nullptr, 0);
    Chain::Step(0.1f);
    EXPECT_EQ(Chain::GetState(), ChainState::WhipAttack) << "too soon after a zipline";
    player.ziplineDelayOver = true;
    Chain::Step(0.1f);
    ASSERT_EQ(Chain::GetState(), ChainState::GrappledRail);
    EXPECT_EQ(Count("onendwhipattack"), 1);
    EXPECT_EQ(Count("onendthrowgrapple"), 1);
    EXPECT_EQ(Count("onstartgrapplerail"), 1);
    // Both heroes are asked to ride it.
    EXPECT_EQ(player.ziplineRequests, 1);
    EXPECT_EQ(rabbit.ziplineFlags, 1);
    EXPECT_EQ(Chain::GetLinks().size(), 2u);
    // Caught at the point nearest to the rabbit, over the origin, it went on 100 * 0.1 along the
    // hero's facing, hanging 20 below.
    Creature& bunny = *Chain::GetRabbitCreature();
    ExpectNear(bunny.GetPosition(), {10, 0, 40, 1}, "rabbit");
    ExpectNear(Chain::GetRailHeading(), {1, 0, 0, 0}, "heading");
    Chain::Step(0.1f);
    ExpectNear(bunny.GetPosition(), {20, 0, 40, 1}, "rabbit");

    player.jumpActive = true;
    Chain::Step(0.1f);
    EXPECT_EQ(Chain::GetState(), ChainState::Free);
    EXPECT_EQ(Count("onendgrapplerail"), 1);
    ASSERT_EQ(player.launches.size(), 1u);
    ExpectNear(player.launches[0], {100, 0, 0, 0}, "launch");
    SplineRegistry::Destroy();
}

}  // namespace
}  // namespace game
