/*
 * Times one scheduler frame with 2000 started threads that add no behaviour of their own.
 */
#include "tests/support/core/CoreFixture.h"

#include <benchmark/benchmark.h>

namespace qelThread {
namespace {

struct EmptyTask final : Thread {};

void SchedulerFrameOf2000EmptyTasks(benchmark::State& state)
{
    const support::CoreFixture core;
    // Creating and starting the threads happens before timing begins.
    for (int i = 0; i < 2000; ++i) {
        MakeRef<EmptyTask>(AllocKind::QelThread)->Start();
    }
    for (auto _ : state) {
        core.RunFrame();
    }
}
BENCHMARK(SchedulerFrameOf2000EmptyTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qelThread
