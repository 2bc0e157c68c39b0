/*
 * Implements the links that rename, queue, repeat and latch button events, or make them from stick
 * movement. Each takes events through its On methods and emits to its own listeners during the
 * call, except that the queue waits for DispatchNext and the repeater also emits from Update.
 * Listeners may call back in, so state is often copied or changed before emitting.
 */
#include "core/input/InputFilters.h"

namespace qelInput {

void InputEventDispatcher::OnActionPressed(const InputEvent& event)
{
    for (auto [pair, end] = m_targets.equal_range(event.action); pair != end; ++pair) {
        EmitPressed(pair->second);
    }
}

void InputEventDispatcher::OnActionReleased(const InputEvent& event)
{
    for (auto [pair, end] = m_targets.equal_range(event.action); pair != end; ++pair) {
        EmitReleased(pair->second);
    }
}

InputEvent InputActionQueue::DispatchNext()
{
    assert(!IsEmpty());
    const InputEvent event = m_events.front();
    // The event is copied and removed before it is passed on, so a listener that queues or
    // dispatches more finds the queue consistent.
    m_events.pop_front();
    PassOnPressed(event);
    return event;
}

void InputRepeater::OnActionPressed(const InputEvent& event)
{
    // A new press replaces the held one, whose own release is then ignored.
    m_held = event;
    m_repeatTimer.Stop();
    Tap();
    if (m_held && m_repeatInterval != 0.0f) {
        m_delayTimer.Restart();
    }
}

void InputRepeater::OnActionReleased(const InputEvent& event)
{
    if (m_held && m_held->action == event.action) {
        const Symbol action = event.action;
        Cancel();
        EmitReleased(action);
    }
}

void InputRepeater::Update()
{
    // With a delay of 0.5 and an interval of 0.1, taps come at about 0, 0.5, 0.6 and 0.7 seconds.
    // Timers restart after each tap, so a late frame's missed taps are not made up.
    RepeatAfter(m_delayTimer, m_holdDelay);
    RepeatAfter(m_repeatTimer, m_repeatInterval);
}

void InputRepeater::Cancel()
{
    m_delayTimer.Stop();
    m_repeatTimer.Stop();
    m_held.reset();
}

/// A listener may cancel in the middle of it.
void InputRepeater::Tap()
{
    const Symbol action = m_held->action;
    EmitPressed(action);
    EmitReleased(action);
}

void InputRepeater::RepeatAfter(CycleTimer& timer, float seconds)
{
    if (!m_held || !timer.IsRunning() || timer.Elapsed() < SecondsToMicroseconds(seconds)) {
        return;
    }
    timer.Stop();
    Tap();
    // The listener may have cancelled during the tap, and then nothing is restarted.
    if (m_held) {
        m_repeatTimer.Restart();
    }
}

bool InputHandlerSet::IsLatched(const Symbol& action) const
{
    return m_seen.contains(action) && !m_armed.contains(action);
}

void InputHandlerSet::OnActionPressed(const InputEvent& event)
{
    const Symbol& action = event.action;
    if (!m_held.insert(action).second) {
        return;
    }
    // The very first press arms the action, unless Consume has already marked it as seen.
    if (m_seen.insert(action).second) {
        m_armed.insert(action);
    }
    if (!IsLatched(action)) {
        m_active.insert(action);
        EmitPressed(action);
    }
}

void InputHandlerSet::OnActionReleased(const InputEvent& event)
{
    // Release ends the latch: after press, Consume and release, the next press counts again.
    if (IsLatched(event.action)) {
        m_armed.insert(event.action);
    }
    if (m_held.erase(event.action) > 0) {
        EmitReleased(event.action);
    }
}

void InputHandlerSet::Consume(const Symbol& action)
{
    if (m_seen.insert(action).second) {
        return;
    }
    m_active.erase(action);
    if (m_held.contains(action)) {
        m_armed.erase(action);
        EmitReleased(action);
    }
}

void InputHandlerSet::ConsumeAll()
{
    // Walks a copy, because Consume erases from the armed set.
    for (const Symbol& action : Set<Symbol>(m_armed)) {
        Consume(action);
    }
}

void InputHandlerSet::Reset()
{
    // Must come before the clearing, since Consume releases only what is still held.
    ConsumeAll();
    m_held.clear();
}

void AxisThresholdBinding::Bind(const Symbol& control, const Symbol& action, float threshold)
{
    m_bindings.PushBack({control, threshold, action});
}

void AxisThresholdBinding::Reset()
{
    for (Binding& binding : m_bindings) {
        binding.lastValue = 0.0f;
    }
}

void AxisThresholdBinding::OnAxis(const AxisEvent& event)
{
    // By index: a listener may bind more.
    for (uint32_t i = 0; i < m_bindings.GetCount(); ++i) {
        if (m_bindings[i].control != event.control) {
            continue;
        }
        const Binding binding = m_bindings[i];
        if ((binding.lastValue >= binding.threshold) != (event.value >= binding.threshold)) {
            // Outwards means away from zero on the threshold's side: with -0.5, moving from -0.2
            // to -0.7 presses, and moving back releases.
            const bool outwards = (binding.threshold >= 0.0f) == (event.delta >= 0.0f);
            outwards ? EmitPressed(binding.action) : EmitReleased(binding.action);
        }
        m_bindings[i].lastValue = event.value;
    }
}

}  // namespace qelInput
