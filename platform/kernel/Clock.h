#pragma once

#include <cstdint>

// The processor's cycle counter and the vertical blank. Game thread only.

namespace host {

/// Processor cycles since start-up; unlike the counter register, this never wraps.
using Cycles = uint64_t;

inline constexpr Cycles kCyclesPerSecond = 294'912'000;
inline constexpr Cycles kCyclesPerVerticalBlank = kCyclesPerSecond / 60;

/// What each read of the counter costs on the virtual clock: about a microsecond.
inline constexpr Cycles kVirtualCyclesPerRead = 295;

enum class ClockMode {
    Virtual,  ///< Moves only when read or waited on, so that runs repeat exactly. The default.
    Real,     ///< Follows the machine's clock; waiting sleeps.
};

/// Time goes on from its present value.
void SetClockMode(ClockMode mode);
ClockMode GetClockMode();

/// The engine's view: the 32-bit counter register. Vertical blanks that are due happen in here.
/// On the real clock, the first read after a wait gives the time as if the wait had ended when it
/// was due to, however late the host woke or drew: the frames that wait out their period then
/// keep to it.
uint32_t ReadCycleCounter();

/// A device's view: the time, without moving it or running any handler.
Cycles GetCycles();

/// Lets time pass, with the vertical blanks that fall into it. On the real clock, a vertical blank
/// that ran inside the latest `ReadCycleCounter` does not count: the wait is reckoned from the
/// time that the read returned.
void WaitCycles(Cycles duration);
void WaitForVerticalBlank();

/// Vertical blanks since start-up.
uint64_t GetVerticalBlankCount();

/// Devices that move with time listen to the vertical blank, and are called in the order of adding.
/// Adding a listener twice, or removing one that is absent, does nothing.
using VerticalBlankListener = void (*)();
void AddVerticalBlankListener(VerticalBlankListener listener);
void RemoveVerticalBlankListener(VerticalBlankListener listener);

}  // namespace host
