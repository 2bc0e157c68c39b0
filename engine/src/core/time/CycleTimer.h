#pragma once

#include "core/time/Time.h"

namespace qelSys {

/// A stopwatch on the cycle counter. While it runs, it must be read at least every 14 seconds.
class CycleTimer {
public:
    void Start();
    /// Returns the time since it was started or last read; 0 when it was not running.
    Microseconds Stop();
    /// Stops it and clears the total.
    void Reset();
    /// Returns the total, and runs on from zero.
    Microseconds Restart();

    bool IsRunning() const { return m_running; }
    /// The total over all intervals since the last reset.
    Microseconds Elapsed();

private:
    /// Adds the time since the mark to the total, and returns that time.
    Microseconds Lap();

    bool m_running = false;
    Microseconds m_total = kZeroTime;
    Ticks m_mark = kZeroTicks;
};

}  // namespace qelSys
