#pragma once

#include "core/input/PS2Controller.h"
#include "game/Namespace.h"

// The game's hold on the two controllers.

namespace game {

void CreateGameInputDevice();
void DestroyGameInputDevice();

/// Both controllers read their pads and send their events.
void UpdateGameInputDevice(float dt);

/// The first controller; null outside the life of the input device.
PS2Controller* GetGamePad();

}  // namespace game
