#pragma once

#include "core/object/Singleton.h"
#include "game/app/input/GameInput.h"

namespace game {

/// What the interface's scripts get instead of buttons.
namespace actions {
inline const Symbol kUp = "UI_Up"_sym;
inline const Symbol kDown = "UI_Down"_sym;
inline const Symbol kRight = "UI_Right"_sym;
inline const Symbol kLeft = "UI_Left"_sym;
inline const Symbol kOk = "UI_OK"_sym;
inline const Symbol kBack = "UI_Back_TRI"_sym;
inline const Symbol kCancel = "UI_Cancel_O"_sym;
inline const Symbol kContext = "UI_Context_[]"_sym;
inline const Symbol kEndSplashScreen = "UI_EndSplashScreen"_sym;
inline const Symbol kSelect = "UI_Select"_sym;
inline const Symbol kL1 = "UI_L1"_sym;
inline const Symbol kR1 = "UI_R1"_sym;
inline const Symbol kSwitchMenu = "UI_SwitchMenu"_sym;
inline const Symbol kOpenMap = "UI_OpenMap"_sym;
inline const Symbol kShowHud = "UI_ShowHUD"_sym;
inline const Symbol kSkipCinematic = "UI_SkipCinematic"_sym;
}  // namespace actions

/// The buttons and the left stick in a menu. What is held repeats.
class UIMenuInputContext final : public GameInputHandler {
public:
    explicit UIMenuInputContext(InputListener& output);
    ~UIMenuInputContext() override { Disable(); }

    void PollRepeat() { m_repeater.Update(); }

private:
    void Attach() override;
    void Detach() override;

    AxisThresholdBinding m_stick;
    InputEventDispatcher m_buttons;
    InputRepeater m_repeater;
};

/// The few buttons that the interface hears during play. It is always enabled.
class UIGameplayInputContext final : public GameInputHandler {
public:
    explicit UIGameplayInputContext(InputListener& output);
    ~UIGameplayInputContext() override { Disable(); }

private:
    void Attach() override;
    void Detach() override;

    InputEventDispatcher m_buttons;
};

/// Queues the actions of both contexts for the interface's manager. It needs the input stack.
class UIInput : public Singleton<UIInput, AllocKind::UI> {
public:
    /// The menu takes the controller away from the player, the cameras and the other context.
    void EnableMenuContext() { m_menuContext.Enable(); }
    void DisableMenuContext() { m_menuContext.Disable(); }

    /// Once per frame.
    void PollRepeat() { m_menuContext.PollRepeat(); }
    InputActionQueue& GetActionQueue() { return m_actionQueue; }

private:
    friend Singleton;

    UIInput() = default;

    InputActionQueue m_actionQueue;
    UIMenuInputContext m_menuContext{m_actionQueue};
    UIGameplayInputContext m_gameplayContext{m_actionQueue};
};

}  // namespace game
