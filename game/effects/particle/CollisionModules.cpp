/*
 * Checks a particle's planned motion against floors and collision geometry, and shortens the pass
 * at an impact. `Birth` stores per-particle data that `Test` or its caller reads later, so it must
 * have run first. The tests change only the pass: the caller applies displacement and velocity
 * change afterwards. The sound modules look their sound up by name once and then play it by
 * chance.
 */
#include "game/effects/particle/CollisionModules.h"

#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/particle/GameParticle.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundManager.h"

namespace game::particlelevel {
namespace {

/// A probe of the collision world along `displacement`; the hit point and normal on a hit.
bool Probe(const Vec4& start, const Vec4& displacement, int32_t kinds, Vec4& point, Vec4& normal)
{
    const uint32_t categories = CollisionKinds::ToCategories(kinds);
    // Kinds without a known bit give no categories, and no ray is cast.
    if (!categories || !CollisionSystem::Exists()) {
        return false;
    }
    CollisionHit hit;
    if (!CollisionRayCastHit(start, displacement, point, nullptr, &hit, categories,
                             ProbeMode::kSolid)) {
        return false;
    }
    normal = hit.normal;
    return true;
}

/// The axis along which `d` is longest.
int LongestAxis(const Vec4& d)
{
    // Ties go to the lower axis: (1, -3, 3) gives 1.
    const Vec4 size = Abs(d);
    if (size.y <= size.x && size.z <= size.x) {
        return 0;
    }
    return size.y > size.x && size.z <= size.y ? 1 : 2;
}

}  // namespace

uint32_t CollisionKinds::ToCategories(int32_t kinds)
{
    uint32_t categories = 0;
    if (kinds & kTerrain) {
        categories |= CollisionFlag::kStaticSolid;
    }
    if (kinds & kBarrier) {
        categories |= CollisionFlag::kParticleBarrier;
    }
    return categories;
}

void ZCollide::Test(float floor, float lift, const Vec4& position, MotionPass& pass)
{
    Vec4& d = pass.displacement;
    // Only a crossing from above or from the floor itself counts. Past this test d.z is below
    // zero, so the division is sound.
    if (floor > position.z || position.z + d.z >= floor) {
        return;
    }
    // From z = 10 with d.z = -8 and a floor at 4 the fraction is -6 / -8 = 0.75.
    const float fraction = (floor - position.z) / d.z;
    d.x *= fraction;
    d.y *= fraction;
    d.z = floor - position.z + lift;
    Vec4& dv = pass.velocityChange;
    // With a velocity z of -10 and a scaled change of -2 the particle arrives at -12. The new
    // change is 20 + 2 = 22, so it leaves at 12.
    dv *= fraction;
    // The particle leaves with the vertical speed that it had at the impact, reversed.
    dv.z = -2 * pass.velocity.z - dv.z;
    pass.CutAt(fraction);
}

void TerrainZCollide::Birth(const ParticleContext& context) const
{
    const Vec4& position = context.particle->GetPosition();
    Vec4 point;
    Vec4 normal;
    const bool hit = Probe(position, {0, 0, -probeLength, 0}, kinds, point, normal);
    // Without a hit the end of the probe serves as floor: from z = 50 with a length of 1000 that
    // is -950.
    context.DataOf<TerrainZCollide>().floor = hit ? point.z : position.z - probeLength;
}

void TerrainCollide::Birth(const ParticleContext& context) const
{
    // Drawn once, so a particle either collides all its life or not at all.
    context.DataOf<TerrainCollide>().collides = RandomUnit() * 100 <= chance;
}

void TerrainCollide::Test(const ParticleContext& context, MotionPass& pass) const
{
    if (!context.DataOf<TerrainCollide>().collides) {
        return;
    }
    const Vec4& position = context.particle->GetPosition();
    Vec4& d = pass.displacement;
    Vec4 point;
    Vec4 normal;
    if (!Probe(position, d, kinds, point, normal)) {
        return;
    }
    // The hit lies on the ray, so one axis is enough for the fraction, and the longest gives the
    // best-conditioned division.
    const int axis = LongestAxis(d);
    const float fraction =
        std::clamp(SafeDivide(point[axis] - position[axis], d[axis]), 0.0f, 1.0f);
    d = AsDirection(point - position);
    d.z += kLift;

    Vec4& dv = pass.velocityChange;
    dv *= fraction;
    const Vec4 arrival = pass.velocity + dv;
    // Negative when flying into the surface. Arriving at (3, 0, -4) on a normal of (0, 0, 1) gives
    // -4: reflection leaves at (3, 0, 4), the other bounce at (0, 0, 4).
    const float along = Dot(arrival, normal);
    const Vec4 departure =
        bounce == kReflect ? arrival - normal * (2 * along) : AsDirection(normal * -along);
    dv = AsDirection(departure - pass.velocity);
    pass.CutAt(fraction);
}

template <class Module, ParticleModuleId kId>
void SoundModule<Module, kId>::ResolveResources()
{
    sound = soundName.IsEmpty() || !SoundManager::Exists()
                ? nullptr
                : SoundManager::Get().FindSound(Symbol(soundName));
}

template <class Module, ParticleModuleId kId>
void SoundModule<Module, kId>::Play(const ParticleContext& context) const
{
    // A null sound ends the test before a random number is drawn.
    if (sound && RandomUnit() <= probability) {
        sound->PlayAt(context.particle->GetPosition());
    }
}

template struct SoundModule<BirthSound, ParticleModuleId::BirthSound>;
template struct SoundModule<DeathSound, ParticleModuleId::DeathSound>;
template struct SoundModule<CollideSound, ParticleModuleId::CollideSound>;

}  // namespace game::particlelevel
