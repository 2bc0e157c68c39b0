/*
 * Checks how cinematics work with the interface: the cinematic screen that opens and closes around
 * a directed one, the screen fades, and the text commands. The interface is a set of script
 * classes assembled in the fixture, whose events count their calls and store their arguments, so
 * tests read the outcome from script members. A cinematic goes through Play, frames advance with
 * Run, and the commands and the listener then act on the current UI manager and its screens.
 * Fades, game flow, hooks and managers are global, so the destructor resets them in a fixed order.
 */
#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "core/tasks/Scheduler.h"
#include "files/loaders/StringTable.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/player/cinematic/GameCinematicCommands.h"
#include "game/ui/Render2D.h"
#include "game/ui/UIHooks.h"
#include "game/ui/parts/UIScreenScript.h"
#include "game/ui/parts/UIScreenServices.h"
#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"
#include "tests/support/cinematic/CinematicPlays.h"
#include "tests/support/cinematic/CinematicWriter.h"
#include "tests/support/files/KeywordWriter.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

/// The managers of what "text" shows. After the streams, and gone before them.
struct TextResources {
    TextResources()
    {
        FontManager::Create();
        StringTableManager::Create();
    }
    // Tears down in the reverse order of creation.
    ~TextResources()
    {
        StringTableManager::Destroy();
        FontManager::Destroy();
    }
};

/// A manager whose "opencinematicscreen" pushes the cinematic screen and counts, a HUD screen and
/// the cinematic screen, which keeps the last "addtextpart" it hears; the game's commands and
/// listener on the cinematic manager.
class GameCinematicScreenTest : public testing::Test {
protected:
    // Exact in binary, so the times in the tests come out as whole frames: Run(0.375f) is 24 and
    // Run(0.5f) is 32.
    static constexpr float kStep = 1.0f / 64;

    // Script classes are all declared before Load, and instances are made only after it. The game
    // flow and its manager's class name are set before the UI manager is acquired, and the screens
    // are added once that manager exists.
    GameCinematicScreenTest()
    {
        Render2D::Reset();
        LoadTextResources();
        AddInterfaceClasses();
        scene.scripts.Package(kGameFlowPackage).Class("cinematicflow", "gameflowbase");
        scene.scripts.Load();
        SetGameFlow(GameFlowBase::New("cinematicflow"_sym));
        GameFlowBase::s_uiManagerName(*GetGameFlow()) = "manager"_sym;
        SetInterfaceHooks(GetInterfaceHooks());
        AcquireUIManager(Symbol(ScriptAssembler::kDefaultPackage));
        hud = &NewScreen("hudmainscreen");
        cinematicScreen = &NewScreen("uicinematicscreen");
        Manager().AddScreen(hud);
        Manager().AddScreen(cinematicScreen);
        // This is the screen that the manager's "opencinematicscreen" pushes; unset, the event
        // would have nothing to push.
        Member<ScriptRef<ScriptObject>>(Manager(), "cinematic") = cinematicScreen;
        // The HUD is the bottom of the stack in every test, so a depth of 1 means that the
        // cinematic screen is closed.
        Manager().PushScreen(hud);

        SceneFixture::PlaceCamera({0, -200, 50, 1});
        CinematicManager::Start();
        RegisterGameCinematicCommands();
    }

    // Cinematics stop first, while the UI manager, the flow and the fonts still exist, because
    // stopping a directed one pops its screen and brings a fade back.
    ~GameCinematicScreenTest() override
    {
        Scheduler::Get().StopAll();
        m_plays.Clear();
        CinematicManager::Stop();
        ReleaseUIManager();
        SetGameFlow(nullptr);
        SetInterfaceHooks({});
        Render2D::Reset();
        // The screens outlive the managers of what they were given.
        Member<NTFont>(*cinematicScreen, "font") = {};
        Member<NTStringTable>(*cinematicScreen, "table") = {};
        // With the script members cleared above and these references dropped, the fixture holds no
        // font, table or sheet by the time `resources` destroys their managers.
        m_font = nullptr;
        m_table = nullptr;
        m_sheet = nullptr;
    }

    // Loads the resources under the very names that the "text" commands in the tests use. The
    // sheet comes first because the font names it as its pixmap.
    void LoadTextResources()
    {
        const Image sheet = Image::Make(16, 16, [](int, int) { return Rgba{255, 255, 255}; });
        m_sheet = Load<Pixmap>(PixmapManager::Get(), "sheet", WritePixmap(TextureWriter(sheet)));
        FontWriter font{.pixmap = "sheet", .ascent = 12, .baseHeight = 12, .leading = 4};
        font.glyphs = {{'A', 0, 0, 16, 16}};
        m_font = Load<Font>(FontManager::Get(), "console/console", font.Write());
        m_table = Load<StringTable>(StringTableManager::Get(), "ui/cinematic_strings",
                                    WriteStringTable({{"hello", "AAA"}}));
    }

    // Assembles the classes that stand in for the game's interface. "addtextpart" takes the part,
    // table, font and colour and then eight numbers, and copies each into a member, so a later
    // call overwrites an earlier one while "texts" goes on counting.
    void AddInterfaceClasses()
    {
        AsmClass& screen = scene.scripts.Class("screen", "uiscreenscript");
        screen.Member("texts", kInt).Member("part", kSymbol).Member("table", "stringtable");
        screen.Member("font", "font").Member("colour", "color");
        // One list drives the members, the event's parameters and the copying, which keeps all
        // three in step. The fifth and sixth are integers, so the command has to convert the
        // floats that the cinematic gives it.
        const AsmClass::Variables numbers = {{"n1", kFloat}, {"n2", kFloat}, {"n3", kFloat},
                                             {"n4", kFloat}, {"i5", kInt},   {"i6", kInt},
                                             {"n7", kFloat}, {"n8", kFloat}};
        AsmClass::Variables parameters = {
            {"p", kSymbol}, {"t", "stringtable"}, {"f", "font"}, {"c", "color"}};
        for (const AsmVariable& number : numbers) {
            screen.Member(number.name, number.type);
            // The underscore keeps a parameter apart from the member it is copied to: "_n1" goes
            // into "n1".
            parameters.push_back({"_" + number.name, number.type});
        }
        AsmCode& addText = screen.Event("addtextpart", parameters).Increment("texts");
        addText.Get("p").Set("part").Get("t").Set("table").Get("f").Set("font");
        addText.Get("c").Set("colour");
        for (const AsmVariable& number : numbers) {
            addText.Get("_" + number.name).Set(number.name);
        }

        // Counts even when the screen is pushed by the event, so tests can tell a screen opened by
        // a cinematic from one they pushed themselves.
        scene.scripts.Class("manager", "uimanagerscript")
            .Member("opens", kInt)
            .Member("cinematic", "screen")
            .Event("opencinematicscreen")
            .Increment("opens")
            .Get("cinematic")
            .Call("pushscreen");
    }

    // The cast is unchecked: `loader` must be the manager that loads this Resource type.
    template <class Resource>
    static RefPtr<Resource> Load(ResourceLoader& loader, const char* name,
                                 const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        return static_cast<Resource*>(loader.Load(input, Symbol(name)).Get());
    }

    UIScreenScript& NewScreen(const char* name)
    {
        // Valid because the "screen" class derives from "uiscreenscript"; changing its base would
        // break this cast.
        auto& screen = static_cast<UIScreenScript&>(scene.scripts.Start("screen"));
        UIPartScript::s_name(screen) = Symbol(name);
        return screen;
    }

    // Dereferences the current manager, so neither this nor Opens may be used once
    // ReleaseUIManager has run.
    static UIManagerScript& Manager() { return *UIManagerScript::GetCurrent(); }
    static int Opens() { return Member<int>(Manager(), "opens"); }

    /// A second long; directed when it has a camera.
    static CinematicWriter Scene(bool directed)
    {
        CinematicWriter scene;
        // Gives both kinds their length, as the cut below sits at 0 and would not stretch the
        // cinematic.
        scene.Fov(1, 60);
        if (directed) {
            scene.Cut(0, "eye");
        }
        return scene;
    }

    CinematicPlayer& Play(const CinematicWriter& cinematic) { return m_plays.Play(cinematic); }

    static void Run(float seconds)
    {
        for (float time = 0; time < seconds; time += kStep) {
            SceneFixture::RunFrames(1, kStep);
        }
    }

    // Members are destroyed from the last to the first: the cinematics and references go, then the
    // text managers, then the scene with its scripts. That is why the destructor empties the
    // screens' font and table by hand.
    SceneFixture scene{{GetGameNativeTypes()}};
    TextResources resources;
    UIScreenScript* hud = nullptr;
    UIScreenScript* cinematicScreen = nullptr;
    RefPtr<Font> m_font;

private:
    RefPtr<Pixmap> m_sheet;
    RefPtr<StringTable> m_table;
    CinematicPlays m_plays;
};

TEST_F(GameCinematicScreenTest, ADirectedCinematicHasTheScreenAndTheFadesForItsRun)
{
    // The level's fade starts before the cinematic, which sets it aside for its run and puts it
    // back when it stops.
    Render2D::StartScreenFade({0, 0, 0, 1}, 1);
    CinematicPlayer& cinematic = Play(Scene(true).At(0.3f, {"screenfade", Vec4{1, 1, 1, 1}, 2.0f}));
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning()) << "the level's fade waits";
    EXPECT_EQ(Opens(), 1);
    EXPECT_EQ(Manager().TopScreen(), cinematicScreen);

    // Past the "screenfade" at 0.3 s but short of the cinematic's end at 1 s, so the cinematic
    // still has the screen.
    Run(0.75f);
    EXPECT_TRUE(Render2D::IsFullColorAnimRunning()) << "the cinematic's own fade";

    cinematic.Stop();
    EXPECT_TRUE(Render2D::IsFullColorAnimRunning()) << "the level's fade is back";
    EXPECT_EQ(Manager().TopScreen(), hud);
    EXPECT_EQ(Manager().GetStackDepth(), 1u);
}

TEST_F(GameCinematicScreenTest, AnAmbientCinematicLeavesTheScreenAndTheFadesAlone)
{
    Render2D::StartScreenFade({0, 0, 0, 1}, 1);
    CinematicPlayer& cinematic =
        Play(Scene(false).At(0.2f, {"screenfade", Vec4{1, 1, 1, 1}, 2.0f}));
    // Ends the level's fade by hand. From here a running fade could come only from the ambient
    // cinematic's command or from a fade put back at its stop, and neither may happen.
    Render2D::StopFullColorAnim();
    Run(0.5f);
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning()) << "its fade does nothing";
    cinematic.Stop();
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning());
    EXPECT_EQ(Opens(), 0);
    EXPECT_EQ(Manager().TopScreen(), hud);
}

TEST_F(GameCinematicScreenTest, TheCinematicScreenOnTopIsNotOpenedAgainAndIsPoppedOnce)
{
    // The screen is already open, giving a depth of 2. The cinematic must not push it a second
    // time, yet still pops it at its stop, which leaves the HUD alone.
    Manager().PushScreen(cinematicScreen);
    CinematicPlayer& cinematic = Play(Scene(true));
    EXPECT_EQ(Opens(), 0);
    EXPECT_EQ(Manager().GetStackDepth(), 2u);
    cinematic.Stop();
    EXPECT_EQ(Manager().GetStackDepth(), 1u);
    EXPECT_EQ(Manager().TopScreen(), hud);
}

TEST_F(GameCinematicScreenTest, ASkippedFadeDoesNothing)
{
    CinematicPlayer& cinematic = Play(Scene(true).At(0.3f, {"screenfade", Vec4{1, 1, 1, 1}, 2.0f}));
    // No frame has run, so the fade at 0.3 s is met only while skipping; run normally, it would
    // last well past the cinematic's end.
    cinematic.Skip();
    EXPECT_FALSE(Render2D::IsFullColorAnimRunning());
}

TEST_F(GameCinematicScreenTest, TextSendsItsPartTableFontColourAndNumbersToTheScreen)
{
    CinematicWriter scene = Scene(true);
    // The eight numbers all differ, so a swapped or shifted argument shows. The fifth and sixth
    // have fractions to show how they become integers.
    scene.At(0.3f, {"text", "subtitle", "ui/cinematic_strings", "console/console",
                    Vec4{1, 0.5f, 0.25f, 1}, 0.1f, 0.2f, 0.3f, 0.4f, -1.7f, 2.9f, 0.7f, 0.8f});
    Play(scene);
    Run(0.5f);
    const UIScreenScript& screen = *cinematicScreen;
    // Exactly one call, so the members below hold this command's arguments and not the values they
    // started with.
    ASSERT_EQ(Member<int>(screen, "texts"), 1);
    EXPECT_EQ(Member<Symbol>(screen, "part"), "subtitle"_sym);
    // The table is recognised by what it looks up, the font below by being the same object.
    EXPECT_EQ(Member<NTStringTable>(screen, "table").GetString("hello"_sym), String("AAA"));
    EXPECT_EQ(Member<NTFont>(screen, "font").GetFont(), m_font.Get());
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into several macro arguments.
    EXPECT_EQ(Vec4(Member<NTColor>(screen, "colour")), (Vec4{1, 0.5f, 0.25f, 1}));
    const struct {
        const char* member;
        float value;
    } floats[] = {{"n1", 0.1f}, {"n2", 0.2f}, {"n3", 0.3f},
                  {"n4", 0.4f}, {"n7", 0.7f}, {"n8", 0.8f}};
    for (const auto& [member, value] : floats) {
        EXPECT_EQ(Member<float>(screen, member), value) << member;
    }
    // Toward zero, not down.
    EXPECT_EQ(Member<int>(screen, "i5"), -1);
    // 2.9 becoming 2 rules out rounding to the nearest, and -1.7 becoming -1 rules out rounding
    // down, which would give -2.
    EXPECT_EQ(Member<int>(screen, "i6"), 2);
}

TEST_F(GameCinematicScreenTest, AnAmbientCinematicsTextReachesTheRegisteredScreenBelowTheTop)
{
    // Without a camera nothing opens the cinematic screen, so the text has to find it among the
    // manager's added screens and not at the top of the stack.
    CinematicWriter scene = Scene(false);
    scene.At(0.3f, {"text", "test", "ui/cinematic_strings", "console/console", Vec4{1, 1, 1, 1},
                    0.25f, 0.5f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f});
    Play(scene);
    Run(0.5f);
    EXPECT_EQ(Manager().TopScreen(), hud);
    EXPECT_EQ(Member<int>(*cinematicScreen, "texts"), 1);
    EXPECT_EQ(Member<int>(*hud, "texts"), 0);
}

TEST_F(GameCinematicScreenTest, TextWithoutItsFontOrTableOrWhileSkippingShowsNothing)
{
    // Three texts, each stopped by one thing: "a" lacks its table, "b" lacks its font, and "c" has
    // both but is passed while skipping.
    CinematicWriter scene = Scene(true);
    scene.At(0.2f, {"text", "a", "ui/missing_strings", "console/console", Vec4{1, 1, 1, 1}, 0.0f,
                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    scene.At(0.2f, {"text", "b", "ui/cinematic_strings", "gothic", Vec4{1, 1, 1, 1}, 0.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    scene.At(0.5f, {"text", "c", "ui/cinematic_strings", "console/console", Vec4{1, 1, 1, 1}, 0.0f,
                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    CinematicPlayer& cinematic = Play(scene);
    // Lies between 0.2 s and 0.5 s, so "a" and "b" have fired and "c" is left for the skip.
    Run(0.375f);
    EXPECT_EQ(Member<int>(*cinematicScreen, "texts"), 0);
    cinematic.Skip();
    EXPECT_EQ(Member<int>(*cinematicScreen, "texts"), 0);
}

TEST_F(GameCinematicScreenTest, TextDeleteRemovesTheScreensPartOfThatNameOnly)
{
    UIPartScript& subtitle = static_cast<UIPartScript&>(scene.scripts.Start("uipartscript"));
    UIPartScript::s_name(subtitle) = "subtitle"_sym;
    cinematicScreen->AddSubpart(&subtitle);
    CinematicWriter cinematic = Scene(true);
    // The first delete names no existing part and must leave "subtitle" alone. The checks fall at
    // 0.375 s, between the two, and at 0.625 s, after both.
    cinematic.At(0.2f, {"textdelete", "nothing"}).At(0.5f, {"textdelete", "subtitle"});
    Play(cinematic);

    Run(0.375f);
    EXPECT_EQ(cinematicScreen->GetSubpart("subtitle"_sym), &subtitle);
    Run(0.25f);
    EXPECT_EQ(cinematicScreen->GetSubpartCount(), 0u);
}

TEST_F(GameCinematicScreenTest, WithoutAManagerTheCommandsAndTheListenerDoNothing)
{
    UIPartScript& subtitle = static_cast<UIPartScript&>(scene.scripts.Start("uipartscript"));
    UIPartScript::s_name(subtitle) = "subtitle"_sym;
    cinematicScreen->AddSubpart(&subtitle);
    // Released before the cinematic starts, so the listener's start, both commands and its stop
    // all meet no manager. The destructor releases once more after this.
    ReleaseUIManager();
    CinematicWriter cinematic = Scene(true);
    cinematic.At(0.2f, {"text", "c", "ui/cinematic_strings", "console/console", Vec4{1, 1, 1, 1},
                        0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    cinematic.At(0.2f, {"textdelete", "subtitle"});
    CinematicPlayer& player = Play(cinematic);
    Run(0.5f);
    // Stops explicitly so that the listener's closing half, which would pop a screen, also runs
    // without a manager.
    player.Stop();
    // Read straight from the screen, which is still alive although the manager is gone.
    EXPECT_EQ(Member<int>(*cinematicScreen, "texts"), 0);
    EXPECT_EQ(cinematicScreen->GetSubpart("subtitle"_sym), &subtitle);
}

}  // namespace
}  // namespace game
