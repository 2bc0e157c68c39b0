/*
 * Sets a newborn particle's death time, starting velocity, orbit and attraction by random draws
 * within the ranges of its type. Results go into the module's data in the particle, or into the
 * particle itself. The orbit reads its axis back from the particle's velocity, so the velocity has
 * to be set before the orbit starts.
 */
#include "game/effects/particle/MotionModules.h"

#include "core/math/Mat44.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/particle/GameParticle.h"

namespace game::particlelevel {
namespace {

/// The world axis along which `v` is shortest.
Vec4 ShortestAxis(const Vec4& v)
{
    // Crossing with the shortest axis keeps the product well away from zero. On a tie the later
    // axis wins: (0, 0, 1) gives the y axis.
    const Vec4 size = Abs(v);
    if (size.x < size.y) {
        return size.x < size.z ? kAxisX : kAxisZ;
    }
    return size.y < size.z ? kAxisY : kAxisZ;
}

}  // namespace

Vec4 AxisAcross(const Vec4& direction)
{
    return Normalize(Cross(direction, ShortestAxis(direction)));
}

void Lifetime::Birth(const ParticleContext& context, float birthTime) const
{
    const float deathTime = birthTime + RandomInRange(life);
    context.DataOf<Lifetime>().deathTime = deathTime;
    context.particle->GetEvents().Schedule(kIndex, deathTime);
}

void InitVelocity::Birth(const ParticleContext& context, const Vec4& spawnVelocity) const
{
    Vec4 velocity;
    if (context.Has(ParticleModuleId::Angle)) {
        const Angle& cone = context.Get<Angle>();
        velocity = {RandomInRange(speed), 0, 0, 0};
        // The round trip through the cosine folds the angle into 0 to pi: -30 degrees becomes 30,
        // and 270 becomes 90.
        const float tilt = SafeAcos(std::cos(RandomInRange(cone.angle)));
        VectorRotateY(velocity, tilt);
        VectorRotateX(velocity, RandomUnit() * kTwoPi);
        // A spawn velocity of zero has no direction, and gives no velocity.
        velocity = MatrixTransformDirection(MatrixFromDirection(spawnVelocity), velocity);
    } else {
        velocity = Normalize(spawnVelocity) * RandomInRange(speed);
    }
    if (relativeToSpawn) {
        velocity += spawnVelocity;
    }
    context.particle->SetVelocity(AsDirection(velocity));
}

void Orbit::Birth(const ParticleContext& context, const Vec4& spawnVelocity) const
{
    OrbitData& orbit = context.DataOf<Orbit>();
    orbit.angularSpeed = RandomInRange(speed);

    Vec4 axis = AsDirection(context.particle->GetVelocity());
    // A particle born at rest circles about its spawn direction, or about z if that is zero too.
    if (VectorIsNearZero(axis)) {
        axis = AsDirection(spawnVelocity);
    }
    orbit.axis = VectorIsNearZero(axis) ? WithZ(axis, 1) : Normalize(axis);
    orbit.offset = AxisAcross(orbit.axis) * RandomInRange(radius);
    context.particle->SetPosition(context.particle->GetPosition() + orbit.offset);
}

void Attractor::Birth(const ParticleContext& context) const
{
    AttractorData& data = context.DataOf<Attractor>();
    data.second = index != kFirstAttractor;
    data.force = RandomInRange(force);
    // A draw of 3 is kept as 9.
    if (byDistance) {
        data.force *= data.force;
    }
}

}  // namespace game::particlelevel
