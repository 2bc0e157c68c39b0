/*
 * Turns recent button activity into a share from 0 to 1: each update that finds the action active
 * adds a time stamp, and stamps older than the window are dropped before the rest are counted.
 */
#include "game/player/motion/ButtonRateMeter.h"

#include "core/input/InputFilters.h"
#include "core/math/Scalar.h"

namespace game {

ButtonRateMeter::ButtonRateMeter(const InputHandlerSet& handlers, const Symbol& action,
                                 int32_t lowCount, int32_t highCount, float window)
    : m_handlers(&handlers),
      m_action(action),
      m_lowCount(lowCount),
      m_highCount(highCount),
      m_window(window)
{
    m_clock.Start();
}

float ButtonRateMeter::Update()
{
    m_total += MicrosecondsToSeconds(m_clock.Restart());
    const float oldest = m_total - m_window;
    m_presses.RemoveIf([&](float time) { return time < oldest; });
    if (m_handlers->IsActive(m_action)) {
        m_presses.PushBack(m_total);
    }
    const float span = static_cast<float>(m_highCount - m_lowCount);
    // The count is made signed so that too few stamps go negative and clamp to 0. With counts 2
    // and 10, six stamps give (6 - 2) / 8 = 0.5.
    const float pressed =
        static_cast<float>(static_cast<int32_t>(m_presses.GetCount()) - m_lowCount);
    // Without a positive span the meter is a plain threshold at the low count, which also avoids
    // dividing by zero.
    if (span <= 0) {
        return pressed >= 0 ? 1.0f : 0.0f;
    }
    return ClampFloat(pressed / span, 0, 1);
}

}  // namespace game
