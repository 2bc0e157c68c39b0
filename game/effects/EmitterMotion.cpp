/*
 * Refreshes the state that a step works with: resistance, gravity, attractor places, the bounding
 * radius, the floor height and the velocity taken from a tracked creature. The resets put in the
 * values of the type's modules, and the update functions then replace those that follow the
 * emitter or a creature. The floor and tracking functions read their modules without a check, so
 * the caller must first ask whether the effect has them.
 */
#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "core/math/Scalar.h"
#include "game/effects/EffectModules.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/TrackMatrix.h"

// The emitter's forces, attractors, bounds, floors and tracking.

namespace game {

using namespace effectlevel;

namespace {

// The collision categories that a floor probe may hit.
constexpr uint32_t kTerrainCategory = 0x200000;
constexpr uint32_t kBarrierCategory = 0x100;
constexpr uint32_t kFloorProbeMode = 2;

}  // namespace

// With rotationRelative the offset turns with the bone. Without it only the bone's world position
// counts, and an offset of (0, 0, 2) stays 2 above it however the creature leans.
Mat44 ComputeTrackMatrix(const Creature& creature, int32_t bone, const Mat44& local,
                         const Vec4& offset, bool rotationRelative)
{
    Mat44 bonePlace = MatrixIdentity();
    if (rotationRelative) {
        bonePlace = creature.GetBoneMatrix(bone);
        const Vec4 point = creature.GetBonePosition(bone, BoneSpace::Model) + offset;
        bonePlace.SetTranslation(MatrixTransformPoint(bonePlace, AsPoint(point)));
    } else {
        bonePlace.SetTranslation(creature.GetBonePosition(bone, BoneSpace::World) + offset);
    }
    return local * bonePlace;
}

// Attractors

namespace {

/// In the effect's frame when the attractor is relative to it and the particles are not.
void PlaceAttractor(const AttractorSettings& settings, bool isEmitterRelative,
                    const Mat44& transform, Vec4& position, float& radius)
{
    // An attractor that is not relative keeps the position it has, while the radius is rewritten
    // on every call. With an unrotated effect at x = 10, a relative x of 1 gives 11.
    if (settings.relative && !isEmitterRelative) {
        Vec4 point = settings.position;
        if (settings.rotationRelative) {
            point = MatrixTransformDirection(transform, point);
        }
        position = AsPoint(point + transform.GetTranslation());
    }
    radius = settings.radius;
}

}  // namespace

void GameEffectEmitter::ResetAttractors()
{
    if (Has<Attractor2>()) {
        // Set first, because PlaceAttractor writes no position for an attractor that is not
        // relative.
        m_state.m_attractor2Pos = AsPoint(Get<Attractor2>().settings.position);
        PlaceAttractor(Get<Attractor2>().settings, IsRelative(), GetTransform(),
                       m_state.m_attractor2Pos, m_state.m_attractor2Radius);
    }
    if (Has<Attractor>()) {
        m_state.m_attractorPos = AsPoint(Get<Attractor>().settings.position);
        PlaceAttractor(Get<Attractor>().settings, IsRelative(), GetTransform(),
                       m_state.m_attractorPos, m_state.m_attractorRadius);
    }
}

void GameEffectEmitter::PlaceRelativeAttractors()
{
    if (Has<Attractor2>()) {
        PlaceAttractor(Get<Attractor2>().settings, IsRelative(), GetTransform(),
                       m_state.m_attractor2Pos, m_state.m_attractor2Radius);
    }
    if (Has<Attractor>()) {
        PlaceAttractor(Get<Attractor>().settings, IsRelative(), GetTransform(),
                       m_state.m_attractorPos, m_state.m_attractorRadius);
    }
}

void GameEffectEmitter::FollowAttractorCreature()
{
    if (const Creature* creature = m_state.m_attractorCreature.Get()) {
        const Mat44 bone = creature->GetBoneMatrix(m_state.m_attractorBone);
        const Vec4 point = creature->GetBonePosition(m_state.m_attractorBone, BoneSpace::Model);
        m_state.m_attractorPos = MatrixTransformPoint(bone, AsPoint(point));
    }
}

void GameEffectEmitter::PrepareForces(float step)
{
    if (Has<CommonResistance>()) {
        const float factor = Get<CommonResistance>().resistance * step;
        // A resistance of 2 over a step of 0.1 gives 0.2 / 1.1, about 0.18. For factors from 0 up
        // the result stays below 2, however long the step.
        m_state.m_resistanceStep = factor / (1 + factor / 2);
    }
    if (Has<CommonGravity>()) {
        m_state.m_gravityStep = AsDirection(Get<CommonGravity>().gravity * step);
    }
}

// Bounds and floors

void GameEffectEmitter::GrowBounds()
{
    if (!Get<BoundingVolume>().automatic) {
        return;
    }
    // Comparing squares means the root is taken only when the radius grows. It does not shrink
    // here; Reset brings back the type's radius.
    if (m_boundRadiusSq < m_state.m_boundExtentSq) {
        m_boundRadiusSq = m_state.m_boundExtentSq;
        m_state.m_boundRadius = std::sqrt(m_boundRadiusSq);
        m_drawable.SetBounds(m_drawable.GetCentre(), m_state.m_boundRadius);
    }
    m_state.m_boundExtentSq = 0;
}

void GameEffectEmitter::ResetFloor()
{
    m_state.m_floorZ = Get<ZCollide>().floor;
    UpdateRelativeFloor();
}

void GameEffectEmitter::UpdateRelativeFloor()
{
    const ZCollide& floor = Get<ZCollide>();
    if (floor.relative && !IsRelative()) {
        // A floor of -1 with the emitter at a height of 5 lies at 4, and moves with the emitter.
        m_state.m_floorZ = floor.floor + GetTransform().GetTranslation().z;
    }
}

void GameEffectEmitter::ProbeFloor()
{
    const AutoZFloor& probe = Get<AutoZFloor>();
    const Vec4 start = GetTransform().GetTranslation();
    // When nothing is hit, the probe's lower end is the floor: from a height of 10 with a length
    // of 4, that is 6.
    m_state.m_floorZ = start.z - probe.probeLength;
    if (!CollisionSystem::Exists()) {
        return;
    }
    const uint32_t mask = (probe.probeType & AutoZFloor::kTerrain ? kTerrainCategory : 0) +
                          (probe.probeType & AutoZFloor::kBarrier ? kBarrierCategory : 0);
    Vec4 stop;
    CollisionHit hit;
    if (CollisionRayCastHit(start, {0, 0, -probe.probeLength, 0}, stop, nullptr, &hit, mask,
                            kFloorProbeMode)) {
        m_state.m_floorZ = stop.z;
    }
}

// Tracking

void GameEffectEmitter::ResetTracking()
{
    m_state.m_trackCreature.Reset();
    m_state.m_trackVelocity = {};
    m_state.m_trackBone = Get<TrackCreature>().bone;
}

Creature* GameEffectEmitter::GetTrackedCreature() const
{
    return m_state.m_trackCreature.Get();
}

void GameEffectEmitter::AttachToCreature(bool attach)
{
    // The creature is dereferenced unchecked, so callers must know there is one, as Start and Stop
    // do.
    GetTrackedCreature()->SetEmitterAttached(GetOwner(), attach);
}

void GameEffectEmitter::FollowTrackedCreature(float step)
{
    const Creature* creature = GetTrackedCreature();
    if (!creature) {
        return;
    }
    const Vec4 old = GetTransform().GetTranslation();
    Mat44 transform =
        ComputeTrackMatrix(*creature, m_state.m_trackBone, m_state.m_trackLocal,
                           m_state.m_trackOffset, Get<TrackCreature>().rotationRelative);
    // The move becomes a velocity and the old place is put back, while the rotation takes effect
    // at once. AdvanceTracking then covers the way in parts, so events happen along it: 3 units in
    // a step of 0.1 give 30, and an event 0.04 into the step finds the emitter 1.2 along.
    m_state.m_trackVelocity = AsDirection(SafeDivide(transform.GetTranslation() - old, step));
    transform.SetTranslation(old);
    SetTransform(transform);
}

}  // namespace game
