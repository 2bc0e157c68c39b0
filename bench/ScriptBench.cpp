// The interpreter beside Lua 5.4 (the `lua5.4` program on the path) on the same algorithms, each
// script timing its own work so that starting the program is left out. Both sides count processor
// time, as Lua's `os.clock` does, so that a loaded machine does not favour either.

#include "tests/support/script/ScriptWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace support {
namespace {

/// Runs Lua's definitions, then times the expression `work` and prints the seconds and its value.
void RunLua(benchmark::State& state, const char* definitions, const char* work, long expected)
{
    const std::string command = std::string("lua5.4 -e '") + definitions +
                                " local t = os.clock() local r = " + work +
                                " print(os.clock() - t, r)' 2>/dev/null";
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0;
        long result = 0;
        const int read = pipe ? std::fscanf(pipe, "%lf %ld", &seconds, &result) : 0;
        if (pipe) {
            pclose(pipe);
        }
        if (read != 2) {
            state.SkipWithError("lua5.4 could not be run");
            return;
        }
        if (result != expected) {
            state.SkipWithError("Lua gave a wrong result");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void Expect(benchmark::State& state, int result, int expected)
{
    if (result != expected) {
        state.SkipWithError("the script gave a wrong result");
    }
}

/// Runs `work` for each iteration, timed by the processor time it takes.
void TimeWork(benchmark::State& state, auto work)
{
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        work();
        state.SetIterationTime(double(std::clock() - start) / CLOCKS_PER_SEC);
    }
}

/// Ten million turns of s = (s + i * 3) % 1000003.
void ScriptArithmeticLoop(benchmark::State& state)
{
    constexpr int kTurns = 10'000'000;
    constexpr int kModulus = 1'000'003;

    ScriptWorld world;
    // clang-format off
    world.Class("bench").Function("loop", kInt).Local("i", kInt).Local("s", kInt)
        .Label("next").Get("i").Push(kTurns).Less().JumpIfFalse("done")
        .Get("s").Get("i").Push(3).Multiply().Add().Push(kModulus).Modulo().Set("s")
        .Increment("i").Jump("next")
        .Label("done").Get("s").ReturnValue();
    // clang-format on
    ScriptObject& object = world.Start("bench");
    TimeWork(state, [&] {
        Expect(state, Call<int>(object, "loop"), 3LL * kTurns * (kTurns - 1) / 2 % kModulus);
    });
}
BENCHMARK(ScriptArithmeticLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

void LuaArithmeticLoop(benchmark::State& state)
{
    RunLua(state,
           "local function loop() local s, i = 0, 0 "
           "while i < 10000000 do s = (s + i * 3) % 1000003 i = i + 1 end return s end",
           "loop()", 3LL * 10'000'000 * (10'000'000 - 1) / 2 % 1'000'003);
}
BENCHMARK(LuaArithmeticLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

void ScriptFibonacci30(benchmark::State& state)
{
    ScriptWorld world;
    // clang-format off
    world.Class("bench").Function("fib", kInt, {{"n", kInt}})
        .Get("n").Push(2).Less().JumpIfFalse("recurse")
        .Get("n").ReturnValue()
        .Label("recurse")
        .Get("n").Push(1).Subtract().Call("fib")
        .Get("n").Push(2).Subtract().Call("fib")
        .Add().ReturnValue();
    // clang-format on
    ScriptObject& object = world.Start("bench");
    TimeWork(state, [&] { Expect(state, Call<int>(object, "fib", 30), 832'040); });
}
BENCHMARK(ScriptFibonacci30)->Unit(benchmark::kMillisecond)->UseManualTime();

void LuaFibonacci30(benchmark::State& state)
{
    RunLua(state,
           "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) "
           "end",
           "fib(30)", 832'040);
}
BENCHMARK(LuaFibonacci30)->Unit(benchmark::kMillisecond)->UseManualTime();

/// A thousand threads that each count and yield, for a thousand frames.
void ScriptThreadSwitches(benchmark::State& state)
{
    constexpr int kThreads = 1000;
    constexpr int kFrames = 1000;

    ScriptWorld world;
    AsmClass& counter = world.Class("counter").Member("count", kInt);
    counter.Body().Label("next").Increment("count").Yield().Jump("next");
    for (int i = 1; i < kThreads; ++i) {
        world.Start("counter");
    }
    int& count = Member<int>(world.Start("counter"), "count");
    TimeWork(state, [&] {
        count = 0;
        world.Update(1.0f / 60.0f, kFrames);
        Expect(state, count, kFrames);
    });
}
BENCHMARK(ScriptThreadSwitches)->Unit(benchmark::kMillisecond)->UseManualTime();

/// The same with coroutines, resumed in turn.
void LuaThreadSwitches(benchmark::State& state)
{
    RunLua(state,
           "local count, threads = 0, {} "
           "for i = 1, 1000 do threads[i] = coroutine.wrap(function() "
           "while true do count = count + 1 coroutine.yield() end end) end "
           "local function run() for f = 1, 1000 do for i = 1, 1000 do threads[i]() end end "
           "return count end",
           "run()", 1'000'000);
}
BENCHMARK(LuaThreadSwitches)->Unit(benchmark::kMillisecond)->UseManualTime();

/// A full collection while a thousand threads each hold eight references to their objects among
/// the operands they parked at a yield, which carry no types. The marker looks every such word up
/// among all live objects.
void ScriptCollectParkedOperands(benchmark::State& state)
{
    constexpr int kThreads = 1000;
    constexpr int kParkedOperands = 8;

    ScriptWorld world;
    AsmClass& holder = world.Class("holder");
    holder.Function("rest").Label("again").Yield().Jump("again");
    AsmCode& body = holder.Body();
    for (int i = 0; i < kParkedOperands; ++i) {
        body.Self();
    }
    body.Call("rest");
    for (int i = 0; i < kParkedOperands; ++i) {
        body.Pop();
    }
    for (int i = 0; i < kThreads; ++i) {
        world.Start("holder");
    }
    GarbageCollector& collector = GarbageCollector::Get();
    const int live = collector.GetCount();
    TimeWork(state, [&] {
        collector.FullCollect();
        Expect(state, collector.GetCount(), live);
    });
}
BENCHMARK(ScriptCollectParkedOperands)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace support
