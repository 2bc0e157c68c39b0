#include "game/app/UIBridge.h"

#include "core/tasks/TimeGroup.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/UIInput.h"
#include "render/RenderDevice.h"
#include "render/view/View.h"
#include "script/binding/BoundDescriptor.h"

namespace game {
namespace {

constexpr DirectionalLight kInterfaceLight = {.colour = {1, 1, 1}, .direction = kAxisY};

GCRootPtr<BaseScript> s_manager;
InterfaceHooks s_hooks;

bool IsCinematicShown()
{
    const View* view = GetMainView();
    return view && view->GetMode() == View::kCinematicMode;
}

bool IsPaused()
{
    return TimeGroups::Get().GetPause().GetEffectiveScale() == 0.0f;
}

bool CanOpenMenu()
{
    return s_manager && GetGameFlow() && GetGameFlow()->CanPause();
}

void SendToTopScreen(const Symbol&)
{
    // TODO(ui): UIManagerScript::SendToTopScreen.
}

}  // namespace

void AcquireUIManager(const Symbol& packageName)
{
    const GameFlowBase* flow = GetGameFlow();
    if (s_manager || !flow) {
        return;
    }
    // TODO(ui): use UIManagerScript::New.
    s_manager = dynamic_cast<BaseScript*>(NewObjectOfType(
        "uimanagerscript", kNativePackage, GameFlowBase::s_uiManagerName.Get(*flow), packageName));
    if (s_manager) {
        s_manager->StartObject();
    }
}

void ReleaseUIManager()
{
    s_manager.Reset();
}

BaseScript* GetUIManager()
{
    return s_manager;
}

void UpdateUI(const Symbol&)
{
    // TODO(ui): UIManagerScript::SendUpdateState.
}

void ShowMemoryCardActivity(bool)
{
    // TODO(ui): send "onhandlemessage" with "on" or "off" to the part "uimemunitactiveicon" of the
    // screen "hudmainscreen", or else of the top screen.
}

void ReportMemoryCardError(CardOperation)
{
    // TODO(ui): send the manager "reportmufileerror".
}

void OpenConversation(int, const Symbol&, int)
{
    // TODO(ui): send the manager "openconversation".
}

void OpenTextMessageBox(const Symbol&, int, bool, float, float)
{
    // TODO(ui): send the manager "opentextmessagebox".
}

void PushLiveText(const Symbol&, const Vec4&)
{
    // TODO(ui): send the manager "pushlivetext".
}

void HandlePauseRequest()
{
    if (IsCinematicShown()) {
        TimeGroups::Get().SetPaused(!IsPaused());
    } else if (CanOpenMenu()) {
        SendToTopScreen(actions::kSwitchMenu);
    }
}

void HandleBackRequest()
{
    // TODO(player): nor while Player::IsCheating.
    if (!IsCinematicShown() && CanOpenMenu()) {
        SendToTopScreen(actions::kBack);
    }
}

void HandleControllerMissing()
{
    // TODO(ui): nor when the manager's "isfrontend" answers true.
    if (s_manager && !IsPaused()) {
        SendToTopScreen(actions::kSwitchMenu);
    }
}

void RenderUI()
{
    if (!s_manager) {
        return;
    }
    RenderDevice& device = RenderDevice::Get();
    for (int i = 0; i < kDirectionalLightCount; ++i) {
        device.SetDirectionalLight(i, i == 0 ? &kInterfaceLight : nullptr);
    }
    // TODO(ui): UIManagerScript::RenderTopScreen.
    device.SetDirectionalLight(0, nullptr);
}

void SetInterfaceHooks(const InterfaceHooks& hooks)
{
    s_hooks = hooks;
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
