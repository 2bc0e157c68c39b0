#include "collision/Collideable.h"

#include "collision/BoxTree.h"
#include "collision/ExtentsLists.h"

namespace qelScene {
namespace {

constexpr float kSleepSpeed = 0.005f;
constexpr float kSleepAngularSpeed = 0.001f;
constexpr float kSameNormalDistanceSquared = 1e-8f;

/// A sliding body leaves its plane by this part of the way that it slides.
constexpr float kSlideLift = 0.01f;
/// And by the spacing of floats at 150,000, so that rounding never takes it inside.
constexpr float kContactGap = 1.0f / 64.0f;
/// No test looks along that nudge, so it stays well within the overlap that still counts as a hit.
constexpr float kLongestNudge = 2 * kContactGap;

}  // namespace

Collideable::Collideable(CollisionOwner* owner, const CollisionModel& model, const Mat44& transform,
                         const BodyDescription& description)
    : m_transform(transform),
      m_model(model),
      m_owner(owner),
      m_flags(description.flags),
      m_mask(description.mask),
      m_name(description.name)
{
}

Collideable::~Collideable()
{
    assert(!m_box);
    if (m_leaf) {
        m_leaf->body = nullptr;
    }
}

void Collideable::SetFlags(uint32_t flags, uint32_t mask)
{
    m_flags = flags;
    m_mask = mask;
}

void Collideable::ResetMotion()
{
    m_motion = {};
    m_velocity = m_motion.velocity;
}

void Collideable::SetPartBit(uint32_t sphereId)
{
    if (AsDynamic()) {
        m_partMask |= GetPartBit(sphereId);
    }
}

uint16_t Collideable::GetPartBit(uint32_t sphereId) const
{
    const auto [part, sphere] = m_model.FindSphere(sphereId);
    return part == &m_model ? GetPartBit(*sphere) : 0;
}

DynamicCollideable::DynamicCollideable(CollisionOwner* owner, const CollisionModel& model,
                                       const Mat44& transform, const BodyDescription& description)
    : Collideable(owner, model, transform, description),
      m_stopOnContact(description.stopOnContact),
      m_resolved(transform)
{
}

DynamicCollideable::~DynamicCollideable() = default;

void DynamicCollideable::BeginStep(float dt)
{
    m_planeCount = 0;
    m_hasNewContact = false;
    m_motion = m_owner->GetMotion(m_model.GetBinding(), m_resolved, dt);
    // A motion beyond the range of floats would leave the body nowhere for good.
    if (!std::isfinite(LengthSquared(m_motion.velocity) +
                       LengthSquared(m_motion.angularVelocity))) {
        ResetMotion();
    }
    m_velocity = m_motion.velocity;
    m_resting = m_motion.IsStill();
}

void DynamicCollideable::ClampSleep()
{
    if (Length(m_velocity) < kSleepSpeed && Length(m_motion.angularVelocity) < kSleepAngularSpeed) {
        ResetMotion();
    }
}

// The sweeps look along the lifted velocity, and only the first advance after a contact takes the
// gap: a gap solved afresh on every advance, off the path that was swept, sinks a fast body into
// a wall that it slides along.
void DynamicCollideable::Advance(float time, const Vec4* impactNormal)
{
    const bool keepsGap = (std::exchange(m_hasNewContact, false) || impactNormal) &&
                          AsDirection(m_motion.velocity) != g_vecZero;
    const Vec4 nudge = keepsGap ? GetGapNudge(time, impactNormal) : g_vecZero;
    m_transform = m_motion.Advance(m_transform, time);
    m_transform.SetTranslation(m_transform.GetTranslation() + nudge);
}

/// What it takes for a move to end a gap away from the planes, and from the one ahead.
Vec4 DynamicCollideable::GetGapNudge(float time, const Vec4* impactNormal) const
{
    PlaneBuffer planes;
    size_t count = GetLiftedPlanes(planes).size();
    if (impactNormal) {
        planes[count++] = {*impactNormal, -Dot(m_motion.velocity, *impactNormal)};
    }
    for (ContactPlane& plane : std::span(planes).first(count)) {
        plane.offset -= kContactGap / time;
    }
    const Vec4 velocity = SolveVelocity(m_motion.velocity, std::span(planes).first(count));
    return ClampLength((velocity - m_motion.velocity) * time, kLongestNudge);
}

std::span<const ContactPlane> DynamicCollideable::GetLiftedPlanes(PlaneBuffer& buffer) const
{
    std::ranges::transform(GetContactPlanes(), buffer.begin(), [this](const ContactPlane& plane) {
        const float lift = kSlideLift * Length(ProjectOnPlane(m_velocity, plane.normal));
        return ContactPlane{plane.normal, plane.offset - lift};
    });
    return std::span(buffer).first(m_planeCount);
}

void DynamicCollideable::AddContact(const ContactPlane& plane)
{
    if (m_stopOnContact) {
        ResetMotion();
        return;
    }
    if (!AddPlane(plane)) {
        ResetMotion();
    }
    m_hasNewContact = true;
    m_velocity = SolveVelocity(m_velocity, GetContactPlanes());
    if (VectorIsNearZero(m_velocity)) {
        ResetMotion();
        m_resting = true;
        return;
    }
    PlaneBuffer planes;
    m_motion.velocity = SolveVelocity(m_velocity, GetLiftedPlanes(planes));
}

/// False when there is no room for it.
bool DynamicCollideable::AddPlane(const ContactPlane& plane)
{
    for (ContactPlane& held : std::span(m_planes).first(m_planeCount)) {
        if (DistanceSquared(held.normal, plane.normal) <= kSameNormalDistanceSquared) {
            held.offset = std::min(held.offset, plane.offset);
            return true;
        }
    }
    if (m_planeCount == m_planes.size()) {
        return false;
    }
    m_planes[m_planeCount++] = plane;
    return true;
}

ProbeClone::ProbeClone(ExtentsLists& extents, const CollisionModel& dummyModel, const Symbol& name)
    : m_extents(extents),
      m_body(nullptr, dummyModel, g_identityMatrix,
             {.flags = CollisionFlag::kDynamic,
              .mask = CollisionFlag::kAll,
              .name = name,
              .stopOnContact = true})
{
    m_body.m_canBeHit = false;
    m_extents.AddBox(m_body);
}

ProbeClone::~ProbeClone()
{
    m_extents.RemoveBox(m_body);
}

const PairRecord* ProbeClone::MoveTo(const Box3& box)
{
    m_extents.SetBox(m_body, box);
    return m_body.GetPairs();
}

}  // namespace qelScene
