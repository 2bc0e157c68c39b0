#pragma once

#include "core/math/Random.h"

namespace game {

// The effect system's draws, all from the engine's one generator.

/// From 0 to 1, both included: the rounding can give exactly 1.
inline float RandomUnit()
{
    return g_random.NextUnit();
}

inline float RandomInRange(float low, float high)
{
    return low + (high - low) * RandomUnit();
}

/// From 0 to `count` - 1.
inline int32_t RandomIndex(int32_t count)
{
    const float unit = RandomUnit();
    return unit == 1.0f ? count - 1 : static_cast<int32_t>(unit * static_cast<float>(count));
}

}  // namespace game
