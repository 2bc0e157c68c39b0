/*
 * Checks the lighting and model natives by what ends up in a rendered picture. The lighting tests
 * add coloured glow lights in front of a black wall, let time pass and read the pixel in the
 * middle. The model tests show, move and clone models and look for them at a pixel off the centre.
 * Calls go through Probe values, and Run has to advance the time before a timed change can be
 * seen.
 */
#include "core/tasks/TimeGroup.h"
#include "natives/render/ModelNatives.h"
#include "natives/values/VectorValues.h"
#include "tests/engine/natives/StageTest.h"

namespace qelNatives {
namespace {

constexpr float kDistance = RenderFixture::kPixelDistance;
constexpr NTColor kRed{1, 0, 0, 1};
constexpr NTColor kGreen{0, 1, 0, 1};
constexpr NTColor kBlue{0, 0, 1, 1};

class LightingNatives : public StageTest {
protected:
    /// A black wall fills the middle of the picture, and the bearer is hidden in front of it.
    LightingNatives()
    {
        // Black and unlit, so any colour on the wall has to come from a glow light.
        const Mesh dark = Mesh::Box({-40, -40, -1}, {40, 40, 0}).Painted({0, 0, 0, 1});
        Model& wall = scene.AddModel(
            "wall", {ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add({.mesh = dark})});
        scene.Birth({.position = {0, 0, -kDistance, 1}, .model = &wall});
        // Stands 500 to the side, out of the picture. AddGlow shifts the light by -500, which puts
        // it at x = 0, in front of the wall.
        bearer = &scene.Birth({.position = {500, 0, -kDistance, 1}});
    }

    // Returns the number by which the light can be removed. A negative time sets no end, so such a
    // light lasts until it is removed or its creature goes.
    int AddGlow(const NTColor& colour, float seconds, float radius = 1000)
    {
        return lighting.Call<int>("addcreatureglowlight", bearer, 0, Vec4{-500, 0, 0}, colour,
                                  radius, seconds);
    }

    /// The initial of the colour that glows on the wall after so long, or '-'.
    static char GlowAfter(float seconds)
    {
        Run(seconds);
        const Rgba pixel = SceneFixture::Render().At(256, 224);
        // Red is tested first, then green, so 'b' also means that neither of the other two
        // contributes to the pixel.
        return pixel.red ? 'r' : pixel.green ? 'g' : pixel.blue ? 'b' : '-';
    }

    const Probe lighting = world.Value("lighting");
    Creature* bearer;
};

TEST_F(LightingNatives, TheModulationRampsUntilItIsSet)
{
    const auto get = [&] { return Vec4(lighting.Call<NTColor>("getgloballightmodulation")); };
    lighting.Call("animategloballightmodulation", NTColor(), NTColor(1, 1, 1, 1), 2);
    Run(1);
    EXPECT_NEAR(get().y, 0.5f, 0.05f);
    lighting.Call("setgloballightmodulation", kRed);
    // Together with the first second this passes the end of the ramp at 2 seconds. A ramp that was
    // still running would have replaced the red.
    Run(1.5f);
    EXPECT_EQ(get(), Vec4(kRed));
    EXPECT_TRUE(lighting.Call<bool>("isgloballightmodulated"));
    lighting.Call("stopgloballightmodulation");
    EXPECT_FALSE(lighting.Call<bool>("isgloballightmodulated"));
}

TEST_F(LightingNatives, OnlyTheNewestGlowLightShines)
{
    const int red = AddGlow(kRed, -1);
    const int green = AddGlow(kGreen, -1);
    const int blue = AddGlow(kBlue, -1);
    // Numbers are handed out in sequence, one for each light.
    EXPECT_EQ(blue, red + 2);
    EXPECT_EQ(GlowAfter(0.1f), 'b');
    lighting.Call("removeglowlight", green);
    // The number is no longer in use, and removing it again must not take another light with it.
    lighting.Call("removeglowlight", green);
    EXPECT_EQ(GlowAfter(0.1f), 'b');
    lighting.Call("removeglowlight", blue);
    // The red light was outshone rather than dropped, so it comes back once the newer ones are
    // gone.
    EXPECT_EQ(GlowAfter(1.1f), 'r');

    AddGlow(kGreen, -1);
    lighting.Call("removeallglowlights");
    EXPECT_EQ(GlowAfter(1.1f), '-');
}

TEST_F(LightingNatives, AGlowLightEndsWithItsGameTimeOrItsCreature)
{
    AddGlow(kRed, 0.5f);
    EXPECT_EQ(GlowAfter(0.4f), 'r');
    TimeGroups::Get().SetPaused(true);
    // The pause stops the light's clock. It has used 0.4 of its 0.5 seconds, and this second does
    // not count, so the 0.2 after the pause end it.
    EXPECT_EQ(GlowAfter(1), 'r');
    TimeGroups::Get().SetPaused(false);
    EXPECT_EQ(GlowAfter(0.2f), '-');

    AddGlow(kBlue, -1);
    EXPECT_EQ(GlowAfter(0.1f), 'b');
    // The light has no end of its own, so its creature's destruction is what puts it out.
    bearer->Destroy();
    EXPECT_EQ(GlowAfter(0.1f), '-');
}

TEST_F(LightingNatives, AGlowLightFollowsTheBoneThatItsNameNames)
{
    const Symbol lamp("lamp");
    // The joint's id is the index of the symbol, which is how a name finds its bone. Its pivot of
    // -500 brings the light from the creature at 500 back to x = 0.
    const RefPtr<Model> lantern = scene.LoadModel(
        "lantern",
        {.joints = {{.id = 0}, {.id = lamp.GetIndex(), .parent = 0, .pivot = {-500, 0, 0}}}});
    scene.Anim().LoadReel("still", ReelWriter(31));
    AnimationDef& still = scene.Anim().LoadDef("still", {.states = {Playing("idle", {"still"})}});
    Creature& bearer =
        scene.Birth({.position = {500, 0, -kDistance, 1}, .model = lantern, .animation = &still});
    lighting.Call<int>("addcreatureglowlight", &bearer, lamp, Vec4{}, kRed, 300, -1);
    // With no offset and a radius of 300, a light left at the creature's origin would not reach
    // the wall, whose edge is 460 away.
    EXPECT_EQ(GlowAfter(0.1f), 'r');
}

TEST_F(LightingNatives, FlickerSwingsTheRadius)
{
    // The wall's corners are 57 away.
    lighting.Call("flickerglowlight", AddGlow(kRed, -1, 60), 40, 360);
    // The three looks fall 0.25, 0.75 and 1.25 seconds after the call. Light, dark and light again
    // show the radius dropping below what the wall needs and recovering.
    EXPECT_EQ(GlowAfter(0.25f), 'r');
    EXPECT_EQ(GlowAfter(0.5f), '-');
    EXPECT_EQ(GlowAfter(0.5f), 'r');
}

using ModelNatives = StageTest;

TEST_F(ModelNatives, AModelIsDrawnAtItsPivotWhileItIsShown)
{
    // The pixel lies 100 to the right of the middle, where a pivot at x = 100 puts the cube.
    const auto isDrawn = [] { return SceneFixture::Render().At(356, 224).red != 0; };
    const Mesh cube = Mesh::Box({-10, -10, -10}, {10, 10, 10});
    scene.AddModel("panel", {ModelWriter(ModelType::Rigid, ModelFlag::kUnlit).Add({.mesh = cube})});
    const Probe panel = world.Value("model", NativeName("panel"));
    const Probe alias = world.Value("model");
    // Both values now refer to one model, so showing it through the alias also makes the panel
    // visible.
    alias.Assign(panel);
    panel.Call<RefPtr<Pivot>>("getpivot")->SetPosition({100, 0, -kDistance, 1});
    EXPECT_FALSE(isDrawn());
    alias.Call("show", true);
    EXPECT_TRUE(isDrawn() && panel.Call<bool>("isvisible"));

    // A clone starts hidden and has its own pivot. Showing it therefore draws nothing at this
    // pixel until that pivot is moved there too.
    alias.Assign(panel.Call<NTModel>("clone"));
    EXPECT_FALSE(alias.Call<bool>("isvisible"));
    panel.Call("show", false);
    alias.Call("show", true);
    EXPECT_FALSE(isDrawn());
    alias.Call<RefPtr<Pivot>>("getpivot")->SetPosition({100, 0, -kDistance, 1});
    EXPECT_TRUE(isDrawn());
}

TEST_F(ModelNatives, AValueDoesWithoutAModelAndWithoutAnAttachment)
{
    EXPECT_TRUE(ModelInit::ParseText(SceneFixture::kCube));
    EXPECT_FALSE(ModelInit::ParseText("absent"));
    const Probe model = world.Value("model", NativeName("absent"));
    model.Call("show", true);
    // The name does not lead to a model, yet the value still keeps its visibility.
    EXPECT_TRUE(model.Call<bool>("isvisible"));

    model.Assign(NTModel(RefPtr<ModelAttachment>()));
    model.Call("show", true);
    // Without an attachment there is nothing to remember the visibility, so show has no effect. A
    // pivot and a clone with an attachment of its own are still to be had.
    EXPECT_FALSE(model.Call<bool>("isvisible"));
    EXPECT_TRUE(model.Call<RefPtr<Pivot>>("getpivot"));
    EXPECT_TRUE(model.Call<NTModel>("clone").GetAttachment());
}

}  // namespace
}  // namespace qelNatives
