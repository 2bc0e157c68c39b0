/*
 * Turns pad button events into player actions and answers queries about them. Two dispatchers hold
 * the button maps, one for each mode, and only the active one listens to the pad; a chord listener
 * beside it recognises button combinations. All three feed one handler set, which the active and
 * held queries read. The stick does not travel as events: GetAxis polls the pad directly. Attach
 * and Detach connect and disconnect the listeners, and SetMode must go through both to change
 * dispatcher on a live pad.
 */
#include "game/player/PlayerInput.h"

#include "core/config/Settings.h"
#include "core/time/Time.h"
#include "game/app/input/GameInputDevice.h"

namespace game {

const Symbol PlayerInput::SwitchCheatButtonId = "PlayerInput::SwitchCheatButtonId"_sym;
const Symbol PlayerInput::DebugCheatButtonId = "PlayerInput::DebugCheatButtonId"_sym;
// The axis ids are not mapped in a dispatcher; GetAxis compares them with the pair that belongs to
// the current mode.
const Symbol PlayerInput::MoveLeftRightAxisId = "PlayerInput::MoveLeftRightAxisId"_sym;
const Symbol PlayerInput::MoveForwardBackAxisId = "PlayerInput::MoveForwardBackAxisId"_sym;
const Symbol PlayerInput::MoveForwardButtonId = "PlayerInput::MoveForwardButtonId"_sym;
const Symbol PlayerInput::MoveBackButtonId = "PlayerInput::MoveBackButtonId"_sym;
const Symbol PlayerInput::MoveLeftButtonId = "PlayerInput::MoveLeftButtonId"_sym;
const Symbol PlayerInput::MoveRightButtonId = "PlayerInput::MoveRightButtonId"_sym;
const Symbol PlayerInput::JumpButtonId = "PlayerInput::JumpButtonId"_sym;
const Symbol PlayerInput::WhipButtonId = "PlayerInput::WhipButtonId"_sym;
const Symbol PlayerInput::SmashButtonId = "PlayerInput::SmashButtonId"_sym;
const Symbol PlayerInput::GrappleButtonId = "PlayerInput::GrappleButtonId"_sym;
const Symbol PlayerInput::ContextButtonId = "PlayerInput::ContextButtonId"_sym;
const Symbol PlayerInput::DuckButtonId = "PlayerInput::DuckButtonId"_sym;
const Symbol PlayerInput::FastModifierButtonId = "PlayerInput::FastModifierButtonId"_sym;
const Symbol PlayerInput::TurnLeftRightAxisId = "PlayerInput::TurnLeftRightAxisId"_sym;
const Symbol PlayerInput::TankForwardBackAxisId = "PlayerInput::TankForwardBackAxisId"_sym;
const Symbol PlayerInput::TurnLeftButtonId = "PlayerInput::TurnLeftButtonId"_sym;
const Symbol PlayerInput::TurnRightButtonId = "PlayerInput::TurnRightButtonId"_sym;
const Symbol PlayerInput::TankForwardButtonId = "PlayerInput::TankForwardButtonId"_sym;
const Symbol PlayerInput::TankBackButtonId = "PlayerInput::TankBackButtonId"_sym;
const Symbol PlayerInput::StrafeLeftButtonId = "PlayerInput::StrafeLeftButtonId"_sym;
const Symbol PlayerInput::StrafeRightButtonId = "PlayerInput::StrafeRightButtonId"_sym;
const Symbol PlayerInput::StrafeUpButtonId = "PlayerInput::StrafeUpButtonId"_sym;
const Symbol PlayerInput::StrafeDownButtonId = "PlayerInput::StrafeDownButtonId"_sym;

// Only the press of Up can start a chord, so the modifier has to be down first: Select then Up
// fires, Up then Select does not.
void CheatChordListener::OnActionPressed(const InputEvent& event)
{
    const Symbol& button = event.action;
    // OR-ing keeps a modifier marked as held when the event is for some other button.
    m_l1Held |= button == PS2Controller::L1ButtonId;
    m_l2Held |= button == PS2Controller::L2ButtonId;
    m_selectHeld |= button == PS2Controller::SelectButtonId;
    // While one chord is pressed no other can start, so at most one of the two fired flags is set.
    if (m_switchFired || m_debugFired || button != PS2Controller::UpButtonId) {
        return;
    }
    // Select is tested before L1, so with both held Up gives the switch action.
    if (m_selectHeld) {
        // Select with Up is no request for the map: the flag makes the interface drop the map
        // request of this Select press, and clear the flag.
        if (GameInput::Exists()) {
            GameInput::Get().RequestMap();
        }
        Fire(m_switchFired, PlayerInput::SwitchCheatButtonId);
    } else if (m_l1Held) {
        Fire(m_debugFired, PlayerInput::DebugCheatButtonId);
    }
}

void CheatChordListener::OnActionReleased(const InputEvent& event)
{
    const Symbol& button = event.action;
    // The mirror of the press: a flag drops only on the release of its own button.
    m_l1Held &= button != PS2Controller::L1ButtonId;
    m_l2Held &= button != PS2Controller::L2ButtonId;
    m_selectHeld &= button != PS2Controller::SelectButtonId;
    const bool up = button == PS2Controller::UpButtonId;
    // Letting go of either button of the chord ends it. The fired flag ensures that a release is
    // sent only for a press that was sent, and only once: after Up ends the chord, releasing
    // Select sends nothing more.
    if (m_switchFired && (up || button == PS2Controller::SelectButtonId)) {
        Unfire(m_switchFired, PlayerInput::SwitchCheatButtonId);
    }
    if (m_debugFired && (up || button == PS2Controller::L1ButtonId)) {
        Unfire(m_debugFired, PlayerInput::DebugCheatButtonId);
    }
}

// For Detach: once the listener is off the pad, the real button releases no longer arrive, and the
// action would stay pressed for whoever listens.
void CheatChordListener::ReleaseHeldChord()
{
    if (m_switchFired) {
        Unfire(m_switchFired, PlayerInput::SwitchCheatButtonId);
    }
    if (m_debugFired) {
        Unfire(m_debugFired, PlayerInput::DebugCheatButtonId);
    }
}

void CheatChordListener::Fire(bool& fired, const Symbol& action)
{
    fired = true;
    PassOnPressed({action, GetCurrentTime()});
}

void CheatChordListener::Unfire(bool& fired, const Symbol& action)
{
    // Cleared before the event goes out, so a listener that ends up in ReleaseHeldChord finds
    // nothing left to release.
    fired = false;
    PassOnReleased({action, GetCurrentTime()});
}

PlayerInput::PlayerInput() : GameInputHandler(InputPriority::Gameplay)
{
    // All three sources stay connected to the set for good. A mode change alters only which
    // dispatcher hears the pad, so queries need not know the mode.
    m_chord.AddListener(m_handlerSet);
    m_defaultDispatcher.AddListener(m_handlerSet);
    m_alternateDispatcher.AddListener(m_handlerSet);
    MapActions();
}

PlayerInput::~PlayerInput()
{
    // Done here rather than left to the base destructor: by then the members are gone and a
    // virtual call would no longer reach this class's Detach.
    Disable();
}

void PlayerInput::Create()
{
    if (!s_instance) {
        s_instance = new (AllocKind::Game) PlayerInput;
    }
}

void PlayerInput::Destroy()
{
    // The pointer is nulled before the destructor runs, so Get() already answers null during
    // teardown; a second call deletes null, which does nothing.
    delete std::exchange(s_instance, nullptr);
}

void PlayerInput::MapActions()
{
    // The actions are pointers so that null can mean that the control does nothing in that mode.
    struct Row {
        const Symbol& control;
        const Symbol* action;
        const Symbol* alternate;
    };
    const Row dpad[] = {
        {PS2Controller::LeftButtonId, &MoveLeftButtonId, &TurnLeftButtonId},
        {PS2Controller::RightButtonId, &MoveRightButtonId, &TurnRightButtonId},
        {PS2Controller::UpButtonId, &MoveForwardButtonId, &TankForwardButtonId},
        {PS2Controller::DownButtonId, &MoveBackButtonId, &TankBackButtonId},
    };
    // Cross, for instance, jumps in the default mode and strafes down in the alternate one, while
    // L2 and R2 act only in the default mode and R1 only in the alternate.
    const Row buttons[] = {
        {PS2Controller::CrossButtonId, &JumpButtonId, &StrafeDownButtonId},
        {PS2Controller::CircleButtonId, &SmashButtonId, &StrafeRightButtonId},
        {PS2Controller::L2ButtonId, &DuckButtonId, nullptr},
        {PS2Controller::R2ButtonId, &GrappleButtonId, nullptr},
        {PS2Controller::SquareButtonId, &WhipButtonId, &StrafeLeftButtonId},
        {PS2Controller::TriangleButtonId, &ContextButtonId, &StrafeUpButtonId},
        {PS2Controller::R1ButtonId, nullptr, &FastModifierButtonId},
    };
    const auto map = [this](const Row& row) {
        if (row.action) {
            m_defaultDispatcher.MapAction(row.control, *row.action);
        }
        if (row.alternate) {
            m_alternateDispatcher.MapAction(row.control, *row.alternate);
        }
    };
    // Read once, at construction. A nonzero setting leaves the d-pad out of both modes, but the
    // chords still see Up because they listen to the pad itself.
    if (Settings::Get().GetInt("DisablePlayerDPad"_sym, 0) == 0) {
        for (const Row& row : dpad) {
            map(row);
        }
    }
    for (const Row& row : buttons) {
        map(row);
    }
}

void PlayerInput::Attach()
{
    if (PS2Controller* pad = GetGamePad()) {
        pad->AddListener(m_chord);
        pad->AddListener(*m_activeDispatcher);
    }
    // Set even when there is no pad, which is why GetAxis tests both the flag and the pad.
    m_attached = true;
}

void PlayerInput::Detach()
{
    if (PS2Controller* pad = GetGamePad()) {
        pad->RemoveListener(m_chord);
        // Removes whichever dispatcher is active now, so m_activeDispatcher must not change
        // between Attach and Detach.
        pad->RemoveListener(*m_activeDispatcher);
    }
    // The chord's release still passes through the handler set, which is reset last.
    m_chord.ReleaseHeldChord();
    m_attached = false;
    m_handlerSet.Reset();
}

void PlayerInput::SetMode(Mode mode)
{
    const bool wasAttached = m_attached;
    // Detaching before the swap takes the old dispatcher off the pad; otherwise both would listen.
    // It also resets the handler set, so actions held under the old mode do not carry over.
    if (wasAttached) {
        Detach();
    }
    m_mode = mode;
    if (mode == Mode::Default) {
        m_activeDispatcher = &m_defaultDispatcher;
    } else if (mode == Mode::Cheat) {
        m_activeDispatcher = &m_alternateDispatcher;
    }
    if (wasAttached) {
        Attach();
    }
}

float PlayerInput::GetAxis(const Symbol& axis) const
{
    const PS2Controller* pad = GetGamePad();
    if (!m_attached || !pad) {
        return 0;
    }
    const bool cheat = m_mode == Mode::Cheat;
    // Both modes read the same two pad axes under different ids. In the cheat mode
    // TurnLeftRightAxisId gives the horizontal value and MoveLeftRightAxisId gives 0.
    const bool leftRight = axis == (cheat ? TurnLeftRightAxisId : MoveLeftRightAxisId);
    const bool forwardBack = axis == (cheat ? TankForwardBackAxisId : MoveForwardBackAxisId);
    if (leftRight) {
        return pad->GetAxisValue(PS2Controller::HLAxisId);
    }
    if (forwardBack) {
        return pad->GetAxisValue(PS2Controller::VLAxisId);
    }
    return 0;
}

bool IsPlayerActionActive(const Symbol& action)
{
    const PlayerInput* input = PlayerInput::Get();
    return input && input->IsActive(action);
}

bool IsPlayerActionHeld(const Symbol& action)
{
    const PlayerInput* input = PlayerInput::Get();
    return input && input->IsHeld(action);
}

}  // namespace game
