#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSys {

/// Counts of the cycle counter, at 294.912 MHz. It wraps every 14.56 s, so only differences count.
using Ticks = uint32_t;
using Microseconds = int64_t;

inline constexpr Ticks kZeroTicks = 0;
inline constexpr Microseconds kZeroTime = 0;

Ticks ReadCycleCounter();

/// Waits until `period` has passed since `start`, and returns the counter as it then stands.
Ticks WaitUntilElapsed(Ticks start, Ticks period);

/// Wraps with the cycle counter: good for short spans only.
Microseconds GetCurrentTime();

Microseconds TicksToMicroseconds(Ticks ticks);
/// Counts 295 ticks to the microsecond, so budgets and frame periods come out 0.03 % long.
Ticks MicrosecondsToTicks(Microseconds time);

Microseconds SecondsToMicroseconds(float seconds);
/// Rounds half up, and saturates.
Microseconds FloatToMicroseconds(float microseconds);

inline float MicrosecondsToFloat(Microseconds time)
{
    return static_cast<float>(time);
}

inline float MicrosecondsToSeconds(Microseconds time)
{
    return MicrosecondsToFloat(time) * 0.000001f;
}

}  // namespace qelSys
