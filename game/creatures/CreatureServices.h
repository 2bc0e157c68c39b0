#pragma once

#include "game/Namespace.h"

namespace game {

/// Makes the registries that game creatures and the heroes share: player-behaviour events and
/// auto-targets.
void StartCreatureServices();
void StopCreatureServices();

}  // namespace game
