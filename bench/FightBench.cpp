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

/// The way into the yard at ten frames a second, to its checkpoint, and a whip every four frames
/// with a touch of the stick to the north: the heroes fight the yard's twenty foes, which all wake
/// as the fight moves north.
std::string MakeFightPad(int frames)
{
    std::string pad = "0\n140 ly=-1\n175 lx=1\n198 ly=-1\n203 lx=1 ly=-1\n221 ly=-1\n259\n";
    for (int frame = 290; frame < frames; frame += 4) {
        pad += std::to_string(frame) + " square ly=-1\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}

/// The real executable on the sample disc, headless, from its start through the fight in the yard,
/// drawn and mixed. The disc runs at ten frames a second of game time, as the sample's tests do,
/// so that the pad script reaches the yard; the figure is frames a second of the machine's time.
void SampleFightInTheYard(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    const auto childSeconds = [] {
        rusage usage;
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    const double cpuBefore = childSeconds();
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
    state.counters["fps"] = {static_cast<double>(frames),
                             benchmark::Counter::kIsIterationInvariantRate};
    // Frames for each second of the game's processor time, all threads together: the figure that
    // a loaded machine does not change.
    state.counters["fps_per_cpu_second"] = static_cast<double>(frames) *
                                           static_cast<double>(state.iterations()) /
                                           (childSeconds() - cpuBefore);
}
BENCHMARK(SampleFightInTheYard)
    ->ArgName("frames")
    ->Arg(700)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
