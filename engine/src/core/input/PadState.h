#pragma once

#include "core/input/PadPort.h"

namespace qelInput {

enum class PadButton {
    Up,
    Down,
    Left,
    Right,
    Triangle,
    Cross,
    Square,
    Circle,
    L1,
    L2,
    R1,
    R2,
    L3,
    R3,
    Start,
    Select,
};

enum class PadAxis { LeftX, LeftY, RightX, RightY };

inline constexpr int kPadButtonCount = 16;
inline constexpr int kPadAxisCount = 4;

enum class ButtonState {
    Up = 1,
    Held = 2,      ///< Down since an earlier update.
    Released = 5,  ///< In this update.
    Pressed = 10,  ///< In this update.
};

/// Brings the pad of a port into its best mode, and decodes it once per update. Without a usable
/// pad all buttons are up and all axes 0.
class PadState {
public:
    explicit PadState(PadPort& port) : m_port(port) {}

    void Update();

    /// True once the pad has been read, and until it is pulled out.
    bool IsReady() const { return m_ready; }
    bool IsAnalog() const;
    int GetPort() const { return m_port.GetPort(); }

    /// A button that does not exist is up.
    ButtonState GetButtonState(PadButton button) const;
    bool IsDown(PadButton button) const;
    /// From -1 (left, up) to just under 1; 0 for an axis that does not exist.
    float GetAxis(PadAxis axis) const;

    int GetOnOffActuatorCount() const { return m_port.GetOnOffActuatorCount(); }
    int GetVariableActuatorCount() const { return m_port.GetVariableActuatorCount(); }
    /// Only the first actuator of each sort is driven. A variable one takes 0 to 1.
    void SetOnOffActuator(int index, uint8_t value);
    void SetVariableActuator(int index, float value);

private:
    enum class Connection { Waiting, ChoosingMode, Unusable, Running };

    void UpdateConnection();
    void ChooseMode();

    PadPort& m_port;
    PadData m_data;
    PadMode m_mode = PadMode::None;
    Connection m_connection = Connection::Waiting;
    uint16_t m_buttons = 0;
    uint16_t m_changedButtons = 0;
    std::array<float, kPadAxisCount> m_axes = {};
    uint8_t m_onOffValue = 0;
    float m_variableValue = 0.0f;
    bool m_ready = false;
};

}  // namespace qelInput
