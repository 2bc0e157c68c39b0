#include "files/tuning/TuningDataLoader.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/motion/SplineRegistry.h"
#include "scene/CreatureManager.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/game/player/ChainFakes.h"
#include "tests/support/scene/SceneFixture.h"
#include "world/splines/Spline.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>
#include <vector>

namespace game {
namespace {

using namespace support;

constexpr float kPi = std::numbers::pi_v<float>;

/// The chain where its data or its callers are out of the ordinary. The classes are each test's
/// own, so that one can give the links a class that is not the chain's.
class ChainEdgeCaseTest : public ChainFixture {
protected:
    static void ExpectNear(const Vec4& actual, const Vec4& expected, const char* what)
    {
        ChainFixture::ExpectNear(actual, expected, what, 1e-2f);
    }

    static size_t CountCreatures() { return CreatureManager::Get().GetAwake().size(); }
};

TEST_F(ChainEdgeCaseTest, LinksOfAClassThatIsNotTheChainsAreTakenOutAgain)
{
    scene.AddClass("chain");  // no behaviour: its creatures never join the chain
    scene.AddClass("rabbit");
    Creature& hero = scene.Birth();
    const size_t creatures = CountCreatures();
    Chain::SetNumLinks(3);
    EXPECT_EQ(Chain::Create(hero), nullptr);
    EXPECT_EQ(Chain::GetRabbitCreature(), nullptr);
    EXPECT_FALSE(Chain::IsStepping());
    Chain::SetLinkCount(4);  // gives up at once rather than birthing for ever
    EXPECT_TRUE(Chain::GetLinks().empty());
    EXPECT_EQ(CountCreatures(), creatures);
}

TEST_F(ChainEdgeCaseTest, LinkCountsFromDataOrTheTautStateStayWithinTheLimit)
{
    AddHeroClasses();
    Creature& hero = scene.Birth();
    Chain::SetNumLinks(INT_MAX);
    EXPECT_EQ(Chain::GetParams().numLinks, ChainConstants::kMaxLinks);
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    Chain::SetLinkCount(INT_MAX);
    EXPECT_EQ(Chain::GetLinks().size(), size_t{ChainConstants::kMaxLinks});
    Chain::SetLinkCount(2);

    // Links of no length would need more than any count holds to span the heroes.
    Chain::SetLinkLengths(0, 0);
    Chain::EnterTaut();
    Chain::Step(kFrameTime);
    EXPECT_EQ(Chain::GetLinks().size(), size_t{ChainConstants::kMaxLinks});
    Chain::ExitTaut();
    EXPECT_EQ(Chain::GetLinks().size(), 2u);
}

TEST_F(ChainEdgeCaseTest, ALinkThatHasMetNoGroundFallsEvenNearTheWorldsOrigin)
{
    AddHeroClasses();
    Creature& hero = scene.Birth();
    hero.UpdateWorldMatrix();
    Chain::SetNumLinks(1);
    ASSERT_NE(Chain::Create(hero), nullptr);
    EXPECT_FALSE(Chain::GetLinks()[0]->m_grounded);
    player.velocity = {100, 0, 0, 0};  // moving: the displayed places are the raw ones
    for (int frame = 0; frame < 20; ++frame) {
        Chain::Step(kFrameTime);
    }
    // Nothing lies below: it hangs from the hero, 5 to 6 away.
    EXPECT_FALSE(Chain::GetLinks()[0]->m_grounded);
    EXPECT_LT(Chain::GetLinks()[0]->GetPosition().z, -3.0f);
}

TEST_F(ChainEdgeCaseTest, TheRabbitIsTheChainsEndWhenItsScriptIsSetUp)
{
    AddHeroClasses();
    Creature& hero = scene.Birth();
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    ASSERT_NE(Chain::GetRabbitCreature(), nullptr);
    EXPECT_EQ(rabbit.rabbitAtSetup, Chain::GetRabbitCreature());
    EXPECT_EQ(rabbit.rabbitEndAtSetup, Chain::GetRabbitCreature());
}

TEST_F(ChainEdgeCaseTest, ReleasingAGrappleOutsideTheSwingDoesNothing)
{
    AddHeroClasses();
    Creature& hero = scene.Birth();
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    for (const ChainState state : {ChainState::Free, ChainState::HeliumBunny}) {
        if (state == ChainState::HeliumBunny) {
            Chain::EnterHelium();
        }
        Chain::ReleaseGrapple();
        EXPECT_EQ(Chain::GetState(), state);
        EXPECT_TRUE(player.launches.empty()) << GetChainStateName(state).CStr();
    }
}

TEST_F(ChainEdgeCaseTest, TheRailSpeedsTheRabbitDownhillAndLaunchesTheHeroAlongItsTravel)
{
    // Gravity 1000; rail entry speed 100, from 50 to 300, slope factors 1, all kept on leaving.
    std::vector<float> tune(0xa30 / 4);
    tune[0x564 / 4] = 1000;
    const float values[] = {100, 50, 300, 1, 1, 1, 0, 0};
    std::copy(std::begin(values), std::end(values), tune.begin() + 0xa10 / 4);
    TuningWriter writer;
    writer.Block().Floats(tune);
    scene.Load(TuningDataLoader::kTag, "railhero", writer.GetPayload());
    scene.AddClass("railhero", {.propertyName = "railhero"});
    AddHeroClasses();

    // A straight rail that climbs 100 over 1000 toward +x, above the heroes.
    SplineRegistry::CreateOnce();
    const Vec4 points[] = {{-500, 0, 10, 1}, {500, 0, 110, 1}};
    const Vec4 before[] = {points[0], {500.0f / 3, 0, 110.0f - 100.0f / 3, 1}};
    const Vec4 after[] = {{-500.0f / 3, 0, 10.0f + 100.0f / 3, 1}, points[1]};
    const RefPtr<Spline> pipe = new Spline(Symbol("pipe_rail"), points, before, after);
    SplineRegistry::Get().AddRailSplines(SplineRegistry::kRailRadius);
    const Vec4 up = Normalize(Vec4{1000, 0, 100, 0});
    // Each of two steps of 0.1 s adds or takes 1000 * 0.1 * the slope's rise.
    const float gain = 2 * up.z * 1000 * 0.1f;

    const struct {
        float yaw;
        Vec4 heading;
        float speed;
    } cases[] = {{kPi, -up, 100 + gain}, {0, up, 100 - gain}};
    for (const auto& [yaw, heading, speed] : cases) {
        player.launches.clear();
        Creature& hero = scene.Birth("railhero", {.rotation = {0, 0, yaw, 0}});
        hero.UpdateWorldMatrix();
        Chain::SetNumLinks(2);
        ASSERT_NE(Chain::Create(hero), nullptr);
        Chain::StartWhip(nullptr, 0);
        player.ziplineDelayOver = true;
        player.jumpActive = false;
        Chain::Step(0.1f);
        ASSERT_EQ(Chain::GetState(), ChainState::GrappledRail) << yaw;
        ExpectNear(Chain::GetRailHeading(), heading,
                   yaw == 0 ? "uphill heading" : "downhill heading");
        ExpectNear(player.motionVelocity, heading * (100 + (speed - 100) / 2),
                   yaw == 0 ? "uphill ride" : "downhill ride");

        player.jumpActive = true;
        Chain::Step(0.1f);
        EXPECT_EQ(Chain::GetState(), ChainState::Free);
        ASSERT_EQ(player.launches.size(), 1u) << yaw;
        ExpectNear(player.launches[0], heading * speed,
                   yaw == 0 ? "uphill launch" : "downhill launch");
        Chain::Destroy();
    }
    SplineRegistry::Destroy();
}

TEST_F(ChainEdgeCaseTest, AGrappleLevelWithTheHeroAlongItsSwingAxisStartsTheSmallestSwing)
{
    AddHeroClasses();
    Creature& hero = scene.Birth();
    hero.UpdateWorldMatrix();
    Chain::SetNumLinks(2);
    ASSERT_NE(Chain::Create(hero), nullptr);
    // Unturned, the hold swings the hero about y; the hero lies 18 along y, a hair off it in x.
    Creature& hold = scene.Birth({.position = {-2e-5f, -18, 0, 1}});
    Chain::StartWhip(nullptr, 0);
    player.inGroundBehavior = false;
    Chain::RecordWhipHit(&hold, 0, 0, false);
    Chain::Step(kFrameTime);
    // No swing to speak of: it starts at the smallest amplitude, 0.1309, a frame into its period,
    // not at the largest (the hair read as a quarter turn).
    const float period = 1.125f + 0.375f * 0.1309f / (kPi / 3);
    const float w = std::sin(2 * kPi * kFrameTime / period);
    EXPECT_NEAR(hero.GetRotation().y, 0.1309f * std::pow(w, 0.75f), 1e-4f);
}

}  // namespace
}  // namespace game
