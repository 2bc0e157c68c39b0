/*
 * Gives a new particle the event nodes behind it, so its storage must already have the full size
 * that the type's layout asks for.
 */
#include "effects/Particle.h"

#include "effects/EffectType.h"

namespace qelRender {

Particle::Particle(const EffectType& type, const Vec4& position, const Vec4& velocity)
    : m_position(position), m_velocity(velocity), m_type(&type)
{
    std::byte* const nodes = reinterpret_cast<std::byte*>(this) + type.GetEventOffset();
    m_events.Init({reinterpret_cast<EventQueue::Node*>(nodes),
                   static_cast<size_t>(type.GetParticleLevel().eventCount)});
}

}  // namespace qelRender
