#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "core/time/CycleTimer.h"
#include "game/Namespace.h"

namespace qelInput {
class InputHandlerSet;
}

namespace game {

/// Something measured from the player's input, as a share from 0 to 1.
class InputMeter {
public:
    virtual ~InputMeter() = default;
    virtual float Update() = 0;
};

/// How fast a button is pressed: the presses within the last `window` seconds of the cycle clock,
/// mapped from [low count, high count] onto [0, 1]. Update it once a frame.
class ButtonRateMeter final : public InputMeter {
public:
    /// The handler set must outlive the meter.
    ButtonRateMeter(const InputHandlerSet& handlers, const Symbol& action, int32_t lowCount,
                    int32_t highCount, float window);

    float Update() override;
    int GetPressCount() const { return static_cast<int>(m_presses.GetCount()); }

private:
    const InputHandlerSet* m_handlers;
    Symbol m_action;
    int32_t m_lowCount;
    int32_t m_highCount;
    float m_window;
    CycleTimer m_clock;
    float m_total = 0;                          ///< Seconds since the meter was made.
    Array<float> m_presses{AllocKind::Player};  ///< Oldest first.
};

}  // namespace game
