#pragma once

#include "core/Namespaces.h"

/// The game sees every name of the engine.
namespace game {
using namespace qelNatives;
}
