#include "anim/graph/BlendCurve.h"

#include "anim/reel/AnimChannel.h"

namespace qelAnim {

float BlendCurve::Evaluate(float progress) const
{
    const FramePosition at = FramePosition::FromFrames(progress * (count - 1)).ClampedTo(count);
    return Lerp(values[at.frame], values[std::min(at.frame + 1, count - 1)], at.fraction);
}

const BlendCurve* BuiltinBlendCurve(int index)
{
    static constexpr BlendCurve kCurves[] = {
        {4, {0, 0.75f, 0.9375f, 1}},       // Eases out.
        {4, {0, 0.0625f, 0.9375f, 1}},     // Eases in and out.
        {4, {0, 0.03125f, 0.125f, 1}},     // Eases in sharply.
        {4, {0, 0.875f, 0.97314453f, 1}},  // Eases out sharply.
        {2, {1, 1}},                       // Cuts at the start.
        {2, {0, 0}},                       // Cuts at the end.
    };
    return index >= 1 && index <= std::ssize(kCurves) ? &kCurves[index - 1] : nullptr;
}

}  // namespace qelAnim
