#include "game/app/camera/FollowCamSeq.h"

#include "collision/Collideable.h"
#include "collision/CollisionQueries.h"
#include "render/view/Camera.h"
#include "scene/Creature.h"

namespace game {
namespace {

constexpr float kShortestTakeOver = 0.01f;

/// How far behind the camera a surface that only cameras meet is looked for.
constexpr float kBackProbeLength = 720.0f;
constexpr float kPullInBlendTime = 1.0f;

bool IsCameraOnly(const CollisionHit& hit)
{
    const uint32_t flags = hit.owner->GetFirstCollideable()->GetFlags();
    return (flags & CollisionFlag::kCameraCollides) && !(flags & CollisionFlag::kSolid);
}

}  // namespace

void FollowCamSeq::TakeOver(const FollowCamSeq& previous)
{
    if (GetBlendInTime() > kShortestTakeOver) {
        m_blend = {GetBlendInTime()};
        m_takeOverStart = previous.m_orbit;
    }
}

void FollowCamSeq::EndTakeOver()
{
    if (std::exchange(m_takeOverStart, std::nullopt)) {
        CancelBlend();
    }
}

void FollowCamSeq::ReadInput()
{
    m_stick = m_input.ReadStick();
    if (IsForCombat() && m_input.TakePress(FollowCamInput::ExitCombatCameraButton)) {
        OnTargetLost();
    }
}

void FollowCamSeq::UpdateManualYaw(float dt)
{
    m_yaw += m_yawRate * m_stick.leftRight * dt;
    WrapAngleTwoPi(m_yaw);
}

float FollowCamSeq::GetViewHeading()
{
    const Vec4 forward = GetMainCamera().GetForward();
    return Atan2(forward.y, forward.x);
}

void FollowCamSeq::Place(float dt, bool mixesElevation)
{
    if (IsTakingOver()) {
        if (const std::optional<float> weight = m_blend.Advance(dt)) {
            const float elevation =
                mixesElevation ? Lerp(m_takeOverStart->elevation, m_orbit.elevation, *weight)
                               : m_orbit.elevation;
            m_orbit = {Lerp(m_takeOverStart->focus, m_orbit.focus, *weight), elevation,
                       Lerp(m_takeOverStart->distance, m_orbit.distance, *weight),
                       Lerp(m_takeOverStart->tilt, m_orbit.tilt, *weight)};
        } else {
            EndTakeOver();
        }
    }
    BuildMatrix();
}

void FollowCamSeq::BuildMatrix()
{
    m_matrix = EulerToMatrix({0, m_orbit.tilt, 0}) * MatrixTranslation(kAxisX * -m_orbit.distance) *
               EulerToMatrix({0, m_orbit.elevation, m_yaw}) * MatrixTranslation(m_orbit.focus);
}

bool FollowCamSeq::Probe(const Vec4& probePoint, float radius)
{
    const Creature* target = m_target;
    if (!target) {
        return false;
    }
    CollisionHit hit;
    // Where a sweep from `from` to `to` stops, if it hits anything.
    const auto sweep = [&](const Vec4& from, const Vec4& to) -> std::optional<Vec4> {
        Vec4 stop = to;
        if (!CollisionSweepSphere(from, stop, target->GetCollisionOwner(), &hit,
                                  CollisionFlag::kCameraCollides, ProbeMode::kSolid, radius)) {
            return std::nullopt;
        }
        return stop;
    };

    const Vec4 eye = GetCameraPosition();
    const Vec4 behind = eye + Normalize(eye - probePoint) * kBackProbeLength;
    std::optional<Vec4> stop = sweep(behind, probePoint);
    if (!stop || !IsCameraOnly(hit)) {
        stop = sweep(probePoint, eye);
    }
    if (stop) {
        EndTakeOver();
        m_matrix.SetTranslation(*stop);
        StartBlend(kPullInBlendTime);
    }
    // A blend moves the camera in a straight line from where it was: round a corner, that line
    // goes through the wall, so the camera cuts to its place instead. Walls are met from the side
    // that the new place is on.
    if (m_blend.IsRunning() && sweep(GetCameraPosition(), GetMainCamera().GetPosition())) {
        CancelBlend();
    }
    return stop.has_value();
}

}  // namespace game
