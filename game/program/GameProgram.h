#pragma once

#include "game/app/GameExtensions.h"

namespace game {

/// What every folder of the game adds to the application's start-up and shutdown. The programs
/// that run the game hand it to `Game`.
GameExtensions GetGameExtensions();

}  // namespace game
