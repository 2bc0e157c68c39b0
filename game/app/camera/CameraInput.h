#pragma once

#include "game/app/input/GameInput.h"

// The input contexts of the cameras. Each is enabled for its lifetime.

namespace game {

/// A stick's position, from -1 (left, up) to 1.
struct StickInput {
    float leftRight = 0.0f;
    float upDown = 0.0f;
};

/// Takes the middle 35 % of a stick's travel to 0, and spreads the rest over the whole range.
float ApplyDeadZone(float value);

/// One stick, which reads 0 while the context is not attached.
class CameraInput : public GameInputHandler {
public:
    /// 0 for a name that is not one of this context's two axes.
    float GetAxis(const Symbol& action) const;
    /// Both axes, with the dead zone applied.
    StickInput ReadStick() const;

protected:
    struct AxisBinding {
        const Symbol& action;
        const Symbol& control;
    };

    CameraInput(AxisBinding leftRight, AxisBinding upDown)
        : GameInputHandler(InputPriority::Gameplay), m_axes{leftRight, upDown}
    {
    }

    void Attach() override { m_attached = true; }
    void Detach() override { m_attached = false; }

private:
    AxisBinding m_axes[2];
    bool m_attached = false;
};

/// A stick, and buttons by the names of their actions.
class CameraButtonInput : public CameraInput {
public:
    InputHandlerSet& GetHandlerSet() { return m_actions; }

protected:
    CameraButtonInput(AxisBinding leftRight, AxisBinding upDown);

    void MapAction(const Symbol& control, const Symbol& action)
    {
        m_dispatcher.MapAction(control, action);
        m_boundActions.insert(action);
    }

    void Attach() override;
    void Detach() override;

private:
    InputEventDispatcher m_dispatcher;
    InputHandlerSet m_actions;
    Set<Symbol> m_boundActions;
};

/// Presses the free camera's centre action when L1 and L2 are both down, until both are up.
class CameraChordListener final : public InputListener, public InputEmitter {
public:
    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

private:
    /// False for a button that is no part of the chord.
    bool Record(const Symbol& button, bool held);

    bool m_l1Held = false;
    bool m_l2Held = false;
};

class FreeCamInput final : public CameraButtonInput {
public:
    static const Symbol YawLeftButtonId;
    static const Symbol YawRightButtonId;
    static const Symbol PitchUpButtonId;
    static const Symbol PitchDownButtonId;
    static const Symbol MoveLeftButtonId;
    static const Symbol MoveRightButtonId;
    static const Symbol MoveForwardButtonId;
    static const Symbol MoveBackButtonId;
    static const Symbol FastModifierButtonId;
    static const Symbol RaiseButtonId;
    static const Symbol LowerButtonId;
    static const Symbol CenterButtonId;
    static const Symbol LeftRightAxisId;
    static const Symbol UpDownAxisId;

    FreeCamInput();
    ~FreeCamInput() override { Disable(); }

private:
    void Attach() override;
    void Detach() override;

    CameraChordListener m_chord;
};

class FollowCamInput final : public CameraButtonInput {
public:
    static const Symbol CenterCameraButton;
    static const Symbol ExitCombatCameraButton;
    static const Symbol LeftRightAxisId;
    static const Symbol UpDownAxisId;

    FollowCamInput();
    ~FollowCamInput() override { Disable(); }

    /// Whether the action was pressed since it was last taken.
    bool TakePress(const Symbol& action);
};

class SplineCamInput final : public CameraInput {
public:
    static const Symbol LeftRightAxisId;
    static const Symbol UpDownAxisId;

    SplineCamInput();
    ~SplineCamInput() override { Disable(); }
};

}  // namespace game
