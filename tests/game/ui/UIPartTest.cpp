/*
 * Exercises the interface's part tree, the manager's stack of screens, part animations and the
 * game's calls into the interface, against small script classes assembled in memory. The script
 * handlers count the events that reach them, so a test acts through the native side and reads the
 * counters back by member name. The fixture loads the classes, installs a game flow that names the
 * manager class and then acquires the manager, because the manager is made from that name. Pause
 * state, draw alpha and the current manager are shared beyond one test, so the fixture or the test
 * puts them back.
 */
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/UIInput.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/ui/Anim2DKinds.h"
#include "game/ui/LineSegFloatThread.h"
#include "game/ui/Render2D.h"
#include "game/ui/UIHooks.h"
#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIScreenScript.h"
#include "game/ui/parts/UIScreenServices.h"
#include "tests/support/natives/NativeWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace support;

/// Held at 0.2 for a long time; and one that is done as soon as it starts.
constexpr const char* kHeldAlpha = "{held 1,-1, (0.2,100.0)}";
// The word after the brace is the name by which the tests look the animation up. The last number
// is its duration: 0.0 ends it at once, where the 100.0 above outlasts a test.
constexpr const char* kAtOnce = "{atonce 1,-1, (0.5,0.0)}";

/// Parts, screens and a manager that count what reaches them, with the manager made current as
/// the game makes it.
class UIPartTest : public testing::Test {
protected:
    UIPartTest()
    {
        // Parts and screens get the same counters and handlers and differ only in their native
        // base, so that Count() and the switches below work on either kind.
        for (const auto& [name, base] :
             {std::pair{"part", "uipartscript"}, std::pair{"screen", "uiscreenscript"}}) {
            AsmClass& part = world.Class(name, base);
            for (const char* counter : {"drawn", "gained", "lost", "ups", "done"}) {
                part.Member(counter, kInt);
            }
            // These are switches that a test sets: "claim" decides whether "upbutton" counts as
            // handled, and the two numbers choose what the done and draw handlers do to the
            // animation list.
            part.Member("claim", kBool).Member("ondone", kInt).Member("ondraw", kInt);
            part.Event("gotfocus").Increment("gained");
            part.Event("lostfocus").Increment("lost");
            // The press is counted before "claim" is copied into "handledinput", so a part that
            // claims an action still shows that it was reached.
            part.Event("upbutton").Increment("ups").Get("claim").Set("handledinput");
            // The name is turned into a string because comparing two plain character pointers
            // would compare addresses, not text.
            part.Function("isscreen", kBool).Push(std::string(name) == "screen").ReturnValue();
            AddDrawHandler(part);
            AddDoneHandler(part);
        }
        world.Class("manager", "uimanagerscript");
        world.Package(kGameFlowPackage).Class("uiflow", "gameflowbase");
        world.Load();
        // The flow and its manager name must be in place before AcquireUIManager, which looks
        // there for the class to create.
        SetGameFlow(GameFlowBase::New("uiflow"_sym));
        GameFlowBase::s_uiManagerName(*GetGameFlow()) = "manager"_sym;
        SetInterfaceHooks(GetInterfaceHooks());
        AcquireUIManager(Symbol(ScriptAssembler::kDefaultPackage));
    }

    ~UIPartTest() override
    {
        // This body runs before the world member is destroyed, so the manager is released while
        // its script class is still loaded.
        ReleaseUIManager();
        SetGameFlow(nullptr);
        SetInterfaceHooks({});
        Render2D::Reset();
    }

    /// "drawprim" counts, draws the border, and by "ondraw" adds (1) or kills (2) an animation.
    static void AddDrawHandler(AsmClass& part)
    {
        // A value other than 1 jumps to "nokill", past the call that adds, and is then compared
        // with 2. With 1 the handler adds, falls through, fails the second comparison and ends, so
        // one draw never does both.
        part.Event("drawprim")
            .Increment("drawn")
            .Invoke(Opcode::CallClass, "drawprim")
            .Get("ondraw")
            .Push(1)
            .Equal()
            .JumpIfFalse("nokill")
            .Call("makeandrun_alphaanim2d", {kHeldAlpha})
            .Label("nokill")
            .Get("ondraw")
            .Push(2)
            .Equal()
            .JumpIfFalse("end")
            .Call("killallanim2d", {false})
            .Label("end");
    }

    /// "onanim2ddone" counts, and by "ondone" kills all (1) or adds one that is done at once (2).
    static void AddDoneHandler(AsmClass& part)
    {
        // With 2 the handler adds kHeldAlpha, which keeps running: each report leaves one more
        // animation in the list but causes no further report.
        part.Event("onanim2ddone", {{"name", kSymbol}})
            .Increment("done")
            .Get("ondone")
            .Push(1)
            .Equal()
            .JumpIfFalse("noadd")
            .Call("killallanim2d", {false})
            .Label("noadd")
            .Get("ondone")
            .Push(2)
            .Equal()
            .JumpIfFalse("end")
            .Call("makeandrun_alphaanim2d", {kHeldAlpha})
            .Label("end");
    }

    // The cast is unchecked. It holds because the script class "part" is declared above with
    // uipartscript as its base.
    UIPartScript& NewPart() { return static_cast<UIPartScript&>(world.Start("part")); }
    UIScreenScript& NewScreen(const char* name)
    {
        auto& screen = static_cast<UIScreenScript&>(world.Start("screen"));
        // The manager finds screens by this name. Two screens may carry the same one, which a test
        // below relies on.
        UIPartScript::s_name(screen) = Symbol(name);
        return screen;
    }
    static UIManagerScript& Manager() { return *UIManagerScript::GetCurrent(); }
    static int& Count(const ScriptObject& object, const char* counter)
    {
        // Returns a reference, so tests also use it to set the switches, as in Count(part,
        // "ondone") = 1. The member must have been declared as kInt to match the type read here.
        return Member<int>(object, counter);
    }

    NativeWorld world{{GetGameNativeTypes()}};
};

// Walks one stack through pushes, pops and a deletion. The registry filled by AddScreen and the
// stack filled by PushScreen are separate, and one screen may be on the stack more than once.
TEST_F(UIPartTest, TheStackMovesFocusAndTellsTheScreens)
{
    ASSERT_NE(UIManagerScript::GetCurrent(), nullptr);
    UIManagerScript& manager = Manager();
    // Popping an empty stack is allowed and answers null.
    EXPECT_EQ(manager.PopScreen(), nullptr);
    UIScreenScript& hud = NewScreen("hud");
    UIScreenScript& pause = NewScreen("pause");
    manager.AddScreen(&hud);
    manager.AddScreen(&pause);
    EXPECT_EQ(Member<ScriptRef<ScriptObject>>(hud, "uimanager").Get(), &manager);

    manager.PushScreen(&hud);
    manager.PushScreen(&pause);
    EXPECT_FALSE(hud.HasFocus());
    EXPECT_TRUE(pause.HasFocus());
    EXPECT_EQ(manager.PrevTopScreen(), &hud);
    EXPECT_EQ(Count(hud, "lost"), 1);

    // The same screen twice: a pop gives it its focus straight back.
    manager.PushScreen(&pause);
    EXPECT_EQ(manager.PopScreen(), &pause);
    EXPECT_EQ(manager.TopScreen(), &pause);
    EXPECT_TRUE(pause.HasFocus());
    // The first push gives focus (gained 1), the second takes it and gives it back (lost 1, gained
    // 2), and the pop does so again (lost 2, gained 3).
    EXPECT_EQ(Count(pause, "gained"), 3);
    EXPECT_EQ(Count(pause, "lost"), 2);

    // Deleting the top pops it once; the deeper entry stays.
    manager.PushScreen(&pause);
    manager.DeleteScreen(&pause);
    EXPECT_EQ(manager.TopScreen(), &pause);
    // The deletion took the screen out of the registry, so its name finds nothing, although the
    // deeper entry is still on the stack.
    EXPECT_EQ(manager.GetScreen("pause"_sym), nullptr);
    EXPECT_EQ(manager.GetScreenOnStack(String("hud")), &hud);
    manager.PopScreen();
    EXPECT_EQ(manager.PopScreen(), &hud);
    // The first loss came when the pause screen covered it, the second from its own pop.
    EXPECT_EQ(Count(hud, "lost"), 2);
    // With nothing on the stack there is no screen to ask, so the action counts as not handled.
    EXPECT_FALSE(manager.SendToTopScreen("UI_Up"_sym));
    EXPECT_FALSE(manager.HasScreenOnStack(&hud));
}

TEST_F(UIPartTest, DeletingFromTheMiddleKeepsTheOrderAndTheFocus)
{
    UIManagerScript& manager = Manager();
    // Two screens share the name "b", which separates lookups by name from lookups by pointer.
    UIScreenScript* screens[] = {&NewScreen("a"), &NewScreen("b"), &NewScreen("c"),
                                 &NewScreen("b")};
    for (UIScreenScript* screen : screens) {
        manager.AddScreen(screen);
        manager.PushScreen(screen);
    }
    manager.DeleteScreen(screens[1]);
    // The stack a, b, c, b becomes a, c, b: entries above the gap move down in order, so "c" is
    // now just below the top.
    EXPECT_EQ(manager.GetStackDepth(), 3u);
    EXPECT_EQ(manager.PrevTopScreen(), screens[2]);
    // The top stayed the top, so it must not hear of a focus change.
    EXPECT_EQ(Count(*screens[3], "lost"), 0);
    // The registry filled the gap with its last entry: the other "b" is now found first.
    EXPECT_EQ(manager.GetScreen("b"_sym), screens[3]);
    EXPECT_TRUE(manager.HasScreenOnStack(screens[3]));
    EXPECT_FALSE(manager.HasScreenOnStack(screens[1]));
}

TEST_F(UIPartTest, ScreensThatBothDrawThePreviousOneDrawEachOnce)
{
    UIManagerScript& manager = Manager();
    UIScreenScript& lower = NewScreen("lower");
    UIScreenScript& upper = NewScreen("upper");
    for (UIScreenScript* screen : {&lower, &upper}) {
        UIScreenScript::s_drawPreviousScreen(*screen) = true;
        // These screens were never given to AddScreen: pushing and drawing do not need the
        // registry.
        manager.PushScreen(screen);
    }
    // The lower screen has the flag too, and while it draws it is itself the one below the top. A
    // count above one would show that it had been drawn again on its own request.
    manager.RenderTopScreen();
    EXPECT_EQ(Count(lower, "drawn"), 1);
    EXPECT_EQ(Count(upper, "drawn"), 1);

    // Hidden, the top draws nothing, not even the one below; it still takes actions.
    upper.SetFlag(UIPartScript::kVisible, false);
    manager.RenderTopScreen();
    EXPECT_EQ(Count(lower, "drawn"), 1);
    Member<bool>(upper, "claim") = true;
    EXPECT_TRUE(manager.SendToTopScreen("UI_Up"_sym));
}

// Focus opens the way down the tree, and the input flag decides who hears the action. The button
// sits under a part that has focus but handles no input, so the action has to pass through that
// part.
TEST_F(UIPartTest, AnActionTravelsTheFocusedBranchAndReachesAnUnclaimingPartTwice)
{
    UIScreenScript& screen = NewScreen("menu");
    UIPartScript& passive = NewPart();  // has focus, handles no input
    UIPartScript& button = NewPart();
    UIPartScript& unfocused = NewPart();
    screen.AddSubpart(&unfocused);
    screen.AddSubpart(&passive);
    passive.AddSubpart(&button);
    for (UIPartScript* part : {&passive, &button}) {
        part->SetFlag(UIPartScript::kHasFocus, true);
    }
    for (UIPartScript* part : {&button, &unfocused}) {
        part->SetFlag(UIPartScript::kHandlesInput, true);
    }
    Manager().PushScreen(&screen);

    EXPECT_FALSE(Manager().SendToTopScreen("UI_Up"_sym));
    // An action that nobody claims reaches the button twice but its screen once, and the unfocused
    // sibling not at all.
    EXPECT_EQ(Count(button, "ups"), 2);
    EXPECT_EQ(Count(screen, "ups"), 1);
    EXPECT_EQ(Count(unfocused, "ups"), 0);

    Member<bool>(button, "claim") = true;
    EXPECT_TRUE(Manager().SendToTopScreen("UI_Up"_sym));
    // A claim ends the journey at the first delivery: one more press for the button, from 2 to 3,
    // and none for the screen.
    EXPECT_EQ(Count(button, "ups"), 3);
    EXPECT_EQ(Count(screen, "ups"), 1);
    // No row of the table: nothing is sent, whatever the part claimed before.
    EXPECT_FALSE(Manager().SendToTopScreen("UI_OpenMap"_sym));
    // The search climbs through the passive part to the screen. A part without a parent has none
    // to find.
    EXPECT_EQ(button.GetScreenParent(), &screen);
    EXPECT_EQ(NewPart().GetScreenParent(), nullptr);
}

TEST_F(UIPartTest, BoundsOffsetsAndTheTree)
{
    UIPartScript& parent = NewPart();
    UIPartScript& child = NewPart();
    UIPartScript& excluded = NewPart();
    const auto place = [](UIPartScript& part, float x, float y, float width, float height) {
        UIPartScript::s_x(part) = x;
        UIPartScript::s_y(part) = y;
        UIPartScript::s_width(part) = width;
        UIPartScript::s_height(part) = height;
    };
    place(parent, 0.5f, 0.5f, -0.2f, 0.1f);
    // A negative width extends the part to the left: from x 0.5 and width -0.2 the box runs from
    // 0.3 to 0.5, so left stays the smaller edge.
    EXPECT_FLOAT_EQ(parent.GetLeftBounds(), 0.3f);
    EXPECT_FLOAT_EQ(parent.GetRightBounds(), 0.5f);

    parent.SetXYWHBounds();
    // There are no subparts yet, and the part's own place does not count. The result is an
    // inverted box from 1 to 0, hence x 1 and width -1.
    EXPECT_EQ(parent.GetX(), 1);
    EXPECT_EQ(parent.GetWidth(), -1);

    UIPartScript::s_zsort(parent) = 10;
    parent.AddSubpart(&child);
    parent.AddSubpart(&excluded);
    // Adding places the child two below its parent's depth, 10 - 2 = 8, so the parent's depth has
    // to be set first.
    EXPECT_EQ(child.GetZSort(), 8);
    EXPECT_EQ(parent.MinZSort(), 8);
    place(parent, 0.4f, 0.4f, 0.1f, 0.1f);
    place(child, 0.1f, 0.2f, 0.1f, 0.1f);
    place(excluded, 0.9f, 0.9f, 0.05f, 0.05f);
    excluded.SetFlag(UIPartScript::kBoundExcluded, true);
    const UIPartScript::Bounds bounds = parent.GetBounds();
    // The left edge comes from the child at 0.1, the bottom and right from the parent at 0.4 +
    // 0.1. The excluded part, reaching 0.95, would otherwise have set both of those.
    EXPECT_FLOAT_EQ(bounds.left, 0.1f);
    EXPECT_FLOAT_EQ(bounds.bottom, 0.5f);
    EXPECT_FLOAT_EQ(bounds.right, 0.5f);

    child.SetFlag(UIPartScript::kAbsoluteXY, true);
    parent.Offset(0.1f, 0);
    // The parent's move carries its subparts along, except one with absolute coordinates. Being
    // excluded from the bounds does not exempt a part: 0.9 becomes 1.0.
    EXPECT_FLOAT_EQ(parent.GetX(), 0.5f);
    EXPECT_FLOAT_EQ(child.GetX(), 0.1f);
    EXPECT_FLOAT_EQ(excluded.GetX(), 1.0f);

    // The last argument asks for wrapping round. Without it the first subpart's predecessor is
    // itself and the last one's successor is null. Given a part that is no subpart, the search
    // before answers that part and the search after answers null.
    EXPECT_EQ(parent.GetSubpartBefore(&child, false), &child);
    EXPECT_EQ(parent.GetSubpartBefore(&child, true), &excluded);
    EXPECT_EQ(parent.GetSubpartAfter(&excluded, false), nullptr);
    EXPECT_EQ(parent.GetSubpartAfter(&parent, true), nullptr);
    EXPECT_EQ(parent.GetSubpartBefore(&parent, true), &parent);
    EXPECT_EQ(parent.GetSubpartAt(2), nullptr);

    // A direct subpart of the name wins over a grandchild under an earlier subpart.
    UIPartScript& grandchild = NewPart();
    child.AddSubpart(&grandchild);
    UIPartScript::s_name(grandchild) = "twin"_sym;
    UIPartScript::s_name(excluded) = "twin"_sym;
    EXPECT_EQ(parent.GetSubpart("twin"_sym), &excluded);
    parent.RemoveSubpart(&excluded);
    EXPECT_EQ(parent.GetSubpart("twin"_sym), &grandchild);
    // Removal takes the part off the list but leaves its parent pointer as it was, so GetParent()
    // does not tell whether a part is still listed.
    EXPECT_EQ(excluded.GetParent(), &parent);
}

TEST_F(UIPartTest, FinishedAnimationsAreReportedOnceWhateverTheHandlerDoes)
{
    // 0: nothing; 1: the handler kills them all; 2: it adds a running one.
    for (int handler : {0, 1, 2}) {
        UIPartScript& part = NewPart();
        Count(part, "ondone") = handler;
        for (int i = 0; i < 3; ++i) {
            part.MakeAndRunAnim2D<AlphaAnim2D>(kAtOnce);
        }
        part.MakeAndRunAnim2D<AlphaAnim2D>(kHeldAlpha);
        part.Render();
        // With 1 the first report kills the other finished animations before their turn, so one
        // report is left. Otherwise all three are reported.
        const int expectedReports = handler == 1 ? 1 : 3;
        EXPECT_EQ(Count(part, "done"), expectedReports) << handler;
        // Handler 0 leaves the held one, handler 1 nothing, and handler 2 the held one and three
        // added ones, 1 + 3 = 4.
        const uint32_t expectedLeft = handler == 0 ? 1 : handler == 1 ? 0 : 1 + 3;
        EXPECT_EQ(part.GetAnim2DCount(), expectedLeft) << handler;
        for (uint32_t i = 0; i < part.GetAnim2DCount(); ++i) {
            EXPECT_FALSE(part.GetAnim2DAt(i).IsDone()) << handler;
        }
        // No animation of that name is left, and that counts as done.
        EXPECT_TRUE(part.IsAnim2DDone("atonce"_sym, true));
        EXPECT_EQ(Render2D::GetAlpha(), 1);
    }
}

TEST_F(UIPartTest, WhatARenderAppliesItRestoresEvenWhenAHandlerChangesTheList)
{
    // 1: "drawprim" adds an animation; 2: it kills the one that was applied.
    for (int handler : {1, 2}) {
        UIPartScript& part = NewPart();
        Count(part, "ondraw") = handler;
        if (handler == 2) {
            part.MakeAndRunAnim2D<AlphaAnim2D>(kHeldAlpha);
        }
        // A value other than the usual 1 shows that the render restores what it found and not a
        // fixed default.
        Render2D::SetAlpha(0.5f);
        part.Render();
        EXPECT_EQ(Render2D::GetAlpha(), 0.5f) << handler;
        EXPECT_EQ(part.GetAnim2DCount(), handler == 1 ? 1u : 0u);
    }
    Render2D::SetAlpha(1);
}

TEST_F(UIPartTest, AnimationsByName)
{
    UIPartScript& parent = NewPart();
    UIPartScript& child = NewPart();
    parent.AddSubpart(&child);
    parent.MakeAndRunAnim2D<AlphaAnim2D>(kAtOnce);
    parent.MakeAndRunAnim2D<AlphaAnim2D>("{atonce 1,-1, (0.5,100.0)}");
    // With false one finished animation of the name is enough. With true all of that name must be
    // done, those of the subparts included, and the second one still runs.
    EXPECT_TRUE(parent.IsAnim2DDone("atonce"_sym, false));
    EXPECT_FALSE(parent.IsAnim2DDone("atonce"_sym, true));
    EXPECT_TRUE(parent.IsAnim2DDone("nothing"_sym, true));
    child.MakeAndRunAnim2D<AlphaAnim2D>(kHeldAlpha);
    EXPECT_FALSE(parent.IsAnim2DDone("held"_sym, true));

    parent.MakeAndRunAnim2D<AlphaAnim2D>("{broken 1,-1, (0.5,");
    // Text that breaks off adds no animation, so the count stays at two.
    EXPECT_EQ(parent.GetAnim2DCount(), 2u);
    parent.MakeAndRunAnim2D<ScaleXYAnim2D>(0.5f, 0.25f, "{grow 1,-1, (2.0,2.0,100.0)}");
    auto& grow = static_cast<ScaleXYAnim2D&>(parent.GetAnim2DAt(2));
    EXPECT_EQ(grow.GetFields().originX, 0.5f);
    EXPECT_EQ(grow.GetFields().originY, 0.25f);

    // Killing by name removes both that share it, which leaves only "grow".
    parent.KillAnim2D("atonce"_sym);
    EXPECT_EQ(parent.GetAnim2DCount(), 1u);
    parent.StopAllAnim2D(true);
    EXPECT_TRUE(child.GetAnim2DAt(0).IsStopped());
    parent.RestartAllAnim2D(true);
    EXPECT_TRUE(child.GetAnim2DAt(0).IsRunning());
    parent.KillAllAnim2D(true);
    EXPECT_EQ(parent.GetAnim2DCount() + child.GetAnim2DCount(), 0u);
}

TEST_F(UIPartTest, AnInterfaceWhoseManagerClassIsNoManagerLeavesTheGameWithoutOne)
{
    ReleaseUIManager();
    // The first class exists but is no manager, the second does not exist. Both must end with no
    // manager, not with a wrong one.
    for (const char* className : {"part", "nosuchclass"}) {
        GameFlowBase::s_uiManagerName(*GetGameFlow()) = Symbol(className);
        AcquireUIManager(Symbol(ScriptAssembler::kDefaultPackage));
        EXPECT_EQ(GetUIManager(), nullptr) << className;
    }
    // What the game asks of the interface then does nothing.
    UpdateUI(topics::kPlayer);
    ShowMemoryCardActivity(true);
    ReportMemoryCardError(CardOperation::Save);
    OpenConversation(1, "hello"_sym, 2);
    OpenTextMessageBox("hello"_sym, 0.5f, 1, true, 0.5f);
    PushLiveText("hello"_sym, Vec4{1, 1, 1, 1});
    HandlePauseRequest();
    HandleBackRequest();
    EXPECT_FALSE(UIPartScript::IsGamePaused());
}

TEST_F(UIPartTest, TheStartOfTheInterfaceForgetsAnyManagerAndMakesTheAnimationThread)
{
    ASSERT_NE(GetUIManager(), nullptr);
    StartInterface();
    EXPECT_EQ(GetUIManager(), nullptr);
    EXPECT_NE(LineSegFloatThread::Get(), nullptr);
    StopInterface();
    EXPECT_EQ(LineSegFloatThread::Get(), nullptr);
}

TEST_F(UIPartTest, TheCinematicScreenIsPoppedOnlyWhenOnTop)
{
    UIScreenScript& hud = NewScreen("hudmainscreen");
    UIScreenScript& cinematic = NewScreen("uicinematicscreen");
    // Only the hud goes into the registry. AddPartToScreen further down still finds it by name
    // after it has been popped off the stack.
    Manager().AddScreen(&hud);
    Manager().PushScreen(&cinematic);
    Manager().PushScreen(&hud);
    CloseCinematicScreen();
    // The hud covers the cinematic screen, so closing changes nothing until the hud is popped.
    EXPECT_EQ(Manager().GetStackDepth(), 2u);
    EXPECT_EQ(GetPreviousScreen(), &cinematic);
    Manager().PopScreen();
    CloseCinematicScreen();
    EXPECT_EQ(Manager().TopScreen(), nullptr);

    UIPartScript& part = NewPart();
    UIPartScript::s_name(part) = "subtitle"_sym;
    AddPartToScreen(&part, "hudmainscreen"_sym);
    EXPECT_EQ(hud.GetSubpart("subtitle"_sym), &part);
    RemoveCinematicTextPart("hudmainscreen"_sym, "subtitle"_sym);
    EXPECT_EQ(hud.GetSubpartCount(), 0u);
}

TEST_F(UIPartTest, PausingAnswersWhetherTheGameWasPaused)
{
    // The answer is the state before the call, so a caller can hand it back later to restore what
    // it found. The last call leaves the game running for the tests that follow.
    EXPECT_FALSE(UIPartScript::PauseGame(true));
    EXPECT_TRUE(UIPartScript::PauseGame(true));
    EXPECT_TRUE(UIPartScript::IsGamePaused());
    EXPECT_TRUE(UIPartScript::PauseGame(false));
    EXPECT_FALSE(UIPartScript::IsGamePaused());
}

TEST_F(UIPartTest, ActionsPressedBeforeTheInterfaceStartedNeverReachIt)
{
    ReleaseUIManager();
    CreateGameInputDevice();
    CreateGameInput();
    UIInput::Create();
    InputActionQueue& queue = UIInput::Get().GetActionQueue();
    // This press is queued while there is no manager. Acquiring one must drop it, or the first
    // tick would deliver it to the new screen.
    queue.OnActionPressed({actions::kUp});
    AcquireUIManager(Symbol(ScriptAssembler::kDefaultPackage));
    UIScreenScript& screen = NewScreen("menu");
    Manager().PushScreen(&screen);
    Manager().Tick(0.1f);
    EXPECT_EQ(Count(screen, "ups"), 0);
    queue.OnActionPressed({actions::kUp});
    Manager().Tick(0.1f);
    EXPECT_EQ(Count(screen, "ups"), 1);

    // Torn down in the reverse order of creation.
    UIInput::Destroy();
    DestroyGameInput();
    DestroyGameInputDevice();
}

TEST_F(UIPartTest, TheFlagThatKeepsTheMapShutEndsWithItsSelectPress)
{
    CreateGameInputDevice();
    CreateGameInput();
    UIInput::Create();
    // Holds the given buttons and polls until the pad reports ready. The loop polls at least once,
    // so a new state is read even if the pad was ready before.
    const auto pad = [](uint16_t buttons) {
        host::SetPadInput(0, {.buttons = buttons});
        do {
            UpdateGameInputDevice(0.0f);
        } while (!GetGamePad()->IsReady());
    };
    // Select and Up in one poll: the chord sets the flag before the press is taken as a request.
    pad(host::kPadSelect | host::kPadUp);
    // The request is made while the chord's flag is set. The first tick keeps the flag because
    // Select is still down, and the tick after the release clears it.
    GameInput::Get().RequestMap();
    Manager().Tick(0.1f);
    EXPECT_TRUE(GameInput::Get().IsMapRequested()) << "while Select is down";
    pad(0);
    Manager().Tick(0.1f);
    EXPECT_FALSE(GameInput::Get().IsMapRequested()) << "a later Select may open the map";

    UIInput::Destroy();
    DestroyGameInput();
    DestroyGameInputDevice();
}

}  // namespace
}  // namespace game
