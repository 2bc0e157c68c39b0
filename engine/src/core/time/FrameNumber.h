#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSys {

/// Counts the frames of the main loop. It starts at 2, so that a stamp of 0 is never taken for the
/// previous frame.
inline uint32_t g_frameNumber = 2;

}  // namespace qelSys
