#pragma once

#include "core/time/Time.h"
#include "game/Namespace.h"

namespace game {

/// The frame time, averaged over a few frames at a time.
class FrameStats {
public:
    static constexpr uint32_t kFramesPerAverage = 5;

    /// A rate of 0 counts as a frame that took no time. The very first frame's time starts the
    /// statistics afresh, so it counts towards the first average as a frame but adds no time.
    void AddFrame(float fps);
    Microseconds GetAverage() const { return m_average; }

private:
    Microseconds m_accumulated = kZeroTime;
    Microseconds m_average = kZeroTime;
    uint32_t m_frames = 0;
    bool m_initialised = false;
};

}  // namespace game
