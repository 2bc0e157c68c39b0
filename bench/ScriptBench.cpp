#include "tests/support/script/ScriptWorld.h"

#include <benchmark/benchmark.h>

namespace support {
namespace {

void Expect(benchmark::State& state, int result, int expected)
{
    if (result != expected) {
        state.SkipWithError("the script gave a wrong result");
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
    for (auto _ : state) {
        Expect(state, Call<int>(object, "loop"), 3LL * kTurns * (kTurns - 1) / 2 % kModulus);
    }
}
BENCHMARK(ScriptArithmeticLoop)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        Expect(state, Call<int>(object, "fib", 30), 832'040);
    }
}
BENCHMARK(ScriptFibonacci30)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        count = 0;
        world.Update(1.0f / 60.0f, kFrames);
        Expect(state, count, kFrames);
    }
}
BENCHMARK(ScriptThreadSwitches)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace support
