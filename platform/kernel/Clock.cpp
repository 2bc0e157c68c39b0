#include "platform/kernel/Clock.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <thread>
#include <utility>

namespace host {
namespace {

using MachineClock = std::chrono::steady_clock;
using CycleDuration = std::chrono::duration<double, std::ratio<1, kCyclesPerSecond>>;

ClockMode g_mode = ClockMode::Virtual;
/// The virtual clock's time, or the real clock's time at `g_realStart`.
Cycles g_cycles = 0;
MachineClock::time_point g_realStart;

Cycles g_nextVerticalBlank = kCyclesPerVerticalBlank;
bool g_inVerticalBlank = false;
std::array<VerticalBlankListener, 8> g_listeners{};

/// On the real clock, how long the vertical blank took that ran inside the latest read of the
/// counter. The engine reckons a wait from the time that the read returned, and on the console the
/// blank's work, the frame's drawing, goes on in other chips meanwhile: it must not lengthen the
/// wait, or a frame that waits out its period lasts as much longer as the drawing took.
Cycles g_blankInLatestRead = 0;

/// On the real clock, how far the latest wait ran past its end: a sleep wakes a little late, and a
/// vertical blank that falls into a wait may run the frame's drawing past the end. On the console
/// the engine's busy wait reads the counter as the end comes, and the frame that starts there
/// starts on time; so the first read after a wait gives the time as if the wait had ended on time.
/// Otherwise every frame would last as much longer as its wait overran, and fall behind the
/// vertical blank; this way the next wait, which ends by the real clock, is the shorter for it.
Cycles g_waitOverrun = 0;
/// The latest time that the counter gave. A handler that a blank in a wait runs may read it past
/// the wait's end, and the first read after the wait must not give less.
Cycles g_latestRead = 0;

/// Blanks that were slept through happen once, as a missed interrupt does.
void RunDueVerticalBlank(Cycles now)
{
    if (now < g_nextVerticalBlank || g_inVerticalBlank) {
        return;
    }
    g_nextVerticalBlank = (now / kCyclesPerVerticalBlank + 1) * kCyclesPerVerticalBlank;
    g_inVerticalBlank = true;
    for (const auto listeners = g_listeners; VerticalBlankListener listener : listeners) {
        if (listener) {
            listener();
        }
    }
    g_inVerticalBlank = false;
}

void MoveTo(Cycles time)
{
    if (g_mode == ClockMode::Virtual) {
        g_cycles = time;
        return;
    }
    const CycleDuration sinceStart(time - g_cycles);
    std::this_thread::sleep_until(g_realStart +
                                  std::chrono::ceil<MachineClock::duration>(sinceStart));
}

/// A blank that falls due only after `end`, as when a sleep on the real clock overruns, is left to
/// the next read of the counter: the wait is over by then, and its caller reckons the time on from
/// that read.
void WaitUntil(Cycles end)
{
    g_blankInLatestRead = 0;
    g_waitOverrun = 0;
    Cycles now = GetCycles();
    for (; now < end; now = GetCycles()) {
        MoveTo(g_inVerticalBlank ? end : std::clamp(g_nextVerticalBlank, now, end));
        RunDueVerticalBlank(std::min(GetCycles(), end));
    }
    g_waitOverrun = g_mode == ClockMode::Real ? now - end : 0;
}

}  // namespace

void SetClockMode(ClockMode mode)
{
    g_cycles = GetCycles();
    g_realStart = MachineClock::now();
    g_waitOverrun = 0;
    g_mode = mode;
}

ClockMode GetClockMode()
{
    return g_mode;
}

Cycles GetCycles()
{
    if (g_mode == ClockMode::Virtual) {
        return g_cycles;
    }
    return g_cycles + static_cast<Cycles>(CycleDuration(MachineClock::now() - g_realStart).count());
}

uint32_t ReadCycleCounter()
{
    if (g_mode == ClockMode::Virtual) {
        g_cycles += kVirtualCyclesPerRead;
    }
    const Cycles now = GetCycles();
    const Cycles seen = std::max(now - std::exchange(g_waitOverrun, 0), g_latestRead);
    g_latestRead = seen;
    RunDueVerticalBlank(now);
    g_blankInLatestRead = g_mode == ClockMode::Real ? GetCycles() - now : 0;
    return static_cast<uint32_t>(seen);
}

void WaitCycles(Cycles duration)
{
    WaitUntil(GetCycles() - g_blankInLatestRead + duration);
}

void WaitForVerticalBlank()
{
    WaitUntil((GetVerticalBlankCount() + 1) * kCyclesPerVerticalBlank);
}

uint64_t GetVerticalBlankCount()
{
    return GetCycles() / kCyclesPerVerticalBlank;
}

void AddVerticalBlankListener(VerticalBlankListener listener)
{
    if (std::ranges::find(g_listeners, listener) != g_listeners.end()) {
        return;
    }
    const auto slot = std::ranges::find(g_listeners, nullptr);
    assert(slot != g_listeners.end());
    *slot = listener;
}

void RemoveVerticalBlankListener(VerticalBlankListener listener)
{
    std::ranges::fill(std::ranges::remove(g_listeners, listener), nullptr);
}

}  // namespace host
