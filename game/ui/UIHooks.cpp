#include "game/ui/UIHooks.h"

#include "game/ui/Render2D.h"
#include "game/ui/map/BaseMapCameraScript.h"

namespace game {
namespace {

bool IsMapShown()
{
    const BaseMapCameraScript* map = GetMapCameraScript();
    return map && map->IsMapOpen() && map->IsVisible();
}

void RenderMapPass(const Viewport& viewport)
{
    if (BaseMapCameraScript* map = GetMapCameraScript()) {
        map->RenderMapPass(viewport);
    }
}

}  // namespace

InterfaceHooks GetInterfaceHooks()
{
    return {
        .acquireMapCamera = BaseMapCameraScript::Acquire,
        .releaseMapCamera = BaseMapCameraScript::Release,
        .isMapShown = IsMapShown,
        .renderMapPass = RenderMapPass,
        .renderOverlays = Render2D::RenderOverlays,
        .isLetterboxActive = Render2D::IsLetterboxActive,
        .resetOverlays = Render2D::Reset,
    };
}

}  // namespace game
