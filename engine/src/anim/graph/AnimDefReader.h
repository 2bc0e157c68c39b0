#pragma once

#include "anim/graph/AnimGraph.h"

namespace qelAnim {

/// Fills empty data from what follows the markers of an "animatio" resource, and turns its
/// references into pointers. False for damaged data, which fails the input.
bool ReadAnimDefData(ResourceInput& input, AnimManager& manager, AnimDefData& data);

}  // namespace qelAnim
