#include "platform/sound/SoundSystem.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Process.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace host {
namespace {

constexpr Cycles kCyclesPerFrame = kCyclesPerSecond / kSoundRate;
static_assert(kCyclesPerFrame * kSoundRate == kCyclesPerSecond);

/// A process that was suspended for longer than this skips the rest, instead of mixing it all.
constexpr uint64_t kMaxBacklogFrames = 2 * kSoundRate;

/// Made on first use, which also keeps its 2 MB out of the executable.
std::optional<SoundProcessor> g_processor;
std::unique_ptr<SoundOutput> g_output;
/// The clock's time, in frames, up to which sound has been mixed.
uint64_t g_mixedUntil = 0;

void MixDueFrames()
{
    const uint64_t now = GetCycles() / kCyclesPerFrame;
    uint64_t due = std::min(now - std::exchange(g_mixedUntil, now), kMaxBacklogFrames);
    while (due > 0) {
        std::array<StereoFrame, 1024> buffer;
        const std::span frames(buffer.data(), std::min<uint64_t>(due, buffer.size()));
        g_processor->Mix(frames);
        if (g_output) {
            g_output->Write(frames);
        }
        due -= frames.size();
    }
}

void FinishOutput()
{
    SetSoundOutput(nullptr);
}

}  // namespace

SoundProcessor& GetSoundProcessor()
{
    if (!g_processor) {
        g_processor.emplace();
        g_mixedUntil = GetCycles() / kCyclesPerFrame;
        AddVerticalBlankListener(MixDueFrames);
    }
    MixDueFrames();
    return *g_processor;
}

void SetSoundOutput(std::unique_ptr<SoundOutput> output)
{
    // What came due before now belongs to the previous output.
    GetSoundProcessor();
    g_output = std::move(output);
    if (g_output) {
        AddExitHandler(FinishOutput);
    }
}

}  // namespace host
