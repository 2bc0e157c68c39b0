#include "tests/support/natives/NativeWorld.h"

#include <benchmark/benchmark.h>

namespace support {
namespace {

/// A script's loop around `isequal(self, self)`. The time for one call includes its turn of the
/// loop.
void NativeCallWithTwoArguments(benchmark::State& state)
{
    constexpr int kCalls = 100'000;

    NativeWorld world;
    // clang-format off
    world.Class("bench", "basescript").Function("loop", kInt).Local("i", kInt)
        .Label("next").Get("i").Push(kCalls).Less().JumpIfFalse("done")
        .Self().Self().Call("isequal").JumpIfFalse("done")
        .Increment("i").Jump("next")
        .Label("done").Get("i").ReturnValue();
    // clang-format on
    ScriptObject& object = world.Start("bench");
    while (state.KeepRunningBatch(kCalls)) {
        if (Call<int>(object, "loop") != kCalls) {
            state.SkipWithError("the native gave a wrong result");
        }
    }
}
BENCHMARK(NativeCallWithTwoArguments);

}  // namespace
}  // namespace support
