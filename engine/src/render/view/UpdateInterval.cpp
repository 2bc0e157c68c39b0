/*
 * Turns distance from the main camera, size and speed into the seconds that something may go
 * without an update. Each provider gets a size through GetSize and passes it to ComputeForSize,
 * which adds the rate times the distance factor to the base. A main view must exist before any of
 * this is called.
 */
#include "render/view/UpdateInterval.h"

#include "render/view/View.h"

namespace qelRender {
namespace {

constexpr float kPictureLines = 512;
constexpr float kFramesPerSecond = 60;
/// Within this distance of the camera nothing is slowed down.
constexpr float kNearDistance = 240;
constexpr float kSmallestRadius = 12;
constexpr float kLargestRadius = 960;

/// The measure by which an interval is divided.
constexpr float GetSize(float radius)
{
    constexpr float kShareOfRadius = 0.05f;
    // The result lies between 0.6 and 48, so ComputeFactor does not divide by zero: a radius of
    // 100 gives 5, and a radius of 5 counts as 12 and gives 0.6.
    return ClampFloat(radius, kSmallestRadius, kLargestRadius) * kShareOfRadius;
}

float GetSize(const BoundedShape* model)
{
    Vec4 centre;
    float radius = 0;
    return GetSize(model && model->GetBounds(centre, radius) ? radius : kSmallestRadius);
}

float ComputeFactor(const Vec4& position, float size)
{
    const float distance = Distance(GetMainView()->GetCamera()->GetPosition(), position);
    return std::max(0.0f, distance - kNearDistance) * ComputePixelScale() / size;
}

}  // namespace

float ComputePixelScale()
{
    static float s_scale = 0;
    if (s_scale <= 0) {
        const float viewHeight = 2 * std::tan(GetMainView()->GetCamera()->GetFov() / 2);
        s_scale = viewHeight / kPictureLines / kFramesPerSecond;
    }
    return s_scale;
}

float ComputeViewDistanceFactor(const Vec4& position, float radius)
{
    return ComputeFactor(position, GetSize(radius));
}

float UpdateIntervalProvider::ComputeForSize(float size) const
{
    return m_base + m_rate * ComputeFactor(GetPosition(), size);
}

float DistanceIntervalProvider::Compute(float)
{
    return ComputeForSize(GetSize(kSmallestRadius));
}

float SizeIntervalProvider::Compute(float)
{
    return ComputeForSize(GetSize(m_model));
}

float MotionIntervalProvider::Compute(float seconds)
{
    constexpr float kShortestStep = 0.01f;
    constexpr float kMotionPerSize = 3;

    const float moved = Distance(m_lastPosition, GetPosition());
    m_lastPosition = GetPosition();
    // A model that went 60 units in half a second moved 2 per frame, which adds 2 / 3 to its size.
    // The floor on the seconds keeps a call with 0 from dividing by zero.
    const float movedPerFrame = moved / (std::max(seconds, kShortestStep) * kFramesPerSecond);
    return ComputeForSize(GetSize(m_model) + movedPerFrame / kMotionPerSize);
}

}  // namespace qelRender
