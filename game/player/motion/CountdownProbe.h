#pragma once

#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// Once its timer has run out, looks along a creature's up axis for ground near its position and
/// may set the creature onto it: the rabbit's ground test. The creature is held weakly.
class CountdownProbe {
public:
    /// The lengths reach above and below the position, along the creature's up axis.
    CountdownProbe(Creature& creature, bool snapDown, bool snapUp, float upLength,
                   float downLength);

    /// Counts the timer down by `dt` seconds (never below 0). True when the probe ran and set the
    /// creature onto ground above (with snap up) or below (with snap down) its position.
    bool Update(float dt);

    /// Seconds before the next probe.
    void SetTimer(float seconds) { m_timer = seconds; }
    float GetTimer() const { return m_timer; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

private:
    WeakPtr<Creature> m_creature;
    float m_upLength;
    float m_downLength;
    bool m_snapDown;
    bool m_snapUp;
    float m_timer = 0;
    bool m_enabled = true;
};

}  // namespace game
