/*
 * Lets a particle spawn others into its own emitter: on a timer, at its death, at a collision, or
 * in passes while the effect is triggered. The paths all end in one helper, which starts the
 * newborn at the parent's position and velocity and then binds the parent again, so that the
 * caller can go on using the shared context. Counted spawns stop once the emitter is full.
 */
#include "game/effects/particle/SpawnModules.h"

#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/particle/GameParticle.h"

namespace game::particlelevel {
namespace {

/// Whether another particle could still be born in the emitter.
bool HasRoom(const ParticleEmitter& emitter)
{
    // An emitter with a master counts as full, whatever its particle count.
    return !emitter.GetMaster() && emitter.GetParticleCount() < emitter.GetType().GetMaxParticles();
}

/// The newborn binds itself: the parent binds again.
void Spawn(const ParticleContext& context, const EffectType& type, float time, float rest)
{
    // Held in locals because the spawn refills the context through which the parent and its
    // emitter were reached.
    GameParticle& parent = *context.particle;
    GameEffectEmitter& emitter = *context.emitter;
    const Vec4 position = parent.GetPosition();
    const Vec4 velocity = parent.GetVelocity();
    emitter.SpawnParticle(type, position, velocity, time, rest);
    parent.Bind(emitter);
}

}  // namespace

template <class Module, ParticleModuleId kId, class Data>
void SpawnModule<Module, kId, Data>::CollectChildEffects(Array<EffectType*>& children) const
{
    for (const RefPtr<EffectType>& type : types) {
        if (type) {
            children.PushBack(type);
        }
    }
}

template <class Module, ParticleModuleId kId, class Data>
void SpawnModule<Module, kId, Data>::SpawnRandom(const ParticleContext& context, float time,
                                                 float rest) const
{
    // Callers make sure that the list is not empty. Drawing a null entry uses up the turn without
    // a birth.
    if (const EffectType* type = types[RandomIndex(types.GetCount())]) {
        Spawn(context, *type, time, rest);
    }
}

template <class Module, ParticleModuleId kId, class Data>
void SpawnModule<Module, kId, Data>::SpawnSeveral(const ParticleContext& context, int32_t spawns,
                                                  float time, float rest) const
{
    // Past the emitter's limit a spawn does nothing, and a count from a file may be huge.
    for (int32_t i = 0; i < spawns && HasRoom(*context.emitter); ++i) {
        SpawnRandom(context, time, rest);
    }
}

void TimedSpawn::Birth(const ParticleContext& context, float birthTime) const
{
    context.DataOf<TimedSpawn>().spawnsLeft = count;
    // A negative count schedules nothing, while 0 passes as unlimited.
    if (count >= 0 && !types.IsEmpty()) {
        ScheduleNext(context, birthTime);
    }
}

void TimedSpawn::OnEvent(const ParticleContext& context, float time, float rest) const
{
    SpawnRandom(context, time, rest);
    // A count of 3 goes 2, 1, 0 and stops after the third spawn; an unlimited one never touches
    // the counter. The data read here is the parent's only because the spawn bound the parent
    // again.
    if (count != 0 && --context.DataOf<TimedSpawn>().spawnsLeft == 0) {
        return;
    }
    ScheduleNext(context, time);
}

void TimedSpawn::ScheduleNext(const ParticleContext& context, float time) const
{
    // No spawn comes before the one that schedules it, and unlimited spawns at no interval would
    // never let the update end.
    float wait = std::max(RandomInRange(interval), 0.0f);
    if (count == 0 && wait == 0) {
        wait = kShortestUnlimitedInterval;
    }
    context.particle->GetEvents().Schedule(kIndex, time + wait);
}

void DeathSpawn::OnDeath(const ParticleContext& context, float time, float rest) const
{
    if (RandomUnit() <= probability && !types.IsEmpty()) {
        SpawnSeveral(context, count, time, rest);
    }
}

void CollideSpawn::OnCollision(const ParticleContext& context, float time, float rest) const
{
    if (RandomUnit() > probability || types.IsEmpty()) {
        return;
    }
    if (!spawnAll) {
        SpawnSeveral(context, count, time, rest);
        return;
    }
    // The length of the list bounds this loop, so neither the count nor the room in the emitter is
    // consulted.
    for (const RefPtr<EffectType>& type : types) {
        if (type) {
            Spawn(context, *type, time, rest);
        }
    }
}

void TriggerSpawn::OnPass(const ParticleContext& context, float time, float dt) const
{
    // The chance is drawn afresh in each triggered pass, once for the whole batch and not for each
    // particle.
    if (context.state->m_triggered && RandomUnit() <= probability && !types.IsEmpty()) {
        SpawnSeveral(context, count, time, dt);
    }
}

// The template bodies above are visible only here, so these instantiations supply them to code
// that includes just the header.
template struct SpawnModule<TimedSpawn, ParticleModuleId::TimedSpawn, TimedSpawnData>;
template struct SpawnModule<DeathSpawn, ParticleModuleId::DeathSpawn>;
template struct SpawnModule<CollideSpawn, ParticleModuleId::CollideSpawn>;
template struct SpawnModule<TriggerSpawn, ParticleModuleId::TriggerSpawn>;

}  // namespace game::particlelevel
