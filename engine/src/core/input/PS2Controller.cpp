/*
 * Compares the decoded state of the pad with what listeners were last told, and sends an event for
 * each difference. `Update` drives this: it refreshes the PadState, walks the axes and then the
 * buttons, and stores each new value once its listeners have run. The queries look a Symbol up in
 * those same stored values, through tables whose order has to match the enums of PadState.
 */
#include "core/input/PS2Controller.h"

namespace qelInput {

const Symbol PS2Controller::UpButtonId = "qelInput::PS2Controller::UpButtonId"_sym;
const Symbol PS2Controller::DownButtonId = "qelInput::PS2Controller::DownButtonId"_sym;
const Symbol PS2Controller::LeftButtonId = "qelInput::PS2Controller::LeftButtonId"_sym;
const Symbol PS2Controller::RightButtonId = "qelInput::PS2Controller::RightButtonId"_sym;
const Symbol PS2Controller::TriangleButtonId = "qelInput::PS2Controller::TriangleButtonId"_sym;
const Symbol PS2Controller::CrossButtonId = "qelInput::PS2Controller::CrossButtonId"_sym;
const Symbol PS2Controller::CircleButtonId = "qelInput::PS2Controller::CircleButtonId"_sym;
const Symbol PS2Controller::SquareButtonId = "qelInput::PS2Controller::SquareButtonId"_sym;
const Symbol PS2Controller::L1ButtonId = "qelInput::PS2Controller::L1ButtonId"_sym;
const Symbol PS2Controller::L2ButtonId = "qelInput::PS2Controller::L2ButtonId"_sym;
const Symbol PS2Controller::R1ButtonId = "qelInput::PS2Controller::R1ButtonId"_sym;
const Symbol PS2Controller::R2ButtonId = "qelInput::PS2Controller::R2ButtonId"_sym;
const Symbol PS2Controller::StartButtonId = "qelInput::PS2Controller::StartButtonId"_sym;
const Symbol PS2Controller::SelectButtonId = "qelInput::PS2Controller::SelectButtonId"_sym;
const Symbol PS2Controller::HLAxisId = "qelInput::PS2Controller::HLAxisId"_sym;
const Symbol PS2Controller::VLAxisId = "qelInput::PS2Controller::VLAxisId"_sym;
const Symbol PS2Controller::HRAxisId = "qelInput::PS2Controller::HRAxisId"_sym;
const Symbol PS2Controller::VRAxisId = "qelInput::PS2Controller::VRAxisId"_sym;
// Buttons rather than axes: the two stand at the places of `L3` and `R3` in `kButtonIds`.
const Symbol PS2Controller::LStickId = "qelInput::PS2Controller::LStickId"_sym;
const Symbol PS2Controller::RStickId = "qelInput::PS2Controller::RStickId"_sym;

namespace {

/// In the order of `PadAxis`.
constexpr const Symbol* kAxisIds[kPadAxisCount] = {
    &PS2Controller::HLAxisId, &PS2Controller::VLAxisId, &PS2Controller::HRAxisId,
    &PS2Controller::VRAxisId};

/// In the order of `PadButton`.
constexpr const Symbol* kButtonIds[kPadButtonCount] = {
    &PS2Controller::UpButtonId,     &PS2Controller::DownButtonId,     &PS2Controller::LeftButtonId,
    &PS2Controller::RightButtonId,  &PS2Controller::TriangleButtonId, &PS2Controller::CrossButtonId,
    &PS2Controller::SquareButtonId, &PS2Controller::CircleButtonId,   &PS2Controller::L1ButtonId,
    &PS2Controller::L2ButtonId,     &PS2Controller::R1ButtonId,       &PS2Controller::R2ButtonId,
    &PS2Controller::LStickId,       &PS2Controller::RStickId,         &PS2Controller::StartButtonId,
    &PS2Controller::SelectButtonId};

/// The value that belongs to `control`, or zero when it is not among `ids`.
template <class Value, size_t kCount>
Value FindValue(const Symbol* const (&ids)[kCount], const std::array<Value, kCount>& values,
                const Symbol& control)
{
    // `kCount` is deduced from both arrays, so a table of names and an array of values that differ
    // in length do not compile.
    for (size_t i = 0; i < kCount; ++i) {
        if (*ids[i] == control) {
            return values[i];
        }
    }
    return {};
}

}  // namespace

void PS2Controller::Update()
{
    // For a pad that was pulled out this sets the axes to 0 and the buttons to up, so the loops
    // below send the last axis events and the releases without a special case.
    m_pad.Update();

    for (int i = 0; i < kPadAxisCount; ++i) {
        const float value = m_pad.GetAxis(static_cast<PadAxis>(i));
        // An exact comparison with no dead zone: the smallest step of a stick sends an event, and
        // an unchanged reading sends none.
        if (value != m_lastAxes[i]) {
            // A move from 0.25 to -0.5 has a delta of -0.75 and a value of -0.5.
            const AxisEvent event = {*kAxisIds[i], GetCurrentTime(), value - m_lastAxes[i], value};
            m_axisListeners.ForEach([&](AxisListener& listener) { listener.OnAxis(event); });
            // Stored after the walk, so a listener that queries this axis during the event still
            // gets the previous value.
            m_lastAxes[i] = value;
        }
    }
    for (int i = 0; i < kPadButtonCount; ++i) {
        const bool down = m_pad.IsDown(static_cast<PadButton>(i));
        // Only levels are compared: a press and its release that both fall between two updates
        // send nothing.
        if (down != m_lastButtons[i]) {
            down ? EmitPressed(*kButtonIds[i]) : EmitReleased(*kButtonIds[i]);
            m_lastButtons[i] = down;
        }
    }
}

bool PS2Controller::IsButtonDown(const Symbol& control) const
{
    // The pad may have stopped being ready while `Update` has not yet reached this button; the
    // test then hides the stored press.
    return IsReady() && FindValue(kButtonIds, m_lastButtons, control);
}

float PS2Controller::GetAxisValue(const Symbol& control) const
{
    return IsReady() ? FindValue(kAxisIds, m_lastAxes, control) : 0.0f;
}

std::unique_ptr<PS2Controller> CreatePS2Controller(PadPort& port)
{
    // The controller keeps a reference to `port`, which must outlive it.
    return std::unique_ptr<PS2Controller>(new (AllocKind::QelInput) PS2Controller(port));
}

}  // namespace qelInput
