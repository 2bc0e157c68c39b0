#include "tests/support/game/GameProcess.h"
#include "tests/support/storage/TempStorage.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace game {
namespace {

using namespace support;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// The way into the yard at ten frames a second, round the grotto's pillar, to its checkpoint, and
/// a whip every four frames with a touch of the stick to the north: the heroes fight the yard's
/// twenty foes, which all wake as the fight moves north.
std::string MakeFightPad(int frames)
{
    std::string pad = "0\n140 ly=-1\n175 lx=1\n198 ly=-1\n203 lx=1 ly=-0.5\n212 lx=0.55 ly=-1\n"
                      "221 ly=-1\n259\n";
    for (int frame = 290; frame < frames; frame += 4) {
        pad += std::to_string(frame) + " square ly=-1\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}

rusage GetChildrenUsage()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage;
}

double GetChildrenSeconds()
{
    const rusage usage = GetChildrenUsage();
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The real executable on the sample disc, headless, from its start through the fight in the yard,
/// drawn and mixed. The disc runs at ten frames a second of game time, as the sample's tests do,
/// so that the pad script reaches the yard; the figure is frames a second of the machine's time.
void SampleFightInTheYard(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    const double cpuBefore = GetChildrenSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        const TempStorage storage;
        const fs::path disc = storage.GetDiscFolder();
        fs::copy(GetSampleDisc(), disc, fs::copy_options::recursive);
        const fs::path ini = disc / "vantorel/game.ini";
        std::string settings = ReadText(ini);
        const std::string rate = "int32 maxfps = 60;";
        settings.replace(settings.find(rate), rate.size(),
                         "int32 maxfps = 10; symbol level = abbey;");
        WriteText(ini, settings);
        WriteText(storage.GetHostFolder() / "fight.pad", MakeFightPad(frames));
        state.ResumeTiming();
        // Mixed into a file, as the sample's tests do.
        const std::vector<std::string> arguments = {
            "--headless", "--disc",   disc.string(),         "--card",
            "card",       "--pad",    "fight.pad",           "--audio",
            "fight.wav",  "--frames", std::to_string(frames)};
        if (const GameResult result = GameProcess(storage.GetHostFolder(), arguments).Wait();
            result.status != 0) {
            state.SkipWithError(("the game failed: " + result.errors).c_str());
        }
    }
    const double cpuSeconds = GetChildrenSeconds() - cpuBefore;
    const double framesPlayed =
        static_cast<double>(frames) * static_cast<double>(state.iterations());
    state.counters["fps"] = {static_cast<double>(frames),
                             benchmark::Counter::kIsIterationInvariantRate};
    // The game's processor time, all threads together: the figure that a loaded machine does not
    // change.
    state.counters["fps_per_cpu_second"] = framesPlayed / cpuSeconds;
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / framesPlayed;
    // The largest resident set of any game this process has waited for, so run each length alone
    // (--benchmark_filter) for the peak of that length.
    state.counters["peak_MB"] = static_cast<double>(GetChildrenUsage().ru_maxrss) / 1024;
}
BENCHMARK(SampleFightInTheYard)
    ->ArgName("frames")
    ->Arg(700)
    ->Arg(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
