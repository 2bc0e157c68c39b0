/*
 * Checks the interface's widgets (texts, timers, rectangles, meters, sliders, lists and model
 * parts) through their geometry, their text and rendered pictures. The fixture builds a one-glyph
 * font, a small string table and a script class for each widget in memory, so that every expected
 * size is simple arithmetic. Tests set a widget's script members first and then build, measure or
 * draw it, since changed members take effect only then. The resource managers are created before
 * the resources that need them and outlive the script world.
 */
#include "files/loaders/StringTable.h"
#include "files/streams/StreamManager.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/ui/UIHooks.h"
#include "game/ui/widgets/UIListScript.h"
#include "game/ui/widgets/UIModelScript.h"
#include "game/ui/widgets/UIRectScripts.h"
#include "game/ui/widgets/UITextScript.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

constexpr Rgba kBlack{0, 0, 0}, kRed{255, 0, 0};

/// The resource types that the widgets' fonts and texts come from.
struct WidgetResources {
    WidgetResources()
    {
        // The managers are destroyed in the reverse of this order, so the streams that the others
        // may load through come first and go last.
        StreamManager::Create();
        PixmapManager::Create(false);
        FontManager::Create();
        StringTableManager::Create();
    }
    ~WidgetResources()
    {
        StringTableManager::Destroy();
        FontManager::Destroy();
        PixmapManager::Destroy();
        StreamManager::Destroy();
    }
};

/// Widgets of every kind over a font whose 'A' is 16 pixels square (lines 16 high, a space 4
/// wide) and a string table "menu".
class UIWidgetTest : public testing::Test {
protected:
    // Load order matters here: the sheet comes before the font that names it, and the script
    // classes are completed before world.Load().
    UIWidgetTest()
    {
        Render2D::Reset();
        const Image sheet = Image::Make(16, 16, [](int, int) { return Rgba{255, 255, 255}; });
        // Filtering is off so that the edges of the glyph stay sharp and a test can compare single
        // pixels.
        m_sheet = Load<Pixmap>(PixmapManager::Get(), "sheet",
                               WritePixmap(TextureWriter(sheet).SetFiltered(false)));
        FontWriter font{.pixmap = "sheet", .ascent = 12, .baseHeight = 12, .leading = 4};
        font.spaceWidth = 4;
        font.glyphs = {{'A', 0, 0, 16, 16}};
        m_font = Load<Font>(FontManager::Get(), "plain", font.Write());
        // The lengths matter to the tests: "three" is 48 pixels wide, and "page" is five
        // characters with a space at index 2.
        m_table = Load<StringTable>(
            StringTableManager::Get(), "menu",
            WriteStringTable({{"one", "A"}, {"three", "AAA"}, {"page", "AA AA"}}));
        // Each short name is a script class over one native widget. "stranger" is a plain
        // rectangle that gets the same "stopmission" event as the mission, to show that the event
        // alone does not make a mission.
        for (const auto& [name, base] : {std::pair{"text", "uitextscript"},
                                         {"scroller", "uitextscrollerscript"},
                                         {"selector", "uitextselectorscript"},
                                         {"clock", "uitimerscript"},
                                         {"flat", "uiflatrectscript"},
                                         {"shaded", "uishadedrectscript"},
                                         {"flip", "uifliptexturescript"},
                                         {"meter", "uimeterrectscript"},
                                         {"slider", "uilinesliderscript"},
                                         {"list", "uilistscript"},
                                         {"menu", "uimenuscript"},
                                         {"figure", "uimodelscript"},
                                         {"mission", "uimissionscript"},
                                         {"stranger", "uiflatrectscript"}}) {
            AsmClass& widget = world.Class(name, base);
            // Names are compared as strings because the pairs hold character pointers.
            if (std::string(name) == "meter") {
                widget.Member("updates", kInt).Member("done", kInt);
                widget.Event("onupdatevalue", {{"value", kFloat}}).Increment("updates");
                widget.Event("onanim2ddone", {{"name", kSymbol}}).Increment("done");
            }
            if (std::string(name) == "mission" || std::string(name) == "stranger") {
                widget.Member("stopped", kInt);
                widget.Event("stopmission").Increment("stopped");
            }
            if (std::string(name) == "clock" || std::string(name) == "menu") {
                // The part's own native, which reaches the widget's build.
                widget.Event("init").Invoke(Opcode::CallClass, "buildprim");
            }
            if (std::string(name) == "clock") {
                widget.Member("done", kInt);
                widget.Event("ontimerdone").Increment("done");
            }
        }
        // Compiled classes lay out the members that the rectangles share each in their own way.
        AsmClass::Variables& flatMembers = world.GetNativeClass("uiflatrectscript").members;
        // Inserting a member at the front shifts the ones after it in this class only. The tile
        // members of the flat rectangle then lie elsewhere than those of its siblings, so code
        // that used one class's offsets for another would read the wrong value. It has to happen
        // before the load, which lays the classes out.
        flatMembers.insert(flatMembers.begin(), AsmVariable{"margin", kFloat});
        world.Load();
    }
    ~UIWidgetTest() override
    {
        Render2D::Reset();
        // The references are dropped here, while the managers still exist: the members, among them
        // the resources, are destroyed only after this body.
        m_font = nullptr;
        m_sheet = nullptr;
        m_table = nullptr;
    }

    template <class Resource>
    static RefPtr<Resource> Load(ResourceLoader& loader, const char* name,
                                 const ChunkWriter& payload)
    {
        // Feeds the payload to the loader from memory under the given name. The cast is unchecked,
        // so Resource must be the type which that loader makes.
        MemoryInput input(payload);
        return static_cast<Resource*>(loader.Load(input, Symbol(name)).Get());
    }

    template <class Widget>
    Widget& New(const char* className)
    {
        return static_cast<Widget&>(world.Start(className));
    }

    /// A text of the table in the font, left and top aligned, at (x, y).
    template <class Widget = UITextScript>
    Widget& NewText(const char* className, const char* key, float x = 0.1f, float y = 0.1f)
    {
        // Only sets members; the caller still has to build or measure the part before its text and
        // size mean anything. An empty key suits widgets that supply their own text or choose
        // their own key.
        auto& text = New<Widget>(className);
        UIPartScript::s_x(text) = x;
        UIPartScript::s_y(text) = y;
        UIPartScript::s_zsort(text) = 10;
        UITextScript::s_scaleX(text) = 1;
        UITextScript::s_scaleY(text) = 1;
        UITextScript::s_horzAlignment(text) = -1;
        UITextScript::s_vertAlignment(text) = -1;
        UITextScript::s_textColor(text) = {1, 1, 1, 1};
        UITextScript::s_textFont(text) = NTFont::FromFont(*m_font);
        // The parse result is dereferenced unchecked, which relies on the table "menu" loaded by
        // the constructor.
        UITextScript::s_textKeyTable(text) = *NTStringTable::ParseText("menu");
        UITextScript::s_textKey(text) = Symbol(key);
        return text;
    }

    // Parts are placed in fractions of the screen, so tests written in pixels convert here: on a
    // screen 512 wide, Px(48) is 0.09375.
    static float Px(float pixels) { return pixels / Render2D::kScreenWidth; }
    static float Py(float pixels) { return pixels / Render2D::kScreenHeight; }

    // Members are built in this order and destroyed in reverse. The script world therefore goes
    // first, while the resources its objects refer to are still there.
    CoreFixture core;
    RenderFixture render;
    WidgetResources resources;
    RefPtr<Pixmap> m_sheet;
    RefPtr<Font> m_font;
    RefPtr<StringTable> m_table;
    NativeWorld world{{GetGameNativeTypes()}};
};

TEST_F(UIWidgetTest, ATextTakesTheSizeOfItsEntryAndItsAlignmentDecidesTheBounds)
{
    auto& text = NewText("text", "three");
    text.BuildPrim();
    EXPECT_STREQ(text.GetTextString().CStr(), "AAA");
    // Three glyphs of 16 pixels make 48, and scaling x by 2 below makes 96.
    EXPECT_FLOAT_EQ(text.GetWidth(), Px(48));
    EXPECT_FLOAT_EQ(text.GetHeight(), Py(16));

    UITextScript::s_scaleX(text) = 2;
    text.BuildPrim();
    EXPECT_FLOAT_EQ(text.GetWidth(), Px(96));
    UITextScript::s_textWidth(text) = 0.5f;
    text.BuildPrim();
    // A text width that is set replaces the measured one.
    EXPECT_FLOAT_EQ(text.GetWidth(), 0.5f);

    UITextScript::s_textKey(text) = "missing"_sym;
    text.BuildPrim();
    // A missing key does not fail: the text becomes a message that names the key and the table.
    EXPECT_STREQ(text.GetTextString().CStr(), "not found: <missing> in table: <menu>");

    // Centred: "textheight", not "textwidth", decides whether the box is centred on x.
    UITextScript::s_horzAlignment(text) = 0;
    UIPartScript::s_width(text) = 0.2f;
    UITextScript::s_textWidth(text) = 0;
    // With x 0.1 and width 0.2 the centred box runs from 0.0 to 0.2. Once the text height is set
    // it starts at x instead and runs from 0.1 to 0.3.
    UIPartScript::Bounds bounds = text.GetBounds();
    EXPECT_FLOAT_EQ(bounds.left, 0.0f);
    EXPECT_FLOAT_EQ(bounds.right, 0.2f);
    UITextScript::s_textHeight(text) = 0.1f;
    bounds = text.GetBounds();
    EXPECT_FLOAT_EQ(bounds.left, 0.1f);
    EXPECT_FLOAT_EQ(bounds.right, 0.3f);

    UITextScript::s_textHeight(text) = 0;
    UITextScript::s_vertAlignment(text) = 1;
    UIPartScript::s_height(text) = 0.05f;
    bounds = text.GetBounds();
    // Aligned to the bottom, the box ends at y: from 0.1 - 0.05 to 0.1.
    EXPECT_FLOAT_EQ(bounds.top, 0.05f);
    EXPECT_FLOAT_EQ(bounds.bottom, 0.1f);
}

// Drawing is what computes the next offset: the index where the following page starts, or -1 when
// the offset lies outside the text.
TEST_F(UIWidgetTest, AScrollerReportsWhereItsPageEndsAndNothingOutsideItsText)
{
    auto& scroller = NewText<UITextScrollerScript>("scroller", "three");
    scroller.BuildPrim();
    const struct {
        int offset, next;
    } cases[] = {{0, 3}, {2, 3}, {3, -1}, {4, -1}, {1000, -1}, {-1, -1}, {-1000, -1}};
    // "AAA" has the indices 0 to 2. From 0 or 2 the page ends at 3, the length of the text. Asking
    // again from 3 gives -1, which lets a caller step through pages until the answer is -1.
    for (const auto& [offset, next] : cases) {
        UITextScrollerScript::s_textOffset(scroller) = offset;
        // 77 is none of the expected answers, so a draw that left the member untouched would be
        // noticed.
        UITextScrollerScript::s_nextTextOffset(scroller) = 77;
        const Image picture =
            RenderFixture::Render([&] { scroller.DrawPrim(); }, RenderFixture::ScreenScene());
        EXPECT_EQ(UITextScrollerScript::s_nextTextOffset(scroller), next) << offset;
        // The first glyph's place at (51, 45) is lit only when something was drawn.
        EXPECT_THAT(picture.At(51 + 8, 45 + 8), IsColour(next > 0 ? Rgba{255, 255, 255} : kBlack))
            << offset;
    }

    // A line 40 pixels wide takes one word; the next page starts after it and ends the text.
    UITextScript::s_textKey(scroller) = "page"_sym;
    scroller.BuildPrim();
    // "AA" takes 32 pixels and the space 4; one more glyph would reach 52 and pass the limit of
    // 40. One line is 16 high, so the page holds a single word.
    UITextScript::s_textWidth(scroller) = Px(40);
    UITextScript::s_textHeight(scroller) = Py(16);
    UITextScrollerScript::s_textOffset(scroller) = 0;
    RenderFixture::Render([&] { scroller.DrawPrim(); }, RenderFixture::ScreenScene());
    const int next = UITextScrollerScript::s_nextTextOffset(scroller);
    // The next page may start at the space or after it, so the test accepts a range. What matters
    // is that drawing from there reaches the end at 5.
    EXPECT_GE(next, 2);
    EXPECT_LT(next, 5);
    UITextScrollerScript::s_textOffset(scroller) = next;
    RenderFixture::Render([&] { scroller.DrawPrim(); }, RenderFixture::ScreenScene());
    EXPECT_EQ(UITextScrollerScript::s_nextTextOffset(scroller), 5);
}

TEST_F(UIWidgetTest, ASelectorMeasuresEveryKeyAndTreatsMissingKeysAsEmpty)
{
    auto& selector = NewText<UITextSelectorScript>("selector", "");
    // No keys at all: the entry is empty, and so is the text.
    UITextSelectorScript::s_textSelIndex(selector) = 0;
    // Measuring is what makes the selector take its key and text from the index, so this call is
    // needed even though the bounds are ignored.
    selector.GetBounds();
    EXPECT_EQ(UITextScript::s_textKey(selector), Symbol());
    EXPECT_TRUE(selector.GetTextString().IsEmpty());

    selector.AddTextKey("three"_sym);
    selector.AddTextKey("one"_sym);
    EXPECT_EQ(selector.GetTextKeyCount(), 2);
    // Index 2 equals the count and -1 lies below it. Both answer the empty symbol.
    for (const auto& [index, key] : {std::pair{0, "three"}, {1, "one"}, {2, ""}, {-1, ""}}) {
        EXPECT_EQ(selector.GetTextKeyAt(index), Symbol(key)) << index;
    }

    // Showing the short entry, it takes the room of the long one.
    UITextSelectorScript::s_textSelIndex(selector) = 1;
    const UIPartScript::Bounds bounds = selector.GetBounds();
    // The width is that of "AAA", 48 pixels, although the shown "A" needs only 16. The box
    // therefore does not change when the selection does.
    EXPECT_FLOAT_EQ(bounds.right - bounds.left, Px(48));
    // Measuring goes over every key, so the selected one has to be back in place afterwards.
    EXPECT_EQ(UITextScript::s_textKey(selector), "one"_sym);
    EXPECT_STREQ(selector.GetTextString().CStr(), "A");

    for (int outside : {2, -1, 1000}) {
        UITextSelectorScript::s_textSelIndex(selector) = outside;
        selector.GetBounds();
        EXPECT_EQ(UITextScript::s_textKey(selector), Symbol()) << outside;
        EXPECT_TRUE(selector.GetTextString().IsEmpty()) << outside;
    }
}

// Hundredths are rounded but held at 99, without a carry into the seconds: 125.256 gives 26, while
// 59.996 would round to 100 and shows 99 with the seconds still at 59.
TEST_F(UIWidgetTest, ATimerShowsMinutesSecondsAndHundredthsThatNeverReachAHundred)
{
    const struct {
        float time;
        const char* text;
    } cases[] = {{125.256f, "02:05:26"},
                 {0.004f, "00:00:00"},
                 {59.996f, "00:59:99"},
                 {0.999f, "00:00:99"},
                 {61.5f, "01:01:50"}};
    for (const auto& [time, text] : cases) {
        EXPECT_STREQ(UITimerScript::FormatTime(time).CStr(), text) << time;
    }

    auto& timer = NewText<UITimerScript>("clock", "");
    // The timer writes its own text. With the lookup switched off, the empty key is not searched
    // for in the table.
    timer.SetFlag(UIPartScript::kNoTextLookup, true);
    UITimerScript::s_time(timer) = 59.996f;
    timer.BuildPrim();
    EXPECT_STREQ(timer.GetTextString().CStr(), "00:59:99");
}

TEST_F(UIWidgetTest, TheScriptsBuildReachesTheWidgetsOwnBuild)
{
    auto& timer = NewText<UITimerScript>("clock", "");
    timer.SetFlag(UIPartScript::kNoTextLookup, true);
    UITimerScript::s_time(timer) = 125.256f;
    // The script's "init" calls the native "buildprim" of its class, and that call has to arrive
    // at the build of the actual widget: the timer's text here, the menu's layout below.
    UIPartScript::Send_init(timer);
    EXPECT_STREQ(timer.GetTextString().CStr(), "02:05:26");

    auto& menu = New<UIMenuScript>("menu");
    UIListScript::s_vertFactor(menu) = 1;
    UIListScript::s_horzAlignment(menu) = -1;
    UIListScript::s_vertAlignment(menu) = -1;
    UIListScript::s_scrollIndex(menu) = -1;
    UIPartScript::s_x(menu) = 0.1f;
    UIPartScript::s_y(menu) = 0.2f;
    // The entry starts away from the menu, so finding it at the menu's origin proves that the
    // layout ran.
    auto& entry = NewText("text", "one", 0.6f, 0.7f);
    entry.BuildPrim();
    menu.AddSubpart(&entry);
    UIPartScript::Send_init(menu);
    EXPECT_FLOAT_EQ(entry.GetX(), 0.1f);
    EXPECT_FLOAT_EQ(entry.GetY(), 0.2f);
    // The menu takes the width of its only entry, one glyph of 16 pixels.
    EXPECT_FLOAT_EQ(menu.GetWidth(), Px(16));
}

TEST_F(UIWidgetTest, OnlyAMissionHearsThatItIsOver)
{
    const InterfaceHooks hooks = GetInterfaceHooks();
    auto& mission = New<UIMissionScript>("mission");
    auto& stranger = New<UIPartScript>("stranger");
    hooks.stopMission(mission);
    // This object has a "stopmission" handler too. Its count stays at 0 because the hook goes by
    // the native class and not by the event.
    hooks.stopMission(stranger);
    EXPECT_EQ(Member<int>(mission, "stopped"), 1);
    EXPECT_EQ(Member<int>(stranger, "stopped"), 0);
}

TEST_F(UIWidgetTest, ATimerCountsTowardsItsStopOnlyWhileTheGameRuns)
{
    auto& timer = NewText<UITimerScript>("clock", "");
    UITimerScript::s_time(timer) = 1.2f;
    UITimerScript::s_stopTime(timer) = 0;
    EXPECT_TRUE(timer.WantsTick());
    // Steps of 0.5 from 1.2 give 0.7 and 0.2. The third would pass the stop time and is held at 0.
    const float expected[] = {0.7f, 0.2f, 0.0f};
    for (float time : expected) {
        // Checked before each tick, so the event can only have come with the third one, which
        // reached the stop.
        EXPECT_EQ(Member<int>(timer, "done"), 0);
        timer.Tick(0.5f);
        EXPECT_NEAR(UITimerScript::s_time(timer), time, 1e-6f);
    }
    // Compared exactly: the timer ends on the stop time itself, without a rounding remainder.
    EXPECT_EQ(UITimerScript::s_time(timer), 0.0f);
    EXPECT_EQ(Member<int>(timer, "done"), 1);
    EXPECT_FALSE(timer.WantsTick());

    // A stop time above the present time makes the timer count upwards. The paused tick leaves it
    // at 0 and the next one brings it to 0.5.
    UITimerScript::s_stopTime(timer) = 10;
    const bool wasPaused = UIPartScript::PauseGame(true);
    timer.Tick(0.5f);
    EXPECT_EQ(UITimerScript::s_time(timer), 0.0f);
    // Hands back the earlier state, since the pause is shared by the whole game and not owned by
    // this test.
    UIPartScript::PauseGame(wasPaused);
    timer.Tick(0.5f);
    EXPECT_EQ(UITimerScript::s_time(timer), 0.5f);
}

TEST_F(UIWidgetTest, AFlatRectKeepsItsCornersAndItsTextureCoordinatesUntilTheNextSetUV)
{
    auto& rect = New<UIFlatRectScript>("flat");
    UIPartScript::s_x(rect) = 0.1f;
    UIPartScript::s_y(rect) = 0.2f;
    UIPartScript::s_width(rect) = 0.3f;
    UIPartScript::s_height(rect) = 0.4f;
    UIPartScript::s_zsort(rect) = 5;
    UIFlatRectScript::s_uTile(rect) = 2;
    UIFlatRectScript::s_vTile(rect) = 3;
    rect.BuildPrim();
    // Corners run from the top left through the top right and bottom right to the bottom left,
    // each as x, y, u, v. The far edges are 0.1 + 0.3 and 0.2 + 0.4, and the coordinates there
    // equal the tile counts 2 and 3.
    const float corners[4][4] = {
        {0.1f, 0.2f, 0, 0}, {0.4f, 0.2f, 2, 0}, {0.4f, 0.6f, 2, 3}, {0.1f, 0.6f, 0, 3}};
    for (int i = 0; i < 4; ++i) {
        const Vertex2D& vertex = rect.GetVertices()[i];
        EXPECT_FLOAT_EQ(vertex.x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(vertex.y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(vertex.z, 5.0f) << i;
        EXPECT_FLOAT_EQ(vertex.u, corners[i][2]) << i;
        EXPECT_FLOAT_EQ(vertex.v, corners[i][3]) << i;
    }

    rect.SetUV(0.25f, 0, 0.75f, 1);
    // The given coordinates are multiplied by the tile count: 0.25 * 2 = 0.5 and 0.75 * 2 = 1.5.
    EXPECT_FLOAT_EQ(rect.GetVertices()[0].u, 0.5f);
    EXPECT_FLOAT_EQ(rect.GetVertices()[1].u, 1.5f);
    UIFlatRectScript::s_uTile(rect) = 4;
    rect.Offset(0.1f, 0);
    EXPECT_FLOAT_EQ(rect.GetVertices()[0].x, 0.2f);
    // The move shifts the corners but does not recompute the coordinates. With the new count of 4
    // this one would have become 3.
    EXPECT_FLOAT_EQ(rect.GetVertices()[1].u, 1.5f);

    // A 256 x 64 texture; one named "default" counts as none.
    UIFlatRectScript::s_texture(rect) = NTTexture(m_sheet, "default"_sym, false);
    rect.SetWidthHeightToTexture();
    // The name "default" leaves the size at the 0.3 set above.
    EXPECT_FLOAT_EQ(rect.GetWidth(), 0.3f);
    UIFlatRectScript::s_texture(rect) = NTTexture(m_sheet, "sheet"_sym, false);
    rect.SetWidthHeightToTexture();
    // The sheet is 16 by 16 pixels, so the rectangle takes 16 of the screen's 512 across and 16 of
    // its 448 down.
    EXPECT_FLOAT_EQ(rect.GetWidth(), 16.0f / 512);
    EXPECT_FLOAT_EQ(rect.GetHeight(), 16.0f / 448);
}

TEST_F(UIWidgetTest, EachRectangleTilesItsTextureByItsOwnClasssMembers)
{
    // Returns the bottom right corner, whose coordinates are the tile counts themselves. The
    // members are passed in because each class has its own pair, and the flat rectangle's lie at
    // shifted offsets.
    const auto tile = [](UIQuadPart& quad, ScriptMember<float>& uTile, ScriptMember<float>& vTile) {
        uTile(quad) = 2;
        vTile(quad) = 3;
        quad.BuildPrim();
        return quad.GetVertices()[2];
    };
    const Vertex2D corners[] = {
        tile(New<UIFlatRectScript>("flat"), UIFlatRectScript::s_uTile, UIFlatRectScript::s_vTile),
        tile(New<UIShadedRectScript>("shaded"), UIShadedRectScript::s_uTile,
             UIShadedRectScript::s_vTile),
        tile(New<UIFlipTextureScript>("flip"), UIFlipTextureScript::s_uTile,
             UIFlipTextureScript::s_vTile),
    };
    for (const Vertex2D& corner : corners) {
        EXPECT_EQ(corner.u, 2.0f) << &corner - corners;
        EXPECT_EQ(corner.v, 3.0f) << &corner - corners;
    }
}

// The bar spans the pixels 100 to 300. A value of 25 out of 100 fills 50 of them: 100 to 150 from
// the left, or 250 to 300 when flipped. The samples lie two pixels to either side of the edges,
// clear of rounding.
TEST_F(UIWidgetTest, AMeterFillsItsShareFromTheLeftOrTheRightAndNothingWithoutUnits)
{
    auto& meter = New<UIMeterRectScript>("meter");
    UIPartScript::s_x(meter) = Px(100);
    UIPartScript::s_y(meter) = Py(100);
    UIPartScript::s_width(meter) = Px(200);
    UIPartScript::s_height(meter) = Py(20);
    UIPartScript::s_zsort(meter) = 10;
    UIMeterRectScript::s_startColor(meter) = {1, 0, 0, 1};
    UIMeterRectScript::s_endColor(meter) = {1, 0, 0, 1};
    UIMeterRectScript::s_units(meter) = 100;
    UIMeterRectScript::s_value(meter) = 25;
    const auto draw = [&] {
        return RenderFixture::Render([&] { meter.DrawPrim(); }, RenderFixture::ScreenScene());
    };
    Image picture = draw();
    EXPECT_THAT(picture.At(102, 110), IsColour(kRed));
    EXPECT_THAT(picture.At(148, 110), IsColour(kRed));
    EXPECT_THAT(picture.At(152, 110), IsColour(kBlack));
    EXPECT_THAT(picture.At(298, 110), IsColour(kBlack));

    UIMeterRectScript::s_flipHorz(meter) = true;
    picture = draw();
    EXPECT_THAT(picture.At(102, 110), IsColour(kBlack));
    EXPECT_THAT(picture.At(248, 110), IsColour(kBlack));
    EXPECT_THAT(picture.At(252, 110), IsColour(kRed));
    EXPECT_THAT(picture.At(298, 110), IsColour(kRed));

    // The colour ramp runs to the edge the bar has reached: half way from black to white.
    UIMeterRectScript::s_flipHorz(meter) = false;
    UIMeterRectScript::s_startColor(meter) = {0, 0, 0, 1};
    UIMeterRectScript::s_endColor(meter) = {1, 1, 1, 1};
    UIMeterRectScript::s_value(meter) = 50;
    const auto bar = meter.BuildBar(false);
    // Half of 255 is 127 when cut to a whole number, which is 7f in each colour channel. The top
    // byte is the alpha.
    EXPECT_EQ(bar[1].colour, 0xff7f7f7fu);
    EXPECT_EQ(bar[0].colour, 0xff000000u);

    // Without units there is no share to work out, so a meter with none draws no bar.
    UIMeterRectScript::s_units(meter) = 0;
    picture = draw();
    EXPECT_THAT(picture.At(102, 110), IsColour(kBlack));
}

TEST_F(UIWidgetTest, AMeterMovesItsValueWhileItIsDrawnAndContinuesFromWhereItGot)
{
    auto& meter = New<UIMeterRectScript>("meter");
    UIMeterRectScript::s_units(meter) = 100;
    UIMeterRectScript::s_value(meter) = 20;
    // From 20 to 80 in two seconds, so after one second the value should be 50. Time alone does
    // not change the member: the render applies the move and sends the update.
    meter.AnimateValueTo(80, 2);
    ASSERT_NE(meter.GetValueAnim(), nullptr);
    EXPECT_EQ(meter.GetAnim2DCount(), 1u);
    const auto render = [&] {
        RenderFixture::Render([&] { meter.Render(); }, RenderFixture::ScreenScene());
    };
    NativeWorld::Run(1);
    render();
    EXPECT_NEAR(UIMeterRectScript::s_value(meter), 50, 1);
    EXPECT_EQ(Member<int>(meter, "updates"), 1);

    // A second move starts from the value the first one reached, and replaces it.
    meter.AnimateValueTo(0, 1);
    EXPECT_EQ(meter.GetAnim2DCount(), 1u);
    NativeWorld::Run(0.5f);
    render();
    EXPECT_NEAR(UIMeterRectScript::s_value(meter), 25, 1);
    NativeWorld::Run(1);
    render();
    // Rendering once more shows that the end is reported a single time and that the finished move
    // does not stay in the list.
    render();
    EXPECT_EQ(UIMeterRectScript::s_value(meter), 0);
    EXPECT_EQ(Member<int>(meter, "done"), 1);
    EXPECT_EQ(meter.GetAnim2DCount(), 0u);
    EXPECT_EQ(meter.GetValueAnim(), nullptr);
}

// A finished move leaves the list only when the part is rendered. Replacing it before that leaves
// two entries, and the meter must still be collectable with both.
TEST_F(UIWidgetTest, AMeterDiesCleanlyAfterReplacingAFinishedMove)
{
    auto& meter = New<UIMeterRectScript>("meter");
    UIMeterRectScript::s_units(meter) = 100;
    meter.AnimateValueTo(80, 0.5f);
    NativeWorld::Run(1);
    // Finished but not drawn since, so the first move is still listed beside the second.
    meter.AnimateValueTo(0, 1);
    EXPECT_EQ(meter.GetAnim2DCount(), 2u);
    const GCHandle<UIMeterRectScript> watch(&meter);
    // After the references are dropped and a full collection has run, "meter" no longer refers to
    // a living object. Only the handle, which does not keep its target alive, may be asked.
    world.DropObjects();
    GarbageCollector::Get().FullCollect();
    EXPECT_FALSE(watch.Get());
}

TEST_F(UIWidgetTest, ASliderPlacesItsKnobAlongItself)
{
    auto& slider = New<UILineSliderScript>("slider");
    // The script class adds nothing of its own, so both flags come from the native slider.
    EXPECT_TRUE(slider.HasFlag(UIPartScript::kCanFocus));
    EXPECT_TRUE(slider.HasFlag(UIPartScript::kHandlesInput));
    UIPartScript::s_x(slider) = 0.2f;
    UIPartScript::s_y(slider) = 0.5f;
    UIPartScript::s_width(slider) = 0.4f;
    const struct {
        float start, end, value, knobX;
    } cases[] = {{0, 1, 0.5f, 0.4f}, {0, 1, 1, 0.6f}, {5, 5, 9, 0.2f}, {0, 1, 2, 1.0f}};
    for (const auto& [start, end, value, knobX] : cases) {
        UILineSliderScript::s_startValue(slider) = start;
        UILineSliderScript::s_endValue(slider) = end;
        UILineSliderScript::s_value(slider) = value;
        slider.BuildPrim();
        EXPECT_FLOAT_EQ(slider.GetKnobX(), knobX) << value;
        EXPECT_FLOAT_EQ(slider.GetKnobY(), 0.5f) << value;
    }
    slider.Offset(0.1f, 0);
    // The offset moves the knob along with the slider, without another build.
    EXPECT_FLOAT_EQ(slider.GetKnobX(), 1.1f);
}

TEST_F(UIWidgetTest, AColumnStacksItsEntriesFromItsFirstOriginAndTakesTheirBox)
{
    auto& list = New<UIListScript>("list");
    UIPartScript::s_x(list) = 0.1f;
    UIPartScript::s_y(list) = 0.2f;
    UIListScript::s_vertFactor(list) = 1;
    UIListScript::s_vertSpacing(list) = 0.02f;
    UIListScript::s_horzAlignment(list) = -1;
    UIListScript::s_vertAlignment(list) = -1;
    UIListScript::s_scrollIndex(list) = -1;
    UIPartScript* entries[3];
    for (UIPartScript*& entry : entries) {
        // The entries start away from the column, so their final places can only come from the
        // list's build.
        entry = &NewText("text", "three", 0.5f, 0.5f);
        UITextScript::s_textHeight(*entry) = 0.05f;
        entry->BuildPrim();
        list.AddSubpart(entry);
    }
    // One entry is made narrower, so that the expected list width of 48 pixels has to be that of
    // the widest.
    UITextScript::s_textKey(*entries[1]) = "one"_sym;
    entries[1]->BuildPrim();
    const auto check = [&] {
        // Each entry is 0.05 high with 0.02 between: 0.2, then 0.27, then 0.34. The last one ends
        // at 0.39, with no spacing after it.
        const float tops[] = {0.2f, 0.27f, 0.34f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(entries[i]->GetY(), tops[i], 1e-6f) << i;
            EXPECT_NEAR(entries[i]->GetX(), 0.1f, 1e-6f) << i;
        }
        EXPECT_NEAR(list.GetX(), 0.1f, 1e-6f);
        EXPECT_NEAR(list.GetY(), 0.2f, 1e-6f);
        EXPECT_NEAR(list.GetWidth(), Px(48), 1e-6f);
        EXPECT_NEAR(list.GetY() + list.GetHeight(), 0.39f, 1e-6f);
    };
    list.BuildPrim();
    check();
    // A build writes the list's own box, which the next build must not take as a new starting
    // point, or the column would drift.
    list.BuildPrim();
    check();
    // Even a move does not last: the next build returns to the origin that the first build took.
    list.Offset(0.2f, 0.1f);
    list.BuildPrim();
    check();
}

TEST_F(UIWidgetTest, AScrolledListShowsOnlyTheEntriesThatFitFromItsIndex)
{
    auto& menu = New<UIMenuScript>("menu");
    EXPECT_TRUE(menu.HasFlag(UIPartScript::kCanFocus));
    UIPartScript::s_x(menu) = 0.1f;
    UIPartScript::s_y(menu) = 0.2f;
    UIPartScript::s_height(menu) = 0.3f;
    UIListScript::s_vertFactor(menu) = 1;
    UIListScript::s_horzAlignment(menu) = -1;
    UIListScript::s_vertAlignment(menu) = -1;
    // From 0 upwards the index names the first entry shown. The lists above use -1, which shows
    // all their entries.
    UIListScript::s_scrollIndex(menu) = 2;
    std::vector<UIPartScript*> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back(&NewText("text", "one", 0.5f, 0.5f));
        UITextScript::s_textHeight(*entries.back()) = 0.08f;
        entries.back()->BuildPrim();
        menu.AddSubpart(entries.back());
    }
    menu.BuildPrim();
    // From 0.2, entries 2 to 4 end at 0.28, 0.36 and 0.44; entry 5 would end at 0.52 > 0.5.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(entries[i]->IsVisible(), i >= 2 && i <= 4) << i;
    }
    // The first visible entry takes the top of the list, as if those before it were not there.
    EXPECT_NEAR(entries[2]->GetY(), 0.2f, 1e-6f);
    // A scrolled list keeps the height it was given, since that height is the limit for what fits;
    // it does not shrink to the visible entries.
    EXPECT_FLOAT_EQ(menu.GetHeight(), 0.3f);
}

TEST_F(UIWidgetTest, AModelPartPlacesAndTurnsItsModelAndChangesOnlyWhatDiffers)
{
    auto& part = New<UIModelScript>("figure");
    UIPartScript::s_x(part) = 0.5f;
    UIPartScript::s_y(part) = 0.5f;
    UIPartScript::s_zsort(part) = 3;
    UIModelScript::s_scale(part) = 1;
    UIModelScript::s_xRot(part) = 90;
    part.BuildPrim();
    const UIModel& model = UIModelScript::s_model(part);
    // The script member is in degrees and the model in radians, so 90 becomes half of pi.
    EXPECT_FLOAT_EQ(model.GetRot().x, 1.5707963f);
    const Vec4 at = model.GetTransform().GetTranslation();
    // The centre of the screen, 0.5 and 0.5, is the origin of the model's space, and a depth of 3
    // lies at z -3.
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_FLOAT_EQ(at.z, -3);
    EXPECT_EQ(model.GetRenderObject(), nullptr);

    // Scaling by 2 doubles the axes about the position, which stays.
    UIModel scaled;
    scaled.SetPos({1, 2, 3, 0});
    scaled.SetScale(2);
    EXPECT_FLOAT_EQ(scaled.GetTransform()[0].x, 2);
    EXPECT_FLOAT_EQ(scaled.GetTransform()[1].y, 2);
    EXPECT_FLOAT_EQ(scaled.GetTransform().GetTranslation().z, 3);
    const Mat44 before = scaled.GetTransform();
    // A scale of 0 is refused and the old one of 2 stays, so the axes never collapse.
    scaled.SetScale(0);
    scaled.SetPos({1, 2, 3, 9});
    EXPECT_EQ(scaled.GetScale(), 2);
    // The position differed only in its fourth component, which does not count as a change: the
    // old vector is kept whole, with w still 0.
    EXPECT_EQ(scaled.GetPos().w, 0);
    EXPECT_FLOAT_EQ(scaled.GetTransform()[0].x, before[0].x);

    // Assigning takes the transform and keeps the target's own scale, position and rotation.
    UIModel target;
    target = scaled;
    // The target still answers with its own scale of 1 and position 0, although its transform now
    // carries the scale and place of the other. The getters therefore do not describe an assigned
    // transform.
    EXPECT_EQ(target.GetScale(), 1);
    EXPECT_EQ(target.GetPos().x, 0);
    EXPECT_FLOAT_EQ(target.GetTransform().GetTranslation().y, 2);
    EXPECT_EQ(target.GetRenderObject(), nullptr);
}

}  // namespace
}  // namespace game
