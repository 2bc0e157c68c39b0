/*
 * Turns controller input into interface actions, with one mapping for menus and one for play. In a
 * menu the left stick and the buttons both feed the repeater, which passes actions on to the
 * output listener. During play the buttons feed the output directly, so a held one is not repeated
 * here. The constructors wire these chains once; Attach and Detach then connect or disconnect just
 * the front end at the gamepad.
 */
#include "game/app/input/UIInput.h"

namespace game {
namespace {

using Pad = PS2Controller;

constexpr float kStickThreshold = 0.5f;
constexpr float kHoldDelay = 0.5f;
constexpr float kRepeatInterval = 0.1f;

}  // namespace

UIMenuInputContext::UIMenuInputContext(InputListener& output)
    : GameInputHandler(InputPriority::Menu)
{
    // The sign of the threshold picks the direction: on the vertical axis -0.5 is up and +0.5 is
    // down.
    m_stick.Bind(Pad::VLAxisId, actions::kUp, -kStickThreshold);
    m_stick.Bind(Pad::VLAxisId, actions::kDown, kStickThreshold);
    m_stick.Bind(Pad::HLAxisId, actions::kLeft, -kStickThreshold);
    m_stick.Bind(Pad::HLAxisId, actions::kRight, kStickThreshold);
    m_stick.AddListener(m_repeater);

    m_buttons.MapAction(Pad::LeftButtonId, actions::kLeft);
    m_buttons.MapAction(Pad::RightButtonId, actions::kRight);
    m_buttons.MapAction(Pad::UpButtonId, actions::kUp);
    m_buttons.MapAction(Pad::DownButtonId, actions::kDown);
    m_buttons.MapAction(Pad::CrossButtonId, actions::kOk);
    m_buttons.MapAction(Pad::TriangleButtonId, actions::kBack);
    m_buttons.MapAction(Pad::CircleButtonId, actions::kCancel);
    m_buttons.MapAction(Pad::SquareButtonId, actions::kContext);
    m_buttons.MapAction(Pad::L1ButtonId, actions::kL1);
    m_buttons.MapAction(Pad::R1ButtonId, actions::kR1);
    m_buttons.MapAction(Pad::StartButtonId, actions::kEndSplashScreen);
    m_buttons.MapAction(Pad::SelectButtonId, actions::kSelect);
    m_buttons.AddListener(m_repeater);

    m_repeater.SetHoldDelay(kHoldDelay);
    m_repeater.SetRepeatInterval(kRepeatInterval);
    m_repeater.AddListener(output);
}

void UIMenuInputContext::Attach()
{
    GetGamePad()->AddAxisListener(m_stick);
    GetGamePad()->AddListener(m_buttons);
}

void UIMenuInputContext::Detach()
{
    GetGamePad()->RemoveAxisListener(m_stick);
    GetGamePad()->RemoveListener(m_buttons);
    // Forgets what was held, once no new input can arrive. PollRepeat does not check whether the
    // menu is enabled, so a hold must not outlive it.
    m_stick.Reset();
    m_repeater.Cancel();
}

UIGameplayInputContext::UIGameplayInputContext(InputListener& output)
    : GameInputHandler(InputPriority::Gameplay)
{
    m_buttons.MapAction(Pad::CrossButtonId, actions::kSkipCinematic);
    m_buttons.MapAction(Pad::TriangleButtonId, actions::kShowHud);
    m_buttons.MapAction(Pad::StartButtonId, actions::kSwitchMenu);
    m_buttons.MapAction(Pad::SelectButtonId, actions::kOpenMap);
    m_buttons.AddListener(output);
    // Comes last, so that the buttons are mapped before Attach can connect them.
    Enable();
}

void UIGameplayInputContext::Attach()
{
    GetGamePad()->AddListener(m_buttons);
}

void UIGameplayInputContext::Detach()
{
    GetGamePad()->RemoveListener(m_buttons);
}

}  // namespace game
