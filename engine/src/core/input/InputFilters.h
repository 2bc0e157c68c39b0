#pragma once

#include "core/containers/Deque.h"
#include "core/containers/Map.h"
#include "core/containers/Set.h"
#include "core/input/InputListener.h"
#include "core/time/CycleTimer.h"

#include <optional>

// The links from which an input context chains its way from the controller to the game.

namespace qelInput {

/// Passes every event on unchanged.
class InputBroadcaster : public InputListener, public InputEmitter {
public:
    void OnActionPressed(const InputEvent& event) override { PassOnPressed(event); }
    void OnActionReleased(const InputEvent& event) override { PassOnReleased(event); }
};

/// Renames controls to actions, many to many, and drops what has no name.
class InputEventDispatcher : public InputListener, public InputEmitter {
public:
    void MapAction(const Symbol& source, const Symbol& target)
    {
        m_targets.emplace(source, target);
    }

    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

private:
    MultiMap<Symbol, Symbol> m_targets;
};

/// Keeps presses until its owner hands them on. Releases are dropped.
class InputActionQueue : public InputListener, public InputEmitter {
public:
    bool IsEmpty() const { return m_events.empty(); }
    /// Passes on and returns the oldest press. The queue must not be empty.
    InputEvent DispatchNext();

    void OnActionPressed(const InputEvent& event) override { m_events.push_back(event); }

private:
    Deque<InputEvent> m_events;
};

/// Turns a press into a tap, and holding it into further taps.
class InputRepeater : public InputListener, public InputEmitter {
public:
    /// Seconds until the first repeat.
    void SetHoldDelay(float seconds) { m_holdDelay = seconds; }
    /// Seconds between repeats; with 0 there are none.
    void SetRepeatInterval(float seconds) { m_repeatInterval = seconds; }

    /// Once per frame.
    void Update();
    /// Forgets the held action without a release.
    void Cancel();

    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

private:
    void Tap();
    void RepeatAfter(CycleTimer& timer, float seconds);

    float m_holdDelay = 0.0f;
    float m_repeatInterval = 0.0f;
    std::optional<InputEvent> m_held;
    CycleTimer m_delayTimer;
    CycleTimer m_repeatTimer;
};

/// The actions that game code polls. One becomes active when pressed, and stays so, even after its
/// release, until it is consumed.
class InputHandlerSet : public InputListener, public InputEmitter, public ButtonSource {
public:
    bool IsActive(const Symbol& action) const { return m_active.contains(action); }
    bool IsButtonDown(const Symbol& action) const override { return m_held.contains(action); }

    /// A held action is released at once, and the rest of that hold ignored. One that has never
    /// been pressed loses its first press.
    void Consume(const Symbol& action);
    void ConsumeAll();
    /// `ConsumeAll`, and nothing counts as held any more.
    void Reset();
    void ClearActive() { m_active.clear(); }

    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

private:
    /// Presses of a latched action do not count until it has been released.
    bool IsLatched(const Symbol& action) const;

    Set<Symbol> m_seen;
    Set<Symbol> m_armed;
    Set<Symbol> m_active;
    Set<Symbol> m_held;
};

/// Presses an action when a stick crosses a threshold away from the centre, and releases it when
/// the stick crosses back.
class AxisThresholdBinding : public AxisListener, public InputEmitter {
public:
    void Bind(const Symbol& control, const Symbol& action, float threshold);
    /// Takes every stick to be at the centre.
    void Reset();

    void OnAxis(const AxisEvent& event) override;

private:
    struct Binding {
        Symbol control;
        float threshold;
        Symbol action;
        float lastValue = 0.0f;
    };

    Array<Binding> m_bindings{AllocKind::QelInput};
};

}  // namespace qelInput
