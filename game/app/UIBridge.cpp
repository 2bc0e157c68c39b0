/*
 * Passes requests from native code to the user interface by way of one script, s_manager, and a
 * table of function pointers, s_hooks. A request gets through when its hook is installed and, for
 * those that act on the manager, when there is one; otherwise it is dropped, not queued.
 * AcquireUIManager makes the manager from the class that the game flow names, using the newManager
 * hook if that is installed by then. Pause, back and missing-controller requests are turned into
 * menu actions here, depending on cinematics, pausing and the game flow.
 */
#include "game/app/UIBridge.h"

#include "core/tasks/TimeGroup.h"
#include "game/app/camera/CameraHero.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/UIInput.h"
#include "render/RenderDevice.h"
#include "render/view/View.h"
#include "script/BaseScript.h"
#include "script/binding/BoundDescriptor.h"

#include <utility>

namespace game {
namespace {

constexpr DirectionalLight kInterfaceLight = {.colour = {1, 1, 1}, .direction = kAxisY};

// A root for the collector: it keeps the manager alive, and clearing it gives up that hold without
// deleting the object.
GCRootPtr<BaseScript> s_manager;
InterfaceHooks s_hooks;

bool IsCinematicShown()
{
    const View* view = GetMainView();
    return view && view->GetMode() == View::kCinematicMode;
}

bool IsPaused()
{
    // Judged by the scale in effect, so whatever brings it to zero counts as a pause.
    return TimeGroups::Get().GetPause().GetEffectiveScale() == 0.0f;
}

bool CanOpenMenu()
{
    return s_manager && GetGameFlow() && GetGameFlow()->CanPause();
}

void SendToTopScreen(const Symbol& action)
{
    if (s_manager && s_hooks.sendToTopScreen) {
        s_hooks.sendToTopScreen(*s_manager, action);
    }
}

/// Calls a hook on the manager, when there is one and the hook is installed.
template <class... Parameters, class... Arguments>
void CallOnManager(void (*hook)(BaseScript&, Parameters...), Arguments&&... arguments)
{
    if (s_manager && hook) {
        // The hook may run scripts that release the interface and so clear s_manager. This second
        // root keeps the object alive until the hook returns.
        const GCRootPtr<BaseScript> manager = s_manager;
        hook(*manager, std::forward<Arguments>(arguments)...);
    }
}

}  // namespace

void AcquireUIManager(const Symbol& packageName)
{
    const GameFlowBase* flow = GetGameFlow();
    // An existing manager is kept, whatever package is asked for.
    if (s_manager || !flow) {
        return;
    }
    const Symbol className = GameFlowBase::s_uiManagerName.Get(*flow);
    // Without the interface's folder, a plain script object of the class stands in.
    s_manager = s_hooks.newManager
                    ? s_hooks.newManager(className, packageName)
                    : dynamic_cast<BaseScript*>(NewObjectOfType("uimanagerscript", kNativePackage,
                                                                className, packageName));
    if (!s_manager) {
        return;
    }
    // Actions pressed while there was no interface would otherwise act on this one's first
    // screen as if pressed on it: a Start pressed while loading would open the pause screen.
    if (UIInput::Exists()) {
        InputActionQueue& queue = UIInput::Get().GetActionQueue();
        while (!queue.IsEmpty()) {
            queue.DispatchNext();
        }
    }
    // s_manager is set before the start, so code that StartObject runs can already find it through
    // GetUIManager.
    s_manager->StartObject();
}

void ReleaseUIManager()
{
    s_manager.Reset();
}

BaseScript* GetUIManager()
{
    return s_manager;
}

void UpdateUI(const Symbol& topic)
{
    CallOnManager(s_hooks.sendUpdateState, topic);
}

void ShowMemoryCardActivity(bool on)
{
    CallOnManager(s_hooks.showMemoryCardActivity, on);
}

void ReportMemoryCardError(CardOperation operation)
{
    // The hook takes a bool: true for a save, false for a load.
    CallOnManager(s_hooks.reportMemoryCardError, operation == CardOperation::Save);
}

void OpenConversation(int first, const Symbol& key, int second)
{
    CallOnManager(s_hooks.openConversation, first, key, second);
}

void OpenTextMessageBox(const Symbol& key, float x, int number, bool flag, float y)
{
    CallOnManager(s_hooks.openTextMessageBox, key, x, number, flag, y);
}

void PushLiveText(const Symbol& key, const Vec4& value)
{
    CallOnManager(s_hooks.pushLiveText, key, value);
}

void StartMission(BaseScript& mission)
{
    // No manager is needed here, so missions start and stop even while there is no interface.
    if (s_hooks.startMission) {
        s_hooks.startMission(mission);
    }
}

void StopMission(BaseScript& mission)
{
    if (s_hooks.stopMission) {
        s_hooks.stopMission(mission);
    }
}

void HandlePauseRequest()
{
    // During a cinematic the first request pauses and the next resumes. No menu opens then, even
    // if the flow would allow one.
    if (IsCinematicShown()) {
        TimeGroups::Get().SetPaused(!IsPaused());
    } else if (CanOpenMenu()) {
        SendToTopScreen(actions::kSwitchMenu);
    }
}

void HandleBackRequest()
{
    // Having no hero camera counts as not cheating. While it is cheating, the request is ignored.
    const CameraHero* hero = CameraHero::Get();
    if (!IsCinematicShown() && CanOpenMenu() && !(hero && hero->IsCheating())) {
        SendToTopScreen(actions::kBack);
    }
}

void HandleControllerMissing()
{
    // A game that is already paused needs no menu. Unlike HandlePauseRequest, this does not ask
    // the flow's CanPause, and without an isFrontEnd hook the interface counts as being in play.
    if (!s_manager || IsPaused()) {
        return;
    }
    const GCRootPtr<BaseScript> manager = s_manager;
    if (!(s_hooks.isFrontEnd && s_hooks.isFrontEnd(*manager))) {
        SendToTopScreen(actions::kSwitchMenu);
    }
}

void RenderUI()
{
    if (!s_manager) {
        return;
    }
    RenderDevice& device = RenderDevice::Get();
    // Every slot is set, so that no light of the world falls on the screens: slot 0 gets the
    // interface light and the others none. The earlier lights are not put back, so whatever is
    // drawn lit afterwards has to set its own.
    for (int i = 0; i < kDirectionalLightCount; ++i) {
        device.SetDirectionalLight(i, i == 0 ? &kInterfaceLight : nullptr);
    }
    CallOnManager(s_hooks.renderTopScreen);
    device.SetDirectionalLight(0, nullptr);
}

void SetInterfaceHooks(const InterfaceHooks& hooks)
{
    // Replaces the whole table; a hook left null counts as not installed.
    s_hooks = hooks;
}

void StartInterface()
{
    s_manager.Reset();
    RunExtension(s_hooks.start);
}

void StopInterface()
{
    RunExtension(s_hooks.stop);
}

void AcquireMapCamera()
{
    if (s_hooks.acquireMapCamera) {
        s_hooks.acquireMapCamera();
    }
}

void ReleaseMapCamera()
{
    if (s_hooks.releaseMapCamera) {
        s_hooks.releaseMapCamera();
    }
}

bool IsMapShown()
{
    return s_hooks.isMapShown && s_hooks.isMapShown();
}

void RenderMapPass(const Viewport& viewport)
{
    if (s_hooks.renderMapPass) {
        s_hooks.renderMapPass(viewport);
    }
}

void RenderOverlays()
{
    if (s_hooks.renderOverlays) {
        s_hooks.renderOverlays();
    }
}

bool IsLetterboxActive()
{
    return s_hooks.isLetterboxActive && s_hooks.isLetterboxActive();
}

void ResetOverlays()
{
    if (s_hooks.resetOverlays) {
        s_hooks.resetOverlays();
    }
}

}  // namespace game
