#pragma once

#include "core/math/Vec4.h"
#include "effects/EventQueue.h"

namespace qelRender {

class EffectType;
class ParticleEmitter;

/// The head of an item of an emitter's pool. The event nodes and the modules' data follow it, as
/// its type lays them out.
class Particle {
public:
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;
    virtual ~Particle() = default;

    /// Precedes every other operation: makes the particle current for the code of its modules.
    virtual void Bind(ParticleEmitter& emitter) = 0;
    // Times are on the emitter's particle clock.
    virtual void Init([[maybe_unused]] float birthTime) {}
    virtual void Update([[maybe_unused]] float time, [[maybe_unused]] float step) {}
    /// Draws at the position plus `offset`.
    virtual void Draw([[maybe_unused]] const Vec4& offset) {}

    /// The type whose modules drive it, which for a spawned particle is not the emitter's.
    const EffectType& GetType() const { return *m_type; }
    const Vec4& GetPosition() const { return m_position; }
    void SetPosition(const Vec4& position) { m_position = position; }
    const Vec4& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Vec4& velocity) { m_velocity = velocity; }
    EventQueue& GetEvents() { return m_events; }

    bool IsDead() const { return m_dead; }
    /// The emitter removes it at the end of its update.
    void MarkDead() { m_dead = true; }
    /// The next older particle of the emitter, or null.
    Particle* GetNext() const { return m_next; }

protected:
    /// Takes the event nodes that follow it into its queue.
    Particle(const EffectType& type, const Vec4& position, const Vec4& velocity);

private:
    friend class ParticleEmitter;

    EventQueue m_events;
    Vec4 m_position;
    Vec4 m_velocity;
    Ptr32<const EffectType> m_type;
    Ptr32<Particle> m_next;
    bool m_dead = false;
};

}  // namespace qelRender
