#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "core/time/Time.h"

// Input is a graph of listeners joined by named events, delivered inside the emitter's call.

namespace qelInput {

/// A press or a release of a control, or of an action that a control was mapped to.
struct InputEvent {
    Symbol action;
    Microseconds time = kZeroTime;
};

struct AxisEvent {
    Symbol control;
    Microseconds time = kZeroTime;
    float delta = 0.0f;  ///< Since the control's last event.
    float value = 0.0f;  ///< From -1 to 1.
};

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnActionPressed(const InputEvent&) {}
    virtual void OnActionReleased(const InputEvent&) {}
};

class AxisListener {
public:
    virtual ~AxisListener() = default;
    virtual void OnAxis(const AxisEvent& event) = 0;
};

class ButtonSource {
public:
    virtual ~ButtonSource() = default;
    virtual bool IsButtonDown(const Symbol& control) const = 0;
};

class AxisSource {
public:
    virtual ~AxisSource() = default;
    virtual float GetAxisValue(const Symbol& control) const = 0;
};

/// Listeners in the order of adding, not owned. Any of them may come or go during a walk.
template <class Listener>
class ListenerList {
public:
    /// Does nothing when it is in the list already.
    void Add(Listener& listener)
    {
        if (!m_listeners.Contains(&listener)) {
            m_listeners.PushBack(&listener);
        }
    }

    void Remove(Listener& listener)
    {
        std::ranges::replace(m_listeners, &listener, nullptr);
        CloseGaps();
    }

    /// A listener that the last one adds is not visited.
    template <class Visit>
    void ForEach(Visit visit)
    {
        ++m_walks;
        bool hasNext = !m_listeners.IsEmpty();
        for (uint32_t i = 0; hasNext; ++i) {
            hasNext = i + 1 < m_listeners.GetCount();
            if (Listener* listener = m_listeners[i]) {
                visit(*listener);
            }
        }
        --m_walks;
        CloseGaps();
    }

private:
    void CloseGaps()
    {
        if (m_walks == 0) {
            m_listeners.RemoveIf([](const Listener* listener) { return !listener; });
        }
    }

    Array<Listener*> m_listeners{AllocKind::QelInput};
    uint32_t m_walks = 0;
};

/// The base of whatever sends presses and releases on.
class InputEmitter {
public:
    void AddListener(InputListener& listener) { m_listeners.Add(listener); }
    void RemoveListener(InputListener& listener) { m_listeners.Remove(listener); }

protected:
    ~InputEmitter() = default;

    void PassOnPressed(const InputEvent& event)
    {
        m_listeners.ForEach([&](InputListener& listener) { listener.OnActionPressed(event); });
    }
    void PassOnReleased(const InputEvent& event)
    {
        m_listeners.ForEach([&](InputListener& listener) { listener.OnActionReleased(event); });
    }

    /// A new event, stamped with the present time.
    void EmitPressed(const Symbol& action) { PassOnPressed({action, GetCurrentTime()}); }
    void EmitReleased(const Symbol& action) { PassOnReleased({action, GetCurrentTime()}); }

private:
    ListenerList<InputListener> m_listeners;
};

}  // namespace qelInput
