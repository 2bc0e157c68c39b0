/*
 * Reads the keys of scalar curves and paths, and evaluates both at a given time. Evaluation clamps
 * the time to the keys, finds the segment around it and hands its two keys to the Bezier code,
 * which gives a value and its change per second. With fewer than two keys there is no segment, and
 * the result is constant.
 */
#include "cinematic/tracks/KeyCurves.h"

#include "files/resource/ResourceInput.h"

namespace qelScene {
namespace {

constexpr float kLatestTime = 24 * 60 * 60;
/// A segment that is no longer than this is a jump.
constexpr float kInstant = 0x1p-128f;

constexpr uint32_t kScalarKeySize = 3 * sizeof(float);
// The file holds two vectors of three floats and a time, 28 bytes, so `sizeof(TransformKey)` would
// not do.
constexpr uint32_t kTransformKeySize = 7 * sizeof(float);

/// `start` and `end` hold the keys' values and tangents.
template <class T>
CurvePoint<T> EvaluateBezier(const CurvePoint<T>& start, const CurvePoint<T>& end, float elapsed,
                             float duration)
{
    // Inner control points, then the power form of the cubic. Values 0 and 6 with slopes of 1 over
    // 2 seconds give p1 = 2, p2 = 4, c1 = 6 and c2 = c3 = 0, so halfway the value is 3.
    const T p1 = start.value + start.rate * duration;
    const T p2 = end.value - end.rate * duration;
    const T middle = (p2 - p1) * 3;
    const T c1 = (p1 - start.value) * 3;
    const T c2 = middle - c1;
    const T c3 = end.value - start.value - middle;

    const float u = elapsed / duration;
    // The derivative is by `u`, and the division makes it a change per second: 6 / 2 = 3 in that
    // example.
    return {start.value + (c1 + (c2 + c3 * u) * u) * u,
            (c1 + (c2 * 2 + c3 * (3 * u)) * u) / duration};
}

CurvePoint<float> EvaluateSegment(const ScalarKey& start, const ScalarKey& end, float time)
{
    const float duration = end.time - start.time;
    // With keys at 0, 2 and 2 seconds, time 2 lands here, and the last key's value wins.
    if (duration <= kInstant) {
        return {end.value, end.slope};
    }
    return EvaluateBezier<float>({start.value, start.slope}, {end.value, end.slope},
                                 time - start.time, duration);
}

/// Unlike a scalar curve, a path stays on this side of a jump.
CurvePoint<Vec4> EvaluateSegment(const TransformKey& start, const TransformKey& end, float time)
{
    const float duration = end.time - start.time;
    if (duration <= kInstant) {
        return {start.position};
    }
    return EvaluateBezier<Vec4>({start.position, start.handle - start.position},
                                {end.position, end.handle - end.position}, time - start.time,
                                duration);
}

/// There are two keys at least.
template <class Key>
auto EvaluateSegments(std::span<const Key> keys, float time)
{
    const float clamped = ClampFloat(time, keys.front().time, keys.back().time);
    const size_t index = FindKeyIndex(keys, clamped);
    auto point = EvaluateSegment(keys[index], keys[index + 1], clamped);
    // Beyond the first or last key the curve rests, though the segment still reports the slope at
    // its end.
    if (clamped != time) {
        point.rate = {};
    }
    return point;
}

}  // namespace

float ReadKeyTime(ResourceInput& input)
{
    const float time = input.ReadFloat();
    // The comparison is false for NaN, which therefore fails as well.
    input.Require(std::abs(time) <= kLatestTime);
    return time;
}

void ReadKeys(ResourceInput& input, Array<ScalarKey>& keys)
{
    keys.Resize(input.ReadCount16(kScalarKeySize));
    for (ScalarKey& key : keys) {
        key.value = input.ReadFloat();
        key.slope = input.ReadFloat();
        key.time = ReadKeyTime(input);
    }
}

void ReadKeys(ResourceInput& input, Array<TransformKey>& keys)
{
    keys.Resize(input.ReadCount16(kTransformKeySize));
    for (TransformKey& key : keys) {
        input.ReadVector3(key.position);
        input.ReadVector3(key.handle);
        key.time = ReadKeyTime(input);
    }
}

CurvePoint<float> EvaluateScalarCurve(std::span<const ScalarKey> keys, float time, float fallback)
{
    if (keys.size() < 2) {
        return {keys.empty() ? fallback : keys.front().value};
    }
    return EvaluateSegments(keys, time);
}

CurvePoint<Vec4> EvaluatePath(std::span<const TransformKey> keys, float time)
{
    if (keys.size() < 2) {
        return {keys.empty() ? g_vecZero : keys.front().position};
    }
    return EvaluateSegments(keys, time);
}

}  // namespace qelScene
