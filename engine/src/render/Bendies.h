#pragma once

#include "core/Namespaces.h"

// The wind in which grass and leaves sway: two sets of eight bend vectors on the render device.

namespace qelRender {

/// Entries 0 and 1 drive the two sets, and start with 1 for both values. Entries 2 to 7 are kept
/// to no effect, and any other index is ignored.
void SetBendyData(int index, float speed, float amplitude);

/// Moves the wind on by `dt` seconds and a little jitter, and hands the vectors to the device.
void UpdateBendies(float dt);

}  // namespace qelRender
