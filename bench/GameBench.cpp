#include "core/app/PS2Platform.h"
#include "core/memory/Heap.h"
#include "core/tasks/Thread.h"
#include "game/app/Game.h"
#include "game/program/GameProgram.h"
#include "platform/kernel/Console.h"
#include "platform/pad/PadSocket.h"
#include "platform/storage/Disc.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace game {
namespace {

using namespace support;

/// The real executable on the sample disc, from its start to its exit, drawn and mixed.
void SampleGame(benchmark::State& state)
{
    const int64_t frames = state.range(0);
    for (auto _ : state) {
        const TempStorage storage;
        const std::vector<std::string> arguments = {"--headless", "--audio", "/dev/null",
                                                    "--frames", std::to_string(frames)};
        if (GameProcess(storage.GetHostFolder(), arguments).Wait().status != 0) {
            state.SkipWithError("the game failed");
        }
    }
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["fps"] = {static_cast<double>(frames),
                             benchmark::Counter::kIsIterationInvariantRate};
    state.counters["resident_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(SampleGame)
    ->ArgName("frames")
    ->Arg(1)
    ->Arg(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/// Notes the heap's peak use in each stretch of frames, and quits the game after the last.
class HeapWatch final : public Thread {
public:
    static constexpr int kFramesPerStretch = 2000;
    static constexpr int kStretches = 11;

    std::array<uint32_t, kStretches> peaks = {};

private:
    bool Update(float) override
    {
        uint32_t& peak = peaks[m_frame / kFramesPerStretch];
        peak = std::max(peak, GetMainHeap().GetBytesInUse());
        if (++m_frame == kFramesPerStretch * kStretches) {
            Application::Get().Quit();
            Stop();
        }
        return false;
    }

    int m_frame = 0;
};

/// The first stretch holds the movie and the loading, and is left out.
void SampleHeapOver20000Frames(benchmark::State& state)
{
    static constexpr const char* kArguments[] = {"cdrom0:\\VANTOREL.ELF;1"};
    for (auto _ : state) {
        const TempStorage storage;
        const host::ConsoleCapture console;
        host::SetDiscFolder(GetSampleDisc().native());
        host::SetPadInput(0, {});

        Game game(GetGameExtensions());
        PS2Platform::Get().Init(1, kArguments);
        game.Init();
        const RefPtr<HeapWatch> watch = MakeRef<HeapWatch>(AllocKind::Debug);
        watch->Start();
        game.MainLoop();
        game.Destroy();
        state.counters["first_peak_bytes"] = watch->peaks[1];
        state.counters["growth_bytes"] = static_cast<double>(watch->peaks.back()) - watch->peaks[1];
    }
}
BENCHMARK(SampleHeapOver20000Frames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace game
