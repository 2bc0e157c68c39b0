/*
 * Reads the cycle counter, waits on it, and converts between ticks, microseconds and seconds in
 * single-precision floats. Conversions to microseconds end in FloatToMicroseconds, which keeps
 * them within range.
 */
#include "core/time/Time.h"

#include "platform/kernel/Clock.h"

#include <algorithm>

namespace qelSys {
namespace {

constexpr float kMicrosecondsPerTick = 0.0033908421f;
constexpr float kTicksPerMicrosecond = 295.0f;

/// The largest floats that still convert to each type.
constexpr float kMaxTicks = 0x1.fffffep31f;
// The next float up is 2^63, which no longer fits int64_t.
constexpr float kMaxMicroseconds = 0x1.fffffep62f;

}  // namespace

Ticks ReadCycleCounter()
{
    return host::ReadCycleCounter();
}

Ticks WaitUntilElapsed(Ticks start, Ticks period)
{
    Ticks now = ReadCycleCounter();
    // The unsigned difference holds across a wrap, and the loop waits again if WaitCycles returns
    // early.
    while (now - start < period) {
        host::WaitCycles(period - (now - start));
        now = ReadCycleCounter();
    }
    return now;
}

Microseconds GetCurrentTime()
{
    return TicksToMicroseconds(ReadCycleCounter());
}

Microseconds TicksToMicroseconds(Ticks ticks)
{
    return FloatToMicroseconds(static_cast<float>(ticks) * kMicrosecondsPerTick);
}

Ticks MicrosecondsToTicks(Microseconds time)
{
    // 1000 microseconds give 295000 ticks; a negative time gives 0.
    const float ticks = MicrosecondsToFloat(time) * kTicksPerMicrosecond + 0.5f;
    return static_cast<Ticks>(std::clamp(ticks, 0.0f, kMaxTicks));
}

Microseconds SecondsToMicroseconds(float seconds)
{
    return FloatToMicroseconds(seconds * 1'000'000.0f);
}

Microseconds FloatToMicroseconds(float microseconds)
{
    const float rounded = microseconds + 0.5f;
    return static_cast<Microseconds>(
        std::max(-kMaxMicroseconds, std::min(kMaxMicroseconds, rounded)));
}

}  // namespace qelSys
