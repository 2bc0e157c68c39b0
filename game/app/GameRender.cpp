#include "game/app/Game.h"

#include "game/app/UIBridge.h"
#include "render/RenderDevice.h"
#include "render/screen/FSFX.h"
#include "render/view/RenderWorld.h"
#include "render/view/View.h"
#include "render/view/Viewport.h"
#include "scene/senses/LineOfSight.h"
#include "world/cells/visibility/CellRenderer.h"

namespace game {
namespace {

/// The directions are not all of unit length, which makes the two side lights stronger.
constexpr DirectionalLight kDefaultLights[kDirectionalLightCount] = {
    {.colour = {0.75f, 0.75f, 0.75f}, .direction = {0, 0, -1}},
    {.colour = {0.35f, 0.35f, 0.35f}, .direction = {-1, 1, -0.5f}},
    {.colour = {0.35f, 0.35f, 0.35f}, .direction = {-1, -1, -0.5f}},
};
constexpr float kAmbientLevel = 0.2f;

/// The interface has the depth range up to here, in front of everything else.
constexpr float kInterfaceDepth = 0.001f;
/// While a map is shown, it lies in front of the world and behind the interface.
constexpr float kMapDepth = 0.01f;

void SetDefaultLights(RenderDevice& device)
{
    for (int i = 0; i < kDirectionalLightCount; ++i) {
        device.SetDirectionalLight(i, &kDefaultLights[i]);
    }
    device.SetAmbientLight(kAmbientLevel, kAmbientLevel, kAmbientLevel);
}

void DrawFullScreenEffect(FSFXMode now)
{
    if (GetFSFXMode() == now) {
        GetMainRenderWorld()->UpdateFullScreenEffect();
    }
}

void DrawWorld(RenderDevice& device)
{
    if (View* view = GetMainView()) {
        view->Render();
    }
    if (device.IsInScene()) {
        DrawFullScreenEffect(FSFXMode::AfterView);
        device.EndScene();
    }
}

/// Pushes the world back in depth, and draws the map in front of it.
void DrawWorldAndMap(RenderDevice& device)
{
    const Viewport mapViewport(0, 0, 1, 1, kInterfaceDepth, kMapDepth);
    View* view = GetMainView();
    const float depthNear = view ? view->GetViewport()->GetDepthNear() : kInterfaceDepth;
    if (view) {
        view->GetViewport()->SetDepthNear(kMapDepth);
    }
    DrawWorld(device);
    RenderMapPass(mapViewport);
    if (view) {
        view->GetViewport()->SetDepthNear(depthNear);
    }
}

void DrawInterface(RenderDevice& device)
{
    SceneParams params{.depthFar = kInterfaceDepth};
    if (const View* view = GetMainView()) {
        params.nearClip = view->GetCamera()->GetNear();
        params.farClip = view->GetCamera()->GetFar();
    }
    device.DrawScene(params);
    RenderUI();
    RenderOverlays();
    DrawFullScreenEffect(FSFXMode::AfterInterface);
    device.EndScene();
}

}  // namespace

void Game::Render()
{
    RenderDevice& device = RenderDevice::Get();
    ResetViewCounter();
    device.BeginFrame();
    SetDefaultLights(device);
    if (IsMapShown()) {
        DrawWorldAndMap(device);
    } else {
        DrawWorld(device);
    }
    LOSMap::Get().DebugReport();
    DrawInterface(device);
    device.EndFrame();
}

}  // namespace game
