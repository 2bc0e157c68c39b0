/*
 * Joins one PadState to the listener graph, and offers it as a device, as a source of buttons and
 * axes, and as an emitter. Button events go out through the InputEmitter base, axis events through
 * a separate list. The owner has to call `Update` regularly, since nothing is read or sent in
 * between.
 */
#pragma once

#include "core/input/InputListener.h"
#include "core/input/PadState.h"

#include <memory>

namespace qelInput {

class InputDevice {
public:
    virtual ~InputDevice() = default;
    virtual bool IsReady() const = 0;
};

/// Names a pad's controls, and turns their changes into events. Queries answer from the last
/// update.
class PS2Controller final : public InputDevice,
                            public ButtonSource,
                            public AxisSource,
                            public InputEmitter {
public:
    static const Symbol UpButtonId;
    static const Symbol DownButtonId;
    static const Symbol LeftButtonId;
    static const Symbol RightButtonId;
    static const Symbol TriangleButtonId;
    static const Symbol CrossButtonId;
    static const Symbol CircleButtonId;
    static const Symbol SquareButtonId;
    static const Symbol L1ButtonId;
    static const Symbol L2ButtonId;
    static const Symbol R1ButtonId;
    static const Symbol R2ButtonId;
    static const Symbol StartButtonId;
    static const Symbol SelectButtonId;
    static const Symbol HLAxisId;
    static const Symbol VLAxisId;
    static const Symbol HRAxisId;
    static const Symbol VRAxisId;
    static const Symbol LStickId;
    static const Symbol RStickId;

    explicit PS2Controller(PadPort& port) : m_pad(port) {}

    void AddAxisListener(AxisListener& listener) { m_axisListeners.Add(listener); }
    // May be called from inside `OnAxis`: the list leaves a gap and closes it after the walk.
    void RemoveAxisListener(AxisListener& listener) { m_axisListeners.Remove(listener); }

    /// Reads the pad, then sends the axis events, then those of the buttons.
    void Update();

    bool IsReady() const override { return m_pad.IsReady(); }
    bool IsButtonDown(const Symbol& control) const override;
    float GetAxisValue(const Symbol& control) const override;

    // Gives access to the actuators, for example. Calling its `Update` directly sends no events;
    // the differences go out with the controller's next one.
    PadState& GetPadState() { return m_pad; }
    const PadState& GetPadState() const { return m_pad; }

private:
    ListenerList<AxisListener> m_axisListeners;
    PadState m_pad;
    // What listeners were last told. It starts at 0 and up, so a button that is already held at
    // the first reading sends a press.
    std::array<float, kPadAxisCount> m_lastAxes = {};
    std::array<bool, kPadButtonCount> m_lastButtons = {};
};

std::unique_ptr<PS2Controller> CreatePS2Controller(PadPort& port);

}  // namespace qelInput
