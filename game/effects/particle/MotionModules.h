#pragma once

#include "game/effects/particle/ParticleContext.h"
#include "game/effects/particle/ParticleModule.h"

// The modules that decide how long a particle lives, how it starts and how it moves.

namespace game::particlelevel {

/// A unit vector square to `direction`: its cross product with the world axis along which it is
/// shortest.
Vec4 AxisAcross(const Vec4& direction);

struct LifetimeData {
    float deathTime;  ///< On the emitter's particle clock.
};

/// Kills each particle after a random time.
struct Lifetime final : ParticleModule<Lifetime, ParticleModuleId::Lifetime, LifetimeData> {
    using Data = LifetimeData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TLifetime", "Lifetime in seconds", Range{1, 1}, self.life);
    }

    void Birth(const ParticleContext& context, float birthTime) const;

    Range life{1, 1};  ///< Seconds.
};

struct CollideDeathData {
    int32_t collisionsLeft;
};

/// Kills a particle at its last allowed collision.
struct CollideDeath final
    : ParticleModule<CollideDeath, ParticleModuleId::CollideDeath, CollideDeathData> {
    using Data = CollideDeathData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TMaxCollisions", "Maximum collisions", int32_t{1}, self.maxCollisions);
    }

    /// 0 or less never kills: the count passes 0 at the first collision and never comes back.
    int32_t maxCollisions = 1;
};

/// Keeps each particle where the effect is now, moved only by one update's motion.
struct TrackEffect final : ParticleModule<TrackEffect, ParticleModuleId::TrackEffect> {};

/// Scatters the birth direction within a cone about the spawn direction. Works through
/// `InitVelocity`.
struct Angle final : ParticleModule<Angle, ParticleModuleId::Angle> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TAngle", "Spawn dispersment angle", Range{0, 0}, self.angle, kDegrees);
    }

    Range angle{0, 0};  ///< Radians.
};

/// Sets the speed at birth along the spawn direction.
struct InitVelocity final : ParticleModule<InitVelocity, ParticleModuleId::InitVelocity> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TInitVel", "Initial velocity (units/sec)", Range{0, 0}, self.speed);
        bind("TInitVelRel", "Velocity relative to spawn", false, self.relativeToSpawn);
    }

    /// With `spawnVelocity`, the particle's velocity on entry.
    void Birth(const ParticleContext& context, const Vec4& spawnVelocity) const;

    Range speed{0, 0};  ///< Units per second.
    bool relativeToSpawn = false;
};

/// The effect-level gravity, on each particle.
struct CommonGravity final : ParticleModule<CommonGravity, ParticleModuleId::CommonGravity> {};

struct GravityData {
    Vec4 acceleration;
};

struct Gravity final : ParticleModule<Gravity, ParticleModuleId::Gravity, GravityData> {
    using Data = GravityData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TGravityScale", "Gravity scaling factor", Range{1, 1}, self.scale);
        bind("TGravity", "Gravity acceleration", Float3{0, 0, 0}, self.acceleration);
    }

    Range scale{1, 1};
    Vec4 acceleration;  ///< Units per second per second.
};

/// The effect-level air resistance, on each particle.
struct CommonResistance final
    : ParticleModule<CommonResistance, ParticleModuleId::CommonResistance> {};

struct ResistanceData {
    float coefficient;
};

struct Resistance final : ParticleModule<Resistance, ParticleModuleId::Resistance, ResistanceData> {
    using Data = ResistanceData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TResistance", "Air resistance", Range{0, 0}, self.coefficient);
    }

    Range coefficient{0, 0};  ///< Per second.
};

/// Moves particles at random without changing their velocity.
struct Jitter final : ParticleModule<Jitter, ParticleModuleId::Jitter> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TJitter", "Random movement per second", 20.0f, self.amount);
    }

    float amount = 20;  ///< Units per second.
};

/// Scales the velocity after each bounce.
struct CollideEnergy final : ParticleModule<CollideEnergy, ParticleModuleId::CollideEnergy> {

    static void Describe(auto& self, auto& bind)
    {
        bind("TCollideEnergy", "Collision energy factor", Range{1, 1}, self.factor);
    }

    Range factor{1, 1};
};

struct OrbitData {
    Vec4 axis;
    Vec4 offset;  ///< From the centre of the orbit, which moves as the particle does.
    float angularSpeed;
};

/// Circles each particle about its path.
struct Orbit final : ParticleModule<Orbit, ParticleModuleId::Orbit, OrbitData> {
    using Data = OrbitData;

    static void Describe(auto& self, auto& bind)
    {
        bind("TOrbitRadius", "Radius", Range{100, 100}, self.radius);
        bind("TOrbitSpeed", "Speed", Range{1, 1}, self.speed, kDegrees);
    }

    void Birth(const ParticleContext& context, const Vec4& spawnVelocity) const;

    Range radius{100, 100};
    Range speed{kDegrees.fromAttribute, kDegrees.fromAttribute};  ///< Radians per second.
};

struct AttractorData {
    float force;
    bool second;  ///< Attracted by the effect's second attractor, not its first.
};

/// Pulls each particle towards one of the effect's two attractors.
struct Attractor final : ParticleModule<Attractor, ParticleModuleId::Attractor, AttractorData> {
    using Data = AttractorData;
    static constexpr int32_t kFirstAttractor = 1;

    static void Describe(auto& self, auto& bind)
    {
        bind("TAttractorIndex", "Attractor index", kFirstAttractor, self.index);
        bind("TAttractorForce", "Attraction acceleration", Range{0, 0}, self.force);
        bind("TAttractorFactor", "Affected by distance?", false, self.byDistance);
    }

    void Birth(const ParticleContext& context) const;

    /// 1 is the first attractor, any other the second.
    int32_t index = kFirstAttractor;
    Range force{0, 0};
    bool byDistance = false;
};

/// Counts reaching the attractor as a collision.
struct AttractorCollide final
    : ParticleModule<AttractorCollide, ParticleModuleId::AttractorCollide> {
    using Data = void;
};

}  // namespace game::particlelevel
