/*
 * Checks the script that shows text in the world, the font natives and the number patterns. The
 * fixture streams two tiny fonts, so that expected sizes can be worked out by hand. A sign is a
 * creature with the text script: its members are set first, then "rebuild" turns them into
 * vertices, four to a glyph, which are compared directly or through a rendered picture.
 */
#include "core/text/NumberPattern.h"
#include "natives/render/Text3DScript.h"
#include "tests/engine/natives/StageTest.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/render/PixmapWriter.h"

namespace qelNatives {
namespace {

constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kWhite{255, 255, 255};

class TextNatives : public StageTest {
protected:
    /// Lines are 10 high, and a space is 3 wide. "A" is white in its upper half, and red below.
    TextNatives()
    {
        FontManager::Create();
        StringTableManager::Create();
        const Image sheet = Image::Make(16, 16, [](int, int y) { return y < 4 ? kWhite : kRed; });
        BundleWriter bundle;
        bundle.Add(PixmapManager::kTag, "sheet", WritePixmap(TextureWriter(sheet)));
        FontWriter font{.pixmap = "sheet", .ascent = 7, .baseHeight = 8, .leading = 2};
        font.spaceWidth = 3;
        font.glyphs = {{'A', 0, 0, 8, 8}, {'B', 8, 0, 4, 6}};
        bundle.Add(FontManager::kTag, "plain", font.Write());
        // The same writer goes on, so "odd" keeps the space width of 3. Unlike "plain", it has a
        // glyph for the space, 2 wide, and a '^' that stands in for characters it lacks.
        font.glyphs = {{'^', 0, 0, 5, 8}, {' ', 8, 8, 2, 2}};
        bundle.Add(FontManager::kTag, "odd", font.Write());
        resources = scene.Stream(bundle);
    }

    // Goes from users to what they use: creatures, scripts, the streamed fonts and pixmaps, and
    // then the managers those were registered with.
    ~TextNatives() override
    {
        RemoveAllCreatures();
        world.Unload();
        resources.Reset();
        StringTableManager::Destroy();
        FontManager::Destroy();
    }

    Text3DScript& AddSign(const char* key, const CreatureBirth& birth = {})
    {
        auto& sign =
            static_cast<Text3DScript&>(*AddCreature("text3dscript", birth).GetScriptObject());
        Member<Symbol>(sign, "textkey") = Symbol(key);
        Member<NTFont>(sign, "textfont") = *NTFont::ParseText("plain");
        Member<NTColor>(sign, "textcolor") = {1, 1, 1, 1};
        // These turn font units into world units: an "A" is 16 wide, and a line of 10 is 40 high.
        Member<float>(sign, "scalewidth") = 2;
        Member<float>(sign, "scaleheight") = 4;
        return sign;
    }

    static Vec4 Where(const PrimitiveVertex& vertex) { return {vertex.x, vertex.y, vertex.z}; }

    RefPtr<BigfileResourceList> resources;
};

TEST_F(TextNatives, AFontKeepsItsNameAndAnswersOnlyIfItIsLoaded)
{
    const Probe plain = world.Value("font", NativeName("plain"));
    const Probe missing = world.Value("font", NativeName("gothic"));
    EXPECT_FALSE(plain.Call<bool>("isdefault"));
    EXPECT_TRUE(missing.Call<bool>("isdefault"));
    EXPECT_STREQ(missing.Get<NTFont>().GetName().GetText(), "gothic");
    for (const auto& [native, expected] : {std::pair{"getascent", 7},
                                           {"getbaseheight", 8},
                                           {"getleading", 2},
                                           {"getspacewidth", 3},
                                           {"getlineheight", 10}}) {
        EXPECT_EQ(plain.Call<float>(native), expected) << native;
        EXPECT_EQ(missing.Call<float>(native), 0) << native;
    }

    missing.Assign(NTFont::FromFont(*plain.Get<NTFont>().GetFont()));
    EXPECT_EQ(missing.Call<float>("getlineheight"), 10);
    EXPECT_STREQ(missing.Get<NTFont>().GetName().GetText(), "plain");
}

TEST_F(TextNatives, TheTextIsTheKeyItsTranslationOrTheValue)
{
    Text3DScript& sign = AddSign("exit");
    EXPECT_STREQ(sign.BuildText().CStr(), "exit");

    // The literal holds two backslashes and the built text has one, so an escape in the table is
    // resolved on the way.
    MemoryInput input(WriteStringTable({{"exit", "Way\\\\out"}}));
    const auto table = StringTableManager::Get().Load(input, Symbol("signs"));
    Member<NTStringTable>(sign, "textkeytable") = *NTStringTable::ParseText("signs");
    EXPECT_STREQ(sign.BuildText().CStr(), "Way\\out");

    Member<Symbol>(sign, "textkey") = {};
    Member<Symbol>(sign, "positiveformat") = Symbol("+%d");
    // Zero goes by the positive format, and -5 by this one, where %s is copied as it stands.
    Member<Symbol>(sign, "negativeformat") = Symbol("%s(%d)");
    EXPECT_STREQ(sign.BuildText().CStr(), "+0");
    Member<int>(sign, "value") = -5;
    EXPECT_STREQ(sign.BuildText().CStr(), "%s(-5)");
}

TEST(NumberPatterns, ConvertOneIntegerAndCopyAllElse)
{
    // The number is 26, and the limit of 10 counts the terminator: "12345678%d" has room for one
    // digit, and "%900d" for nine of its spaces. Just the first conversion is done, so %x gives 1a
    // and the %d after it is copied. What isn't supported, such as %n or a width of 99999, is
    // copied unchanged.
    const struct {
        const char *pattern, *text;
    } cases[] = {
        {"water%03d", "water026"}, {"%d%%", "26%"},        {"%%d", "%d"},
        {"%x %d", "1a %d"},        {"%n%s%*d", "%n%s%*d"}, {"%-4ld|", "26  |"},
        {"%+.3i", "+026"},         {"50%", "50%"},         {"%2$d", "%2$d"},
        {"%99999d", "%99999d"},    {"%900d", "         "}, {"12345678%d", "123456782"},
    };
    for (const auto& [pattern, text] : cases) {
        EXPECT_STREQ(FormatNumber(pattern, 26, 10).CStr(), text) << pattern;
    }
}

TEST_F(TextNatives, GlyphsAreAlignedOnTheCreatureAndTurnWithIt)
{
    // "A B" is 15 units of the font wide, or 30 of the world.
    Text3DScript& sign = AddSign("A B?", {.position = {100, 0, 0, 1}, .rotation = {0, 0, kHalfPi}});
    Member<NTColor>(sign, "textcolor") = {1, 0.5f, 0, 1};
    const Probe probe = world.Object(sign);
    // Starts are along y, where the quarter turn about z sends the text's own x. The text is 30
    // wide, so 0 starts it half of that back, and 3 the full width back. The second -1 shows that
    // a rebuild replaces the vertices rather than adding to them.
    for (const auto& [alignment, start] : {std::pair{-1, 0.0f}, {-1, 0}, {0, -15}, {3, -30}}) {
        Member<int>(sign, "alignment") = alignment;
        probe.Call("rebuild");
        const auto vertices = sign.GetVertices();
        // Two quads, for "A" and "B". The space just moves on by 3 units, and the '?', which the
        // font lacks, yields nothing.
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_TRUE(Near(Where(vertices[0]), {100, start + 16, 40}, 0.01f));
        EXPECT_TRUE(Near(Where(vertices[2]), {100, start, 8}, 0.01f));
        // "B" starts after 8 + 3 units, doubled to 22. Glyphs hang from the top of the line at 40,
        // so "B", 6 high, ends at 40 - 6 * 4 = 16.
        EXPECT_TRUE(Near(Where(vertices[5]), {100, start + 22, 40}, 0.01f));
        EXPECT_TRUE(Near(Where(vertices[7]), {100, start + 30, 16}, 0.01f));
        EXPECT_EQ(vertices[3].colour, 0xFFFF7F00);
        EXPECT_EQ(sign.GetCreature()->GetDrawable().GetCentre().x, start + 15);
        EXPECT_EQ(sign.GetCreature()->GetDrawable().GetRadius(), 40);
    }
}

TEST_F(TextNatives, ASpaceWithAGlyphAndASubstituteBothGetQuads)
{
    Text3DScript& sign = AddSign("Z \t  Z");
    Member<NTFont>(sign, "textfont") = *NTFont::ParseText("odd");
    const Probe probe = world.Object(sign);
    probe.Call("rebuild");
    // Five quads: a substitute for either "Z", and three spaces. The tab yields none.
    ASSERT_EQ(sign.GetVertices().size(), 20u);
    // A space counts the 2 of its glyph, not the 3 of the font. That makes 16 units, or 32 in the
    // world, and centred text of that width ends at 16.
    EXPECT_EQ(sign.GetVertices().back().x, 5 + 3 * 2 + 5);

    Member<NTFont>(sign, "textfont") = {};
    probe.Call("rebuild");
    EXPECT_TRUE(sign.GetVertices().empty());
}

TEST_F(TextNatives, TheTextIsDrawnUprightInPlaceOfTheModel)
{
    const Vec4 position{0, 0, -RenderFixture::kPixelDistance, 1};
    Text3DScript& sign = AddSign("A", {.position = position, .rotation = {-kHalfPi, 0, 0}});
    EXPECT_EQ(scene.Render().Count(kWhite, 16), 0);

    world.Object(sign).Call("rebuild");
    const Image picture = scene.Render();
    // The creature is at pixel (256, 224), and "A" covers 8 to 40 above it: white from 24 up, red
    // below that, and nothing at the origin itself.
    EXPECT_THAT(picture.At(256, 224 - 32), IsColour(kWhite));
    EXPECT_THAT(picture.At(256, 224 - 16), IsColour(kRed));
    EXPECT_THAT(picture.At(256, 224), IsColour({}));
}

}  // namespace
}  // namespace qelNatives
