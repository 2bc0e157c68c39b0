#pragma once

#include "core/memory/FixedBlock.h"
#include "effects/EffectType.h"
#include "effects/Particle.h"

namespace qelRender {

/// The simulation of one `EffectInst`, which owns it: its clocks, its particles and their pool. A
/// subclass carries out the effect-level modules through the hooks.
class ParticleEmitter {
public:
    ParticleEmitter(EffectInst& owner, EffectType& type);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    virtual ~ParticleEmitter();

    /// Sets the effect-level state up, for a new instance and after a rewind.
    virtual void Reset() {}
    /// Drops the scheduled events. The clocks and the particles carry on from where they were.
    virtual bool Start();
    virtual void Stop();
    virtual const Mat44& GetTransform() const { return m_transform; }
    /// False to have nothing drawn.
    virtual bool PrepareDraw();

    void SetTransform(const Mat44& transform) { m_transform = transform; }
    void Rewind();
    /// Scales `dt` by the type's speed, and advances in at least one step of at most 0.2 s.
    void Simulate(float dt);
    void Draw();

    /// Gives birth to a particle of the emitter's type or of one that it spawns, counts it against
    /// the frame's budget, and advances it by `step`. Nothing happens when there is no room for it.
    void SpawnParticle(const EffectType& type, const Vec4& position, const Vec4& velocity,
                       float birthTime, float step);
    void KillAllParticles();

    EffectInst& GetOwner() const { return m_owner; }
    EffectType& GetType() const { return *m_type; }
    /// The instance whose particles it shows in place of its own, or null.
    EffectInst* GetMaster() const { return m_master; }
    /// The newest, or null.
    Particle* GetFirstParticle() const { return m_firstParticle; }
    int32_t GetParticleCount() const { return m_particleCount; }
    /// Since the last stop.
    int32_t GetEmissionCount() const { return m_emissionCount; }

    /// Effect time since the last rewind.
    float GetAge() const { return m_age; }
    /// Falls behind the age while the particles are frozen.
    float GetParticleClock() const { return m_particleClock; }

    bool IsRunning() const { return m_running; }
    bool IsEmitting() const { return m_emitting; }
    void SetEmitting(bool on) { m_emitting = on; }
    /// Whether the particles' positions count from the effect's position.
    bool IsRelative() const { return m_relative; }
    /// Whether they also turn with the effect.
    bool IsRotRelative() const { return m_rotRelative; }

protected:
    /// Before the particles of each step, with the age at its start.
    virtual void UpdateEffect([[maybe_unused]] float age, [[maybe_unused]] float step) {}
    /// After the particles of each step, with the age at its end.
    virtual void PostUpdate([[maybe_unused]] float age, [[maybe_unused]] float step) {}

    /// A subclass gives it its nodes.
    EventQueue& GetEvents() { return m_events; }
    void CountEmission() { ++m_emissionCount; }

private:
    void RunStep(float step);
    void UpdateParticles(float step);
    void DestroyParticle(Particle& particle);
    Vec4 GetDrawOffset(const Particle& particle) const;

    Mat44 m_transform;
    EffectInst& m_owner;
    RefPtr<EffectType> m_type;
    RefPtr<EffectInst> m_master;
    EventQueue m_events;

    int32_t m_particleCount = 0;
    int32_t m_emissionCount = 0;
    float m_age = 0;
    float m_particleClock = 0;
    bool m_emitting = true;
    bool m_running = false;
    bool m_rotRelative;
    bool m_relative;
    bool m_particlesActive = true;

    Ptr32<Particle> m_firstParticle;
    String m_poolName;
    FixedBlock m_pool;
};

}  // namespace qelRender
