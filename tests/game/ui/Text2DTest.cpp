/*
 * Text, rectangles and overlays are rendered to an image whose pixels are compared with positions
 * worked out by hand, while the measuring functions are checked on their return values alone. The
 * fixture loads a small sheet of four flat colours and three fonts that use it, so the colour of a
 * pixel tells which part of which glyph landed there. Render2D takes fractions of the screen, and
 * Px and Py turn pixel counts into them. The managers and Render2D's state are global: the
 * constructor sets them up and the destructor takes them down in reverse order.
 */
#include "game/ui/Render2D.h"

#include "core/memory/Heap.h"
#include "core/memory/Memory.h"
#include "files/streams/StreamManager.h"
#include "natives/render/TextureNatives.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

constexpr Rgba kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlue{0, 0, 255};
constexpr Color kWhiteText{1, 1, 1, 1};
// 204 is above 127, so this constant is negative where char is signed.
constexpr char kIcon = static_cast<char>(204);

/// Screen units of so many pixels.
constexpr float Px(float pixels)
{
    // For example, 64 pixels of a 512-pixel screen are 0.125.
    return pixels / Render2D::kScreenWidth;
}
constexpr float Py(float pixels)
{
    return pixels / Render2D::kScreenHeight;
}

/// Fonts on one sheet, whose 16-pixel glyph 'A' is white at its top left, red at its top right,
/// green and blue below. Lines are 16 high (12 and 4 of leading), a space is 4 wide; '^' is 8 wide.
class Text2DTest : public testing::Test {
protected:
    Text2DTest()
    {
        // The managers must exist before the loads below, and the sheet is loaded ahead of the
        // fonts because they refer to it by name.
        StreamManager::Create();
        PixmapManager::Create(false);
        FontManager::Create();
        Render2D::Reset();
        // The columns repeat every 16 pixels, but only rows 0 to 7 are white and red; everything
        // below is green and blue. A glyph taken from row 16 down, such as the icon, therefore has
        // no white in it.
        const Image sheet = Image::Make(32, 32, [](int x, int y) {
            const bool right = x % 16 >= 8;
            return y < 8 ? (right ? kRed : kWhite) : (right ? kBlue : kGreen);
        });
        // Filtering is off so that neighbouring colours do not mix at glyph edges.
        m_sheet = Load<Pixmap>(PixmapManager::Get(), "sheet",
                               WritePixmap(TextureWriter(sheet).SetFiltered(false)));
        FontWriter font{.pixmap = "sheet", .ascent = 12, .baseHeight = 12, .leading = 4};
        font.spaceWidth = 4;
        // Each entry gives the character, its corner on the sheet, and its width and height.
        font.glyphs = {{'A', 0, 0, 16, 16}, {'^', 16, 0, 8, 16}, {kIcon, 0, 16, 16, 16}};
        plain = Load<Font>(FontManager::Get(), "plain", font.Write());
        // The same writer is changed step by step: the second font adds a drawn space as wide as
        // the plain one, and the third keeps only 'A', without '^' to stand in for missing
        // characters.
        font.glyphs.push_back({' ', 16, 16, 4, 16});
        spaced = Load<Font>(FontManager::Get(), "spaced", font.Write());
        font.glyphs = {{'A', 0, 0, 16, 16}};
        bare = Load<Font>(FontManager::Get(), "bare", font.Write());
    }
    ~Text2DTest() override
    {
        Render2D::Reset();
        // The references are dropped by hand because members are destroyed only after this body
        // has run, when the managers would already be gone.
        plain = spaced = bare = nullptr;
        m_sheet = nullptr;
        FontManager::Destroy();
        PixmapManager::Destroy();
        StreamManager::Destroy();
    }

    template <class Resource>
    static RefPtr<Resource> Load(ResourceLoader& loader, const char* name,
                                 const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        // The cast is unchecked, so Resource has to name the type that the given loader makes.
        return static_cast<Resource*>(loader.Load(input, Symbol(name)).Get());
    }

    /// The picture of a text drawn with its top left at (x, y) pixels.
    static Image Draw(const Font* font, const char* text, float x, float y, int hAlign = -1,
                      float width = 0, Color colour = kWhiteText)
    {
        return RenderFixture::Render(
            [&] {
                // A height of 0 sets no limit. It has to be a variable because DrawText2D writes
                // the height used back into it.
                float height = 0;
                Render2D::DrawText2D(font, text, {Px(x), Py(y), 10}, width, height, hAlign, 2,
                                     colour, nullptr);
            },
            RenderFixture::ScreenScene());
    }

    CoreFixture core;
    RenderFixture render;
    RefPtr<Font> plain, spaced, bare;
    RefPtr<Pixmap> m_sheet;
};

TEST_F(Text2DTest, TheLetterboxBarsCoverTheirShareOfTheScreen)
{
    // A quarter at the top and an eighth at the bottom, opaque at once.
    Render2D::DrawLetterbox({1, 0, 0, 1}, 0, 0.25f, 0.125f);
    const Image picture =
        RenderFixture::Render([] { Render2D::RenderLetterbox(); }, RenderFixture::ScreenScene());
    Render2D::StopLetterbox();
    const auto isRed = [&](int x, int y) {
        const Rgba pixel = picture.At(x, y);
        return pixel.red == 255 && pixel.green == 0 && pixel.blue == 0;
    };
    const auto barRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y) {
            // A row counts only when it is red at the left edge, in the middle and at the right
            // edge, so a bar that stops short of a side is noticed.
            rows += isRed(0, y) && isRed(256, y) && isRed(kScreenWidth - 1, y);
        }
        return rows;
    };
    // On 448 rows the bars are 112 and 56 high. Each half of the screen is counted separately so
    // that one bar cannot make up for the other.
    EXPECT_EQ(barRows(0, kScreenHeight / 2), kScreenHeight / 4);
    EXPECT_EQ(barRows(kScreenHeight / 2, kScreenHeight), kScreenHeight / 8);
    // Row 112 is the first below the top bar, and row 391 the last above the bottom one.
    EXPECT_THAT(picture.At(256, kScreenHeight / 4), IsColour(kBlack));
    EXPECT_THAT(picture.At(256, kScreenHeight - kScreenHeight / 8 - 1), IsColour(kBlack));
}

TEST_F(Text2DTest, TheSafeFrameOutlinesTheMiddleOfTheScreenOnlyWhenShown)
{
    // Inset by 7.5% of each side: 38.4 and 473.6 pixels across, 33.6 and 414.4 down.
    const auto render = [] {
        return RenderFixture::Render([] { Render2D::RenderOverlays(); },
                                     RenderFixture::ScreenScene());
    };
    const auto isWhite = [](const Rgba& pixel) {
        return pixel.red == 255 && pixel.green == 255 && pixel.blue == 255;
    };
    /// The white pixels of one column or row, by their place along it.
    const auto whiteAlong = [&](const Image& picture, bool column, int at) {
        // With column set, the scan runs down x = at; otherwise it runs across y = at.
        std::vector<int> places;
        for (int i = 0; i < (column ? kScreenHeight : kScreenWidth); ++i) {
            if (isWhite(column ? picture.At(at, i) : picture.At(i, at))) {
                places.push_back(i);
            }
        }
        return places;
    };
    // Accepts one pixel either side of the truncated edge: 33.6 allows rows 32 to 34.
    const auto near = [](float edge) {
        return testing::AllOf(testing::Ge(static_cast<int>(edge) - 1),
                              testing::Le(static_cast<int>(edge) + 1));
    };

    EXPECT_FALSE(Render2D::IsSafeFrameShown());
    const Image hidden = render();
    EXPECT_THAT(whiteAlong(hidden, true, 256), testing::IsEmpty());
    EXPECT_THAT(whiteAlong(hidden, false, 224), testing::IsEmpty());

    // If the frame followed this viewport, its left edge would fall at (0.075 * 0.25 + 0.5) * 512
    // = 265.6 instead of 38.4.
    Render2D::SetViewport2D(0.5f, 0.5f, 0.25f, 0.25f);
    Render2D::ShowSafeFrame(true);
    const Image shown = render();
    Render2D::ShowSafeFrame(false);
    // A line through the middle crosses the outline just twice, so the column yields the top and
    // bottom edges and the row the left and right ones.
    const std::vector<int> rows = whiteAlong(shown, true, 256);
    const std::vector<int> columns = whiteAlong(shown, false, 224);
    // Must hold before front() and back(), which are undefined on an empty vector.
    ASSERT_FALSE(rows.empty());
    ASSERT_FALSE(columns.empty());
    EXPECT_THAT(rows.front(), near(33.6f));
    EXPECT_THAT(rows.back(), near(414.4f));
    EXPECT_THAT(columns.front(), near(38.4f));
    EXPECT_THAT(columns.back(), near(473.6f));
    for (int row : rows) {
        EXPECT_THAT(row, testing::AnyOf(near(33.6f), near(414.4f))) << "a single line";
    }
    for (int column : columns) {
        EXPECT_THAT(column, testing::AnyOf(near(38.4f), near(473.6f))) << "a single line";
    }
    // It covers the whole screen whatever the viewport, and leaves the viewport as it was.
    float x, y, width, height;
    Render2D::GetViewport2D(x, y, width, height);
    EXPECT_EQ(std::tuple(x, y, width, height), std::tuple(0.5f, 0.5f, 0.25f, 0.25f));
}

TEST_F(Text2DTest, AFlatRectShowsItsColourOrTheWholeOfItsTexture)
{
    const auto draw = [](const Color& colour, const NTTexture& texture) {
        return RenderFixture::Render(
            [&] { Render2D::DrawFlatRect(Px(100), Py(100), 10, Px(64), Py(64), colour, texture); },
            RenderFixture::ScreenScene());
    };
    const Image flat = draw({1, 0, 0, 1}, NTTexture());
    // The rectangle spans pixels 100 to 164 both ways; the two black samples lie two pixels
    // outside it.
    EXPECT_THAT(flat.At(132, 132), IsColour(kRed));  // its centre
    EXPECT_THAT(flat.At(98, 132), IsColour(kBlack));
    EXPECT_THAT(flat.At(166, 132), IsColour(kBlack));

    // The sheet's corners: white at the top left, red at the top right, green and blue below.
    const Image textured = draw({1, 1, 1, 1}, NTTexture(m_sheet, "sheet"_sym, false));
    EXPECT_THAT(textured.At(102, 102), IsColour(kWhite));
    EXPECT_THAT(textured.At(161, 102), IsColour(kRed));
    EXPECT_THAT(textured.At(102, 161), IsColour(kGreen));
    EXPECT_THAT(textured.At(161, 161), IsColour(kBlue));
}

TEST_F(Text2DTest, LinesWrapAtWordsWithAPixelToSpare)
{
    // 'A' is 16 wide and a space 4, so "AA A" is 52. The space before a wrapped word counts in the
    // width, as in 32 + 4 = 36. Spaces that overflow do not: in "A    A" the four make 16 + 16 =
    // 32, more than 30 and the spare pixel, so the width stays 16 while the next line starts after
    // them.
    const struct {
        const char* text;
        float maxPixels, widthPixels;
        size_t next;
    } cases[] = {
        {"AA A", 0, 52, 4},     // no limit
        {"AA AA", 40, 36, 3},   // the second word starts the next line
        {"AA AA", 67, 68, 5},   // 36 + 32 is one pixel over: it fits
        {"AA", 31, 32, 2},      // one pixel over still fits
        {"AAA A", 20, 48, 3},   // a first word wider than the line stays whole
        {"A\n\nA", 0, 16, 2},   // a line feed ends the line
        {"\nA", 0, 4, 1},       // an empty line is a space wide
        {"A    A", 30, 16, 5},  // whitespace that does not fit ends the line after it
    };
    for (const auto& [text, maxPixels, widthPixels, next] : cases) {
        // The width goes in as the limit and comes back as the measured width, so it is set again
        // for each case.
        float width = Px(maxPixels);
        float lineHeight = 0;
        float ascent = 0;
        const char* end = Render2D::MeasureTextLine(plain.Get(), text, width, lineHeight, ascent);
        EXPECT_EQ(static_cast<size_t>(end - text), next) << text << " " << maxPixels;
        EXPECT_FLOAT_EQ(width, Px(widthPixels)) << text << " " << maxPixels;
        EXPECT_FLOAT_EQ(lineHeight, Py(16));
        EXPECT_FLOAT_EQ(ascent, Py(12));
    }
}

TEST_F(Text2DTest, ATextIsMeasuredByTheLinesThatFit)
{
    const char* text = "A\nA\nA";
    // A height of 0 means no limit. Otherwise whole 16-pixel lines are counted, with no pixel to
    // spare: 32 holds two lines and 31 only one. The first line is kept even when it does not fit,
    // so a height of 8 comes back as 16.
    const struct {
        float heightPixels, expectedPixels;
        size_t end;
    } cases[] = {{0, 48, 5}, {32, 32, 4}, {40, 32, 4}, {31, 16, 2}, {8, 16, 2}};
    for (const auto& [heightPixels, expectedPixels, end] : cases) {
        float width = 0;
        float height = Py(heightPixels);
        float lineHeight = 0;
        float ascent = 0;
        const char* rest =
            Render2D::MeasureText(plain.Get(), text, width, height, lineHeight, ascent);
        EXPECT_EQ(static_cast<size_t>(rest - text), end) << heightPixels;
        EXPECT_FLOAT_EQ(height, Py(expectedPixels)) << heightPixels;
        EXPECT_FLOAT_EQ(width, Px(16));  // the first line's width
    }
    float width = 0;
    float height = 1;
    float lineHeight = 0;
    float ascent = 0;
    // Without a font the returned pointer still points at an 'A' of the text, and the height of 1
    // passed in is set to 0.
    EXPECT_EQ(*Render2D::MeasureText(nullptr, text, width, height, lineHeight, ascent), 'A');
    EXPECT_EQ(height, 0);
}

TEST_F(Text2DTest, AGlyphLandsWhereItsTextStartsTheRightWayUp)
{
    const Image picture = Draw(plain.Get(), "A", 100, 100);
    EXPECT_THAT(picture.At(99, 104), IsColour(kBlack));
    EXPECT_THAT(picture.At(100, 104), IsColour(kWhite));  // its left edge
    // Column 113 is 13 pixels into the glyph, in its right half, and row 104 is in its top half.
    EXPECT_THAT(picture.At(113, 104), IsColour(kRed));
    EXPECT_THAT(picture.At(102, 113), IsColour(kGreen));
    EXPECT_THAT(picture.At(113, 113), IsColour(kBlue));
    EXPECT_THAT(picture.At(116, 104), IsColour(kBlack));
    EXPECT_THAT(picture.At(104, 116), IsColour(kBlack));
}

TEST_F(Text2DTest, LinesAlignOnTheirBox)
{
    // "AA A" is 52 wide; it starts at x, ends at x or centres on x, or the same in a box of 64.
    const struct {
        int hAlign;
        float width, firstPixel;
    } cases[] = {{-1, 0, 200}, {1, 0, 148}, {0, 0, 174}, {1, Px(64), 212}, {0, Px(64), 206}};
    for (const auto& [hAlign, width, firstPixel] : cases) {
        const Image picture = Draw(plain.Get(), "AA A", 200, 100, hAlign, width);
        const int first = static_cast<int>(firstPixel);
        EXPECT_THAT(picture.At(first, 104), IsColour(kWhite)) << hAlign << " " << width;
        EXPECT_THAT(picture.At(first - 1, 104), IsColour(kBlack)) << hAlign << " " << width;
    }
}

TEST_F(Text2DTest, VerticalAlignmentPlacesTheBlock)
{
    // A box 100 high at y = 50; lines are 16, the ascent 12.
    const struct {
        const char* text;
        int vAlign;
        float topPixel;
    } cases[] = {
        {"A", 2, 50},                    // top
        {"A", 1, 50 + 100 - 12},         // bottom: the box's foot less the ascent
        {"A", 0, 50 + 50 + 4 - 12},      // centre, one line
        {"A\nA", 0, 50 + 50 - 16 - 12},  // centre, a block shorter than the box
    };
    for (const auto& [text, vAlign, topPixel] : cases) {
        const Image picture = RenderFixture::Render(
            [&] {
                // Set inside the lambda because DrawText2D overwrites it; here it is the height of
                // the box to align in.
                float height = Py(100);
                Render2D::DrawText2D(plain.Get(), text, {Px(100), Py(50), 10}, 0, height, -1,
                                     vAlign, kWhiteText, nullptr);
            },
            RenderFixture::ScreenScene());
        const int top = static_cast<int>(std::round(topPixel));
        EXPECT_THAT(picture.At(102, top), IsColour(kWhite)) << text << " " << vAlign;
        // The row above must be black, which pins the top to the exact pixel.
        EXPECT_THAT(picture.At(102, top - 1), IsColour(kBlack)) << text << " " << vAlign;
    }
}

TEST_F(Text2DTest, OnlyTheLinesThatFitAreDrawnAndTheRestIsReturned)
{
    const char* text = "A\nA\nA";
    const char* rest = nullptr;
    float height = Py(32);
    const Image picture = RenderFixture::Render(
        [&] {
            rest = Render2D::DrawText2D(plain.Get(), text, {Px(10), Py(10), 10}, 0, height, -1, 2,
                                        kWhiteText, nullptr);
        },
        RenderFixture::ScreenScene());
    // Two lines of 16 fill the 32 pixels, and text + 4 is the first character of the third line.
    EXPECT_EQ(rest, text + 4);
    EXPECT_THAT(picture.At(12, 12 + 16), IsColour(kWhite));
    EXPECT_THAT(picture.At(12, 12 + 32), IsColour(kBlack));

    float filled = 0;
    Render2D::DrawText2D(plain.Get(), text, {0, 0, 10}, 0, filled, -1, 2, kWhiteText, nullptr);
    EXPECT_FLOAT_EQ(filled, Py(48));  // the height comes back to the caller
    // An empty text returns null rather than a pointer to its end.
    EXPECT_EQ(
        Render2D::DrawText2D(plain.Get(), "", {0, 0, 10}, 0, filled, -1, 2, kWhiteText, nullptr),
        nullptr);
}

TEST_F(Text2DTest, AMissingCharacterDrawsAsACaretOrNotAtAll)
{
    // "AzA": with '^' the second 'A' starts 16 + 8 in; without, at 16.
    const Image caret = Draw(plain.Get(), "AzA", 100, 100);
    // Pixel 117 lies in the caret, which covers 116 to 123, and pixel 124 is the first column of
    // the second 'A'.
    EXPECT_THAT(caret.At(117, 104), IsColour(kWhite));  // '^' shows the sheet at (16, 0)
    EXPECT_THAT(caret.At(124, 104), IsColour(kWhite));
    const Image skipped = Draw(bare.Get(), "AzA", 100, 100);
    EXPECT_THAT(skipped.At(116, 104), IsColour(kWhite));
    // The second 'A' ends at 131 when nothing stands in for 'z'; with a caret, pixel 132 would be
    // red.
    EXPECT_THAT(skipped.At(132, 104), IsColour(kBlack));
}

TEST_F(Text2DTest, SpacesWithAGlyphAreCountedSoTheLastCharacterIsDrawn)
{
    const char* text = "A A A";
    // Four vertices go to each drawn glyph: three letters make 12, and the two spaces add 8 where
    // the font has a glyph for them.
    EXPECT_EQ(Render2D::CountGlyphVertices(*plain, text, text + 5), 12);
    EXPECT_EQ(Render2D::CountGlyphVertices(*spaced, text, text + 5), 20);
    // The spaced font's space is a 4-pixel glyph: the last 'A' starts at 100 + 2 * 20.
    const Image picture = Draw(spaced.Get(), text, 100, 100);
    EXPECT_THAT(picture.At(141, 104), IsColour(kWhite));
    EXPECT_THAT(picture.At(153, 104), IsColour(kRed));
}

TEST_F(Text2DTest, IconsAreWhiteWithTheTextsAlpha)
{
    // Written as an array because the icon's code is a constant that cannot be spelled inside a
    // literal; the terminator is therefore added by hand.
    const char text[] = {'A', kIcon, '\0'};
    const Image picture = Draw(plain.Get(), text, 100, 100, -1, 0, {0, 0, 1, 1});
    EXPECT_THAT(picture.At(102, 104), IsColour(kBlue));   // white in the sheet, blue in the text
    // The icon starts at pixel 116. Multiplied by the blue text colour, its green would have come
    // out black.
    EXPECT_THAT(picture.At(118, 104), IsColour(kGreen));  // the icon keeps the sheet's green
}

TEST_F(Text2DTest, ACacheRedrawsItsQuadsAndTakesANewAlphaOnly)
{
    TextCache cache;
    float height = 0;
    Render2D::DrawText2D(plain.Get(), "AA", {Px(100), Py(100), 10}, 0, height, -1, 2, kWhiteText,
                         &cache);
    EXPECT_EQ(cache.quadCount, 2);
    EXPECT_EQ(cache.texture.Get(), &plain->GetPixmap());
    // The vertices are kept in text space, so a viewport set after the text was cached still
    // applies when it is drawn.
    EXPECT_FLOAT_EQ(cache.vertices[0].x, Px(100));  // before any mapping

    Render2D::SetAlpha(0.5f);
    // The update is accepted for another font as long as it uses the cached sheet, and it picks up
    // the new global alpha.
    EXPECT_TRUE(Render2D::UpdateCachedTextAlpha(cache, spaced.Get(), kWhiteText));  // same sheet
    // Index 4 is the first corner of the second quad, which shows that the new alpha goes beyond
    // the first glyph.
    EXPECT_EQ(cache.vertices[4].colour >> 24, 127u);
    EXPECT_FALSE(Render2D::UpdateCachedTextAlpha(cache, nullptr, kWhiteText));
    // A different alpha in the text's own colour is refused, unlike a change of the global alpha.
    EXPECT_FALSE(Render2D::UpdateCachedTextAlpha(cache, plain.Get(), {1, 1, 1, 0.5f}));
    Render2D::SetAlpha(1);
    // Brings the cached vertices back to full alpha, which the pure white expected below depends
    // on.
    EXPECT_TRUE(Render2D::UpdateCachedTextAlpha(cache, plain.Get(), kWhiteText));

    Render2D::SetViewport2D(0.5f, 0, 0.5f, 1);
    const Image picture = RenderFixture::Render([&] { Render2D::DrawCachedText(cache); },
                                                RenderFixture::ScreenScene());
    // The viewport maps x = 100 to 256 + 100 / 2 = 306.
    EXPECT_THAT(picture.At(256 + 50 + 2, 104), IsColour(kWhite));
    EXPECT_THAT(picture.At(256 + 50 - 1, 104), IsColour(kBlack));
    Render2D::FreeTextCache(cache);
    EXPECT_EQ(cache.vertices, nullptr);
    EXPECT_FALSE(cache.texture);
}

TEST_F(Text2DTest, DrawingATextWithoutACacheAsksTheHeapForNothing)
{
    std::string text;
    // Thirty rounds of ten characters give 300. At a width of 0.8, about 409 pixels, the text
    // wraps over several lines, so wrapping and centring are covered as well.
    while (text.size() < 300) {
        text += "AAA AA A^ ";
    }
    const uint32_t before = GetMainHeap().GetAllocCount();
    uint32_t during = 0;
    RenderFixture::Render(
        [&] {
            // Sampled inside the lambda, so that allocations made by the render fixture around the
            // call are not counted.
            const uint32_t start = GetMainHeap().GetAllocCount();
            float height = 0;
            Render2D::DrawText2D(plain.Get(), text.c_str(), {0, 0, 10}, 0.8f, height, 0, 2,
                                 kWhiteText, nullptr);
            during = GetMainHeap().GetAllocCount() - start;
        },
        RenderFixture::ScreenScene());
    EXPECT_EQ(during, 0u);
    EXPECT_GE(GetMainHeap().GetAllocCount(), before);
}

}  // namespace
}  // namespace game
