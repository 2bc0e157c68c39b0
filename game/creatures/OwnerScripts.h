#pragma once

#include "game/Namespace.h"

namespace qelScript {
class ScriptObject;
}

namespace game {

/// Whether the object's class is or extends "creaturescript": the owners that the values of
/// senses and targets accept.
bool IsCreatureScript(const ScriptObject& object);

/// The object whose data is being constructed, if it is a creature script; else null.
ScriptObject* GetConstructingCreatureScript();

}  // namespace game
