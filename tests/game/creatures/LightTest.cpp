/*
 * Drives the flashlight and light beam scripts against a born carrier creature, checking
 * placement, drawing and when they stop ticking. Native members are written straight into the
 * script object, then an attach call makes the script read them, so the members must be set first.
 * Placement is checked through matrices and end points. Drawing is checked by rendering one
 * picture and reading its middle pixel. Destroying the carrier must end the ticking in both
 * scripts.
 */
#include "game/creatures/level/LightScripts.h"
#include "render/RenderDevice.h"
#include "scene/attachment/ModelAttachment.h"
#include "tests/support/game/creatures/CreatureFixture.h"
#include "tests/support/render/Image.h"
#include "tests/support/render/RenderFixture.h"

#include <numbers>

namespace game {
namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class LightTest : public CreatureFixture {
protected:
    // The world matrix is brought up to date here because the lights are placed from it as soon as
    // they attach. Without this the first placement would not see the given position and rotation.
    Creature& BirthCarrier(const Vec4& position, const Vec4& rotation = {})
    {
        world.Class("carrier", "zubcreaturescript");
        Creature& carrier = Birth("carrier", {.position = position, .rotation = rotation});
        carrier.UpdateWorldMatrix();
        return carrier;
    }
};

/// Turned a quarter to face +y, the light goes 10 along the creature's x axis, and then up 5.
TEST_F(LightTest, AFlashlightHoldsItsModelAlongItsCreaturesBoneAndRunsAfterIt)
{
    // The script class adds its own counter, so the test can see that "initbeams" reached the
    // script exactly once, at its start.
    world.Class("torch", "flashlightscript")
        .Member("inits", kInt)
        .Event("initbeams")
        .Increment("inits");
    ScriptObject& torchObject = world.Start("torch");
    auto& torch = static_cast<FlashLightScript&>(torchObject);
    EXPECT_EQ(Member<int>(torch, "inits"), 1) << "told once, as it was made";
    EXPECT_FALSE(torch.WantsTick());

    Creature& carrier = BirthCarrier({100, 0, 0, 1}, {0, 0, kQuarterTurn, 0});
    torch.AttachToCreature(&carrier, 0, -1, 10);
    // The first attach comes before a model is set and leaves the matrix at identity. That is why
    // the same attach is made again below, once the model is there.
    EXPECT_EQ(torch.GetMatrix(), g_identityMatrix) << "nothing is placed without a model";

    const RefPtr<Model> lamp = LoadSphereModel("lamp", GeometryKind::kSolid);
    Member<NTModel>(torch, "flashlightmodel") =
        NTModel(MakeRef<ModelAttachment>(AllocKind::Model, lamp.Get()));
    Member<Vec4>(torch, "translation") = {0, 0, 5, 0};
    torch.AttachToCreature(&carrier, 0, -1, 10);
    // From (100, 0, 0) the turned x axis carries the light 10 along +y to (100, 10, 0), and the
    // translation then lifts it to (100, 10, 5).
    EXPECT_TRUE(Near(torch.GetMatrix().GetTranslation(), {100, 10, 5, 1}));
    EXPECT_TRUE(Near(torch.GetMatrix()[0], {0, 1, 0, 0})) << "along the bone";
    // This pointer is read again after the tick, so the attachment has to keep its matrix in the
    // same place and update it there.
    const Mat44* placed = Member<NTModel>(torch, "flashlightmodel").GetAttachment()->GetMatrix();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(NearMatrix(*placed, torch.GetMatrix()));
    EXPECT_TRUE(carrier.GetThread().HasLinks()) << "it runs after the creature";
    EXPECT_TRUE(torch.WantsTick());

    carrier.SetPosition({0, 0, 0, 1});
    // Moving the creature does not stand in for this call: the tick places the light from the
    // world matrix. With the carrier at the origin the light lands on (0, 10, 5).
    carrier.UpdateWorldMatrix();
    torch.Tick(kFrameTime);
    EXPECT_TRUE(Near(placed->GetTranslation(), {0, 10, 5, 1})) << "the model follows each frame";

    carrier.Destroy();
    EXPECT_FALSE(torch.WantsTick());
}

class LightBeamTest : public LightTest {
protected:
    /// A red beam of 10 segments of 20 along +x from the carrier, 10 across at its start.
    LightBeamScript& MakeBeam(Creature& carrier)
    {
        world.Class("beam", "lightbeamscript");
        auto& beam = static_cast<LightBeamScript&>(world.Start("beam"));
        // These members are filled in after the script has started, so a test must call
        // CreatureAttached() afterwards for the beam to be aimed from them.
        Member<WeakPtr<Creature>>(beam, "attachcreature") = &carrier;
        Member<int32_t>(beam, "aimtobone") = -1;
        Member<float>(beam, "beamsegmentlength") = 20;
        Member<int32_t>(beam, "beamsegmentcount") = 10;
        Member<float>(beam, "startradius") = 10;
        Member<float>(beam, "beamangle") = 5;
        Member<float>(beam, "startoffset") = 4;
        Member<NTColor>(beam, "startcolor") = {1, 0, 0, 1};
        Member<NTColor>(beam, "endcolor") = {1, 0, 0, 1};
        Member<int32_t>(beam, "beamdivisions") = 2;
        Member<bool>(beam, "on") = true;
        return beam;
    }
};

TEST_F(LightBeamTest, ABeamIsAimedFromItsBoneAtItsFullLength)
{
    Creature& carrier = BirthCarrier({-100, 0, -200, 1});
    LightBeamScript& beam = MakeBeam(carrier);
    beam.CreatureAttached();
    // The start is -100 + 4 = -96 along x. Ten segments of 20 make 200, so the end is -96 + 200 =
    // 104, and the drawable's radius equals that full length.
    EXPECT_TRUE(Near(beam.GetStart(), {-96, 0, -200, 1})) << "past the start offset";
    EXPECT_TRUE(Near(beam.GetEnd(), {104, 0, -200, 1}));
    EXPECT_EQ(beam.GetDrawable().GetRadius(), 200);
    EXPECT_TRUE(carrier.GetThread().HasLinks());
}

/// The camera looks along -z at the beam's middle, from 200 away.
TEST_F(LightBeamTest, TheWorldCutsABeamShortAndItsSensorFollowsWhatIsLeft)
{
    Creature& carrier = BirthCarrier({-100, 0, -200, 1});
    LightBeamScript& beam = MakeBeam(carrier);
    beam.CreatureAttached();
    // Tells the beam from the background by the middle pixel: clearly red with little green. Loose
    // limits are used because the exact shade depends on how the beam is blended.
    const auto isBeam = [](const Image& picture) {
        const Rgba middle = picture.At(kScreenWidth / 2, kScreenHeight / 2);
        return middle.red > 100 && middle.green < 50;
    };
    EXPECT_TRUE(isBeam(RenderFixture::Render([&] { beam.Draw(); })));
    // Measured before "docollision" is turned on, so this is the uncut length that the later 46 is
    // compared with.
    EXPECT_EQ(beam.GetVisibleLength(), 200);

    world.Class("watcher").Member("sensor", "playersensor");
    const ScriptObject& watcher = world.Start("watcher");
    // The sensor belongs to a separate script's member. This call hands it to the beam, which can
    // then set and start it while drawing.
    beam.UpdatePlayerSensor(Member<PlayerSensorValue>(watcher, "sensor"));
    scene.AddScenery(CollisionShape().AddWall({-50, 100, -300}, {-50, -100, -300}, 200));
    Member<bool>(beam, "docollision") = true;
    EXPECT_FALSE(isBeam(RenderFixture::Render([&] { beam.Draw(); })))
        << "the wall stops it before the middle";
    // The wall stands at x = -50 and the beam starts at x = -96, so 46 of its 200 are left.
    EXPECT_NEAR(beam.GetVisibleLength(), 46, 1e-3f);
    EXPECT_TRUE(beam.GetPlayerSensor()->IsRunning()) << "its cone is set as it draws";

    // Without a cut the sensor still follows the light.
    beam.GetPlayerSensor()->Stop();
    // "docollision" stays on here, and zero divisions alone make the draw skip the cut. The sensor
    // was stopped just before, so finding it running again proves that this draw started it.
    Member<int32_t>(beam, "beamdivisions") = 0;
    beam.Draw();
    EXPECT_TRUE(beam.GetPlayerSensor()->IsRunning());
}

TEST_F(LightBeamTest, ABeamThatIsOffOrWithoutItsCreatureDrawsNothing)
{
    Creature& carrier = BirthCarrier({-100, 0, -200, 1});
    LightBeamScript& beam = MakeBeam(carrier);
    beam.CreatureAttached();
    Member<bool>(beam, "on") = false;
    // An empty render supplies the expected colour, so the test does not depend on what the
    // background looks like.
    const Rgba background = RenderFixture::Render([] {}).At(kScreenWidth / 2, kScreenHeight / 2);
    EXPECT_EQ(RenderFixture::Render([&] { beam.Draw(); }).At(kScreenWidth / 2, kScreenHeight / 2),
              background);
    // Switched on again so that the blank picture below can come only from the missing creature.
    Member<bool>(beam, "on") = true;
    carrier.Destroy();
    EXPECT_FALSE(beam.WantsTick());
    EXPECT_EQ(RenderFixture::Render([&] { beam.Draw(); }).At(kScreenWidth / 2, kScreenHeight / 2),
              background);
}

}  // namespace
}  // namespace game
