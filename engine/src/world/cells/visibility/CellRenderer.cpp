/*
 * Draws one view of a render world through its cells. Look finds the cells around the camera, sets
 * fog and far clip from them and walks the portals to a list of visits, which DrawCells and
 * DrawShadows then go through. The start cells, the results and the last view's number live in one
 * state object, so StartCellRenderer has to run before a view is drawn or a result is asked for.
 * The main view and every extra pass take a fresh number from one shared counter, by which cells
 * can tell them apart.
 */
#include "world/cells/visibility/CellRenderer.h"

#include "render/RenderDevice.h"
#include "render/view/RenderWorld.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellManager.h"
#include "world/cells/visibility/PortalWalk.h"
#include "world/models/Shadow.h"

namespace qelScene {
namespace {

constexpr float kCameraRadius = 1;
/// How far a camera that is in no cell looks for one.
constexpr float kLostCameraRadius = 1000;

/// What the renderer keeps from one view to the next.
struct RendererState {
    PortalWalk walk;
    Array<Cell*> startCells{AllocKind::QelScene};
    Array<CellRef> cameraCells{AllocKind::QelScene};
    Array<CellRef> drawnCells{AllocKind::QelScene};
    int32_t lastViewFrame = 0;
};

RendererState* s_state = nullptr;
int32_t s_visibilityFrame = 0;
uint32_t s_viewCount = 0;
bool s_shadowPassesEnabled = true;

// Groups that belong to another render world are left out.
template <class Visit>
void ForEachCell(const RenderWorld& world, Visit visit)
{
    for (const auto& [name, group] : CellManager::Get().GetCellGroups()) {
        if (group->GetRenderWorld() == &world) {
            std::ranges::for_each(group->GetCells(), visit);
        }
    }
}

void FindCameraCells(const Vec4& position, const RenderWorld& world, CellSearchMemory* memory,
                     Array<Cell*>& cells)
{
    cells.Clear();
    CellManager::Get().FindCellsNear(position, &world, cells, kCameraRadius);
    // A hit is remembered, and a miss is tried again from the last position that had one. A camera
    // that slips just outside its cells thus keeps them. Without a memory a miss stays a miss.
    if (memory && !cells.IsEmpty()) {
        *memory = {.valid = true, .position = position};
    } else if (memory && memory->valid) {
        CellManager::Get().FindCellsNear(memory->position, &world, cells, kCameraRadius);
    }
}

Cell* FindNearestCell(const Vec4& position, const RenderWorld& world)
{
    Cell* nearest = nullptr;
    float least = 0;
    ForEachCell(world, [&](Cell* cell) {
        const float distance = DistanceSquared(position, cell->GetBounds().box.GetCentre());
        // Squared distances are in the same order as the distances, so no root is needed. They are
        // taken to the centre of the box, and the first cell wins a tie. The result is null only
        // if the world has no cells.
        if (!nearest || distance < least) {
            nearest = cell;
            least = distance;
        }
    });
    return nearest;
}

/// Something to show to a camera that is in no cell.
void FindStandInCells(const Vec4& position, const RenderWorld& world, Array<Cell*>& cells)
{
    ForEachCell(world, [&](Cell* cell) {
        // The first choice is what the previous view showed, so the picture does not jump when the
        // camera leaves its cells. Failing that, the search widens to the large radius, and at
        // last to the nearest cell at whatever distance.
        if (cell->GetLastVisibleFrame() == s_state->lastViewFrame) {
            cells.PushBack(cell);
        }
    });
    if (cells.IsEmpty()) {
        CellManager::Get().FindCellsNear(position, &world, cells, kLostCameraRadius);
    }
    if (Cell* nearest = cells.IsEmpty() ? FindNearestCell(position, world) : nullptr) {
        cells.PushBack(nearest);
    }
}

/// Fades towards the mean of the cells that have fog. Without one, there is none at once.
void ApplyFog(std::span<Cell* const> cells)
{
    const auto hasFog = [](const Cell* cell) { return cell->GetFog().enabled; };
    const auto count = static_cast<float>(std::ranges::count_if(cells, hasFog));
    if (count == 0) {
        // The fader is not touched here, so it keeps its target and its present fog for the next
        // cell that has some.
        RenderDevice::Get().SetFog({});
        return;
    }
    // Averages one member over the cells with fog and clamps the sum. With red at 0.2 and 0.6 in
    // two foggy cells, and a third cell without fog, it adds 0.1 and 0.3 and gives 0.4.
    const auto mean = [&]<class Values>(const Values& (Cell::*get)() const, float Values::*value) {
        float sum = 0;
        for (const Cell* cell : cells) {
            sum += hasFog(cell) ? (cell->*get)().*value / count : 0;
        }
        return Saturate(sum);
    };
    FogFader& fader = FogFader::Get();
    fader.SetTargetFog({.near = mean(&Cell::GetFog, &FogParams::near),
                        .far = mean(&Cell::GetFog, &FogParams::far),
                        .red = mean(&Cell::GetFog, &FogParams::red),
                        .green = mean(&Cell::GetFog, &FogParams::green),
                        .blue = mean(&Cell::GetFog, &FogParams::blue),
                        .enabled = true});
    fader.SetSpeeds({.near = mean(&Cell::GetFogSpeeds, &FogSpeeds::near),
                     .far = mean(&Cell::GetFogSpeeds, &FogSpeeds::far),
                     .colour = mean(&Cell::GetFogSpeeds, &FogSpeeds::colour)});
    // The device gets the fader's present fog and not the target, which is what makes the change
    // gradual.
    RenderDevice::Get().SetFog(fader.GetFog());
}

/// Fades towards the shortest distance that one of the cells asks for.
void ApplyFarClip(std::span<Cell* const> cells, Camera* camera)
{
    std::optional<float> least;
    for (const Cell* cell : cells) {
        if (cell->IsClipEnabled()) {
            // Cells that do not clip have no say: with 300, 200 and one such cell the result is
            // 200. If none clips, the target is the default distance.
            least = std::min(least.value_or(kFloatMax), cell->GetClipFar());
        }
    }
    FogFader& fader = FogFader::Get();
    fader.SetTargetFarClip(least.value_or(Cell::kDefaultClipFar));
    // The camera gets the present distance of the fade, and keeps its own as long as that is not
    // above zero.
    if (camera && fader.GetFarClip() > 0) {
        camera->SetFar(fader.GetFarClip());
    }
}

/// Takes the atmosphere from the camera's cells, and finds the cells in sight.
std::span<const PortalWalk::Visit> Look(Camera* camera, const RenderWorld& world,
                                        CellSearchMemory* memory, int32_t frame)
{
    const Vec4 position = camera ? camera->GetPosition() : kOrigin;
    Array<Cell*>& cells = s_state->startCells;
    FindCameraCells(position, world, memory, cells);
    s_state->cameraCells.Clear();
    for (Cell* cell : cells) {
        s_state->cameraCells.EmplaceBack(*cell);
    }

    ApplyFog(cells);
    if (cells.IsEmpty()) {
        FindStandInCells(position, world, cells);
    } else {
        ApplyFarClip(cells, camera);
    }
    s_state->lastViewFrame = frame;
    return s_state->walk.Run(cells, camera, frame);
}

void DrawCells(std::span<const PortalWalk::Visit> visits, int32_t frame)
{
    s_state->drawnCells.Clear();
    for (const auto& [cell, region] : visits) {
        // Each cell is cut to the part of the screen its visit gives, so the scissor changes with
        // every cell.
        region.ApplyScissor();
        cell->Draw(frame);
        s_state->drawnCells.EmplaceBack(*cell);
    }
    // Replaces the scissor of the last cell, which would otherwise still cut the fallback list and
    // the shadows.
    ScreenRegion(true).ApplyScissor();
}

void DrawShadows(std::span<const PortalWalk::Visit> visits, int32_t mainFrame)
{
    for (const Shadow* shadow : GetShadowList()) {
        if (shadow && shadow->IsDrawn()) {
            DrawShadowCall(*shadow);
            // Each shadow is a pass of its own over the same cells and needs its own number. If
            // the view is 10 and nothing else takes a number, two shadows get 11 and 12, while
            // `mainFrame` stays 10 for both.
            const int32_t frame = NextVisibilityFrame();
            for (const PortalWalk::Visit& visit : visits) {
                visit.cell->DrawShadowPass(frame, mainFrame);
            }
            RenderDevice::Get().ReleaseShadowTarget();
        }
    }
}

}  // namespace

void StartCellRenderer()
{
    assert(!s_state);
    s_state = new (AllocKind::QelScene) RendererState;
    // The hook takes four arguments, so the lambda leaves the extra world and the callback at
    // their defaults.
    SetCellRenderer([](const Viewport& viewport, Camera* camera, RenderWorld& world,
                       CellSearchMemory* memory) { RenderCells(viewport, camera, world, memory); });
}

void StopCellRenderer()
{
    // The hook goes first, so that no view can reach the state once it is deleted. The exchange
    // leaves null, which StartCellRenderer asserts.
    SetCellRenderer(nullptr);
    delete std::exchange(s_state, nullptr);
}

void RenderCells(const Viewport& viewport, Camera* camera, RenderWorld& world,
                 CellSearchMemory* memory, RenderWorld* extraWorld, void (*callback)())
{
    const int32_t frame = NextVisibilityFrame();
    // Has to come before MakeSceneParams, because it may change the camera's far distance.
    const std::span<const PortalWalk::Visit> visits = Look(camera, world, memory, frame);

    // The first view after ResetViewCounter clears, and later ones keep what is already drawn, so
    // several views can share a picture.
    SceneParams scene =
        MakeSceneParams(viewport, camera, ++s_viewCount == 1 ? SceneMode::Clear : SceneMode::Keep);
    RenderDevice::Get().DrawScene(scene);
    DrawCells(visits, frame);
    world.DrawFallbackList(frame);
    if (!visits.empty() && s_shadowPassesEnabled) {
        DrawShadows(visits, frame);
    }

    if (extraWorld) {
        // The extra world is drawn without cells or portals, under a number of its own.
        extraWorld->DrawFallbackList(NextVisibilityFrame());
    }
    if (callback) {
        callback();
    }
}

// The list is refilled by each view, and the reference ends with StopCellRenderer.
const Array<CellRef>& GetCameraCells()
{
    assert(s_state);
    return s_state->cameraCells;
}

const Array<CellRef>& GetDrawnCells()
{
    assert(s_state);
    return s_state->drawnCells;
}

int32_t GetVisibilityFrame()
{
    return s_visibilityFrame;
}

int32_t NextVisibilityFrame()
{
    // Counts up before it returns, so the first number handed out is 1.
    return ++s_visibilityFrame;
}

void ResetViewCounter()
{
    // To be called before the first view of a new picture, as that view is the one that clears.
    s_viewCount = 0;
}

void EnableShadowPasses(bool enabled)
{
    s_shadowPassesEnabled = enabled;
}

}  // namespace qelScene
