/*
 * Supplies the table of functions through which the application drives the interface. Most entries
 * are thin adapters: they take the manager as a BaseScript, cast it to its real type and forward
 * the call, while the map entries look up the current map camera and do nothing without one.
 * Overlay, start and stop entries point straight at static functions elsewhere.
 */
#include "game/ui/UIHooks.h"

#include "game/ui/LineSegFloatThread.h"
#include "game/ui/Render2D.h"
#include "game/ui/map/BaseMapCameraScript.h"
#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIScreenScript.h"
#include "game/ui/widgets/UIListScript.h"

namespace game {
namespace {

bool IsMapShown()
{
    // There is no camera script before Acquire or after Release, so null counts as not shown.
    const BaseMapCameraScript* map = GetMapCameraScript();
    return map && map->IsMapOpen() && map->IsVisible();
}

void RenderMapPass(const Viewport& viewport)
{
    if (BaseMapCameraScript* map = GetMapCameraScript()) {
        map->RenderMapPass(viewport);
    }
}

// The manager as the application holds it: made by the manager's factory, so always one.

UIManagerScript& AsManager(BaseScript& manager)
{
    // The cast is unchecked: passing any script that is not a manager is undefined behaviour.
    return static_cast<UIManagerScript&>(manager);
}

BaseScript* NewManager(const Symbol& className, const Symbol& packageName)
{
    return UIManagerScript::New(className, packageName);
}

bool SendToTopScreen(BaseScript& manager, const Symbol& action)
{
    return AsManager(manager).SendToTopScreen(action);
}

void RenderTopScreen(BaseScript& manager)
{
    AsManager(manager).RenderTopScreen();
}

void SendUpdateState(BaseScript& manager, const Symbol& topic)
{
    AsManager(manager).SendUpdateState(topic);
}

void ShowMemoryCardActivity(BaseScript& base, bool on)
{
    const UIManagerScript& manager = AsManager(base);
    // The main HUD screen is preferred even when another screen is on top; the top screen is the
    // fallback. If neither exists, or the screen has no such icon, the message is dropped.
    UIScreenScript* screen = manager.GetScreen("hudmainscreen"_sym);
    if (!screen) {
        screen = manager.TopScreen();
    }
    if (UIPartScript* icon = screen ? screen->GetSubpart("uimemunitactiveicon"_sym) : nullptr) {
        UIPartScript::Send_onhandlemessage(*icon, on ? "on"_sym : "off"_sym);
    }
}

void ReportMemoryCardError(BaseScript& manager, bool saving)
{
    UIManagerScript::Send_reportmufileerror(manager, saving);
}

void OpenConversation(BaseScript& manager, int first, const Symbol& key, int second)
{
    AsManager(manager).OpenConversation(first, key, second);
}

void OpenTextMessageBox(BaseScript& manager, const Symbol& key, float x, int number, bool flag,
                        float y)
{
    AsManager(manager).OpenTextMessageBox(key, x, number, flag, y);
}

void PushLiveText(BaseScript& manager, const Symbol& key, const Vec4& position)
{
    AsManager(manager).PushLiveText(key, position);
}

bool IsFrontEnd(BaseScript& manager)
{
    return UIManagerScript::Call_isfrontend(manager);
}

void StartMission(BaseScript& mission)
{
    UIPartScript::Send_init(mission);
}

void StopMission(BaseScript& mission)
{
    // The symbol is made once, on the first call. A mission script of another class is left alone,
    // because the message belongs to uimissionscript.
    static const Symbol kMissionClass = "uimissionscript"_sym;
    if (mission.IsA(kMissionClass)) {
        UIMissionScript::Send_stopmission(mission);
    }
}

}  // namespace

InterfaceHooks GetInterfaceHooks()
{
    // Designated initialisers must follow the order in which InterfaceHooks declares its fields. A
    // field omitted here falls back to its default, or to null for a plain pointer, without a
    // compile error.
    return {
        .start = LineSegFloatThread::Create,
        .stop = LineSegFloatThread::Destroy,
        .acquireMapCamera = BaseMapCameraScript::Acquire,
        .releaseMapCamera = BaseMapCameraScript::Release,
        .isMapShown = IsMapShown,
        .renderMapPass = RenderMapPass,
        .renderOverlays = Render2D::RenderOverlays,
        .isLetterboxActive = Render2D::IsLetterboxActive,
        .resetOverlays = Render2D::Reset,
        .newManager = NewManager,
        .sendToTopScreen = SendToTopScreen,
        .renderTopScreen = RenderTopScreen,
        .sendUpdateState = SendUpdateState,
        .showMemoryCardActivity = ShowMemoryCardActivity,
        .reportMemoryCardError = ReportMemoryCardError,
        .openConversation = OpenConversation,
        .openTextMessageBox = OpenTextMessageBox,
        .pushLiveText = PushLiveText,
        .isFrontEnd = IsFrontEnd,
        .startMission = StartMission,
        .stopMission = StopMission,
    };
}

}  // namespace game
