#pragma once

#include "regions/RegionRegistry.h"

namespace qelScene {

/// Destroys the creatures that stand in a region under one of its `creatureNames`, and has the
/// regions give birth to their `actorNames` again. The others are told of each stage.
void ResetCreatures(std::span<const RegionNames> actorNames,
                    std::span<const RegionNames> creatureNames);

/// For all the actors and visitors of the loaded regions.
void ResetAllCreatures();

/// A region is letting go of what its creatures need; the manager holds none of that.
inline void OnRegionReleasesCreatureResources() {}

}  // namespace qelScene
