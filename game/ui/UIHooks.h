#pragma once

#include "game/app/GameExtensions.h"

namespace game {

/// What the interface does for the application: the program hands these to the game.
InterfaceHooks GetInterfaceHooks();

}  // namespace game
