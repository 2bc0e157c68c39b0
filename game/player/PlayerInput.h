#pragma once

#include "core/input/InputFilters.h"
#include "core/memory/OwnedPtr.h"
#include "game/Namespace.h"
#include "game/app/input/GameInput.h"

namespace game {

/// Watches the controller for the two cheat chords (Select with Up, L1 with Up) and presses their
/// actions while a chord is held.
class CheatChordListener final : public InputListener, public InputEmitter {
public:
    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

    /// Sends the release of a chord action that is still pressed.
    void ReleaseHeldChord();

private:
    void Fire(bool& fired, const Symbol& action);
    void Unfire(bool& fired, const Symbol& action);

    bool m_l1Held = false;
    bool m_l2Held = false;
    bool m_selectHeld = false;
    bool m_switchFired = false;
    bool m_debugFired = false;
};

/// The player's context on the game's input stack: turns the controller's buttons into the
/// player's actions, and keeps which are active this frame and which are held. Made at start-up,
/// it lives until shutdown.
class PlayerInput final : public GameInputHandler {
public:
    static const Symbol SwitchCheatButtonId;
    static const Symbol DebugCheatButtonId;
    static const Symbol MoveLeftRightAxisId;
    static const Symbol MoveForwardBackAxisId;
    static const Symbol MoveForwardButtonId;
    static const Symbol MoveBackButtonId;
    static const Symbol MoveLeftButtonId;
    static const Symbol MoveRightButtonId;
    static const Symbol JumpButtonId;
    static const Symbol WhipButtonId;
    static const Symbol SmashButtonId;
    static const Symbol GrappleButtonId;
    static const Symbol ContextButtonId;
    static const Symbol DuckButtonId;
    static const Symbol FastModifierButtonId;
    static const Symbol TurnLeftRightAxisId;
    static const Symbol TankForwardBackAxisId;
    static const Symbol TurnLeftButtonId;
    static const Symbol TurnRightButtonId;
    static const Symbol TankForwardButtonId;
    static const Symbol TankBackButtonId;
    static const Symbol StrafeLeftButtonId;
    static const Symbol StrafeRightButtonId;
    static const Symbol StrafeUpButtonId;
    static const Symbol StrafeDownButtonId;

    /// The default actions, or the cheat camera's.
    enum class Mode : uint32_t { Default = 0, Cheat = 1 };

    PlayerInput();
    ~PlayerInput() override;

    /// Null before start-up made it and after shutdown.
    static PlayerInput* Get() { return s_instance; }
    static void Create();
    static void Destroy();

    /// Swaps the action set; a value other than the two keeps the current one.
    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }
    bool IsAttached() const { return m_attached; }

    InputHandlerSet& GetHandlerSet() { return m_handlerSet; }
    const InputHandlerSet& GetHandlerSet() const { return m_handlerSet; }
    /// The action was pressed and has not been consumed this frame.
    bool IsActive(const Symbol& action) const { return m_handlerSet.IsActive(action); }
    /// The action's button is down.
    bool IsHeld(const Symbol& action) const { return m_handlerSet.IsButtonDown(action); }

    /// One of the stick axes, -1..1; 0 while detached, without a pad, or for an axis that the mode
    /// does not read.
    float GetAxis(const Symbol& axis) const;

    void Update() {}

private:
    void Attach() override;
    void Detach() override;
    void MapActions();

    static inline PlayerInput* s_instance = nullptr;

    Mode m_mode = Mode::Default;
    CheatChordListener m_chord;
    InputEventDispatcher m_defaultDispatcher;
    InputEventDispatcher m_alternateDispatcher;
    InputEventDispatcher* m_activeDispatcher = &m_defaultDispatcher;
    InputHandlerSet m_handlerSet;
    bool m_attached = false;
};

/// Whether the action is active in the player input; false without one.
bool IsPlayerActionActive(const Symbol& action);
/// Whether the action's button is down in the player input; false without one.
bool IsPlayerActionHeld(const Symbol& action);

}  // namespace game
