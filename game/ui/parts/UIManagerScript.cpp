/*
 * Keeps the registry of screens and the focus stack, and turns each tick's queued actions into
 * pause, back, cinematic or map requests, or hands them to the top screen. Pushing and popping
 * move the focus flag and send the focus events, in which scripts may change the stack again, so
 * screens are pinned and the top is read afresh after an event. Opening the map is spread over
 * ticks: DispatchActions notes the request, and ServeMapRequest acts on it once Select is up.
 */
#include "game/ui/parts/UIManagerScript.h"

#include "cinematic/CinematicManager.h"
#include "core/app/Application.h"
#include "core/object/GarbageCollector.h"
#include "core/tasks/TimeGroup.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/GameInput.h"
#include "game/app/input/GameInputDevice.h"
#include "game/app/input/UIInput.h"
#include "game/app/state/GlobalScriptClasses.h"
#include "game/app/state/GlobalScripts.h"
#include "game/ui/map/BaseMapCameraScript.h"
#include "game/ui/parts/UIScreenScript.h"
#include "render/RenderMemory.h"
#include "script/binding/BoundDescriptor.h"

namespace game {
namespace {

bool IsGamePaused()
{
    return UIPartScript::IsGamePaused();
}

// Without a game flow the answer is blocked. The last test covers a request that the game's own
// input has raised and nobody has taken yet.
bool IsMapRequestBlocked()
{
    const GameFlowBase* flow = GetGameFlow();
    return !flow || !flow->CanPause() || UIPartScript::IsCinematicPlaying() || IsGamePaused() ||
           (GameInput::Exists() && GameInput::Get().IsMapRequested());
}

bool IsMapOpen()
{
    const BaseMapCameraScript* map = GetMapCameraScript();
    return map && map->IsMapOpen();
}

void OpenMap()
{
    BaseMapCameraScript* map = GetMapCameraScript();
    // The ability below is read from the player script's data, so both the script and its data
    // must exist.
    const BasePlayerGlobalScript* player = GetPlayerGlobals();
    if (!map || !GetGlobalScripts() || !player || !player->GetData()) {
        return;
    }
    // With the maps ability the map opens at the player, with its yaw aligned; without it the
    // facility map opens at zero angles.
    if (BasePlayerGlobalScript::s_abilityMaps(*player) == Ability::Available) {
        map->OpenMapToPlayer(true);
    } else {
        map->OpenFacilityMap(Vec4{0, 0, 0, 0});
    }
}

}  // namespace

UIManagerScript* UIManagerScript::New(const Symbol& className, const Symbol& packageName)
{
    return static_cast<UIManagerScript*>(
        NewObjectOfType("uimanagerscript", kNativePackage, className, packageName));
}

UIManagerScript* UIManagerScript::GetCurrent()
{
    return static_cast<UIManagerScript*>(GetUIManager());
}

UIManagerScript::UIManagerScript(ScriptClass* scriptClass) : BaseScript(scriptClass, true)
{
    SetTimeScaleGroup(TimeGroups::Get().GetUI());
}

UIManagerScript::~UIManagerScript() = default;

void UIManagerScript::MarkReferences()
{
    BaseScript::MarkReferences();
    for (const ScriptRef<UIScreenScript>& screen : m_screens) {
        Grey(screen.Get());
    }
    // PushScreen does not ask whether a screen is registered, so the stack has to be marked as
    // well as the registry.
    for (const ScriptRef<UIScreenScript>& screen : m_stack) {
        Grey(screen.Get());
    }
}

// Registry and stack

void UIManagerScript::AddScreen(UIScreenScript* screen)
{
    if (!screen) {
        return;
    }
    // The back link lives in the script data; a screen without data is registered all the same,
    // only without the link.
    if (screen->GetData()) {
        UIScreenScript::s_uiManager(*screen) = this;
    }
    m_screens.PushBack(screen);
}

void UIManagerScript::DeleteScreen(UIScreenScript* screen)
{
    if (!screen) {
        return;
    }
    // Once it has left the stack and the registry nothing here keeps the screen alive, and popping
    // it runs script.
    const GCRootPtr<UIScreenScript> pin = screen;
    if (screen == TopScreen()) {
        PopScreen();
    } else {
        m_stack.RemoveIf([&](const ScriptRef<UIScreenScript>& entry) { return entry == screen; });
    }
    // The index stays put after a removal, since another entry may have moved into the slot. Going
    // through the whole array also removes a screen that was registered twice.
    for (uint32_t i = 0; i < m_screens.GetCount();) {
        if (m_screens[i] == screen) {
            m_screens.RemoveAtUnordered(i);
        } else {
            ++i;
        }
    }
}

UIScreenScript* UIManagerScript::GetScreen(const Symbol& name) const
{
    for (const ScriptRef<UIScreenScript>& screen : m_screens) {
        if (screen && screen->GetName() == name) {
            return screen;
        }
    }
    return nullptr;
}

UIScreenScript* UIManagerScript::GetScreenOnStack(const String& name) const
{
    // The name becomes a symbol once, before the loop, so that each step compares symbols. The
    // search runs from the bottom of the stack up.
    const Symbol key(name);
    for (const ScriptRef<UIScreenScript>& screen : m_stack) {
        if (screen && screen->GetName() == key) {
            return screen;
        }
    }
    return nullptr;
}

void UIManagerScript::PushScreen(UIScreenScript* screen)
{
    if (!screen) {
        return;
    }
    const GCRootPtr<UIScreenScript> pin = screen;
    // The covered screen loses focus before the new one is pushed, so its handler still sees the
    // old stack. Whatever that handler pushes ends up below the new screen.
    if (const GCRootPtr<UIScreenScript> covered = TopScreen()) {
        covered->SetFlag(UIPartScript::kHasFocus, false);
        UIPartScript::Send_lostfocus(*covered);
    }
    m_stack.PushBack(screen);
    screen->SetFlag(UIPartScript::kHasFocus, true);
    UIPartScript::Send_gotfocus(*screen);
}

UIScreenScript* UIManagerScript::PopScreen()
{
    if (m_stack.IsEmpty()) {
        return nullptr;
    }
    const GCRootPtr<UIScreenScript> removed = m_stack.Back().Get();
    // Taken off before the event is sent, so the handler already sees the shortened stack.
    m_stack.PopBack();
    if (removed) {
        removed->SetFlag(UIPartScript::kHasFocus, false);
        UIPartScript::Send_lostfocus(*removed);
    }
    // Read after the handler has run: focus goes to whichever screen is on top by then, and to
    // none when the stack is empty.
    if (const GCRootPtr<UIScreenScript> top = TopScreen()) {
        top->SetFlag(UIPartScript::kHasFocus, true);
        UIPartScript::Send_gotfocus(*top);
    }
    return removed;
}

UIScreenScript* UIManagerScript::TopScreen() const
{
    return m_stack.IsEmpty() ? nullptr : m_stack.Back().Get();
}

UIScreenScript* UIManagerScript::PrevTopScreen() const
{
    // With two screens this gives index 0. The count is unsigned, so without the test a single
    // screen would make the index wrap round.
    return m_stack.GetCount() >= 2 ? m_stack[m_stack.GetCount() - 2].Get() : nullptr;
}

bool UIManagerScript::HasScreenOnStack(const UIScreenScript* screen) const
{
    for (const ScriptRef<UIScreenScript>& entry : m_stack) {
        if (entry.Get() == screen) {
            return true;
        }
    }
    return false;
}

void UIManagerScript::GainFocus()
{
    UIPartScript::MenuGainFocus();
}

void UIManagerScript::LoseFocus()
{
    UIPartScript::MenuLoseFocus();
}

bool UIManagerScript::SetRenderIgnoreTempAlloc(bool ignore)
{
    return SetRenderHeapBypass(ignore);
}

// Each tick

bool UIManagerScript::Tick(float dt)
{
    // The map request is served before the queue is drained, so a request noted in this tick is
    // looked at in the next one at the earliest. Without interface input only the script is
    // stepped.
    if (UIInput::Exists()) {
        UIInput::Get().PollRepeat();
        ServeMapRequest();
        DispatchActions();
    }
    Update(dt);
    return false;
}

void UIManagerScript::ServeMapRequest()
{
    const PS2Controller* pad = GetGamePad();
    // A missing pad counts as Select held: a noted request then waits until a pad is there and
    // reports the button up.
    const bool selectDown = !pad || pad->IsButtonDown(PS2Controller::SelectButtonId);
    if (!m_openMapRequested) {
        // The player's chord can keep the map shut before this Select press was taken as a
        // request, which the flag then refused: the flag ends with the press, or it would refuse
        // every request after.
        if (!selectDown && GameInput::Exists()) {
            GameInput::Get().TakeMapRequest();
        }
        return;
    }
    if (selectDown) {
        return;
    }
    // A blocked request is dropped, not put off: both the game input's request and the flag here
    // are cleared below, whether or not the map opened.
    if (!IsMapRequestBlocked()) {
        OpenMap();
    }
    if (GameInput::Exists()) {
        GameInput::Get().TakeMapRequest();
    }
    m_openMapRequested = false;
}

void UIManagerScript::DispatchActions()
{
    InputActionQueue& queue = UIInput::Get().GetActionQueue();
    // Emptiness is tested anew each time, so actions queued while another is being handled are
    // served in the same tick.
    while (!queue.IsEmpty()) {
        const Symbol action = queue.DispatchNext().action;
        // Outside a cinematic the skip action falls through to the top screen like an ordinary
        // one.
        if (action == actions::kSkipCinematic && UIPartScript::IsCinematicPlaying()) {
            if (CinematicManager::Exists()) {
                CinematicManager::Get().SkipPlaying();
            }
            // Lifts the pause along with the skip, even when there is no cinematic manager to ask.
            TimeGroups::Get().SetPaused(false);
        } else if (action == actions::kSwitchMenu) {
            HandlePauseRequest();
        } else if (action == actions::kShowHud) {
            HandleBackRequest();
        } else if (action == actions::kOpenMap && GetMapCameraScript() &&
                   !(GameInput::Exists() && GameInput::Get().IsMapRequested()) && !IsGamePaused() &&
                   !IsMapOpen()) {
            m_openMapRequested = true;
        } else {
            SendToTopScreen(action);
        }
    }
}

// What the game asks

bool UIManagerScript::SendToTopScreen(const Symbol& action)
{
    // False also means that the screen did not claim the action, or does not have focus. The pin
    // keeps it alive while its handlers run.
    const GCRootPtr<UIScreenScript> top = TopScreen();
    return top && top->HandleMessage(action);
}

void UIManagerScript::RenderTopScreen()
{
    if (const GCRootPtr<UIScreenScript> top = TopScreen()) {
        top->Render();
    }
}

void UIManagerScript::SendUpdateState(const Symbol& topic)
{
    const GCRootPtr<UIScreenScript> top = TopScreen();
    // Only a program that has been told to quit stops the news; without one, nothing does.
    const bool quitting = Application::Exists() && !Application::Get().IsRunning();
    if (top && !quitting) {
        UIPartScript::Send_updatestate(*top, topic);
    }
}

void UIManagerScript::OpenConversation(int first, const Symbol& key, int second)
{
    Send_openconversation(*this, first, key, second);
}

void UIManagerScript::OpenTextMessageBox(const Symbol& key, float x, int number, bool flag, float y)
{
    Send_opentextmessagebox(*this, key, x, number, flag, y);
}

void UIManagerScript::PushLiveText(const Symbol& key, const Vec4& position)
{
    // The event gets a reference to this local copy, so the handler does not depend on the
    // caller's vector staying unchanged.
    const Vec4 copy = position;
    Send_pushlivetext(*this, key, copy);
}

}  // namespace game
