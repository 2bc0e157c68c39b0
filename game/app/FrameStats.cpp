/*
 * Turns each frame's rate back into a duration, sums the durations, and publishes a new average
 * after every fifth frame.
 */
#include "game/app/FrameStats.h"

#include <utility>

namespace game {

void FrameStats::AddFrame(float fps)
{
    if (fps != 0.0f) {
        m_accumulated += SecondsToMicroseconds(1.0f / fps);
    }
    if (!std::exchange(m_initialised, true)) {
        m_accumulated = kZeroTime;
        m_average = kZeroTime;
    }
    if (++m_frames == kFramesPerAverage) {
        // A first frame followed by four of 20 ms gives 80 / 5 = 16 ms.
        m_average = FloatToMicroseconds(MicrosecondsToFloat(m_accumulated) / kFramesPerAverage);
        m_accumulated = kZeroTime;
        m_frames = 0;
    }
}

}  // namespace game
