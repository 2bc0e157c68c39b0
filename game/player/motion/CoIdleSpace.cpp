/*
 * Measures the free floor around the hero over several frames. Starting the checker makes a new
 * probe, and each update turns elapsed time into single rays until the probe has none left to
 * cast. The probe finishes its ring of horizontal rays before it casts down from their ends. Both
 * passes share a failure flag that stops the work, and walls shrink the radius that becomes the
 * answer. The hero's script hears of a radius above zero only.
 */
#include "game/player/motion/CoIdleSpace.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/player/scripts/PlayerScriptHandles.h"

namespace game {

namespace {

constexpr uint32_t kSpaceMask = CollisionFlag::kSolid;

/// Casts the ray and keeps where it stopped; true on a hit.
bool Cast(CoIdleSpaceProbe::Ray& ray, const Creature* ignored)
{
    CollisionHit hit;
    return CollisionRayCast(ray.start, ray.end, ignored ? ignored->GetCollisionOwner() : nullptr,
                            &hit, kSpaceMask, ProbeMode::kSolid);
}

}  // namespace

CoIdleSpaceProbe::CoIdleSpaceProbe(const Creature* ignored, const Vec4& centre, float minDistance,
                                   float startRadius, float height, float dropTolerance,
                                   int rayCount)
    : m_ignored(const_cast<Creature*>(ignored)),
      m_minDistance(minDistance),
      m_height(height),
      m_dropTolerance(dropTolerance),
      m_rayCount(static_cast<uint32_t>(std::max(rayCount, 0))),
      m_radius(startRadius),
      m_angleStep(rayCount > 0 ? kTwoPi / static_cast<float>(rayCount) : 0),
      m_centre(AsPoint(centre)),
      m_raisedCentre(m_centre + Vec4(0, 0, height, 0))
{
    m_horizontalRays.Reserve(m_rayCount);
    m_dropRays.Reserve(m_rayCount);
}

bool CoIdleSpaceProbe::HasHorizontalWork() const
{
    return !m_failed && m_radius >= m_minDistance && m_horizontalRays.GetCount() < m_rayCount;
}

bool CoIdleSpaceProbe::HasDropWork() const
{
    // A drop ray starts at the end of the horizontal ray with the same index, so there can never
    // be more drops than horizontal rays.
    return !m_failed && !m_blocked && m_radius >= m_minDistance &&
           m_dropRays.GetCount() < std::min(m_rayCount, m_horizontalRays.GetCount());
}

bool CoIdleSpaceProbe::Step()
{
    if (HasHorizontalWork()) {
        CastHorizontal();
        return true;
    }
    if (HasDropWork()) {
        CastDrop();
        return true;
    }
    return false;
}

void CoIdleSpaceProbe::CastHorizontal()
{
    // With 8 rays the step is 45 degrees, so the ray with index 2 points at 90 degrees, whatever
    // way the hero faces.
    const float angle = static_cast<float>(m_horizontalRays.GetCount()) * m_angleStep;
    const Vec4 reach =
        MatrixTransformDirection(EulerToMatrix({0, 0, angle, 0}), Vec4(m_radius, 0, 0, 0));
    Ray ray{.start = m_raisedCentre, .end = m_raisedCentre + reach};
    if (Cast(ray, m_ignored.Get())) {
        const float distance = Distance(ray.start, ray.end);
        if (distance < m_minDistance) {
            ray.result = RayResult::Failed;
            m_blocked = true;
            m_failed = true;
        } else {
            ray.result = RayResult::Far;
        }
        // Later rays reach no farther than the nearest wall so far: with a start radius of 3 and a
        // hit at 2, the remaining rays are 2 long. Rays already cast keep their ends.
        m_radius = std::min(m_radius, distance);
    }
    m_horizontalRays.PushBack(ray);
}

void CoIdleSpaceProbe::CastDrop()
{
    const Vec4 top = m_horizontalRays[m_dropRays.GetCount()].end;
    // With height 1 and tolerance 0.2 the ray is 1.2 long. No hit means a drop of more than 0.2,
    // and a hit nearer than 0.8 means a step of more than 0.2; either one fails the whole probe.
    Ray ray{.start = top, .end = top - Vec4(0, 0, m_height + m_dropTolerance, 0)};
    if (!Cast(ray, m_ignored.Get())) {
        ray.result = RayResult::Failed;
        m_failed = true;
    } else if (Distance(ray.start, ray.end) < m_height - m_dropTolerance) {
        ray.result = RayResult::Far;
        m_failed = true;
    }
    m_dropRays.PushBack(ray);
}

float CoIdleSpaceProbe::GetResult() const
{
    if (m_blocked || m_failed) {
        return 0;
    }
    // A start radius below the minimum gets here without a single ray cast, and answers 0.
    return m_radius >= m_minDistance ? m_radius : 0;
}

void CoIdleSpaceChecker::Start(float minDistance, float startRadius, float height,
                               float dropTolerance)
{
    m_done = false;
    m_accumulator = 0;
    m_probe.Reset(new (AllocKind::Player) CoIdleSpaceProbe(
        m_hero, m_hero->GetPosition(), minDistance, startRadius, height, dropTolerance, kRayCount));
}

void CoIdleSpaceChecker::Update(float dt)
{
    CoIdleSpaceProbe* probe = m_probe.Get();
    if (m_done || !probe) {
        return;
    }
    m_accumulator += dt;
    // A long frame casts several rays: 0.05 seconds on an empty accumulator casts two and carries
    // 0.01 over.
    while (m_accumulator > kPeriod && !m_done) {
        m_accumulator -= kPeriod;
        probe->Step();
        if (probe->IsFinished()) {
            Finish();
        }
    }
}

void CoIdleSpaceChecker::Finish()
{
    m_done = true;
    if (const float result = m_probe->GetResult(); result > 0) {
        SendScriptEvent(m_hero, PlayerScriptHandles::Send_oncheckingforcoidlespacedone, result);
    }
}

}  // namespace game
