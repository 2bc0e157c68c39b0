#pragma once

#include "core/app/PS2Platform.h"
#include "core/tasks/Scheduler.h"
#include "tests/support/core/Support.h"

namespace support {

inline constexpr float kFrameTime = 1.0f / 60.0f;

/// For its lifetime: the platform object with its settings and open pad ports, the scheduler and
/// the time groups.
class CoreFixture {
public:
    CoreFixture();
    ~CoreFixture();
    CoreFixture(const CoreFixture&) = delete;
    CoreFixture& operator=(const CoreFixture&) = delete;

    /// Runs both phases of the scheduler, and lets as much time pass on the clock.
    static void RunFrame(float seconds = kFrameTime);
    static void RunFrames(int count, float seconds = kFrameTime);
};

}  // namespace support
