#pragma once

#include "core/Namespaces.h"

#include <array>

namespace qelAnim {

/// Maps the progress of a blend to its weight, through evenly spaced values.
struct BlendCurve {
    /// The progress is clamped to [0, 1].
    float Evaluate(float progress) const;

    int count;
    std::array<float, 4> values;
};

/// Curves 1 to 6; null for any other number.
const BlendCurve* BuiltinBlendCurve(int index);

}  // namespace qelAnim
