#pragma once

#include "script/binding/BoundDescriptor.h"

namespace qelNatives {

/// All of the engine's native types. They lie in the package "native".
NativeTypeSet GetEngineNativeTypes();

/// Call it once the `ScriptManager` exists, and before the first package loads.
void RegisterEngineNativeTypes();

}  // namespace qelNatives
