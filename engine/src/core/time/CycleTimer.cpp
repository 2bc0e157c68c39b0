/*
 * Sums running intervals into a total. Start sets a mark, and Lap moves it to the present as it
 * adds the time between, so no span counts twice.
 */
#include "core/time/CycleTimer.h"

#include <utility>

namespace qelSys {

void CycleTimer::Start()
{
    if (!m_running) {
        m_mark = ReadCycleCounter();
        m_running = true;
    }
}

Microseconds CycleTimer::Stop()
{
    return std::exchange(m_running, false) ? Lap() : kZeroTime;
}

void CycleTimer::Reset()
{
    m_running = false;
    m_total = kZeroTime;
}

Microseconds CycleTimer::Restart()
{
    const Microseconds total = Elapsed();
    m_total = kZeroTime;
    Start();
    return total;
}

Microseconds CycleTimer::Elapsed()
{
    if (m_running) {
        Lap();
    }
    return m_total;
}

Microseconds CycleTimer::Lap()
{
    const Ticks now = ReadCycleCounter();
    // Unsigned subtraction survives a wrap: from 0xFFFFFFF0 to 0x10 is 32 ticks.
    const Microseconds lap = TicksToMicroseconds(now - std::exchange(m_mark, now));
    m_total += lap;
    return lap;
}

}  // namespace qelSys
