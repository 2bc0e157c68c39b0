/*
 * Takes a pad from plugging in to decoded buttons and axes, with a state machine that moves at
 * most one step per `Update`. The mode is chosen first, and data is read only in Running, so a
 * ready pad that has its best mode already is first read on the third update. Decoding follows in
 * the same call and uses the last data read.
 */
#include "core/input/PadState.h"

#include <utility>

namespace qelInput {
namespace {

constexpr PadMode kPreferredModes[] = {PadMode::Analog, PadMode::FlightStick, PadMode::Digital};

uint16_t GetMask(PadButton button)
{
    using namespace host;
    static constexpr uint16_t kMasks[kPadButtonCount] = {
        kPadUp, kPadDown, kPadLeft, kPadRight, kPadTriangle, kPadCross, kPadSquare, kPadCircle,
        kPadL1, kPadL2,   kPadR1,   kPadR2,    kPadL3,       kPadR3,    kPadStart,  kPadSelect};
    const auto index = static_cast<size_t>(button);
    return index < std::size(kMasks) ? kMasks[index] : 0;
}

float DecodeAxis(uint8_t position)
{
    return static_cast<float>(position - host::kStickCentre) / host::kStickCentre;
}

}  // namespace

void PadState::Update()
{
    // Comes first, because `UpdateConnection` tests the link state that this refreshes.
    m_port.Poll({&m_onOffValue, 1}, {&m_variableValue, 1});
    UpdateConnection();

    // The pad reports a pressed button as a clear bit: 0xFFFE becomes 0x0001.
    const uint16_t buttons = m_ready ? ~(m_data.buttonsHigh << 8 | m_data.buttonsLow) : 0;
    // Old 0011 and new 0110 give 0101, the bits that differ.
    m_changedButtons = std::exchange(m_buttons, buttons) ^ buttons;

    m_axes = {};
    if (m_ready && m_mode != PadMode::Digital) {
        m_axes = {DecodeAxis(m_data.left.x), DecodeAxis(m_data.left.y), DecodeAxis(m_data.right.x),
                  DecodeAxis(m_data.right.y)};
    }
}

void PadState::UpdateConnection()
{
    if (m_port.IsDisconnected()) {
        m_ready = false;
        m_connection = Connection::Waiting;
    } else if (m_connection == Connection::Waiting) {
        m_connection = Connection::ChoosingMode;
    } else if (m_connection == Connection::Unusable || !m_port.IsReady()) {
        // An unusable pad stays so until it is pulled out. For a busy port `m_ready` and the data
        // are kept, so held buttons are not released.
        return;
    } else if (m_connection == Connection::ChoosingMode) {
        ChooseMode();
    } else if (m_port.GetModeId() != m_mode) {
        m_connection = Connection::ChoosingMode;
    } else {
        m_port.Read(m_data);
        m_ready = true;
    }
}

void PadState::ChooseMode()
{
    for (const PadMode mode : kPreferredModes) {
        if (!m_port.HasMode(mode)) {
            continue;
        }
        m_mode = mode;
        if (m_port.GetModeId() == mode) {
            m_connection = Connection::Running;
        } else {
            // The state stays ChoosingMode, so once the port is ready again the mode is checked,
            // and requested again if the switch did not happen.
            m_port.SetMode(mode);
        }
        return;
    }
    m_ready = false;
    m_connection = Connection::Unusable;
}

bool PadState::IsAnalog() const
{
    // False for a flight stick, although its axes are decoded.
    return m_connection == Connection::Running && m_port.GetModeId() == PadMode::Analog;
}

bool PadState::IsDown(PadButton button) const
{
    return m_buttons & GetMask(button);
}

ButtonState PadState::GetButtonState(PadButton button) const
{
    // A button that went down in this update is Pressed, and Held in the next if it stays down.
    const bool changed = m_changedButtons & GetMask(button);
    if (IsDown(button)) {
        return changed ? ButtonState::Pressed : ButtonState::Held;
    }
    return changed ? ButtonState::Released : ButtonState::Up;
}

float PadState::GetAxis(PadAxis axis) const
{
    const auto index = static_cast<size_t>(axis);
    return index < m_axes.size() ? m_axes[index] : 0.0f;
}

void PadState::SetOnOffActuator(int index, uint8_t value)
{
    if (index == 0) {
        m_onOffValue = value;
    }
}

void PadState::SetVariableActuator(int index, float value)
{
    if (index == 0) {
        m_variableValue = value;
    }
}

}  // namespace qelInput
