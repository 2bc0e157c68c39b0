/*
 * Decides which registered handlers hear the first controller, and turns button combinations into
 * events of their own. Those events run from m_gameListener through m_forwarder into
 * m_actionQueue, which Dispatch empties. Handlers register as inactive on construction; Enable and
 * Disable then attach and detach them so that only the active ones of the highest priority are
 * hooked in. That rule rests on m_handlers staying sorted.
 */
#include "game/app/input/GameInput.h"

#include "natives/script/SystemNatives.h"

namespace game {
GameInputHandler::GameInputHandler(InputPriority priority)
{
    GameInput::Get().AddHandler(*this, priority);
}

GameInputHandler::~GameInputHandler()
{
    GameInput::Get().RemoveHandler(*this);
}

void GameInputHandler::Enable()
{
    GameInput::Get().Activate(*this);
}

void GameInputHandler::Disable()
{
    GameInput::Get().Deactivate(*this);
}

const Symbol GameInputListener::SaveScreenButtonId = "GameInput::SaveScreenButtonId"_sym;
const Symbol GameInputListener::SwitchSlowMotionButtonId =
    "GameInput::SwitchSlowMotionButtonId"_sym;
const Symbol GameInputListener::SwitchCameraButtonId = "GameInput::SwitchCameraButtonId"_sym;
const Symbol GameInputListener::DebugCameraButtonId = "GameInput::DebugCameraButtonId"_sym;
const Symbol GameInputListener::SwitchConsoleUIButtonId = "GameInput::SwitchConsoleUIButtonId"_sym;

void GameInputListener::OnActionPressed(const InputEvent& event)
{
    // While select is held, a press of L1 is not recorded. If L1 was held before select, a press
    // of down sends both the switch-camera and the debug-camera event.
    if (event.action == PS2Controller::SelectButtonId) {
        m_selectHeld = true;
    } else if (m_selectHeld) {
        OnPressedWithSelect(event.action);
    } else if (event.action == PS2Controller::L1ButtonId) {
        m_l1Held = true;
    }
    if (m_l1Held && event.action == PS2Controller::DownButtonId) {
        EmitPressed(DebugCameraButtonId);
    }
}

void GameInputListener::OnPressedWithSelect(const Symbol& button)
{
    if (button == PS2Controller::StartButtonId) {
        NTSystem::Restart(/*quit=*/false);
    } else if (button == PS2Controller::LeftButtonId) {
        EmitPressed(SwitchSlowMotionButtonId);
    } else if (button == PS2Controller::DownButtonId) {
        EmitPressed(SwitchCameraButtonId);
    } else if (button == PS2Controller::R1ButtonId) {
        EmitPressed(SaveScreenButtonId);
    } else if (button == PS2Controller::RightButtonId) {
        EmitPressed(SwitchConsoleUIButtonId);
    }
}

void GameInputListener::OnActionReleased(const InputEvent& event)
{
    m_selectHeld &= event.action != PS2Controller::SelectButtonId;
    m_l1Held &= event.action != PS2Controller::L1ButtonId;
}

void CreateGameInput()
{
    GameInput::Create();
}

void DestroyGameInput()
{
    // A handler's destructor still calls Get(), so the stack must outlast the last of them.
    if (GameInput::Exists() && GameInput::Get().m_handlers.IsEmpty()) {
        GameInput::Destroy();
    }
}

GameInput::GameInput()
{
    GetGamePad()->AddListener(m_gameListener);
    m_gameListener.AddListener(m_forwarder);
    m_forwarder.AddListener(m_actionQueue);
}

GameInput::~GameInput()
{
    if (PS2Controller* pad = GetGamePad()) {
        pad->RemoveListener(m_gameListener);
    }
}

void GameInput::Dispatch()
{
    // Actions that a listener queues during the dispatch are handled in the same call.
    while (!m_actionQueue.IsEmpty()) {
        m_actionQueue.DispatchNext();
    }
}

void GameInput::AddHandler(GameInputHandler& handler, InputPriority priority)
{
    // Finds the first entry of lower priority. With one Menu and one Gameplay handler in the list,
    // another Menu goes in at index 1, behind its equal.
    const Entry* below =
        std::ranges::upper_bound(m_handlers, priority, std::greater(), &Entry::priority);
    m_handlers.Insert(static_cast<uint32_t>(below - m_handlers.begin()), {&handler, priority});
}

void GameInput::RemoveHandler(GameInputHandler& handler)
{
    m_handlers.RemoveIf([&](const Entry& entry) { return entry.handler == &handler; });
}

void GameInput::Activate(GameInputHandler& handler)
{
    const std::optional<InputPriority> top = GetTopPriority();
    Entry& entry = FindEntry(handler);
    const InputPriority priority = entry.priority;
    // The flag is set even when a higher priority keeps the handler unattached, so that Deactivate
    // can attach it later. An empty top compares below every priority, so the first handler
    // enabled attaches at once.
    if (std::exchange(entry.active, true) || priority < top) {
        return;
    }
    handler.Attach();
    // Enabling Menu over active Gameplay detaches the Gameplay handlers but leaves their flags
    // set.
    if (top && *top < priority) {
        ForEachActive(*top, &GameInputHandler::Detach);
    }
}

void GameInput::Deactivate(GameInputHandler& handler)
{
    Entry& entry = FindEntry(handler);
    const InputPriority priority = entry.priority;
    if (!std::exchange(entry.active, false)) {
        return;
    }
    // Read after the flag is cleared, so it is the top of those that remain. If only Gameplay
    // remains when Menu goes, its active handlers are attached again; if another Menu remains,
    // they stay detached.
    const std::optional<InputPriority> top = GetTopPriority();
    if (priority < top) {
        return;
    }
    handler.Detach();
    if (top && *top < priority) {
        ForEachActive(*top, &GameInputHandler::Attach);
    }
}

GameInput::Entry& GameInput::FindEntry(const GameInputHandler& handler)
{
    Entry* entry = std::ranges::find(m_handlers, &handler, &Entry::handler);
    assert(entry != m_handlers.end());
    return *entry;
}

std::optional<InputPriority> GameInput::GetTopPriority() const
{
    // The list is sorted, so the first active entry has the highest priority.
    const Entry* top = std::ranges::find(m_handlers, true, &Entry::active);
    return top == m_handlers.end() ? std::nullopt : std::optional(top->priority);
}

void GameInput::ForEachActive(InputPriority priority, void (GameInputHandler::*operation)())
{
    for (const Entry& entry : m_handlers) {
        if (entry.active && entry.priority == priority) {
            (entry.handler->*operation)();
        }
    }
}

}  // namespace game
