/*
 * Checks the natives that animate textures: flip books, which are values that step through
 * numbered pixmaps, and clips and scrolls, which change the parts of a creature's or a terrain's
 * model. The fixture streams four pixmaps and describes a model that uses them. Flip books are
 * tested alone, while clips and scrolls are mostly members of a creature's script. Tests start a
 * native, run the stage for a time that ends between two frames, and compare the frame or offset
 * then shown.
 */
#include "natives/render/TextureAnimNatives.h"

#include "core/tasks/TimeGroup.h"
#include "natives/render/RenderTextureAnimNatives.h"
#include "tests/engine/natives/StageTest.h"
#include "tests/support/render/PixmapWriter.h"

namespace qelNatives {
namespace {

constexpr int kFrameCount = 4;

/// The pixmaps "water00" to "water03", and a model whose track 0 has them as its frames.
class TextureAnimNatives : public StageTest {
protected:
    TextureAnimNatives()
    {
        BundleWriter bundle;
        ModelPart part{.mesh = Mesh::Box({-10, -10, -10}, {10, 10, 10}), .track = 0};
        for (int frame = 0; frame < kFrameCount; ++frame) {
            part.textures.push_back(GetFrameName(frame));
            bundle.Add(PixmapManager::kTag, GetFrameName(frame),
                       WritePixmap(TextureWriter(Image(16, 8))));
        }
        pixmaps = scene.Stream(bundle);
        pool.Add(part);
    }

    // Names have one digit for the frame, and GetFrame relies on that by reading the last
    // character alone.
    static std::string GetFrameName(int frame) { return "water0" + std::to_string(frame); }
    static Pixmap* FindFrame(int frame)
    {
        return PixmapManager::Get().Find(Symbol(GetFrameName(frame).c_str()));
    }

    Probe MakeFlipBook()
    {
        return world.Value("rendertextureanim", NativeData([](ChunkWriter& out) {
                               out.Name("water%02d").S32(0).S32(kFrameCount - 1).S32(1);
                           }));
    }

    static int GetFrame(const Probe& book)
    {
        const Pixmap* pixmap = book.Get<NTRenderTextureAnim>().GetPixmap();
        return std::string(pixmap->GetName().GetText()).back() - '0';
    }

    /// A member of the script of a new creature that shows the model.
    Probe AddOwned(const char* type, const AsmValue& initial = {})
    {
        // The class has to be assembled first, because AddCreature looks it up by name.
        Probe::Assemble(world.Class("owner", "creaturescript"), type, initial);
        owner = &AddCreature("owner", {.model = &scene.AddModel("pool", {pool})});
        owner->SetUpdateInterval(0);
        return Probe(*owner->GetScriptObject());
    }

    static const RenderObject::PartState& GetPart(const Creature& creature)
    {
        return creature.GetModelInst().GetRenderObject(0)->GetPartStates()[0];
    }

    // Finds the frame by comparing textures, from the last one down; -1 means that the part shows
    // none of them.
    static int GetFrame(const Creature& creature)
    {
        int frame = kFrameCount - 1;
        while (frame >= 0 && FindFrame(frame)->GetTexture() != GetPart(creature).texture.Get()) {
            --frame;
        }
        return frame;
    }

    RefPtr<BigfileResourceList> pixmaps;
    ModelWriter pool;
    Creature* owner = nullptr;
};

TEST_F(TextureAnimNatives, AFlipBookLoopsOrFinishesEvenWhileTheGameIsPaused)
{
    const Probe book = MakeFlipBook();
    EXPECT_EQ(book.Call<int>("getwidth"), 16);
    EXPECT_EQ(book.Call<int>("getheight"), 8);
    EXPECT_TRUE(book.Get<NTRenderTextureAnim>().IsTransparent());

    TimeGroups::Get().SetPaused(true);
    book.Call("startanimfps", 4, 2);
    // At 4 a second, 0.4 s is 1.6 frames, so frame 1 shows.
    Run(0.4f);
    EXPECT_EQ(GetFrame(book), 1);
    // Now 1.15 s have passed, or 4.6 frames: after 0, 1, 2 and 3 comes the loop point, 2.
    Run(0.75f);
    EXPECT_EQ(GetFrame(book), 2) << "after 2 and 3";
    // The loop point given is one past the last frame, 3, so it isn't taken.
    book.Call("startanimspf", 0.25f, kFrameCount);
    Run(0.6f);
    EXPECT_EQ(GetFrame(book), 2) << "it still loops to where it did";

    book.Call("startanimspf", 0.25f, -1);
    Run(2);
    EXPECT_EQ(GetFrame(book), 3);
    book.Call("resetanim");
    Run(1);
    EXPECT_EQ(GetFrame(book), 3);
    // The book has finished by now, and starting it again begins at frame 0.
    book.Call("startanimfps", 4, -1);
    Run(0.4f);
    EXPECT_EQ(GetFrame(book), 1);
    TimeGroups::Get().SetPaused(false);
}

TEST_F(TextureAnimNatives, AFlipBookSkipsFramesAndSurvivesAnyRate)
{
    const Probe book = MakeFlipBook();
    // Advance is called directly so that one step can span several frames; Run would cut the time
    // into pieces of kFrameTime.
    auto& value = book.Get<NTRenderTextureAnim>();
    // 3.5 frames give 3, and 6.5 give 6, which wraps round to 2. With 0 or less per frame, a step
    // moves on by one frame, however long it is. At 1e-30 the number of frames passed is far
    // beyond an int, and a book that doesn't loop must still stop at 3.
    const struct {
        float secondsPerFrame, step;
        int loopTo, frame;
    } cases[] = {
        {0.1f, 0.35f, 0, 3}, {0.1f, 0.65f, 0, 2}, {0, 5, 0, 1}, {-1, 5, 0, 1}, {1e-30f, 1, -1, 3},
    };
    for (const auto& [secondsPerFrame, step, loopTo, frame] : cases) {
        book.Call("resetanim");
        book.Call("startanimspf", secondsPerFrame, loopTo);
        value.Advance(step);
        EXPECT_EQ(GetFrame(book), frame) << secondsPerFrame << ", " << step;
    }
}

TEST_F(TextureAnimNatives, CopiesOfAFlipBookPlayApartAndKeepItsFramesLoaded)
{
    const Probe book = MakeFlipBook();
    const Probe stopped = MakeFlipBook();
    const Probe copy = world.Value("rendertextureanim");
    // The fixture lets go of the pixmaps here, so the books themselves must keep alive the frames
    // that GetFrame reads.
    pixmaps.Reset();
    EXPECT_EQ(copy.Call<int>("getwidth"), 0);

    book.Call("startanimfps", 4, 0);
    // The copy takes over the running state and goes on for 2.4 frames, while the original,
    // stopped next, stays at 0.
    copy.Assign(book);
    book.Call("stopanim");
    Run(0.6f);
    EXPECT_EQ(GetFrame(book), 0);
    EXPECT_EQ(GetFrame(copy), 2);
    copy.Assign(stopped);
    Run(0.6f);
    EXPECT_EQ(GetFrame(copy), 0);

    book.Call("startanimfps", 4, 0);
    // The scripts are unloaded while a book plays, and the updates that follow must cope with
    // that.
    world.Unload();
    Run(0.6f);
}

TEST_F(TextureAnimNatives, AFlipBookIsReadFromTextAndRefusesAbsurdRanges)
{
    const auto plain = RenderTextureAnimInit::ParseText("{1, 3, water%02d}");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->transparent);
    EXPECT_EQ(NTRenderTextureAnim(*plain).GetPixmap(), FindFrame(1));
    EXPECT_TRUE(RenderTextureAnimInit::ParseText("{0, 3, w%s%n transparent}")->transparent);
    // A start after the end, a missing pattern, and a range of far too many frames.
    for (const char* bad : {"{5, 2, x%d}", "{0, 7}", "{0, 2000000000, x%d}"}) {
        EXPECT_FALSE(RenderTextureAnimInit::ParseText(bad)) << bad;
    }

    // The length of this range doesn't fit in 32 bits, so a plain subtraction in the check would
    // overflow.
    MemoryInput input(ChunkWriter().Name("x%d").S32(INT32_MIN).S32(INT32_MAX).S32(0));
    RenderTextureAnimInit::Read(input);
    EXPECT_TRUE(input.HasFailed());
}

TEST_F(TextureAnimNatives, AStoredClipPlaysOnTheOwnersCreatureAndEndsItsWait)
{
    // Once through all frames of track 0, at four a second.
    const Probe anim = AddOwned("textureanim", NativeData([](ChunkWriter& out) {
                                    out.U32(1).Name("drain").S32(0).S32(-1).S32(0).S32(0).Float(4);
                                }));
    EXPECT_EQ(anim.Call<int>("getnummaterialtextures", 0), kFrameCount);
    anim.Call("playtextureanim", "drain");
    // At 2.4 frames the clip still runs and the script waits. By 1.2 s its four frames are over,
    // so the wait ends and the last frame stays.
    Run(0.6f);
    EXPECT_TRUE(anim.IsWaiting());
    EXPECT_EQ(GetFrame(*owner), 2);
    Run(0.6f);
    EXPECT_FALSE(anim.IsWaiting());
    EXPECT_EQ(GetFrame(*owner), 3);

    anim.Call("settextureframe", 1, 0);
    // No clip has this name, so nothing plays, no wait begins, and frame 1 stays as set above.
    anim.Call("playtextureanim", "flood");
    Run(0.1f);
    EXPECT_FALSE(anim.IsWaiting());
    EXPECT_EQ(GetFrame(*owner), 1);
}

TEST_F(TextureAnimNatives, AnAddedClipPlaysOnTheCreatureThatWasSetFirst)
{
    const Probe anim = AddOwned("textureanim");
    Creature& other = scene.Birth({.model = ModelManager::Get().FindModel(Symbol("pool"))});
    anim.Call("setcreature", &other);
    anim.Call("addtextureclip", "ripple", 1, 3, 0, 4, TextureAnimMode::Loop);
    anim.Call("startalltextureanims");
    // A creature was set before, so this changes nothing. The clip starts at frame 1 and after 1.6
    // frames shows 2 on the other creature.
    anim.Call("setcreature", owner);
    Run(0.4f);
    EXPECT_EQ(GetFrame(other), 2);
    anim.Call("stoptextureanim", "ripple");
    Run(0.25f);
    EXPECT_EQ(GetFrame(other), 2);
    EXPECT_EQ(GetFrame(*owner), 0);

    // Made outside a creature's script, this value has no owner, and setting a creature on it has
    // no effect.
    const Probe ownerless = world.Value("textureanim");
    ownerless.Call("setcreature", &other);
    EXPECT_EQ(ownerless.Call<int>("getnummaterialtextures", 0), 0);

    anim.Call("starttextureanim", "ripple");
    // The creature goes while its clip runs. The value doesn't fall back on its owner, whose part
    // has four textures, so the count is 0.
    other.Destroy();
    Run(0.4f);
    EXPECT_EQ(anim.Call<int>("getnummaterialtextures", 0), 0);
}

TEST_F(TextureAnimNatives, AnEndBelowTheClipsOwnStartPlaysEveryFrame)
{
    // The end is held against the start as the clip gives it, before a negative start counts as 0.
    const Probe anim = AddOwned("textureanim");
    // -3 to -2 is in order as given, and the clip stays at frame 0. If the start were raised to 0
    // first, the end would lie below it and the clip would run to 3. The 2 s run is eight frames
    // long, enough for each clip to end.
    const struct {
        const char* name;
        int start, end, frame;
    } cases[] = {{"beneath", -3, -2, 0}, {"whole", 0, -1, 3}, {"after", 2, 1, 3}};
    for (const auto& [name, start, end, frame] : cases) {
        anim.Call("addtextureclip", name, start, end, 0, 4, TextureAnimMode::Once);
        anim.Call("starttextureanim", name);
        Run(2);
        EXPECT_EQ(GetFrame(*owner), frame) << start << " to " << end;
    }
}

// Part states hold scroll offsets in 4096ths, so dividing by this gives back the fractions passed
// to the native.
constexpr float kScrollUnit = 4096;

TEST_F(TextureAnimNatives, AScrollSlidesTheOwnersTexture)
{
    const Probe scroll = AddOwned("texturescroll");
    scroll.Call("scrolltexture", 2, 0.5f, 0.25f, TextureAnimMode::Once, 0);
    // Half of the 2 s has passed, so U is at half of 0.5. The tolerance allows for time moving in
    // whole frames; once the scroll is over, V is exact.
    Run(1);
    EXPECT_NEAR(GetPart(*owner).scrollU / kScrollUnit, 0.25f, 0.01f);
    Run(2);
    EXPECT_EQ(GetPart(*owner).scrollV / kScrollUnit, 0.25f);
}

TEST_F(TextureAnimNatives, AScrollMadeFromAnInitialValueHasNoOwner)
{
    // Nothing is written, yet giving an initial value at all is what leaves the scroll without an
    // owner, unlike in the test above.
    const Probe scroll = AddOwned("texturescroll", NativeData([](ChunkWriter&) {}));
    scroll.Call("scrolltexture", 2, 0.5f, 0.25f, TextureAnimMode::Once, 0);
    Run(1);
    EXPECT_EQ(GetPart(*owner).scrollU, 0);
}

TEST_F(TextureAnimNatives, AScrollPrefersTerrainToAnyCreature)
{
    CellGroupWriter garden("garden");
    garden.AddInstance(garden.AddCell("pond", Box3{{-50, -50, -50}, {50, 50, 50}}),
                       {.model = garden.AddModel({pool})});
    const RefPtr<CellGroup> group = scene.LoadGroup(garden);
    TerrainInstance* terrain = scene.GetCell("pond").GetInstances()[0];

    const Probe scroll = AddOwned("texturescroll");
    scroll.Call("setscrollingterrain", terrain);
    // Setting the creature last doesn't displace the terrain.
    scroll.Call("setscrollingcreature", owner);
    scroll.Call("scrolltexture", 0.5f, 0.5f, 0, TextureAnimMode::Once, 0);
    Run(1);
    EXPECT_EQ(terrain->GetRenderObject()->GetPartStates()[0].scrollU / kScrollUnit, 0.5f);
    EXPECT_EQ(GetPart(*owner).scrollU, 0);
}

}  // namespace
}  // namespace qelNatives
