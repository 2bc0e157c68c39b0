#pragma once

#include "game/effects/ResourceLists.h"
#include "game/effects/particle/ParticleContext.h"
#include "game/effects/particle/ParticleModule.h"

// The modules by which particles give birth to others, or die on the effect's trigger.

namespace game::particlelevel {

/// What the four spawn modules share: the types that they spawn, named in one text.
template <class Module, ParticleModuleId kId, class Data = void>
struct SpawnModule : ParticleModule<Module, kId, Data> {
    void ResolveResources() override { ParseEffectList(types, typeNames); }
    void CollectChildEffects(Array<EffectType*>& children) const override;

    /// Spawns one of the types at random; an entry that named nothing spawns nothing.
    void SpawnRandom(const ParticleContext& context, float time, float rest) const;
    /// `count` of them, or as many as the emitter still takes.
    void SpawnSeveral(const ParticleContext& context, int32_t count, float time, float rest) const;

    String typeNames;  ///< Separated by ','.
    EffectTypeList types;
    int32_t count = 1;
};

struct TimedSpawnData {
    int32_t spawnsLeft;
};

/// Spawns a particle at every interval of a particle's life.
struct TimedSpawn final : SpawnModule<TimedSpawn, ParticleModuleId::TimedSpawn, TimedSpawnData> {
    using Data = TimedSpawnData;
    /// What an interval drawn at 0 or less becomes when the count is unlimited.
    static constexpr float kShortestUnlimitedInterval = 0.01f;

    static void Describe(auto& self, auto& bind)
    {
        bind("TTimedSpawnRes", "Particle resources (comma delimited)", String(), self.typeNames);
        bind("TTimedSpawnCount", "Number of particles (0 for infinite)", int32_t{1}, self.count);
        bind("TTimedSpawnInt", "Interval between spawns", Range{0.1f, 0.1f}, self.interval);
    }

    void Birth(const ParticleContext& context, float birthTime) const;
    void OnEvent(const ParticleContext& context, float time, float rest) const;

    Range interval{0.1f, 0.1f};  ///< Seconds.

private:
    void ScheduleNext(const ParticleContext& context, float time) const;
};

/// Spawns particles where a particle dies.
struct DeathSpawn final : SpawnModule<DeathSpawn, ParticleModuleId::DeathSpawn> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TDeathSpawnRes", "Particle resources (comma delimited)", String(), self.typeNames);
        bind("TDeathSpawnCount", "Number of particles", int32_t{1}, self.count);
        bind("TDeathSpawnProb", "% chance of spawn", 1.0f, self.probability, kPercent);
    }

    void OnDeath(const ParticleContext& context, float time, float rest) const;

    float probability = 1;  ///< A missing key is 1 per cent, not this.
};

/// Spawns particles where a particle collides.
struct CollideSpawn final : SpawnModule<CollideSpawn, ParticleModuleId::CollideSpawn> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TCollideSpawnRes", "Particle resources (comma delimited)", String(), self.typeNames);
        bind("TCollideSpawnCount", "Number of particles", int32_t{1}, self.count);
        bind("TCollideSpawnProb", "% chance of spawn", 1.0f, self.probability, kPercent);
        bind("TCollideSpawnAll", "Spawn all?", false, self.spawnAll);
    }

    void OnCollision(const ParticleContext& context, float time, float rest) const;

    float probability = 1;
    bool spawnAll = false;  ///< One of each type, whatever the count.
};

/// Spawns particles in every pass while the effect is triggered.
struct TriggerSpawn final : SpawnModule<TriggerSpawn, ParticleModuleId::TriggerSpawn> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TTriggerSpawnRes", "Particle resources (comma delimited)", String(), self.typeNames);
        bind("TTriggerSpawnCount", "Number of particles", int32_t{1}, self.count);
        bind("TTriggerSpawnProb", "% chance of spawn", 1.0f, self.probability, kPercent);
    }

    void OnPass(const ParticleContext& context, float time, float dt) const;

    float probability = 1;
};

/// Kills the particles while the effect is triggered.
struct TriggerDeath final : ParticleModule<TriggerDeath, ParticleModuleId::TriggerDeath> {};

}  // namespace game::particlelevel
