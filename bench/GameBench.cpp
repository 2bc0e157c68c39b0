#include "core/app/PS2Platform.h"
#include "core/memory/Heap.h"
#include "core/tasks/Thread.h"
#include "game/app/Game.h"
#include "game/program/GameProgram.h"
#include "platform/graphics/gs/Rasteriser.h"
#include "platform/kernel/Console.h"
#include "platform/pad/PadScript.h"
#include "platform/storage/Disc.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace game {
namespace {

using namespace support;

/// Through the front end into the level, then about the hall, the gallery and the grotto.
constexpr const char* kVisit = R"(20 start
22
200 cross
202
400 triangle l1
700 triangle l1 lx=0.5
760 triangle l1
1000 triangle r1
1100 square ly=-0.3
1300 circle rx=0.25
1500 cross
1502
1600 triangle l1
)";

double GetChildrenSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double GetChildrenPeakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// Plays the visit in the real executable on the sample disc, drawn and mixed, from its start to
/// its exit.
bool PlaySample(int64_t frames, const std::vector<std::string>& wrapper = {})
{
    const TempStorage storage;
    WriteFile(storage.GetHostFolder() / "visit.pad", kVisit);
    std::vector<std::string> arguments = {"--pad",     "visit.pad", "--audio",
                                          "visit.wav", "--frames",  std::to_string(frames)};
    if (wrapper.empty()) {
        arguments.insert(arguments.begin(), "--headless");
    }
    return GameProcess(storage.GetHostFolder(), arguments, wrapper).Wait().status == 0;
}

/// Headless. With one frame, the time is that of start-up, the first frame and shutdown. The
/// processor time counts every thread, user and system.
void SampleGame(benchmark::State& state)
{
    const int64_t frames = state.range(0);
    const double secondsBefore = GetChildrenSeconds();
    for (auto _ : state) {
        if (!PlaySample(frames)) {
            state.SkipWithError("the game failed");
        }
    }
    const double seconds = GetChildrenSeconds() - secondsBefore;
    state.counters["fps"] = {static_cast<double>(frames),
                             benchmark::Counter::kIsIterationInvariantRate};
    state.counters["cpu_ms_per_frame"] =
        seconds * 1000 / static_cast<double>(frames * state.iterations());
    state.counters["resident_MB"] = GetChildrenPeakMegabytes();
}
BENCHMARK(SampleGame)
    ->ArgName("frames")
    ->Arg(1)
    ->Arg(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/// In a window under Xvfb, paced by the vertical blank. The frames a second and the processor time
/// a frame (every thread of the game and of the X server, user and system) leave out start-up and
/// shutdown: they come from the difference between a short and a long run.
void SampleInAWindow(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int64_t kShortRun = 300;
    constexpr int64_t kLongRun = 1200;
    const std::vector<std::string> xvfb = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
    double extraSeconds = 0;
    double extraProcessorSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double processorAtStart = GetChildrenSeconds();
        const bool shortRan = PlaySample(kShortRun, xvfb);
        const Clock::time_point middle = Clock::now();
        const double processorInMiddle = GetChildrenSeconds();
        const bool longRan = PlaySample(kLongRun, xvfb);
        extraSeconds +=
            std::chrono::duration<double>((Clock::now() - middle) - (middle - start)).count();
        extraProcessorSeconds +=
            (GetChildrenSeconds() - processorInMiddle) - (processorInMiddle - processorAtStart);
        if (!shortRan || !longRan) {
            state.SkipWithError("the game failed in a window");
        }
    }
    const auto extraFrames = static_cast<double>((kLongRun - kShortRun) * state.iterations());
    state.counters["fps"] = extraFrames / extraSeconds;
    state.counters["cpu_ms_per_frame"] = extraProcessorSeconds * 1000 / extraFrames;
    state.counters["cores"] = host::gs::CountUsableCores();
}
BENCHMARK(SampleInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// Notes the heap's peak use in each stretch of frames and the longest time between two frames,
/// and quits the game after the last.
class FrameWatch final : public Thread {
public:
    static constexpr int kFramesPerStretch = 2000;
    static constexpr int kStretches = 11;

    std::array<uint32_t, kStretches> peaks = {};
    std::array<double, kStretches> slowestSeconds = {};

private:
    using Clock = std::chrono::steady_clock;

    bool Update(float) override
    {
        const int stretch = m_frame / kFramesPerStretch;
        uint32_t& peak = peaks[stretch];
        peak = std::max(peak, GetMainHeap().GetBytesInUse());
        const Clock::time_point now = Clock::now();
        if (m_frame > 0) {
            const double seconds = std::chrono::duration<double>(now - m_last).count();
            slowestSeconds[stretch] = std::max(slowestSeconds[stretch], seconds);
        }
        m_last = now;
        if (++m_frame == kFramesPerStretch * kStretches) {
            Application::Get().Quit();
            Stop();
        }
        return false;
    }

    int m_frame = 0;
    Clock::time_point m_last;
};

/// Plays the visit and then idles in the level. The first stretch holds the movie and the loading,
/// and is left out of the growth and of the slowest frame in play.
void SampleOver20000Frames(benchmark::State& state)
{
    static constexpr const char* kArguments[] = {"cdrom0:\\VANTOREL.ELF;1"};
    for (auto _ : state) {
        const TempStorage storage;
        const host::ConsoleCapture console;
        host::SetDiscFolder(GetSampleDisc().native());
        std::string error;
        host::PlayPadScript(host::PadScript::Parse(kVisit, error));

        Game game(GetGameExtensions());
        PS2Platform::Get().Init(1, kArguments);
        game.Init();
        const RefPtr<FrameWatch> watch = MakeRef<FrameWatch>(AllocKind::Debug);
        watch->Start();
        game.MainLoop();
        game.Destroy();
        host::PlayPadScript(std::nullopt);
        state.counters["first_peak_bytes"] = watch->peaks[1];
        state.counters["growth_bytes"] = static_cast<double>(watch->peaks.back()) - watch->peaks[1];
        state.counters["slowest_frame_ms"] = std::ranges::max(watch->slowestSeconds) * 1000;
        state.counters["slowest_frame_in_play_ms"] =
            *std::max_element(watch->slowestSeconds.begin() + 1, watch->slowestSeconds.end()) *
            1000;
    }
}
BENCHMARK(SampleOver20000Frames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace game
