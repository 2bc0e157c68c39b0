#pragma once

#include "sample/places/Scenery.h"

namespace sample {

/// Where the hero learns to move, in the hall's west aisle: a ramp up to a wooden ledge, from its
/// far end a beam to scurry along, and beyond a gap at the beam's end a chute that slides it back
/// down to the floor.
void AddHeroCourse(Scenery& hall, CellGroupWriter& abbey);

}  // namespace sample
