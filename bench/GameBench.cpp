#include "core/app/PS2Platform.h"
#include "core/memory/Heap.h"
#include "game/app/Game.h"
#include "game/program/GameProgram.h"
#include "platform/graphics/gs/Rasteriser.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/Frames.h"
#include "platform/pad/PadScript.h"
#include "platform/storage/Disc.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <optional>
#include <span>
#include <sstream>
#include <string>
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

/// Plays the pad script (the visit unless told) in the real executable on the sample disc, drawn
/// and mixed, from its start to its exit.
bool PlaySample(int64_t frames, const std::vector<std::string>& wrapper = {},
                const char* padScript = kVisit)
{
    const TempStorage storage;
    WriteFile(storage.GetHostFolder() / "play.pad", padScript);
    std::vector<std::string> arguments = {"--pad",    "play.pad", "--audio",
                                          "play.wav", "--frames", std::to_string(frames)};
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

/// The first `count` processors that this process may run on, as taskset lists them; empty when
/// it may use fewer.
std::string ListFirstProcessors(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return {};
    }
    std::string list;
    for (int processor = 0; processor < CPU_SETSIZE && count > 0; ++processor) {
        if (CPU_ISSET(processor, &allowed)) {
            list += (list.empty() ? "" : ",") + std::to_string(processor);
            --count;
        }
    }
    return count == 0 ? list : std::string();
}

/// Plays the pad script in a window under Xvfb, paced by the vertical blank, on `cores` processors
/// (the game, its drawing threads and the X server together) or on all when `cores` is 0. The
/// frames a second and the processor time a frame (every thread of the game and of the X server,
/// user and system) leave out start-up, loading and shutdown: they come from the difference
/// between a short and a long run.
void PlayInAWindow(benchmark::State& state, const char* padScript, int64_t shortRun,
                   int64_t longRun, int cores)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> wrapper = {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
    if (cores > 0) {
        const std::string processors = ListFirstProcessors(cores);
        if (processors.empty()) {
            state.SkipWithError("too few processors");
            return;
        }
        wrapper.insert(wrapper.begin(), {"taskset", "-c", processors});
    }
    double extraSeconds = 0;
    double extraProcessorSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double processorAtStart = GetChildrenSeconds();
        const bool shortRan = PlaySample(shortRun, wrapper, padScript);
        const Clock::time_point middle = Clock::now();
        const double processorInMiddle = GetChildrenSeconds();
        const bool longRan = PlaySample(longRun, wrapper, padScript);
        extraSeconds +=
            std::chrono::duration<double>((Clock::now() - middle) - (middle - start)).count();
        extraProcessorSeconds +=
            (GetChildrenSeconds() - processorInMiddle) - (processorInMiddle - processorAtStart);
        if (!shortRan || !longRan) {
            state.SkipWithError("the game failed in a window");
        }
    }
    const auto extraFrames = static_cast<double>((longRun - shortRun) * state.iterations());
    state.counters["fps"] = extraFrames / extraSeconds;
    state.counters["cpu_ms_per_frame"] = extraProcessorSeconds * 1000 / extraFrames;
    state.counters["cores"] = cores > 0 ? cores : host::gs::CountUsableCores();
}

void SampleInAWindow(benchmark::State& state)
{
    constexpr int64_t kShortRun = 300;
    constexpr int64_t kLongRun = 1200;
    PlayInAWindow(state, kVisit, kShortRun, kLongRun, 0);
}
BENCHMARK(SampleInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// The main route at the disc's sixty frames a second: through the front end into the level, then
/// on through the hall, the gallery, the garden and the grotto, which stream in on the way, and
/// round the grotto's great pillar.
constexpr const char* kMainRoute = R"(0
600 cross
672
3120 ly=-1
4380 lx=1
5208 ly=-1
5388 lx=1 ly=-0.5
5712 lx=0.55 ly=-1
6036 ly=-1
7404
)";

/// The main route in a window on four processors. The short run holds the movie, the front end and
/// the level's loading, as the first stretch of the headless watches below does.
void SampleMainRouteInAWindow(benchmark::State& state)
{
    constexpr int64_t kShortRun = 2000;
    constexpr int64_t kLongRun = 7404;
    constexpr int kCores = 4;
    PlayInAWindow(state, kMainRoute, kShortRun, kLongRun, kCores);
}
BENCHMARK(SampleMainRouteInAWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// The way into the yard of the abbey at sixty frames a second, to its checkpoint, and a whip every
/// 24 frames with a touch of the stick to the north, as the fight of the sample's tests plays it at
/// ten: the yard streams in, and its twenty foes wake as the fight moves north.
std::string MakeYardFightPad(int frames)
{
    std::string pad = "0\n840 ly=-1\n1050 lx=1\n1188 ly=-1\n1218 lx=1 ly=-0.5\n1272 lx=0.55 "
                      "ly=-1\n1326 ly=-1\n1554\n";
    for (int frame = 1740; frame < frames; frame += 24) {
        pad += std::to_string(frame) + " square ly=-1\n" + std::to_string(frame + 6) + "\n";
    }
    return pad;
}

/// Per stretch of frames: the heap's peak use, the longest time between two frames, in real time
/// and in the processor time of all the process's threads, how many frames took more processor
/// time than a frame at sixty a second lasts, and how many vertical blanks fell in the slowest
/// frame and in how many frames two or more fell (each runs the hardware on the game thread,
/// headless); and the longest processor time from one vertical blank to the next, which holds the
/// game's work between them and one blank's hardware work, and how many such periods took more
/// processor time than a frame at sixty a second lasts.
struct FrameFigures {
    static constexpr int kFramesPerStretch = 2000;
    static constexpr int kMaxStretches = 11;

    std::array<uint32_t, kMaxStretches> peaks = {};
    std::array<double, kMaxStretches> slowestSeconds = {};
    std::array<double, kMaxStretches> slowestProcessorSeconds = {};
    std::array<int, kMaxStretches> slowestProcessorFrames = {};
    std::array<int, kMaxStretches> slowestProcessorBlanks = {};
    std::array<int, kMaxStretches> framesOverBudget = {};
    std::array<int, kMaxStretches> framesOfTwoBlanks = {};
    std::array<double, kMaxStretches> slowestBlankProcessorSeconds = {};
    std::array<int, kMaxStretches> blanksOverBudget = {};
};

/// Notes the figures of the frames while it lives, and quits the game after the last stretch. A
/// frame runs from the end of one pass of the frame loop to the end of the next, where the host
/// counts it, so that it holds one pass's update, drawing and wait, and the hardware's work that
/// falls in them. One watch at a time hears the frames and the vertical blanks.
class FrameWatch final {
public:
    static constexpr double kFrameBudgetSeconds = 1.0 / 60;

    explicit FrameWatch(int stretches) : m_stretches(stretches)
    {
        s_listening = this;
        host::SetFrameListener([] { s_listening->NoteFrameEnd(); });
        host::AddVerticalBlankListener(OnVerticalBlank);
    }
    ~FrameWatch()
    {
        host::RemoveVerticalBlankListener(OnVerticalBlank);
        host::SetFrameListener(nullptr);
        s_listening = nullptr;
    }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    const FrameFigures& GetFigures() const { return m_figures; }

private:
    using Clock = std::chrono::steady_clock;

    /// Frame `m_frame` has just ended; the first has no start to be measured from. Frames counted
    /// after the last, before the game's loop sees the quit, have no stretch and are not watched.
    void NoteFrameEnd()
    {
        if (m_frame == FrameFigures::kFramesPerStretch * m_stretches) {
            return;
        }
        FrameFigures& figures = m_figures;
        const int stretch = m_frame / FrameFigures::kFramesPerStretch;
        uint32_t& peak = figures.peaks[stretch];
        peak = std::max(peak, GetMainHeap().GetBytesInUse());
        const Clock::time_point now = Clock::now();
        const std::clock_t processorNow = std::clock();
        const uint64_t blanksNow = host::GetVerticalBlankCount();
        if (m_frame > 0) {
            const auto blanks = static_cast<int>(blanksNow - m_lastBlanks);
            figures.framesOfTwoBlanks[stretch] += blanks > 1;
            const double seconds = std::chrono::duration<double>(now - m_last).count();
            figures.slowestSeconds[stretch] = std::max(figures.slowestSeconds[stretch], seconds);
            const double processorSeconds =
                static_cast<double>(processorNow - m_lastProcessor) / CLOCKS_PER_SEC;
            figures.framesOverBudget[stretch] += processorSeconds > kFrameBudgetSeconds;
            if (processorSeconds > figures.slowestProcessorSeconds[stretch]) {
                figures.slowestProcessorSeconds[stretch] = processorSeconds;
                figures.slowestProcessorFrames[stretch] = m_frame;
                figures.slowestProcessorBlanks[stretch] = blanks;
            }
        }
        m_last = now;
        m_lastProcessor = processorNow;
        m_lastBlanks = blanksNow;
        if (++m_frame == FrameFigures::kFramesPerStretch * m_stretches) {
            Application::Get().Quit();
        }
    }

    static void OnVerticalBlank() { s_listening->NoteBlank(); }

    /// Blanks before the first frame's end, and after the last's, are not watched.
    void NoteBlank()
    {
        if (m_frame == 0 || m_frame == FrameFigures::kFramesPerStretch * m_stretches) {
            return;
        }
        const std::clock_t processorNow = std::clock();
        if (m_lastBlankProcessor) {
            const int stretch = m_frame / FrameFigures::kFramesPerStretch;
            const double seconds =
                static_cast<double>(processorNow - *m_lastBlankProcessor) / CLOCKS_PER_SEC;
            double& slowest = m_figures.slowestBlankProcessorSeconds[stretch];
            slowest = std::max(slowest, seconds);
            m_figures.blanksOverBudget[stretch] += seconds > kFrameBudgetSeconds;
        }
        m_lastBlankProcessor = processorNow;
    }

    static inline FrameWatch* s_listening = nullptr;

    FrameFigures m_figures;
    int m_stretches;
    int m_frame = 0;
    Clock::time_point m_last;
    std::clock_t m_lastProcessor = 0;
    uint64_t m_lastBlanks = 0;
    std::optional<std::clock_t> m_lastBlankProcessor;
};

/// The pad script with its frames counted from the present one: the host counts frames from the
/// start of the process, and a game played in it before has counted frames of its own. A line's
/// frame is its first word, after any spaces, as the script's reader takes it.
std::string CountFromNow(const std::string& padScript)
{
    const uint64_t now = host::GetFrameNumber();
    std::istringstream lines(padScript);
    std::string shifted;
    for (std::string line; std::getline(lines, line);) {
        const char* const start = line.data();
        const char* const end = start + line.size();
        const char* first =
            std::find_if_not(start, end, [](unsigned char c) { return std::isspace(c); });
        uint64_t frame = 0;
        const auto [rest, error] = std::from_chars(first, end, frame);
        shifted +=
            error == std::errc() ? std::to_string(now + frame) + std::string(rest, end) : line;
        shifted += '\n';
    }
    return shifted;
}

/// Plays the pad script headless in this process on the sample disc, for whole stretches of
/// frames, in the disc's first level or in `level`. The first stretch holds the movie and the
/// loading.
FrameFigures PlayInProcess(const std::string& padScript, int stretches, const char* level = nullptr)
{
    static constexpr const char* kArguments[] = {"cdrom0:\\VANTOREL.ELF;1"};
    const TempStorage storage;
    const host::ConsoleCapture console;
    std::filesystem::path disc = GetSampleDisc();
    if (level) {
        disc = storage.GetDiscFolder();
        std::filesystem::copy(GetSampleDisc(), disc, std::filesystem::copy_options::recursive);
        const std::filesystem::path ini = disc / "vantorel/game.ini";
        std::string settings = ReadFile(ini);
        const std::string rate = "int32 maxfps = 60;";
        settings.replace(settings.find(rate), rate.size(), rate + " symbol level = " + level + ";");
        WriteFile(ini, settings);
    }
    host::SetDiscFolder(disc.native());
    std::string error;
    host::PlayPadScript(host::PadScript::Parse(CountFromNow(padScript), error));

    Game game(GetGameExtensions());
    PS2Platform::Get().Init(1, kArguments);
    game.Init();
    FrameFigures figures;
    {
        const FrameWatch watch(stretches);
        game.MainLoop();
        figures = watch.GetFigures();
    }
    game.Destroy();
    host::PlayPadScript(std::nullopt);
    return figures;
}

/// The slowest of the stretches after the first, which holds the movie and the loading.
double GetSlowestInPlay(std::span<const double> slowest)
{
    return *std::max_element(slowest.begin() + 1, slowest.end());
}

/// Plays the visit and then idles in the level, and tells how the heap grows.
void SampleOver20000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        const FrameFigures figures = PlayInProcess(kVisit, FrameFigures::kMaxStretches);
        state.counters["first_peak_bytes"] = figures.peaks[1];
        state.counters["growth_bytes"] =
            static_cast<double>(figures.peaks.back()) - figures.peaks[1];
        state.counters["slowest_frame_ms"] = std::ranges::max(figures.slowestSeconds) * 1000;
        state.counters["slowest_frame_in_play_ms"] =
            GetSlowestInPlay(figures.slowestSeconds) * 1000;
    }
}
BENCHMARK(SampleOver20000Frames)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// The longest that a frame takes in play, against the 16.7 ms of a frame at sixty a second, with
/// the vertical blanks that fell in it; how many frames of play take longer than that, and in how
/// many two or more blanks fell. The game times its frames by its own clock, which counts 295 ticks
/// to the microsecond where the console's runs at 294.912 MHz: a frame at sixty lasts 1,565 cycles
/// and a counter read longer than a blank, so about one frame in 2,600 begins just before a blank
/// and ends just after the next. The hardware draws a list at every blank, and such a frame holds
/// the drawing of two; the longest processor time from one blank to the next, and how many such
/// periods take more than a frame at sixty lasts, hold one list's drawing each.
/// Headless, the vertical blank does not wait, so a frame takes the time of its own work; its
/// processor time, all threads together, is what it would take on one core, and moves less with
/// the machine's load than real time, which counts one core only under `taskset -c N`.
void ReportSlowestFrame(benchmark::State& state, const FrameFigures& figures, int stretches)
{
    const std::span<const double> processor(figures.slowestProcessorSeconds.data(), stretches);
    const auto slowest = std::max_element(processor.begin() + 1, processor.end());
    state.counters["slowest_frame_cpu_ms"] = *slowest * 1000;
    const auto slowestStretch = static_cast<size_t>(slowest - processor.begin());
    state.counters["slowest_frame"] = figures.slowestProcessorFrames[slowestStretch];
    state.counters["slowest_frame_blanks"] = figures.slowestProcessorBlanks[slowestStretch];
    state.counters["slowest_frame_real_ms"] =
        GetSlowestInPlay(std::span(figures.slowestSeconds.data(), stretches)) * 1000;
    const std::span<const int> overBudget(figures.framesOverBudget.data() + 1, stretches - 1);
    state.counters["frames_over_budget"] = std::reduce(overBudget.begin(), overBudget.end());
    const std::span<const int> twoBlanks(figures.framesOfTwoBlanks.data() + 1, stretches - 1);
    state.counters["frames_of_two_blanks"] = std::reduce(twoBlanks.begin(), twoBlanks.end());
    const std::span<const double> blanks(figures.slowestBlankProcessorSeconds.data() + 1,
                                         stretches - 1);
    state.counters["slowest_blank_cpu_ms"] = std::ranges::max(blanks) * 1000;
    const std::span<const int> blanksOver(figures.blanksOverBudget.data() + 1, stretches - 1);
    state.counters["blanks_over_budget"] = std::reduce(blanksOver.begin(), blanksOver.end());
    state.counters["cores"] = host::gs::CountUsableCores();
}

/// The main route, with the streaming of each place that it passes.
void SampleMainRouteSlowestFrame(benchmark::State& state)
{
    constexpr int kStretches = 4;
    for (auto _ : state) {
        ReportSlowestFrame(state, PlayInProcess(kMainRoute, kStretches), kStretches);
    }
}
BENCHMARK(SampleMainRouteSlowestFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

/// The way into the yard and the fight there, with the yard's streaming.
void SampleYardSlowestFrame(benchmark::State& state)
{
    constexpr int kStretches = 4;
    const std::string pad = MakeYardFightPad(kStretches * FrameFigures::kFramesPerStretch);
    for (auto _ : state) {
        ReportSlowestFrame(state, PlayInProcess(pad, kStretches, "abbey"), kStretches);
    }
}
BENCHMARK(SampleYardSlowestFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace game
