#pragma once

#include "core/Namespaces.h"

/// Test equipment: data writers and fixtures. It sees every name of the engine.
namespace support {
using namespace qelNatives;
}
