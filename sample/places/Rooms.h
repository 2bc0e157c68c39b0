#pragma once

#include "sample/places/Plan.h"
#include "tests/support/world/CellGroupWriter.h"

// Each adds one cell, with all that stands in it, to the group of its region.

namespace sample {

/// A vaulted nave between two arcades, with a fountain and a rose window.
CellSpec& AddHall(CellGroupWriter& abbey);
/// A passage of arches, whose lanterns turn from amber to the grotto's violet.
CellSpec& AddGallery(CellGroupWriter& abbey);
/// A misty cave that crystals light.
CellSpec& AddGrotto(CellGroupWriter& garden);
/// A walled garden at dusk, with a pavilion over a pond.
CellSpec& AddCourt(CellGroupWriter& garden);
/// A walled yard under the night sky, lit by braziers, with a tall tower in it.
CellSpec& AddYard(CellGroupWriter& yard);

}  // namespace sample
