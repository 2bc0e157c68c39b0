#include "game/creatures/motion/SurfaceAttachments.h"
#include "game/creatures/level/LevelCarriers.h"
#include "game/creatures/level/MoundBehavior.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "tests/support/game/creatures/CreatureFixture.h"
#include "world/splines/Spline.h"

namespace game {
namespace {

constexpr float kStep = 1.0f / 60;

/// A rider with a body of two masses, one for the platform and one for a conveyor.
class SurfaceAttachmentsTest : public CreatureFixture {
protected:
    SurfaceAttachmentsTest()
    {
        RegisterLevelBehaviors();
        InstallLevelCarriers();
    }

    /// A platform whose top, 100 across, lies at its origin and names that surface.
    Creature& BirthPlatform(const Vec4& position, const char* surface = "Platform")
    {
        const std::string name = "deck" + std::to_string(++m_platforms);
        const RefPtr<Model> model = CellFixture::LoadModel(
            name.c_str(), {.render = MakeCube(),
                           .collision = CollisionShape().AddFloor({-50, -50, 0}, {50, 50, 0}),
                           .attributes = Keywords().Name("GameSurface", surface)});
        scene.AddClass(name, {.behavior = PlatformBehavior::kBehaviorName});
        return scene.Birth(name.c_str(), {.position = position, .model = model.Get()});
    }

    Creature& rider = scene.Birth({.position = {0, 0, 1, 1}});
    Vec4 anchor = rider.GetPosition();
    PointMassSystem body{anchor, 2, kStep};
    PlatformAttachment platform{body, 0, rider};

private:
    int m_platforms = 0;
};

TEST_F(SurfaceAttachmentsTest, APlatformCarriesItsRiderOntoWhereItsLastMoveTakesIt)
{
    Creature& deck = BirthPlatform(kOrigin);
    scene.RunFrame();
    deck.SetPosition({10, 0, 0, 1});

    platform.Update(0.5f);
    EXPECT_EQ(platform.GetCarrier(), &deck);
    EXPECT_TRUE(Near(platform.GetMass().velocity, {20, 0, 0, 0})) << "10 units in half a second";
    EXPECT_EQ(platform.GetMass().drag, 0.0f);
    EXPECT_TRUE(deck.GetThread().HasLinks());

    // In no time the platform takes the rider nowhere; nothing is divided by the step.
    platform.Update(0);
    EXPECT_EQ(platform.GetCarrier(), &deck);
    EXPECT_EQ(platform.GetMass().velocity, g_vecZero);
}

TEST_F(SurfaceAttachmentsTest, OnlyAPlatformWithinReachAndWithTheSurfaceCarries)
{
    BirthPlatform({0, 0, -5.5f, 1});
    BirthPlatform({300, 0, 0, 1}, "Conveyor");
    scene.RunFrame();
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), nullptr) << "6.5 below the rider's feet is out of reach";

    rider.SetPosition({300, 0, 1, 1});
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), nullptr) << "a conveyor is not a platform";

    ConveyorAttachment conveyor{body, 1, rider};
    conveyor.Update(kStep);
    EXPECT_NE(conveyor.GetCarrier(), nullptr);
}

/// A belt whose model names a spline along x carries a rider 40 units a second along it, turning
/// it not at all.
TEST_F(SurfaceAttachmentsTest, AConveyorCarriesItsRiderAlongItsSplineAtItsSpeed)
{
    const Vec4 points[] = {{-100, 0, 0, 1}, {100, 0, 0, 1}};
    const Vec4 before[] = {points[0], {33, 0, 0, 1}};
    const Vec4 after[] = {{-33, 0, 0, 1}, points[1]};
    const RefPtr spline =
        MakeRef<Spline>(AllocKind::QelScene, "beltline"_sym, points, before, after);
    world.Class("belt", "baseconveyorscript");
    const RefPtr<Model> model = CellFixture::LoadModel(
        "belt",
        {.render = MakeCube(),
         .collision = CollisionShape().AddFloor({-100, -50, 0}, {100, 50, 0}),
         .attributes = Keywords().Bool("Conveyor", true).Name("ConveyorSpline", "beltline")});
    scene.AddClass("belt", {.flags = {EtpFlag::Static}});
    Creature& belt =
        scene.Birth("belt", {.scriptClass = &world.GetLoadedClass("belt"), .model = model.Get()});
    Member<float>(*belt.GetScriptObject(), "speed") = 40;
    scene.RunFrame();
    rider.SetRotation({0, 0, 1, 0});
    // A scripted creature has no surface name of its own: the keyword of its model finds it.
    ConveyorAttachment conveyor{body, 1, rider};
    conveyor.Update(0.5f);
    ASSERT_EQ(conveyor.GetCarrier(), &belt);
    EXPECT_TRUE(Near(conveyor.GetMass().velocity, {40, 0, 0, 0})) << "20 units in half a second";
    EXPECT_EQ(rider.GetRotation(), Vec4(0, 0, 1, 0));
}

TEST_F(SurfaceAttachmentsTest, SteppingOntoAnotherCarrierRelinksOnceAndAGoneCarrierIsLetGo)
{
    Creature& first = BirthPlatform(kOrigin);
    Creature& second = BirthPlatform({200, 0, 0, 1});
    scene.RunFrame();
    platform.Update(kStep);
    ASSERT_EQ(platform.GetCarrier(), &first);

    rider.SetPosition({200, 0, 1, 1});
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &second);
    EXPECT_FALSE(first.GetThread().HasLinks());
    EXPECT_TRUE(second.GetThread().HasLinks());

    // A forced carrier is ridden wherever the rider is, and may die while it is.
    platform.ForceCarrier(&first);
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &first);
    EXPECT_FALSE(second.GetThread().HasLinks());
    first.Destroy();
    EXPECT_EQ(platform.GetForcedCarrier(), nullptr);
    EXPECT_EQ(platform.GetCarrier(), nullptr);
    platform.Update(kStep);
    EXPECT_EQ(platform.GetCarrier(), &second);
}

}  // namespace
}  // namespace game
