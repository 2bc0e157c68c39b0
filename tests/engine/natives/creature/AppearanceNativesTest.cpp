/*
 * Changes how a sign looks through its script and checks the render state, components and messages
 * that result. Two small textures are streamed in and put on one track of a box model, so the
 * state of the box's single face tells which frame, colour or pixmap is in use. Fades, hilites and
 * screen cuts are judged by the messages they send, which listeners flatten into lists of floats.
 */
#include "core/time/FrameNumber.h"
#include "natives/render/TextureNatives.h"
#include "scene/components/ShadowComponents.h"
#include "scene/components/TextureBlendComponent.h"
#include "tests/engine/natives/creature/CreatureNativesFixture.h"
#include "tests/support/render/PixmapWriter.h"

namespace qelNatives {
namespace {

using namespace support;

/// A sign whose one texture track has the frames "red" and "green".
class AppearanceNatives : public CreatureNativesFixture {
protected:
    static BundleWriter WriteTextures()
    {
        BundleWriter bundle;
        for (const char* name : {"red", "green"}) {
            // Width and height differ, so that the getters can't be mistaken for each other.
            bundle.Add("texture", name, WritePixmap(TextureWriter(Image(16, 8))));
        }
        return bundle;
    }

    // The name must be loaded, because the pixmap found is dereferenced unchecked.
    static Texture* GetTexture(const char* name)
    {
        return PixmapManager::Get().Find(Symbol(name))->GetTexture();
    }

    const RenderObject::PartState& GetFace() const
    {
        return sign.GetModelInst().GetRenderObject(0)->GetPartStates()[0];
    }

    // Streamed in before the model that names these textures, and held so that they stay loaded.
    const RefPtr<BigfileResourceList> textures = scene.Stream(WriteTextures());
    const RefPtr<Model> model = scene.LoadModel(
        "sign",
        {.render = ModelWriter().Add(
             {.mesh = Mesh::Box({0, 0, 0}, {8, 8, 8}), .textures = {"red", "green"}, .track = 0})});
    Creature& sign = Birth({.model = model});
    const Probe script = ScriptOf(sign);
};

TEST_F(AppearanceNatives, ATextureValueNamesAPixmap)
{
    // The native data of a texture value is its name followed by a flag word.
    const auto declare = [&](const char* name, const char* flag) {
        return world.Value("texture", NativeData([=](auto& out) { out.Name(name).Name(flag); }));
    };
    const Probe red = declare("red", "transparent");
    EXPECT_FALSE(red.Call<bool>("isdefault"));
    EXPECT_EQ(red.Call<Symbol>("getname"), Symbol("red"));
    EXPECT_EQ(std::pair(red.Call<int>("getwidth"), red.Call<int>("getheight")), std::pair(16, 8));
    EXPECT_TRUE(red.Call<bool>("istransparent"));
    red.Call("settransparent", false);
    EXPECT_FALSE(red.Call<bool>("istransparent"));

    // The name "default" and a value given no data come to the same: no pixmap and a width of 0.
    for (const Probe& none : {declare("default", "opaque"), world.Value("texture")}) {
        EXPECT_TRUE(none.Call<bool>("isdefault"));
        EXPECT_EQ(none.Call<int>("getwidth"), 0);
    }
    // Leading blanks are skipped, and an unknown word after the name doesn't spoil the lookup.
    EXPECT_TRUE(NTTexture::ParseText(" green transparent")->IsTransparent());
    EXPECT_EQ(NTTexture::ParseText("green glossy")->GetPixmap()->GetTexture(), GetTexture("green"));
}

TEST_F(AppearanceNatives, ATrackTakesAFrameAColourOrAPixmapThatItThenKeeps)
{
    EXPECT_EQ(script.Call<int>("getnummaterials"), 1);
    script.Call("settextureindex", 0, 1);
    // An empty value must leave the track on the frame chosen just before, "green".
    script.Call("settexture", 0, NTTexture());
    EXPECT_EQ(GetFace().texture.Get(), GetTexture("green"));

    const ColourLevels full = GetFace().colour;
    // The face belongs to track 0, so a blend on track 1 must not reach it.
    script.Call("settextureblend", 1, NTColor(0, 1, 1, 1));
    EXPECT_EQ(GetFace().colour.red, full.red);
    script.Call("settextureblend", 0, NTColor(0, 1, 1, 1));
    EXPECT_EQ(GetFace().colour.red, 0);

    auto blue = scene.Stream(
        BundleWriter().Add("texture", "blue", WritePixmap(TextureWriter(Image(8, 8)))));
    script.Call("settexture", 0, *NTTexture::ParseText("blue"));
    // Lets go of the list that brought "blue" in. From here the track alone keeps the pixmap, and
    // destroying the sign releases it.
    blue = nullptr;
    EXPECT_EQ(GetFace().texture.Get(), GetTexture("blue"));
    sign.Destroy();
    EXPECT_FALSE(PixmapManager::Get().Find(Symbol("blue")));
}

TEST_F(AppearanceNatives, ShadowsAndBlendsComeAndGo)
{
    script.Call("setuptextureshadow", *NTTexture::ParseText("red"), 20, 30);
    script.Call("starttextureblend", 2, List(kInt, {0, 0}), List(kInt, {2}), 1, 0.5);
    sign.Update(1);
    EXPECT_TRUE(sign.HasFlag(CreatureFlag::kHasShadow));
    // One of the two seconds has passed, so alpha is midway between 1 and 0.5.
    EXPECT_EQ(sign.GetComponent<TextureBlendComponent>()->GetAlpha(), 0.75f);

    script.Call("clearshadow");
    script.Call("stoptextureblend");
    EXPECT_FALSE(sign.GetComponent<ShadowComponent>() ||
                 sign.GetComponent<TextureBlendComponent>());
}

TEST_F(AppearanceNatives, DrawnCountsForThisFrameAndTheNext)
{
    EXPECT_FALSE(script.Call<bool>("wasdrawnlastframe"));
    scene.Render([&] { sign.Draw(1); });
    // Drawn in frame N, the sign counts as drawn in N and N + 1 but no longer in N + 2.
    for (const bool expected : {true, true, false}) {
        EXPECT_EQ(script.Call<bool>("wasdrawnlastframe"), expected);
        ++g_frameNumber;
    }
}

TEST_F(AppearanceNatives, FadesAreSentAsKeys)
{
    std::vector<float> heard;
    // Writes two floats for each key, its duration and the y lane of its colour. The colours must
    // be at least as many as the durations, which set the count.
    const auto note = [&](const auto& message) {
        for (size_t key = 0; key < message.durations.size(); ++key) {
            heard.insert(heard.end(), {message.durations[key], message.colours[key].y});
        }
    };
    // Hands over what was heard and empties the list, so each check sees just the messages since
    // the last one.
    const auto take = [&] { return std::exchange(heard, {}); };
    const Probe other = ScriptOf(Birth());

    Listen<FadeMessage>(sign, note);
    script.Call("startfade", 2, NTColor(0, 0.5f, 0, 1));
    // Goes to the other creature, so its 9 must be absent from what the sign hears.
    other.Call("startfade", 9, NTColor());
    other.Call("startcreaturefade", &sign, 3, NTColor(0, 1, 0, 1));
    EXPECT_EQ(take(), (std::vector<float>{2, 0.5f, 3, 1}));

    Listen<HiliteMessage>(sign, [&](HiliteMessage& message) {
        note(message);
        heard.push_back(message.values[0]);
    });
    other.Call("startcreaturehilit", &sign, 4, NTColor(0, 1, 0, 1), 7);
    EXPECT_EQ(take(), (std::vector<float>{4, 1, 7}));

    Listen<ScreenCutMessage>(sign, note);
    ScriptArray& durations = List(kFloat, {5, 6, 7});
    ScriptArray& colours = List("color", {NativeFloats({0, 1, 0, 1}), NativeFloats({0, 0, 0, 1})});
    other.Call("startscreencut", 1, durations, colours);
    // The count is held to the shorter list: 99 asked, three durations and two colours give two
    // keys, (5, 1) and (6, 0). A count of -1 adds none.
    other.Call("startscreencut", 99, durations, colours);
    other.Call("startscreencut", -1, durations, colours);
    EXPECT_EQ(take(), (std::vector<float>{5, 1, 5, 1, 6, 0}));
}

}  // namespace
}  // namespace qelNatives
