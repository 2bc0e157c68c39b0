#pragma once

#include "core/Namespaces.h"

namespace qelScript {

class ScriptGroup;

/// Whether every member, parameter and local of a linked group lies, aligned, inside its block,
/// members do not overlap, and nothing contains itself. Running code relies on it.
bool HasSoundLayout(const ScriptGroup& group);

}  // namespace qelScript
