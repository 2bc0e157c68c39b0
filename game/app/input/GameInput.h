#pragma once

#include "core/input/InputFilters.h"
#include "core/object/Singleton.h"
#include "game/app/input/GameInputDevice.h"

namespace game {

/// Of the enabled handlers, only those of the highest priority hear the controller.
enum class InputPriority { Gameplay = 1, Menu = 2 };

/// One user of the first controller, registered with the input stack for its lifetime. Destroying
/// it does not detach it, so a subclass disables itself in its destructor.
class GameInputHandler {
public:
    virtual ~GameInputHandler();
    GameInputHandler(const GameInputHandler&) = delete;
    GameInputHandler& operator=(const GameInputHandler&) = delete;

    void Enable();
    void Disable();

protected:
    explicit GameInputHandler(InputPriority priority);

    /// Hook the handler's listeners into the first controller, and unhook them.
    virtual void Attach() = 0;
    virtual void Detach() = 0;

private:
    friend class GameInput;
};

/// Watches for the combinations that reset the game or ask for a debugging aid.
class GameInputListener final : public InputListener, public InputEmitter {
public:
    static const Symbol SaveScreenButtonId;
    static const Symbol SwitchSlowMotionButtonId;
    static const Symbol SwitchCameraButtonId;
    static const Symbol DebugCameraButtonId;
    static const Symbol SwitchConsoleUIButtonId;

    void OnActionPressed(const InputEvent& event) override;
    void OnActionReleased(const InputEvent& event) override;

private:
    void OnPressedWithSelect(const Symbol& button);

    bool m_selectHeld = false;
    bool m_l1Held = false;
};

/// The input stack, which decides who hears the controller.
class GameInput : public Singleton<GameInput, AllocKind::Game> {
public:
    /// Hands this frame's game actions to the listeners of the action queue.
    void Dispatch();
    InputActionQueue& GetActionQueue() { return m_actionQueue; }

    void AddHandler(GameInputHandler& handler, InputPriority priority);
    void RemoveHandler(GameInputHandler& handler);
    void Activate(GameInputHandler& handler);
    void Deactivate(GameInputHandler& handler);

    /// The player asks for the map, and the interface serves that once.
    void RequestMap() { m_mapRequested = true; }
    bool TakeMapRequest() { return std::exchange(m_mapRequested, false); }
    bool IsMapRequested() const { return m_mapRequested; }

private:
    friend Singleton;
    friend void CreateGameInput();
    friend void DestroyGameInput();
    using Singleton::Create;
    using Singleton::Destroy;

    struct Entry {
        GameInputHandler* handler;
        InputPriority priority;
        bool active = false;
    };

    GameInput();
    ~GameInput();

    Entry& FindEntry(const GameInputHandler& handler);
    std::optional<InputPriority> GetTopPriority() const;
    void ForEachActive(InputPriority priority, void (GameInputHandler::*operation)());

    GameInputListener m_gameListener;
    InputBroadcaster m_forwarder;
    InputActionQueue m_actionQueue;
    /// Highest priority first, and within one in the order of adding.
    Array<Entry> m_handlers{AllocKind::Game};
    bool m_mapRequested = false;
};

/// Needs the input device.
void CreateGameInput();
/// Does nothing while a handler is still registered.
void DestroyGameInput();

}  // namespace game
