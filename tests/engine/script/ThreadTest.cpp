#include <string>

#include "platform/kernel/Console.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptExec.h"
#include "script/ScriptHolders.h"
#include "tests/engine/script/ScriptTest.h"
#include "tests/support/core/CoreFixture.h"

namespace qelScript {
namespace {

class ThreadTest : public ScriptTest {
protected:
    /// Starts an actor whose "dive" reaches `hook()`, which calls "dive" again until the calls
    /// nest 101 deep, one past what a thread may hold; gives what the console printed.
    std::string DiveBeyondAHundred()
    {
        constexpr int kDeepest = 100;
        int depth = 0;
        s_hook = [&](ScriptObject& self) {
            if (++depth <= kDeepest) {
                Call(self, "dive");
            }
        };
        const host::ConsoleCapture console;
        Call(world.Start("actor"), "dive");
        EXPECT_EQ(depth, kDeepest + 1);
        return console.GetText();
    }

    /// Registers the native class `type`, whose latent native `latent` returns a `Task` made with
    /// a call of `s_hook` on the object that waits on it.
    template <class Task>
    static void RegisterHookedLatent(const char* type, const char* latent)
    {
        auto* descriptor = new TestDescriptor(type);
        descriptor->latents[latent] = [](void* self, int, const ScriptWord*,
                                         const ScriptMethod*) -> ScriptTask* {
            return new Task([self] { s_hook(*static_cast<ScriptObject*>(self)); });
        };
        ScriptManager::Get().RegisterNativeType(descriptor);
    }

    AsmClass& actor = world.Class("actor", "base");
};

// clang-format off

TEST_F(ThreadTest, SleepCarriesItsOvershootWithinOneUpdateOnly)
{
    actor.Body().Sleep(0.25).Call("note", {"a"}).Sleep(0.03).Call("note", {"b"}).Yield()
        // The time of this update is taken off first.
        .Sleep(0.15).Call("note", {"c"});
    ScriptObject& object = world.Start("actor");
    for (const char* expected : {"", "", "ab", "", "c"}) {
        EXPECT_NE(object.GetStateThread(), nullptr);
        EXPECT_EQ(NotesAfter(0.1f), expected);
    }
    EXPECT_EQ(object.GetStateThread(), nullptr);
}

TEST_F(ThreadTest, WaitsForAllChildrenAndAbortsEachOnce)
{
    actor.Sequence("slow", {{"name", kSymbol}}).Get("name").Call("note").Sleep(3.0).Call("note", {"!"});
    actor.Body().Start("slow", {"s"}).Call("note", {"p"}).Wait("pause", {1.0})
        .Call("note", {"q"}).Wait("pause", {0.0}).Call("note", {"r"});
    world.Start("actor");
    EXPECT_EQ(Notes(), "sp");
    for (const char* expected : {"(abort)", "", "!q", "r"}) {
        EXPECT_EQ(NotesAfter(1.0f), expected);
    }
    // Finished tasks do not wait for the collector.
    EXPECT_EQ(GarbageCollector::Get().GetCount(), 1);
}

TEST_F(ThreadTest, AParentDoesNotSleepWhileAChildRuns)
{
    actor.Body().Start("pause", {2.0}).Sleep(2.0).Call("note", {"awake"});
    world.Start("actor");
    for (const char* expected : {"", "(abort)", "awake"}) {
        EXPECT_EQ(NotesAfter(1.0f), expected);
    }
}

// A body that goes on after a parallel block waits for the block at its next yield, as after any
// start: its own sleep is not counted down until the block has ended, and a block that never
// ends keeps it waiting for good.
TEST_F(ThreadTest, ABodyThatGoesOnAfterAParallelBlockSleepsOnlyOnceTheBlockHasEnded)
{
    actor.Body()
        .Parallel().Sleep(0.25).Call("note", {"c"}).EndBlock()
        .Call("note", {"p"}).Sleep(0.1).Call("note", {"q"});
    world.Start("actor");
    EXPECT_EQ(Notes(), "p");
    for (const char* expected : {"", "", "cq"}) {
        EXPECT_EQ(NotesAfter(0.1f), expected);
    }

    AsmClass& spinner = world.Class("spinner", "base");
    spinner.Body()
        .Parallel().Label("spin").Yield().Jump("spin").EndBlock()
        .Sleep(0.1).Call("note", {"awake"});
    ScriptObject& object = world.Start("spinner");
    for (int update = 0; update < 20; ++update) {
        EXPECT_EQ(NotesAfter(0.1f), "") << update;
    }
    EXPECT_NE(object.GetStateThread(), nullptr);
}

TEST_F(ThreadTest, BlocksShareTheLocals)
{
    actor.Member("total", kInt);
    actor.Body().Local("n", kInt)
        .Parallel().Yield().Yield().Increment("n", 100).EndBlock()
        .Increment("n")
        .Serial().Increment("n", 10).EndBlock()
        .Get("n").Set("total");
    ScriptObject& object = world.Start("actor");
    world.Update(0.1f);
    EXPECT_EQ(Member<int>(object, "total"), 0);
    world.Update(0.1f);
    EXPECT_EQ(Member<int>(object, "total"), 111);
}

TEST_F(ThreadTest, ABlockEndsWithTheFunctionWhoseLocalsItUses)
{
    actor.Function("leave").Local("name", kSymbol, "late")
        .Parallel().Start("pause", {5.0}).Yield().Get("name").Call("note").EndBlock();
    actor.Body().Call("leave").Yield().Call("note", {"on"});
    world.Start("actor");
    EXPECT_EQ(NotesAfter(0.1f), "(abort)on");
}

TEST_F(ThreadTest, FunctionsKeepTheirLocalsAndOperandsAcrossAYield)
{
    actor.Member("total", kInt).Member("seed", kInt);
    actor.Function("slow", kInt, {{"n", kInt}}).Local("count", "tally").Local("list", ArrayOf(kInt))
        .Get("n").Get("list").CallOn("push").Yield()
        .Get("list").Push(0).At().Get("count").CallOn("add").ReturnValue();
    actor.Body().Get("seed").Get("seed").Push(10).Multiply().Call("slow").Add().Set("total");
    std::vector<ScriptObject*> objects;
    for (const int seed : {1, 2}) {
        objects.push_back(&world.Create("actor"));
        Member<int>(*objects.back(), "seed") = seed;
        objects.back()->StartObject();
        EXPECT_EQ(Scratchpad::GetCursor(), 0u);
    }
    GarbageCollector::Get().FullCollect();
    world.Update(0.1f);
    EXPECT_EQ(Member<int>(*objects[0], "total"), 11);
    EXPECT_EQ(Member<int>(*objects[1], "total"), 22);
}

TEST_F(ThreadTest, RecursionGoesOnBeyondTheScratchpad)
{
    actor.Function("sum", kInt, {{"n", kInt}}).Get("n").JumpIfFalse("end")
        .Get("n").Get("n").Push(1).Subtract().Call("sum").Add().ReturnValue().Label("end");
    EXPECT_EQ(Call<int>(world.Start("actor"), "sum", 2000), 2000 * 2001 / 2);
}

TEST_F(ThreadTest, APlainCallGivesItsFrameTheArgumentsAndZeroedLocalsWhateverTheirCounts)
{
    // Each frame lies where `dirty` has just left sevens in its locals.
    constexpr int kMost = 6;
    std::vector<std::pair<std::string, int>> cases;
    AsmCode& dirty = actor.Function("dirty");
    for (int i = 0; i < 2 * kMost; ++i) {
        dirty.Local("x" + std::to_string(i), kInt).Set("x" + std::to_string(i), 7);
    }
    for (int parameters = 0; parameters <= kMost; ++parameters) {
        for (int locals = 0; locals <= kMost; ++locals) {
            const std::string name = "f" + std::to_string(parameters) + std::to_string(locals);
            AsmClass::Variables declared;
            std::vector<AsmValue> arguments;
            int expected = 0;
            for (int i = 0, weight = 1; i < parameters; ++i, weight *= 10) {
                declared.push_back({"p" + std::to_string(i), kInt});
                arguments.push_back(i + 1);
                expected += (i + 1) * weight;
            }
            // The parameters, weighted by their places, and every local, which must be 0.
            AsmCode& f = actor.Function(name, kInt, declared).Push(0);
            for (int i = 0, weight = 1; i < parameters; ++i, weight *= 10) {
                f.Get("p" + std::to_string(i)).Push(weight).Multiply().Add();
            }
            for (int i = 0; i < locals; ++i) {
                f.Local("l" + std::to_string(i), kInt).Get("l" + std::to_string(i)).Add();
            }
            f.ReturnValue();
            actor.Function("run" + name, kInt).Call("dirty").Call(name, arguments).ReturnValue();
            cases.push_back({"run" + name, expected});
        }
    }
    ScriptObject& object = world.Start("actor");
    for (const auto& [run, expected] : cases) {
        EXPECT_EQ(Call<int>(object, run.c_str()), expected) << run;
    }
}

TEST_F(ThreadTest, OnlyAFunctionCalledFromNativeCodeHasItsFramesOnTheScratchpad)
{
    uint32_t cursor = 0;
    s_hook = [&](ScriptObject&) { cursor = Scratchpad::GetCursor(); };
    actor.Member("result", kInt);
    actor.Function("deep", kInt, {{"n", kInt}}).Get("n").JumpIfFalse("bottom")
        .Get("n").Push(1).Subtract().Call("deep").ReturnValue()
        .Label("bottom").Call("hook").Push(7).ReturnValue();
    actor.Body().Push(3).Call("deep").Set("result");
    constexpr uint32_t kFrames = 4;

    // Its thread ends with the call, so no frame outlasts a yield.
    ScriptObject& called = world.Start("actor");
    EXPECT_EQ(Call<int>(called, "deep", 3), 7);
    EXPECT_GE(cursor, kFrames * sizeof(ScriptFrame));
    EXPECT_EQ(Scratchpad::GetCursor(), 0u);

    // A state's thread may yield in any of them, so only their operands are there.
    cursor = 0;
    ScriptObject& started = world.Start("actor");
    EXPECT_EQ(Member<int>(started, "result"), 7);
    EXPECT_GT(cursor, 0u);
    EXPECT_LT(cursor, kFrames * sizeof(ScriptFrame));
}

// Such a call ends before its thread can yield, so its frame cannot outlast the scratchpad block.
TEST_F(ThreadTest, AStatesThreadTakesTheFrameOfACallThatCannotYieldFromTheScratchpad)
{
    const auto onScratchpad = [](const void* address) {
        const std::span<std::byte> scratchpad = host::GetScratchpad();
        return address >= scratchpad.data() && address < scratchpad.data() + scratchpad.size();
    };
    actor.Member("sum", kInt);
    actor.Function("leaf", kInt).Local("count", "tally").Push(5).Get("count").CallOn("add")
        .ReturnValue();
    actor.Function("noting", kInt).Local("count", "tally").Push(7).Get("count").CallOn("add")
        .Call("note", {"n"}).ReturnValue();
    actor.Body().Call("leaf").Call("noting").Add().Set("sum").Yield().Call("leaf").Set("sum")
        .Call("note", {"y"});

    ScriptObject& object = world.Start("actor");
    EXPECT_EQ(Member<int>(object, "sum"), 12);
    EXPECT_FALSE(onScratchpad(Tally::s_lastAdded));
    EXPECT_EQ(NotesAfter(0.1f), "ny");
    EXPECT_EQ(Member<int>(object, "sum"), 5);
    EXPECT_TRUE(onScratchpad(Tally::s_lastAdded));
}

// One call finds, object by object, methods that differ in their locals and in whether they may
// yield, so that no call may take the frame that the last one took.
TEST_F(ThreadTest, AVirtualCallTakesTheFrameOfEachMethodThatItFinds)
{
    AsmCode& dirty = actor.Function("dirty");
    for (int i = 0; i < 6; ++i) {
        dirty.Local("x" + std::to_string(i), kInt).Set("x" + std::to_string(i), 7);
    }
    actor.Member("peer", "actor").Member("sum", kInt);
    actor.Function("g", kInt, {{"a", kInt}}).Get("a").ReturnValue();
    // Declared only, so that a call finds nothing on an actor itself.
    actor.DeclareFunction("f", kInt, {kInt});
    world.Class("plain", "actor").Function("f", kInt, {{"a", kInt}}).Get("a").ReturnValue();
    actor.Function("ask", kInt, {{"a", kInt}}).Call("dirty").Get("a").Get("peer").CallOn("f")
        .ReturnValue();
    actor.Function("own", kInt, {{"a", kInt}}).Call("dirty").Get("a").Call("f").ReturnValue();
    // Five locals, more than a small row holds.
    AsmCode& wide = world.Class("wide", "actor").Function("f", kInt, {{"a", kInt}}).Get("a");
    for (int i = 0; i < 5; ++i) {
        wide.Local("l" + std::to_string(i), kInt).Get("l" + std::to_string(i)).Add();
    }
    wide.Push(10).Add().ReturnValue();
    // May be suspended, since it calls, though it never yields.
    world.Class("calling", "actor").Function("f", kInt, {{"a", kInt}}).Local("b", kInt)
        .Get("a").Call("g").Get("b").Add().Push(20).Add().ReturnValue();
    world.Class("waiting", "actor").Function("f", kInt, {{"a", kInt}}).Local("b", kInt)
        .Call("note", {"w"}).Yield().Get("a").Get("b").Add().Push(30).Add().ReturnValue();
    world.Class("asker", "actor").Body().Label("next").Call("dirty").Push(3).Get("peer")
        .CallOn("f").Set("sum").Yield().Jump("next");

    ScriptObject& plainPeer = world.Start("plain");
    ScriptObject& widePeer = world.Start("wide");
    ScriptObject& callingPeer = world.Start("calling");
    ScriptObject& waitingPeer = world.Start("waiting");

    // Calls that end at once, which may take the scratchpad for any of them.
    ScriptObject& asker = world.Start("actor");
    const struct { ScriptObject* peer; int offset; } calls[] = {
        {&plainPeer, 0}, {&widePeer, 10}, {&callingPeer, 20}, {&plainPeer, 0}, {&widePeer, 10},
        {&widePeer, 10}, {&callingPeer, 20}, {&plainPeer, 0}};
    for (const auto& [peer, offset] : calls) {
        Member<ScriptRef<ScriptObject>>(asker, "peer") = peer;
        EXPECT_EQ(Call<int>(asker, "ask", 1), 1 + offset) << offset;
        EXPECT_EQ(Call<int>(*peer, "own", 2), 2 + offset) << offset;
    }
    // Right after a call that took the frame the record keeps, a call that finds nothing.
    Member<ScriptRef<ScriptObject>>(asker, "peer") = &asker;
    EXPECT_EQ(Call<int>(asker, "ask", 1), 0);

    // A state's thread, where a method that yields goes on in its frame after the yield, with
    // calls from native code between. The second of two turns alike is the call that takes the
    // frame the record keeps.
    ScriptObject& body = world.Start("asker");
    const struct { ScriptObject* peer; int updates; int sum; const char* notes; } turns[] = {
        {&plainPeer, 1, 3, ""}, {&waitingPeer, 2, 33, "w"}, {&waitingPeer, 2, 33, "w"},
        {&widePeer, 1, 13, ""}, {&callingPeer, 1, 23, ""}, {&waitingPeer, 2, 33, "w"},
        {&plainPeer, 1, 3, ""}, {&waitingPeer, 2, 33, "w"}};
    for (const auto& [peer, updates, sum, notes] : turns) {
        Member<ScriptRef<ScriptObject>>(body, "peer") = peer;
        Member<int>(body, "sum") = 0;
        for (int i = 0; i < updates; ++i) {
            Call(asker, "dirty");
            world.Update(0.1f);
        }
        EXPECT_EQ(Member<int>(body, "sum"), sum) << sum;
        EXPECT_EQ(Notes(), notes) << sum;
    }
}

TEST_F(ThreadTest, AStateChangeEndsTheObjectsFramesAndRunsTheNewBody)
{
    actor.Function("inner").Call("hook").Call("note", {"never"});
    actor.Sequence("child").Yield().Call("inner").Call("note", {"never"});
    actor.Body().Start("pause", {9.0}).Wait("child").Call("note", {"never"});
    actor.State("second").Body().Call("note", {"2"}).Yield().GoTo("third").Call("note", {"never"});
    actor.State("third").Body().Call("note", {"3"}).GoTo("default").Call("note", {"never"});
    actor.State("idle");
    s_hook = [](ScriptObject& self) { self.ChangeState(1); };

    ScriptObject& object = world.Start("actor");
    EXPECT_EQ(NotesAfter(0.1f), "2(abort)");
    EXPECT_EQ(NotesAfter(0.1f), "3");
    for (const uint32_t refused : {0, 4}) {
        object.ChangeState(refused);
    }
    object.StartObject();
    EXPECT_EQ(object.GetState(), 2u);
    EXPECT_EQ(object.GetStateThread(), nullptr);

    object.ChangeState(3);
    EXPECT_EQ(object.GetStateThread(), nullptr);
    object.StopObject();
    object.StartObject();
    EXPECT_EQ(object.GetState(), 0u);
    object.StopObject();
    EXPECT_EQ(Notes(), "(abort)");
}

// The caller's frames end once the callee, which runs on another object, has returned.
TEST_F(ThreadTest, AFunctionReturnsIntoACallerWhoseStateChangedAndEndsItThere)
{
    world.Class("peer", "base").Function("inner", kInt).Call("hook").Call("note", {"i"})
        .Push(1).ReturnValue();
    actor.Member("peer", "peer").Member("seen", kInt);
    actor.Function("outer", kInt).Get("peer").CallOn("inner").Call("note", {"never"}).ReturnValue();
    actor.Body().Call("outer").Set("seen").Call("note", {"never"});
    actor.State("second").Body().Call("note", {"2"});
    ScriptObject& peer = world.Create("peer");
    ScriptObject& object = world.Create("actor");
    Member<ScriptRef<ScriptObject>>(object, "peer") = &peer;
    s_hook = [&](ScriptObject&) { object.ChangeState(1); };

    object.StartObject();
    EXPECT_EQ(Notes(), "2i");
    EXPECT_EQ(Member<int>(object, "seen"), 0);
    EXPECT_EQ(object.GetState(), 1u);
}

TEST_F(ThreadTest, AStateChosenDuringTheAbortWins)
{
    actor.Body().Wait("pause", {9.0});
    actor.State("asked").Body().Call("note", {"asked"});
    actor.State("chosen").Body().Call("note", {"chosen"}).Yield();
    ScriptObject& object = world.Start("actor");
    TimedTask::s_onAbort = [&] { object.ChangeState(2); };
    object.ChangeState(1);
    EXPECT_EQ(Notes(), "chosen");
    EXPECT_EQ(object.GetState(), 2u);
}

TEST_F(ThreadTest, ARunningThreadIsNeitherAbortedNorEnteredAgain)
{
    actor.Body().Call("hook").Call("note", {"once"});
    s_hook = [](ScriptObject& self) {
        self.GetStateThread()->Abort();
        self.Step();
    };
    world.Start("actor");
    EXPECT_EQ(Notes(), "once");
}

TEST_F(ThreadTest, AnEventIsCutOffWhereItYields)
{
    actor.Event("poke").Local("count", "tally").Call("note", {"a"}).Sleep(0.1).Call("note", {"b"});
    ScriptObject& object = world.Start("actor");
    Call(object, "poke");
    EXPECT_EQ(Tally::s_liveCount, 0);
    EXPECT_EQ(NotesAfter(1.0f), "a");

    s_hook = [](ScriptObject&) {};
    EXPECT_EQ(object.CallMethod(GetMethodByName(object, "hook"), 0, nullptr, nullptr), 7);
    EXPECT_EQ(object.CallMethod(object.GetMethod(0, -1), 0, nullptr, nullptr), 0);
    object.DestroyMembers();
    EXPECT_EQ(object.CallMethod(GetMethodByName(object, "hook"), 0, nullptr, nullptr), 0);
}

TEST_F(ThreadTest, GarbageThreadsMayOutliveTheirClass)
{
    actor.Sequence("linger").Local("name", kSymbol, "x").Local("counts", ArrayOf("tally"), ListOf({{}, {}}))
        .Sleep(9.0);
    actor.Event("poke").Start("linger");
    Call(world.Start("actor"), "poke");
    EXPECT_EQ(Tally::s_liveCount, 2);
}

TEST_F(ThreadTest, ReportsNestingBeyondAHundredAndGoesOn)
{
    actor.Event("dive").Call("hook");
    const std::string dump = DiveBeyondAHundred();
    EXPECT_THAT(dump, testing::StartsWith("Script call stack:\nObj="));
    EXPECT_THAT(dump, HasSubstr(", PC=2, Func=actor.default.dive\nFATAL ERROR: Script callstack"));
}

TEST_F(ThreadTest, ReportsWhereEachFrameOfACallStandsInTheDump)
{
    actor.Event("dive").Push(1).Pop().Call("inner");
    actor.Function("inner").Call("hook");
    // Each thread's frames from the oldest: the event past its call, then the function past its own.
    EXPECT_THAT(DiveBeyondAHundred(), testing::MatchesRegex(".*, PC=4, Func=actor\\.default\\.dive\n"
                                                            "Obj=[^\n]*, PC=2, Func=actor\\.default\\.inner\n"
                                                            "FATAL ERROR: Script callstack.*"));
}

// Calls that no other code has looked at keep their callers' places; a native sees them all, and
// each caller then goes on from its place.
TEST_F(ThreadTest, ReportsWhereEachOfNestedCallsStandsAndEachGoesOnFromThere)
{
    actor.Event("dive").Call("outer").Call("note", {"d"});
    actor.Function("outer").Push(1).Pop().Call("middle").Call("note", {"o"});
    actor.Function("middle").Push(1).Pop().Push(2).Pop().Call("inner").Call("note", {"m"});
    actor.Function("inner").Call("hook").Call("note", {"i"});
    std::string dump;
    s_hook = [&](ScriptObject&) {
        const host::ConsoleCapture console;
        DumpScriptCallStack();
        dump = console.GetText();
    };
    Call(world.Start("actor"), "dive");
    // Each frame past its call: two words, after as many words as it ran before.
    EXPECT_THAT(dump, testing::MatchesRegex("Script call stack:\n"
                                            "Obj=[^\n]*, PC=2, Func=actor\\.default\\.dive\n"
                                            "Obj=[^\n]*, PC=4, Func=actor\\.default\\.outer\n"
                                            "Obj=[^\n]*, PC=6, Func=actor\\.default\\.middle\n"
                                            "Obj=[^\n]*, PC=2, Func=actor\\.default\\.inner\n"));
    EXPECT_EQ(Notes(), "imod");
    EXPECT_EQ(Scratchpad::GetCursor(), 0u);
}

// A call gives its block back on its return, whether or not other code has looked at its frame.
TEST_F(ThreadTest, ACallGivesBackItsBlockWhetherOrNotANativeHasLookedAtItsFrame)
{
    actor.Function("leaf").Push(1).Pop();
    actor.Function("looked").Call("leaf").Call("hook");
    actor.Event("dive").Call("hook").Call("leaf").Call("hook").Call("looked").Call("hook");
    std::vector<uint32_t> cursors;
    s_hook = [&](ScriptObject&) { cursors.push_back(Scratchpad::GetCursor()); };
    Call(world.Start("actor"), "dive");
    ASSERT_EQ(cursors.size(), 4u);
    EXPECT_EQ(cursors[1], cursors[0]);
    EXPECT_GT(cursors[2], cursors[0]);
    EXPECT_EQ(cursors[3], cursors[0]);
}

// A native may run a full collection while new objects lie only among the caller's operands, or
// in the register that holds the top one.
TEST_F(ThreadTest, AFullCollectionFromANativeSparesWhatRunningCodeHoldsOnlyAsOperands)
{
    world.Class("rabbit", "base");
    actor.Member("kept", "rabbit").Member("other", "rabbit");
    actor.Function("pass", "rabbit", {{"r", "rabbit"}}).Call("hook").Get("r").ReturnValue();
    actor.Body()
        .New("rabbit").New("rabbit").Call("hook").Set("kept")
        .New("rabbit").Call("pass").Set("other")
        .Call("hook").Pop().Call("note", {"done"});
    int spared = 0;
    s_hook = [&](ScriptObject&) {
        const int before = GarbageCollector::Get().GetCount();
        GarbageCollector::Get().FullCollect();
        spared += GarbageCollector::Get().GetCount() == before;
    };
    GarbageCollector::Get().FullCollect();
    ScriptObject& object = world.Start("actor");
    EXPECT_EQ(Notes(), "done");
    EXPECT_EQ(spared, 3);
    for (const char* member : {"kept", "other"}) {
        const ScriptObject* rabbit = Member<ScriptRef<ScriptObject>>(object, member);
        ASSERT_NE(rabbit, nullptr) << member;
        EXPECT_EQ(rabbit->GetTypeName(), Symbol("Script: rabbit")) << member;
    }
    // Once nothing runs, the one that was only ever an operand goes.
    const int held = GarbageCollector::Get().GetCount();
    GarbageCollector::Get().FullCollect();
    EXPECT_EQ(GarbageCollector::Get().GetCount(), held - 1);
}

// Here every call's frame lies on the scratchpad, where `dirty` has just left sevens, and the
// collection sees the operands of each, the one that the middle call takes out of its member too.
TEST_F(ThreadTest, AFullCollectionFromANativeSparesTheOperandsOfEachCallBeneathIt)
{
    world.Class("rabbit", "base");
    actor.Member("kept", "rabbit");
    AsmCode& dirty = actor.Function("dirty");
    for (int i = 0; i < 64; ++i) {
        dirty.Local("x" + std::to_string(i), kInt).Set("x" + std::to_string(i), 7);
    }
    actor.Function("inner").Call("hook");
    actor.Function("middle").Get("kept").PushNull().Set("kept").Call("inner").Set("kept");
    actor.Function("outer").Call("middle");
    actor.Body().New("rabbit").Set("kept");
    bool spared = false;
    s_hook = [&](ScriptObject&) {
        const int before = GarbageCollector::Get().GetCount();
        GarbageCollector::Get().FullCollect();
        spared = GarbageCollector::Get().GetCount() == before;
    };
    ScriptObject& object = world.Start("actor");
    const GCHandle<ScriptObject> rabbit(Member<ScriptRef<ScriptObject>>(object, "kept"));
    ASSERT_NE(rabbit.Get(), nullptr);
    Call(object, "dirty");
    Call(object, "outer");
    EXPECT_TRUE(spared);
    EXPECT_EQ(rabbit.Get(), Member<ScriptRef<ScriptObject>>(object, "kept"));
    EXPECT_EQ(rabbit->GetTypeName(), Symbol("Script: rabbit"));
}

TEST_F(ThreadTest, OperandsParkedAcrossAYieldKeepTheirObjects)
{
    world.Class("rabbit", "base");
    actor.Member("kept", "rabbit");
    actor.Function("later", kInt).Yield().Push(1).ReturnValue();
    actor.Body().New("rabbit").Call("later").Pop().Set("kept");
    ScriptObject& object = world.Start("actor");
    const int live = GarbageCollector::Get().GetCount();
    GarbageCollector::Get().FullCollect();
    EXPECT_EQ(GarbageCollector::Get().GetCount(), live);
    world.Update(0.1f);
    const ScriptObject* rabbit = Member<ScriptRef<ScriptObject>>(object, "kept");
    ASSERT_NE(rabbit, nullptr);
    EXPECT_EQ(rabbit->GetTypeName(), Symbol("Script: rabbit"));
}

/// Is over after its first update, which runs `onUpdate`.
class OneUpdateTask final : public ScriptTask {
public:
    explicit OneUpdateTask(std::function<void()> onUpdate) : m_onUpdate(std::move(onUpdate)) {}

    bool IsRunning() const override { return static_cast<bool>(m_onUpdate); }
    void Update(float) override { std::exchange(m_onUpdate, nullptr)(); }
    void Abort() override {}

private:
    std::function<void()> m_onUpdate;
};

TEST_F(ThreadTest, ALatentNativesTaskIsUpdatedOnceBeforeItIsLinked)
{
    RegisterHookedLatent<OneUpdateTask>("prober", "probe");
    world.Class("prober").Latent("probe", {});
    world.Class("probing", "prober").Body().Start("probe");
    int updates = 0;
    bool linked = true;
    s_hook = [&](ScriptObject& object) {
        ++updates;
        linked = static_cast<const ScriptExec*>(object.GetStateThread())->HasChildren();
    };
    world.Start("probing");
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(linked);
}

/// Runs until it is aborted, and calls `onDestroyed` as it is destroyed.
class LingeringTask final : public ScriptTask {
public:
    explicit LingeringTask(std::function<void()> onDestroyed)
        : m_onDestroyed(std::move(onDestroyed))
    {
    }
    ~LingeringTask() override { m_onDestroyed(); }

    bool IsRunning() const override { return m_isRunning; }
    void Update(float) override {}
    void Abort() override { m_isRunning = false; }

private:
    std::function<void()> m_onDestroyed;
    bool m_isRunning = true;
};

// The body returns with a child still running, which is aborted with it; the child is released
// only once the update has returned and the object has let go of its body.
TEST_F(ThreadTest, AChildThatABodyLeavesRunningIsReleasedAfterTheBody)
{
    RegisterHookedLatent<LingeringTask>("lingerer", "linger");
    world.Class("lingerer", "base").Latent("linger", {});
    world.Class("leaver", "lingerer").Body().Start("linger").Call("note", {"left"}).Return();
    int released = 0;
    bool bodyWasGone = false;
    s_hook = [&](ScriptObject& object) {
        ++released;
        bodyWasGone = object.GetStateThread() == nullptr;
    };
    world.Start("leaver");
    EXPECT_EQ(Notes(), "left");
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(bodyWasGone);
}

// The child that an ended body leaves running changes the state as it is aborted: the new body
// runs on, and the old thread is released only once its abort is over.
TEST_F(ThreadTest, AStateChosenAsTheEndedBodysChildIsAbortedWins)
{
    actor.Body().Start("pause", {9.0}).Return();
    actor.State("chosen").Body().Call("note", {"chosen"}).Yield();
    ScriptObject& object = world.Create("actor");
    TimedTask::s_onAbort = [&] { object.ChangeState(1); };
    object.StartObject();
    EXPECT_EQ(Notes(), "chosen");
    EXPECT_EQ(object.GetState(), 1u);
    EXPECT_NE(object.GetStateThread(), nullptr);
}

// A native's arguments are the caller's operands still, while the native runs.
TEST_F(ThreadTest, ANativeThatCollectsKeepsItsArguments)
{
    auto* keeper = new TestDescriptor("keeper");
    keeper->natives["hold"] = [](void*, int, const ScriptWord* arguments, void*) {
        s_hook(*arguments[0].AsAddress<ScriptObject>());
        return 0;
    };
    keeper->latents["watch"] = [](void*, int, const ScriptWord* arguments,
                                  const ScriptMethod*) -> ScriptTask* {
        s_hook(*arguments[1].AsAddress<ScriptObject>());
        return nullptr;
    };
    ScriptManager::Get().RegisterNativeType(keeper);
    world.Class("rabbit", "base");
    world.Class("keeper").Native("hold", kVoid, {"rabbit"}).Latent("watch", {kInt, "rabbit"});
    world.Class("carer", "keeper").Body()
        .New("rabbit").Call("hold")
        .Push(1).New("rabbit").Start("watch");
    int spared = 0;
    s_hook = [&](ScriptObject& rabbit) {
        const GCHandle<ScriptObject> watched(&rabbit);
        GarbageCollector::Get().FullCollect();
        spared += watched.Get() == &rabbit && rabbit.GetTypeName() == Symbol("Script: rabbit");
    };
    world.Start("carer");
    EXPECT_EQ(spared, 2);
}

// The thread is marked early in the cycle; then it takes the only reference to an object out of
// another that the cycle has not reached yet, and yields holding it as an operand.
TEST_F(ThreadTest, AnIncrementalCycleSparesWhatAMarkedThreadTakesIntoItsOperands)
{
    world.Class("rabbit", "base");
    world.Class("box", "base").Member("kept", "rabbit").Body().New("rabbit").Set("kept");
    actor.Member("box", "box").Member("kept", "rabbit");
    actor.Function("later", kInt).Yield().Push(1).ReturnValue();
    actor.Body().Yield()
        .Get("box").Field("kept")
        .Get("box").FieldRef("kept").PushNull().Store()
        .Call("later").Pop().Set("kept");
    ScriptObject& object = world.Start("actor");
    ScriptObject& box = world.Start("box");
    ScriptObject* const rabbit = Member<ScriptRef<ScriptObject>>(box, "kept");
    const GCHandle<ScriptObject> watched(rabbit);
    GarbageCollector& collector = GarbageCollector::Get();
    collector.FullCollect();
    collector.StartCycle();
    const GCObject& thread = *object.GetStateThread();
    while (!thread.IsMarked()) {
        collector.Update(1);
    }
    collector.Update(1);  // the thread's references
    ASSERT_FALSE(box.IsMarked());

    Member<ScriptRef<ScriptObject>>(object, "box") = &box;
    world.Update(0.1f);
    EXPECT_EQ(Member<ScriptRef<ScriptObject>>(box, "kept"), nullptr);
    while (GarbageCollector::GetPhase() != GCPhase::Idle) {
        collector.Update(1);
    }
    ASSERT_EQ(watched.Get(), rabbit);
    world.Update(0.1f);
    EXPECT_EQ(Member<ScriptRef<ScriptObject>>(object, "kept"), rabbit);
    EXPECT_EQ(rabbit->GetTypeName(), Symbol("Script: rabbit"));
}

// clang-format on

TEST_F(ThreadTest, HoldersFollowWhatTheSchedulerDrives)
{
    struct Idler : Thread {};
    struct Alarm : ScheduledCallback {};
    const CoreFixture core;
    const RefPtr<Thread> thread = new Idler;
    const RefPtr<ScheduledCallback> alarm = new Alarm;
    EXPECT_FALSE((new ThreadHolder(*thread, false))->IsRunning());
    alarm->ScheduleIn(alarm->GetTimeGroup(), 1.0f);

    ScriptTask* const holders[] = {new ThreadHolder(*thread, true), new CallbackHolder(*alarm)};
    for (ScriptTask* holder : holders) {
        EXPECT_TRUE(holder->IsRunning());
        holder->Abort();
        EXPECT_FALSE(holder->IsRunning());
    }
    GarbageCollector::Get().FullCollect();
}

}  // namespace
}  // namespace qelScript
