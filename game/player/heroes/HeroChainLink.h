#pragma once

#include "game/Namespace.h"

namespace game {

/// Lets the chain reach the `Player` of the player creature, whenever there is one. Installed once
/// at start-up; without a `Player` the chain sees a hero with no body, input or state.
void InstallHeroChainLink();

}  // namespace game
