#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"

#include <span>

// Curves of cubic Bezier segments. The inner control points lie one tangent times the segment's
// duration away from a key, so a curve passes its key at three times the tangent.

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

struct ScalarKey {
    float value = 0;
    float slope = 0;
    float time = 0;
};

struct TransformKey {
    Vec4 position;
    Vec4 handle;  ///< The position plus the tangent.
    float time = 0;
};

/// A curve's value at some time, and its change in a second.
template <class T>
struct CurvePoint {
    T value{};
    T rate{};
};

// These read a count and the keys, in place of any others.
void ReadKeys(ResourceInput& input, Array<ScalarKey>& keys);
void ReadKeys(ResourceInput& input, Array<TransformKey>& keys);
/// Fails the input for a time that no cinematic can have, and that a skip could not reach.
float ReadKeyTime(ResourceInput& input);

/// 0 without keys.
template <class Key>
float GetLastKeyTime(const Array<Key>& keys)
{
    return keys.IsEmpty() ? 0 : keys.Back().time;
}

/// The first key of the segment that holds the time, or of the nearest segment.
template <class Key>
size_t FindKeyIndex(std::span<const Key> keys, float time)
{
    size_t index = 0;
    while (index + 2 < keys.size() && time >= keys[index + 1].time) {
        ++index;
    }
    return index;
}

// Outside its keys' times a curve rests at the nearest key. Without keys it rests at the fallback,
// and a path at the origin.
CurvePoint<float> EvaluateScalarCurve(std::span<const ScalarKey> keys, float time,
                                      float fallback = 0);
CurvePoint<Vec4> EvaluatePath(std::span<const TransformKey> keys, float time);

}  // namespace qelScene
