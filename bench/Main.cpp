#include "platform/kernel/GameThread.h"

#include <benchmark/benchmark.h>

/// Benchmarks run where the game does: on the thread whose stack is in low memory.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    return host::RunOnGameThread([] {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    });
}
