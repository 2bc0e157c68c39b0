/*
 * Turns game pad controls into the named axes and buttons that the free, follow and spline cameras
 * read. Axes are polled from the pad on request, while button events pass through a dispatcher
 * that renames them into a handler set. The L1 and L2 chord takes a path of its own, from the pad
 * straight into that set. Detaching has to undo both paths, so that no action stays held while the
 * context is not listening.
 */
#include "game/app/camera/CameraInput.h"

#include "core/config/Settings.h"

namespace game {

// Axis bindings keep references to their ids, so these must be lasting objects and not
// temporaries.
const Symbol FreeCamInput::YawLeftButtonId = "FreeCamInput::YawLeftButtonId"_sym;
const Symbol FreeCamInput::YawRightButtonId = "FreeCamInput::YawRightButtonId"_sym;
const Symbol FreeCamInput::PitchUpButtonId = "FreeCamInput::PitchUpButtonId"_sym;
const Symbol FreeCamInput::PitchDownButtonId = "FreeCamInput::PitchDownButtonId"_sym;
const Symbol FreeCamInput::MoveLeftButtonId = "FreeCamInput::MoveLeftButtonId"_sym;
const Symbol FreeCamInput::MoveRightButtonId = "FreeCamInput::MoveRightButtonId"_sym;
const Symbol FreeCamInput::MoveForwardButtonId = "FreeCamInput::MoveForwardButtonId"_sym;
const Symbol FreeCamInput::MoveBackButtonId = "FreeCamInput::MoveBackButtonId"_sym;
const Symbol FreeCamInput::FastModifierButtonId = "FreeCamInput::FastModifierButtonId"_sym;
const Symbol FreeCamInput::RaiseButtonId = "FreeCamInput::RaiseButtonId"_sym;
const Symbol FreeCamInput::LowerButtonId = "FreeCamInput::LowerButtonId"_sym;
const Symbol FreeCamInput::CenterButtonId = "FreeCamInput::CenterButtonId"_sym;
const Symbol FreeCamInput::LeftRightAxisId = "FreeCamInput::LeftRightAxisId"_sym;
const Symbol FreeCamInput::UpDownAxisId = "FreeCamInput::UpDownAxisId"_sym;

// The axis ids share member names with the other contexts but are different symbols; asking a
// context for another's axis gives 0.
const Symbol FollowCamInput::CenterCameraButton = "FollowCamInput::CenterCameraButton"_sym;
const Symbol FollowCamInput::ExitCombatCameraButton = "FollowCamInput::ExitCombatCameraButton"_sym;
const Symbol FollowCamInput::LeftRightAxisId = "FollowCamInput::LeftRightAxisId"_sym;
const Symbol FollowCamInput::UpDownAxisId = "FollowCamInput::UpDownAxisId"_sym;

const Symbol SplineCamInput::LeftRightAxisId = "SplineCamInput::LeftRightAxisId"_sym;
const Symbol SplineCamInput::UpDownAxisId = "SplineCamInput::UpDownAxisId"_sym;

float ApplyDeadZone(float value)
{
    constexpr float kDeadZone = 0.35f;
    // This is 1 / (1 - 0.35), so full travel still gives 1. A value of 0.2 gives 0, and 0.675
    // gives 0.325 * 1.5384616, about 0.5. Output starts from 0 at the edge of the zone, without a
    // step.
    constexpr float kStretch = 1.5384616f;
    return (value - std::clamp(value, -kDeadZone, kDeadZone)) * kStretch;
}

float CameraInput::GetAxis(const Symbol& action) const
{
    for (const AxisBinding& axis : m_axes) {
        // The value returned is raw; only ReadStick applies the dead zone.
        if (m_attached && action == axis.action) {
            return GetGamePad()->GetAxisValue(axis.control);
        }
    }
    return 0.0f;
}

StickInput CameraInput::ReadStick() const
{
    return {ApplyDeadZone(GetAxis(m_axes[0].action)), ApplyDeadZone(GetAxis(m_axes[1].action))};
}

CameraButtonInput::CameraButtonInput(AxisBinding leftRight, AxisBinding upDown)
    : CameraInput(leftRight, upDown)
{
    m_dispatcher.AddListener(m_actions);
}

void CameraButtonInput::Attach()
{
    CameraInput::Attach();
    GetGamePad()->AddListener(m_dispatcher);
}

void CameraButtonInput::Detach()
{
    GetGamePad()->RemoveListener(m_dispatcher);
    // The release of what is held now will not be heard, and the action would stay held.
    for (const Symbol& action : m_boundActions) {
        // Going through the set of actions, not controls, releases an action once even when two
        // buttons are mapped to it, as with the fast modifier.
        if (m_actions.IsButtonDown(action)) {
            m_actions.OnActionReleased({action});
        }
    }
    CameraInput::Detach();
}

bool CameraChordListener::Record(const Symbol& button, bool held)
{
    const bool isL1 = button == PS2Controller::L1ButtonId;
    if (!isL1 && button != PS2Controller::L2ButtonId) {
        return false;
    }
    (isL1 ? m_l1Held : m_l2Held) = held;
    return true;
}

void CameraChordListener::OnActionPressed(const InputEvent& event)
{
    // Record has to run first, since it updates the held flags that the rest of the condition
    // tests. The order of the two buttons does not matter: the second one down completes the
    // chord.
    if (Record(event.action, true) && m_l1Held && m_l2Held) {
        EmitPressed(FreeCamInput::CenterButtonId);
    }
}

void CameraChordListener::OnActionReleased(const InputEvent& event)
{
    // Letting go of L1 while L2 is still down emits nothing; the release goes out when L2 comes up
    // as well.
    if (Record(event.action, false) && !m_l1Held && !m_l2Held) {
        EmitReleased(FreeCamInput::CenterButtonId);
    }
}

FreeCamInput::FreeCamInput()
    : CameraButtonInput({LeftRightAxisId, PS2Controller::HLAxisId},
                        {UpDownAxisId, PS2Controller::VLAxisId})
{
    // The directional buttons turn the camera only if the setting is 0; otherwise they stay
    // unmapped here.
    if (Settings::Get().GetInt("DisableCameraDPad"_sym, 1) == 0) {
        MapAction(PS2Controller::LeftButtonId, YawLeftButtonId);
        MapAction(PS2Controller::RightButtonId, YawRightButtonId);
        MapAction(PS2Controller::UpButtonId, PitchUpButtonId);
        MapAction(PS2Controller::DownButtonId, PitchDownButtonId);
    }
    MapAction(PS2Controller::SquareButtonId, MoveLeftButtonId);
    MapAction(PS2Controller::CircleButtonId, MoveRightButtonId);
    MapAction(PS2Controller::TriangleButtonId, MoveForwardButtonId);
    MapAction(PS2Controller::CrossButtonId, MoveBackButtonId);
    // L1 and L2 also form the chord, so holding both gives the fast modifier and the centre action
    // together.
    MapAction(PS2Controller::L1ButtonId, FastModifierButtonId);
    MapAction(PS2Controller::L2ButtonId, FastModifierButtonId);
    MapAction(PS2Controller::R1ButtonId, RaiseButtonId);
    MapAction(PS2Controller::R2ButtonId, LowerButtonId);
    // The chord emits into the handler set directly, so its action is not among the bound actions
    // that the base class releases on detaching.
    m_chord.AddListener(GetHandlerSet());
    // Comes after the mappings, and in the final class, since a virtual call made during a base
    // constructor would not reach the overrides here.
    Enable();
}

void FreeCamInput::Attach()
{
    CameraButtonInput::Attach();
    GetGamePad()->AddListener(m_chord);
}

void FreeCamInput::Detach()
{
    GetGamePad()->RemoveListener(m_chord);
    // These made-up releases clear both held flags and let go of the centre action. A flag left
    // set would let a single button complete the chord after the next Attach.
    m_chord.OnActionReleased({PS2Controller::L1ButtonId});
    m_chord.OnActionReleased({PS2Controller::L2ButtonId});
    CameraButtonInput::Detach();
}

FollowCamInput::FollowCamInput()
    : CameraButtonInput({LeftRightAxisId, PS2Controller::HRAxisId},
                        {UpDownAxisId, PS2Controller::VRAxisId})
{
    MapAction(PS2Controller::L1ButtonId, CenterCameraButton);
    MapAction(PS2Controller::TriangleButtonId, ExitCombatCameraButton);
    Enable();
}

bool FollowCamInput::TakePress(const Symbol& action)
{
    const bool pressed = GetHandlerSet().IsActive(action);
    if (pressed) {
        // Uses the press up, so that one press triggers one response, however many updates ask for
        // it.
        GetHandlerSet().Consume(action);
    }
    return pressed;
}

// Has a stick but no buttons, so it builds on CameraInput directly and adds no listener to the
// pad.
SplineCamInput::SplineCamInput()
    : CameraInput({LeftRightAxisId, PS2Controller::HRAxisId},
                  {UpDownAxisId, PS2Controller::VRAxisId})
{
    Enable();
}

}  // namespace game
