#pragma once

#include "game/Namespace.h"

namespace game {

/// Lets riders ride the level's conveyors and platforms and find them by their surface names.
void InstallLevelCarriers();

}  // namespace game
