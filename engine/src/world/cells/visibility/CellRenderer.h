#pragma once

#include "core/containers/Array.h"
#include "render/view/View.h"
#include "world/cells/CellRef.h"

namespace qelScene {

/// The renderer comes and goes with the cell manager. It draws the main view while it is there, and
/// needs the fog fader for that.
void StartCellRenderer();
void StopCellRenderer();

/// Opens a scene and draws into it the cells that the camera sees, the world's drawables that lie
/// in no cell, and the shadows; then the drawables of `extraWorld`, and last it calls `callback`.
/// The camera's cells set its far clip distance. The scene is left open.
void RenderCells(const Viewport& viewport, Camera* camera, RenderWorld& world,
                 CellSearchMemory* memory, RenderWorld* extraWorld = nullptr,
                 void (*callback)() = nullptr);

/// The cells in which the camera of the last view stood.
const Array<CellRef>& GetCameraCells();
/// The cells that the last view drew.
const Array<CellRef>& GetDrawnCells();

/// Every pass over the cells has a number of its own, with which it stamps what it has drawn.
int32_t GetVisibilityFrame();
int32_t NextVisibilityFrame();

/// Makes the next view the first of its frame, which clears the screen.
void ResetViewCounter();
/// They are on to begin with.
void EnableShadowPasses(bool enabled);

}  // namespace qelScene
