#pragma once

#include "sample/places/Scenery.h"

namespace sample {

/// Where the hero learns to move, in the hall's west aisle: a ramp up to a wooden ledge, and from
/// its far end a beam to scurry along, from which it drops back to the floor.
void AddHeroCourse(Scenery& hall, CellGroupWriter& abbey);

}  // namespace sample
