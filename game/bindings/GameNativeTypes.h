#pragma once

#include "game/Namespace.h"
#include "script/binding/BoundDescriptor.h"

namespace game {

/// All of the game's native types. They may refer to the engine's.
NativeTypeSet GetGameNativeTypes();

/// Call it after `RegisterEngineNativeTypes`, and before the first package loads.
void RegisterGameNativeTypes();

}  // namespace game
